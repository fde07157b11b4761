/*
 * Paints the picture of a loot level and registers it twice under one name, as a sprite and as a
 * template. The template builds a root with a child that refers to the sprite by that name, so
 * both must be registered together. The level passes through lambdas into the painter, which
 * layers shadow, glow, body, twinkles and badge from back to front.
 */
#include "art/LootArt.h"

#include <string>

#include "art/ArtCatalog.h"
#include "art/ArtObjects.h"
#include "art/ArtPaths.h"
#include "art/LootFamilies.h"
#include "art/SceneNames.h"

namespace vantrel::art {

namespace {

const Color kBadge = Colors::hex(0x3B3FA8);

GameObject* buildLoot(Scene& scene, Transform* parent, int level) {
    GameObject* root = scene.createObject("Loot " + std::to_string(level), parent);
    addSpriteChild(scene, root->transform(), SceneNames::kModel, ArtPaths::loot(level));
    return root;
}

}  // namespace

void paintLoot(Painter& p, int level) {
    LootLook look = lootLook(level);
    groundShadow(p, {64, 13}, 36);
    // Levels 1 to 16 have no glow, 17 to 24 a weaker one and 25 upwards a stronger one plus
    // twinkles. These tests and the badge use the level as given, while lootLook clamps it.
    if (level > 16) {
        float strength = level > 24 ? 0.7f : 0.45f;
        p.shadow(Path::circle(kLootCenter, 38), Colors::withAlpha(tint(look.main, 0.35f), strength), {0, 0}, 12);
    }
    paintLootBody(p, look);
    if (level > 24) {
        twinkle(p, {108, 104}, 8, Colors::white);
        twinkle(p, {18, 44}, 6, Colors::white);
    }
    numberBadge(p, std::to_string(level), {104, 16}, 26, kBadge);
}

SpritePtr makeLootSprite(int level) {
    auto s = Sprite::fromRecipe({kLootCanvas, kLootCanvas}, [level](Painter& p) { paintLoot(p, level); }, {0.5f, 0.5f},
                                static_cast<float>(kLootCanvas));
    s->name = ArtPaths::loot(level);
    return s;
}

void addLootArt(ArtCatalog& catalog) {
    for (int level = 1; level <= kLootLevels; ++level) {
        catalog.addTemplate(ArtPaths::loot(level),
                            [level](Scene& scene, Transform* parent) { return buildLoot(scene, parent, level); });
        catalog.addSprite(ArtPaths::loot(level), [level] { return makeLootSprite(level); });
    }
}

}  // namespace vantrel::art
