/*
 * Paints white sprites on first request and returns the shared pointer from then on. The panels
 * are cached by whole-pixel measurements, so radii 23.6 and 24 yield the same sprite, and their
 * borders keep the corners from being stretched.
 */
#include "engine/ui/UISprites.h"

#include <cmath>
#include <map>

#include "engine/paint/Painter.h"

namespace vantrel {

SpritePtr UISprites::roundedPanel(float radius) {
    // kept across resets: pictures made once from pure recipes
    static std::map<int, SpritePtr> made;
    // At least 1, so a zero or negative radius still gives a valid picture size.
    int r = std::max(1, static_cast<int>(std::lround(radius)));
    // A reference into the map: a new key starts as null, and the assignment below fills the cache
    // itself.
    auto& s = made[r];
    if (!s) {
        // Radius 24 gives a 52 pixel square; borders of 25 leave 2 pixels in the middle to
        // stretch.
        int size = r * 2 + 4;
        s = Sprite::fromRecipe(
            {size, size},
            [r, size](Painter& p) {
                p.fillRoundedRect(0, 0, static_cast<float>(size), static_cast<float>(size), static_cast<float>(r),
                                  Colors::white);
            },
            {0.5f, 0.5f}, 100.0f, glm::vec4(static_cast<float>(r + 1)));
        s->name = "ui/roundedPanel";
    }
    return s;
}

SpritePtr UISprites::shadowedPanel(float radius, float shadow) {
    // kept across resets: pictures made once from pure recipes
    static std::map<std::pair<int, int>, SpritePtr> made;
    int r = std::max(1, static_cast<int>(std::lround(radius)));
    int sh = std::max(0, static_cast<int>(std::lround(shadow)));
    auto& s = made[{r, sh}];
    if (!s) {
        // Room for the shadow on each side: radius 24 and shadow 10 give a pad of 20 and a picture
        // of 92 around a panel of 52.
        int pad = sh * 2;
        int size = (r + 2) * 2 + pad * 2;
        s = Sprite::fromRecipe(
            {size, size},
            [r, sh, pad, size](Painter& p) {
                float inner = static_cast<float>(size - pad * 2);
                Path body = Path::roundedRect(static_cast<float>(pad), static_cast<float>(pad), inner, inner,
                                              static_cast<float>(r));
                // Drawn before the body, which then covers the part beneath it.
                if (sh > 0) p.shadow(body, Colors::withAlpha(Colors::black, 0.35f), {0, -sh * 0.5f}, static_cast<float>(sh));
                p.fill(body, Colors::white);
            },
            {0.5f, 0.5f}, 100.0f, glm::vec4(static_cast<float>(r + 2 + pad)));
        s->name = "ui/shadowedPanel";
    }
    return s;
}

SpritePtr UISprites::pill() {
    // kept across resets: a picture made once from a pure recipe
    static SpritePtr s = [] {
        // A radius of half the side makes the ends full half circles, and borders of 63 leave 2
        // pixels to stretch.
        auto sp = Sprite::fromRecipe(
            {128, 128}, [](Painter& p) { p.fillRoundedRect(0, 0, 128, 128, 64, Colors::white); }, {0.5f, 0.5f}, 100.0f,
            glm::vec4(63.0f));
        sp->name = "ui/pill";
        return sp;
    }();
    return s;
}

SpritePtr UISprites::circle() {
    // kept across resets: a picture made once from a pure recipe
    static SpritePtr s = [] {
        // Radius 63 in a half-width of 64 leaves a one-pixel margin around the disc.
        auto sp = Sprite::fromRecipe({128, 128}, [](Painter& p) { p.fillCircle({64, 64}, 63, Colors::white); });
        sp->name = "ui/circle";
        return sp;
    }();
    return s;
}

}  // namespace vantrel
