#pragma once
// Draws laid-out text (TextLayout) on a plane of the world through a view: glyphs come from
// the context's glyph cache at the pixel size they cover on the target, so text is sharp at
// any scale. Shared by interface text and world text.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/paint/Color.h"
#include "engine/text/TextLayout.h"

namespace vantrel {

class RenderContext;
struct RenderView;

struct TextDrawStyle {
    Color color = Colors::white;       // for glyphs without a colour tag
    Color tint = Colors::white;        // multiplies every glyph (button tints, fades)
    Color outlineColor = Colors::black;
    float outlineWidth = 0.0f;         // in the text's units; 0: none
};

class TextDraw {
public:
    static void draw(RenderContext& context, const RenderView& view, const glm::mat4& world,
                     const glm::quat& worldRotation, const TextLayoutResult& text, const TextDrawStyle& style);
};

}  // namespace vantrel
