#pragma once
// Draws a sprite in the world at its object's transform: the sprite's pivot on the object's
// position, one sprite unit per world unit (scaled by the transform), tinted by `color`.

#include "engine/paint/Color.h"
#include "engine/render/Renderer.h"
#include "engine/paint/Sprite.h"

namespace vantrel {

class SpriteRenderer : public Renderer {
public:
    enum class DrawMode { Simple, Sliced };

    SpritePtr sprite;
    Color color = Colors::white;
    bool flipX = false;
    bool flipY = false;
    DrawMode drawMode = DrawMode::Simple;
    glm::vec2 size{1.0f, 1.0f};  // world units, for sliced drawing

    // The drawn rectangle in the object's local units.
    void localRect(glm::vec2& min, glm::vec2& max) const;
    Bounds bounds() const override;
    void draw(RenderContext& context, const RenderView& view, float alpha) override;
};

}  // namespace vantrel
