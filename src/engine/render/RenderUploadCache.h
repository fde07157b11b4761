#pragma once
// The uploaded copies of sprite textures on one SDL renderer: one SDL_Texture per sprite
// texture, made on first use and dropped after it has gone unused for a while. A texture whose
// pixels were replaced (a new revision) is uploaded again into a second SDL texture, and the
// two take turns: the draw then names another texture than the frame before (so a retained
// window sees the change), and neither is freed while the previous frame may refer to it.
// On a GPU renderer, whose textures are its own copies, a texture that can paint its pixels
// again gives them up once uploaded.

#include <cstdint>
#include <unordered_map>
#include <utility>

struct SDL_Renderer;
struct SDL_Texture;

namespace vantrel {

class SpriteTexture;

class RenderUploadCache {
public:
    static constexpr uint64_t kKeepUnusedFrames = 120;

    explicit RenderUploadCache(SDL_Renderer* renderer);
    ~RenderUploadCache();
    RenderUploadCache(const RenderUploadCache&) = delete;
    RenderUploadCache& operator=(const RenderUploadCache&) = delete;

    // The upload of `texture`, marked as used in `frame`; null (logged) when SDL refuses it.
    SDL_Texture* get(const SpriteTexture& texture, uint64_t frame);
    // Drops the uploads not used for kKeepUnusedFrames; true when any was dropped.
    bool evict(uint64_t frame);
    int count() const { return static_cast<int>(_uploads.size()); }
    // Uploads made since the last call, and the seconds they took; counting starts again.
    std::pair<int, double> takeUploadCost();

private:
    struct Upload {
        SDL_Texture* texture = nullptr;
        uint64_t lastFrame = 0;
        uint64_t revision = 0;
        SDL_Texture* spare = nullptr;  // the other of a replaced texture's pair
    };
    SDL_Texture* make(const SpriteTexture& texture);
    static void upload(SDL_Texture* target, const SpriteTexture& texture);
    SDL_Renderer* _renderer;
    bool _releaseUploaded = false;  // a GPU renderer
    std::unordered_map<uint64_t, Upload> _uploads;  // by SpriteTexture::id()
    int _uploadCount = 0;
    double _uploadSeconds = 0;
};

}  // namespace vantrel
