/*
 * Gathers the label's public fields into a TextSettings, lays them out in the element's rectangle
 * and draws the result. The layout is cached and compared by value, so the fields can be set
 * freely without marking anything dirty.
 */
#include "engine/ui/Text.h"

#include "engine/scene/GameObject.h"
#include "engine/render/RenderView.h"
#include "engine/text/TextDraw.h"
#include "engine/ui/RectLayout.h"

namespace vantrel {

TextSettings Text::settings() const {
    TextSettings s;
    s.text = text;
    s.fontSize = fontSize;
    s.fontStyle = fontStyle;
    s.richText = supportRichText;
    s.alignment = alignment;
    s.lineSpacing = lineSpacing;
    s.horizontalOverflow = horizontalOverflow;
    s.verticalOverflow = verticalOverflow;
    s.bestFit = resizeTextForBestFit;
    s.minSize = static_cast<float>(resizeTextMinSize);
    s.maxSize = static_cast<float>(resizeTextMaxSize);
    return s;
}

// The reference points at the cached result, which a later call may overwrite. Without a
// RectTransform the rectangle is empty at the origin.
const TextLayoutResult& Text::layout() {
    TextSettings s = settings();
    glm::vec2 lo{0.0f}, hi{0.0f};
    if (RectTransform* rt = rectTransform()) {
        Rect r = RectLayout::rect(*rt);
        lo = {r.x, r.y};
        hi = {r.x + r.width, r.y + r.height};
    }
    if (_valid && s == _laidSettings && lo == _laidMin && hi == _laidMax) return _layout;
    _layout = TextLayout::layout(s, lo, hi);
    _laidSettings = s;
    _laidMin = lo;
    _laidMax = hi;
    _valid = true;
    return _layout;
}

float Text::preferredWidth() {
    TextSettings s = settings();
    s.bestFit = false;
    return TextLayout::preferredSize(s).x;
}

float Text::preferredHeight() {
    TextSettings s = settings();
    // Best fit would make the size depend on the rectangle that this measurement may help to set,
    // so the plain fontSize is measured.
    s.bestFit = false;
    float wrap = 0;
    if (horizontalOverflow == HorizontalWrapMode::Wrap)
        if (RectTransform* rt = rectTransform()) wrap = RectLayout::size(*rt).x;
    return TextLayout::preferredSize(s, wrap).y;
}

void Text::drawGraphic(RenderContext& ctx, const RenderView& view, float alpha) {
    if (text.empty()) return;
    TextDrawStyle style;
    style.color = color;
    style.tint = tint();
    // The fade goes into the tint alone, so changing it does not cause a new layout.
    style.tint.a *= alpha;
    style.outlineColor = outlineColor;
    style.outlineWidth = outlineWidth;
    TextDraw::draw(ctx, view, transform().worldMatrix(), transform().rotation(), layout(), style);
}

}  // namespace vantrel
