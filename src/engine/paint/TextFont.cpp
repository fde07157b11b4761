/*
 * Opens font files through SDL_ttf and turns characters into metrics and cropped coverage bitmaps.
 * TextFont::get() finds, maps and opens a style's file once; after that faceFor() picks the
 * primary or fallback face for each character, and measuring and drawing both go through that
 * choice. Metrics come from a font kept at one fixed size, while drawing resizes a second one, so
 * neither disturbs the other. Lines are decoded from UTF-8, split into runs by face, rendered run
 * by run and merged into one bitmap. Failures are remembered, so a missing font is looked for and
 * logged once.
 */
#include "engine/paint/TextFont.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <memory>

#include "engine/platform/Log.h"
#include "engine/scene/Resources.h"

namespace vantrel {

namespace {
// Both fonts of a face open at this size, and metrics are divided by it: an advance of 32 pixels
// here is 0.5 at size 1.
constexpr int kReferencePixels = 64;
const char* kSystemFontDir = "/usr/share/fonts/truetype/dejavu/";
const char* kSystemCjkDir = "/usr/share/fonts/opentype/noto/";

const char* fileName(FontStyle s) {
    switch (s) {
        case FontStyle::Bold: return "DejaVuSans-Bold.ttf";
        case FontStyle::Mono: return "DejaVuSansMono.ttf";
        case FontStyle::Normal: break;
    }
    return "DejaVuSans.ttf";
}

// Mono shares the regular fallback, so fallback characters in mono text do not keep the mono
// column width.
const char* fallbackFileName(FontStyle s) {
    return s == FontStyle::Bold ? "NotoSansCJK-Bold.ttc" : "NotoSansCJK-Regular.ttc";
}

// The faces of the CJK collection, in its order: Japanese, Korean, simplified and traditional
// Chinese forms.
// kept across resets: the reading language the app sets at start-up
int gHanFace = 0;

// A font file mapped read-only: FreeType reads its tables in place, and only the pages it
// touches (the glyphs in use) take memory.
struct MappedFile {
    void* data = nullptr;
    size_t size = 0;
    bool open(const std::string& path) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_size > 0) {
            // The mapping stays valid after the descriptor is closed below, so only the destructor
            // has to undo it.
            void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (p != MAP_FAILED) {
                data = p;
                size = static_cast<size_t>(st.st_size);
            }
        }
        ::close(fd);
        return data != nullptr;
    }
    ~MappedFile() {
        if (data) ::munmap(data, size);
    }
};

// An asset wins over a system file of the same name. The error_code overload makes an unreadable
// path count as not found instead of throwing.
std::string locate(const std::string& name, const char* systemDir) {
    if (auto p = Resources::assetPath("fonts/" + name)) return *p;
    std::string sys = std::string(systemDir) + name;
    std::error_code ec;
    return std::filesystem::is_regular_file(sys, ec) ? sys : std::string();
}

bool fontLibraryUp() {
    if (TTF_WasInit() || TTF_Init() == 0) return true;
    Debug::logError(std::string("Text: cannot start the font library: ") + TTF_GetError());
    return false;
}

}  // namespace

// Owns the mapping and the two fonts reading from it. The destructor body closes the fonts before
// the members are destroyed, which keeps the mapping alive until nothing reads it.
struct TextFont::Face {
    MappedFile file;  // both fonts read it; it outlives them
    TTF_Font* reference = nullptr;  // metrics
    TTF_Font* sized = nullptr;      // rasterising, resized as needed
    int sizedPixels = kReferencePixels;

    // Face `index` of the font file at `path`; null when it cannot be opened.
    static std::unique_ptr<Face> open(const std::string& path, int index) {
        auto f = std::make_unique<Face>();
        // SDL_RWFromConstMem takes its size as an int, so a larger file is refused rather than cut
        // by the cast.
        if (!f->file.open(path) || f->file.size > INT_MAX) return nullptr;
        // FreeType reads a file face in many small seeks and reads; from memory they cost nothing.
        auto one = [&f, index]() -> TTF_Font* {
            SDL_RWops* rw = SDL_RWFromConstMem(f->file.data, static_cast<int>(f->file.size));
            // The 1 hands the stream to SDL_ttf, which closes it with the font; the mapped bytes
            // remain ours.
            return rw ? TTF_OpenFontIndexRW(rw, 1, kReferencePixels, index) : nullptr;
        };
        f->reference = one();
        f->sized = one();
        // If just one font opened, the destructor of f closes it on this return.
        if (!f->reference || !f->sized) return nullptr;
        TTF_SetFontHinting(f->reference, TTF_HINTING_LIGHT);
        TTF_SetFontHinting(f->sized, TTF_HINTING_LIGHT);
        TTF_SetFontKerning(f->reference, 1);
        return f;
    }
    ~Face() {
        // Once the library has been shut down its fonts must not be closed any more. Faces sit in
        // static slots, so this can run as late as process exit.
        if (TTF_WasInit()) {
            if (reference) TTF_CloseFont(reference);
            if (sized) TTF_CloseFont(sized);
        }
    }
    bool has(char32_t c) const { return TTF_GlyphIsProvided32(reference, static_cast<Uint32>(c)) != 0; }
    // The returned font is shared and keeps this size only until the next call with another one.
    // Sizes are clamped, so a request for 2000 draws at 1024.
    TTF_Font* at(int pixelSize) {
        pixelSize = std::clamp(pixelSize, 1, 1024);
        if (pixelSize != sizedPixels) {
            TTF_SetFontSize(sized, pixelSize);
            sizedPixels = pixelSize;
        }
        return sized;
    }
};

