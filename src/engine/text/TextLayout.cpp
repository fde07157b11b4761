#include "engine/text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace vantrel {

// Relies on the enum running row by row from the top: MiddleRight is 5, so 5 % 3 = 2 gives x 1 and
// 5 / 3 = 1 gives y 0.5.
glm::vec2 anchorFraction(TextAnchor a) {
    int i = static_cast<int>(a);
    return {(i % 3) * 0.5f, 1.0f - (i / 3) * 0.5f};
}

namespace {

struct Item {
    char32_t c;
    FontStyle style;
    float size;
    std::optional<Color> color;
    float advance;  // in units, kerning with the previous item included
};

struct Line {
    std::vector<Item> items;
    float width = 0;     // without trailing spaces
    float maxSize = 0;
};

bool isSpace(char32_t c) { return c == U' ' || c == U'\t'; }

// Han, kana, CJK punctuation and full-width forms: scripts written without spaces between
// words, where a line may break between any two characters. (Korean puts spaces between
// words and breaks there, like Latin text.)
bool isCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Characters that never start a line (closing marks, small kana, the prolonged sound mark)
// and those that never end one (opening marks), so a break keeps them with their word.
bool neverStartsLine(char32_t c) {
    static constexpr std::u32string_view kMarks =
        U"、。，．・：；？！ー～）」』】〕〉》］｝ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ…‥,.!?:;)]}%";
    return kMarks.find(c) != std::u32string_view::npos;
}
bool neverEndsLine(char32_t c) {
    static constexpr std::u32string_view kMarks = U"（「『【〔〈《［｛([{";
    return kMarks.find(c) != std::u32string_view::npos;
}

// Whether a line may break between `before` and `after` without a space.
bool breaksBetween(char32_t before, char32_t after) {
    if (!isCjk(before) && !isCjk(after)) return false;
    return !neverStartsLine(after) && !neverEndsLine(before) && !isSpace(before) && !isSpace(after);
}

std::vector<Item> itemsOf(const std::vector<TextRun>& runs, float scale) {
    std::vector<Item> items;
    char32_t prev = 0;
    FontStyle prevStyle = FontStyle::Normal;
    for (const TextRun& r : runs) {
        TextFont* font = TextFont::get(r.style);
        float size = r.size * scale;
        for (char32_t c : r.text) {
            float adv = 0;
            if (c == U'\t') c = U' ';
            if (font && c != U'\n' && c != U'\r') {
                adv = font->advance(c) * size;
                if (prev && prevStyle == r.style && prev != U'\n') adv += font->kerning(prev, c) * size;
            }
            items.push_back(Item{c, r.style, size, r.color, adv});
            prev = c;
            prevStyle = r.style;
        }
    }
    return items;
}

// Trailing spaces stay in the items but not in the width, so they cannot push aligned text
// sideways: advances 5, 5 and a space of 3 give 10. A line with no items takes baseSize, so a
// blank line keeps its height.
void finish(Line& line, float baseSize) {
    float w = 0, trimmed = 0, maxSize = 0;
    for (const Item& it : line.items) {
        w += it.advance;
        if (!isSpace(it.c)) trimmed = w;
        maxSize = std::max(maxSize, it.size);
    }
    line.width = trimmed;
    line.maxSize = maxSize > 0 ? maxSize : baseSize;
}

// Breaks items into lines no wider than `width` (0: only at newlines), at spaces and between
// CJK characters; a word wider than the line is split where it overflows, which sets `forced`.
std::vector<Line> breakLines(const std::vector<Item>& items, float width, float baseSize, bool& forced) {
    forced = false;
    std::vector<Line> lines(1);
    float x = 0;
    size_t lastBreak = std::string::npos;  // index in the current line after which it may break
    for (const Item& it : items) {
        if (it.c == U'\r') continue;
        if (it.c == U'\n') {
            lines.emplace_back();
            x = 0;
            lastBreak = std::string::npos;
            continue;
        }
        Line& cur = lines.back();
        if (!cur.items.empty() && breaksBetween(cur.items.back().c, it.c)) lastBreak = cur.items.size() - 1;
        if (width > 0 && !isSpace(it.c) && x + it.advance > width + 1e-3f && !cur.items.empty()) {
            if (lastBreak == std::string::npos) forced = true;
            Line next;
            if (lastBreak != std::string::npos) {
                next.items.assign(cur.items.begin() + static_cast<std::ptrdiff_t>(lastBreak) + 1, cur.items.end());
                cur.items.resize(lastBreak + 1);
            }
            // Leading spaces of a wrapped line do not show.
            while (!next.items.empty() && isSpace(next.items.front().c)) next.items.erase(next.items.begin());
            lines.push_back(std::move(next));
            x = 0;
            for (const Item& n : lines.back().items) x += n.advance;
            lastBreak = std::string::npos;
        }
        Line& target = lines.back();
        target.items.push_back(it);
        x += it.advance;
        if (isSpace(it.c)) lastBreak = target.items.size() - 1;
    }
    for (Line& l : lines) finish(l, baseSize);
    return lines;
}

float lineHeight(const Line& l, float spacing) {
    TextFont* f = TextFont::get(FontStyle::Normal);
    float lh = f ? f->lineHeight() : 1.17f;
    return l.maxSize * lh * spacing;
}

struct Measured {
    std::vector<Line> lines;
    float width = 0, height = 0;
    bool forcedBreak = false;  // a word had to be split
};

Measured measure(const TextSettings& s, float scale, float wrapWidth) {
    Measured m;
    auto runs = TextMarkup::parse(s.text, s.fontStyle, s.fontSize, s.richText);
    m.lines = breakLines(itemsOf(runs, scale), wrapWidth, s.fontSize * scale, m.forcedBreak);
    for (const Line& l : m.lines) {
        m.width = std::max(m.width, l.width);
        m.height += lineHeight(l, s.lineSpacing);
    }
    return m;
}

}  // namespace

