#include "engine/render/RenderContext.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <tuple>
#include <utility>

#include "engine/platform/Log.h"
#include "engine/render/TextGlyphCache.h"

namespace vantrel {

namespace {
constexpr uint64_t kKeepUnusedFrames = 120;

SDL_Color toSdl(glm::vec4 c) {
    auto b = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return SDL_Color{b(c.r), b(c.g), b(c.b), b(c.a)};
}

bool near(float a, float b) { return std::abs(a - b) < 0.01f; }
}  // namespace

RenderContext::RenderContext(SDL_Renderer* renderer) : _renderer(renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) _software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

RenderContext::~RenderContext() {
    _glyphs.reset();
    for (auto& [id, u] : _uploads) SDL_DestroyTexture(u.texture);
    for (auto& [k, b] : _baked) SDL_DestroyTexture(b.texture);
}

size_t RenderContext::BakeHash::operator()(const BakeKey& k) const {
    uint64_t h = k.source * 0x9E3779B97F4A7C15ull;
    for (int64_t v : {int64_t{k.sx}, int64_t{k.sy}, int64_t{k.sw}, int64_t{k.sh}, int64_t{k.width}, int64_t{k.height},
                      int64_t{k.color}, int64_t{k.flags}})
        h = (h ^ static_cast<uint64_t>(v)) * 0x100000001B3ull;
    return static_cast<size_t>(h ^ (h >> 29));
}

SDL_Texture* RenderContext::baked(const BakeKey& key, const std::function<void(uint32_t*)>& paint) {
    auto it = _baked.find(key);
    if (it != _baked.end()) {
        it->second.lastFrame = _frame;
        return it->second.texture;
    }
    if (key.width <= 0 || key.height <= 0 || key.width > 8192 || key.height > 8192) return nullptr;
    // Painted in place where the renderer lets us (a software texture is plain memory).
    SDL_Texture* t = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, key.width,
                                       key.height);
    if (!t) return nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    const size_t count = static_cast<size_t>(key.width) * key.height;
    if (SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0 && pitch == key.width * 4) {
        std::fill_n(static_cast<uint32_t*>(pixels), count, 0u);
        paint(static_cast<uint32_t*>(pixels));
        SDL_UnlockTexture(t);
    } else {
        if (pixels) SDL_UnlockTexture(t);
        std::vector<uint32_t> px(count, 0);
        paint(px.data());
        SDL_UpdateTexture(t, nullptr, px.data(), key.width * 4);
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    int64_t n = int64_t{key.width} * key.height;
    _baked[key] = Baked{t, _frame, n};
    _bakedPixels += n;
    return t;
}

void RenderContext::blit(SDL_Texture* t, int x, int y, int w, int h) {
    if (!t || clipEmpty()) return;
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_Rect d{x, y, w, h};
    SDL_RenderCopy(_renderer, t, nullptr, &d);
    ++_drawCalls;
}

void RenderContext::evictBaked() {
    constexpr int64_t kBudgetPixels = 12 * 1024 * 1024;
    constexpr uint64_t kKeepFrames = 90;
    bool over = _bakedPixels > kBudgetPixels;
    for (auto it = _baked.begin(); it != _baked.end();) {
        uint64_t age = _frame - it->second.lastFrame;
        // Over budget, drop whatever this frame did not draw; always drop the long unused.
        if (age > kKeepFrames || (over && age > 0)) {
            _bakedPixels -= it->second.pixels;
            SDL_DestroyTexture(it->second.texture);
            it = _baked.erase(it);
        } else {
            ++it;
        }
    }
}

// Bilinear resampling of a rectangle of `tex` to w x h pixels, tinted; straight-alpha ARGB out.
namespace {
// Sampling stays inside `bounds` (the whole picture's rectangle when `src` is a part of it).
void resample(const SpriteTexture& tex, Rect src, Rect bounds, int w, int h, int flip, SDL_Color tint, uint32_t* out) {
    const auto& p = tex.pixels();
    const int tw = tex.width();
    int rx0 = std::clamp(static_cast<int>(std::floor(bounds.x)), 0, tex.width() - 1);
    int ry0 = std::clamp(static_cast<int>(std::floor(bounds.y)), 0, tex.height() - 1);
    int rx1 = std::clamp(static_cast<int>(std::ceil(bounds.x + bounds.width)) - 1, rx0, tex.width() - 1);
    int ry1 = std::clamp(static_cast<int>(std::ceil(bounds.y + bounds.height)) - 1, ry0, tex.height() - 1);
    struct Tap {
        int i0, i1, f;  // texel indices and the weight of i1 in 1/256
    };
    auto taps = [](float start, float span, int n, int lo, int hi) {
        std::vector<Tap> t(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k) {
            float c = start + (k + 0.5f) * span / n - 0.5f;
            c = std::clamp(c, static_cast<float>(lo), static_cast<float>(hi));
            int i0 = static_cast<int>(std::floor(c));
            int i1 = std::min(i0 + 1, hi);
            t[static_cast<size_t>(k)] = Tap{i0, i1, static_cast<int>((c - i0) * 256.0f + 0.5f)};
        }
        return t;
    };
    std::vector<Tap> xs = taps(src.x, src.width, w, rx0, rx1), ys = taps(src.y, src.height, h, ry0, ry1);
    if (flip & SDL_FLIP_HORIZONTAL) std::reverse(xs.begin(), xs.end());
    if (flip & SDL_FLIP_VERTICAL) std::reverse(ys.begin(), ys.end());

    // The texels the taps reach (a patch of a sliced picture reads only its own), premultiplied
    // once: 8 bits a channel packed as 0xAARRGGBB.
    auto reach = [](const std::vector<Tap>& t, int& lo, int& hi) {
        lo = INT32_MAX;
        hi = INT32_MIN;
        for (const Tap& k : t) {
            lo = std::min(lo, k.i0);
            hi = std::max(hi, k.i1);
        }
    };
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
    const uint32_t ta = tint.a, tr = tint.r * ta / 255, tg = tint.g * ta / 255, tb = tint.b * ta / 255;
    // Straight colour from premultiplied: a table of 255 * 65536 / alpha.
    static const std::vector<uint32_t> inverse = [] {
        std::vector<uint32_t> v(256, 0);
        for (int a = 1; a < 256; ++a) v[static_cast<size_t>(a)] = static_cast<uint32_t>((255u << 16) / a);
        return v;
    }();
    for (int j = 0; j < h; ++j) {
        const Tap& ty = ys[static_cast<size_t>(j)];
        const uint32_t* r0 = &pre[static_cast<size_t>(ty.i0 - ry0) * rw];
        const uint32_t* r1 = &pre[static_cast<size_t>(ty.i1 - ry0) * rw];
        const uint32_t fy = static_cast<uint32_t>(ty.f), gy = 256 - fy;
        uint32_t* row = out + static_cast<size_t>(j) * w;
        for (int i = 0; i < w; ++i) {
            const Tap& tx = xs[static_cast<size_t>(i)];
            const uint32_t fx = static_cast<uint32_t>(tx.f), gx = 256 - fx;
            const uint32_t p00 = r0[tx.i0 - rx0], p01 = r0[tx.i1 - rx0], p10 = r1[tx.i0 - rx0], p11 = r1[tx.i1 - rx0];
            if ((p00 | p01 | p10 | p11) == 0) {
                row[i] = 0;
                continue;
            }
            uint32_t c[4];
            for (int k = 0; k < 4; ++k) {
                const int sh = k * 8;
                uint32_t top = ((p00 >> sh) & 0xFF) * gx + ((p01 >> sh) & 0xFF) * fx;
                uint32_t bot = ((p10 >> sh) & 0xFF) * gx + ((p11 >> sh) & 0xFF) * fx;
                c[k] = (top * gy + bot * fy + 32768) >> 16;  // b, g, r, a premultiplied, 0..255
            }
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
}
}  // namespace

void RenderContext::bakedQuad(const SpriteTexture& tex, Rect src, int x0, int y0, int x1, int y1, int flip,
                              glm::vec4 color, bool changingColor) {
    SDL_Color col = toSdl(color);
    SDL_Color modulate{255, 255, 255, 255};
    if (changingColor) std::swap(col, modulate);
    // Only the part inside the clip is baked (a background larger than the screen, a list
    // scrolled mostly out of its mask).
    Rect bounds = src;
    Rect c = clip();
    int cx0 = std::max(x0, static_cast<int>(std::floor(c.x))), cy0 = std::max(y0, static_cast<int>(std::floor(c.y)));
    int cx1 = std::min(x1, static_cast<int>(std::ceil(c.x + c.width)));
    int cy1 = std::min(y1, static_cast<int>(std::ceil(c.y + c.height)));
    if (cx1 <= cx0 || cy1 <= cy0) return;
    if (cx0 != x0 || cy0 != y0 || cx1 != x1 || cy1 != y1) {
        float fw = static_cast<float>(x1 - x0), fh = static_cast<float>(y1 - y0);
        float u0 = (cx0 - x0) / fw, u1 = (cx1 - x0) / fw, v0 = (cy0 - y0) / fh, v1 = (cy1 - y0) / fh;
        if (flip & SDL_FLIP_HORIZONTAL) std::tie(u0, u1) = std::pair(1.0f - u1, 1.0f - u0);
        if (flip & SDL_FLIP_VERTICAL) std::tie(v0, v1) = std::pair(1.0f - v1, 1.0f - v0);
        src = Rect{src.x + u0 * src.width, src.y + v0 * src.height, (u1 - u0) * src.width, (v1 - v0) * src.height};
        x0 = cx0;
        y0 = cy0;
        x1 = cx1;
        y1 = cy1;
    }
    int w = x1 - x0, h = y1 - y0;
    BakeKey key{tex.id(),
                static_cast<int>(std::lround(src.x * 16)),
                static_cast<int>(std::lround(src.y * 16)),
                static_cast<int>(std::lround(src.width * 16)),
                static_cast<int>(std::lround(src.height * 16)),
                w,
                h,
                (uint32_t{col.r} << 24) | (uint32_t{col.g} << 16) | (uint32_t{col.b} << 8) | col.a,
                static_cast<uint32_t>(flip)};
    SDL_Texture* t = baked(key, [&](uint32_t* out) { resample(tex, src, bounds, w, h, flip, col, out); });
    if (!t || clipEmpty()) return;
    SDL_SetTextureColorMod(t, modulate.r, modulate.g, modulate.b);
    SDL_SetTextureAlphaMod(t, modulate.a);
    SDL_Rect d{x0, y0, w, h};
    SDL_RenderCopy(_renderer, t, nullptr, &d);
    ++_drawCalls;
}

glm::ivec2 RenderContext::outputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    return {w, h};
}

void RenderContext::beginFrame() {
    ++_frame;
    _drawCalls = 0;
    _clips.clear();
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

void RenderContext::endFrame() {
    _clips.clear();
    SDL_RenderSetClipRect(_renderer, nullptr);
    if (_frame % 60 == 0) evictUnused();
    evictBaked();
}

void RenderContext::evictUnused() {
    for (auto it = _uploads.begin(); it != _uploads.end();) {
        if (_frame - it->second.lastFrame > kKeepUnusedFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = _uploads.erase(it);
        } else {
            ++it;
        }
    }
}

SDL_Texture* RenderContext::texture(const SpriteTexture& tex) {
    auto it = _uploads.find(tex.id());
    if (it != _uploads.end()) {
        it->second.lastFrame = _frame;
        return it->second.texture;
    }
    SDL_Texture* t = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, tex.width(),
                                       tex.height());
    if (!t) {
        Debug::logError(std::string("Render: cannot make a texture: ") + SDL_GetError());
        return nullptr;
    }
    const auto& p = tex.pixels();
    std::vector<uint32_t> argb(static_cast<size_t>(tex.width()) * tex.height());
    for (size_t i = 0; i < argb.size(); ++i)
        argb[i] = (uint32_t{p[i * 4 + 3]} << 24) | (uint32_t{p[i * 4 + 0]} << 16) | (uint32_t{p[i * 4 + 1]} << 8) |
                  uint32_t{p[i * 4 + 2]};
    SDL_UpdateTexture(t, nullptr, argb.data(), tex.width() * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    _uploads[tex.id()] = Upload{t, _frame};
    return t;
}

TextGlyphCache& RenderContext::glyphs() {
    if (!_glyphs) _glyphs = std::make_unique<TextGlyphCache>(_renderer);
    return *_glyphs;
}

void RenderContext::fillRect(Rect a, glm::vec4 color, bool replace) {
    if (clipEmpty()) return;
    SDL_Color c = toSdl(color);
    SDL_SetRenderDrawBlendMode(_renderer, replace ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
    SDL_FRect r{a.x, a.y, a.width, a.height};
    SDL_RenderFillRectF(_renderer, &r);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    ++_drawCalls;
}

void RenderContext::quad(const SpriteTexture& tex, Rect source, const glm::vec2 corners[4], glm::vec4 color,
                         bool changingColor) {
    if (_software && color.a > 0.0f && !clipEmpty()) {
        const glm::vec2* c = corners;
        bool axisAligned = near(c[0].y, c[1].y) && near(c[2].y, c[3].y) && near(c[0].x, c[3].x) && near(c[1].x, c[2].x);
        if (axisAligned) {
            int x0 = static_cast<int>(std::lround(std::min(c[0].x, c[1].x)));
            int x1 = static_cast<int>(std::lround(std::max(c[0].x, c[1].x)));
            int y0 = static_cast<int>(std::lround(std::min(c[0].y, c[3].y)));
            int y1 = static_cast<int>(std::lround(std::max(c[0].y, c[3].y)));
            if (x1 <= x0 || y1 <= y0) return;
            int flip = (c[1].x < c[0].x ? SDL_FLIP_HORIZONTAL : 0) | (c[3].y > c[0].y ? SDL_FLIP_VERTICAL : 0);
            SDL_Color col = toSdl(color);
            bool plain = flip == 0 && col.r == 255 && col.g == 255 && col.b == 255 && col.a == 255 &&
                         std::abs(source.width - (x1 - x0)) < 0.01f && std::abs(source.height - (y1 - y0)) < 0.01f &&
                         source.x == std::floor(source.x) && source.y == std::floor(source.y);
            if (!plain) {
                bakedQuad(tex, source, x0, y0, x1, y1, flip, color, changingColor);
                return;
            }
        }
    }
    SDL_Texture* t = texture(tex);
    if (t) quad(t, {tex.width(), tex.height()}, source, corners, color);
}

void RenderContext::quad(const glm::vec2 corners[4], glm::vec4 color) {
    const glm::vec2* c = corners;
    if (near(c[0].y, c[1].y) && near(c[2].y, c[3].y) && near(c[0].x, c[3].x) && near(c[1].x, c[2].x)) {
        float x0 = std::round(std::min(c[0].x, c[1].x)), x1 = std::round(std::max(c[0].x, c[1].x));
        float y0 = std::round(std::min(c[0].y, c[3].y)), y1 = std::round(std::max(c[0].y, c[3].y));
        if (x1 > x0 && y1 > y0) fillRect(Rect{x0, y0, x1 - x0, y1 - y0}, color);
        return;
    }
    const SpriteTexture& white = *SpriteTexture::white();
    quad(white, Rect{1, 1, 2, 2}, corners, color);
}

void RenderContext::quad(SDL_Texture* t, glm::ivec2 size, Rect src, const glm::vec2 c[4], glm::vec4 color) {
    if (!t || color.a <= 0.0f || clipEmpty()) return;
    SDL_Color col = toSdl(color);
    if (col.a == 0) return;
    bool axisAligned = near(c[0].y, c[1].y) && near(c[2].y, c[3].y) && near(c[0].x, c[3].x) && near(c[1].x, c[2].x);
    if (axisAligned) {
        float x0 = std::min(c[0].x, c[1].x), x1 = std::max(c[0].x, c[1].x);
        float y0 = std::min(c[0].y, c[3].y), y1 = std::max(c[0].y, c[3].y);
        if (x1 - x0 < 0.01f || y1 - y0 < 0.01f) return;
        int flip = SDL_FLIP_NONE;
        if (c[1].x < c[0].x) flip |= SDL_FLIP_HORIZONTAL;
        if (c[3].y > c[0].y) flip |= SDL_FLIP_VERTICAL;  // the top drawn below the bottom
        SDL_Rect s{static_cast<int>(std::lround(src.x)), static_cast<int>(std::lround(src.y)),
                   std::max(1, static_cast<int>(std::lround(src.width))),
                   std::max(1, static_cast<int>(std::lround(src.height)))};
        // Whole pixels: neighbouring quads (the patches of a sliced panel) then share their
        // edges exactly, with no seam between them.
        x0 = std::round(x0);
        y0 = std::round(y0);
        x1 = std::round(x1);
        y1 = std::round(y1);
        if (x1 <= x0 || y1 <= y0) return;
        SDL_FRect d{x0, y0, x1 - x0, y1 - y0};
        SDL_SetTextureColorMod(t, col.r, col.g, col.b);
        SDL_SetTextureAlphaMod(t, col.a);
        SDL_RenderCopyExF(_renderer, t, &s, &d, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
        ++_drawCalls;
        return;
    }
    float u0 = src.x / size.x, u1 = (src.x + src.width) / size.x;
    float v0 = src.y / size.y, v1 = (src.y + src.height) / size.y;
    SDL_Vertex v[4] = {
        {{c[0].x, c[0].y}, col, {u0, v1}},
        {{c[1].x, c[1].y}, col, {u1, v1}},
        {{c[2].x, c[2].y}, col, {u1, v0}},
        {{c[3].x, c[3].y}, col, {u0, v0}},
    };
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_RenderGeometry(_renderer, t, v, 4, idx, 6);
    ++_drawCalls;
}

void RenderContext::triangles(const SpriteTexture* tex, const std::vector<Vertex>& vertices,
                              const std::vector<int>& indices) {
    if (vertices.empty() || indices.empty() || clipEmpty()) return;
    SDL_Texture* t = tex ? texture(*tex) : nullptr;
    std::vector<SDL_Vertex> v(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i)
        v[i] = SDL_Vertex{{vertices[i].position.x, vertices[i].position.y}, toSdl(vertices[i].color),
                          {vertices[i].uv.x, vertices[i].uv.y}};
    if (t) {
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
    }
    SDL_RenderGeometry(_renderer, t, v.data(), static_cast<int>(v.size()), indices.data(),
                       static_cast<int>(indices.size()));
    ++_drawCalls;
}

Rect RenderContext::clip() const {
    if (_clips.empty()) {
        glm::ivec2 s = outputSize();
        return Rect{0, 0, static_cast<float>(s.x), static_cast<float>(s.y)};
    }
    return _clips.back();
}

bool RenderContext::clipEmpty() const {
    if (_clips.empty()) return false;
    return _clips.back().width <= 0.0f || _clips.back().height <= 0.0f;
}

void RenderContext::pushClip(Rect r) {
    Rect cur = clip();
    float x0 = std::max(cur.x, r.x), y0 = std::max(cur.y, r.y);
    float x1 = std::min(cur.x + cur.width, r.x + r.width), y1 = std::min(cur.y + cur.height, r.y + r.height);
    _clips.push_back(Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)});
    applyClip();
}

void RenderContext::popClip() {
    if (!_clips.empty()) _clips.pop_back();
    applyClip();
}

void RenderContext::applyClip() {
    if (_clips.empty()) {
        SDL_RenderSetClipRect(_renderer, nullptr);
        return;
    }
    const Rect& c = _clips.back();
    int x0 = static_cast<int>(std::floor(c.x)), y0 = static_cast<int>(std::floor(c.y));
    int x1 = static_cast<int>(std::ceil(c.x + c.width)), y1 = static_cast<int>(std::ceil(c.y + c.height));
    SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_RenderSetClipRect(_renderer, &r);
}

}  // namespace vantrel
