#include "engine/render/RenderResample.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <vector>

#include "engine/paint/SpriteTexture.h"
#include "engine/platform/WorkerPool.h"

namespace vantrel {

namespace {
struct Tap {
    int i0, i1, f;  // texel indices and the weight of i1 in 1/256
};

std::vector<Tap> taps(float start, float span, int n, int lo, int hi) {
    std::vector<Tap> t(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        float c = start + (k + 0.5f) * span / n - 0.5f;
        c = std::clamp(c, static_cast<float>(lo), static_cast<float>(hi));
        int i0 = static_cast<int>(std::floor(c));
        int i1 = std::min(i0 + 1, hi);
        t[static_cast<size_t>(k)] = Tap{i0, i1, static_cast<int>((c - i0) * 256.0f + 0.5f)};
    }
    return t;
}

// Runs `rows(begin, end)` over [0, count) in slices on the worker pool when the work is big
// enough to pay for them (a full-screen background), else at once on this thread.
template <class Rows>
void inSlices(int count, int64_t pixels, const Rows& rows) {
    constexpr int64_t kPixelsPerThread = 64 * 1024;
    int slices = static_cast<int>(std::clamp<int64_t>(pixels / kPixelsPerThread, 1, std::min(WorkerPool::threads(), count)));
    if (slices <= 1) return rows(0, count);
    WorkerPool::parallelFor(slices, [&](int s) { rows(count * s / slices, count * (s + 1) / slices); });
}

// The texels the taps reach.
void reach(const std::vector<Tap>& t, int& lo, int& hi) {
    lo = INT32_MAX;
    hi = INT32_MIN;
    for (const Tap& k : t) {
        lo = std::min(lo, k.i0);
        hi = std::max(hi, k.i1);
    }
}
}  // namespace

void resampleBilinear(const SpriteTexture& tex, Rect src, Rect bounds, int w, int h, int flip, glm::u8vec4 tint,
                      uint32_t* out) {
    const auto& p = tex.pixels();
    const int tw = tex.width();
    int rx0 = std::clamp(static_cast<int>(std::floor(bounds.x)), 0, tex.width() - 1);
    int ry0 = std::clamp(static_cast<int>(std::floor(bounds.y)), 0, tex.height() - 1);
    int rx1 = std::clamp(static_cast<int>(std::ceil(bounds.x + bounds.width)) - 1, rx0, tex.width() - 1);
    int ry1 = std::clamp(static_cast<int>(std::ceil(bounds.y + bounds.height)) - 1, ry0, tex.height() - 1);
    std::vector<Tap> xs = taps(src.x, src.width, w, rx0, rx1), ys = taps(src.y, src.height, h, ry0, ry1);
    if (flip & SDL_FLIP_HORIZONTAL) std::reverse(xs.begin(), xs.end());
    if (flip & SDL_FLIP_VERTICAL) std::reverse(ys.begin(), ys.end());

    // Only the texels the taps reach (a patch of a sliced picture reads only its own),
    // premultiplied once: 8 bits a channel packed as 0xAARRGGBB.
    reach(xs, rx0, rx1);
    reach(ys, ry0, ry1);
    const int rw = rx1 - rx0 + 1, rh = ry1 - ry0 + 1;
    std::vector<uint32_t> pre(static_cast<size_t>(rw) * rh);
    for (int y = 0; y < rh; ++y) {
        const uint8_t* t = &p[(static_cast<size_t>(ry0 + y) * tw + rx0) * 4];
        uint32_t* d = &pre[static_cast<size_t>(y) * rw];
        for (int x = 0; x < rw; ++x, t += 4) {
            uint32_t a = t[3];
            uint32_t r = (t[0] * a + 127) / 255, g = (t[1] * a + 127) / 255, b = (t[2] * a + 127) / 255;
            d[x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    const bool tinted = tint.r != 255 || tint.g != 255 || tint.b != 255 || tint.a != 255;
    const uint32_t ta = tint.a, tr = tint.r * ta / 255u, tg = tint.g * ta / 255u, tb = tint.b * ta / 255u;
    // Straight colour from premultiplied: a table of 255 * 65536 / alpha.
    static const std::vector<uint32_t> inverse = [] {
        std::vector<uint32_t> v(256, 0);
        for (int a = 1; a < 256; ++a) v[static_cast<size_t>(a)] = static_cast<uint32_t>((255u << 16) / a);
        return v;
    }();
    // Separable: each source row the taps reach is first blended across (16-bit sums, exactly
    // the horizontal half of the bilinear weights), then pairs of those rows down.
    std::vector<uint8_t> used(static_cast<size_t>(rh), 0);
    for (const Tap& t : ys) used[static_cast<size_t>(t.i0 - ry0)] = used[static_cast<size_t>(t.i1 - ry0)] = 1;
    std::vector<uint16_t> across(static_cast<size_t>(rh) * w * 4);
    inSlices(rh, int64_t{rh} * w, [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            if (!used[static_cast<size_t>(y)]) continue;
            const uint32_t* r = &pre[static_cast<size_t>(y) * rw];
            uint16_t* d = &across[static_cast<size_t>(y) * w * 4];
            for (int i = 0; i < w; ++i, d += 4) {
                const Tap& tx = xs[static_cast<size_t>(i)];
                const uint32_t fx = static_cast<uint32_t>(tx.f), gx = 256 - fx;
                const uint32_t p0 = r[tx.i0 - rx0], p1 = r[tx.i1 - rx0];
                for (int k = 0; k < 4; ++k)
                    d[k] = static_cast<uint16_t>(((p0 >> (k * 8)) & 0xFF) * gx + ((p1 >> (k * 8)) & 0xFF) * fx);
            }
        }
    });
    inSlices(h, int64_t{h} * w, [&](int from, int to) {
        for (int j = from; j < to; ++j) {
            const Tap& ty = ys[static_cast<size_t>(j)];
            const uint16_t* r0 = &across[static_cast<size_t>(ty.i0 - ry0) * w * 4];
            const uint16_t* r1 = &across[static_cast<size_t>(ty.i1 - ry0) * w * 4];
            const uint32_t fy = static_cast<uint32_t>(ty.f), gy = 256 - fy;
            uint32_t* row = out + static_cast<size_t>(j) * w;
            for (int i = 0; i < w; ++i, r0 += 4, r1 += 4) {
                if ((r0[3] | r1[3]) == 0) {  // premultiplied: no alpha, no colour
                    row[i] = 0;
                    continue;
                }
                uint32_t c[4];
                for (int k = 0; k < 4; ++k) c[k] = (r0[k] * gy + r1[k] * fy + 32768) >> 16;  // b, g, r, a premultiplied
                if (tinted) {
                    c[0] = c[0] * tb / 255;
                    c[1] = c[1] * tg / 255;
                    c[2] = c[2] * tr / 255;
                    c[3] = c[3] * ta / 255;
                }
                uint32_t a = c[3];
                if (a == 0) {
                    row[i] = 0;
                    continue;
                }
                uint32_t inv = inverse[a];
                auto ch = [inv](uint32_t v) { return std::min<uint32_t>(255, (v * inv + 32768) >> 16); };
                row[i] = a << 24 | ch(c[2]) << 16 | ch(c[1]) << 8 | ch(c[0]);
            }
        }
    });
}

}  // namespace vantrel
