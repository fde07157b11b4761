/*
 * Derives one local rectangle from the sprite's pivot and size, then uses it both for the world
 * bounds and for the parameters passed to SpriteDraw. Without a sprite the rectangle collapses to
 * the origin and draw returns early.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/render/RenderView.h"
#include "engine/render/SpriteDraw.h"
#include "engine/scene/Transform.h"

namespace vantrel {

void SpriteRenderer::localRect(glm::vec2& lo, glm::vec2& hi) const {
    if (!sprite) {
        lo = hi = glm::vec2(0.0f);
        return;
    }
    glm::vec2 s = drawMode == DrawMode::Sliced ? size : sprite->size();
    // The pivot is a fraction of the size: pivot (0.5, 0.5) with size (2, 1) gives corners (-1,
    // -0.5) and (1, 0.5).
    lo = -sprite->pivot() * s;
    hi = lo + s;
}

Bounds SpriteRenderer::bounds() const {
    glm::vec2 lo, hi;
    localRect(lo, hi);
    glm::mat4 m = transform().worldMatrix();
    Bounds b(glm::vec3(m * glm::vec4(lo, 0, 1)), glm::vec3(0.0f));
    b.encapsulate(glm::vec3(m * glm::vec4(hi.x, lo.y, 0, 1)));
    b.encapsulate(glm::vec3(m * glm::vec4(hi, 0, 1)));
    b.encapsulate(glm::vec3(m * glm::vec4(lo.x, hi.y, 0, 1)));
    return b;
}

void SpriteRenderer::draw(RenderContext& ctx, const RenderView& view, float alpha) {
    if (!sprite) return;
    SpriteDrawParams p;
    p.sprite = sprite.get();
    localRect(p.min, p.max);
    p.color = Colors::withAlpha(color, color.a * alpha);
    p.sliced = drawMode == DrawMode::Sliced;
    p.unitsPerPixel = 1.0f / sprite->pixelsPerUnit();
    bool away = view.facesAway(transform().rotation());
    // Facing away and flipX cancel out, so mirroring happens when exactly one holds.
    p.mirrorX = flipX != away;
    p.mirrorY = flipY;
    SpriteDraw::draw(ctx, view, transform().worldMatrix(), p);
}

}  // namespace vantrel
