/*
 * Records a frame's draws in a command list and plays them in endFrame, either straight onto the
 * renderer's target or, when retained, into a canvas texture and only where the frame differs from
 * the one before. The drawing calls turn corners and float colours into pixel boxes and byte
 * colours, choose between plain copies, baked copies and triangles, and record nothing while the
 * clip is empty. Recorded commands hold bare texture pointers, so the upload, bake and glyph
 * caches are trimmed only after playback. Clips nest on a stack here and are mirrored into the
 * list. beginFrame has to precede a frame's draws, as it empties both list and stack.
 */
#include "engine/render/RenderContext.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <tuple>
#include <utility>

#include "engine/platform/Log.h"
#include "engine/render/RenderQuadBounds.h"
#include "engine/render/RenderResample.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/TextGlyphCache.h"

namespace vantrel {

namespace {
// Clamping first keeps the cast within a byte, and adding 0.5 rounds to nearest instead of down:
// 0.5 gives 127.5 + 0.5 = 128.
glm::u8vec4 toBytes(glm::vec4 c) {
    auto b = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}
constexpr glm::u8vec4 kWhite{255, 255, 255, 255};
}  // namespace

RenderContext::RenderContext(SDL_Renderer* renderer) : _renderer(renderer), _uploads(renderer), _bakes(renderer) {
    _software = isSoftwareRenderer(renderer);
}

// Defined here and not in the header because destroying the unique_ptr needs the complete
// TextGlyphCache type. The renderer must still be alive, since destroying an SDL renderer also
// frees its textures.
RenderContext::~RenderContext() {
    _glyphs.reset();
    if (_canvas) SDL_DestroyTexture(_canvas);
}

glm::ivec2 RenderContext::outputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    return {w, h};
}

// The canvas may not hold the picture that the old list describes, so that list is dropped and the
// next retained frame is drawn whole.
void RenderContext::setRetained(bool on) {
    _retained = on;
    _redrawAll = true;
    _previous.clear();
}

void RenderContext::beginFrame() {
    ++_frame;
    _drawCalls = 0;
    _clips.clear();
    _list.clear();
    _cost = FrameCost{};
}

void RenderContext::endFrame() {
    _clips.clear();
    _list.setClip(std::nullopt);
    // The timed span includes comparing the lists and making the canvas, not just the drawing.
    auto playStart = std::chrono::steady_clock::now();
    if (_retained) {
        playRetained();
    } else {
        _list.play(_renderer);
        glm::ivec2 s = outputSize();
        _lastDrawn = PixelBox{0, 0, s.x, s.y};
        _drawnPixels = int64_t{s.x} * s.y;
        _frameChanged = true;
    }
    _cost.play = std::chrono::duration<double>(std::chrono::steady_clock::now() - playStart).count();
    auto [uploaded, uploadSeconds] = _uploads.takeUploadCost();
    _cost.uploaded = uploaded;
    _cost.upload = uploadSeconds;
    // Only now may textures go: the frame just played used them. A retained frame compared
    // with the next must not see a freed texture's address again, so dropping any means
    // drawing the next one whole.
    bool dropped = false;
    // The calls stand to the right of |=, which does not short-circuit, so a drop in one cache
    // never keeps the next from being trimmed.
    if (_frame % 60 == 0) dropped |= _uploads.evict(_frame);
    dropped |= _bakes.evict(_frame);
    if (_glyphs) dropped |= _glyphs->releaseRetired();
    if (dropped) _redrawAll = true;
}

// Makes or resizes the canvas to match the output. The size is raised to at least 1 by 1 because
// SDL refuses a texture with a zero side. A new texture has undefined content, hence the forced
// whole redraw. After a failure _canvas is null, so the next frame tries again even at the same
// size.
bool RenderContext::ensureCanvas() {
    glm::ivec2 size = glm::max(outputSize(), glm::ivec2(1));
    if (_canvas && size == _canvasSize) return true;
    if (_canvas) SDL_DestroyTexture(_canvas);
    _canvas = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, size.x, size.y);
    _canvasSize = size;
    _redrawAll = true;
    if (!_canvas) {
        Debug::logError(std::string("Render: cannot make the window's canvas: ") + SDL_GetError());
        return false;
    }
    // Copying the canvas then replaces what lies under it, whatever alpha the draws left behind.
    SDL_SetTextureBlendMode(_canvas, SDL_BLENDMODE_NONE);
    return true;
}

