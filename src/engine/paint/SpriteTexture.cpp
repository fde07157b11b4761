/*
 * Holds an RGBA picture in memory and derives smaller copies of it on request. Reads go through
 * pixels(), which rebuilds the buffer first if releasePixels() freed it; one mutex covers both, as
 * well as the swap in replacePixels(). Each smaller copy is a SpriteTexture of its own, averaged
 * from the next larger one, and a replacement discards them all.
 */
#include "engine/paint/SpriteTexture.h"

#include <algorithm>
#include <atomic>

namespace vantrel {

namespace {
// kept across resets: ids stay unique for the whole process
std::atomic<uint64_t> gNextId{1};

// Colour is weighted by alpha: one opaque red pixel among three transparent ones gives red
// 255*255/255 = 255 and alpha 255/4, rounded to 64. An odd last column is left out (width 5 gives
// 2), while a side of length 1 is clamped and read twice, so dividing by 4 still holds.
std::unique_ptr<SpriteTexture> halve(const SpriteTexture& src) {
    int w = std::max(1, src.width() / 2), h = std::max(1, src.height() / 2);
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
    const auto& p = src.pixels();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    int sx = std::min(src.width() - 1, x * 2 + dx), sy = std::min(src.height() - 1, y * 2 + dy);
                    const uint8_t* s = &p[(static_cast<size_t>(sy) * src.width() + sx) * 4];
                    float sa = s[3];
                    r += s[0] * sa;
                    g += s[1] * sa;
                    b += s[2] * sa;
                    a += sa;
                }
            }
            uint8_t* d = &out[(static_cast<size_t>(y) * w + x) * 4];
            if (a > 0) {
                d[0] = static_cast<uint8_t>(r / a + 0.5f);
                d[1] = static_cast<uint8_t>(g / a + 0.5f);
                d[2] = static_cast<uint8_t>(b / a + 0.5f);
            }
            d[3] = static_cast<uint8_t>(a / 4.0f + 0.5f);
        }
    }
    return std::make_unique<SpriteTexture>(w, h, std::move(out));
}
}  // namespace

SpriteTexture::SpriteTexture(int width, int height, std::vector<uint8_t> rgba)
    : _width(std::max(1, width)), _height(std::max(1, height)), _pixels(std::move(rgba)), _id(gNextId++) {
    // Sized from the clamped members, so a zero size still gets one pixel; a buffer that is too
    // long is cut.
    _pixels.resize(static_cast<size_t>(_width) * _height * 4, 0);
}

const std::vector<uint8_t>& SpriteTexture::pixels() const {
    std::lock_guard<std::mutex> lock(_pixelsMutex);
    if (_released) {
        // Runs with the mutex held, and that mutex is not recursive, so the callback must not read
        // this texture's pixels.
        std::vector<uint8_t> rgba = _repaint ? _repaint() : std::vector<uint8_t>();
        rgba.resize(static_cast<size_t>(_width) * _height * 4, 0);
        _pixels = std::move(rgba);
        _released = false;
        _repaint = nullptr;  // kept from now on
    }
    return _pixels;
}

void SpriteTexture::setRepaint(Repaint repaint) {
    std::lock_guard<std::mutex> lock(_pixelsMutex);
    _repaint = std::move(repaint);
}

bool SpriteTexture::releasePixels() const {
    std::lock_guard<std::mutex> lock(_pixelsMutex);
    if (_released || !_repaint) return false;
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<uint8_t>().swap(_pixels);
    _released = true;
    return true;
}

bool SpriteTexture::pixelsReleased() const {
    std::lock_guard<std::mutex> lock(_pixelsMutex);
    return _released;
}

glm::vec4 SpriteTexture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return glm::vec4(0.0f);
    const uint8_t* p = &pixels()[(static_cast<size_t>(y) * _width + x) * 4];
    return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

bool SpriteTexture::replacePixels(std::vector<uint8_t>&& rgba) {
    if (rgba.size() != static_cast<size_t>(_width) * _height * 4) return false;
    std::lock_guard<std::mutex> lock(_pixelsMutex);
    _pixels.swap(rgba);
    _released = false;
    // The old callback would paint the previous picture, so it must go along with the old pixels.
    _repaint = nullptr;
    // References that level() returned for smaller levels end here.
    _levels.clear();
    ++_revision;
    return true;
}

int SpriteTexture::levelCount() const {
    int n = 1;
    // A 5x3 texture goes 5x3, 2x1, 1x1: three levels.
    for (int w = _width, h = _height; w > 1 || h > 1; w = std::max(1, w / 2), h = std::max(1, h / 2)) ++n;
    return n;
}

const SpriteTexture& SpriteTexture::level(int n) const {
    n = std::clamp(n, 0, levelCount() - 1);
    if (n == 0) return *this;
    // Missing levels are built in order, each from the one before. The vector holds pointers, so
    // growing it leaves earlier references valid.
    while (static_cast<int>(_levels.size()) < n) {
        const SpriteTexture& prev = _levels.empty() ? *this : *_levels.back();
        _levels.push_back(halve(prev));
    }
    return *_levels[static_cast<size_t>(n - 1)];
}

std::shared_ptr<SpriteTexture> SpriteTexture::white() {
    // kept across resets: a constant picture made once
    static std::shared_ptr<SpriteTexture> t = std::make_shared<SpriteTexture>(4, 4, std::vector<uint8_t>(64, 255));
    return t;
}

}  // namespace vantrel
