/*
 * Paints the loot bodies: paintLootBody picks a painter by the look's family, and the painter
 * takes its shape from the variant and its colours from main and accent. Coordinates are canvas
 * pixels with y up. Light is taken to come from the upper left, so drop shadows are offset to the
 * right and down. What is painted later covers what came before, so the order of the calls is the
 * layering. Nothing is carried over from one picture to the next, and a painter that moves the
 * canvas restores it before it goes on.
 */
#include "art/LootFamilies.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vantrel::art {

namespace {

const glm::vec2 kLight = glm::normalize(glm::vec2(-1.0f, 1.0f));
// Coins and gems are laid out around this point. The potion, shield, crown, trophy and relic
// painters and the crystals' rock write their coordinates out, so they would not follow a change
// of kLootCenter.
constexpr glm::vec2 C = kLootCenter;

// Works in two halves: 0 is the dark tone, 0.5 the base and 1 the light one, so 0.75 lies midway
// between base and light. The clamp keeps a k outside the range from overshooting the end tones.
Color lit(const Tones& t, float k) {  // k 0 (in shade) .. 1 (in light)
    k = std::clamp(k, 0.0f, 1.0f);
    return k < 0.5f ? Colors::lerp(t.dark, t.base, k * 2.0f) : Colors::lerp(t.base, t.light, (k - 0.5f) * 2.0f);
}

glm::vec4 circleBox(glm::vec2 c, float r) { return {c.x - r, c.y - r, 2 * r, 2 * r}; }

// A mark pressed out of metal: dark below-right, light above-left, the face on top.
void emboss(Painter& p, const Path& mark, const Tones& t) {
    p.save().translate({1.8f, -1.8f});
    p.fill(mark, Colors::withAlpha(t.ink, 0.55f));
    p.restore();
    p.save().translate({-1.2f, 1.2f});
    p.fill(mark, tint(t.light, 0.4f));
    p.restore();
    p.fill(mark, tint(t.base, 0.12f));
}

// A small round jewel with its glint, for crowns and stands.
void jewel(Painter& p, glm::vec2 c, float r, Color color) {
    Tones t = tonesOf(color);
    Path g = Path::circle(c, r);
    p.fill(g, Paint::radial(c + glm::vec2(-r * 0.35f, r * 0.35f), r * 1.3f, t.light, t.dark));
    p.outline(g, t.ink, std::max(1.5f, r * 0.25f));
    p.fillCircle(c + glm::vec2(-r * 0.35f, r * 0.35f), r * 0.3f, Colors::withAlpha(Colors::white, 0.85f));
}

// One ring of facets between two outlines with as many corners.
void facetRing(Painter& p, const std::vector<glm::vec2>& outer, const std::vector<glm::vec2>& inner, glm::vec2 center,
               const Tones& t) {
    // inner is read with outer's indices, so it needs at least as many corners, in the same order.
    // The last facet wraps round to corner 0.
    size_t n = outer.size();
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        glm::vec2 mid = (outer[i] + outer[j]) * 0.5f - center;
        // The direction from the centre to the edge's middle stands in for the way the facet
        // faces. Moved from -1..1 to 0..1, it gives 1 toward the upper left, 0 toward the lower
        // right and 0.5 square to the light. An edge whose middle is the centre itself would have
        // no direction to normalize.
        float k = 0.5f + 0.5f * glm::dot(glm::normalize(mid), kLight);
        std::vector<glm::vec2> quad{outer[i], outer[j], inner[j], inner[i]};
        // Even facets get 0.1 more, so that neighbours with nearly equal light can be told apart.
        // The factor 0.9 leaves room for it: 1 * 0.9 + 0.1 still ends at 1.
        p.fill(Path::polygon(quad), lit(t, k * 0.9f + (i % 2 ? 0.0f : 0.1f)));
        p.stroke(Path::polygon(quad), Colors::withAlpha(tint(t.light, 0.5f), 0.35f), 1.2f);
    }
}

}  // namespace

// A unit heart scaled by s around c: the tip is s below c and the notch between the lobes 0.55 s
// above. The right half repeats the left one with x negated and the points in reverse, so a change
// of shape has to be made in both.
Path heartPath(glm::vec2 c, float s) {
    auto at = [&](float x, float y) { return c + glm::vec2(x, y) * s; };
    Path h;
    h.moveTo(at(0, -1))
        .cubicTo(at(-0.25f, -0.7f), at(-1.05f, -0.2f), at(-1.0f, 0.35f))
        .cubicTo(at(-0.95f, 0.9f), at(-0.25f, 1.05f), at(0, 0.55f))
        .cubicTo(at(0.25f, 1.05f), at(0.95f, 0.9f), at(1.0f, 0.35f))
        .cubicTo(at(1.05f, -0.2f), at(0.25f, -0.7f), at(0, -1))
        .close();
    return h;
}

