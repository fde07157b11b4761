// Opaque pictures: uploads whose every pixel is opaque are copied without blending, and what
// lies under an opaque draw that covers all that is played is left out. Drawn on SDL's
// software renderer.

#include <SDL.h>

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/paint/SpriteTexture.h"
#include "engine/render/RenderCommandList.h"
#include "engine/render/RenderContext.h"

using namespace vantrel;

namespace {

constexpr int kSize = 64;

struct Target {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ~Target() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    uint32_t at(int x, int y) const { return static_cast<const uint32_t*>(surface->pixels)[y * kSize + x]; }
};

// Red throughout; the last pixel's alpha is `lastAlpha`.
std::shared_ptr<SpriteTexture> solid(uint8_t lastAlpha = 255) {
    std::vector<uint8_t> px(kSize * kSize * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = 255;
        px[i + 3] = i + 4 == px.size() ? lastAlpha : 255;
    }
    return std::make_shared<SpriteTexture>(kSize, kSize, px);
}

}  // namespace

TEST(OpaqueDrawTest, UploadsAreMarkedOpaqueOnlyWhenEveryPixelIs) {
    Target t;
    RenderContext ctx(t.renderer);
    auto opaque = solid();
    auto nearly = solid(254);  // one pixel not quite opaque
    SDL_BlendMode mode = SDL_BLENDMODE_INVALID;
    SDL_GetTextureBlendMode(ctx.texture(*opaque), &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_NONE);
    SDL_GetTextureBlendMode(ctx.texture(*nearly), &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);
}

TEST(OpaqueDrawTest, OnlyAnUnfadedOpaqueCoverHidesWhatIsUnderIt) {
    struct Case {
        const char* name;
        uint8_t alpha;
        RenderCommandList::IntRect target;
        std::optional<RenderCommandList::IntRect> clip;
        bool leftRed, rightRed;  // the cover's colour at (8, 32) and (56, 32), else the blue below
    };
    const Case cases[] = {
        {"covers all", 255, {0, 0, kSize, kSize}, std::nullopt, true, true},
        {"covers the left half", 255, {0, 0, kSize / 2, kSize}, std::nullopt, true, false},
        {"clipped to the left half", 255, {0, 0, kSize, kSize}, RenderCommandList::IntRect{0, 0, kSize / 2, kSize}, true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Target t;
        RenderContext ctx(t.renderer);
        auto tex = solid();
        SDL_Texture* cover = ctx.texture(*tex);
        RenderCommandList list;
        list.fill({0, 0, kSize, kSize}, {0, 0, 255, 255}, true);
        list.setClip(c.clip);
        list.copy(cover, nullptr, c.target, {255, 255, 255, c.alpha});
        list.setClip(std::nullopt);
        list.play(t.renderer);
        EXPECT_EQ(t.at(8, 32), c.leftRed ? 0xFFFF0000u : 0xFF0000FFu);
        EXPECT_EQ(t.at(56, 32), c.rightRed ? 0xFFFF0000u : 0xFF0000FFu);
        // The recorded frame holds what a whole frame plays: the fill only where it shows.
        std::ostringstream out;
        list.write(out, {kSize, kSize});
        EXPECT_EQ(out.str().find("fill") == std::string::npos, c.leftRed && c.rightRed) << out.str();
        EXPECT_NE(out.str().find("texture 0 64 64 0"), std::string::npos) << out.str();
    }
}

TEST(OpaqueDrawTest, AFadedOpaquePictureBlendsOverWhatIsUnderIt) {
    Target t;
    RenderContext ctx(t.renderer);
    auto tex = solid();
    SDL_Texture* cover = ctx.texture(*tex);
    RenderCommandList list;
    list.fill({0, 0, kSize, kSize}, {0, 0, 255, 255}, true);
    list.copyEx(cover, {0, 0, kSize, kSize}, {0, 0, kSize, kSize}, {255, 255, 255, 128}, 0);
    list.play(t.renderer);
    uint32_t p = t.at(32, 32);
    int red = static_cast<int>((p >> 16) & 0xFF), blue = static_cast<int>(p & 0xFF);
    EXPECT_NEAR(red, 128, 3);
    EXPECT_NEAR(blue, 127, 3);
    // The texture is still marked opaque for the next unfaded copy.
    SDL_BlendMode mode = SDL_BLENDMODE_INVALID;
    SDL_GetTextureBlendMode(cover, &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_NONE);
}
