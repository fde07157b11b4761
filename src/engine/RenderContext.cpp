/*
 * Turns fills, quads and triangle lists into SDL draw calls, cut to a stack of nested clip
 * rectangles. Sprite drawing goes through texture(), which uploads the pixels on first use and
 * stamps the upload with the current frame; endFrame uses those stamps to drop uploads that have
 * gone unused. Drawing belongs between beginFrame and endFrame, which advance the frame count and
 * clear leftover clips. The blend mode is renderer state shared by the draws, so fillRect puts
 * alpha blending back after changing it.
 */
#include "engine/RenderContext.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/TextGlyphCache.h"

namespace vantrel {

namespace {
// Tested on every 60th frame: an upload last used in frame 10 survives frame 120 (110 unused) and
// goes in frame 180 (170 unused).
constexpr uint64_t kKeepUnusedFrames = 120;

SDL_Color toSdl(glm::vec4 c) {
    // Clamping first keeps values above 1 from wrapping round in the byte; the added 0.5 rounds,
    // so 0.5 becomes 128.
    auto b = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return SDL_Color{b(c.r), b(c.g), b(c.b), b(c.a)};
}

bool near(float a, float b) { return std::abs(a - b) < 0.01f; }
}  // namespace

RenderContext::RenderContext(SDL_Renderer* renderer) : _renderer(renderer) {}

RenderContext::~RenderContext() {
    // Glyph pages are textures of the same renderer, so they too must go while it lives.
    _glyphs.reset();
    for (auto& [id, u] : _uploads) SDL_DestroyTexture(u.texture);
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
        // The id alone decides a hit: pixels are not compared or uploaded again while the entry
        // lives.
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
    // The source holds R, G, B, A bytes and the texture wants ARGB words: bytes 1, 2, 3, 4 become
    // 0x04010203.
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
    // Without blending the alpha is written as well, so a replacing fill can also make pixels
    // transparent.
    SDL_SetRenderDrawBlendMode(_renderer, replace ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
    SDL_FRect r{a.x, a.y, a.width, a.height};
    SDL_RenderFillRectF(_renderer, &r);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    ++_drawCalls;
}

void RenderContext::quad(const SpriteTexture& tex, Rect source, const glm::vec2 corners[4], glm::vec4 color) {
    SDL_Texture* t = texture(tex);
    if (t) quad(t, {tex.width(), tex.height()}, source, corners, color);
}

void RenderContext::quad(const glm::vec2 corners[4], glm::vec4 color) {
    const SpriteTexture& white = *SpriteTexture::white();
    quad(white, Rect{1, 1, 2, 2}, corners, color);
}

void RenderContext::quad(SDL_Texture* t, glm::ivec2 size, Rect src, const glm::vec2 c[4], glm::vec4 color) {
    if (!t || color.a <= 0.0f || clipEmpty()) return;
    SDL_Color col = toSdl(color);
    if (col.a == 0) return;
    // Compares the ends of the bottom, top, left and right edges, to a hundredth of a pixel. A
    // quarter turn fails this, since its bottom edge stands upright, and is drawn as triangles.
    bool axisAligned = near(c[0].y, c[1].y) && near(c[2].y, c[3].y) && near(c[0].x, c[3].x) && near(c[1].x, c[2].x);
    if (axisAligned) {
        float x0 = std::min(c[0].x, c[1].x), x1 = std::max(c[0].x, c[1].x);
        float y0 = std::min(c[0].y, c[3].y), y1 = std::max(c[0].y, c[3].y);
        if (x1 - x0 < 0.01f || y1 - y0 < 0.01f) return;
        int flip = SDL_FLIP_NONE;
        if (c[1].x < c[0].x) flip |= SDL_FLIP_HORIZONTAL;
        if (c[3].y > c[0].y) flip |= SDL_FLIP_VERTICAL;  // the top drawn below the bottom
        // A source thinner than half a pixel would round to nothing, so at least one pixel is
        // kept.
        SDL_Rect s{static_cast<int>(std::lround(src.x)), static_cast<int>(std::lround(src.y)),
                   std::max(1, static_cast<int>(std::lround(src.width))),
                   std::max(1, static_cast<int>(std::lround(src.height)))};
        // Whole pixels: neighbouring quads (the patches of a sliced panel) then share their
        // edges exactly, with no seam between them.
        x0 = std::round(x0);
        y0 = std::round(y0);
        x1 = std::round(x1);
        y1 = std::round(y1);
        // Edges at 10.1 and 10.4 round to the same pixel and leave nothing to draw.
        if (x1 <= x0 || y1 <= y0) return;
        SDL_FRect d{x0, y0, x1 - x0, y1 - y0};
        SDL_SetTextureColorMod(t, col.r, col.g, col.b);
        SDL_SetTextureAlphaMod(t, col.a);
        SDL_RenderCopyExF(_renderer, t, &s, &d, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
        ++_drawCalls;
        return;
    }
    // Source rows count down from the top, so the bottom corners take the larger v.
    float u0 = src.x / size.x, u1 = (src.x + src.width) / size.x;
    float v0 = src.y / size.y, v1 = (src.y + src.height) / size.y;
    SDL_Vertex v[4] = {
        {{c[0].x, c[0].y}, col, {u0, v1}},
        {{c[1].x, c[1].y}, col, {u1, v1}},
        {{c[2].x, c[2].y}, col, {u1, v0}},
        {{c[3].x, c[3].y}, col, {u0, v0}},
    };
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    // The vertices carry the colour here; a tint left on the texture by the rectangle path would
    // multiply in again.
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
    // No clip means the whole output, so the renderer need not be asked for its size.
    if (_clips.empty()) return false;
    return _clips.back().width <= 0.0f || _clips.back().height <= 0.0f;
}

void RenderContext::pushClip(Rect r) {
    Rect cur = clip();
    float x0 = std::max(cur.x, r.x), y0 = std::max(cur.y, r.y);
    float x1 = std::min(cur.x + cur.width, r.x + r.width), y1 = std::min(cur.y + cur.height, r.y + r.height);
    // A clip from 0 to 100 cut by one from 80 to 130 leaves 80 to 100. Rectangles that don't meet
    // give size zero, still pushed so that each popClip matches its pushClip.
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
    // Rounding outward keeps partly covered pixels: 10.4 to 20.2 becomes 10 to 21. An empty clip
    // at x 10.5 still gets one column here, so the draws rely on clipEmpty, which tests the
    // unrounded rectangle.
    int x0 = static_cast<int>(std::floor(c.x)), y0 = static_cast<int>(std::floor(c.y));
    int x1 = static_cast<int>(std::ceil(c.x + c.width)), y1 = static_cast<int>(std::ceil(c.y + c.height));
    SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_RenderSetClipRect(_renderer, &r);
}

}  // namespace vantrel