void RenderContext::playRetained() {
    _frameChanged = false;
    _lastDrawn = PixelBox{};
    _drawnPixels = 0;
    // On failure the lists are not swapped, but ensureCanvas has set _redrawAll, so the next frame
    // that gets a canvas is drawn whole and not compared with an older list.
    if (!ensureCanvas()) {
        _list.play(_renderer);  // straight onto the window, as a plain frame
        _frameChanged = true;
        return;
    }
    PixelBox whole{0, 0, _canvasSize.x, _canvasSize.y};
    std::vector<PixelBox> regions;
    if (_redrawAll) regions.push_back(whole);
    else regions = _list.changedSince(_previous, whole);
    _redrawAll = false;
    if (!regions.empty()) {
        SDL_SetRenderTarget(_renderer, _canvas);
        // Nearly everything changed: one pass over the whole canvas.
        int64_t area = 0;
        for (const PixelBox& r : regions) area += int64_t{r.width()} * r.height();
        // The limit is three quarters of the canvas, kept in integers: at 1280 by 720, more than
        // 691,200 of 921,600 pixels. The area is then raised to the whole so that _drawnPixels
        // reports what was really played.
        if (area * 4 > int64_t{whole.width()} * whole.height() * 3) {
            regions.assign(1, whole);
            area = int64_t{whole.width()} * whole.height();
        }
        for (const PixelBox& r : regions) {
            _list.play(_renderer, &r);
            // The joined box can enclose pixels that were not drawn: two small regions in opposite
            // corners span the whole canvas, while _drawnPixels counts just the two.
            _lastDrawn = _lastDrawn.join(r);
        }
        SDL_SetRenderTarget(_renderer, nullptr);
        _frameChanged = true;
        _drawnPixels = area;
    }
    // Done for unchanged frames too, so _previous is the latest frame. The stale list left in
    // _list is emptied by beginFrame.
    std::swap(_list, _previous);
}

void RenderContext::writeLastFrame(std::ostream& out) const {
    // A retained frame swaps its list into _previous once played.
    (_retained ? _previous : _list).write(out, outputSize());
}

SDL_Texture* RenderContext::texture(const SpriteTexture& tex) { return _uploads.get(tex, _frame); }

// Made on first use, so a context that draws no text has none and endFrame must test for null.
TextGlyphCache& RenderContext::glyphs() {
    if (!_glyphs) _glyphs = std::make_unique<TextGlyphCache>(_renderer);
    return *_glyphs;
}

SDL_Texture* RenderContext::baked(const BakeKey& key, const std::function<void(uint32_t*)>& paint) {
    return _bakes.get(key, paint, _frame);
}

void RenderContext::blit(SDL_Texture* t, int x, int y, int w, int h) {
    if (!t || clipEmpty()) return;
    _list.copy(t, nullptr, {x, y, w, h}, kWhite);
    ++_drawCalls;
}

