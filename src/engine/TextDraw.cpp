/*
 * Draws laid-out text as one textured quad per visible glyph, using bitmaps from the context's
 * glyph cache made for the size on screen. An outline is eight passes with shifted pens, drawn
 * first so that the final fill pass covers their middle.
 */
#include "engine/TextDraw.h"

#include <cmath>

#include "engine/RenderContext.h"
#include "engine/RenderView.h"
#include "engine/TextGlyphCache.h"

namespace vantrel {

void TextDraw::draw(RenderContext& ctx, const RenderView& view, const glm::mat4& world, const glm::quat& rotation,
                    const TextLayoutResult& text, const TextDrawStyle& style) {
    if (text.glyphs.empty() || style.tint.a <= 0.0f) return;
    RenderAffine affine;
    bool flat = RenderAffine::of(view, world, affine);
    float unitPx = flat ? affine.unitPixels() : view.pixelsPerUnit(glm::vec3(world * glm::vec4(0, 0, 0, 1)));
    // Written this way round so that a NaN scale is rejected too.
    if (!(unitPx > 0.0f)) return;
    bool unmirror = view.facesAway(rotation);
    float mid = text.min.x + text.max.x;  // twice the block's centre

    auto corners = [&](float x0, float y0, float x1, float y1, glm::vec2 out[4]) {
        if (unmirror) {
            // Seen from behind, x is mirrored about the block's centre: in a block from 2 to 10, x
            // 3 becomes 9. Positions and pictures flip together, so the text reads forwards.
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
            // The pointer is used up before the next get, which may empty the cache.
            const TextGlyphCache::Glyph* glyph = ctx.glyphs().get(g.style, px, g.character);
            if (!glyph || !glyph->page) continue;
            // The cap matches the clamp in get, so larger text stretches a smaller bitmap. Below
            // the cap, size 2 at 40 px gives k = 20, and a bitmap 10 px wide spans 0.5 units.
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
    if (style.outlineWidth > 0.0f && style.outlineColor.a > 0.0f) {
        float w = style.outlineWidth;
        const glm::vec2 dirs[8] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};
        for (glm::vec2 d : dirs) pass(d * w, true);
    }
    pass({0, 0}, false);
}

}  // namespace vantrel
