#pragma once
// Bounds tests of the quads a render context draws: whether four corners (target pixels:
// bottom-left, bottom-right, top-right, top-left of the picture) form an upright box, that
// box in whole pixels, and rectangle cuts.

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "engine/paint/Rect.h"

namespace vantrel {

struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
    PixelBox cut(const PixelBox& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    PixelBox join(const PixelBox& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    bool intersects(const PixelBox& o) const { return !cut(o).empty(); }
    bool operator==(const PixelBox&) const = default;
    // The whole pixels a rectangle touches.
    static PixelBox covering(float x0, float y0, float x1, float y1) {
        return {static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)), static_cast<int>(std::ceil(x1)),
                static_cast<int>(std::ceil(y1))};
    }
    static PixelBox covering(const Rect& r) { return covering(r.x, r.y, r.x + r.width, r.y + r.height); }
};

namespace RenderQuadBounds {

inline bool near(float a, float b) { return std::abs(a - b) < 0.01f; }

// True when the corners form an upright rectangle (possibly mirrored).
inline bool axisAligned(const glm::vec2 c[4]) {
    return near(c[0].y, c[1].y) && near(c[2].y, c[3].y) && near(c[0].x, c[3].x) && near(c[1].x, c[2].x);
}

// The upright box of such corners rounded to whole pixels (neighbouring quads, the patches of
// a sliced panel, then share their edges exactly).
inline PixelBox roundedBox(const glm::vec2 c[4]) {
    return {static_cast<int>(std::lround(std::min(c[0].x, c[1].x))), static_cast<int>(std::lround(std::min(c[0].y, c[3].y))),
            static_cast<int>(std::lround(std::max(c[0].x, c[1].x))), static_cast<int>(std::lround(std::max(c[0].y, c[3].y)))};
}

// The intersection of two rectangles (zero-sized when they do not meet).
inline Rect cut(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace RenderQuadBounds

}  // namespace vantrel
