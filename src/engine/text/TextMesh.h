#pragma once
// Text in the world (level numbers, rising coin texts): a block of lines placed by `anchor`
// at the object's position, lines aligned among themselves by `alignment`. Sizes are in world
// units (fontSize is the em height), scaled by the transform.

#include <string>

#include "engine/paint/Color.h"
#include "engine/render/Renderer.h"
#include "engine/text/TextLayout.h"

namespace vantrel {

enum class TextAlignment { Left, Center, Right };

class TextMesh : public Renderer {
public:
    std::string text;
    float fontSize = 0.5f;
    FontStyle fontStyle = FontStyle::Bold;
    Color color = Colors::white;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    TextAlignment alignment = TextAlignment::Center;
    bool richText = true;
    float lineSpacing = 1.0f;
    Color outlineColor = Colors::black;
    float outlineWidth = 0.0f;  // world units; 0: none

    // The laid-out text (recomputed when a field changed).
    const TextLayoutResult& layout();
    Bounds bounds() const override;
    void draw(RenderContext& context, const RenderView& view, float alpha) override;

private:
    TextSettings _settings;
    TextAnchor _anchor{};
    TextLayoutResult _layout;
    bool _valid = false;
};

}  // namespace vantrel