// s holds half sizes for the two axes, though the sides stand at 0.9 of the width. The top edge
// peaks at 0.92, halfway between the corners at 0.82 and the control point at 1.02: with s.y = 52
// that is about 48 above c.
Path shieldPath(glm::vec2 c, glm::vec2 s) {
    auto at = [&](float x, float y) { return c + glm::vec2(x, y) * s; };
    Path h;
    h.moveTo(at(-0.9f, 0.82f))
        .quadTo(at(0, 1.02f), at(0.9f, 0.82f))
        .lineTo(at(0.9f, 0.15f))
        .cubicTo(at(0.9f, -0.45f), at(0.42f, -0.82f), at(0, -1))
        .cubicTo(at(-0.42f, -0.82f), at(-0.9f, -0.45f), at(-0.9f, 0.15f))
        .close();
    return h;
}

// Builds a cut stone from its outline: a ring of facets, a flat top that is the outline scaled by
// `table`, and ink of width `edge`. The flat top is shifted up and left, which makes the facets on
// the shaded side wider, while the light on them is still worked out from the true centre. The
// outline has to go round that centre.
void facetedGem(Painter& p, const std::vector<glm::vec2>& outer, glm::vec2 center, const Tones& t, float table,
                float edge) {
    Path body = Path::polygon(outer);
    p.shadow(body, Colors::withAlpha(Colors::black, 0.3f), {2.5f, -4.0f}, 5.0f);
    std::vector<glm::vec2> inner = scaled(outer, center + glm::vec2(-2.0f, 2.0f), table);
    facetRing(p, outer, inner, center, t);
    glm::vec4 box = boxOf(inner);
    p.fill(Path::polygon(inner), Paint::linear({box.x, box.y + box.w}, {box.x + box.z, box.y}, tint(t.light, 0.25f),
                                               t.base));
    p.outline(body, t.ink, edge);
}

// The variant picks the mark and the extras: 0 a star, 1 a heart, 2 a crown, 3 a square hole with
// four studs; 1 and 2 also get beads along the rim. The discs go on from large to small, so what
// stays visible of a covered one is a ring.
void paintCoin(Painter& p, const LootLook& look) {
    Tones t = tonesOf(look.main);
    const float R = 45.0f;
    bool holed = look.variant == 3;
    auto disc = [&](glm::vec2 c, float r) {
        Path d = Path::circle(c, r);
        // Reversed against the circle so that it cuts a hole. Side, face and the inner discs are
        // all made by this lambda, which keeps the hole open through the layers.
        if (holed) d.add(Path::rect(C.x - 11, C.y - 11, 22, 22).reversed());
        return d;
    };
    // The coin's edge shows below its face, which gives it thickness.
    Path side = disc(C + glm::vec2(0, -6), R);
    Path face = disc(C, R);
    Path all = side;
    all.add(Path::circle(C, R));
    p.shadow(all, Colors::withAlpha(Colors::black, 0.3f), {2.5f, -4.0f}, 5.0f);
    p.fill(side, Paint::linear({C.x - R, 0}, {C.x + R, 0}, t.base, t.ink));
    p.fill(face, litGradient(circleBox(C, R), t));
    // A sunken ring inside the rim, then the raised field.
    p.fill(disc(C, R - 8), Paint::linear(C + glm::vec2(-30, 30), C + glm::vec2(30, -30), t.dark, tint(t.light, 0.3f)));
    // Leaves 3.5 px of the sunken disc in sight (37 against 33.5). The tones here stay near the
    // base colour, so the field looks flat and the mark stands out.
    p.fill(disc(C, R - 11.5f), litGradient(circleBox(C, R - 11.5f), Tones{tint(t.base, 0.3f), t.base,
                                                                          shade(t.base, 0.12f), t.ink}));
    // Twenty beads 18 degrees apart close the circle at radius 41, between the rim at 45 and the
    // sunken ring at 37.
    if (look.variant == 1 || look.variant == 2) {
        for (int i = 0; i < 20; ++i) {
            float a = glm::radians(18.0f * static_cast<float>(i));
            p.fillCircle(C + (R - 4.0f) * glm::vec2(std::cos(a), std::sin(a)), 1.6f, tint(t.light, 0.4f));
        }
    }
    switch (look.variant) {
        case 0: emboss(p, Path::star(C, 21, 9, 5), t); break;
        case 1: emboss(p, heartPath(C + glm::vec2(0, 1), 17), t); break;
        case 2: {
            std::vector<glm::vec2> crown{{-20, -12}, {20, -12}, {20, 10}, {10, 0}, {0, 16}, {-10, 0}, {-20, 10}};
            for (auto& q : crown) q += C;
            emboss(p, Path::roundedPolygon(crown, 2.5f), t);
            break;
        }
        default:
            // The studs sit on the axes 22 from the centre with a radius of 4.5, so they cover
            // 17.5 to 26.5: clear of the hole, which ends at 11, and of the field's edge at 33.5.
            for (int i = 0; i < 4; ++i) {
                float a = glm::radians(90.0f * static_cast<float>(i));
                emboss(p, Path::circle(C + 22.0f * glm::vec2(std::cos(a), std::sin(a)), 4.5f), t);
            }
            p.outline(Path::rect(C.x - 11, C.y - 11, 22, 22).reversed(), Colors::withAlpha(look.accent, 0.9f), 3.0f);
            break;
    }
    glint(p, C + glm::vec2(-20, 22), {13, 6}, 40, 0.6f);
    p.outline(all, t.ink, 4.0f);
}

