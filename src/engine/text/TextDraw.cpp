/*
 * Turns laid-out glyphs into textured quads or, on a software target, into one baked picture that
 * is blitted. TextDraw::draw works out how many target pixels one text unit covers, which picks
 * the raster size of the glyphs, and tries bakeBlock first where it may apply. bakeBlock answers
 * false before anything is drawn, so the quads can still take over the whole text. Both paths put
 * the outline copies down before the fill, since later glyphs cover earlier ones.
 */
#include "engine/text/TextDraw.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "engine/render/RenderContext.h"
#include "engine/render/RenderView.h"
#include "engine/render/TextGlyphCache.h"

namespace vantrel {

namespace {

// Diagonals use 0.7 so that their length, about 0.99, matches the straight directions and the
// outline stays evenly thick.
const glm::vec2 kOutlineDirections[8] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};

uint32_t rgba8(Color c) {
    auto b = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return (b(c.r) << 24) | (b(c.g) << 16) | (b(c.b) << 8) | b(c.a);
}

uint64_t mix(uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001B3ull; }

// The whole block as one picture on a software target: glyphs (and outline passes) are
// composited on the CPU at their pixel places, once per distinct look, then copied plainly.
// Only for upright, unscaled-in-x-vs-y text; false to draw glyph by glyph instead.
bool bakeBlock(RenderContext& ctx, const RenderAffine& a, float unitPx, const TextLayoutResult& text,
               const TextDrawStyle& style) {
    float k = glm::length(a.axisX);
    // Target y runs down, so upright text has a positive x axis and a negative y axis; a mirrored
    // or flipped block is left to the quads.
    if (a.axisX.x <= 0 || a.axisY.y >= 0) return false;
    if (std::abs(a.axisX.y) > 1e-3f * k || std::abs(a.axisY.x) > 1e-3f * k) return false;  // upright
    // The y axis is negative here, so equal scales cancel: 20 + -20 = 0.
    if (std::abs(a.axisX.x + a.axisY.y) > 1e-3f * k) return false;                         // x and y scaled alike
    struct Placed {
        const TextGlyphCache::Glyph* glyph;
        int x, y;  // top-left, target pixels relative to the block's origin pixel
        uint32_t color;
    };
    glm::vec2 origin = a.map({0, 0});
    // Places are taken from a whole pixel, so a block moved by whole pixels hashes the same and
    // can reuse its picture.
    glm::vec2 base = glm::round(origin);
    std::vector<Placed> placed;
    bool outline = style.outlineWidth > 0.0f && style.outlineColor.a > 0.0f;
    // Eight outline passes and then the fill; without an outline, pass 0 is already the fill.
    int passes = outline ? 9 : 1;
    uint64_t h = 0xCBF29CE484222325ull;
    int lx = INT32_MAX, ly = INT32_MAX, hx = INT32_MIN, hy = INT32_MIN;
    for (int pass = 0; pass < passes; ++pass) {
        bool isOutline = pass < passes - 1;
        glm::vec2 offset = isOutline ? kOutlineDirections[pass] * style.outlineWidth : glm::vec2(0.0f);
        for (const LaidGlyph& g : text.glyphs) {
            int px = static_cast<int>(std::lround(g.size * unitPx));
            if (px < 1) continue;
            // Pixels are copied one to one here, while the quads can stretch a glyph rasterised at
            // the cap.
            if (px > TextGlyphCache::kMaxPixels) return false;
            const TextGlyphCache::Glyph* glyph = ctx.glyphs().get(g.style, px, g.character);
            if (!glyph || glyph->width == 0) continue;
            glm::vec2 pen = a.map(g.pen + offset) - base;
            int x = static_cast<int>(std::lround(pen.x)) + glyph->left;
            int y = static_cast<int>(std::lround(pen.y)) - glyph->top;
            Color c = (isOutline ? style.outlineColor : (g.color ? *g.color : style.color)) * style.tint;
            uint32_t col = rgba8(c);
            if ((col & 0xFF) == 0) continue;
            placed.push_back({glyph, x, y, col});
            lx = std::min(lx, x);
            ly = std::min(ly, y);
            hx = std::max(hx, x + glyph->width);
            hy = std::max(hy, y + glyph->height);
            // Casting y through uint32_t stops a negative value from sign-extending over the half
            // that holds x.
            h = mix(mix(mix(mix(h, g.character), static_cast<uint64_t>(px) << 2 | static_cast<uint64_t>(g.style)),
                        static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32 | static_cast<uint32_t>(y)),
                    col);
        }
    }
    // Nothing visible counts as a finished draw, so the quads are not tried.
    if (placed.empty()) return true;
    int w = hx - lx, hgt = hy - ly;
    RenderContext::BakeKey key{h, lx, ly, 0, 0, w, hgt, 0, 0x7E47u};
    SDL_Texture* t = ctx.baked(key, [&](uint32_t* out) {
        std::vector<glm::vec4> acc(static_cast<size_t>(w) * hgt, glm::vec4(0.0f));  // premultiplied
        for (const Placed& p : placed) {
            glm::vec4 c{((p.color >> 24) & 0xFF) / 255.0f, ((p.color >> 16) & 0xFF) / 255.0f,
                        ((p.color >> 8) & 0xFF) / 255.0f, (p.color & 0xFF) / 255.0f};
            glm::vec4 pre{glm::vec3(c) * c.a, c.a};
            const auto& alpha = p.glyph->alpha;
            for (int y = 0; y < p.glyph->height; ++y) {
                glm::vec4* row = &acc[static_cast<size_t>(p.y - ly + y) * w + (p.x - lx)];
                const uint8_t* src = &alpha[static_cast<size_t>(y) * p.glyph->width];
                for (int x = 0; x < p.glyph->width; ++x) {
                    if (!src[x]) continue;
                    glm::vec4 s = pre * (src[x] / 255.0f);
                    // Source-over on premultiplied colour: a quarter-covered white pixel over
                    // opaque black gives 0.25 + 0 * 0.75 = 0.25, with alpha 0.25 + 0.75 = 1.
                    row[x] = s + row[x] * (1.0f - s.a);
                }
            }
        }
        for (size_t i = 0; i < acc.size(); ++i) {
            glm::vec4 c = acc[i];
            if (c.a <= 0.0f) continue;
            // Divides the alpha back out; the packed result has alpha in the top byte, unlike
            // rgba8.
            auto ch = [&](float v) { return static_cast<uint32_t>(std::clamp(v / c.a, 0.0f, 1.0f) * 255.0f + 0.5f); };
            out[i] = (static_cast<uint32_t>(std::clamp(c.a, 0.0f, 1.0f) * 255.0f + 0.5f) << 24) | (ch(c.r) << 16) |
                     (ch(c.g) << 8) | ch(c.b);
        }
    });
    ctx.blit(t, static_cast<int>(base.x) + lx, static_cast<int>(base.y) + ly, w, hgt);
    return true;
}

}  // namespace

