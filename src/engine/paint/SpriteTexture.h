#pragma once
// The pixels a sprite draws from: RGBA, 8 bits a channel, straight (not premultiplied) alpha,
// rows stored from the top. Renderers upload a texture once and keep it while it is in use;
// smaller copies for drawing it small are made on first need. A texture whose pixels are
// replaced (video frames, see replacePixels) counts a revision, and renderers upload again.
// A texture whose pixels can be made again (a recipe's painting) may give them up once a
// renderer that keeps its own copy (a GPU's) has uploaded them; see releasePixels.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <glm/glm.hpp>

namespace vantrel {

class SpriteTexture {
public:
    // `rgba` holds width x height pixels, 4 bytes each, top row first. A short buffer is
    // padded with transparent pixels.
    SpriteTexture(int width, int height, std::vector<uint8_t> rgba);
    SpriteTexture(const SpriteTexture&) = delete;
    SpriteTexture& operator=(const SpriteTexture&) = delete;

    int width() const { return _width; }
    int height() const { return _height; }
    // Painted again first if they were released.
    const std::vector<uint8_t>& pixels() const;
    // The colour at (x, y), counted from the top-left; transparent outside.
    glm::vec4 pixel(int x, int y) const;
    // Unique for the life of the process: renderers key their uploads on it.
    uint64_t id() const { return _id; }
    // Counts replacePixels calls; renderers compare it with the revision they uploaded.
    uint64_t revision() const { return _revision; }
    // New pixels of the same size (main thread, between frames). False, and nothing changes,
    // when `rgba` is not width x height x 4 bytes.
    bool replacePixels(std::vector<uint8_t>&& rgba);

    // How to make these pixels again (width x height x 4 bytes; a short result is padded with
    // transparent pixels). Only such a texture can release its pixels.
    using Repaint = std::function<std::vector<uint8_t>()>;
    void setRepaint(Repaint repaint);
    // Frees the pixels of a texture that can paint them again, the first time only: a reader
    // after that (pixels()) has them painted again, and they stay, so a texture read now and
    // then is not painted over and over. True when they were freed.
    bool releasePixels() const;
    bool pixelsReleased() const;

    // Level 0 is this texture; level n is half the size of level n-1 (at least 1x1), averaged
    // with alpha weighting so transparent pixels do not darken edges.
    const SpriteTexture& level(int n) const;
    int levelCount() const;

    // A 4x4 opaque white texture, for plain coloured quads.
    static std::shared_ptr<SpriteTexture> white();

private:
    int _width;
    int _height;
    mutable std::mutex _pixelsMutex;  // guards the three below
    mutable std::vector<uint8_t> _pixels;
    mutable Repaint _repaint;
    mutable bool _released = false;
    uint64_t _id;
    uint64_t _revision = 0;
    mutable std::vector<std::unique_ptr<SpriteTexture>> _levels;  // levels 1..n, made on demand
};

}  // namespace vantrel
