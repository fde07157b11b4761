// Interface pictures: sliced panels and buttons, and the icons of the screens.
//
// Sliced sprites keep their corners (border in pixels) and stretch the rest; use them with
// Image::Type::Sliced. Glyph icons (sound, vibrate, settings) are white with a dark edge so
// that they read on any button; the rest are full-colour stickers.

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "art/ArtCatalog.h"
#include "art/ArtPaths.h"
#include "art/ArtStyle.h"
#include "art/LootArt.h"
#include "art/LootFamilies.h"
#include "art/PlatformArt.h"

namespace vantrel::art {

namespace {

// Edge colour shared by the glyphs, the panel and the red off marks. Buttons and the full-colour
// icons take the ink of their own tones, so a change here does not reach them.
const Color kInk = Colors::hex(0x26305A);
const Color kRed = Colors::hex(0xFF4D5E);
// Canvas side of the pictures made through icon(). Their painters hold plain coordinates for 128 x
// 128 with y pointing up, so changing this alone would crop them or push them off centre.
constexpr int kIcon = 128;

// A white shape with the house's dark edge and a soft shadow.
void glyph(Painter& p, const Path& shape, Color fill = Colors::white) {
    p.shadow(shape, Colors::withAlpha(Colors::black, 0.3f), {2, -4}, 4);
    p.fill(shape, fill);
    p.outline(shape, kInk, 5);
}

// A thick line with the dark edge: drawn as a dark wide stroke under a white one.
void glyphLine(Painter& p, const Path& line, float width, Color color = Colors::white) {
    // The extra 10 gives 5 pixels of edge on each side: a line of width 8 lies on a dark one of
    // 18. The dark stroke must come first or it would cover the light one.
    p.stroke(line, kInk, width + 10);
    p.stroke(line, color, width);
}

// Returns the corners of a straight bar in order around its edge, so the polygon does not cross
// itself. n is the direction turned a quarter left: from (0,0) to (10,0) with half width 2 the
// corners are (0,-2), (10,-2), (10,2), (0,2). The two ends must differ, since a zero vector cannot
// be normalized.
std::vector<glm::vec2> bar(glm::vec2 a, glm::vec2 b, float halfWidth) {
    glm::vec2 d = glm::normalize(b - a), n{-d.y, d.x};
    return {a - n * halfWidth, b - n * halfWidth, b + n * halfWidth, a + n * halfWidth};
}

// arm counts along x and y, not along the diagonal: centre (94,64) with arm 15 gives a first
// centre line from (79,49) to (109,79), about 42 long.
Path cross(glm::vec2 c, float arm, float halfWidth) {
    Path x = Path::roundedPolygon(bar(c + glm::vec2(-arm, -arm), c + glm::vec2(arm, arm), halfWidth), halfWidth * 0.8f);
    x.add(Path::roundedPolygon(bar(c + glm::vec2(-arm, arm), c + glm::vec2(arm, -arm), halfWidth), halfWidth * 0.8f));
    return x;
}

void paintPanel(Painter& p) {
    // Spans 8 to 120 across and 12 to 120 up. The wider margin below leaves room for the shadow,
    // which falls downwards.
    Path face = Path::roundedRect(8, 12, 112, 108, 32);
    p.shadow(face, Colors::withAlpha(Colors::hex(0x0B1030), 0.35f), {0, -5}, 6);
    p.fill(face, Paint::linear({0, 120}, {0, 12}, Colors::white, Colors::hex(0xE6EEF8)));
    // Runs 5 pixels inside the face on every side; the radius drops from 32 to 27 with it, which
    // keeps the corners concentric.
    p.stroke(Path::roundedRect(13, 17, 102, 98, 27), Colors::withAlpha(Colors::hex(0xBFD0E6), 0.9f), 2);
    p.outline(face, kInk, 4);
}

void paintInset(Painter& p) {
    Path well = Path::roundedRect(4, 4, 88, 88, 24);
    p.fill(well, Colors::hex(0xC6D6EC));
    // Ends 4 pixels below the top of the well, so a darker strip stays visible from y 88 to 92 and
    // makes the surface look sunken.
    p.fill(Path::roundedRect(4, 4, 88, 84, 24), Colors::hex(0xDCE7F6));
    p.outline(well, Colors::hex(0x9DB2D0), 2.5f);
}

// Lip and face are the same shape 8 pixels apart, so the strip of lip left showing below the face
// gives the button its thickness. Shadow and outline use both joined, which treats them as one
// body.
void paintButton(Painter& p, Color base) {
    Tones t = tonesOf(base);
    Path lip = Path::roundedRect(6, 8, 84, 82, 28);
    Path face = Path::roundedRect(6, 16, 84, 82, 28);
    Path all = lip;
    all.add(face);
    p.shadow(all, Colors::withAlpha(Colors::black, 0.3f), {0, -4}, 4);
    p.fill(lip, t.dark);
    p.fill(face, Paint::linear({0, 98}, {0, 16}, t.light, t.base));
    // The gloss lies at y 74 to 90, inside the top border of the sliced sprite, so a taller button
    // does not stretch it in height.
    p.fill(Path::roundedRect(16, 74, 64, 16, 8), Colors::withAlpha(Colors::white, 0.35f));
    p.outline(all, t.ink, 4);
}

void paintSpeaker(Painter& p) {
    glyph(p, Path::roundedPolygon({{18, 48}, {40, 48}, {64, 26}, {64, 102}, {40, 80}, {18, 80}}, 5));
}

void paintSoundOn(Painter& p) {
    // The dark strokes of the two arcs reach radius 29 and 27 and overlap a little, but the white
    // lines, 16 to 24 and 32 to 40, stay clear of each other.
    for (float r : {20.0f, 36.0f}) {
        Path arc;
        arc.arc({66, 64}, r, -48, 48);
        glyphLine(p, arc, 8);
    }
    // Drawn after the waves so that its edge and shadow lie on top of them.
    paintSpeaker(p);
}

void paintSoundOff(Painter& p) {
    paintSpeaker(p);
    Path x = cross({94, 64}, 15, 5.5f);
    p.shadow(x, Colors::withAlpha(Colors::black, 0.3f), {2, -4}, 3);
    p.fill(x, kRed);
    p.outline(x, kInk, 4);
}

// Two beamed eighth notes.
void paintNotes(Painter& p) {
    Path notes;
    for (glm::vec2 head : {glm::vec2{38, 34}, glm::vec2{84, 42}}) {
        // Head, stem and beam go into one path, so glyph() shades and edges the pair of notes as a
        // single shape.
        notes.add(Path::ellipse(head, {15, 11}));
        notes.add(Path::roundedRect(head.x + 8, head.y, 8, 62, 3));
    }
    // The beam climbs 8 pixels from left to right, as the heads do (34 to 42). The stems end at y
    // 96 and 104, inside the beam, so no gap shows at the joints.
    notes.add(Path::roundedPolygon({{46, 90}, {100, 98}, {100, 114}, {46, 106}}, 3));
    glyph(p, notes);
}

void paintMusicOn(Painter& p) { paintNotes(p); }

void paintMusicOff(Painter& p) {
    paintNotes(p);
    // Sits over the lower right, where it overlaps the second note head, so it is painted last
    // with a shadow and edge of its own.
    Path x = cross({98, 26}, 15, 5.5f);
    p.shadow(x, Colors::withAlpha(Colors::black, 0.3f), {2, -4}, 3);
    p.fill(x, kRed);
    p.outline(x, kInk, 4);
}

void paintPhone(Painter& p) {
    Path phone = Path::roundedRect(44, 18, 40, 92, 11);
    glyph(p, phone);
    p.fill(Path::roundedRect(50, 30, 28, 64, 5), Colors::hex(0x9FD0FF));
    // Centred in the strip between the bottom of the body at y 18 and the bottom of the screen at
    // y 30.
    p.fillCircle({64, 24}, 3, kInk);
}

void paintVibrateOn(Painter& p) {
    for (float side : {-1.0f, 1.0f}) {
        for (float k : {0.0f, 1.0f}) {
            // side mirrors the zigzag and k picks the nearer or farther one: x is 94 and 106 on
            // the right, 34 and 22 on the left. The farther waves are also shorter, y 50 to 78
            // against 44 to 84.
            float x = 64 + side * (30 + 12 * k);
            Path wave;
            wave.moveTo({x, 44 + 6 * k}).lineTo({x + side * 5, 56}).lineTo({x - side * 5, 70}).lineTo({x, 84 - 6 * k});
            glyphLine(p, wave, 5);
        }
    }
    // Comes last because the dark edge of the nearer waves reaches under the phone's sides.
    paintPhone(p);
}

void paintVibrateOff(Painter& p) {
    paintPhone(p);
    // Laid over the finished phone from lower left to upper right; the bar is 12 wide with its
    // corners rounded by 5.
    Path slash = Path::roundedPolygon(bar({30, 26}, {98, 102}, 6), 5);
    p.shadow(slash, Colors::withAlpha(Colors::black, 0.3f), {2, -4}, 3);
    p.fill(slash, kRed);
    p.outline(slash, kInk, 4);
}

void paintSettings(Painter& p) {
    std::vector<glm::vec2> teeth;
    const int n = 32;
    for (int i = 0; i < n; ++i) {
        // Four points make one tooth and one gap, so 32 points give 8 teeth. Points 0 and 1, at
        // about 5.6 and 16.9 degrees, lie on radius 50, and points 2 and 3 on radius 38. Keep n a
        // multiple of 4, or the last tooth will not match the others.
        float a = glm::two_pi<float>() * (static_cast<float>(i) + 0.5f) / n;
        float r = (i % 4 < 2) ? 50.0f : 38.0f;
        teeth.push_back(glm::vec2(64, 64) + r * glm::vec2(std::cos(a), std::sin(a)));
    }
    Path gear = Path::roundedPolygon(teeth, 4);
    // The hub circle is reversed so that it cuts a hole in the gear instead of adding a filled
    // disc.
    gear.add(Path::circle({64, 64}, 15).reversed());
    glyph(p, gear);
    p.stroke(Path::circle({64, 64}, 26), Colors::withAlpha(Colors::hex(0xBFD0E6), 0.9f), 3);
}

void paintClose(Painter& p) {
    Tones red = tonesOf(kRed);
    Path disc = Path::circle({64, 64}, 50);
    // The box repeats the bounds of the disc (64 - 50 = 14, side 100), so the two numbers must
    // change together.
    sticker(p, disc, {14, 14, 100, 100}, red, 5);
    glint(p, {44, 88}, {14, 6}, 35, 0.4f);
    Path x = cross({64, 64}, 20, 8);
    p.fill(x, Colors::white);
    p.outline(x, red.ink, 3);
}

void paintCoinIcon(Painter& p) {
    Tones gold = tonesOf(Colors::hex(0xFFC21F));
    // Two equal discs 8 pixels apart: the lower one shows as the thick edge of the coin beneath
    // the face.
    Path side = Path::circle({64, 58}, 52);
    Path face = Path::circle({64, 66}, 52);
    Path all = side;
    all.add(face);
    p.shadow(all, Colors::withAlpha(Colors::black, 0.3f), {2, -4}, 4);
    p.fill(side, Paint::linear({12, 0}, {116, 0}, gold.base, gold.ink));
    p.fill(face, litGradient({12, 14, 104, 104}, gold));
    // Shaded dark at the upper left and light at the lower right, against the light on the face,
    // so it looks pressed in. The next disc is 4 smaller in radius and leaves just a ring of this
    // one.
    p.fill(Path::circle({64, 66}, 40), Paint::linear({36, 94}, {92, 38}, gold.dark, tint(gold.light, 0.3f)));
    p.fill(Path::circle({64, 66}, 36), gold.base);
    Path star = Path::star({64, 66}, 24, 10.5f, 5);
    p.fill(star, tint(gold.light, 0.35f));
    p.outline(star, Colors::withAlpha(gold.ink, 0.5f), 2);
    glint(p, {40, 94}, {15, 6}, 40, 0.6f);
    p.outline(all, gold.ink, 5);
}

void paintTrash(Painter& p) {
    Tones bin = tonesOf(Colors::hex(0x8EA3BD));
    Path body = Path::roundedPolygon({{34, 14}, {94, 14}, {102, 90}, {26, 90}}, 8);
    Path lid = Path::roundedRect(18, 88, 92, 16, 7);
    Path knob = Path::roundedRect(50, 100, 28, 14, 6);
    Path all = body;
    all.add(lid).add(knob);
    p.shadow(all, Colors::withAlpha(Colors::black, 0.3f), {2, -4}, 4);
    // The knob goes first because its lower 4 pixels are hidden by the lid, which in turn covers
    // the top 2 of the body.
    p.fill(knob, bin.dark);
    p.fill(body, litGradient({26, 14, 76, 76}, bin));
    for (float x : {48.0f, 64.0f, 80.0f}) p.fill(Path::roundedRect(x - 3, 26, 6, 52, 3), Colors::withAlpha(bin.ink, 0.45f));
    p.fill(lid, Paint::linear({0, 104}, {0, 88}, bin.light, bin.base));
    p.outline(all, bin.ink, 5);
}

void paintVideo(Painter& p) {
    Tones screen = tonesOf(Colors::hex(0x8A4DFF));
    Path tv = Path::roundedRect(12, 22, 104, 80, 20);
    sticker(p, tv, {12, 22, 104, 80}, screen, 5);
    // The middle of the three corners is near (63,62), close to the screen's centre at (64,62).
    // Centring the triangle by its width instead would make it look shifted to the left.
    Path play = Path::roundedPolygon({{50, 40}, {88, 62}, {50, 84}}, 6);
    p.fill(play, Colors::white);
    p.outline(play, screen.ink, 3);
    glint(p, {34, 90}, {12, 4}, 10, 0.45f);
}

void paintGift(Painter& p) {
    Tones box = tonesOf(Colors::hex(0xFF4D6A)), ribbon = tonesOf(Colors::hex(0xFFC533));
    // The loops touch at x 64, and their lower part vanishes behind the lid painted later.
    Path loops = Path::ellipse({46, 102}, {18, 12});
    loops.add(Path::ellipse({82, 102}, {18, 12}));
    Path body = Path::roundedRect(20, 12, 88, 66, 10);
    Path lid = Path::roundedRect(12, 74, 104, 24, 9);
    Path all = body;
    all.add(lid).add(loops);
    p.shadow(all, Colors::withAlpha(Colors::black, 0.3f), {2, -4}, 4);
    p.fill(loops, litGradient({28, 90, 72, 24}, ribbon));
    p.fill(body, litGradient({20, 12, 88, 66}, box));
    p.fill(lid, Paint::linear({0, 98}, {0, 74}, box.light, box.base));
    p.fill(Path::rect(56, 12, 16, 86), Paint::linear({56, 0}, {72, 0}, ribbon.light, ribbon.base));
    // The knot hides the point where the loops meet and the upper end of the ribbon.
    p.fillCircle({64, 98}, 9, ribbon.base);
    p.outline(all, box.ink, 5);
}

void paintLock(Painter& p) {
    Tones gold = tonesOf(Colors::hex(0xFFC21F)), steel = tonesOf(Colors::hex(0xB9C8DA));
    Path shackle;
    // Goes over the outer arc from right to left, steps in to radius 18 and returns along the
    // inner arc, which makes a band 12 wide. Its ends at y 72 lie under the body, whose top is at
    // 76.
    shackle.arc({64, 72}, 30, 0, 180).lineTo({46, 72}).arc({64, 72}, 18, 180, 0).close();
    Path body = Path::roundedRect(24, 12, 80, 64, 14);
    Path all = body;
    all.add(shackle);
    p.shadow(all, Colors::withAlpha(Colors::black, 0.3f), {2, -4}, 4);
    p.fill(shackle, Paint::linear({34, 0}, {94, 0}, steel.light, steel.dark));
    p.fill(body, litGradient({24, 12, 80, 64}, gold));
    Path hole = Path::circle({64, 50}, 9);
    // Overlaps the circle from y 41 to 48, so the keyhole has no break.
    hole.add(Path::roundedRect(60, 26, 8, 22, 3));
    p.fill(hole, gold.ink);
    glint(p, {40, 66}, {10, 4}, 10, 0.5f);
    p.outline(all, gold.ink, 5);
}

void paintPlus(Painter& p) {
    Tones green = tonesOf(Colors::hex(0x3CCB4A));
    sticker(p, Path::circle({64, 64}, 50), {14, 14, 100, 100}, green, 5);
    // Both bars are centred on 64: 55 plus half of 18, and 30 plus half of 68. A new width needs a
    // new start as well.
    Path plus = Path::roundedRect(55, 30, 18, 68, 6);
    plus.add(Path::roundedRect(30, 55, 68, 18, 6));
    p.fill(plus, Colors::white);
    p.outline(plus, green.ink, 3);
    glint(p, {44, 88}, {14, 6}, 35, 0.4f);
}

void paintCart(Painter& p) {
    Tones cart = tonesOf(Colors::hex(0xFF9A2E)), wheel = tonesOf(Colors::hex(0x4A5573));
    // Goods peeking out of the basket.
    p.save().translate({76, 100}).scale(0.36f).translate(-kLootCenter);
    // The family painter is called directly, so the level must belong to it: 6 is a gem and 3,
    // below, a coin. For a level of any family use paintLootBody.
    paintGem(p, lootLook(6));
    p.restore();
    p.save().translate({50, 98}).scale(0.32f).translate(-kLootCenter);
    paintCoin(p, lootLook(3));
    p.restore();
    Path handle;
    handle.moveTo({8, 104}).lineTo({24, 104}).lineTo({34, 52});
    p.stroke(handle, cart.ink, 14);
    p.stroke(handle, cart.dark, 6);
    // Painted over the goods and the lower end of the handle, so the goods show just above its rim
    // at y 92.
    Path basket = Path::roundedPolygon({{22, 92}, {118, 92}, {104, 48}, {34, 48}}, 7);
    p.shadow(basket, Colors::withAlpha(Colors::black, 0.3f), {2, -4}, 4);
    p.fill(basket, litGradient({22, 48, 96, 44}, cart));
    // At y 62 the slanted sides of the basket stand at about x 30 and 108, so the stripes from 32
    // to 108 still fit.
    for (float y : {62.0f, 77.0f}) p.fill(Path::roundedRect(32, y, 76, 5, 2.5f), Colors::withAlpha(Colors::white, 0.55f));
    p.outline(basket, cart.ink, 5);
    Path frame;
    frame.moveTo({36, 48}).lineTo({32, 36}).lineTo({104, 36});
    p.stroke(frame, cart.ink, 12);
    p.stroke(frame, cart.dark, 5);
    for (float x : {44.0f, 94.0f}) {
        Path w = Path::circle({x, 24}, 10);
        // The bright centre is shifted 3 left and 3 up, to match light from the upper left.
        p.fill(w, Paint::radial({x - 3, 27}, 12, wheel.light, wheel.dark));
        p.outline(w, wheel.ink, 4);
        p.fillCircle({x, 24}, 3, wheel.light);
    }
}

void paintAppIcon(Painter& p) {
    Path square = Path::roundedRect(0, 0, 256, 256, 56);
    // Runs from top to bottom. The stops 0.6 and 0.61 lie under 3 pixels apart, near y 101, which
    // turns the blend into a sharp horizon between sky and grass.
    p.fill(square, Paint::linear({0, 256}, {0, 0}, {{0, Colors::hex(0x5BC8FF)}, {0.6f, Colors::hex(0x9BE3FF)},
                                                    {0.61f, Colors::hex(0x7FD957)}, {1, Colors::hex(0x3FAE3A)}}));
    p.fill(Path::circle({64, 196}, 70), Colors::withAlpha(Colors::white, 0.25f));
    // Brings the tile's centre to (128,84) at 1.3 times its size, making its canvas 208 wide. It
    // has to precede the loot that stands on it.
    p.save().translate({128, 84}).scale(1.3f).translate({-kTileWidth / 2.0f, -kTileHeight / 2.0f});
    paintTile(p, TileKind::Grass);
    p.restore();
    p.save().translate({128, 150}).scale(1.25f).translate(-kLootCenter);
    // Paints the body alone, a crown at level 21, without the ground shadow and number badge that
    // paintLoot adds.
    paintLootBody(p, lootLook(21));
    p.restore();
    twinkle(p, {206, 212}, 16, Colors::white);
    twinkle(p, {44, 128}, 10, Colors::white);
}

// Pivot in the middle and 100 pixels a unit, so an icon is 1.28 units wide.
SpritePtr icon(void (*paint)(Painter&)) {
    return Sprite::fromRecipe({kIcon, kIcon}, paint, {0.5f, 0.5f}, 100.0f);
}

}  // namespace

// Hands the catalog functions that make the sprites, not finished sprites; each picture is
// described when its function is called.
void addInterfaceArt(ArtCatalog& catalog) {
    catalog.addSprite(ArtPaths::kPanel, [] {
        // The borders must enclose the rounded corners, or stretching would distort them: 8 + 32 =
        // 40 fits in 44 at the sides, and 12 + 32 = 44 fits in 48 at the bottom.
        return Sprite::fromRecipe({128, 128}, paintPanel, {0.5f, 0.5f}, 100.0f, {44, 48, 44, 44});
    });
    catalog.addSprite(ArtPaths::kPanelInset, [] {
        return Sprite::fromRecipe({96, 96}, paintInset, {0.5f, 0.5f}, 100.0f, {30, 30, 30, 30});
    });
    // Returns a maker for one colour. rgb is captured by value at both levels because the makers
    // outlive this call.
    auto button = [](uint32_t rgb) {
        return [rgb] {
            return Sprite::fromRecipe({96, 104}, [rgb](Painter& p) { paintButton(p, Colors::hex(rgb)); }, {0.5f, 0.5f},
                                      100.0f, {36, 40, 36, 36});
        };
    };
    catalog.addSprite(ArtPaths::kButtonPrimary, button(0x3CCB4A));
    catalog.addSprite(ArtPaths::kButtonSecondary, button(0x3F9CFF));
    catalog.addSprite(ArtPaths::kButtonDisabled, button(0xA7B1C2));
    catalog.addSprite(ArtPaths::kIconSoundOn, [] { return icon(paintSoundOn); });
    catalog.addSprite(ArtPaths::kIconSoundOff, [] { return icon(paintSoundOff); });
    catalog.addSprite(ArtPaths::kIconMusicOn, [] { return icon(paintMusicOn); });
    catalog.addSprite(ArtPaths::kIconMusicOff, [] { return icon(paintMusicOff); });
    catalog.addSprite(ArtPaths::kIconVibrateOn, [] { return icon(paintVibrateOn); });
    catalog.addSprite(ArtPaths::kIconVibrateOff, [] { return icon(paintVibrateOff); });
    catalog.addSprite(ArtPaths::kIconSettings, [] { return icon(paintSettings); });
    catalog.addSprite(ArtPaths::kIconClose, [] { return icon(paintClose); });
    catalog.addSprite(ArtPaths::kIconCoin, [] { return icon(paintCoinIcon); });
    catalog.addSprite(ArtPaths::kIconTrash, [] { return icon(paintTrash); });
    catalog.addSprite(ArtPaths::kIconVideo, [] { return icon(paintVideo); });
    catalog.addSprite(ArtPaths::kIconGift, [] { return icon(paintGift); });
    catalog.addSprite(ArtPaths::kIconLock, [] { return icon(paintLock); });
    catalog.addSprite(ArtPaths::kIconPlus, [] { return icon(paintPlus); });
    catalog.addSprite(ArtPaths::kShoppingCart, [] { return icon(paintCart); });
    catalog.addSprite(ArtPaths::kAppIcon, [] { return Sprite::fromRecipe({256, 256}, paintAppIcon, {0.5f, 0.5f}, 100.0f); });
}

}  // namespace vantrel::art
