/*
 * Looks up a painted texture by its key, or creates, paints and stores one on a miss. The map owns
 * the textures and a running pixel total follows what it holds. Each lookup stamps the entry with
 * the caller's frame number, and eviction compares those stamps with the frame it is given, so
 * both must use the same rising counter.
 */
#include "engine/render/RenderBakeCache.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "engine/render/SoftwareRenderer.h"

namespace vantrel {

RenderBakeCache::~RenderBakeCache() {
    // SDL frees a renderer's textures together with the renderer, so the cache has to go first.
    for (auto& [k, b] : _baked) SDL_DestroyTexture(b.texture);
}

size_t RenderBakeCache::Hash::operator()(const Key& k) const {
    uint64_t h = k.source * 0x9E3779B97F4A7C15ull;
    for (int64_t v : {int64_t{k.sx}, int64_t{k.sy}, int64_t{k.sw}, int64_t{k.sh}, int64_t{k.width}, int64_t{k.height},
                      int64_t{k.color}, int64_t{k.flags}})
        h = (h ^ static_cast<uint64_t>(v)) * 0x100000001B3ull;
    // Folds the high bits into the low ones; a collision is still settled by comparing whole keys.
    return static_cast<size_t>(h ^ (h >> 29));
}

SDL_Texture* RenderBakeCache::get(const Key& key, const std::function<void(uint32_t*)>& paint, uint64_t frame) {
    auto it = _baked.find(key);
    // A hit never calls the painter, so whatever changes the look has to be part of the key.
    if (it != _baked.end()) {
        it->second.lastFrame = frame;
        return it->second.texture;
    }
    if (key.width <= 0 || key.height <= 0 || key.width > 8192 || key.height > 8192) return nullptr;
    const size_t count = static_cast<size_t>(key.width) * key.height;
    SDL_Texture* t = nullptr;
    if (paintsInPlace()) {
        // A software texture is plain memory: painted where it lies.
        t = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, key.width, key.height);
        void* pixels = nullptr;
        int pitch = 0;
        // The painter writes rows without gaps, 400 bytes for a width of 100; with any padding in
        // the texture's rows the picture would shear, so that case goes through a packed buffer.
        if (t && SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0 && pitch == key.width * 4) {
            std::fill_n(static_cast<uint32_t*>(pixels), count, 0u);
            paint(static_cast<uint32_t*>(pixels));
            SDL_UnlockTexture(t);
        } else if (t) {
            if (pixels) SDL_UnlockTexture(t);
            upload(t, key, paint);
        }
    } else {
        // A GPU renderer keeps a CPU copy of every streaming texture; a static one lives on the
        // GPU side only, so the painting is handed over and dropped.
        t = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, key.width, key.height);
        if (t) upload(t, key, paint);
    }
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    int64_t n = int64_t{key.width} * key.height;
    _baked[key] = Baked{t, frame, n};
    _pixels += n;
    return t;
}

bool RenderBakeCache::paintsInPlace() {
    if (_inPlace < 0) {
        _inPlace = isSoftwareRenderer(_renderer) ? 1 : 0;
    }
    return _inPlace == 1;
}

void RenderBakeCache::upload(SDL_Texture* t, const Key& key, const std::function<void(uint32_t*)>& paint) {
    std::vector<uint32_t> px(static_cast<size_t>(key.width) * key.height, 0);
    paint(px.data());
    SDL_UpdateTexture(t, nullptr, px.data(), key.width * 4);
}

bool RenderBakeCache::evict(uint64_t frame) {
    // Decided once, before anything is dropped: over budget, the sweep removes every entry not
    // stamped with this frame, even after the total has fallen below the limit. Within budget an
    // age of 90 stays and 91 goes.
    bool over = _pixels > kBudgetPixels, dropped = false;
    for (auto it = _baked.begin(); it != _baked.end();) {
        uint64_t age = frame - it->second.lastFrame;
        if (age > kKeepFrames || (over && age > 0)) {
            _pixels -= it->second.pixels;
            SDL_DestroyTexture(it->second.texture);
            it = _baked.erase(it);
            dropped = true;
        } else {
            ++it;
        }
    }
    return dropped;
}

}  // namespace vantrel