void paintGem(Painter& p, const LootLook& look) {
    Tones t = tonesOf(look.main);
    // The cuts below light their facets through t, so replacing the light tone before the switch
    // gives the accent colour to the bright side of all of them.
    t.light = tint(look.accent, 0.3f);
    switch (look.variant) {
        case 0: facetedGem(p, circlePoints(C, 47, 10), C, t, 0.5f); break;
        case 1: facetedGem(p, Path::regularPoints(C, 49, 6, 90), C, t, 0.5f); break;
        case 2: {
            float x0 = C.x - 37, x1 = C.x + 37, y0 = C.y - 45, y1 = C.y + 45, k = 15;
            std::vector<glm::vec2> outer{{x0 + k, y0}, {x1 - k, y0}, {x1, y0 + k}, {x1, y1 - k},
                                         {x1 - k, y1}, {x0 + k, y1}, {x0, y1 - k}, {x0, y0 + k}};
            // A step cut: two rings of facets around a long table.
            std::vector<glm::vec2> mid = scaled(outer, C + glm::vec2(-1, 1), 0.78f);
            Path body = Path::polygon(outer);
            p.shadow(body, Colors::withAlpha(Colors::black, 0.3f), {2.5f, -4.0f}, 5.0f);
            facetRing(p, outer, mid, C, t);
            // Scaling the same outline to 0.78 and 0.56 keeps the corner count, as facetRing
            // needs, and makes two steps of nearly equal width: the half width of 37 becomes about
            // 29 and then 21.
            std::vector<glm::vec2> inner = scaled(outer, C + glm::vec2(-2, 2), 0.56f);
            facetRing(p, mid, inner, C, Tones{tint(t.light, 0.2f), tint(t.base, 0.1f), t.base, t.ink});
            glm::vec4 box = boxOf(inner);
            p.fill(Path::polygon(inner), Paint::linear({box.x, box.y + box.w}, {box.x + box.z, box.y}, t.light, t.base));
            p.outline(body, t.ink, 4.0f);
            break;
        }
        default: {
            // Seen from the side: a crown of three facets above the girdle, a pavilion below.
            float gy = C.y + 8, ty = C.y + 36, cy = C.y - 46;
            // Four corner positions along the girdle and four along the table bound three columns;
            // facet i lies between entries i and i + 1. Their ends, 49 and 28, are repeated in the
            // outline below and must change with it.
            std::vector<float> g{-49, -18, 18, 49}, top{-28, -10, 10, 28};
            std::vector<glm::vec2> outline{{C.x - 49, gy}, {C.x - 28, ty}, {C.x + 28, ty}, {C.x + 49, gy}, {C.x, cy}};
            Path body = Path::polygon(outline);
            p.shadow(body, Colors::withAlpha(Colors::black, 0.3f), {2.5f, -4.0f}, 5.0f);
            // These values are set by hand instead of coming from kLight: brightness falls from
            // left to right, and a pavilion facet is darker than the crown facet above it.
            const float crownK[3] = {1.0f, 0.78f, 0.45f}, pavK[3] = {0.55f, 0.3f, 0.1f};
            for (int i = 0; i < 3; ++i) {
                std::vector<glm::vec2> q{{C.x + g[i], gy}, {C.x + g[i + 1], gy}, {C.x + top[i + 1], ty}, {C.x + top[i], ty}};
                p.fill(Path::polygon(q), lit(t, crownK[i]));
                std::vector<glm::vec2> tri{{C.x + g[i], gy}, {C.x + g[i + 1], gy}, {C.x, cy}};
                p.fill(Path::polygon(tri), lit(t, pavK[i]));
                p.stroke(Path::polygon(q), Colors::withAlpha(tint(t.light, 0.5f), 0.4f), 1.2f);
                p.stroke(Path::polygon(tri), Colors::withAlpha(tint(t.light, 0.5f), 0.4f), 1.2f);
            }
            p.outline(body, t.ink, 4.0f);
            break;
        }
    }
    twinkle(p, C + glm::vec2(-30, 34), 11, Colors::white);
    glint(p, C + glm::vec2(-14, 16), {9, 4}, 35, 0.55f);
}

