// Screenshots as PNG files: what an ordinary PNG reader gets back is exactly what was written,
// for pictures compressed as one strip and as several joined strips.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <random>

#include "engine/render/OffscreenRenderer.h"
#include "support/TestSupport.h"

namespace vantrel::test {

TEST(PngTest, WrittenPicturesReadBackPixelForPixel) {
    TempDir dir;
    std::mt19937 rng(7);
    // Small, one strip, an odd number of rows over many strips, and a tall narrow one.
    for (glm::ivec2 size : {glm::ivec2{1, 1}, glm::ivec2{7, 5}, glm::ivec2{541, 961}, glm::ivec2{3, 2000}}) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        std::vector<uint8_t> rgba(static_cast<size_t>(size.x) * size.y * 4);
        // Flat areas with noisy rows between them: both runs and incompressible bytes.
        for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = (i / 4096) % 3 == 0 ? static_cast<uint8_t>(rng()) : 200;
        std::string file = dir.path() + "/shot.png";
        ASSERT_TRUE(writePNG(file, rgba, size));
        SDL_Surface* read = IMG_Load(file.c_str());
        ASSERT_NE(read, nullptr) << IMG_GetError();
        SDL_Surface* back = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(read);
        ASSERT_NE(back, nullptr);
        ASSERT_EQ(back->w, size.x);
        ASSERT_EQ(back->h, size.y);
        size_t wrong = 0;
        for (int y = 0; y < size.y; ++y) {
            const auto* row = static_cast<const uint8_t*>(back->pixels) + static_cast<size_t>(y) * back->pitch;
            wrong += !std::equal(row, row + size.x * 4, rgba.begin() + static_cast<size_t>(y) * size.x * 4);
        }
        SDL_FreeSurface(back);
        EXPECT_EQ(wrong, 0u) << "rows that differ";
    }
}

}  // namespace vantrel::test
