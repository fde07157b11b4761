#include <gtest/gtest.h>

#include "engine/text/TextLayout.h"
#include "engine/text/TextMarkup.h"

namespace vantrel {

namespace {
// Writes each run as [b:c255:s20:text], leaving out what is default. The colour shows its red part
// alone, so #00ff00 reads c0, and size 10 is left out because the tests parse with 10 as the base
// size.
std::string describe(const std::vector<TextRun>& runs) {
    std::string out;
    for (const TextRun& r : runs) {
        out += "[";
        if (r.style == FontStyle::Bold) out += "b:";
        if (r.color) out += "c" + std::to_string(static_cast<int>(r.color->r * 255)) + ":";
        if (r.size != 10) out += "s" + std::to_string(static_cast<int>(r.size)) + ":";
        out += encodeUtf8(r.text) + "]";
    }
    return out;
}
}  // namespace

TEST(TextMarkupTest, TagsNestAndBadTagsShowAsText) {
    struct Case {
        const char* in;
        const char* runs;
    };
    const Case cases[] = {
        {"plain", "[plain]"},
        {"a<b>b</b>c", "[a][b:b][c]"},
        {"<color=#ff0000>red</color> <color=red>red</color>", "[c255:red][ ][c255:red]"},
        {"<color=\"#00ff00\">g</color>", "[c0:g]"},
        {"<size=20>big<size=25%>small</size></size>", "[s20:big][s5:small]"},
        {"<b><color=#ff8800>x</color></b>", "[b:c255:x]"},
        {"<b>unclosed", "[b:unclosed]"},
        {"</b>stray", "[</b>stray]"},
        {"<foo>x</foo>", "[<foo>x</foo>]"},
        {"<color=#zz>x</color>", "[<color=#zz>x</color>]"},
        {"<size=-3>x", "[<size=-3>x]"},
        {"a < b > c", "[a < b > c]"},
        {"<i>slanted</i>", "[slanted]"},
        {"caf\xC3\xA9 <b>\xE2\x82\xAC</b>", "[café ][b:€]"},
        // Nested percentages stay within the sizes a tag may name (10000 at most).
        {"<size=9000><size=900%>x</size></size>", "[s10000:x]"},
    };
    for (const Case& c : cases) EXPECT_EQ(describe(TextMarkup::parse(c.in, FontStyle::Normal, 10)), c.runs) << c.in;
    EXPECT_EQ(describe(TextMarkup::parse("<b>x</b>", FontStyle::Normal, 10, false)), "[<b>x</b>]");
    EXPECT_EQ(TextMarkup::plainText("<b>1,234</b> <color=#fff>coins</color>"), "1,234 coins");
    // Malformed UTF-8 becomes replacement characters, never a crash.
    EXPECT_EQ(decodeUtf8("a\xFF\xC3"), std::u32string(U"a\uFFFD\uFFFD"));
}

TEST(TextLayoutTest, WrapsAlignsFitsAndTruncates) {
    TextSettings s;
    s.text = "hello world";
    s.fontSize = 20;
    glm::vec2 one = TextLayout::preferredSize(s);
    EXPECT_GT(one.x, 80.0f);
    EXPECT_NEAR(one.y, TextLayout::layout(s, {0, 0}, {0, 0}).max.y - TextLayout::layout(s, {0, 0}, {0, 0}).min.y, 1e-3f);

    // A box one word wide wraps into two lines; leading spaces do not show.
    TextLayoutResult wrapped = TextLayout::layout(s, {0, 0}, {one.x * 0.6f, 200});
    EXPECT_EQ(wrapped.lineCount, 2);
    // Eleven characters less the space at the break; glyph 5 is therefore the "w".
    EXPECT_EQ(wrapped.glyphs.size(), 10u);
    EXPECT_FLOAT_EQ(wrapped.glyphs[5].pen.x, 0.0f);  // "w" starts the second line
    // y grows upwards, so the second line lies lower.
    EXPECT_LT(wrapped.glyphs[5].pen.y, wrapped.glyphs[0].pen.y);

    // Centred text is centred in the box.
    s.alignment = TextAnchor::MiddleCenter;
    TextLayoutResult centred = TextLayout::layout(s, {0, 0}, {400, 100});
    // min + max is twice the middle, hence the full box width.
    EXPECT_NEAR(centred.min.x + centred.max.x, 400.0f, 1.0f);
    EXPECT_NEAR(centred.min.y + centred.max.y, 100.0f, 1.0f);

    // Best fit: the largest size whose text fits, within the bounds.
    s.bestFit = true;
    s.minSize = 8;
    s.maxSize = 200;
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    // Twice the width measured at size 20 leaves room for size 40. Overflow keeps the text on one
    // line, so width is what limits it.
    TextLayoutResult fit = TextLayout::layout(s, {0, 0}, {one.x * 2, 1000});
    EXPECT_NEAR(fit.fontSize, 40.0f, 1.01f);
    EXPECT_LE(fit.max.x - fit.min.x, one.x * 2 + 1e-3f);

    // Truncation keeps the lines that fit.
    s.bestFit = false;
    s.horizontalOverflow = HorizontalWrapMode::Wrap;
    s.text = "one\ntwo\nthree\nfour";
    // The height holds two and a half lines, so the third is cut.
    TextLayoutResult cut = TextLayout::layout(s, {0, 0}, {500, one.y * 2.5f});
    EXPECT_EQ(cut.lineCount, 2);
    EXPECT_FALSE(cut.fits);
}

// The characters that start the lines of a left-aligned layout.
std::u32string lineStarts(const TextLayoutResult& r) {
    std::u32string out;
    float lastY = 1e30f;
    for (const LaidGlyph& g : r.glyphs)
        if (g.pen.y < lastY - 1e-3f) {
            out += g.character;
            lastY = g.pen.y;
        }
    return out;
}

TEST(TextLayoutTest, TextWithoutSpacesBreaksBetweenCharactersKeepingClosingMarksOnTheLineBefore) {
    TextSettings s;
    s.text = "データの取り扱いについて、お読みください。ゲームの進行状況を保護します。";
    s.fontSize = 20;
    float width = TextLayout::preferredSize(s).x;
    for (float share : {0.2f, 0.27f, 0.33f, 0.45f}) {
        TextLayoutResult r = TextLayout::layout(s, {0, 0}, {width * share, 1000});
        EXPECT_GE(r.lineCount, 3) << share;
        EXPECT_TRUE(r.fits) << share;
        for (const LaidGlyph& g : r.glyphs) EXPECT_LE(g.pen.x, width * share) << share;
        for (char32_t c : lineStarts(r)) EXPECT_EQ(std::u32string(U"、。ー").find(c), std::u32string::npos) << share;
    }
    // Latin text still breaks only at its spaces.
    s.text = "Datenschutz Nutzungsbedingungen";
    TextLayoutResult latin = TextLayout::layout(s, {0, 0}, {TextLayout::preferredSize(s).x * 0.8f, 1000});
    EXPECT_EQ(lineStarts(latin), U"DN");
}

TEST(TextLayoutTest, OneLineBestFitWrapsWhenEvenTheSmallestSizeIsTooWide) {
    TextSettings s;
    s.text = "Политика конфиденциальности";
    s.bestFit = true;
    s.minSize = 20;
    s.maxSize = 40;
    s.fontSize = 40;
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.alignment = TextAnchor::MiddleCenter;
    TextSettings atMin = s;
    atMin.fontSize = 20;
    glm::vec2 smallest = TextLayout::preferredSize(atMin);

    // Wide enough at a smaller size: one line, shrunk.
    TextLayoutResult shrunk = TextLayout::layout(s, {0, 0}, {smallest.x * 1.5f, 100});
    EXPECT_EQ(shrunk.lineCount, 1);
    EXPECT_LT(shrunk.fontSize, 40.0f);

    // Too narrow even at the smallest size: two lines at a size that fits, inside the box.
    glm::vec2 box{smallest.x * 0.8f, smallest.y * 3.0f};
    TextLayoutResult wrapped = TextLayout::layout(s, {0, 0}, box);
    EXPECT_EQ(wrapped.lineCount, 2);
    EXPECT_TRUE(wrapped.fits);
    EXPECT_GE(wrapped.fontSize, 20.0f);
    EXPECT_GE(wrapped.min.x, -1e-3f);
    EXPECT_LE(wrapped.max.x, box.x + 1e-3f);
    EXPECT_GE(wrapped.min.y, -1e-3f);
}

TEST(TextFontTest, HanKanaAndHangulDrawFromTheFallbackFace) {
    TextFont* font = TextFont::get(FontStyle::Normal);
    ASSERT_NE(font, nullptr);
    for (char32_t c : {U'漢', U'あ', U'カ', U'한', U'简', U'繁'}) {
        EXPECT_TRUE(font->hasGlyph(c)) << static_cast<uint32_t>(c);
        EXPECT_GT(font->advance(c), 0.5f) << static_cast<uint32_t>(c);
        EXPECT_GT(font->renderGlyph(c, 32).width, 10) << static_cast<uint32_t>(c);
    }
    EXPECT_TRUE(TextFont::get(FontStyle::Bold)->hasGlyph(U'한'));
    // A line mixing the faces holds both: wider than either part alone.
    TextFont::Bitmap latin = font->renderLine("Level", 32), mixed = font->renderLine("Level レベル", 32);
    EXPECT_GT(mixed.width, latin.width + 3 * 24);
    EXPECT_EQ(font->kerning(U'L', U'レ'), 0.0f);
}

}  // namespace vantrel
