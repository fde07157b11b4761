/*
 * Opens the font faces through SDL_ttf and turns text into metrics and coverage bitmaps. Each
 * style has one static slot, filled by the first get call and reused afterwards. A face is opened
 * twice from the same bytes: one copy stays at the reference size and answers all metric
 * questions, the other is resized for rasterising. Rendered surfaces pass through alphaOf, which
 * crops them and places them relative to the pen and baseline. The UTF-8 converters at the end are
 * independent of the fonts.
 */
#include "engine/paint/TextFont.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "engine/platform/FileSystem.h"
#include "engine/platform/Log.h"
#include "engine/platform/Resources.h"

namespace vantrel {

namespace {
constexpr int kReferencePixels = 64;
const char* kSystemFontDir = "/usr/share/fonts/truetype/dejavu/";

const char* fileName(FontStyle s) {
    switch (s) {
        case FontStyle::Bold: return "DejaVuSans-Bold.ttf";
        case FontStyle::Mono: return "DejaVuSansMono.ttf";
        case FontStyle::Normal: break;
    }
    return "DejaVuSans.ttf";
}

// SDL_RWFromConstMem does not copy, so `bytes` must stay unchanged while the font is open. Members
// are destroyed in reverse order, which closes the font before its bytes go; keep `font` declared
// after `bytes`.
struct Slot {
    std::string bytes;  // the font file, read once: both faces read it from memory
    std::unique_ptr<TextFont> font;
    bool tried = false;
};
// The style's value is the index, so a new FontStyle needs a larger array.
Slot& slot(FontStyle s) {
    static Slot slots[3];
    return slots[static_cast<int>(s)];
}

// The coverage channel of a rendered surface, cropped to its ink.
TextFont::Bitmap alphaOf(SDL_Surface* rendered, int originX, int ascent) {
    TextFont::Bitmap out;
    // A failed render becomes an empty bitmap, with width and height 0.
    if (!rendered) return out;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    // alphaOf takes ownership of the surface it is given, so callers must not free it.
    SDL_FreeSurface(rendered);
    if (!s) return out;
    // The box starts inside out. If no pixel has coverage, as for a space, x1 stays -1 and the
    // crop below is skipped.
    int x0 = s->w, x1 = -1, y0 = s->h, y1 = -1;
    auto at = [s](int x, int y) {
        // The pitch is in bytes and the pixels are 4 bytes wide, hence the division; rows may be
        // padded, so the width cannot replace it. Alpha is the top byte of ARGB8888.
        return static_cast<uint8_t>(static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] >> 24);
    };
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (at(x, y)) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 >= x0) {
        out.width = x1 - x0 + 1;
        out.height = y1 - y0 + 1;
        out.left = originX + x0;
        // Rows count down from the top of the surface, with the baseline `ascent` rows below it.
        // With an ascent of 12 and the first inked row at 3, top is 9.
        out.top = ascent - y0;
        out.alpha.resize(static_cast<size_t>(out.width) * out.height);
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) out.alpha[static_cast<size_t>(y) * out.width + x] = at(x0 + x, y0 + y);
    }
    SDL_FreeSurface(s);
    return out;
}
}  // namespace

std::string TextFont::findFile(FontStyle style) {
    std::string name = std::string("fonts/") + fileName(style);
    if (auto p = Resources::assetPath(name)) return *p;
    std::string sys = std::string(kSystemFontDir) + fileName(style);
    std::error_code ec;
    // The error_code overload makes a failed lookup return false instead of throwing.
    return std::filesystem::is_regular_file(sys, ec) ? sys : std::string();
}

TextFont* TextFont::get(FontStyle style) {
    Slot& s = slot(style);
    if (s.tried) return s.font.get();
    // Set before the steps that can fail, so a missing font is looked up and logged once and later
    // calls return null at once.
    s.tried = true;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Debug::logError(std::string("Text: cannot start the font library: ") + TTF_GetError());
        return nullptr;
    }
    std::string file = findFile(style);
    if (file.empty()) {
        Debug::logError(std::string("Text: font file not found: ") + fileName(style));
        return nullptr;
    }
    // FreeType reads a file face in many small seeks and reads; from memory they cost nothing.
    auto bytes = FileSystem::readFile(file);
    if (bytes) s.bytes = std::move(*bytes);
    // Each call makes its own stream over the shared bytes, because every face needs its own read
    // position. The argument 1 hands the stream to SDL_ttf to close. An unreadable file leaves the
    // bytes empty and ends in the same failure branch as a bad one.
    auto open = [&s]() -> TTF_Font* {
        if (s.bytes.empty()) return nullptr;
        SDL_RWops* rw = SDL_RWFromConstMem(s.bytes.data(), static_cast<int>(s.bytes.size()));
        return rw ? TTF_OpenFontRW(rw, 1, kReferencePixels) : nullptr;
    };
    TTF_Font* ref = open();
    TTF_Font* sized = open();
    if (!ref || !sized) {
        Debug::logError("Text: cannot open font " + file + ": " + TTF_GetError());
        // One of the two may have opened although the other failed.
        if (ref) TTF_CloseFont(ref);
        if (sized) TTF_CloseFont(sized);
        return nullptr;
    }
    s.font.reset(new TextFont(ref, sized));
    return s.font.get();
}

