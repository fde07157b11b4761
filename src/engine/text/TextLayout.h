#pragma once
// Lays text out in a box: rich-text runs, word wrap, alignment, line spacing, truncation and
// best fit. Units are the caller's (canvas units for interface text, world units for world
// text); positions are in the box's plane with y up.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/paint/Color.h"
#include "engine/paint/TextFont.h"
#include "engine/text/TextMarkup.h"

namespace vantrel {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};
// Horizontal (0 left, 0.5 centre, 1 right) and vertical (0 bottom, 1 top) fraction of an anchor.
glm::vec2 anchorFraction(TextAnchor a);

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextSettings {
    std::string text;
    float fontSize = 14.0f;
    FontStyle fontStyle = FontStyle::Normal;
    bool richText = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool bestFit = false;
    float minSize = 10.0f;
    float maxSize = 40.0f;

    bool operator==(const TextSettings&) const = default;
};

struct LaidGlyph {
    char32_t character;
    FontStyle style;
    float size;
    std::optional<Color> color;  // unset: the label's colour
    glm::vec2 pen;               // on the baseline, in box coordinates
};

struct TextLayoutResult {
    std::vector<LaidGlyph> glyphs;
    glm::vec2 min{0.0f}, max{0.0f};  // the laid-out block (line boxes), in box coordinates
    float fontSize = 0;              // the size used (best fit may change it)
    int lineCount = 0;
    bool fits = true;                // everything fit in the box
};

class TextLayout {
public:
    // Lays `s` out in the box from `boxMin` to `boxMax`. A box of zero width never wraps.
    static TextLayoutResult layout(const TextSettings& s, glm::vec2 boxMin, glm::vec2 boxMax);
    // Width and height the text takes with no wrapping (or wrapped at `wrapWidth` when > 0).
    static glm::vec2 preferredSize(const TextSettings& s, float wrapWidth = 0.0f);
};

}  // namespace vantrel