void RenderContext::bakedQuad(const SpriteTexture& tex, Rect src, PixelBox box, int flip, glm::vec4 color,
                              bool changingColor) {
    glm::u8vec4 col = toBytes(color), modulate = kWhite;
    // The colour is normally baked in and the copy left white. Swapped, the bake is white and the
    // copy carries the colour, so a fading quad keeps one key instead of baking again for each
    // shade.
    if (changingColor) std::swap(col, modulate);
    // Only the part inside the clip is baked (a background larger than the screen, a list
    // scrolled mostly out of its mask).
    Rect bounds = src;
    PixelBox cut = box.cut(PixelBox::covering(clip()));
    if (cut.empty()) return;
    if (cut != box) {
        float fw = static_cast<float>(box.width()), fh = static_cast<float>(box.height());
        float u0 = (cut.x0 - box.x0) / fw, u1 = (cut.x1 - box.x0) / fw;
        float v0 = (cut.y0 - box.y0) / fh, v1 = (cut.y1 - box.y0) / fh;
        // A mirrored quad loses the opposite side of its source. With a box 200 wide cut to
        // 50..200 and a source 100 wide, u runs 0.25..1 and keeps source pixels 25..100; flipped,
        // it runs 0..0.75 and keeps 0..75.
        if (flip & SDL_FLIP_HORIZONTAL) std::tie(u0, u1) = std::pair(1.0f - u1, 1.0f - u0);
        if (flip & SDL_FLIP_VERTICAL) std::tie(v0, v1) = std::pair(1.0f - v1, 1.0f - v0);
        src = Rect{src.x + u0 * src.width, src.y + v0 * src.height, (u1 - u0) * src.width, (v1 - v0) * src.height};
        box = cut;
    }
    // Source positions enter the key in sixteenths of a pixel: 10.03 becomes 160.48, rounds to 160
    // and shares the bake made for 10.0.
    int w = box.width(), h = box.height();
    // A replaced texture (a video frame) bakes anew for each revision.
    BakeKey key{tex.id() ^ (tex.revision() * 0x9E3779B97F4A7C15ull),
                static_cast<int>(std::lround(src.x * 16)),
                static_cast<int>(std::lround(src.y * 16)),
                static_cast<int>(std::lround(src.width * 16)),
                static_cast<int>(std::lround(src.height * 16)),
                w,
                h,
                (uint32_t{col.r} << 24) | (uint32_t{col.g} << 16) | (uint32_t{col.b} << 8) | col.a,
                static_cast<uint32_t>(flip)};
    SDL_Texture* t = baked(key, [&](uint32_t* out) { resampleBilinear(tex, src, bounds, w, h, flip, col, out); });
    if (!t || clipEmpty()) return;
    _list.copy(t, nullptr, {box.x0, box.y0, w, h}, modulate);
    ++_drawCalls;
}

// Zero alpha is not skipped, because with `replace` a transparent colour still overwrites the
// pixels.
void RenderContext::fillRect(Rect a, glm::vec4 color, bool replace) {
    if (clipEmpty()) return;
    _list.fill({a.x, a.y, a.width, a.height}, toBytes(color), replace);
    ++_drawCalls;
}

void RenderContext::quad(const SpriteTexture& tex, Rect source, const glm::vec2 corners[4], glm::vec4 color,
                         bool changingColor) {
    if (_software && color.a > 0.0f && !clipEmpty() && RenderQuadBounds::axisAligned(corners)) {
        const glm::vec2* c = corners;
        PixelBox box = RenderQuadBounds::roundedBox(c);
        if (box.empty()) return;
        // With y pointing down, an upright picture has its top corner c[3] at a smaller y than its
        // bottom corner c[0].
        int flip = (c[1].x < c[0].x ? SDL_FLIP_HORIZONTAL : 0) | (c[3].y > c[0].y ? SDL_FLIP_VERTICAL : 0);
        glm::u8vec4 col = toBytes(color);
        // A quad at its own size, unflipped, untinted and starting on whole source pixels is
        // already the fast copy, so it skips baking. A 64 by 64 source in a 64 by 64 box is plain;
        // at half alpha, or starting at x 0.5, it is baked.
        bool plain = flip == 0 && col == kWhite && std::abs(source.width - box.width()) < 0.01f &&
                     std::abs(source.height - box.height()) < 0.01f && source.x == std::floor(source.x) &&
                     source.y == std::floor(source.y);
        if (!plain) {
            bakedQuad(tex, source, box, flip, color, changingColor);
            return;
        }
    }
    SDL_Texture* t = texture(tex);
    if (t) quad(t, {tex.width(), tex.height()}, source, corners, color);
}

void RenderContext::quad(const glm::vec2 corners[4], glm::vec4 color) {
    if (RenderQuadBounds::axisAligned(corners)) {
        PixelBox b = RenderQuadBounds::roundedBox(corners);
        if (!b.empty())
            fillRect(Rect{static_cast<float>(b.x0), static_cast<float>(b.y0), static_cast<float>(b.width()),
                          static_cast<float>(b.height())},
                     color);
        return;
    }
    // Rotated quads take the textured path with white texels, which leave the vertex colours
    // unchanged.
    const SpriteTexture& white = *SpriteTexture::white();
    quad(white, Rect{1, 1, 2, 2}, corners, color);
}

