#pragma once
// An interface label: DejaVu Sans at `fontSize` canvas units in the element's rectangle, with
// alignment, wrapping, truncation, best fit and the rich-text tags of TextMarkup.h
// (<b>, <color=..>, <size=..>).

#include <string>

#include "engine/text/TextLayout.h"
#include "engine/ui/Graphic.h"

namespace vantrel {

class Text : public Graphic {
public:
    Text() { color = Colors::hex(0x323232); }

    std::string text;
    float fontSize = 14.0f;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool supportRichText = true;
    float lineSpacing = 1.0f;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    Color outlineColor = Colors::black;
    float outlineWidth = 0.0f;  // canvas units; 0: none

    // The text laid out in the current rectangle (recomputed when anything changed).
    const TextLayoutResult& layout();
    float preferredWidth();
    float preferredHeight();
    glm::vec2 preferredSize() override { return {preferredWidth(), preferredHeight()}; }
    void drawGraphic(RenderContext& context, const RenderView& view, float alpha) override;

private:
    TextSettings settings() const;

    TextSettings _laidSettings;
    glm::vec2 _laidMin{0.0f}, _laidMax{0.0f};
    TextLayoutResult _layout;
    bool _valid = false;
};

}  // namespace vantrel
