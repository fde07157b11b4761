/*
 * Lays out a block of world text on demand, shifts it so that its anchor is at the local origin,
 * and passes it to TextDraw. bounds and draw both go through layout, so they see the same
 * refreshed block.
 */
#include "engine/text/TextMesh.h"

#include "engine/render/RenderView.h"
#include "engine/text/TextDraw.h"
#include "engine/scene/Transform.h"

namespace vantrel {

const TextLayoutResult& TextMesh::layout() {
    TextSettings s;
    s.text = text;
    s.fontSize = fontSize;
    s.fontStyle = fontStyle;
    s.richText = richText;
    s.lineSpacing = lineSpacing;
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    // Lines align among themselves by `alignment`; the block's vertical place is the anchor's.
    int row = static_cast<int>(anchor) / 3;
    // Row from the anchor, column from alignment: MiddleLeft is 3, so row 1, and Right makes 1 * 3
    // + 2 = 5, MiddleRight.
    s.alignment = static_cast<TextAnchor>(row * 3 + static_cast<int>(alignment));
    // s holds only the anchor's row, so the anchor itself must be compared too.
    if (_valid && s == _settings && _anchor == anchor) return _layout;
    _settings = s;
    _anchor = anchor;
    // A box of no size turns wrapping off and puts the vertical anchor at y 0, so only x needs
    // moving.
    _layout = TextLayout::layout(s, {0, 0}, {0, 0});
    // Move the block so that its anchor point is at the origin.
    float fx = anchorFraction(anchor).x;
    // A right-aligned block of width 4 spans -4 to 0; a centre anchor shifts it by 2, to -2 to 2.
    float shift = -(_layout.min.x + fx * (_layout.max.x - _layout.min.x));
    for (auto& g : _layout.glyphs) g.pen.x += shift;
    _layout.min.x += shift;
    _layout.max.x += shift;
    _valid = true;
    return _layout;
}

Bounds TextMesh::bounds() const {
    const TextLayoutResult& l = const_cast<TextMesh*>(this)->layout();
    glm::mat4 m = transform().worldMatrix();
    Bounds b(glm::vec3(m * glm::vec4(l.min, 0, 1)), glm::vec3(0.0f));
    b.encapsulate(glm::vec3(m * glm::vec4(l.max.x, l.min.y, 0, 1)));
    b.encapsulate(glm::vec3(m * glm::vec4(l.max, 0, 1)));
    b.encapsulate(glm::vec3(m * glm::vec4(l.min.x, l.max.y, 0, 1)));
    return b;
}

void TextMesh::draw(RenderContext& ctx, const RenderView& view, float alpha) {
    TextDrawStyle style;
    style.color = color;
    style.tint = Colors::withAlpha(Colors::white, alpha);
    style.outlineColor = outlineColor;
    style.outlineWidth = outlineWidth;
    TextDraw::draw(ctx, view, transform().worldMatrix(), transform().rotation(), layout(), style);
}

}  // namespace vantrel
