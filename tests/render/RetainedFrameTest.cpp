// A window's retained frames: only what changed is drawn again, and the kept canvas must hold
// exactly the picture a whole redraw gives. Drawn here on SDL's software renderer, whose
// render targets behave like a window's canvas.

#include <SDL.h>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/paint/SpriteTexture.h"
#include "engine/render/RenderCommandList.h"
#include "engine/render/RenderContext.h"

using namespace vantrel;

namespace {

// The canvas has 200 x 160 = 32000 pixels, which the redraw limits in the tests are fractions of.
constexpr glm::ivec2 kSize{200, 160};

// Members are initialised in declaration order, so the surface exists before the renderer that
// draws into it, and the destructor lets them go the other way round. The tests declare it ahead
// of the RenderContext that borrows the renderer, so the context is destroyed first.
struct Surface {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kSize.x, kSize.y, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ~Surface() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
};

// Reads a retained canvas back as one 32-bit value per pixel, row after row with a pitch of 200 *
// 4 = 800 bytes. The canvas has to be bound for reading, and the default target is put back so the
// next frame starts from it.
std::vector<uint32_t> readTarget(SDL_Renderer* r, SDL_Texture* target) {
    std::vector<uint32_t> px(static_cast<size_t>(kSize.x) * kSize.y);
    SDL_SetRenderTarget(r, target);
    SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), kSize.x * 4);
    SDL_SetRenderTarget(r, nullptr);
    return px;
}

// A frame: a background, a tinted picture at `picture`, a box at `box`, a triangle fan and a
// clipped strip.
using Frame = std::function<void(RenderContext&)>;
// The arguments are captured by value, so the frame can be kept in a list and run on several
// contexts. Equal arguments give equal drawing, which is what makes a repeated scene count as
// unchanged.
Frame scene(glm::vec2 picture, glm::vec2 box, glm::vec4 boxColor = {0.9f, 0.2f, 0.2f, 0.8f}) {
    return [=](RenderContext& ctx) {
        // Built on the first frame and shared by later ones, so the picture keeps one identity and
        // differs between frames in its place alone.
        static auto tex = [] {
            std::vector<uint8_t> px(16 * 16 * 4);
            for (size_t i = 0; i < 256; ++i) {
                px[i * 4 + 0] = static_cast<uint8_t>(i);
                px[i * 4 + 1] = static_cast<uint8_t>(255 - i);
                px[i * 4 + 2] = 128;
                // One pixel in three is half transparent. A partial redraw that did not first
                // restore what lies beneath would blend twice and give another colour.
                px[i * 4 + 3] = static_cast<uint8_t>(i % 3 ? 255 : 128);
            }
            return std::make_shared<SpriteTexture>(16, 16, px);
        }();
        ctx.fillRect(Rect{0, 0, static_cast<float>(kSize.x), static_cast<float>(kSize.y)}, {0.2f, 0.4f, 0.8f, 1}, true);
        // The 16 x 16 texels are stretched over 40 x 40 pixels, so a redrawn part must also sample
        // the texture exactly as the whole picture does.
        glm::vec2 c[4] = {picture + glm::vec2(0, 40), picture + glm::vec2(40, 40), picture + glm::vec2(40, 0), picture};
        ctx.quad(*tex, Rect{0, 0, 16, 16}, c, {1, 1, 0.5f, 0.9f});
        glm::vec2 d[4] = {box + glm::vec2(0, 20), box + glm::vec2(30, 20), box + glm::vec2(30, 0), box};
        ctx.quad(d, boxColor);
        std::vector<RenderContext::Vertex> v = {{{150, 120}, {0, 0}, {1, 1, 1, 0.7f}},
                                                {{190, 150}, {1, 0}, {0, 1, 0, 0.7f}},
                                                {{160, 155}, {0, 1}, {1, 0, 1, 0.7f}}};
        ctx.triangles(nullptr, v, {0, 1, 2});
        // The fill below covers y 90 to 130 across the canvas, but just x 0 to 60 and y 100 to 120
        // gets through. A box at {40, 110} reaches into that strip, so its redraw has to repeat
        // the clip as well.
        ctx.pushClip(Rect{0, 100, 60, 20});
        ctx.fillRect(Rect{0, 90, 200, 40}, {1, 1, 1, 0.5f});
        ctx.popClip();
    };
}

}  // namespace

TEST(RetainedFrameTest, PartialRedrawsHoldTheSamePictureAsWholeOnes) {
    Surface retained, whole;
    RenderContext kept(retained.renderer);
    kept.setRetained(true);
    RenderContext full(whole.renderer);
    full.setRetained(true);  // redrawn whole every frame below, for the reference picture

    const std::vector<Frame> frames = {
        scene({10, 10}, {120, 60}),
        scene({10, 10}, {120, 60}),                           // nothing changed
        scene({14, 11}, {120, 60}),                           // the picture moved a little
        scene({14, 11}, {40, 110}),                           // the box jumped into the clipped strip
        scene({14, 11}, {40, 110}, {0.1f, 0.8f, 0.3f, 0.5f}),  // the box changed colour
    };
    // The first frame counts as a change because nothing was drawn before it.
    const std::vector<bool> changes = {true, false, true, true, true};
    for (size_t i = 0; i < frames.size(); ++i) {
        kept.beginFrame();
        frames[i](kept);
        kept.endFrame();
        // Dropping the kept picture before the frame begins forces a whole redraw, while `kept`
        // works from its differences.
        full.invalidate();
        full.beginFrame();
        frames[i](full);
        full.endFrame();
        EXPECT_EQ(kept.frameChanged(), changes[i]) << "frame " << i;
        // Frame 0 has to fill the whole canvas and is exempt. Later changes are small and must
        // stay under 32000 / 2 = 16000 pixels.
        if (i > 0 && changes[i]) {
            EXPECT_LT(kept.drawnPixels(), int64_t{kSize.x} * kSize.y / 2) << "frame " << i << " redrew too much";
        }
        // Compared after unchanged frames too, where the canvas must still hold the earlier
        // picture.
        EXPECT_EQ(readTarget(retained.renderer, kept.canvas()), readTarget(whole.renderer, full.canvas()))
            << "frame " << i;
    }
}

