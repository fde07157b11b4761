#pragma once
// Textures painted on the CPU once per look and kept while they keep being drawn: the
// software renderer's resampled and tinted quads and whole text blocks (see RenderContext).
// Within a budget of pixels, a bake lives until it has gone unused for kKeepFrames; over the
// budget, whatever the current frame did not draw goes.

#include <cstdint>
#include <functional>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace vantrel {

class RenderBakeCache {
public:
    static constexpr int64_t kBudgetPixels = 12 * 1024 * 1024;
    static constexpr uint64_t kKeepFrames = 90;

    struct Key {
        uint64_t source = 0;  // texture id, or a content hash
        int sx = 0, sy = 0, sw = 0, sh = 0;
        int width = 0, height = 0;
        uint32_t color = 0;
        uint32_t flags = 0;
        bool operator==(const Key&) const = default;
    };

    explicit RenderBakeCache(SDL_Renderer* renderer) : _renderer(renderer) {}
    ~RenderBakeCache();
    RenderBakeCache(const RenderBakeCache&) = delete;
    RenderBakeCache& operator=(const RenderBakeCache&) = delete;

    // The texture of `key`, painted by `paint` (width x height straight-alpha ARGB pixels, top
    // row first, cleared before) the first time; null for an impossible size.
    SDL_Texture* get(const Key& key, const std::function<void(uint32_t* argb)>& paint, uint64_t frame);
    // Drops what the rule above says; true when any texture was dropped.
    bool evict(uint64_t frame);
    int count() const { return static_cast<int>(_baked.size()); }

private:
    struct Hash {
        size_t operator()(const Key& k) const;
    };
    struct Baked {
        SDL_Texture* texture = nullptr;
        uint64_t lastFrame = 0;
        int64_t pixels = 0;
    };
    bool paintsInPlace();
    static void upload(SDL_Texture* t, const Key& key, const std::function<void(uint32_t* argb)>& paint);

    SDL_Renderer* _renderer;
    int _inPlace = -1;  // whether textures are plain memory (a software renderer); -1 not asked yet
    std::unordered_map<Key, Baked, Hash> _baked;
    int64_t _pixels = 0;
};

}  // namespace vantrel
