// Props: the crate a dropped loot hides in, and the combo hammer.
//
// "crate": a root "Crate" with its picture on "model", one world unit across, centred on the
// loot it covers. "hammer": a root "Hammer" at the grip, the picture on "model" leaning up and
// to the right so that the head meets a loot placed 0.4 right and 1 up of the grip.

#include "art/ArtCatalog.h"
#include "art/ArtObjects.h"
#include "art/ArtPaths.h"
#include "art/ArtStyle.h"
#include "art/SceneNames.h"

namespace vantrel::art {

namespace {

// The grip serves twice, as the origin the hammer is drawn from and as the sprite's pivot, so the
// root object stays at the grip if this point moves.
constexpr glm::ivec2 kHammerSize{128, 160};
constexpr glm::vec2 kHammerGrip{24, 18};

// Layers run from back to front: frame, planks, plate, brackets. The body's outline comes after
// the brackets because these reach 1 pixel past its edge.
void paintCrate(Painter& p) {
    Tones wood = tonesOf(Colors::hex(0xE0A05A)), frame = tonesOf(Colors::hex(0xB06A33));
    Tones metal = tonesOf(Colors::hex(0xFFC533));
    groundShadow(p, {64, 13}, 44);
    Path body = Path::roundedRect(14, 14, 100, 96, 12);
    p.shadow(body, Colors::withAlpha(Colors::black, 0.3f), {2.5f, -4.0f}, 5.0f);
    p.fill(body, litGradient({14, 14, 100, 96}, frame));
    // Planks of the panel, each with its grain.
    for (int i = 0; i < 3; ++i) {
        // Planks start at y 28, 51 and 74 and are 20 high, so 3 pixels of the darker frame show
        // between them.
        float y = 28.0f + 23.0f * static_cast<float>(i);
        Path plank = Path::roundedRect(28, y, 72, 20, 4);
        p.fill(plank, Paint::linear({28, y + 20}, {100, y}, wood.light, wood.base));
        // A polygon of two points has no area; stroking it simply draws a line of grain.
        p.stroke(Path::polygon({{38, y + 9}, {64, y + 11}}), Colors::withAlpha(wood.dark, 0.6f), 1.6f);
        p.stroke(Path::polygon({{72, y + 6}, {92, y + 7}}), Colors::withAlpha(wood.dark, 0.6f), 1.6f);
    }
    // The question plate.
    Path plate = Path::roundedRect(44, 42, 40, 40, 10);
    p.shadow(plate, Colors::withAlpha(Colors::black, 0.3f), {1.5f, -2.5f}, 3);
    p.fill(plate, Paint::linear({44, 82}, {84, 42}, Colors::hex(0x7A4DFF), Colors::hex(0x4A22C8)));
    p.outline(plate, Colors::hex(0x2A1270), 3);
    label(p, "?", {64, 62}, 34, Colors::white, Colors::hex(0x2A1270));
    // Gold corner brackets and nails.
    for (glm::vec2 c : {glm::vec2{22, 22}, glm::vec2{106, 22}, glm::vec2{22, 102}, glm::vec2{106, 102}}) {
        Path b = Path::roundedRect(c.x - 9, c.y - 9, 18, 18, 5);
        p.fill(b, litGradient({c.x - 9, c.y - 9, 18, 18}, metal));
        p.outline(b, metal.ink, 2.5f);
        p.fillCircle(c, 2.5f, metal.dark);
    }
    p.outline(body, frame.ink, 4);
    glint(p, {34, 100}, {12, 4}, 10, 0.35f);
}

void paintHammer(Painter& p) {
    Tones wood = tonesOf(Colors::hex(0xC98A4B)), grip = tonesOf(Colors::hex(0xE5343F));
    Tones steel = tonesOf(Colors::hex(0xA9BDD3)), band = tonesOf(Colors::hex(0xFFC533));
    // From here to the restore the grip is the origin and the handle points up along y; the turn
    // then leans it all 35 degrees to the right. The middle of the head, 105 up the handle, ends
    // about 60 pixels right and 86 up from the grip, near (84,104) on the canvas.
    p.save().translate(kHammerGrip).rotate(-35);
    Path handle = Path::roundedRect(-7, -8, 14, 104, 7);
    // Overlaps the top 10 pixels of the handle and is painted after it, so the handle seems to
    // enter the head.
    Path head = Path::roundedRect(-31, 86, 62, 38, 9);
    Path all = handle;
    all.add(head);
    p.shadow(all, Colors::withAlpha(Colors::black, 0.3f), {3, -5}, 5);
    p.fill(handle, Paint::linear({-7, 0}, {7, 0}, wood.light, wood.dark));
    p.outline(handle, wood.ink, 3.5f);
    Path wrap = Path::roundedRect(-8.5f, -8, 17, 34, 7);
    p.fill(wrap, Paint::linear({-8, 0}, {8, 0}, grip.light, grip.dark));
    // Three slanted bands, each rising 4 from left to right, within the wrap's range of -8 to 26.
    for (float y : {0.0f, 9.0f, 18.0f}) p.stroke(Path::polygon({{-8, y}, {8, y + 4}}), grip.ink, 1.8f);
    p.outline(wrap, grip.ink, 3);
    p.fill(head, Paint::linear({0, 124}, {0, 86}, {{0, steel.light}, {0.45f, steel.base}, {1, steel.dark}}));
    // The caps end flush with the head at x -31 and 31 but stand 2 pixels beyond it above and
    // below, like fitted rings.
    for (float x : {-31.0f, 19.0f}) {
        Path cap = Path::roundedRect(x, 84, 12, 42, 5);
        p.fill(cap, Paint::linear({0, 126}, {0, 84}, band.light, band.dark));
        p.outline(cap, band.ink, 2.5f);
    }
    p.outline(head, steel.ink, 4);
    p.fill(Path::roundedRect(-16, 114, 30, 5, 2.5f), Colors::withAlpha(Colors::white, 0.6f));
    p.restore();
}

// The sprite name must equal the one registered in addPropArt; the same holds for the hammer.
GameObject* buildCrate(Scene& scene, Transform* parent) {
    GameObject* root = scene.createObject("Crate", parent);
    addSpriteChild(scene, root->transform(), SceneNames::kModel, "props/crate");
    return root;
}

GameObject* buildHammer(Scene& scene, Transform* parent) {
    GameObject* root = scene.createObject("Hammer", parent);
    addSpriteChild(scene, root->transform(), SceneNames::kModel, "props/hammer");
    return root;
}

}  // namespace

void addPropArt(ArtCatalog& catalog) {
    catalog.addSprite("props/crate", [] { return Sprite::fromRecipe({128, 128}, paintCrate, {0.5f, 0.5f}, 128.0f); });
    catalog.addSprite("props/hammer", [] {
        // The pivot is a fraction of the canvas, so the grip is divided by the size: 24 / 128 =
        // 0.1875 and 18 / 160 = 0.1125. The casts keep the division from mixing float and int.
        return Sprite::fromRecipe(kHammerSize, paintHammer,
                                  {kHammerGrip.x / static_cast<float>(kHammerSize.x), kHammerGrip.y / static_cast<float>(kHammerSize.y)},
                                  128.0f);
    });
    catalog.addTemplate(ArtPaths::kCrate, buildCrate);
    catalog.addTemplate(ArtPaths::kHammer, buildHammer);
}

}  // namespace vantrel::art
