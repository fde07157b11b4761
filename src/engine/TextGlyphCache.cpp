/*
 * Caches rendered glyphs by style, pixel size and character, storing their alpha as white pixels
 * on shared texture pages. On a miss, get renders the bitmap, place finds room for it and the
 * pixels are uploaded there. When no room can be found, the whole cache is emptied and fills again
 * on demand, so a returned glyph and its page can be relied on only until the next miss.
 */
#include "engine/TextGlyphCache.h"

#include <SDL.h>

#include <algorithm>

namespace vantrel {

namespace {
constexpr int kMaxPages = 6;
constexpr int kPadding = 1;

uint64_t key(FontStyle s, int px, char32_t c) {
    // Bold takes bit 63, the size starts at bit 32 and the character fills the low 32 bits, so the
    // fields don't overlap.
    return (static_cast<uint64_t>(s == FontStyle::Bold) << 63) | (static_cast<uint64_t>(px) << 32) | c;
}
}  // namespace

TextGlyphCache::TextGlyphCache(SDL_Renderer* renderer) : _renderer(renderer) {}

TextGlyphCache::~TextGlyphCache() {
    for (auto& p : _pages) SDL_DestroyTexture(p.texture);
}

void TextGlyphCache::reset() {
    for (auto& p : _pages) SDL_DestroyTexture(p.texture);
    // Glyph entries point at page textures, so both must go together.
    _pages.clear();
    _glyphs.clear();
}

bool TextGlyphCache::place(int w, int h, int& page, int& x, int& y) {
    // Without this test, a glyph too big for an empty page would add pages up to the limit before
    // failing.
    if (w + kPadding > kPageSize || h + kPadding > kPageSize) return false;
    for (size_t i = 0; i < _pages.size(); ++i) {
        Page& p = _pages[i];
        if (p.x + w + kPadding > kPageSize) {  // next shelf
            // The tallest glyph plus padding sets the step: heights 10 and 14 put the next shelf
            // 15 lower.
            p.shelfY += p.shelfH;
            p.shelfH = 0;
            p.x = 0;
        }
        if (p.shelfY + h + kPadding <= kPageSize) {
            page = static_cast<int>(i);
            x = p.x;
            y = p.shelfY;
            p.x += w + kPadding;
            p.shelfH = std::max(p.shelfH, h + kPadding);
            return true;
        }
    }
    if (static_cast<int>(_pages.size()) >= kMaxPages) return false;
    SDL_Texture* t = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kPageSize, kPageSize);
    if (!t) return false;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // Transparent white, so filtering at a glyph's edge mixes in no dark colour.
    std::vector<uint32_t> clear(static_cast<size_t>(kPageSize) * kPageSize, 0x00FFFFFFu);
    SDL_UpdateTexture(t, nullptr, clear.data(), kPageSize * 4);
    _pages.push_back(Page{t, 0, 0, 0});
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
    g.alpha = bm.alpha;
    // Glyphs without pixels take no page space but are still cached, so they aren't rendered
    // again.
    if (bm.width > 0 && bm.height > 0) {
        int page = 0, x = 0, y = 0;
        if (!place(bm.width, bm.height, page, x, y)) {
            reset();
            if (!place(bm.width, bm.height, page, x, y)) return nullptr;
        }
        std::vector<uint32_t> argb(bm.alpha.size());
        for (size_t i = 0; i < argb.size(); ++i) argb[i] = (uint32_t{bm.alpha[i]} << 24) | 0x00FFFFFFu;
        SDL_Rect r{x, y, bm.width, bm.height};
        SDL_UpdateTexture(_pages[static_cast<size_t>(page)].texture, &r, argb.data(), bm.width * 4);
        g.page = _pages[static_cast<size_t>(page)].texture;
        g.source = Rect{static_cast<float>(x), static_cast<float>(y), static_cast<float>(bm.width),
                        static_cast<float>(bm.height)};
    }
    return &_glyphs.emplace(k, g).first->second;
}

}  // namespace vantrel