namespace {

// A slot with `tried` set and no font records a failed open, which is not repeated.
struct Slot {
    std::unique_ptr<TextFont> font;
    bool tried = false;
};
Slot& slot(FontStyle s) {
    // kept across resets: loaded fonts
    static Slot slots[3];
    // The enum value is the index, so a new FontStyle needs a larger array.
    return slots[static_cast<int>(s)];
}

// The coverage channel of a rendered surface, cropped to its ink.
TextFont::Bitmap alphaOf(SDL_Surface* rendered, int originX, int ascent) {
    TextFont::Bitmap out;
    if (!rendered) return out;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!s) return out;
    // The box starts inside out, so a surface without ink, such as a space, leaves x1 at -1 and
    // the result empty.
    int x0 = s->w, x1 = -1, y0 = s->h, y1 = -1;
    auto at = [s](int x, int y) {
        // Rows may be padded, so the step between them is the pitch in 4-byte pixels, not the
        // width. Alpha is the top byte of ARGB8888.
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
        // With an ascent of 59 and the first ink in row 12, the top lies 47 pixels above the
        // baseline.
        out.top = ascent - y0;
        out.alpha.resize(static_cast<size_t>(out.width) * out.height);
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) out.alpha[static_cast<size_t>(y) * out.width + x] = at(x0 + x, y0 + y);
    }
    SDL_FreeSurface(s);
    return out;
}

// Copies `part` into `into` (both placed relative to one pen origin), growing `into` as needed.
void stamp(TextFont::Bitmap& into, const TextFont::Bitmap& part, int penX) {
    if (part.width == 0) return;
    int left = penX + part.left;
    if (into.width == 0) {
        into = part;
        // Only the horizontal position depends on the pen; `top` is already measured from the
        // shared baseline.
        into.left = left;
        return;
    }
    int x0 = std::min(into.left, left), x1 = std::max(into.left + into.width, left + part.width);
    int top = std::max(into.top, part.top);
    // Heights count upwards, so a bottom edge is top minus height. Tops 40 and 35 with heights 30
    // and 40 give bottoms 10 and -5, and a merged height of 40 - (-5) = 45.
    int bottom = std::min(into.top - into.height, part.top - part.height);
    TextFont::Bitmap out;
    out.left = x0;
    out.top = top;
    out.width = x1 - x0;
    out.height = top - bottom;
    out.alpha.assign(static_cast<size_t>(out.width) * out.height, 0);
    auto blit = [&out](const TextFont::Bitmap& b, int bLeft) {
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x) {
                uint8_t& d = out.alpha[static_cast<size_t>(out.top - b.top + y) * out.width + (bLeft - out.left + x)];
                // Boxes can overlap where a glyph overhangs its neighbour; taking the larger value
                // keeps the empty part of one from erasing the ink of the other.
                d = std::max(d, b.alpha[static_cast<size_t>(y) * b.width + x]);
            }
    };
    blit(into, into.left);
    blit(part, left);
    into = std::move(out);
}

}  // namespace

void TextFont::preferHanForms(const std::string& languageCode) {
    // The number is a face index within the collection, read when fallback() opens the file.
    gHanFace = languageCode == "ko" ? 1 : languageCode == "zh-CN" ? 2 : languageCode == "zh-TW" ? 3 : 0;
}

std::string TextFont::findFile(FontStyle style) { return locate(fileName(style), kSystemFontDir); }

TextFont* TextFont::get(FontStyle style) {
    Slot& s = slot(style);
    if (s.tried) return s.font.get();
    // Set before anything can fail, so each early return below leaves a lasting null.
    s.tried = true;
    if (!fontLibraryUp()) return nullptr;
    std::string file = findFile(style);
    if (file.empty()) {
        Debug::logError(std::string("Text: font file not found: ") + fileName(style));
        return nullptr;
    }
    std::unique_ptr<Face> face = Face::open(file, 0);
    if (!face) {
        Debug::logError("Text: cannot open font " + file + ": " + TTF_GetError());
        return nullptr;
    }
    // The constructor is private, which rules out make_unique here.
    s.font.reset(new TextFont(style, std::move(face)));
    return s.font.get();
}

TextFont::TextFont(FontStyle style, std::unique_ptr<Face> primary) : _style(style), _primary(std::move(primary)) {
    _ascent = static_cast<float>(TTF_FontAscent(_primary->reference)) / kReferencePixels;
    // SDL_ttf reports the descent as a negative number; the sign is turned so that -16 reads as
    // 0.25.
    _descent = static_cast<float>(-TTF_FontDescent(_primary->reference)) / kReferencePixels;
    _lineHeight = static_cast<float>(TTF_FontLineSkip(_primary->reference)) / kReferencePixels;
}