void TextDraw::draw(RenderContext& ctx, const RenderView& view, const glm::mat4& world, const glm::quat& rotation,
                    const TextLayoutResult& text, const TextDrawStyle& style) {
    if (text.glyphs.empty() || style.tint.a <= 0.0f) return;
    RenderAffine affine;
    bool flat = RenderAffine::of(view, world, affine);
    float unitPx = flat ? affine.unitPixels() : view.pixelsPerUnit(glm::vec3(world * glm::vec4(0, 0, 0, 1)));
    if (!(unitPx > 0.0f)) return;
    bool unmirror = view.facesAway(rotation);
    // Seen from behind, x is reflected about the centre: for a block from 2 to 10, mid is 12 and
    // an x of 3 becomes 9.
    float mid = text.min.x + text.max.x;  // twice the block's centre

    auto corners = [&](float x0, float y0, float x1, float y1, glm::vec2 out[4]) {
        if (unmirror) {
            x0 = mid - x0;
            x1 = mid - x1;
        }
        glm::vec2 local[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (int i = 0; i < 4; ++i)
            out[i] = flat ? affine.map(local[i]) : view.project(glm::vec3(world * glm::vec4(local[i], 0, 1)));
    };
    auto pass = [&](glm::vec2 offset, bool outline) {
        for (const LaidGlyph& g : text.glyphs) {
            int px = static_cast<int>(std::lround(g.size * unitPx));
            if (px < 1) continue;
            const TextGlyphCache::Glyph* glyph = ctx.glyphs().uploaded(g.style, px, g.character);
            if (!glyph || !glyph->page) continue;
            // Uses the rounded, capped raster size instead of unitPx, so the quad keeps its size
            // in units: size 0.5 at 45 pixels per unit rounds 22.5 to 23, k is 46, and 23 glyph
            // pixels span 0.5 units.
            float k = static_cast<float>(std::min(px, TextGlyphCache::kMaxPixels)) / g.size;  // glyph pixels per unit
            float x0 = g.pen.x + offset.x + glyph->left / k;
            float y1 = g.pen.y + offset.y + glyph->top / k;
            float x1 = x0 + glyph->width / k, y0 = y1 - glyph->height / k;
            glm::vec2 c[4];
            corners(x0, y0, x1, y1, c);
            Color base = outline ? style.outlineColor : (g.color ? *g.color : style.color);
            ctx.quad(glyph->page, {TextGlyphCache::kPageSize, TextGlyphCache::kPageSize}, glyph->source, c,
                     base * style.tint);
        }
    };
    if (ctx.software() && flat && !unmirror && bakeBlock(ctx, affine, unitPx, text, style)) return;
    if (style.outlineWidth > 0.0f && style.outlineColor.a > 0.0f) {
        float w = style.outlineWidth;
        for (glm::vec2 d : kOutlineDirections) pass(d * w, true);
    }
    pass({0, 0}, false);
}

}  // namespace vantrel