// Takes ownership of both faces. Pixel metrics are divided by the reference size: an ascent of 60
// pixels becomes 60 / 64 = 0.9375.
TextFont::TextFont(_TTF_Font* reference, _TTF_Font* sized) : _reference(reference), _sized(sized) {
    TTF_SetFontHinting(_reference, TTF_HINTING_LIGHT);
    TTF_SetFontHinting(_sized, TTF_HINTING_LIGHT);
    TTF_SetFontKerning(_reference, 1);
    // Both faces were opened at this size, so useSize can skip a first request for it.
    _sizedPixels = kReferencePixels;
    _ascent = static_cast<float>(TTF_FontAscent(_reference)) / kReferencePixels;
    // SDL_ttf reports the descent as a negative number; the sign is flipped to give a distance.
    _descent = static_cast<float>(-TTF_FontDescent(_reference)) / kReferencePixels;
    _lineHeight = static_cast<float>(TTF_FontLineSkip(_reference)) / kReferencePixels;
}

TextFont::~TextFont() {
    // The slots are static and are destroyed at process exit, possibly after the library was shut
    // down. Faces must not be closed then.
    if (TTF_WasInit()) {
        TTF_CloseFont(_reference);
        TTF_CloseFont(_sized);
    }
}

float TextFont::advance(char32_t c) const {
    auto it = _advances.find(c);
    if (it != _advances.end()) return it->second;
    int minx, maxx, miny, maxy, adv = 0;
    // A glyph that cannot be measured counts as width 0, and that result is cached too.
    if (TTF_GlyphMetrics32(_reference, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &adv) != 0) adv = 0;
    float a = static_cast<float>(adv) / kReferencePixels;
    _advances.emplace(c, a);
    return a;
}

// The order of the pair matters. The result is added to the advance between the two glyphs and is
// usually zero or negative.
float TextFont::kerning(char32_t left, char32_t right) const {
    return static_cast<float>(TTF_GetFontKerningSizeGlyphs32(_reference, static_cast<Uint32>(left),
                                                             static_cast<Uint32>(right))) /
           kReferencePixels;
}

bool TextFont::hasGlyph(char32_t c) const { return TTF_GlyphIsProvided32(_reference, static_cast<Uint32>(c)) != 0; }

// Must run before anything is measured or drawn with _sized, since that face keeps the size of the
// previous request. Sizes outside 1 to 1024 are clamped.
void TextFont::useSize(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 1024);
    if (pixelSize == _sizedPixels) return;
    TTF_SetFontSize(_sized, pixelSize);
    _sizedPixels = pixelSize;
}

TextFont::Bitmap TextFont::renderGlyph(char32_t c, int pixelSize) {
    useSize(pixelSize);
    // minx starts at 0 so that a failed metrics call places the bitmap at the pen.
    int minx = 0, maxx, miny, maxy, adv;
    TTF_GlyphMetrics32(_sized, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &adv);
    SDL_Surface* s = TTF_RenderGlyph32_Blended(_sized, static_cast<Uint32>(c), SDL_Color{255, 255, 255, 255});
    // The surface starts at the glyph's left edge when that lies left of the pen.
    return alphaOf(s, std::min(0, minx), TTF_FontAscent(_sized));
}

TextFont::Bitmap TextFont::renderLine(std::string_view utf8, int pixelSize) {
    useSize(pixelSize);
    // SDL_ttf needs a terminated string, which a string_view does not promise, so the text is
    // copied.
    std::string text(utf8);
    if (text.empty()) return {};
    SDL_Surface* s = TTF_RenderUTF8_Blended(_sized, text.c_str(), SDL_Color{255, 255, 255, 255});
    return alphaOf(s, 0, TTF_FontAscent(_sized));
}

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        // The leading bits give the number of bytes that follow; a stray continuation byte matches
        // no pattern and gives -1.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // Also catches a sequence cut off by the end of the text, before the loop below would read
        // past it.
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
            out.push_back(0xFFFD);
            // Only one byte is skipped after an error, so decoding can pick up again at the next
            // valid lead byte. A cut-off E2 82 gives two replacement characters.
            ++i;
            continue;
        }
        char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto n = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((n >> 6) != 2) {
                ok = false;
                break;
            }
            // Each following byte adds six bits. E2 82 AC goes from 2 to 0x82 to 0x20AC, the euro
            // sign.
            c = (c << 6) | (n & 0x3F);
        }
        // Surrogates and values above 0x10FFFF are not characters in UTF-8.
        if (!ok || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// The lead byte marks the length and each later byte carries six bits: 0xE9 becomes C3 A9.
std::string encodeUtf8(std::u32string_view s) {
    std::string out;
    for (char32_t c : s) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace vantrel
