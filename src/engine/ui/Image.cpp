/*
 * Measures a sprite in canvas units and draws it into the element's rectangle. drawGraphic takes
 * the rectangle from RectLayout, narrows it when the aspect is kept, and hands everything to
 * SpriteDraw in one parameter block. Layout groups and setNativeSize share preferredSize.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/render/RenderView.h"
#include "engine/ui/RectLayout.h"

namespace vantrel {

float Image::canvasUnitsPerPixel() const {
    float ppu = sprite ? sprite->pixelsPerUnit() : 100.0f;
    // A sprite of 200 pixels per unit with a multiplier of 2 gives 100 / 200 / 2 = 0.25. The floor
    // of 0.01 keeps a zero or negative multiplier out of the division.
    return 100.0f / ppu / std::max(0.01f, pixelsPerUnitMultiplier);
}

glm::vec2 Image::preferredSize() {
    // Negative means no wish, so a layout group goes on to its next source of a size.
    if (!sprite) return {-1.0f, -1.0f};
    return sprite->pixelSize() * (100.0f / sprite->pixelsPerUnit());
}

void Image::setNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !sprite) return;
    glm::vec2 s = preferredSize();
    RectLayout::setSizeWithCurrentAnchors(*rt, 0, s.x);
    RectLayout::setSizeWithCurrentAnchors(*rt, 1, s.y);
}

void Image::drawGraphic(RenderContext& ctx, const RenderView& view, float alpha) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = RectLayout::rect(*rt);
    SpriteDrawParams p;
    p.sprite = sprite.get();
    p.min = {r.x, r.y};
    p.max = {r.x + r.width, r.y + r.height};
    if (preserveAspect && sprite && type == Type::Simple) {
        glm::vec2 s = sprite->pixelSize();
        float aspect = s.x / s.y, boxAspect = r.width / std::max(1e-6f, r.height);
        // The tighter side decides: a 200 x 100 sprite in a 100 x 100 box has aspect 2 against 1
        // and becomes 100 x 50. With a pivot of 0.5, the 50 units left over are split evenly below
        // and above.
        glm::vec2 size = aspect > boxAspect ? glm::vec2(r.width, r.width / aspect) : glm::vec2(r.height * aspect, r.height);
        glm::vec2 centre = (p.min + p.max) * 0.5f;
        // Fitted about the pivot's fractions, as the rectangle is.
        glm::vec2 lo = p.min + (glm::vec2(r.width, r.height) - size) * rt->pivot;
        (void)centre;
        p.min = lo;
        p.max = lo + size;
    }
    p.color = drawColor(alpha);
    p.sliced = type == Type::Sliced;
    p.unitsPerPixel = canvasUnitsPerPixel();
    p.mirrorX = view.facesAway(transform().rotation());
    if (type == Type::Filled) {
        p.fill = fillMethod == FillMethod::Horizontal ? SpriteFill::Horizontal : SpriteFill::Vertical;
        p.fillAmount = fillAmount;
    }
    SpriteDraw::draw(ctx, view, transform().worldMatrix(), p);
}

}  // namespace vantrel