glm::vec2 TextLayout::preferredSize(const TextSettings& s, float wrapWidth) {
    Measured m = measure(s, 1.0f, wrapWidth);
    return {m.width, m.height};
}

TextLayoutResult TextLayout::layout(const TextSettings& s, glm::vec2 boxMin, glm::vec2 boxMax) {
    TextLayoutResult out;
    glm::vec2 box = glm::max(boxMax - boxMin, glm::vec2(0.0f));
    float wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap ? box.x : 0.0f;
    if (wrap <= 0) wrap = 0;
    float scale = 1.0f;
    if (s.bestFit && s.fontSize > 0 && box.x > 0 && box.y > 0) {
        // The largest whole size in [minSize, maxSize] whose text fits the box without
        // splitting a word. One-line text that does not fit even at the smallest size wraps
        // instead of running out of its box; when no size fits, the smallest is used.
        int lowest = static_cast<int>(std::max(1.0f, s.minSize));
        int highest = static_cast<int>(std::max(s.minSize, s.maxSize));
        auto fitsAt = [&](int size, float wrapWidth, bool splitWords) {
            Measured m = measure(s, size / s.fontSize, wrapWidth);
            return m.height <= box.y + 1e-3f && (splitWords || !m.forcedBreak) &&
                   std::all_of(m.lines.begin(), m.lines.end(), [&](const Line& l) { return l.width <= box.x + 1e-3f; });
        };
        auto largest = [&](float wrapWidth, bool splitWords) -> int {
            int lo = lowest, hi = highest, best = 0;
            while (lo <= hi) {
                int mid = (lo + hi) / 2;
                if (fitsAt(mid, wrapWidth, splitWords)) {
                    best = mid;
                    lo = mid + 1;
                } else {
                    hi = mid - 1;
                }
            }
            return best;
        };
        int best = largest(wrap, false);
        if (best == 0 && wrap == 0) {
            best = largest(box.x, false);
            if (best > 0) wrap = box.x;
        }
        if (best == 0) {
            wrap = box.x;
            best = std::max(largest(box.x, true), lowest);
        }
        scale = best / s.fontSize;
    }
    Measured m = measure(s, scale, wrap);
    out.fontSize = s.fontSize * scale;
    TextFont* font = TextFont::get(FontStyle::Normal);
    float ascent = font ? font->ascent() : 0.93f;

    // Truncation keeps whole lines that fit (always the first).
    if (s.verticalOverflow == VerticalWrapMode::Truncate && box.y > 0) {
        float h = 0;
        size_t keep = 0;
        for (; keep < m.lines.size(); ++keep) {
            float lh = lineHeight(m.lines[keep], s.lineSpacing);
            if (keep > 0 && h + lh > box.y + 1e-3f) break;
            h += lh;
        }
        if (keep < m.lines.size()) {
            out.fits = false;
            m.lines.resize(keep);
            m.height = h;
        }
    }
    glm::vec2 frac = anchorFraction(s.alignment);
    float top = boxMax.y - (box.y - m.height) * (1.0f - frac.y);
    float y = top;
    float blockLeft = 1e30f, blockRight = -1e30f;
    for (const Line& line : m.lines) {
        float lh = lineHeight(line, s.lineSpacing);
        float baseline = y - line.maxSize * ascent - (lh - line.maxSize * (font ? font->lineHeight() : 1.17f)) * 0.5f;
        float x = boxMin.x + (box.x - line.width) * frac.x;
        blockLeft = std::min(blockLeft, x);
        blockRight = std::max(blockRight, x + line.width);
        for (const Item& it : line.items) {
            if (!isSpace(it.c)) out.glyphs.push_back(LaidGlyph{it.c, it.style, it.size, it.color, {x, baseline}});
            x += it.advance;
        }
        y -= lh;
    }
    if (m.width > box.x + 1e-3f && box.x > 0) out.fits = false;
    out.lineCount = static_cast<int>(m.lines.size());
    out.min = {m.lines.empty() ? boxMin.x : blockLeft, top - m.height};
    out.max = {m.lines.empty() ? boxMin.x : blockRight, top};
    return out;
}

}  // namespace vantrel