// Each shard is described in its own space, foot at the origin and tip straight up, then tilted
// and moved to its place; the shards on the left have positive tilts and those on the right
// negative ones, so a cluster fans out. The list runs from back to front, so the last shard has to
// be the one in front.
void paintCrystal(Painter& p, const LootLook& look) {
    struct Shard {
        float x, w, h, tilt;
    };
    static const std::vector<Shard> kClusters[4] = {
        {{-24, 24, 58, 24}, {24, 24, 58, -24}, {0, 30, 88, 0}},
        {{-32, 18, 46, 32}, {32, 18, 46, -32}, {-12, 24, 74, 10}, {13, 26, 84, -8}},
        {{-24, 32, 52, 18}, {24, 32, 52, -18}, {0, 40, 80, 0}},
        {{-36, 16, 40, 38}, {36, 16, 40, -38}, {-18, 20, 64, 16}, {18, 20, 64, -16}, {0, 26, 88, 0}},
    };
    // Clamped because the variant is an index here: 5 would use the last cluster rather than read
    // past the table.
    const auto& shards = kClusters[std::clamp(look.variant, 0, 3)];
    Tones t = tonesOf(look.main);
    const float baseY = 24;
    auto outlineOf = [](const Shard& s) {
        // The shoulders are at 0.72 of the height, so a shard of 88 narrows from about 63 up to
        // its tip. The fills in the second loop repeat this number.
        return std::vector<glm::vec2>{{-s.w / 2, 0}, {s.w / 2, 0}, {s.w / 2, 0.72f * s.h}, {0, s.h}, {-s.w / 2, 0.72f * s.h}};
    };
    // Shadows get a loop of their own, before the first body is painted; in a single loop a
    // shard's shadow would fall on the shards behind it.
    for (const Shard& s : shards) {
        p.save().translate({C.x + s.x, baseY}).rotate(s.tilt);
        p.shadow(Path::polygon(outlineOf(s)), Colors::withAlpha(Colors::black, 0.28f), {2.5f, -4.0f}, 5.0f);
        p.restore();
    }
    for (size_t i = 0; i < shards.size(); ++i) {
        const Shard& s = shards[i];
        Tones st = i + 1 == shards.size() ? t : tonesOf(shade(look.main, 0.08f));
        p.save().translate({C.x + s.x, baseY}).rotate(s.tilt);
        std::vector<glm::vec2> left{{-s.w / 2, 0}, {0, 0}, {0, s.h}, {-s.w / 2, 0.72f * s.h}};
        std::vector<glm::vec2> right{{0, 0}, {s.w / 2, 0}, {s.w / 2, 0.72f * s.h}, {0, s.h}};
        p.fill(Path::polygon(left), Paint::linear({0, s.h}, {0, 0}, st.light, st.base));
        p.fill(Path::polygon(right), Paint::linear({0, s.h}, {0, 0}, st.base, st.dark));
        std::vector<glm::vec2> tip{{-s.w / 2, 0.72f * s.h}, {0, 0.8f * s.h}, {0, s.h}};
        p.fill(Path::polygon(tip), tint(st.light, 0.35f));
        // The streak ends 7.5 px from the left edge. The narrowest shard, 16 wide, has its ridge
        // at 8, so it just fits; on a shard under 15 wide it would cross onto the shaded face.
        p.fill(Path::polygon({{-s.w / 2 + 3.5f, 6}, {-s.w / 2 + 7.5f, 6}, {-s.w / 2 + 7.5f, 0.66f * s.h},
                              {-s.w / 2 + 3.5f, 0.7f * s.h}}),
               Colors::withAlpha(Colors::white, 0.45f));
        p.outline(Path::polygon(outlineOf(s)), st.ink, 3.5f);
        p.restore();
    }
    // The rock the crystals grow from.
    std::vector<glm::vec2> rock{{24, 12}, {104, 12}, {100, 30}, {78, 38}, {50, 37}, {28, 30}};
    // The rock is painted after the shards and covers their flat feet at baseY.
    Tones rt = tonesOf(look.accent);
    Path r = Path::roundedPolygon(rock, 7);
    sticker(p, r, boxOf(rock), rt, 3.5f);
    p.fillCircle({44, 26}, 3, Colors::withAlpha(rt.light, 0.8f));
    p.fillCircle({86, 22}, 2.5f, Colors::withAlpha(rt.dark, 0.8f));
    twinkle(p, C + glm::vec2(-26, 36), 9, Colors::white);
}

