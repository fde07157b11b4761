#pragma once
// The eight shape families of loot, each drawn from its look (variant and colours) on a
// picture of kLootCanvas x kLootCanvas units, centred a little above the middle so that the
// ground shadow and the level badge fit below.

#include <glm/glm.hpp>

#include "art/ArtStyle.h"
#include "art/LootLooks.h"
#include "engine/paint/Painter.h"

namespace vantrel::art {

constexpr int kLootCanvas = 128;
constexpr glm::vec2 kLootCenter{64.0f, 68.0f};

void paintCoin(Painter& p, const LootLook& look);
void paintGem(Painter& p, const LootLook& look);
void paintCrystal(Painter& p, const LootLook& look);
void paintPotion(Painter& p, const LootLook& look);
void paintShield(Painter& p, const LootLook& look);
void paintCrown(Painter& p, const LootLook& look);
void paintTrophy(Painter& p, const LootLook& look);
void paintRelic(Painter& p, const LootLook& look);

// Dispatches on the family.
void paintLootBody(Painter& p, const LootLook& look);

// Shapes the families share with other art (icons, badges).
Path heartPath(glm::vec2 center, float size);
Path shieldPath(glm::vec2 center, glm::vec2 size);
// A gem seen from above: a ring of facets from `outer` to a table, lit from the top-left.
void facetedGem(Painter& p, const std::vector<glm::vec2>& outer, glm::vec2 center, const Tones& tones,
                float table = 0.52f, float edge = 4.0f);

}  // namespace vantrel::art
