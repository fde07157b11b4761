#include "engine/paint/Sprite.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/paint/Painter.h"
#include "engine/platform/WorkerPool.h"

namespace vantrel {

namespace {
// Guards every sprite's paintings: recipes painted on the worker pool may draw other sprites.
std::mutex& paintingsMutex() {
    // kept across resets: guards the paint batch
    static std::mutex m;
    return m;
}
// kept across resets: only set while a thread paints a batch
thread_local Sprite::PaintBatch* tBatch = nullptr;

constexpr int kMaxPaintings = 8;
constexpr float kMaxPaintedPixels = 2048.0f;
// Paintings are made at scales on a grid of eighths of an octave (scale = 2^(step / 8)). A
// recipe is painted at the next half octave up, so that a scale tween repaints it rarely; a
// picture that large (a full-screen background) is painted at the next eighth, which spares
// up to half its pixels.
constexpr int kStepsPerOctave = 8;
constexpr float kFinePaintingPixels = 512.0f * 512.0f;
// The largest painting a batch paints beside others.
constexpr float kSidePaintingPixels = 256.0f * 256.0f;
// A picture already painted at most this much smaller than asked is drawn that little enlarged
// rather than painted again: a payout's bounce overshoots its scale by a few percent, which
// otherwise paints and uploads a second copy twice as large of every loot that bounces (and
// keeps it while the loot goes on paying).
constexpr float kEnlargeAtMost = 1.1f;

float scaleOfStep(int step) { return std::pow(2.0f, static_cast<float>(step) / kStepsPerOctave); }
}  // namespace

std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<SpriteTexture> texture, glm::vec2 pivot, float ppu,
                                       glm::vec4 border) {
    if (!texture) return nullptr;
    Rect r{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    return create(std::move(texture), r, pivot, ppu, border);
}

std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<SpriteTexture> texture, Rect rect, glm::vec2 pivot,
                                       float ppu, glm::vec4 border) {
    if (!texture) return nullptr;
    std::shared_ptr<Sprite> s(new Sprite());
    s->_texture = std::move(texture);
    s->_rect = rect;
    s->_pivot = pivot;
    s->_pixelsPerUnit = ppu > 0 ? ppu : 100.0f;
    s->_border = border;
    return s;
}

std::shared_ptr<Sprite> Sprite::fromRecipe(glm::ivec2 pixelSize, Recipe recipe, glm::vec2 pivot, float ppu,
                                           glm::vec4 border, float maxScale) {
    if (!recipe) return nullptr;
    std::shared_ptr<Sprite> s(new Sprite());
    s->_recipe = std::move(recipe);
    s->_rect = Rect{0, 0, static_cast<float>(std::max(1, pixelSize.x)), static_cast<float>(std::max(1, pixelSize.y))};
    s->_pivot = pivot;
    s->_pixelsPerUnit = ppu > 0 ? ppu : 100.0f;
    s->_border = border;
    s->_maxScale = std::max(0.125f, maxScale);
    return s;
}

std::vector<uint8_t> Sprite::paintPixels(int step, glm::ivec2& size) const {
    Painter p(static_cast<int>(_rect.width), static_cast<int>(_rect.height), scaleOfStep(step));
    _recipe(p);
    size = {p.pixelWidth(), p.pixelHeight()};
    return p.toPixels();
}

std::shared_ptr<SpriteTexture> Sprite::paintAt(int step) const {
    glm::ivec2 size;
    std::vector<uint8_t> pixels = paintPixels(step, size);
    auto tex = std::make_shared<SpriteTexture>(size.x, size.y, std::move(pixels));
    // The recipe paints the same picture again should a renderer have let the pixels go.
    tex->setRepaint([sprite = weak_from_this(), step]() -> std::vector<uint8_t> {
        glm::ivec2 ignored;
        auto s = sprite.lock();
        return s ? s->paintPixels(step, ignored) : std::vector<uint8_t>();
    });
    return tex;
}

void Sprite::keepPainting(int step, std::shared_ptr<SpriteTexture> texture) const {
    if (static_cast<int>(_painted.size()) >= kMaxPaintings) {
        auto oldest = std::min_element(_painted.begin(), _painted.end(),
                                       [](auto& a, auto& b) { return a.second.second < b.second.second; });
        _painted.erase(oldest);
    }
    _painted[step] = {std::move(texture), _uses};
}

