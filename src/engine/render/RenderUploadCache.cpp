/*
 * Keeps one SDL texture per sprite texture and refreshes it when the sprite's revision changes. A
 * lookup returns the stored copy when the revision matches, refills the spare and swaps the pair
 * when it doesn't, and creates an entry when there is none. Each use stamps the entry with the
 * frame number, which eviction later compares with the current one.
 */
#include "engine/render/RenderUploadCache.h"

#include <SDL.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/paint/SpriteTexture.h"
#include "engine/render/SoftwareRenderer.h"

namespace vantrel {

RenderUploadCache::RenderUploadCache(SDL_Renderer* renderer) : _renderer(renderer) {
    // A software renderer's textures are plain memory it blends from, and its contexts bake
    // scaled copies from the sprite's own pixels: those stay.
    _releaseUploaded = renderer && !isSoftwareRenderer(renderer);
}

// Must run while the renderer still exists, since SDL_DestroyRenderer frees the renderer's
// textures itself.
RenderUploadCache::~RenderUploadCache() {
    for (auto& [id, u] : _uploads) {
        SDL_DestroyTexture(u.texture);
        if (u.spare) SDL_DestroyTexture(u.spare);
    }
}

void RenderUploadCache::upload(SDL_Texture* t, const SpriteTexture& tex) {
    const auto& p = tex.pixels();
    std::vector<uint32_t> argb(static_cast<size_t>(tex.width()) * tex.height());
    uint8_t alpha = 255;
    for (size_t i = 0; i < argb.size(); ++i) {
        // The AND stays 255 only if every pixel's alpha is 255; a single 254 clears a bit for
        // good.
        alpha &= p[i * 4 + 3];
        // Bytes R, G, B, A become one word: 10 20 30 FF in hex gives 0xFF102030.
        argb[i] = (uint32_t{p[i * 4 + 3]} << 24) | (uint32_t{p[i * 4 + 0]} << 16) | (uint32_t{p[i * 4 + 1]} << 8) |
                  uint32_t{p[i * 4 + 2]};
    }
    SDL_UpdateTexture(t, nullptr, argb.data(), tex.width() * 4);
    // Opaque pictures (backgrounds, video frames) are copied without blending; see
    // RenderCommandList.
    SDL_SetTextureBlendMode(t, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

SDL_Texture* RenderUploadCache::make(const SpriteTexture& tex) {
    SDL_Texture* t = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, tex.width(),
                                       tex.height());
    if (!t) {
        Debug::logError(std::string("Render: cannot make a texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

// Copies the totals before clearing them, so each upload is reported once.
std::pair<int, double> RenderUploadCache::takeUploadCost() {
    std::pair<int, double> out{_uploadCount, _uploadSeconds};
    _uploadCount = 0;
    _uploadSeconds = 0;
    return out;
}

SDL_Texture* RenderUploadCache::get(const SpriteTexture& tex, uint64_t frame) {
    auto it = _uploads.find(tex.id());
    if (it != _uploads.end() && it->second.revision == tex.revision()) {
        it->second.lastFrame = frame;
        return it->second.texture;
    }
    // Timed for the frame statistics (see takeUploadCost).
    struct Counted {
        RenderUploadCache& cache;
        std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        // Runs on every return below, so an attempt that fails to make a texture is counted and
        // timed as well.
        ~Counted() {
            ++cache._uploadCount;
            cache._uploadSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
    } counted{*this};
    if (it != _uploads.end()) {
        Upload& u = it->second;
        u.lastFrame = frame;
        if (!u.spare) u.spare = make(tex);
        if (u.spare) {
            upload(u.spare, tex);
            // The texture drawn until now becomes the spare and stays untouched until the next
            // revision overwrites it.
            std::swap(u.texture, u.spare);
        }
        u.revision = tex.revision();
        return u.texture;
    }
    SDL_Texture* t = make(tex);
    if (!t) return nullptr;
    upload(t, tex);
    _uploads[tex.id()] = Upload{t, frame, tex.revision(), nullptr};
    // Has to follow upload(), which reads those pixels.
    if (_releaseUploaded) tex.releasePixels();
    return t;
}

bool RenderUploadCache::evict(uint64_t frame) {
    bool dropped = false;
    for (auto it = _uploads.begin(); it != _uploads.end();) {
        // An upload last used in frame 100 survives frame 220 (difference 120) and goes in 221.
        // The subtraction is unsigned, so `frame` must not be lower than a stored stamp.
        if (frame - it->second.lastFrame > kKeepUnusedFrames) {
            SDL_DestroyTexture(it->second.texture);
            if (it->second.spare) SDL_DestroyTexture(it->second.spare);
            it = _uploads.erase(it);
            dropped = true;
        } else {
            ++it;
        }
    }
    return dropped;
}

}  // namespace vantrel