// Works on command lists alone, without a renderer: a list is compared with the earlier one and
// answers the boxes to draw again.
TEST(RetainedFrameTest, ChangedTilesStaySeparateWhenFarApart) {
    SDL_Texture* t = reinterpret_cast<SDL_Texture*>(0x1000);  // compared, never drawn
    auto frame = [&](int ax, int bx, bool extra) {
        RenderCommandList list;
        list.fill({0, 0, 540, 960}, {0, 0, 0, 255}, true);
        list.copy(t, nullptr, {ax, 10, 20, 20}, {255, 255, 255, 255});
        if (extra) list.fill({300, 300, 10, 10}, {255, 0, 0, 255}, false);
        list.copy(t, nullptr, {bx, 900, 20, 20}, {255, 255, 255, 255});
        return list;
    };
    const PixelBox whole{0, 0, 540, 960};
    EXPECT_TRUE(frame(10, 10, false).changedSince(frame(10, 10, false), whole).empty());

    // The top picture moves from x 10 to 12, so its old and new places are close enough for one
    // box. The bottom one jumps from 10 to 500 and needs two, which makes three.
    auto moved = frame(12, 500, false).changedSince(frame(10, 10, false), whole);
    ASSERT_EQ(moved.size(), 3u) << "the top picture's tiles, the old and the new bottom one";
    int64_t area = 0;
    for (const PixelBox& b : moved) area += int64_t{b.width()} * b.height();
    // A small picture can straddle a tile border both ways, so each of the three boxes is allowed
    // 2 x 2 tiles.
    EXPECT_LE(area, 3 * 2 * 2 * RenderCommandList::kTile * RenderCommandList::kTile);

    // An inserted command: what it covers, nothing of the unchanged ones around it.
    auto inserted = frame(10, 10, true).changedSince(frame(10, 10, false), whole);
    ASSERT_EQ(inserted.size(), 1u);
    EXPECT_TRUE(inserted[0].intersects({300, 300, 310, 310}));
    EXPECT_FALSE(inserted[0].intersects({10, 10, 30, 30}));
}

// The texture object and its place stay the same throughout, so the change has to be noticed from
// the pixels being replaced, not from the drawing calls.
TEST(RetainedFrameTest, ATextureGivenNewPixelsShowsThemAndRedrawsOnlyItself) {
    Surface target;
    RenderContext kept(target.renderer);
    kept.setRetained(true);
    auto solid = [](uint8_t r, uint8_t g, uint8_t b) {
        std::vector<uint8_t> px(32 * 32 * 4);
        for (size_t i = 0; i < px.size(); i += 4) px[i] = r, px[i + 1] = g, px[i + 2] = b, px[i + 3] = 255;
        return px;
    };
    auto tex = std::make_shared<SpriteTexture>(32, 32, solid(255, 0, 0));
    auto draw = [&] {
        kept.beginFrame();
        kept.fillRect(Rect{0, 0, static_cast<float>(kSize.x), static_cast<float>(kSize.y)}, {0, 0, 0, 1}, true);
        glm::vec2 c[4] = {{20, 52}, {52, 52}, {52, 20}, {20, 20}};
        kept.quad(*tex, Rect{0, 0, 32, 32}, c, {1, 1, 1, 1});
        kept.endFrame();
    };
    // The picture covers 20 to 52 both ways, so (36, 36) is its middle, at index 36 * 200 + 36 =
    // 7236. The mask drops alpha and leaves red, green and blue.
    auto middle = [&] { return readTarget(target.renderer, kept.canvas())[36 * kSize.x + 36] & 0xFFFFFF; };
    draw();
    EXPECT_EQ(middle(), 0xFF0000u);
    // Video frames: each new picture in the same texture, the last one drawn again unchanged.
    const std::pair<std::vector<uint8_t>, uint32_t> pictures[] = {
        {solid(0, 0, 255), 0x0000FFu}, {solid(0, 255, 0), 0x00FF00u}, {solid(255, 255, 255), 0xFFFFFFu}};
    for (const auto& [pixels, shown] : pictures) {
        // The entry is const and replacePixels() is handed a vector to take over, so it gets a
        // copy.
        std::vector<uint8_t> copy = pixels;
        ASSERT_TRUE(tex->replacePixels(std::move(copy)));
        draw();
        EXPECT_TRUE(kept.frameChanged());
        // The limit is 32000 / 4 = 8000 pixels, while the picture itself has 32 * 32 = 1024; the
        // rest is room for whole tiles.
        EXPECT_LT(kept.drawnPixels(), int64_t{kSize.x} * kSize.y / 4) << "only the picture's tiles";
        EXPECT_EQ(middle(), shown);
        draw();
        EXPECT_FALSE(kept.frameChanged());
        EXPECT_EQ(middle(), shown);
    }
    // 16 bytes make 4 pixels, where a 32 x 32 texture needs 4096 bytes.
    std::vector<uint8_t> wrong(16);
    EXPECT_FALSE(tex->replacePixels(std::move(wrong))) << "another size is refused";
    // The three accepted pictures counted; the refused one left the revision alone.
    EXPECT_EQ(tex->revision(), 3u);
}