std::shared_ptr<SpriteTexture> Sprite::paintedAt(int step, bool mayDefer, float scale) const {
    {
        std::lock_guard<std::mutex> lock(paintingsMutex());
        ++_uses;
        auto it = _painted.find(step);
        if (it == _painted.end() && scale > 0.0f) {
            // The largest painting below the one asked for, if it is near enough.
            auto below = _painted.lower_bound(step);
            if (below != _painted.begin() && scaleOfStep(std::prev(below)->first) * kEnlargeAtMost >= scale)
                it = std::prev(below);
        }
        if (it != _painted.end()) {
            it->second.second = _uses;
            return it->second.first;
        }
        if (mayDefer && tBatch && tBatch->_listing) {
            tBatch->_wanted.emplace_back(shared_from_this(), step);
            return nullptr;
        }
    }
    auto tex = paintAt(step);
    std::lock_guard<std::mutex> lock(paintingsMutex());
    auto it = _painted.find(step);
    if (it != _painted.end()) return it->second.first;  // another thread painted it meanwhile
    keepPainting(step, tex);
    return tex;
}

Sprite::PaintBatch::PaintBatch() : _outer(tBatch) { tBatch = this; }

Sprite::PaintBatch::~PaintBatch() { tBatch = _outer; }

void Sprite::PaintBatch::paint() {
    _listing = false;
    // A picture drawn twice in the frame is listed twice.
    std::sort(_wanted.begin(), _wanted.end());
    _wanted.erase(std::unique(_wanted.begin(), _wanted.end()), _wanted.end());
    // Small paintings go side by side; a large one (a background) is painted alone, so that
    // painting together does not add up the memory of several large ones.
    std::vector<std::shared_ptr<SpriteTexture>> made(_wanted.size());
    std::vector<int> small;
    for (size_t i = 0; i < _wanted.size(); ++i) {
        const Sprite& s = *_wanted[i].first;
        const float scale = scaleOfStep(_wanted[i].second);
        if (s._rect.width * s._rect.height * scale * scale <= kSidePaintingPixels) small.push_back(static_cast<int>(i));
        else made[i] = s.paintAt(_wanted[i].second);
    }
    WorkerPool::parallelFor(static_cast<int>(small.size()), [&](int k) {
        const int i = small[static_cast<size_t>(k)];
        made[i] = _wanted[i].first->paintAt(_wanted[i].second);
    });
    std::lock_guard<std::mutex> lock(paintingsMutex());
    for (size_t i = 0; i < _wanted.size(); ++i) {
        const Sprite& s = *_wanted[i].first;
        if (!s._painted.count(_wanted[i].second)) s.keepPainting(_wanted[i].second, std::move(made[i]));
    }
    _wanted.clear();
#if defined(__GLIBC__)
    // Canvases painted side by side were freed on the pool threads' heaps, which keep freed
    // memory for later; such a batch comes rarely (the first frames), so give it back now.
    if (small.size() > 1) malloc_trim(0);
#endif
}

Sprite::Source Sprite::source(float scale) const {
    if (_recipe) {
        float largest = std::max(_rect.width, _rect.height);
        float cap = std::min(_maxScale, kMaxPaintedPixels / largest);
        scale = std::clamp(scale, 0.125f, std::max(0.125f, cap));
        int step = static_cast<int>(std::ceil(2.0f * std::log2(scale) - 1e-3f)) * (kStepsPerOctave / 2);
        float stepped = scaleOfStep(step);
        if (_rect.width * _rect.height * stepped * stepped > kFinePaintingPixels)
            step = static_cast<int>(std::ceil(kStepsPerOctave * std::log2(scale) - 1e-3f));
        auto tex = paintedAt(step, true, scale);
        if (!tex) return {};  // listed in this thread's batch
        return {tex.get(), 0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height()), tex};
    }
    int level = scale > 0 && scale < 1 ? static_cast<int>(std::floor(std::log2(1.0f / scale))) : 0;
    level = std::clamp(level, 0, _texture->levelCount() - 1);
    const SpriteTexture& t = _texture->level(level);
    float fx = static_cast<float>(t.width()) / _texture->width();
    float fy = static_cast<float>(t.height()) / _texture->height();
    float top = _texture->height() - (_rect.y + _rect.height);
    return {&t, _rect.x * fx, top * fy, _rect.width * fx, _rect.height * fy, _texture};
}

std::shared_ptr<SpriteTexture> Sprite::texture() const { return _recipe ? paintedAt(0, false) : _texture; }

}  // namespace vantrel
