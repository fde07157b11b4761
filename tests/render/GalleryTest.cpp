#include <cstdlib>
#include <set>

#include "RenderFixture.h"
#include "app/Gallery.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/anim/TweenManager.h"

namespace vantrel::test {

namespace {
// Builds the gallery on a fresh engine, runs a second of game time and returns the frame.
uint64_t galleryFrame(int& frames, std::vector<uint8_t>& pixels) {
    Engine::reset();
    Engine::instance().setBackend(std::make_unique<HeadlessBackend>(glm::ivec2{540, 960}));
    TweenManager::instance().seed(7);
    buildGallery(Engine::instance().scene());
    auto off = OffscreenRenderer::attach();
    Engine::instance().runFor(1.0);
    frames = off->framesRendered();
    pixels = off->pixels();
    if (const char* out = std::getenv("VANTREL_GALLERY_PNG")) off->savePNG(out);
    return off->pixelHash();
}
}  // namespace

// The gallery draws something colourful, and the same frame every run.
TEST_F(RenderTest, GalleryFrameIsColourfulAndRepeatable) {
    int framesA = 0, framesB = 0;
    std::vector<uint8_t> a, b;
    uint64_t first = galleryFrame(framesA, a);
    uint64_t second = galleryFrame(framesB, b);
    EXPECT_EQ(framesA, 60);
    EXPECT_EQ(framesA, framesB);
    EXPECT_EQ(first, second);
    // Non-empty: many distinct colours, not one flat fill.
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < a.size(); i += 4 * 7)
        colours.insert(uint32_t{a[i]} << 16 | uint32_t{a[i + 1]} << 8 | a[i + 2]);
    EXPECT_GT(colours.size(), 200u);
}

}  // namespace vantrel::test