void RenderContext::quad(SDL_Texture* t, glm::ivec2 size, Rect src, const glm::vec2 c[4], glm::vec4 color) {
    if (!t || color.a <= 0.0f || clipEmpty()) return;
    glm::u8vec4 col = toBytes(color);
    // A faint alpha passes the float test above yet rounds to zero: 0.001 gives 0.755, cut to 0.
    if (col.a == 0) return;
    if (RenderQuadBounds::axisAligned(c)) {
        float x0 = std::min(c[0].x, c[1].x), x1 = std::max(c[0].x, c[1].x);
        float y0 = std::min(c[0].y, c[3].y), y1 = std::max(c[0].y, c[3].y);
        if (x1 - x0 < 0.01f || y1 - y0 < 0.01f) return;
        int flip = SDL_FLIP_NONE;
        if (c[1].x < c[0].x) flip |= SDL_FLIP_HORIZONTAL;
        if (c[3].y > c[0].y) flip |= SDL_FLIP_VERTICAL;  // the top drawn below the bottom
        // The source is rounded to whole pixels and kept at least one wide and high, so a strip
        // 0.3 pixels wide still samples one column.
        RenderCommandList::IntRect s{static_cast<int>(std::lround(src.x)), static_cast<int>(std::lround(src.y)),
                                     std::max(1, static_cast<int>(std::lround(src.width))),
                                     std::max(1, static_cast<int>(std::lround(src.height)))};
        // Whole pixels: neighbouring quads (the patches of a sliced panel) then share their
        // edges exactly, with no seam between them.
        PixelBox b = RenderQuadBounds::roundedBox(c);
        if (b.empty()) return;
        _list.copyEx(t, s,
                     {static_cast<float>(b.x0), static_cast<float>(b.y0), static_cast<float>(b.width()),
                      static_cast<float>(b.height())},
                     col, flip);
        ++_drawCalls;
        return;
    }
    // Triangles take texture coordinates as fractions of the texture: source y 16 and height 32 in
    // a texture 64 high give 0.25 and 0.75. The bottom corners c[0] and c[1] get the larger v.
    float u0 = src.x / size.x, u1 = (src.x + src.width) / size.x;
    float v0 = src.y / size.y, v1 = (src.y + src.height) / size.y;
    auto vertex = [&](glm::vec2 p, float u, float v) {
        return RenderCommandList::Vertex{p.x, p.y, col.r, col.g, col.b, col.a, u, v};
    };
    const RenderCommandList::Vertex v[4] = {vertex(c[0], u0, v1), vertex(c[1], u1, v1), vertex(c[2], u1, v0),
                                            vertex(c[3], u0, v0)};
    // Two triangles sharing the diagonal from c[0] to c[2].
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    _list.geometry(t, v, 4, idx, 6);
    ++_drawCalls;
}

void RenderContext::triangles(const SpriteTexture* tex, const std::vector<Vertex>& vertices,
                              const std::vector<int>& indices) {
    if (vertices.empty() || indices.empty() || clipEmpty()) return;
    SDL_Texture* t = tex ? texture(*tex) : nullptr;
    // _scratch is a member so that its storage is reused from call to call.
    _scratch.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        glm::u8vec4 c = toBytes(vertices[i].color);
        _scratch[i] = RenderCommandList::Vertex{vertices[i].position.x, vertices[i].position.y, c.r, c.g, c.b, c.a,
                                                vertices[i].uv.x, vertices[i].uv.y};
    }
    _list.geometry(t, _scratch.data(), static_cast<int>(_scratch.size()), indices.data(),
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

// An empty stack means no clip at all, which is not the same as a clip of no area.
bool RenderContext::clipEmpty() const {
    if (_clips.empty()) return false;
    return _clips.back().width <= 0.0f || _clips.back().height <= 0.0f;
}

// Pushing 80..150 inside 0..100 leaves 80..100. A push that leaves nothing still goes on the
// stack, so it needs its popClip like the others, and draws are dropped until then.
void RenderContext::pushClip(Rect r) {
    _clips.push_back(RenderQuadBounds::cut(clip(), r));
    applyClip();
}

void RenderContext::popClip() {
    if (!_clips.empty()) _clips.pop_back();
    applyClip();
}

void RenderContext::applyClip() {
    if (_clips.empty()) {
        _list.setClip(std::nullopt);
        return;
    }
    PixelBox b = PixelBox::covering(_clips.back());
    // Negative sizes become 0 so that an empty clip stays a clip; nullopt would open the whole
    // target. bakedQuad converts the clip with the same PixelBox::covering, so its cut matches
    // this box.
    _list.setClip(RenderCommandList::IntRect{b.x0, b.y0, std::max(0, b.width()), std::max(0, b.height())});
}

}  // namespace vantrel
