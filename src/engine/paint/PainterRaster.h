#pragma once
// The Painter's rasteriser: coverage masks (0..1 per pixel) of filled and stroked outlines in
// device pixels (x right, y down, pixel centres at +0.5), and a blur for soft shadows.

#include <vector>

#include "engine/paint/PainterPath.h"

namespace vantrel::raster {

struct Mask {
    int width = 0;   // of the picture
    int height = 0;
    // The box that holds coverage (x0, y0 inclusive; x1, y1 exclusive); outside it, none.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::vector<float> coverage;  // the box's pixels, row by row

    Mask(int w, int h) : width(w), height(h) {}
    // Makes the box (cut to the picture) and clears it.
    void allocate(int bx0, int by0, int bx1, int by1);
    bool emptyBox() const { return x1 <= x0 || y1 <= y0; }
    int boxWidth() const { return x1 - x0; }
    // Inside the box only.
    float& at(int x, int y) { return coverage[static_cast<size_t>(y - y0) * (x1 - x0) + (x - x0)]; }
    float at(int x, int y) const { return coverage[static_cast<size_t>(y - y0) * (x1 - x0) + (x - x0)]; }
    // Anywhere: 0 outside the box.
    float value(int x, int y) const {
        if (x < x0 || y < y0 || x >= x1 || y >= y1) return 0.0f;
        return coverage[static_cast<size_t>(y - y0) * (x1 - x0) + (x - x0)];
    }
};

// Exact-area coverage of the contours under the non-zero rule (overlaps of contours wound the
// same way count once; a contour wound the other way cuts a hole).
Mask fill(const std::vector<Path::Contour>& contours, int width, int height);
// Coverage of every point within `halfWidth` of the contours (round joins and caps).
Mask stroke(const std::vector<Path::Contour>& contours, float halfWidth, int width, int height);
// Three box blurs approximating a Gaussian whose visible reach is about `radius` pixels.
void blur(Mask& mask, float radius);

}  // namespace vantrel::raster
