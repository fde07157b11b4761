// Paintings drawn by a GPU renderer (SDL's OpenGL renderer on a private Xvfb display, which
// Mesa runs in software): once uploaded, a painting lets its own pixels go, and when the upload
// has been dropped for disuse and the painting is drawn again, it is painted again and looks
// as before. Pixel textures and software renderers keep their pixels. Skipped where Xvfb or
// an accelerated renderer is missing.

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "engine/paint/Painter.h"
#include "engine/paint/Sprite.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderUploadCache.h"
#ifdef VANTREL_HAVE_X11
#include "support/XServer.h"
#endif

using namespace vantrel;

// The sanitizer build's leak checker: SDL's video start on X11 asks D-Bus for a session bus,
// and libdbus keeps what it allocated for that without a reference when there is none.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

SpritePtr ring() {
    return Sprite::fromRecipe({48, 48}, [](Painter& p) {
        p.fillCircle({24, 24}, 20, Paint::solid(Colors::hex(0xE8A33C)));
        p.fillCircle({24, 24}, 10, Paint::solid(Colors::hex(0x3C6FE8)));
    });
}

// Draws `tex` 1:1 at (8, 8) (or nothing) over a cleared frame and reads the frame back.
std::vector<uint32_t> drawFrame(RenderContext& ctx, const SpriteTexture* tex) {
    SDL_SetRenderDrawColor(ctx.sdl(), 20, 30, 40, 255);
    SDL_RenderClear(ctx.sdl());
    ctx.beginFrame();
    if (tex) {
        const float w = static_cast<float>(tex->width()), h = static_cast<float>(tex->height());
        const glm::vec2 corners[4] = {{8, 8 + h}, {8 + w, 8 + h}, {8 + w, 8}, {8, 8}};
        ctx.quad(*tex, Rect{0, 0, w, h}, corners, glm::vec4(1.0f));
    }
    ctx.endFrame();
    std::vector<uint32_t> out(64 * 64);
    SDL_Rect r{0, 0, 64, 64};
    SDL_RenderReadPixels(ctx.sdl(), &r, SDL_PIXELFORMAT_ARGB8888, out.data(), 64 * 4);
    SDL_RenderPresent(ctx.sdl());
    return out;
}

}  // namespace

TEST(GpuTextureTest, AnUploadedPaintingLetsItsPixelsGoAndIsPaintedAgainWhenNeeded) {
#ifndef VANTREL_HAVE_X11
    GTEST_SKIP() << "built without X11";
#else
    if (!test::XvfbDisplay::available()) GTEST_SKIP() << "Xvfb is not installed";
    test::XvfbDisplay x;
    setenv("DISPLAY", x.name().c_str(), 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("gpu", 0, 0, 96, 96, SDL_WINDOW_HIDDEN);
    ASSERT_TRUE(window) << SDL_GetError();
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) {
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "no accelerated renderer: " << SDL_GetError();
    }
    {
        RenderContext ctx(renderer);
        ASSERT_FALSE(ctx.software());

        SpritePtr sprite = ring();
        std::shared_ptr<SpriteTexture> painting = sprite->texture();
        const std::vector<uint8_t> painted = painting->pixels();
        const std::vector<uint32_t> first = drawFrame(ctx, painting.get());
        EXPECT_TRUE(painting->pixelsReleased()) << "the GPU holds the uploaded copy";
        EXPECT_NE(first, drawFrame(ctx, nullptr)) << "the painting was drawn";

        // Unused long enough for the upload to be dropped, then drawn again.
        for (uint64_t i = 0; i < RenderUploadCache::kKeepUnusedFrames + 61; ++i) drawFrame(ctx, nullptr);
        EXPECT_EQ(drawFrame(ctx, painting.get()), first) << "painted again, it looks the same";
        EXPECT_FALSE(painting->pixelsReleased()) << "painted again once, the pixels stay";
        EXPECT_EQ(painting->pixels(), painted);
        EXPECT_FALSE(painting->releasePixels());

        // A texture made from pixels cannot paint them again and keeps them.
        auto plain = std::make_shared<SpriteTexture>(16, 16, std::vector<uint8_t>(16 * 16 * 4, 200));
        drawFrame(ctx, plain.get());
        EXPECT_FALSE(plain->pixelsReleased());

        // A painting whose sprite is gone reads as transparent, at its size.
        std::shared_ptr<SpriteTexture> orphan = ring()->texture();
        drawFrame(ctx, orphan.get());
        ASSERT_TRUE(orphan->pixelsReleased());
        EXPECT_EQ(orphan->pixels(), std::vector<uint8_t>(painted.size(), 0));
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    // SDL's video stays up to the end of the process: quitting it unloads the GL driver, whose
    // never-freed allocations the sanitizer build's leak checker would then report as ours.
#endif
}

TEST(GpuTextureTest, ASoftwareRendererKeepsThePaintingsPixels) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(surface);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(renderer);
    {
        RenderContext ctx(renderer);
        SpritePtr sprite = ring();
        std::shared_ptr<SpriteTexture> painting = sprite->texture();
        ctx.beginFrame();
        ctx.texture(*painting);
        ctx.endFrame();
        EXPECT_FALSE(painting->pixelsReleased()) << "the software renderer bakes scaled copies from them";
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
