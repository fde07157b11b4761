/*
 * Turns a UTF-8 label into runs of characters that share style, colour and size, consuming the
 * tags it understands. The parser decodes the whole string first, then walks it once; at each '<'
 * a helper tries to read a complete tag, and the open tags decide the look of the characters that
 * follow. Reading a tag changes no state, so a rejected one simply falls through as ordinary text.
 * Stripping tags reuses the same walk, so both agree on what counts as a tag.
 */
#include "engine/text/TextMarkup.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace vantrel {

namespace {

enum class TagKind { Bold, Italic, Color, Size };

struct Tag {
    TagKind kind;
    bool closing = false;
    std::optional<Color> color;
    float size = 0;
    size_t length = 0;  // characters of the tag, brackets included
};

std::string lower(std::u32string_view s) {
    std::string out;
    for (char32_t c : s) {
        if (c > 0x7F) return "\x01";  // not a tag name we know
        out += static_cast<char>(std::tolower(static_cast<int>(c)));
    }
    return out;
}

std::string unquote(std::string v) {
    // The length check keeps a lone quote mark from matching itself as both opening and closing
    // quote.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
    return v;
}

constexpr float kLargestSize = 10000.0f;
constexpr float kSmallestSize = 0.01f;

// Returns an absolute size, or nothing when the value is unusable. A percentage applies to the
// innermost open size: with a base of 20, 150% gives 30, and another 150% inside it gives 45.
std::optional<float> parseSize(const std::string& v, float current) {
    if (v.empty()) return std::nullopt;
    bool percent = v.back() == '%';
    std::string num = percent ? v.substr(0, v.size() - 1) : v;
    char* end = nullptr;
    float f = std::strtof(num.c_str(), &end);
    // The end check requires the whole value to be a number, so "40px" is refused. Writing the
    // test as !(f > 0) also refuses NaN, which a plain f <= 0 would let through.
    if (num.empty() || end != num.c_str() + num.size() || !(f > 0) || f > kLargestSize) return std::nullopt;
    // Nested percentages multiply: a text of many <size=150%> would otherwise ask for glyphs of
    // any size (and their memory), and many <size=1%> for a size of zero.
    return percent ? std::clamp(current * f / 100.0f, kSmallestSize, kLargestSize) : f;
}

// A tag starting at text[i] == '<', or nothing.
std::optional<Tag> readTag(std::u32string_view text, size_t i, float currentSize) {
    size_t close = text.find(U'>', i);
    if (close == std::u32string_view::npos) return std::nullopt;
    std::u32string_view inside = text.substr(i + 1, close - i - 1);
    Tag t;
    // Counts both brackets: "<b>" at index 0 closes at index 2, giving 3.
    t.length = close - i + 1;
    if (!inside.empty() && inside[0] == U'/') {
        t.closing = true;
        inside.remove_prefix(1);
    }
    size_t eq = inside.find(U'=');
    // Without '=', eq is npos and substr takes the whole tag as the name.
    std::string name = lower(inside.substr(0, eq));
    std::string value;
    if (eq != std::u32string_view::npos) {
        for (char32_t c : inside.substr(eq + 1)) {
            if (c > 0x7F) return std::nullopt;
            value += static_cast<char>(c);
        }
        value = unquote(value);
    }
    if (name == "b" || name == "i") {
        if (eq != std::u32string_view::npos) return std::nullopt;
        t.kind = name == "b" ? TagKind::Bold : TagKind::Italic;
        return t;
    }
    if (name == "color") {
        t.kind = TagKind::Color;
        // A closing tag must carry no value, so "</color=red>" stays visible text.
        if (t.closing) return eq == std::u32string_view::npos ? std::optional<Tag>(t) : std::nullopt;
        t.color = Colors::parse(value);
        if (!t.color) return std::nullopt;
        return t;
    }
    if (name == "size") {
        t.kind = TagKind::Size;
        if (t.closing) return eq == std::u32string_view::npos ? std::optional<Tag>(t) : std::nullopt;
        auto s = parseSize(value, currentSize);
        if (!s) return std::nullopt;
        t.size = *s;
        return t;
    }
    return std::nullopt;
}

}  // namespace

std::vector<TextRun> TextMarkup::parse(std::string_view utf8, FontStyle baseStyle, float baseSize, bool richText) {
    std::u32string text = decodeUtf8(utf8);
    std::vector<TextRun> runs;
    // Each kind of tag has its own counter or stack, so tags may close in a different order than
    // they opened: "<b><size=40></b>" ends bold and keeps the size.
    int bold = 0, italic = 0;
    std::vector<Color> colors;
    std::vector<float> sizes;
    // The italic count is left out here; it only decides whether a closing tag has a partner.
    auto style = [&] {
        return bold > 0 ? FontStyle::Bold : baseStyle;
    };
    auto push = [&](char32_t c) {
        float size = sizes.empty() ? baseSize : sizes.back();
        std::optional<Color> color = colors.empty() ? std::nullopt : std::optional<Color>(colors.back());
        // A new run starts only when the look really changes, so "a<b></b>c" yields one run and
        // empty text yields none.
        if (runs.empty() || runs.back().style != style() || runs.back().size != size || runs.back().color != color)
            runs.push_back(TextRun{{}, style(), color, size});
        runs.back().text.push_back(c);
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (richText && text[i] == U'<') {
            if (auto tag = readTag(text, i, sizes.empty() ? baseSize : sizes.back())) {
                bool applied = true;
                switch (tag->kind) {
                    case TagKind::Bold:
                        if (!tag->closing) ++bold;
                        else if (bold > 0) --bold;
                        else applied = false;
                        break;
                    case TagKind::Italic:
                        if (!tag->closing) ++italic;
                        else if (italic > 0) --italic;
                        else applied = false;
                        break;
                    case TagKind::Color:
                        if (!tag->closing) colors.push_back(*tag->color);
                        else if (!colors.empty()) colors.pop_back();
                        else applied = false;
                        break;
                    case TagKind::Size:
                        if (!tag->closing) sizes.push_back(tag->size);
                        else if (!sizes.empty()) sizes.pop_back();
                        else applied = false;
                        break;
                }
                if (applied) {
                    // The loop's own ++i supplies the last step past '>'.
                    i += tag->length - 1;
                    continue;
                }
            }
        }
        // After a refused tag only its '<' is added here; scanning resumes at the next character,
        // so in "<<b>" the second '<' still opens bold.
        push(text[i]);
    }
    return runs;
}

std::string TextMarkup::plainText(std::string_view utf8) {
    std::u32string out;
    // The base size of 1 is arbitrary: it never affects whether a size tag is accepted, and the
    // sizes are dropped.
    for (auto& r : parse(utf8, FontStyle::Normal, 1.0f, true)) out += r.text;
    return encodeUtf8(out);
}

}  // namespace vantrel