// Each case supplies the glass, the liquid, its level and a place for the glint. The rest is
// shared, which works because the necks all reach y 102 around x 64, where lip and cork are drawn.
void paintPotion(Painter& p, const LootLook& look) {
    Tones t = tonesOf(look.main);
    Path glass;
    std::vector<glm::vec2> liquid;
    float level = 0, neckTop = 100;
    glm::vec2 glintAt{0};
    switch (look.variant) {
        case 0: {
            glm::vec2 c{64, 50};
            glass = Path::circle(c, 38);
            glass.add(Path::rect(53, 78, 22, 24));
            // The assignment inside the argument keeps the level for use after the switch, so the
            // clip and the later drawing share one value. A radius of 32 in a glass of 38 leaves a
            // wall of 6 px.
            liquid = clipBelow(circlePoints(c, 32, 48), level = 58);
            glintAt = c + glm::vec2(-18, 12);
            break;
        }
        case 1: {
            std::vector<glm::vec2> pts{{20, 12}, {108, 12}, {74, 78}, {74, 102}, {54, 102}, {54, 78}};
            glass = Path::roundedPolygon(pts, 9);
            liquid = clipBelow(scaled(pts, {64, 36}, 0.82f), level = 50);
            glintAt = {50, 44};
            break;
        }
        case 2: {
            std::vector<glm::vec2> pts{{38, 12}, {90, 12}, {90, 66}, {74, 84}, {74, 102}, {54, 102}, {54, 84}, {38, 66}};
            glass = Path::roundedPolygon(pts, 11);
            liquid = clipBelow(scaled(pts, {64, 44}, 0.84f), level = 62);
            glintAt = {48, 46};
            break;
        }
        default: {
            std::vector<glm::vec2> pts{{64, 8}, {108, 50}, {74, 82}, {74, 102}, {54, 102}, {54, 82}, {20, 50}};
            glass = Path::roundedPolygon(pts, 9);
            liquid = clipBelow(scaled(pts, {64, 48}, 0.8f), level = 56);
            glintAt = {44, 56};
            break;
        }
    }
    p.shadow(glass, Colors::withAlpha(Colors::black, 0.3f), {2.5f, -4.0f}, 5.0f);
    p.fill(glass, Paint::linear({30, 100}, {100, 10}, Colors::withAlpha(tint(look.main, 0.85f), 0.75f),
                                Colors::withAlpha(tint(look.main, 0.55f), 0.6f)));
    glm::vec4 box = boxOf(liquid);
    p.fill(Path::roundedPolygon(liquid, 5), litGradient(box, t));
    p.fill(Path::ellipse({box.x + box.z / 2, level - 1}, {box.z / 2 - 3, 3.5f}), tint(look.main, 0.4f));
    // Bubbles are placed by fractions of the liquid's box, so they move with the shape of the
    // bottle.
    p.fillCircle({box.x + box.z * 0.62f, box.y + box.w * 0.45f}, 4, Colors::withAlpha(tint(look.main, 0.7f), 0.85f));
    p.fillCircle({box.x + box.z * 0.42f, box.y + box.w * 0.25f}, 2.5f, Colors::withAlpha(tint(look.main, 0.7f), 0.85f));
    p.fillCircle({box.x + box.z * 0.72f, box.y + box.w * 0.72f}, 2, Colors::withAlpha(tint(look.main, 0.7f), 0.85f));
    glint(p, glintAt, {6, 15}, -20, 0.7f);
    p.fillCircle(glintAt + glm::vec2(4, -19), 2.5f, Colors::withAlpha(Colors::white, 0.7f));
    p.outline(glass, shade(look.main, 0.6f), 4.0f);
    // Lip and cork.
    Path lip = Path::roundedRect(49, neckTop - 4, 30, 9, 4.5f);
    p.fill(lip, Paint::linear({0, neckTop + 5}, {0, neckTop - 4}, Colors::hex(0xF4F8FF), Colors::hex(0xB9C6D8)));
    p.outline(lip, shade(look.main, 0.6f), 3.0f);
    Tones cork = tonesOf(look.accent);
    Path plug = Path::roundedRect(55, neckTop + 5, 18, 15, 4);
    p.fill(plug, litGradient({55, neckTop + 5, 18, 15}, cork));
    p.outline(plug, cork.ink, 3.0f);
}

