/*
 * Supplies the promotions the ads show and paints their posters. Pick reads the usable rows afresh
 * on each call and draws one by weight; Poster registers a painting recipe per product with
 * SpriteLibrary and returns the sprite from there. Posters are drawn in code, with colours from
 * the product and the title from the game's name. The set of reported rows is kept between calls
 * and emptied through ResetRegistry.
 */
#include "ads/HousePromos.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <set>

#include "core/Config.h"
#include "engine/base/ResetRegistry.h"
#include "engine/paint/Painter.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/video/VideoPlayer.h"
#include "gamedata/TypeSelect.h"
#include "gamedata/TypeTable.h"

namespace vantrel {

namespace {

// Rows already reported as unusable: every fill reads the table again, and one line per row
// is enough.
std::set<std::string> sReportedRows;
// The constant exists for the call that initializes it, which registers the reset at start-up.
[[maybe_unused]] const bool kHousePromosResets = ResetRegistry::add("HousePromos", [] { sReportedRows.clear(); });

}  // namespace

std::vector<HousePromo> HousePromos::Load() {
    std::vector<HousePromo> out;
    // A missing table gives an empty list, which Pick turns into no promotion.
    if (!TypeSelect::Exists("cross_promos")) return out;
    bool android = Application::platform() == RuntimePlatform::Android;
    for (const auto& entry : *TypeSelect::Select("cross_promos")) {
        const TypeRow& row = *entry.row;
        HousePromo p;
        p.product = row.getOrDefault<std::string>("product", "");
        // The game does not promote itself; its own row is dropped before the checks below, so it
        // is not reported either.
        if (p.product == Config::GameShortId()) continue;
        p.gameName = row.getOrDefault<std::string>("game_name", "");
        p.weight = row.getOrDefault<int32_t>("weight", 1);
        // Platforms other than Android, the desktop included, take the iOS link. A row without a
        // link is kept, and its taps do nothing.
        p.link = row.getOrDefault<std::string>(android ? "android_link" : "ios_link", "");
        p.videoUrl = row.getOrDefault<std::string>("video_url", "");
        // Pick relies on weights of at least 1: a zero row could not be drawn, and a negative one
        // would shrink the total.
        if (p.product.empty() || p.gameName.empty() || p.weight < 1) {
            if (sReportedRows.insert(entry.key).second)
                Debug::logWarning("House ads: cross_promos row " + entry.key +
                                  " has no product, name or weight; skipped");
            continue;
        }
        out.push_back(std::move(p));
    }
    return out;
}

namespace {

// A whole number in [0, total): one draw when the total fits the game's random range, else
// two 30-bit draws joined (the weights of many rows may add up beyond 32 bits).
int64_t drawBelow(int64_t total) {
    if (total <= INT32_MAX) return TypeTable::Random(0, static_cast<int>(total));
    constexpr int kPart = 1 << 30;
    uint64_t high = static_cast<uint64_t>(TypeTable::Random(0, kPart));
    uint64_t low = static_cast<uint64_t>(TypeTable::Random(0, kPart));
    // Two parts below 2^30 join into an even 60-bit number, so the remainder's bias is negligible
    // for such totals. With high 3 and low 5 the number is 3221225477, and a total of 3000000000
    // gives 221225477.
    return static_cast<int64_t>(((high << 30) | low) % static_cast<uint64_t>(total));
}

}  // namespace

std::optional<HousePromo> HousePromos::Pick(const std::string& previous) {
    std::vector<HousePromo> rows = Load();
    if (rows.empty()) return std::nullopt;
    // Weighted, but never the same promotion twice in a row when there is another.
    int64_t total = 0;
    for (auto& r : rows)
        if (r.product != previous || rows.size() == 1) total += r.weight;
    // When several rows all carry the previous product, the total is 0; the draw still gets a
    // valid range, the loop passes over each row and the first one is returned.
    int64_t pick = drawBelow(std::max<int64_t>(total, 1));
    // Must leave out the same rows as the sum above. With weights A 1, B 3, C 2 and B shown last,
    // the total is 3; a pick of 2 passes A, drops to 1 and lands in C.
    for (auto& r : rows) {
        if (r.product == previous && rows.size() > 1) continue;
        if (pick < r.weight) return r;
        pick -= r.weight;
    }
    return rows.front();
}

namespace {

// A palette per product, from its name, so each promoted game keeps its look.
struct Palette {
    Color sky, skyHigh, ground, groundDark, accent;
};

Palette paletteFor(const std::string& product) {
    static const Palette palettes[] = {
        {Colors::hex(0x4FC3F7), Colors::hex(0x1E88E5), Colors::hex(0x66BB6A), Colors::hex(0x2E7D32), Colors::hex(0xFFCA28)},
        {Colors::hex(0xFFB74D), Colors::hex(0xE65100), Colors::hex(0xA1887F), Colors::hex(0x5D4037), Colors::hex(0xFFF176)},
        {Colors::hex(0x9575CD), Colors::hex(0x311B92), Colors::hex(0x4DB6AC), Colors::hex(0x00695C), Colors::hex(0xF48FB1)},
        {Colors::hex(0x81D4FA), Colors::hex(0x0277BD), Colors::hex(0x90A4AE), Colors::hex(0x37474F), Colors::hex(0xFF8A65)},
    };
    // The hash is stable within a run, which is what keeps the look; another standard library may
    // choose a different palette.
    size_t h = std::hash<std::string>{}(product);
    return palettes[h % (sizeof(palettes) / sizeof(palettes[0]))];
}

Color darker(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

void drawPoster(Painter& p, const HousePromo& promo) {
    // The origin is the bottom left with y going up. The size must match the one Poster gives its
    // recipe.
    const float w = 800, h = 560;
    Palette pal = paletteFor(promo.product);
    p.fill(Path::roundedRect(0, 0, w, h, 36), Paint::linear({0, h}, {0, 0}, pal.skyHigh, pal.sky));
    // Sun and soft clouds.
    p.fill(Path::circle({620, 400}, 120), Colors::withAlpha(pal.accent, 0.25f));
    p.fill(Path::circle({620, 400}, 78), pal.accent);
    for (glm::vec3 c : {glm::vec3{170, 430, 1.0f}, glm::vec3{360, 470, 0.8f}}) {
        p.fill(Path::ellipse({c.x, c.y}, {70 * c.z, 26 * c.z}), Colors::withAlpha(Colors::white, 0.8f));
        p.fill(Path::ellipse({c.x + 40 * c.z, c.y + 14 * c.z}, {44 * c.z, 26 * c.z}), Colors::withAlpha(Colors::white, 0.8f));
    }
    // Two rolling hills.
    Path back;
    back.moveTo({0, 0}).lineTo({0, 200});
    for (int x = 0; x <= 800; x += 20) back.lineTo({float(x), 200 + 50 * std::sin(float(x) / 130.0f + 1.0f)});
    back.lineTo({w, 0}).close();
    p.save();
    p.fill(back, darker(pal.ground, 0.8f));
    Path front;
    front.moveTo({0, 0}).lineTo({0, 120});
    for (int x = 0; x <= 800; x += 20) front.lineTo({float(x), 130 + 40 * std::sin(float(x) / 90.0f + 3.0f)});
    front.lineTo({w, 0}).close();
    // The gradient starts at 170, the highest the front crest can reach (130 + 40).
    p.fill(front, Paint::linear({0, 170}, {0, 0}, pal.ground, pal.groundDark));
    p.restore();
    // The game's emblem: a big rounded star with the initial.
    Path emblem = Path::roundedPolygon(Path::starPoints({220, 250}, 120, 70, 6), 18);
    p.shadow(emblem, Colors::withAlpha(Colors::black, 0.35f), {6, -10}, 12);
    p.fill(emblem, Paint::linear({120, 360}, {320, 140}, Colors::white, pal.accent));
    p.outline(emblem, darker(pal.skyHigh, 0.6f), 8);
    std::string initial = promo.gameName.substr(0, 1);
    p.text(initial, {220, 248}, 110, darker(pal.skyHigh, 0.7f), {0.5f, 0.5f}, FontStyle::Bold);
    // The title beside the emblem, a word a line, so the poster says which game it is.
    std::vector<std::string> words;
    // Starts at 1, so the division for the text size below is defined even without words.
    size_t longest = 1;
    for (size_t at = 0; at < promo.gameName.size();) {
        size_t space = promo.gameName.find(' ', at);
        std::string word = promo.gameName.substr(at, space == std::string::npos ? std::string::npos : space - at);
        // Leading or doubled spaces give empty pieces, which would otherwise take up a line.
        if (!word.empty()) {
            longest = std::max(longest, word.size());
            words.push_back(std::move(word));
        }
        if (space == std::string::npos) break;
        at = space + 1;
    }
    if (words.size() > 3) words.resize(3);
    // Long words shrink the whole title: a longest word of 7 bytes gives 92, capped to 88, while
    // 10 bytes give about 64.5.
    const float size = std::min(88.0f, 400.0f / (0.62f * static_cast<float>(longest)));
    const float step = size * 1.1f;
    // Centres the lines on 280: three words at size 88 have a step of 96.8 and sit at 376.8, 280
    // and 183.2.
    float y = 280 + step * (static_cast<float>(words.size()) - 1) * 0.5f;
    for (const std::string& word : words) {
        p.text(word, {570, y}, size, Colors::white, {0.5f, 0.5f}, FontStyle::Bold, 6.0f, darker(pal.skyHigh, 0.55f));
        y -= step;
    }
}

}  // namespace

bool HousePromos::AcceptedVideoSource(const std::string& url) {
    // The player reads anything it would not download as a file of the device.
    return !VideoPlayer::DownloadURL(url).empty();
}

SpritePtr HousePromos::Poster(const HousePromo& promo) {
    std::string path = "ads/promo/" + promo.product;
    if (!SpriteLibrary::has(path)) {
        // The recipe outlives this call, so it holds its own copy of the promotion. While the path
        // stays registered, later calls for the product reuse this first poster, even with another
        // game name.
        HousePromo copy = promo;
        SpriteLibrary::registerSprite(path, [copy] {
            return Sprite::fromRecipe({800, 560}, [copy](Painter& p) { drawPoster(p, copy); });
        });
    }
    return SpriteLibrary::load(path);
}

}  // namespace vantrel
