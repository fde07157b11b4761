#pragma once
// Draws the particles of the ParticleSystem on its object: each a camera-facing square of the
// particle's size, turned by its rotation, with `sprite` (a soft round dot when unset).

#include "engine/render/Renderer.h"
#include "engine/paint/Sprite.h"

namespace vantrel {

class ParticleSystemRenderer : public Renderer {
public:
    SpritePtr sprite;

    // The soft dot used when no sprite is set.
    static SpritePtr defaultSprite();

    Bounds bounds() const override;
    void draw(RenderContext& context, const RenderView& view, float alpha) override;
};

}  // namespace vantrel
