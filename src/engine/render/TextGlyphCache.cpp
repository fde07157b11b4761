/*
 * Renders each glyph once into CPU coverage, then copies it to a texture page when drawing first
 * needs it. Pages are filled in horizontal shelves; when no page has room, their textures are
 * retired and packing starts over, while the coverage stays so that no glyph is rendered twice.
 * Retired textures live until releaseRetired or the destructor runs.
 */
#include "engine/render/TextGlyphCache.h"

#include <SDL.h>

#include <algorithm>

namespace vantrel {

namespace {
constexpr int kMaxPages = 6;
constexpr int kPadding = 1;

// Character in the low 32 bits, pixel size from bit 32, style in the top two. Clamping the size
// first keeps it clear of the style bits.
uint64_t key(FontStyle s, int px, char32_t c) {
    return (static_cast<uint64_t>(s) << 62) | (static_cast<uint64_t>(px) << 32) | c;
}
}  // namespace

TextGlyphCache::TextGlyphCache(SDL_Renderer* renderer) : _renderer(renderer) {}

TextGlyphCache::~TextGlyphCache() {
    for (auto& p : _pages) SDL_DestroyTexture(p.texture);
    releaseRetired();
}

bool TextGlyphCache::releaseRetired() {
    for (SDL_Texture* t : _retired) SDL_DestroyTexture(t);
    bool any = !_retired.empty();
    _retired.clear();
    return any;
}

bool TextGlyphCache::place(int w, int h, int& page, int& x, int& y) {
    if (w > kPageSize || h > kPageSize) return false;
    for (size_t i = 0; i < _pages.size(); ++i) {
        Page& p = _pages[i];
        // With x at 500, a cell 20 wide would pass 512, so it starts at x 0, below the tallest
        // cell of the current shelf.
        if (p.x + w > kPageSize) {  // next shelf
            p.shelfY += p.shelfH;
            p.shelfH = 0;
            p.x = 0;
        }
        if (p.shelfY + h <= kPageSize) {
            page = static_cast<int>(i);
            x = p.x;
            y = p.shelfY;
            p.x += w;
            p.shelfH = std::max(p.shelfH, h);
            return true;
        }
    }
    if (static_cast<int>(_pages.size()) >= kMaxPages) return false;
    // Never cleared: only the glyphs' own rectangles, each with a transparent rim, are sampled.
    SDL_Texture* t = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kPageSize, kPageSize);
    if (!t) return false;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    _pages.push_back(Page{t, 0, 0, 0});
    // Recurses once at most: the new page is empty and the size was checked above.
    return place(w, h, page, x, y);
}

const TextGlyphCache::Glyph* TextGlyphCache::get(FontStyle style, int px, char32_t c) {
    px = std::clamp(px, 1, kMaxPixels);
    uint64_t k = key(style, px, c);
    auto it = _glyphs.find(k);
    if (it != _glyphs.end()) return &it->second;
    TextFont* font = TextFont::get(style);
    if (!font) return nullptr;
    TextFont::Bitmap bm = font->renderGlyph(c, px);
    Glyph g;
    g.left = bm.left;
    g.top = bm.top;
    g.width = bm.width;
    g.height = bm.height;
    g.alpha = std::move(bm.alpha);
    // Map nodes don't move on rehash, so pointers returned earlier stay valid as glyphs are added.
    return &_glyphs.emplace(k, std::move(g)).first->second;
}

const TextGlyphCache::Glyph* TextGlyphCache::uploaded(FontStyle style, int px, char32_t c) {
    const Glyph* found = get(style, px, c);
    if (!found || found->page || found->width == 0) return found;
    // The size must be clamped as in get, or this lookup would insert an empty glyph under another
    // key.
    Glyph& g = _glyphs[key(style, std::clamp(px, 1, kMaxPixels), c)];
    int page = 0, x = 0, y = 0;
    const int w = g.width + kPadding * 2, h = g.height + kPadding * 2;
    if (!place(w, h, page, x, y)) {
        // Full: start the pages again (glyphs already placed are uploaded anew when asked).
        for (auto& p : _pages) _retired.push_back(p.texture);
        _pages.clear();
        for (auto& [k, other] : _glyphs) other.page = nullptr;
        if (!place(w, h, page, x, y)) return nullptr;
    }
    // Every texel is white and only alpha varies, so filtering at the rim fades without darkening;
    // coverage 128 becomes 0x80FFFFFF.
    std::vector<uint32_t> argb(static_cast<size_t>(w) * h, 0x00FFFFFFu);
    for (int yy = 0; yy < g.height; ++yy)
        for (int xx = 0; xx < g.width; ++xx)
            argb[static_cast<size_t>(yy + kPadding) * w + xx + kPadding] =
                (uint32_t{g.alpha[static_cast<size_t>(yy) * g.width + xx]} << 24) | 0x00FFFFFFu;
    SDL_Rect r{x, y, w, h};
    SDL_UpdateTexture(_pages[static_cast<size_t>(page)].texture, &r, argb.data(), w * 4);
    g.page = _pages[static_cast<size_t>(page)].texture;
    g.source = Rect{static_cast<float>(x + kPadding), static_cast<float>(y + kPadding), static_cast<float>(g.width),
                    static_cast<float>(g.height)};
    return &g;
}

}  // namespace vantrel
