#pragma once
// What each loot level looks like: a shape family, a variant of that shape and two colours.
// Levels climb from coins through gems, crystals, potions, shields, crowns and trophies to
// glowing relics; inside a family every level changes both colour and cut, so neighbours
// never look alike.

#include "engine/paint/Color.h"

namespace vantrel::art {

enum class LootFamily { Coin, Gem, Crystal, Potion, Shield, Crown, Trophy, Relic };

struct LootLook {
    LootFamily family;
    int variant;   // 0..3 within the family
    Color main;    // the body
    Color accent;  // rims, jewels, emblems
};

constexpr int kLootLevels = 32;

// The look of `level` (1..kLootLevels); levels outside are clamped into that range.
LootLook lootLook(int level);

}  // namespace vantrel::art
