#pragma once
// Glyph bitmaps of one SDL renderer, packed on a few texture pages, keyed by face, pixel size
// and character. Text of any size draws from here; when the pages fill up they are emptied
// and refilled with what is drawn next.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/paint/Rect.h"
#include "engine/paint/TextFont.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace vantrel {

class TextGlyphCache {
public:
    static constexpr int kPageSize = 512;  // a game's few hundred glyphs fit on one page
    static constexpr int kMaxPixels = 160;  // larger text is drawn from glyphs of this size, scaled

    explicit TextGlyphCache(SDL_Renderer* renderer);
    ~TextGlyphCache();
    TextGlyphCache(const TextGlyphCache&) = delete;
    TextGlyphCache& operator=(const TextGlyphCache&) = delete;

    struct Glyph {
        SDL_Texture* page = nullptr;  // null for a glyph with no ink (a space)
        Rect source;                  // on the page, pixels from the top-left
        int left = 0;                 // bitmap placement relative to the pen, in pixels
        int top = 0;
        int width = 0;
        int height = 0;
        std::vector<uint8_t> alpha;  // the coverage, width x height, for baking on the CPU
    };
    // The glyph at `pixelSize` (clamped to kMaxPixels) with its coverage; null when the face
    // is missing. Its `page` is null until it is uploaded.
    const Glyph* get(FontStyle style, int pixelSize, char32_t c);
    // The same, uploaded to a page for drawing. Uploading may start the pages again, after
    // which earlier glyphs read `page` null until asked for again.
    const Glyph* uploaded(FontStyle style, int pixelSize, char32_t c);
    int pageCount() const { return static_cast<int>(_pages.size()); }
    // Pages emptied by a restart stay alive until the frame that still draws from them has
    // been played; this frees them. True when any was freed.
    bool releaseRetired();

private:
    struct Page {
        SDL_Texture* texture = nullptr;
        int shelfY = 0, shelfH = 0, x = 0;
    };
    bool place(int w, int h, int& page, int& x, int& y);

    SDL_Renderer* _renderer;
    std::vector<Page> _pages;
    std::vector<SDL_Texture*> _retired;
    std::unordered_map<uint64_t, Glyph> _glyphs;
};

}  // namespace vantrel