void paintShield(Painter& p, const LootLook& look) {
    Tones rim = tonesOf(look.accent), field = tonesOf(look.main);
    glm::vec2 c{64, 64};
    Path outer = shieldPath(c, {48, 52});
    sticker(p, outer, {16, 12, 96, 105}, rim, 4.0f);
    // Smaller than the rim and 2 px higher, so the rim shows about 9 px wide at the sides, 8 at
    // the top and 13 at the tip.
    Path inner = shieldPath(c + glm::vec2(0, 2), {38, 41});
    p.fill(inner, litGradient({26, 20, 76, 84}, field));
    p.stroke(inner, shade(look.accent, 0.45f), 2.0f);
    Tones em = tonesOf(look.accent);
    Path mark;
    switch (look.variant) {
        case 0: mark = Path::star(c + glm::vec2(0, 4), 22, 9.5f, 5); break;
        case 1:
            mark = Path::roundedRect(c.x - 6, c.y - 26, 12, 54, 3);
            mark.add(Path::roundedRect(c.x - 22, c.y + 4, 44, 12, 3));
            break;
        case 2:
            mark = Path::roundedPolygon(
                {{c.x - 26, c.y - 10}, {c.x, c.y + 14}, {c.x + 26, c.y - 10}, {c.x + 26, c.y - 26}, {c.x, c.y - 2},
                 {c.x - 26, c.y - 26}},
                3);
            break;
        default:
            mark = Path::roundedPolygon({{c.x + 6, c.y + 30}, {c.x - 16, c.y - 2}, {c.x - 2, c.y - 2}, {c.x - 8, c.y - 28},
                                         {c.x + 16, c.y + 6}, {c.x + 2, c.y + 6}},
                                        2);
            em = tonesOf(Colors::hex(0xFFD23A));
            break;
    }
    p.shadow(mark, Colors::withAlpha(Colors::black, 0.35f), {1.5f, -2.5f}, 2.5f);
    // One gradient box serves all four marks: 52 by 58 spans the widest, the chevron (26 to either
    // side), and the tallest, the bolt (28 down, 30 up).
    p.fill(mark, litGradient({c.x - 26, c.y - 28, 52, 58}, em));
    p.outline(mark, em.ink, 2.5f);
    for (glm::vec2 q : {glm::vec2{27, 92}, glm::vec2{101, 92}, glm::vec2{64, 17}})
        jewel(p, q, 4, tint(look.accent, 0.1f));
    glint(p, {38, 96}, {11, 5}, 20, 0.6f);
}

void paintCrown(Painter& p, const LootLook& look) {
    Tones t = tonesOf(look.main);
    // Variants 1 and 3 have five tips, the others three. In both lists the first two points are
    // the foot, followed by tips at even places and valleys at odd ones, an order the loop over
    // the tips depends on.
    bool five = look.variant == 1 || look.variant == 3;
    std::vector<glm::vec2> top = five ? std::vector<glm::vec2>{{20, 44}, {108, 44}, {116, 94}, {98, 70}, {86, 102},
                                                               {75, 72}, {64, 110}, {53, 72}, {42, 102}, {30, 70}, {12, 94}}
                                      : std::vector<glm::vec2>{{20, 44}, {108, 44}, {114, 98}, {88, 68}, {64, 108},
                                                               {40, 68}, {14, 98}};
    Path crown = Path::roundedPolygon(top, 3);
    Path band = Path::roundedRect(16, 20, 96, 28, 9);
    Path all = crown;
    all.add(band);
    p.shadow(all, Colors::withAlpha(Colors::black, 0.3f), {2.5f, -4.0f}, 5.0f);
    // Painted before the crown, so that the velvet shows in the gaps between the tips and not over
    // the metal.
    if (look.variant == 2) {
        Path velvet = Path::ellipse({64, 62}, {40, 34});
        p.fill(velvet, Paint::radial({54, 74}, 44, Colors::hex(0xE0314A), Colors::hex(0x7A0F2A)));
    }
    p.fill(crown, litGradient({12, 44, 104, 66}, t));
    p.outline(crown, t.ink, 4.0f);
    // Balls on the tips (a cross on the velvet crown's middle).
    for (size_t i = 2; i < top.size(); i += 2) {
        glm::vec2 tip = top[i];
        if (look.variant == 2 && std::abs(tip.x - 64) < 1) {
            Path cross = Path::roundedRect(60, 104, 8, 20, 2);
            cross.add(Path::roundedRect(54, 111, 20, 7, 2));
            p.fill(cross, litGradient({54, 104, 20, 20}, t));
            p.outline(cross, t.ink, 3.0f);
            continue;
        }
        Path ball = Path::circle(tip, five ? 5.5f : 7.0f);
        p.fill(ball, Paint::radial(tip + glm::vec2(-2, 2), 8, t.light, t.base));
        p.outline(ball, t.ink, 3.0f);
    }
    p.fill(band, Paint::linear({0, 48}, {0, 20}, t.light, t.dark));
    p.outline(band, t.ink, 4.0f);
    p.fill(Path::roundedRect(22, 40, 84, 4, 2), Colors::withAlpha(Colors::white, 0.45f));
    if (look.variant == 3) {
        for (int i = 0; i < 9; ++i) p.fillCircle({24.0f + 10.0f * static_cast<float>(i), 48}, 3.2f, Colors::hex(0xFFF8F0));
    }
    facetedGem(p, Path::regularPoints({64, 34}, 11, 4, 90), {64, 34}, tonesOf(look.accent), 0.5f, 2.5f);
    jewel(p, {36, 34}, 6, look.accent);
    jewel(p, {92, 34}, 6, look.accent);
    glint(p, {34, 64}, {10, 4}, 60, 0.5f);
}

