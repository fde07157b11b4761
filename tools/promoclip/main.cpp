// promoclip renders the promotion clip of the game from its own art into a WebM file:
//
//   promoclip OUT.webm [--size 540x300] [--fps 30] [--seconds 3] [--codec vp8|vp9] [--product NAME]
//
// NAME is the promoted game's product (vantrel, pebbleharbor, skywardbakery, mossandmortar);
// each has its own title, tagline, background and loot.
// The art is drawn by the engine's offscreen renderer frame by frame on a headless engine, so
// the clip is the same on every machine and no video needs to be kept in the repository.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "PromoScene.h"
#include "WebmWriter.h"
#include "art/Art.h"
#include "engine/Engine.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/ui/Canvas.h"

using namespace vantrel;

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: promoclip OUT.webm [--size WxH] [--fps N] [--seconds S] [--codec vp8|vp9] [--product NAME]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string out = argv[1];
    glm::ivec2 size{540, 300};
    int fps = 30;
    double seconds = 3;
    std::string codec = "vp8";
    const PromoLook* look = PromoLook::of("vantrel");
    for (int i = 2; i + 1 < argc; i += 2) {
        std::string key = argv[i], value = argv[i + 1];
        if (key == "--size" && std::sscanf(value.c_str(), "%dx%d", &size.x, &size.y) == 2) continue;
        if (key == "--fps" && (fps = std::atoi(value.c_str())) > 0) continue;
        if (key == "--seconds" && (seconds = std::atof(value.c_str())) > 0) continue;
        if (key == "--codec" && (value == "vp8" || value == "vp9") && !(codec = value).empty()) continue;
        if (key == "--product" && (look = PromoLook::of(value))) continue;
        return usage();
    }
    if (size.x < 16 || size.y < 16 || size.x > 8192 || size.y > 8192 || size.x % 2 || size.y % 2 || fps > 120)
        return usage();

    Engine::reset();
    auto backend = std::make_unique<HeadlessBackend>();
    backend->setScreenSize(size);
    Engine::instance().setBackend(std::move(backend));
    registerArt();
    PromoScene scene(size, *look);
    OffscreenRenderer renderer(size);
    if (!renderer.ok()) {
        std::fprintf(stderr, "promoclip: no offscreen renderer\n");
        return 1;
    }
    WebmWriter writer;
    std::string error;
    if (!writer.open(out, size, fps, codec, error)) {
        std::fprintf(stderr, "promoclip: %s\n", error.c_str());
        return 1;
    }
    int frames = static_cast<int>(seconds * fps + 0.5);
    for (int i = 0; i < frames; ++i) {
        scene.pose(static_cast<float>(i) / frames);
        Engine::instance().step();
        Canvas::forceUpdateCanvases();
        renderer.render(Engine::instance().scene());
        if (!writer.write(renderer.pixels(), error)) {
            std::fprintf(stderr, "promoclip: frame %d: %s\n", i, error.c_str());
            return 1;
        }
    }
    if (!writer.finish(error)) {
        std::fprintf(stderr, "promoclip: %s\n", error.c_str());
        return 1;
    }
    std::printf("promoclip: %s, %d frames of %d x %d at %d fps (%s)\n", out.c_str(), frames, size.x, size.y, fps,
                writer.codec().c_str());
    Engine::reset();
    return 0;
}
