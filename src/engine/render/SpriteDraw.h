#pragma once
// Draws a sprite (or a plain colour when there is none) into a rectangle of a plane of the
// world: simple, sliced (corners kept at their size, edges and middle stretched) or filled
// part way. Shared by world sprites and interface images.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/paint/Color.h"
#include "engine/paint/Sprite.h"

namespace vantrel {

class RenderContext;
struct RenderView;

enum class SpriteFill { None, Horizontal, Vertical };

struct SpriteDrawParams {
    const Sprite* sprite = nullptr;  // null: a plain rectangle of `color`
    glm::vec2 min{-0.5f}, max{0.5f};  // the rectangle in the plane's local units
    Color color = Colors::white;
    bool sliced = false;
    float unitsPerPixel = 0.01f;  // local units per sprite pixel, for sliced corners
    bool mirrorX = false;         // flip, or undo the mirror of a picture showing its back
    bool mirrorY = false;
    SpriteFill fill = SpriteFill::None;
    float fillAmount = 1.0f;      // 0..1 of the rectangle, from the left or the bottom
};

class SpriteDraw {
public:
    static void draw(RenderContext& context, const RenderView& view, const glm::mat4& world, const SpriteDrawParams& p);
};

}  // namespace vantrel