void paintTrophy(Painter& p, const LootLook& look) {
    // Variants 0 and 1 are one metal throughout; from 2 on the bowl has the main colour, and
    // handles, stem and foot take the accent. The bowl is painted after those three, so it covers
    // the inner part of the handles and the top of the stem.
    bool metalCup = look.variant < 2;
    Tones cup = tonesOf(look.main), metal = tonesOf(metalCup ? look.main : look.accent);
    Path bowl;
    bowl.moveTo({26, 108}).lineTo({102, 108}).cubicTo({102, 72}, {86, 54}, {64, 52}).cubicTo({42, 54}, {26, 72}, {26, 108}).close();
    Path handles = Path::ring({27, 84}, 16, 9);
    handles.add(Path::ring({101, 84}, 16, 9));
    Path stem = Path::roundedPolygon({{56, 56}, {72, 56}, {76, 33}, {52, 33}}, 2);
    Path foot = Path::roundedRect(44, 26, 40, 10, 4);
    Path base = Path::roundedRect(32, 12, 64, 17, 5);
    Path all = bowl;
    all.add(handles).add(stem).add(foot).add(base);
    p.shadow(all, Colors::withAlpha(Colors::black, 0.3f), {2.5f, -4.0f}, 5.0f);
    p.fill(handles, litGradient({11, 68, 106, 32}, metal));
    p.outline(handles, metal.ink, 3.5f);
    p.fill(stem, Paint::linear({52, 0}, {76, 0}, metal.light, metal.dark));
    p.outline(stem, metal.ink, 3.0f);
    p.fill(foot, litGradient({44, 26, 40, 10}, metal));
    p.outline(foot, metal.ink, 3.0f);
    Tones plinth = tonesOf(metalCup ? Colors::hex(0x6B4A9E) : Colors::hex(0x3B4A6B));
    p.fill(base, litGradient({32, 12, 64, 17}, plinth));
    p.outline(base, plinth.ink, 3.5f);
    p.fill(Path::roundedRect(52, 17, 24, 7, 2), Colors::withAlpha(tint(metal.light, 0.3f), 0.9f));
    p.fill(bowl, litGradient({26, 52, 76, 56}, cup));
    p.outline(bowl, cup.ink, 4.0f);
    Path mouth = Path::ellipse({64, 107}, {36, 6});
    p.fill(mouth, Paint::linear({0, 113}, {0, 101}, cup.ink, cup.dark));
    p.stroke(mouth, tint(cup.light, 0.2f), 2.0f);
    Tones star = tonesOf(look.accent);
    Path s = Path::roundedPolygon(Path::starPoints({64, 82}, 15, 6.5f, 5), 1.5f);
    p.shadow(s, Colors::withAlpha(Colors::black, 0.3f), {1, -2}, 2);
    p.fill(s, litGradient({49, 67, 30, 30}, star));
    p.outline(s, star.ink, 2.5f);
    glint(p, {40, 90}, {5, 13}, -15, 0.6f);
}

