#pragma once
// The uploaded copies of sprite textures on one SDL renderer: one SDL_Texture per sprite
// texture (sprite textures never change, so an upload is never refreshed), made on first use
// and dropped after it has gone unused for a while.

#include <cstdint>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace vantrel {

class SpriteTexture;

class RenderUploadCache {
public:
    static constexpr uint64_t kKeepUnusedFrames = 120;

    explicit RenderUploadCache(SDL_Renderer* renderer) : _renderer(renderer) {}
    ~RenderUploadCache();
    RenderUploadCache(const RenderUploadCache&) = delete;
    RenderUploadCache& operator=(const RenderUploadCache&) = delete;

    // The upload of `texture`, marked as used in `frame`; null (logged) when SDL refuses it.
    SDL_Texture* get(const SpriteTexture& texture, uint64_t frame);
    // Drops the uploads not used for kKeepUnusedFrames; true when any was dropped.
    bool evict(uint64_t frame);
    int count() const { return static_cast<int>(_uploads.size()); }

private:
    struct Upload {
        SDL_Texture* texture = nullptr;
        uint64_t lastFrame = 0;
    };
    SDL_Renderer* _renderer;
    std::unordered_map<uint64_t, Upload> _uploads;  // by SpriteTexture::id()
};

}  // namespace vantrel
