#pragma once
// The font faces of the game, DejaVu Sans regular and bold and DejaVu Sans Mono, shared by text
// layout, the glyph caches of renderers and the Painter. A character a DejaVu face lacks (Han,
// kana, Hangul) comes from Noto Sans CJK of the same weight, so every language's text draws.
//
// The files are looked up as assets ("fonts/DejaVuSans.ttf", "fonts/DejaVuSans-Bold.ttf",
// "fonts/DejaVuSansMono.ttf", "fonts/NotoSansCJK-Regular.ttc", "fonts/NotoSansCJK-Bold.ttc":
// the assets folder, then the build's copied assets, then the source tree), and then in the
// system font folders. A face that cannot be opened logs one error and reads as null: text then
// draws nothing and measures as empty. A missing CJK face only leaves those characters blank.
//
// Metrics are given for a font size of 1 (multiply by the size in your units); they are
// measured once at a large reference size, so layout does not depend on the size text ends up
// on screen. Line metrics are the DejaVu face's; a fallback glyph sits on the same baseline.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vantrel {

// Mono is DejaVu Sans Mono, for text whose columns should line up (the debug console).
enum class FontStyle { Normal, Bold, Mono };

class TextFont {
public:
    // The face, opened on first use; null when it cannot be.
    static TextFont* get(FontStyle style);
    // Where the face's file was found, or empty.
    static std::string findFile(FontStyle style);
    // Which regional forms the CJK fallback draws Han characters in, by language code: "ja"
    // (the default), "ko", "zh-CN" or "zh-TW" (others keep the default). Han characters are
    // shared between these languages but drawn differently in each. Call it before the first
    // text is drawn; a fallback face already opened keeps its forms.
    static void preferHanForms(const std::string& languageCode);

    float ascent() const { return _ascent; }    // above the baseline, at size 1
    float descent() const { return _descent; }  // below the baseline (positive), at size 1
    float lineHeight() const { return _lineHeight; }
    float advance(char32_t c) const;
    float kerning(char32_t left, char32_t right) const;
    // Whether the face or its fallback draws `c`.
    bool hasGlyph(char32_t c) const;

    // One glyph rasterised at a whole pixel size: white with coverage in `alpha`, placed with
    // its top-left corner `left` pixels right of the pen and `top` pixels above the baseline.
    struct Bitmap {
        int width = 0;
        int height = 0;
        int left = 0;
        int top = 0;
        std::vector<uint8_t> alpha;
    };
    Bitmap renderGlyph(char32_t c, int pixelSize);
    // A whole line in one bitmap (for the Painter); left is the pen start, top above the baseline.
    Bitmap renderLine(std::string_view utf8, int pixelSize);

    ~TextFont();

    // One opened face: a reference size for metrics and a second copy resized for rasterising.
    struct Face;

private:
    TextFont(FontStyle style, std::unique_ptr<Face> primary);
    // The face that draws `c`: the primary one when it has the glyph, else the fallback when
    // that has it, else the primary one (which draws its missing-glyph box).
    Face& faceFor(char32_t c) const;
    Face* fallback() const;

    FontStyle _style;
    std::unique_ptr<Face> _primary;
    mutable std::unique_ptr<Face> _fallback;  // opened the first time a character needs it
    mutable bool _fallbackTried = false;
    mutable std::mutex _fallbackLock;
    float _ascent = 0, _descent = 0, _lineHeight = 0;
    mutable std::unordered_map<char32_t, float> _advances;
};

// UTF-8 to code points; malformed bytes become U+FFFD.
std::u32string decodeUtf8(std::string_view s);
std::string encodeUtf8(std::u32string_view s);

}  // namespace vantrel