// Variants 0 and 2 place an orb on a stand; 1 and the default are free shapes without one. The
// stand must come first: the orb, centred at y 74 with radius 34, reaches down to 40, just below
// the cup's top at 42, and has to cover it there.
void paintRelic(Painter& p, const LootLook& look) {
    Tones t = tonesOf(look.main), acc = tonesOf(look.accent);
    auto stand = [&](const Tones& m) {
        Path foot = Path::roundedRect(38, 12, 52, 13, 5);
        Path cup = Path::roundedPolygon({{42, 24}, {86, 24}, {98, 42}, {30, 42}}, 4);
        Path prongs = Path::roundedPolygon({{30, 40}, {40, 40}, {30, 66}}, 2);
        prongs.add(Path::roundedPolygon({{88, 40}, {98, 40}, {98, 66}}, 2));
        Path all = foot;
        all.add(cup).add(prongs);
        p.shadow(all, Colors::withAlpha(Colors::black, 0.3f), {2.5f, -4.0f}, 5.0f);
        p.fill(prongs, litGradient({30, 40, 68, 26}, m));
        p.outline(prongs, m.ink, 3.0f);
        p.fill(foot, litGradient({38, 12, 52, 13}, m));
        p.outline(foot, m.ink, 3.0f);
        p.fill(cup, litGradient({30, 24, 68, 18}, m));
        p.outline(cup, m.ink, 3.5f);
    };
    auto orb = [&](glm::vec2 c, float r, Color inner, Color outer) {
        Path o = Path::circle(c, r);
        p.shadow(o, Colors::withAlpha(tint(look.main, 0.3f), 0.9f), {0, 0}, 14);
        // The colour passes through the look's main one at 0.55 of the way. With the centre
        // shifted by 0.3 r on both axes the far rim is about 1.42 r away, so a radius of 1.4 r
        // reaches the outer colour right at the edge.
        p.fill(o, Paint::radial(c + glm::vec2(-r * 0.3f, r * 0.3f), r * 1.4f, {{0, inner}, {0.55f, look.main}, {1, outer}}));
        p.outline(o, t.ink, 4.0f);
        glint(p, c + glm::vec2(-r * 0.4f, r * 0.45f), {r * 0.32f, r * 0.15f}, 40, 0.7f);
    };
    switch (look.variant) {
        case 0: {
            glm::vec2 c{64, 74};
            stand(acc);
            orb(c, 34, Colors::hex(0xCFF4FF), Colors::hex(0x10246E));
            for (glm::vec3 s : {glm::vec3{52, 66, 5}, glm::vec3{76, 84, 6.5f}, glm::vec3{72, 58, 3.5f}, glm::vec3{58, 90, 3}})
                twinkle(p, {s.x, s.y}, s.z, Colors::white);
            break;
        }
        case 1: {
            glm::vec2 c{64, 66};
            Path rays = Path::roundedPolygon(Path::starPoints(c, 54, 38, 12, 90), 2);
            p.shadow(rays, Colors::withAlpha(tint(look.accent, 0.2f), 0.9f), {0, 0}, 12);
            p.fill(rays, Paint::radial(c, 54, {{0, acc.light}, {0.7f, look.accent}, {1, look.main}}));
            p.outline(rays, shade(look.main, 0.55f), 3.5f);
            Path disc = Path::circle(c, 32);
            p.fill(disc, Paint::radial(c + glm::vec2(-10, 10), 44, acc.light, t.dark));
            p.outline(disc, shade(look.main, 0.55f), 3.5f);
            p.stroke(Path::circle(c, 23), Colors::withAlpha(tint(look.accent, 0.4f), 0.8f), 2.5f);
            facetedGem(p, circlePoints(c, 14, 8), c, tonesOf(Colors::hex(0xF0284E)), 0.5f, 2.5f);
            glint(p, c + glm::vec2(-14, 16), {8, 4}, 40, 0.6f);
            break;
        }
        case 2: {
            glm::vec2 c{64, 74};
            stand(acc);
            orb(c, 34, Colors::hex(0xF4D8FF), Colors::hex(0x1E0844));
            // Moves the origin to the orb's centre, as the arcs are written around (0, 0). Both
            // sweep 230 degrees and start half a turn apart (200 and 20), so they form two arms.
            // The dot after the restore uses canvas coordinates again.
            p.save().translate(c).rotate(-20);
            Path swirl;
            swirl.arc({0, 0}, 20, 200, 430);
            p.stroke(swirl, Colors::withAlpha(Colors::white, 0.55f), 3.0f);
            Path swirl2;
            swirl2.arc({0, 0}, 11, 20, 250);
            p.stroke(swirl2, Colors::withAlpha(Colors::white, 0.7f), 2.5f);
            p.restore();
            p.fillCircle(c, 4, Colors::white);
            break;
        }
        default: {
            glm::vec2 c{64, 66};
            p.shadow(Path::circle(c, 50), Colors::withAlpha(Colors::hex(0xFFF0A0), 0.9f), {0, 0}, 14);
            p.fill(Path::ring(c, 56, 50), Colors::withAlpha(Colors::white, 0.6f));
            Path star = Path::roundedPolygon(Path::starPoints(c, 54, 25, 5), 6);
            p.shadow(star, Colors::withAlpha(Colors::black, 0.3f), {2.5f, -4.0f}, 5.0f);
            p.fill(star, Paint::linear({14, 116}, {114, 16},
                                       {{0.0f, Colors::hex(0xFF5470)}, {0.2f, Colors::hex(0xFFA53A)},
                                        {0.4f, Colors::hex(0xFFE84A)}, {0.6f, Colors::hex(0x4BE08A)},
                                        {0.8f, Colors::hex(0x3FA8FF)}, {1.0f, Colors::hex(0xA24DFF)}}));
            p.fill(Path::roundedPolygon(Path::starPoints(c + glm::vec2(-2, 3), 30, 14, 5), 3),
                   Colors::withAlpha(Colors::white, 0.45f));
            p.outline(star, Colors::hex(0x4A1E7A), 4.0f);
            glint(p, c + glm::vec2(-12, 18), {8, 4}, 40, 0.7f);
            break;
        }
    }
}

// There is no default, so a family added to the enum draws nothing until it has a case here. The
// painters read main, accent and variant but not the family, so one can also be called directly,
// as the shopping cart icon does.
void paintLootBody(Painter& p, const LootLook& look) {
    switch (look.family) {
        case LootFamily::Coin: paintCoin(p, look); break;
        case LootFamily::Gem: paintGem(p, look); break;
        case LootFamily::Crystal: paintCrystal(p, look); break;
        case LootFamily::Potion: paintPotion(p, look); break;
        case LootFamily::Shield: paintShield(p, look); break;
        case LootFamily::Crown: paintCrown(p, look); break;
        case LootFamily::Trophy: paintTrophy(p, look); break;
        case LootFamily::Relic: paintRelic(p, look); break;
    }
}

}  // namespace vantrel::art
