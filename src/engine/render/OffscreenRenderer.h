#pragma once
// Drawing frames into memory with SDL's software renderer on an RGBA surface: no window and no
// display needed (headless runs, tests, screenshots, benchmarks).
//
//   auto off = OffscreenRenderer::attach();      // draws every frame of the running engine
//   engine.runFor(1.0);
//   off->savePNG("frame.png");
//
// Or by hand: OffscreenRenderer r({540, 960}); r.render(scene); r.pixels().

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/RenderFrameSource.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace vantrel {

class RenderContext;
class Scene;

class OffscreenRenderer : public RenderFrameSource {
public:
    explicit OffscreenRenderer(glm::ivec2 size);
    ~OffscreenRenderer() override;
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // False when SDL could not make the surface or renderer (logged once).
    bool ok() const { return _renderer != nullptr; }
    glm::ivec2 size() const { return _size; }
    void resize(glm::ivec2 size);

    // Draws one frame of `scene`.
    void render(Scene& scene);
    int framesRendered() const { return _frames; }
    // The last frame: RGBA bytes, top row first.
    std::vector<uint8_t> pixels() const;
    // A 64-bit FNV-1a hash of pixels(), for comparing frames.
    uint64_t pixelHash() const;
    bool savePNG(const std::string& path) const;
    bool capture(std::vector<uint8_t>& rgba, glm::ivec2& size) override;
    RenderContext& context() { return *_context; }

    // A renderer of the engine's screen size that the current engine draws at its render step,
    // after the backend's own drawing, as long as the returned pointer lives (and at most as
    // long as the engine). Defined by the director, which owns the attached renderers.
    static std::shared_ptr<OffscreenRenderer> attach();

private:
    void open();
    void close();

    glm::ivec2 _size;
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<RenderContext> _context;
    int _frames = 0;
};

// Writes RGBA bytes (top row first) as a PNG, through a temporary file in the same folder.
bool writePNG(const std::string& path, const std::vector<uint8_t>& rgba, glm::ivec2 size);

}  // namespace vantrel
