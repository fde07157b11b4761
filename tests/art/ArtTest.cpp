/*
 * Exercises the painted art from registration through to rendered pixels. Each test starts with
 * emptied registries that registerArt fills again, then reaches the art by path: templates through
 * Resources::instantiate, pictures through SpriteLibrary::load. Two helpers reduce a texture to
 * comparable numbers, an exact hash for "same picture" and a coarse colour grid for "clearly
 * different picture". The later tests run frames to watch particles and lifetimes, and the last
 * one compares two offscreen renders at chosen points.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <set>

#include "art/Art.h"
#include "art/ArtContactSheet.h"
#include "art/ArtPaths.h"
#include "art/GalleryArt.h"
#include "art/LootArt.h"
#include "engine/base/Value.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Resources.h"
#include "engine/text/TextMesh.h"
#include "engine/ui/Image.h"
#include "support/TestSupport.h"

using namespace vantrel;

namespace {

// Both registries are static and shared by the whole process, so the fixture rebuilds them around
// each test. A test may therefore clear or override them freely, as several below do.
class ArtTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Clearing comes after the base set-up and before registerArt, because registerArt leaves
        // paths that are already taken alone. A leftover entry would otherwise be tested in place
        // of the art's own.
        Resources::clear();
        SpriteLibrary::clear();
        registerArt();
    }
    void TearDown() override {
        Resources::clear();
        SpriteLibrary::clear();
        EngineTest::TearDown();
    }
};

// Folds the bytes in one after another by xor and multiply, so their order counts, and the
// unsigned arithmetic wraps without harm. The size is mixed in at the end, width in the upper half
// and height in the lower, because the same bytes laid out as 64 x 128 and as 128 x 64 are
// different pictures.
uint64_t hashPixels(const SpriteTexture& t) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : t.pixels()) h = (h ^ b) * 1099511628211ull;
    return h ^ (static_cast<uint64_t>(t.width()) << 32) ^ static_cast<uint64_t>(t.height());
}

// Mean premultiplied colour of each cell of an 8 x 8 grid over the picture.
std::array<glm::vec4, 64> signature(const SpriteTexture& t) {
    std::array<glm::vec4, 64> cells{};
    std::array<int, 64> counts{};
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x) {
            glm::vec4 c = t.pixel(x, y);
            // Multiplying before the integer division maps each coordinate to 0..7 for any size.
            // In a 128 x 128 picture, pixel (16, 64) lands in column 1 of row 4, which is cell 33,
            // and the last pixel (127, 127) in cell 63.
            int i = (y * 8 / t.height()) * 8 + x * 8 / t.width();
            // Weighting colour by alpha keeps the invisible colour of clear pixels out of the
            // mean, so two pictures that look alike also compare alike.
            cells[i] += glm::vec4(glm::vec3(c) * c.a, c.a);
            ++counts[i];
        }
    // A picture less than 8 pixels wide or high leaves some cells without a pixel. Dividing those
    // by 1 keeps them at zero, where dividing by 0 would give NaN and spoil the comparison.
    for (int i = 0; i < 64; ++i) cells[i] /= static_cast<float>(std::max(1, counts[i]));
    return cells;
}

// Adds up the absolute differences of the four channels and averages them over the 64 cells,
// giving 0 for equal signatures and at most 4. Two cells that change from clear to opaque black
// give 2 / 64 = 0.031, just above the 0.03 that the loot test asks for.
float difference(const std::array<glm::vec4, 64>& a, const std::array<glm::vec4, 64>& b) {
    float d = 0;
    for (int i = 0; i < 64; ++i) {
        glm::vec4 e = glm::abs(a[i] - b[i]);
        d += e.r + e.g + e.b + e.a;
    }
    return d / 64.0f;
}

// Takes the paths from the game data itself, so a row that names a model nobody registered fails
// here and not when the game first tries to build it.
TEST_F(ArtTest, EveryPathTheGameDataNamesIsRegistered) {
    auto text = Resources::loadText("typeData");
    ASSERT_TRUE(text);
    Value data = Value::parse(*text)["data"];
    int loots = 0;
    for (auto& [id, row] : data["loots"].items()) {
        EXPECT_TRUE(Resources::hasTemplate(row["model"].get<std::string>())) << row["model"];
        ++loots;
    }
    // An empty loot table would pass the loop without a single check, so the count is pinned as
    // well.
    EXPECT_EQ(loots, 32);
    for (auto& [id, row] : data["platforms"].items())
        EXPECT_TRUE(Resources::hasTemplate(row["model"].get<std::string>())) << row["model"];
    // Backgrounds name a picture, not a template, so they are looked up in the sprite library.
    for (auto& [id, row] : data["backgrounds"].items())
        EXPECT_NE(SpriteLibrary::load(row["flat"].get<std::string>()), nullptr) << row["flat"];
    // These paths come from constants in code and would be missed by a walk over the data.
    for (const char* path : {ArtPaths::kPlatformBasicUI, ArtPaths::kPlatformPayingUI, ArtPaths::kCrate, ArtPaths::kHammer,
                             ArtPaths::kBlast, ArtPaths::kPoof, ArtPaths::kRisingText, ArtPaths::kPointer,
                             ArtPaths::kGhost1, ArtPaths::kTutorialBlocker})
        EXPECT_TRUE(Resources::hasTemplate(path)) << path;
    for (const char* path : {ArtPaths::kAppIcon, ArtPaths::kShoppingCart, ArtPaths::kPanel, ArtPaths::kButtonPrimary,
                             ArtPaths::kButtonSecondary})
        EXPECT_NE(SpriteLibrary::load(path), nullptr) << path;
}

TEST_F(ArtTest, TemplatesBuildTheirNamedChildren) {
    struct Case {
        std::string path;
        std::vector<std::string> children;
    };
    // Children are given as slash-separated paths below the root, so a child moved to another
    // parent fails even if it keeps its name. An empty list just checks that the template builds.
    // The two platforms differ in payoutParticles, which is expected on the grass one.
    const std::vector<Case> cases{
        {"loot/1", {"model"}},
        {"loot/32", {"model"}},
        {"platform_ordinary", {"shaker", "shaker/tile", "shaker/upgrade", "blast"}},
        {"platform_grass", {"shaker", "shaker/tile", "shaker/upgrade", "blast", "payoutParticles"}},
        {"platforms/basicUI", {"model"}},
        {"platforms/payingUI", {"model"}},
        {"crate", {"model"}},
        {"hammer", {"model"}},
        {"blast", {"ring", "sparks"}},
        {"poof", {"splinters"}},
        {"risingText", {"coin"}},
        {"Pointer", {"rotator", "rotator/hand1", "rotator/hand2"}},
        {"Ghost1", {}},
        {"TutorialBlocker", {}},
    };
    for (const Case& c : cases) {
        GameObject* g = Resources::instantiate(c.path);
        ASSERT_NE(g, nullptr) << c.path;
        for (const std::string& child : c.children) EXPECT_NE(g->transform().find(child), nullptr) << c.path << " " << child;
    }
    // Pictures are loaded from the library, never left empty.
    for (const char* path : {"loot/7", "crate", "hammer"}) {
        GameObject* g = Resources::instantiate(path);
        auto* r = g->transform().find("model")->gameObject().getComponent<SpriteRenderer>();
        ASSERT_NE(r, nullptr) << path;
        EXPECT_NE(r->sprite, nullptr) << path;
    }
}

TEST_F(ArtTest, PlatformsCarryWhatTheGameplayUses) {
    for (const char* path : {"platform_ordinary", "platform_grass"}) {
        GameObject* g = Resources::instantiate(path);
        EXPECT_EQ(g->layer(), 9) << path;
        EXPECT_NE(g->getComponent<BoxCollider>(), nullptr) << path;
        auto* label = g->transform().find("shaker/upgrade")->gameObject().getComponent<TextMesh>();
        ASSERT_NE(label, nullptr);
        // The label starts blank, and whoever places the platform writes the level into it, as the
        // play field test below does.
        EXPECT_EQ(label->text, "");
        auto* blast = g->transform().find("blast")->gameObject().getComponent<ParticleSystem>();
        ASSERT_NE(blast, nullptr);
        EXPECT_FALSE(blast->playOnAwake) << "payout coins only fly when a payout plays them";
    }
    frames(2);
    auto* sparkle = Resources::instantiate("platform_grass")->transform().find("payoutParticles");
    auto* ps = sparkle->gameObject().getComponent<ParticleSystem>();
    frames(30);
    EXPECT_EQ(ps->particleCount(), 0) << "no sparkle until the platform holds loot";
    // Nothing calls play here. Switching emission on is enough only if the system is already
    // running with its emission off, and that is the state the template has to leave it in.
    ps->emission.enabled = true;
    frames(60);
    EXPECT_GT(ps->particleCount(), 0);
}

TEST_F(ArtTest, PointerShowsOneHandAndNothingCatchesTouches) {
    GameObject* pointer = Resources::instantiate("Pointer");
    GameObject& hand1 = pointer->transform().find("rotator/hand1")->gameObject();
    GameObject& hand2 = pointer->transform().find("rotator/hand2")->gameObject();
    // Unequal flags mean exactly one hand is showing; both on or both off would fail.
    EXPECT_NE(hand1.activeSelf(), hand2.activeSelf());
    for (Image* image : pointer->getComponentsInChildren<Image>(true)) {
        EXPECT_FALSE(image->raycastTarget);
        EXPECT_NE(image->sprite, nullptr);
    }
    EXPECT_FALSE(Resources::instantiate("Ghost1")->getComponent<Image>()->raycastTarget);
    // The blocker is the opposite of the pointer and the ghost: it has to catch touches. Its
    // anchors run from corner to corner, so its rectangle stretches with its parent.
    GameObject* blocker = Resources::instantiate("TutorialBlocker");
    EXPECT_TRUE(blocker->getComponent<Image>()->raycastTarget);
    EXPECT_EQ(blocker->rectTransform()->anchorMin, glm::vec2(0, 0));
    EXPECT_EQ(blocker->rectTransform()->anchorMax, glm::vec2(1, 1));
}

// Checks each picture by itself for coverage, then all of them against each other, first for exact
// duplicates and then for near ones. With 32 levels the pairwise part makes 32 * 31 / 2 = 496
// comparisons.
TEST_F(ArtTest, LootLevelsAreFilledAndLookDifferent) {
    std::set<uint64_t> hashes;
    std::vector<std::array<glm::vec4, 64>> signatures;
    for (int level = 1; level <= 32; ++level) {
        SpritePtr s = SpriteLibrary::load(ArtPaths::loot(level));
        ASSERT_NE(s, nullptr);
        auto t = s->texture();
        int opaque = 0;
        for (int y = 0; y < t->height(); ++y)
            for (int x = 0; x < t->width(); ++x) opaque += t->pixel(x, y).a > 0.5f ? 1 : 0;
        // The visible part must lie between a quarter and nine tenths of the square. For a 128 x
        // 128 picture that is more than 4096 and fewer than 14745 pixels, which rules out both a
        // nearly empty picture and a filled box.
        EXPECT_GT(opaque, t->width() * t->height() / 4) << "level " << level;
        EXPECT_LT(opaque, t->width() * t->height() * 9 / 10) << "level " << level << " fills its whole square";
        // A set drops duplicates, so it reaches 32 entries only if no two levels hash the same.
        hashes.insert(hashPixels(*t));
        signatures.push_back(signature(*t));
    }
    EXPECT_EQ(hashes.size(), 32u);
    // Not just a pixel apart: every two levels differ clearly in shape or colour.
    for (size_t i = 0; i < signatures.size(); ++i)
        for (size_t j = i + 1; j < signatures.size(); ++j)
            EXPECT_GT(difference(signatures[i], signatures[j]), 0.03f) << "levels " << i + 1 << " and " << j + 1;
}

TEST_F(ArtTest, PaintingIsDeterministic) {
    // Two separate painters get the same level one after the other, so any random state carried
    // over from the first painting would show in the second.
    for (int level : {1, 9, 32}) {
        Painter a(128, 128), b(128, 128);
        art::paintLoot(a, level);
        art::paintLoot(b, level);
        EXPECT_EQ(hashPixels(*a.toTexture()), hashPixels(*b.toTexture())) << level;
    }
    for (const std::string& path : artSpritePaths()) {
        SpritePtr once = SpriteLibrary::load(path);
        // Clearing drops the registrations along with the loaded sprites, so registerArt has to
        // run again before the second load can find the path.
        SpriteLibrary::clear();
        registerArt();
        SpritePtr again = SpriteLibrary::load(path);
        ASSERT_NE(once, nullptr) << path;
        // Different sprites prove that the picture was made anew. If the library handed back the
        // same one, the hash check below would compare a picture with itself.
        EXPECT_NE(once, again);
        EXPECT_EQ(hashPixels(*once->texture()), hashPixels(*again->texture())) << path;
    }
}

TEST_F(ArtTest, RegisteringAgainKeepsWhatIsThere) {
    SpritePtr coin = SpriteLibrary::load(ArtPaths::kIconCoin);
    // The list is taken before the second registration, so both a lost and an added template would
    // show.
    auto templates = Resources::templatePaths();
    registerArt();
    EXPECT_EQ(SpriteLibrary::load(ArtPaths::kIconCoin), coin);
    EXPECT_EQ(Resources::templatePaths(), templates);

    // A path someone else registered first is theirs.
    Resources::clear();
    // Only the templates were cleared, so registerArt now meets one taken path among free ones. It
    // must skip "crate" and still register the rest, which the check of "loot/1" confirms.
    Resources::registerTemplate("crate", [](Scene& s, Transform* parent) { return s.createObject("custom", parent); });
    registerArt();
    EXPECT_EQ(Resources::instantiate("crate")->name(), "custom");
    EXPECT_TRUE(Resources::hasTemplate("loot/1"));
}

TEST_F(ArtTest, BuiltObjectsAreAnnouncedForTheLayersAbove) {
    std::vector<std::string> seen;
    // The listener receives the finished root and may change it. No frame runs before the checks,
    // so the announcement has to happen inside instantiate.
    EventHandle h = onArtBuilt().add([&](const std::string& path, GameObject& root) {
        seen.push_back(path);
        root.setTag("decorated");
    });
    GameObject* loot = Resources::instantiate("loot/5");
    GameObject* pointer = Resources::instantiate("Pointer");
    // The listener refers to the local list, so it has to go before the test returns; a later
    // build would otherwise write to a dead object.
    onArtBuilt().remove(h);
    EXPECT_EQ(seen, (std::vector<std::string>{"loot/5", "Pointer"}));
    EXPECT_EQ(loot->tag(), "decorated");
    EXPECT_EQ(pointer->tag(), "decorated");
}

TEST_F(ArtTest, MergeBlastPlaysOnceAndCleansUp) {
    GameObject* blast = Resources::instantiate("blast");
    // The Ref turns false once its object is destroyed, which the raw pointer cannot tell. That is
    // why it is asserted before the pointer is used again.
    Ref<GameObject> ref(blast);
    frames(3);
    ASSERT_TRUE(ref);
    EXPECT_GT(blast->getComponent<ParticleSystem>()->particleCount(), 0);
    seconds(3);
    EXPECT_FALSE(ref) << "the blast of a merge is never destroyed by the game";
    // The poof is destroyed by whoever plays it, so it stays.
    Ref<GameObject> poof(Resources::instantiate("poof"));
    seconds(3);
    EXPECT_TRUE(poof);
}

TEST_F(ArtTest, GalleryAndContactSheetShowEverything) {
    // Capturing starts before anything is built, so an error logged by the gallery, by the frames
    // or by the contact sheet reaches the check at the end.
    test::LogCapture logs;
    Bounds b = layOutArtGallery(scene());
    EXPECT_GT(b.size().x, 8.0f);
    EXPECT_GT(b.size().y, 8.0f);
    GameObject* gallery = scene().find("ArtGallery");
    ASSERT_NE(gallery, nullptr);
    EXPECT_GT(gallery->getComponentsInChildren<SpriteRenderer>().size(), 60u);
    frames(5);

    auto sheet = art::paintContactSheet(artSpritePaths());
    test::TempDir dir;
    std::string file = dir.path() + "/sheet.png";
    ASSERT_TRUE(writePNG(file, sheet->pixels(), {sheet->width(), sheet->height()}));
    // Reading the file back with SDL_image checks it with a decoder of its own. The comparison
    // covers the size, not the pixels.
    SDL_Surface* back = IMG_Load(file.c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->w, sheet->width());
    EXPECT_EQ(back->h, sheet->height());
    SDL_FreeSurface(back);
    // Setting this variable to a folder keeps the picture for a person to look at; it changes none
    // of the checks.
    if (const char* keep = std::getenv("VANTREL_ART_REVIEW"))
        writePNG(std::string(keep) + "/sheet.png", sheet->pixels(), {sheet->width(), sheet->height()});
    EXPECT_EQ(logs.count("", LogType::Error), 0);
}

// The templates drawn by the engine's own renderer, the way the game shows them: a meadow, four
// platforms with loot, a crate, the hammer and a payout label.
TEST_F(ArtTest, PlayFieldDrawsThroughTheRenderer) {
    GameObject* cam = scene().createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->transform().setPosition({0, 0.7f, -10});
    auto* camera = cam->addComponent<Camera>();
    camera->orthographic = true;
    // Half the view height in world units. Ten units over 960 pixels make 96 pixels per unit, so
    // the platforms at x = ±0.7 stand about 67 pixels either side of the middle.
    camera->orthographicSize = 5;
    GameObject* bg = scene().createObject("background");
    bg->transform().setPosition({0, 0.7f, 20});
    bg->addComponent<SpriteRenderer>()->sprite = SpriteLibrary::load(ArtPaths::kBackgroundMeadow);

    OffscreenRenderer off({540, 960});
    ASSERT_TRUE(off.ok());
    // The background is rendered alone first, as the reference that the full field is compared
    // with below.
    off.render(scene());
    std::vector<uint8_t> bare = off.pixels();

    const glm::vec3 spots[] = {{-0.7f, 1.4f, 0}, {0.7f, 1.4f, 0}, {-0.7f, 0, 0}, {0.7f, 0, 0}};
    const char* kinds[] = {"platform_grass", "platform_ordinary", "platform_ordinary", "platform_grass"};
    const char* labels[] = {"1", "7", "?", "24"};
    for (int i = 0; i < 4; ++i) {
        GameObject* p = Resources::instantiate(kinds[i]);
        p->transform().setPosition(spots[i]);
        p->transform().find("shaker/upgrade")->gameObject().getComponent<TextMesh>()->text = labels[i];
    }
    // Each item sits 0.3 above its platform's centre and one unit nearer the camera, which looks
    // along positive z from -10, so it is drawn in front.
    Resources::instantiate("loot/1")->transform().setPosition(spots[0] + glm::vec3(0, 0.3f, -1));
    Resources::instantiate("loot/7")->transform().setPosition(spots[1] + glm::vec3(0, 0.3f, -1));
    Resources::instantiate("crate")->transform().setPosition(spots[2] + glm::vec3(0, 0.3f, -1));
    Resources::instantiate("loot/24")->transform().setPosition(spots[3] + glm::vec3(0, 0.3f, -1));
    GameObject* hammer = Resources::instantiate("hammer");
    hammer->transform().setPosition(spots[3] + glm::vec3(-0.4f, -0.7f, -2));
    hammer->transform().setLocalEulerAngles({0, 45, 0});
    GameObject* rising = Resources::instantiate("risingText");
    rising->getComponent<TextMesh>()->text = "+15";
    rising->transform().setPosition(spots[0] + glm::vec3(-0.3f, 0.9f, -5));
    frames(2);
    off.render(scene());
    std::vector<uint8_t> field = off.pixels();
    ASSERT_EQ(field.size(), bare.size());

    // Every platform and loot changed the picture where it stands.
    for (const glm::vec3& spot : spots) {
        // The lower point falls on the platform and the upper one on what stands on it, so a
        // missing item is noticed even where its platform was drawn.
        for (glm::vec3 at : {spot + glm::vec3(0, -0.3f, 0), spot + glm::vec3(0, 0.4f, -1)}) {
            glm::vec3 screen = camera->worldToScreenPoint(at);
            // Screen y counts from the bottom but the pixel rows from the top, hence the flip. The
            // upper point of the last spot, (0.7, 0.4), projects to about (337, 451) and is read
            // from row 959 - 451 = 508.
            int x = static_cast<int>(screen.x), y = 960 - 1 - static_cast<int>(screen.y);
            size_t i = (static_cast<size_t>(y) * 540 + x) * 4;
            int delta = 0;
            // The colour channels are compared and alpha is left out. A sum above 30, out of a
            // possible 765, counts as something drawn.
            for (int k = 0; k < 3; ++k) delta += std::abs(int(field[i + k]) - int(bare[i + k]));
            EXPECT_GT(delta, 30) << "nothing drawn at " << at.x << ", " << at.y;
        }
    }
    if (const char* keep = std::getenv("VANTREL_ART_REVIEW")) {
        off.savePNG(std::string(keep) + "/field.png");
        for (GameObject* r : scene().roots())
            if (r != cam) scene().destroyImmediate(r);
        Bounds b = layOutArtGallery(scene());
        // Fits the whole gallery with a 2% margin by taking the larger of the half height and the
        // half height that its width calls for. At an aspect of 0.5625, extents of 9 x 12 need 9 /
        // 0.5625 = 16, so the size becomes 16.32.
        camera->orthographicSize = std::max(b.extents.y, b.extents.x / camera->aspect()) * 1.02f;
        cam->transform().setPosition({b.center.x, b.center.y, -10});
        camera->backgroundColor = Colors::hex(0xCBD8E8);
        frames(20);
        off.render(scene());
        off.savePNG(std::string(keep) + "/gallery.png");
    }
}

}  // namespace
