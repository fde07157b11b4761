#pragma once
// The rich-text tags of labels: <b>bold</b>, <color=#ff8800>colour</color> (also #rgb,
// #rrggbbaa, "quoted" values and names such as red), <size=40>size</size> (in the text's own
// size units, or <size=150%>), and <i>...</i>, accepted and drawn upright.
//
// Tags nest. A tag that is not one of these, is malformed, or closes a tag that is not open is
// shown as the text it is, as are all tags when rich text is off.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/paint/Color.h"
#include "engine/paint/TextFont.h"

namespace vantrel {

struct TextRun {
    std::u32string text;
    FontStyle style = FontStyle::Normal;
    std::optional<Color> color;  // unset: the label's colour
    float size = 0;              // in the label's size units
};

class TextMarkup {
public:
    static std::vector<TextRun> parse(std::string_view utf8, FontStyle baseStyle, float baseSize, bool richText = true);
    // The text without its tags (what a reader sees).
    static std::string plainText(std::string_view utf8);
};

}  // namespace vantrel
