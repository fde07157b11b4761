#include "art/LootLooks.h"

#include <algorithm>
#include <array>

namespace vantrel::art {

namespace {

struct Row {
    LootFamily family;
    int variant;
    uint32_t main;
    uint32_t accent;
};

// Four levels a family; colours picked so that neighbouring levels differ in hue.
constexpr std::array<Row, kLootLevels> kLooks{{
    {LootFamily::Coin, 0, 0xE08A3C, 0xFFD9A8},     // copper, star
    {LootFamily::Coin, 1, 0xB8C8DA, 0xFFFFFF},     // silver, heart
    {LootFamily::Coin, 2, 0xFFC21F, 0xFFF2A0},     // gold, crown
    {LootFamily::Coin, 3, 0x34C486, 0xFFC21F},     // jade, square hole
    {LootFamily::Gem, 0, 0xF0284E, 0xFFB3C2},      // ruby, round brilliant
    {LootFamily::Gem, 1, 0x2F6BFF, 0xA9C6FF},      // sapphire, hexagon
    {LootFamily::Gem, 2, 0x14C46A, 0xA6F5C8},      // emerald, step cut
    {LootFamily::Gem, 3, 0xA24DFF, 0xE1C4FF},      // amethyst, side view
    {LootFamily::Crystal, 0, 0x31D8EE, 0x8A7C9A},  // aqua, three shards
    {LootFamily::Crystal, 1, 0xFF5FB0, 0x7D6E8A},  // pink, four shards
    {LootFamily::Crystal, 2, 0x9AE62E, 0x7A6F63},  // lime, fat shards
    {LootFamily::Crystal, 3, 0xFF8F2A, 0x6F6A80},  // topaz, five shards
    {LootFamily::Potion, 0, 0xFF3A55, 0xB87A45},   // red, round flask
    {LootFamily::Potion, 1, 0x39A8FF, 0xB87A45},   // blue, cone flask
    {LootFamily::Potion, 2, 0x3FE07A, 0x9C6A3C},   // green, tall bottle
    {LootFamily::Potion, 3, 0xC25CFF, 0xB87A45},   // violet, diamond bottle
    {LootFamily::Shield, 0, 0x2E6CF0, 0xD8E2EE},   // blue field, silver rim, star
    {LootFamily::Shield, 1, 0xE5343F, 0xFFC533},   // red field, gold rim, cross
    {LootFamily::Shield, 2, 0x1FAE5B, 0xFFC533},   // green field, gold rim, chevron
    {LootFamily::Shield, 3, 0x5A2E9C, 0xD8E2EE},   // violet field, silver rim, bolt
    {LootFamily::Crown, 0, 0xFFC21F, 0xF0284E},    // gold, rubies
    {LootFamily::Crown, 1, 0xCFDAE6, 0x2F6BFF},    // silver, sapphires
    {LootFamily::Crown, 2, 0xFFB01F, 0x14C46A},    // gold, emeralds, velvet
    {LootFamily::Crown, 3, 0xF59AB0, 0xA24DFF},    // rose gold, amethysts
    {LootFamily::Trophy, 0, 0xFFC21F, 0xFF7A1F},   // gold cup
    {LootFamily::Trophy, 1, 0xCFDAE6, 0x2F6BFF},   // platinum cup, blue
    {LootFamily::Trophy, 2, 0x22C7A0, 0xFFC21F},   // jade cup, gold
    {LootFamily::Trophy, 3, 0xE8284E, 0xFFC21F},   // ruby cup, gold
    {LootFamily::Relic, 0, 0x3FA0FF, 0xFFC21F},    // starry orb on a gold claw
    {LootFamily::Relic, 1, 0xFF9A1F, 0xFFE45C},    // sun amulet
    {LootFamily::Relic, 2, 0x9A3CFF, 0xAFC0D6},    // void orb on silver
    {LootFamily::Relic, 3, 0xFF5FB0, 0xFFFFFF},    // prism star, the top level
}};

}  // namespace

LootLook lootLook(int level) {
    const Row& r = kLooks[static_cast<size_t>(std::clamp(level, 1, kLootLevels) - 1)];
    return {r.family, r.variant, Colors::hex(r.main), Colors::hex(r.accent)};
}

}  // namespace vantrel::art
