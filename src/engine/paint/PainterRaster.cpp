/*
 * Turns flattened contours into per-pixel coverage and softens the result. Filling and stroking
 * both begin by sizing a mask box around the points, cut to the picture, and return early when
 * nothing of it remains. A fill then records signed edge areas per row and sums them from left to
 * right, while a stroke measures distances from pixel centres to segments and keeps the largest
 * coverage. Blurring works on a finished mask and replaces it with one that has a larger box.
 */
#include "engine/paint/PainterRaster.h"

#include <algorithm>
#include <cmath>

namespace vantrel::raster {

namespace {

// The box of the contours grown by `pad`, allocated on the mask.
void boxFor(Mask& m, const std::vector<Path::Contour>& contours, float pad) {
    float lx = 1e30f, ly = 1e30f, hx = -1e30f, hy = -1e30f;
    for (auto& c : contours)
        for (glm::vec2 p : c.points) {
            lx = std::min(lx, p.x);
            ly = std::min(ly, p.y);
            hx = std::max(hx, p.x);
            hy = std::max(hy, p.y);
        }
    // With no points the limits keep their starting values, so the mask stays unallocated and the
    // callers see an empty box.
    if (hx < lx) return;
    m.allocate(static_cast<int>(std::floor(lx - pad)), static_cast<int>(std::floor(ly - pad)),
               static_cast<int>(std::ceil(hx + pad)) + 1, static_cast<int>(std::ceil(hy + pad)) + 1);
}

// Adds the signed area that the edge p0-p1 contributes to each pixel of the rows it crosses;
// a running sum along a row then gives the winding coverage.
void accumulate(std::vector<float>& acc, int stride, int w, int h, glm::vec2 p0, glm::vec2 p1) {
    // Coordinates are relative to the mask's box: x in [0, w], y in [0, h].
    if (p0.y == p1.y) return;
    // Edges are walked towards larger y; `dir` remembers the original direction, which becomes the
    // sign of the winding.
    float dir = 1.0f;
    if (p0.y > p1.y) {
        std::swap(p0, p1);
        dir = -1.0f;
    }
    if (p1.y <= 0.0f || p0.y >= static_cast<float>(h)) return;
    float dxdy = (p1.x - p0.x) / (p1.y - p0.y);
    float x = p0.x, ys = p0.y;
    if (ys < 0.0f) {
        // `ys` is negative here, so this moves x along the edge to where it meets row 0.
        x -= ys * dxdy;
        ys = 0.0f;
    }
    float ye = std::min(p1.y, static_cast<float>(h));
    const float fw = static_cast<float>(w);
    for (int y = static_cast<int>(std::floor(ys)); y < static_cast<int>(std::ceil(ye)); ++y) {
        float dy = std::min(static_cast<float>(y + 1), ye) - std::max(static_cast<float>(y), ys);
        float xnext = x + dxdy * dy;
        float d = dy * dir;
        // An edge left of the box lands in column 0 and so still counts for the whole row; one to
        // the right lands in column w, past the visible pixels. Dropping the left ones would break
        // the fill of shapes cut by the picture's side.
        float cx = std::clamp(x, 0.0f, fw), cn = std::clamp(xnext, 0.0f, fw);
        float xa = std::min(cx, cn), xb = std::max(cx, cn);
        float* row = &acc[static_cast<size_t>(y) * stride];
        float xaf = std::floor(xa);
        int xai = static_cast<int>(xaf);
        float xbc = std::ceil(xb);
        int xbi = static_cast<int>(xbc);
        if (xbi <= xai + 1) {
            // Within one column the mean x splits the area: going from x 2.2 to 2.6 over a full
            // row gives `xmf` 0.4, so column 2 gets 0.6 and column 3 gets 0.4, and the running sum
            // reads 0.6, then 1.
            float xmf = 0.5f * (cx + cn) - xaf;
            row[xai] += d - d * xmf;
            row[xai + 1] += d * xmf;
        } else {
            // Across several columns the first and last get triangles and those between get equal
            // steps of `s`. From x 1.5 to 3.5 over a full row, columns 1 to 4 receive 0.0625,
            // 0.4375, 0.4375 and 0.0625, which add up to `d`.
            float s = 1.0f / (xb - xa);
            float x0f = xa - xaf;
            float a0 = 0.5f * s * (1.0f - x0f) * (1.0f - x0f);
            float x1f = xb - xbc + 1.0f;
            float am = 0.5f * s * x1f * x1f;
            row[xai] += d * a0;
            if (xbi == xai + 2) {
                row[xai + 1] += d * (1.0f - a0 - am);
            } else {
                float a1 = s * (1.5f - x0f);
                row[xai + 1] += d * (a1 - a0);
                for (int xi = xai + 2; xi < xbi - 1; ++xi) row[xi] += d * s;
                float a2 = a1 + static_cast<float>(xbi - xai - 3) * s;
                row[xbi - 1] += d * (1.0f - a2 - am);
            }
            row[xbi] += d * am;
        }
        x = xnext;
    }
}

float segmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    glm::vec2 ab = b - a;
    float len2 = glm::dot(ab, ab);
    // Clamping `t` gives the round caps; a segment of zero length is measured as a point, avoiding
    // a division by zero.
    float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

void boxBlurLine(float* data, int n, int step, int r, std::vector<float>& tmp) {
    tmp.assign(static_cast<size_t>(n), 0.0f);
    float sum = 0;
    float inv = 1.0f / static_cast<float>(2 * r + 1);
    // The window sum slides along the line, so the cost per sample doesn't grow with `r`. Samples
    // past the ends count as zero but the divisor stays 2r + 1, so coverage fades there.
    for (int i = -r; i <= r; ++i)
        if (i >= 0 && i < n) sum += data[i * step];
    for (int i = 0; i < n; ++i) {
        tmp[static_cast<size_t>(i)] = sum * inv;
        int out = i - r, in = i + r + 1;
        if (out >= 0) sum -= data[out * step];
        if (in < n) sum += data[in * step];
    }
    // Written back only now, because the sliding sum still needs the unblurred samples.
    for (int i = 0; i < n; ++i) data[i * step] = tmp[static_cast<size_t>(i)];
}

}  // namespace

Mask fill(const std::vector<Path::Contour>& contours, int w, int h) {
    Mask m(w, h);
    boxFor(m, contours, 1.0f);
    if (m.emptyBox()) return m;
    const int bw = m.boxWidth(), bh = m.y1 - m.y0;
    // Two spare columns: an edge clamped to x = w writes to columns w and w + 1.
    const int stride = bw + 2;
    std::vector<float> acc(static_cast<size_t>(stride) * bh, 0.0f);
    const glm::vec2 origin{static_cast<float>(m.x0), static_cast<float>(m.y0)};
    for (auto& c : contours) {
        size_t n = c.points.size();
        if (n < 2) continue;
        // A fill always closes its contours.
        for (size_t i = 0; i < n; ++i)
            accumulate(acc, stride, bw, bh, c.points[i] - origin, c.points[(i + 1) % n] - origin);
    }
    for (int y = 0; y < bh; ++y) {
        float sum = 0;
        const float* row = &acc[static_cast<size_t>(y) * stride];
        float* out = &m.coverage[static_cast<size_t>(y) * bw];
        for (int x = 0; x < bw; ++x) {
            sum += row[x];
            // The sign depends only on winding direction, so it is dropped. Sums of 2 or -1 both
            // give 1, while opposite contours cancel to 0 and leave a hole.
            out[x] = std::min(1.0f, std::abs(sum));
        }
    }
    return m;
}

Mask stroke(const std::vector<Path::Contour>& contours, float halfWidth, int w, int h) {
    Mask m(w, h);
    // Even a zero width leaves a faint line, with coverage of at most 0.51.
    halfWidth = std::max(halfWidth, 0.01f);
    boxFor(m, contours, halfWidth + 1.0f);
    if (m.emptyBox()) return m;
    auto segment = [&](glm::vec2 a, glm::vec2 b) {
        int x0 = std::clamp(static_cast<int>(std::floor(std::min(a.x, b.x) - halfWidth - 1)), m.x0, m.x1);
        int x1 = std::clamp(static_cast<int>(std::ceil(std::max(a.x, b.x) + halfWidth + 1)), m.x0, m.x1);
        int y0 = std::clamp(static_cast<int>(std::floor(std::min(a.y, b.y) - halfWidth - 1)), m.y0, m.y1);
        int y1 = std::clamp(static_cast<int>(std::ceil(std::max(a.y, b.y) + halfWidth + 1)), m.y0, m.y1);
        const float reach = halfWidth + 0.5f;  // no coverage at this distance or more
        for (int y = y0; y < y1; ++y) {
            // Only the pixels of the row near the part of the segment within `reach` of it
            // (a diagonal segment's box is mostly far from it), with a pixel to spare.
            const float yc = y + 0.5f, dy = b.y - a.y;
            // `tlo` to `thi` is the part of the segment vertically within reach of this row. From
            // (0, 0) to (100, 100) with `halfWidth` 1.5, row 50 gives 0.485 to 0.525, so only
            // columns 45 to 55 are tested.
            float tlo = 0.0f, thi = 1.0f;
            if (std::abs(dy) > 1e-6f) {
                float t1 = (yc - reach - a.y) / dy, t2 = (yc + reach - a.y) / dy;
                tlo = std::max(0.0f, std::min(t1, t2));
                thi = std::min(1.0f, std::max(t1, t2));
                if (tlo > thi) continue;
            } else if (std::abs(a.y - yc) >= reach + 1.0f) {
                continue;
            }
            float xa = a.x + (b.x - a.x) * tlo, xb = a.x + (b.x - a.x) * thi;
            int from = std::max(x0, static_cast<int>(std::floor(std::min(xa, xb) - reach)) - 1);
            int to = std::min(x1, static_cast<int>(std::ceil(std::max(xa, xb) + reach)) + 1);
            for (int x = from; x < to; ++x) {
                float d = segmentDistance({x + 0.5f, yc}, a, b);
                // Coverage ramps over one pixel centred on the outline's edge: with `halfWidth` 2,
                // distances 1.5, 2 and 2.5 give 1, 0.5 and 0.
                float c = std::clamp(halfWidth + 0.5f - d, 0.0f, 1.0f);
                float& dst = m.at(x, y);
                // Taking the maximum instead of adding keeps joints, where two segments overlap,
                // from growing darker.
                if (c > dst) dst = c;
            }
        }
    };
    for (auto& c : contours) {
        size_t n = c.points.size();
        if (n == 1) segment(c.points[0], c.points[0]);
        for (size_t i = 0; i + 1 < n; ++i) segment(c.points[i], c.points[i + 1]);
        // With two points the closing segment would only retrace the first.
        if (c.closed && n > 2) segment(c.points[n - 1], c.points[0]);
    }
    return m;
}

void blur(Mask& m, float radius) {
    if (radius < 0.5f || m.emptyBox()) return;
    int r = std::max(1, static_cast<int>(std::lround(radius / 3.0f * 1.5f)));
    // Each pass spreads coverage by `r`, so three need 3r of room: radius 8 gives r = 4 and a box
    // 12 pixels larger on each side, as far as the picture allows.
    int grow = r * 3;
    Mask out(m.width, m.height);
    out.allocate(m.x0 - grow, m.y0 - grow, m.x1 + grow, m.y1 + grow);
    for (int y = m.y0; y < m.y1; ++y)
        for (int x = m.x0; x < m.x1; ++x) out.at(x, y) = m.at(x, y);
    std::vector<float> tmp;
    int bw = out.boxWidth(), bh = out.y1 - out.y0;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < bh; ++y) boxBlurLine(&out.coverage[static_cast<size_t>(y) * bw], bw, 1, r, tmp);
        // A column is the same line blur with a step of one row, `bw` samples.
        for (int x = 0; x < bw; ++x) boxBlurLine(&out.coverage[static_cast<size_t>(x)], bh, bw, r, tmp);
    }
    m = std::move(out);
}

void Mask::allocate(int bx0, int by0, int bx1, int by1) {
    x0 = std::clamp(bx0, 0, width);
    y0 = std::clamp(by0, 0, height);
    // Clamping from `x0` up keeps the size from going negative; a box wholly outside the picture
    // collapses to an empty one.
    x1 = std::clamp(bx1, x0, width);
    y1 = std::clamp(by1, y0, height);
    coverage.assign(static_cast<size_t>(x1 - x0) * (y1 - y0), 0.0f);
}

}  // namespace vantrel::raster
