#pragma once
// The Painter's rasteriser: coverage masks (0..1 per pixel) of filled and stroked outlines in
// device pixels (x right, y down, pixel centres at +0.5), and a blur for soft shadows.

#include <vector>

#include "engine/PainterPath.h"

namespace vantrel::raster {

struct Mask {
    int width = 0;
    int height = 0;
    std::vector<float> coverage;  // width x height, row 0 at the top
    // The box that may hold coverage (x0, y0 inclusive; x1, y1 exclusive).
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    Mask(int w, int h) : width(w), height(h), coverage(static_cast<size_t>(w) * h, 0.0f) {}
    float& at(int x, int y) { return coverage[static_cast<size_t>(y) * width + x]; }
    float at(int x, int y) const { return coverage[static_cast<size_t>(y) * width + x]; }
    bool emptyBox() const { return x1 <= x0 || y1 <= y0; }
};

// Exact-area coverage of the contours under the non-zero rule (overlaps of contours wound the
// same way count once; a contour wound the other way cuts a hole).
Mask fill(const std::vector<Path::Contour>& contours, int width, int height);
// Coverage of every point within `halfWidth` of the contours (round joins and caps).
Mask stroke(const std::vector<Path::Contour>& contours, float halfWidth, int width, int height);
// Three box blurs approximating a Gaussian whose visible reach is about `radius` pixels.
void blur(Mask& mask, float radius);

}  // namespace vantrel::raster