// Defined here because destroying the unique_ptr members needs the complete Face type, which the
// header only declares.
TextFont::~TextFont() = default;

// Opened lazily under the lock, with the flag set first so that a failure is logged once. The
// pointer stays owned by this TextFont.
TextFont::Face* TextFont::fallback() const {
    std::lock_guard<std::mutex> lock(_fallbackLock);
    if (!_fallbackTried) {
        _fallbackTried = true;
        std::string file = locate(fallbackFileName(_style), kSystemCjkDir);
        if (file.empty()) {
            Debug::logError(std::string("Text: font file not found: ") + fallbackFileName(_style));
        } else if (!(_fallback = Face::open(file, gHanFace))) {
            Debug::logError("Text: cannot open font " + file + ": " + TTF_GetError());
        }
    }
    return _fallback.get();
}

TextFont::Face& TextFont::faceFor(char32_t c) const {
    // Line breaks, controls and spaces never need the fallback.
    if (c < 0x2000 || _primary->has(c)) return *_primary;
    // The fallback file is opened only when a character from U+2000 up is missing from the primary
    // face. If neither face has it, the primary one is returned, so callers always get a face.
    Face* other = fallback();
    return other && other->has(c) ? *other : *_primary;
}

float TextFont::advance(char32_t c) const {
    auto it = _advances.find(c);
    if (it != _advances.end()) return it->second;
    int minx, maxx, miny, maxy, adv = 0;
    if (TTF_GlyphMetrics32(faceFor(c).reference, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &adv) != 0)
        adv = 0;
    float a = static_cast<float>(adv) / kReferencePixels;
    // A failed lookup is cached too, as a zero advance.
    _advances.emplace(c, a);
    return a;
}

float TextFont::kerning(char32_t left, char32_t right) const {
    Face& face = faceFor(left);
    // Kerning tables belong to one font, so a pair split between primary and fallback gets none.
    if (&faceFor(right) != &face) return 0.0f;
    return static_cast<float>(TTF_GetFontKerningSizeGlyphs32(face.reference, static_cast<Uint32>(left),
                                                             static_cast<Uint32>(right))) /
           kReferencePixels;
}

// faceFor() also returns the primary face when nothing has the character, so the chosen face must
// still be asked.
bool TextFont::hasGlyph(char32_t c) const { return faceFor(c).has(c); }

TextFont::Bitmap TextFont::renderGlyph(char32_t c, int pixelSize) {
    TTF_Font* font = faceFor(c).at(pixelSize);
    // `minx` is preset because it is used below even if the metrics call fails.
    int minx = 0, maxx, miny, maxy, adv;
    TTF_GlyphMetrics32(font, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &adv);
    SDL_Surface* s = TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(c), SDL_Color{255, 255, 255, 255});
    // The surface starts at the glyph's left edge when that lies left of the pen.
    return alphaOf(s, std::min(0, minx), TTF_FontAscent(font));
}

// Text such as "A漢B" makes three runs when only the fallback has the middle character. Each is
// placed where the widths of the runs before it end: after widths 40 and 64, the third starts at
// 104.
TextFont::Bitmap TextFont::renderLine(std::string_view utf8, int pixelSize) {
    if (utf8.empty()) return {};
    // Runs of characters drawn by one face, each rendered whole and set after the one before.
    std::u32string chars = decodeUtf8(utf8);
    Bitmap out;
    int pen = 0;
    size_t i = 0;
    while (i < chars.size()) {
        Face& face = faceFor(chars[i]);
        size_t j = i + 1;
        while (j < chars.size() && &faceFor(chars[j]) == &face) ++j;
        std::string run = encodeUtf8(std::u32string_view(chars).substr(i, j - i));
        TTF_Font* font = face.at(pixelSize);
        stamp(out, alphaOf(TTF_RenderUTF8_Blended(font, run.c_str(), SDL_Color{255, 255, 255, 255}), 0,
                           TTF_FontAscent(font)),
              pen);
        int w = 0, h = 0;
        // The pen moves by the measured width, not the inked one, so a run of spaces still pushes
        // the next run along.
        if (TTF_SizeUTF8(font, run.c_str(), &w, &h) == 0) pen += w;
        i = j;
    }
    if (out.width == 0) return {};
    return out;
}

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the number of continuation bytes; a stray continuation
        // byte or an invalid lead gives -1.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // A sequence cut off by the end of the text also fails here. Skipping a single byte lets
        // decoding pick up at the next valid lead, so a lone E6 BC becomes two U+FFFD.
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
            out.push_back(0xFFFD);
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
            // Each continuation byte adds six bits: E6 BC A2 goes 0x6, 0x1BC, 0x6F22.
            c = (c << 6) | (n & 0x3F);
        }
        // Surrogates and values past U+10FFFF are not characters, even when their bytes are well
        // formed.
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

// Reverses decodeUtf8() for the code points it yields: U+00E9 becomes C3 A9, from 0xE9 >> 6 = 3
// and 0xE9 & 0x3F = 0x29. Values are not checked here, so the input should already hold valid code
// points.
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
