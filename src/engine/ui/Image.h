#pragma once
// An interface picture: a sprite (or a plain colour without one) in the element's rectangle.
//   Simple   the sprite stretched over the rectangle (or fitted, with preserveAspect)
//   Sliced   corners at their size from the sprite's border, edges and middle stretched: the
//            rounded panels and buttons (see UISprites for ready ones)
//   Filled   a part of the sprite from the left or bottom, by fillAmount (progress bars)
// Sprite pixels map to canvas units at 100 per unit (sprite pixelsPerUnit and
// pixelsPerUnitMultiplier change that for sliced corners).

#include "engine/paint/Sprite.h"
#include "engine/render/SpriteDraw.h"
#include "engine/ui/Graphic.h"

namespace vantrel {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical };

    SpritePtr sprite;
    Type type = Type::Simple;
    bool preserveAspect = false;
    float pixelsPerUnitMultiplier = 1.0f;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.0f;

    // Sizes the element to the sprite's size in canvas units.
    void setNativeSize();
    glm::vec2 preferredSize() override;
    void drawGraphic(RenderContext& context, const RenderView& view, float alpha) override;

private:
    float canvasUnitsPerPixel() const;
};

}  // namespace vantrel
