// Backgrounds of the play field: "backgrounds/meadow", "backgrounds/sunset" and
// "backgrounds/night". Each is a portrait picture of 10.8 x 19.2 world units (enough to fill a
// tall phone at an orthographic size of 9.6) centred on its pivot. The middle, where the
// platforms stand, is kept calm: detail lives at the top and the bottom.

#include <cmath>
#include <cstdint>

#include "art/ArtCatalog.h"
#include "art/ArtPaths.h"
#include "art/ArtStyle.h"

namespace vantrel::art {

namespace {

constexpr int kW = 360;
constexpr int kH = 640;
// Taken from the width alone, about 33.33 pixels per world unit. The height then follows: 640 /
// 33.33 gives 19.2 units, so changing kW without kH in the same 9:16 ratio would change how tall
// the background stands.
constexpr float kPixelsPerUnit = kW / 10.8f;

// A small fixed sequence of numbers in 0..1, so scattered details land in the same places
// every time.
struct Scatter {
    // The seed and the whole memory of the sequence: the same seed and the same number of draws
    // give the same picture. One extra draw shifts everything drawn after it.
    uint32_t state;
    float next() {
        // A linear congruential step. The unsigned arithmetic wraps modulo 2^32, which is well
        // defined and part of the method.
        state = state * 1664525u + 1013904223u;
        // Drops the low eight bits, which repeat soonest in such a generator. The 24 bits left fit
        // a float exactly, so the result can be 0 but stays below 1.
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};

// Builds one path from a pill-shaped base and three puffs, with every offset scaled by s. It
// reaches from 14 * s below c to 42 * s above it, the top of the middle puff (16 + 26). Being a
// single path, it takes one shadow and one gradient.
Path cloud(glm::vec2 c, float s) {
    Path p = Path::roundedRect(c.x - 46 * s, c.y - 14 * s, 92 * s, 28 * s, 14 * s);
    p.add(Path::circle(c + glm::vec2(-18, 10) * s, 20 * s)).add(Path::circle(c + glm::vec2(12, 16) * s, 26 * s));
    p.add(Path::circle(c + glm::vec2(36, 4) * s, 16 * s));
    return p;
}

// A band of land whose top edge rolls through `tops` (x from 0 to kW evenly), filled down to 0.
Path hills(const std::vector<float>& tops) {
    Path p;
    // The band runs 20 pixels past both sides of the picture. Five tops give a step of 400 / 4 =
    // 100, so they sit at x = -20, 80, 180, 280 and 380. At least two tops are needed, as one
    // would make the divisor zero.
    float step = static_cast<float>(kW + 40) / static_cast<float>(tops.size() - 1);
    p.moveTo({-20, 0}).lineTo({-20, tops[0]});
    for (size_t i = 1; i < tops.size(); ++i) {
        float x0 = -20 + step * static_cast<float>(i - 1), x1 = x0 + step;
        // Both control points lie halfway along the segment, each at the height of its own end.
        // The curve is therefore level at every top, and neighbouring segments join without a
        // kink.
        p.cubicTo({x0 + step * 0.5f, tops[i - 1]}, {x1 - step * 0.5f, tops[i]}, {x1, tops[i]});
    }
    p.lineTo({kW + 20.0f, 0}).close();
    return p;
}

void paintMeadow(Painter& p) {
    p.clear(Paint::linear({0, kH}, {0, 0}, {{0, Colors::hex(0x46AEF2)}, {0.42f, Colors::hex(0xA9E2FF)},
                                            {0.6f, Colors::hex(0xDDF5FF)}, {1, Colors::hex(0xDDF5FF)}}));
    // The halo fades to zero alpha exactly at the circle's radius of 150, so the circle shows no
    // rim against the sky.
    p.fill(Path::circle({60, 590}, 150), Paint::radial({60, 590}, 150, Colors::withAlpha(Colors::hex(0xFFF9D6), 0.8f),
                                                       Colors::withAlpha(Colors::white, 0)));
    p.fill(Path::circle({60, 590}, 34), Colors::hex(0xFFF3B0));
    for (glm::vec3 c : {glm::vec3{270, 560, 1.0f}, glm::vec3{90, 478, 0.75f}, glm::vec3{300, 452, 0.6f}}) {
        Path cl = cloud({c.x, c.y}, c.z);
        // The shadow goes down before the cloud, otherwise it would lie over the white body.
        p.shadow(cl, Colors::withAlpha(Colors::hex(0x7FBFE8), 0.5f), {0, -5}, 3);
        p.fill(cl, Paint::linear({0, c.y + 30 * c.z}, {0, c.y - 14 * c.z}, Colors::white, Colors::hex(0xE6F4FF)));
    }
    // Land is painted from the farthest band to the nearest, each lower than the last, so a strip
    // of the one behind stays visible. Swapping the calls would bury the lower bands.
    p.fill(hills({392, 420, 398, 430, 405}), Colors::hex(0x9FD9A0));
    p.fill(hills({372, 360, 384, 366, 376}), Colors::hex(0x84CF7E));
    p.fill(hills({350, 344, 352, 342, 348}), Paint::linear({0, 352}, {0, 0}, {{0, Colors::hex(0xA8E38A)},
                                                                             {0.5f, Colors::hex(0x97DA78)},
                                                                             {1, Colors::hex(0x6CC256)}}));
    // Soft mown stripes and a few flowers near the bottom edge.
    for (int i = 0; i < 4; ++i) {
        // Stripe centres at 290, 212, 134 and 56, all below the front hill's lowest top of 342.
        float y = 290.0f - 78.0f * static_cast<float>(i);
        p.fill(Path::roundedRect(-20, y - 16, kW + 40, 32, 16), Colors::withAlpha(Colors::white, 0.07f));
    }
    // Flowers near the bottom edge, gathered into one shape per colour so the big picture is
    // covered a few times rather than once per petal.
    Scatter s{7};
    Path white, pink, hearts;
    for (int i = 0; i < 26; ++i) {
        glm::vec2 at{s.next() * kW, 12 + s.next() * 90};
        // A reference, so the petals are added to the shared white or pink path and not to a copy.
        // Each flower takes three draws: x, y and colour.
        Path& petals = s.next() < 0.5f ? white : pink;
        for (int k = 0; k < 5; ++k) {
            float a = glm::radians(72.0f * static_cast<float>(k));
            petals.add(Path::circle(at + 3.0f * glm::vec2(std::cos(a), std::sin(a)), 2.4f));
        }
        // Hearts are kept apart and filled last, so they cover the middle where the five petals
        // overlap.
        hearts.add(Path::circle(at, 1.8f));
    }
    p.fill(white, Colors::white);
    p.fill(pink, Colors::hex(0xFFD0E4));
    p.fill(hearts, Colors::hex(0xFFC928));
}

void paintSunset(Painter& p) {
    // The gradient ends at y = 300, hidden behind the front hill, so all the colour change falls
    // in the visible sky. The stop at 0.45, for instance, lies at 640 - 0.45 * 340 = 487.
    p.clear(Paint::linear({0, kH}, {0, 300}, {{0, Colors::hex(0x3A2C7E)}, {0.45f, Colors::hex(0xB8508F)},
                                              {0.8f, Colors::hex(0xFF9A5C)}, {1, Colors::hex(0xFFD585)}}));
    p.fill(Path::circle({190, 430}, 170), Paint::radial({190, 430}, 170, Colors::withAlpha(Colors::hex(0xFFE9A8), 0.7f),
                                                        Colors::withAlpha(Colors::hex(0xFF9A5C), 0)));
    p.fill(Path::circle({190, 430}, 62), Paint::linear({0, 492}, {0, 368}, Colors::hex(0xFFF2B0), Colors::hex(0xFFB35C)));
    for (glm::vec3 c : {glm::vec3{80, 540, 0.9f}, glm::vec3{290, 500, 0.7f}}) {
        Path cl = cloud({c.x, c.y}, c.z);
        p.fill(cl, Paint::linear({0, c.y + 30 * c.z}, {0, c.y - 14 * c.z}, Colors::hex(0xFFC1B0), Colors::hex(0xD9709E)));
    }
    // Painted after the sun, so it sets behind the land: the back hills dip to 380 at x = 180,
    // while the disc reaches down to 368.
    p.fill(hills({392, 430, 380, 418, 396}), Colors::hex(0x9C4C8E));
    p.fill(hills({364, 350, 376, 352, 368}), Colors::hex(0x7A3A80));
    p.fill(hills({346, 340, 350, 338, 344}), Paint::linear({0, 350}, {0, 0}, {{0, Colors::hex(0x8A4A8C)},
                                                                             {0.5f, Colors::hex(0x6A3478)},
                                                                             {1, Colors::hex(0x3E2058)}}));
    Scatter s{11};
    Path stars;
    for (int i = 0; i < 14; ++i) stars.add(Path::circle({s.next() * kW, 560 + s.next() * 70}, 1.2f + s.next()));
    p.fill(stars, Colors::withAlpha(Colors::white, 0.8f));
}

void paintNight(Painter& p) {
    p.clear(Paint::linear({0, kH}, {0, 300}, {{0, Colors::hex(0x0A1233)}, {0.6f, Colors::hex(0x1C2E6C)},
                                              {1, Colors::hex(0x34508F)}}));
    Scatter s{23};
    Path small, bright;
    for (int i = 0; i < 60; ++i) {
        glm::vec2 at{s.next() * kW, 360 + s.next() * 280};
        float r = 0.8f + s.next() * 1.6f;
        // r runs from 0.8 to 2.4, so only draws above about 0.81 pass, roughly one star in five.
        // Those become four-pointed stars, kept in their own path because they alone get a glow.
        if (r > 2.1f) bright.add(Path::star(at, r * 2.6f, r * 0.6f, 4));
        else small.add(Path::circle(at, r));
    }
    p.fill(small, Colors::withAlpha(Colors::white, 0.85f));
    // With no offset, the blurred shadow spreads evenly around the stars and acts as a glow.
    p.shadow(bright, Colors::withAlpha(Colors::hex(0xFFF6D0), 0.8f), {0, 0}, 3);
    p.fill(bright, Colors::hex(0xFFF6D0));
    glm::vec2 moon{272, 548};
    // Painted over the stars, so the halo veils those near the moon and the disc hides those
    // behind it.
    p.fill(Path::circle(moon, 90), Paint::radial(moon, 90, Colors::withAlpha(Colors::hex(0xBFD4FF), 0.45f),
                                                  Colors::withAlpha(Colors::hex(0x1C2E6C), 0)));
    p.fill(Path::circle(moon, 34), Paint::linear(moon + glm::vec2(-24, 24), moon + glm::vec2(24, -24),
                                                 Colors::hex(0xFFFBE6), Colors::hex(0xF2DC9A)));
    p.fillCircle(moon + glm::vec2(10, 8), 7, Colors::withAlpha(Colors::hex(0xD9C07A), 0.6f));
    p.fillCircle(moon + glm::vec2(-12, -10), 5, Colors::withAlpha(Colors::hex(0xD9C07A), 0.6f));
    p.fillCircle(moon + glm::vec2(8, -16), 3.5f, Colors::withAlpha(Colors::hex(0xD9C07A), 0.6f));
    p.fill(hills({396, 420, 390, 426, 400}), Colors::hex(0x22486A));
    p.fill(hills({368, 356, 380, 354, 372}), Colors::hex(0x1B3C5A));
    p.fill(hills({348, 340, 352, 340, 346}), Paint::linear({0, 350}, {0, 0}, {{0, Colors::hex(0x24506A)},
                                                                             {0.5f, Colors::hex(0x1A3E56)},
                                                                             {1, Colors::hex(0x102A3E)}}));
    Path flies, cores;
    for (int i = 0; i < 16; ++i) {
        // Continues the sequence the stars used, so changing the number of stars also moves every
        // firefly.
        glm::vec2 at{s.next() * kW, 14 + s.next() * 100};
        flies.add(Path::circle(at, 3));
        cores.add(Path::circle(at, 1.5f));
    }
    // The larger circles are drawn only as a blurred glow; the sharp spot comes from the smaller
    // cores at the same places.
    p.shadow(flies, Colors::withAlpha(Colors::hex(0xFFF08A), 0.8f), {0, 0}, 4);
    p.fill(cores, Colors::hex(0xFFF6C0));
}

// Takes a plain function pointer, so a recipe cannot capture anything and its picture depends on
// its own code alone.
SpritePtr background(void (*paint)(Painter&)) {
    return Sprite::fromRecipe({kW, kH}, paint, {0.5f, 0.5f}, kPixelsPerUnit, glm::vec4(0.0f), 2.0f);
}

}  // namespace

// Registers a builder for each background under its catalog path; a picture is made when its
// builder is called.
void addBackgroundArt(ArtCatalog& catalog) {
    catalog.addSprite(ArtPaths::kBackgroundMeadow, [] { return background(paintMeadow); });
    catalog.addSprite(ArtPaths::kBackgroundSunset, [] { return background(paintSunset); });
    catalog.addSprite(ArtPaths::kBackgroundNight, [] { return background(paintNight); });
}

}  // namespace vantrel::art
