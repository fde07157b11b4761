#pragma once
// The part of a game-data document that decides the economy: loot levels, platform kinds and
// the tunables that pace income, crates and away earnings.

#include <optional>
#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace vantrel::sim {

struct LootLevel {
    int id = 0;
    float cps = 0;
    float basePrice = 0;
    float priceIncrease = 1;
    int bestDrop = 1;
    int unlockedBy = 0;
    int platformsGiven = 0;
    int grassGiven = 0;
};

// The tunables the economy reads, with the game's built-in defaults.
struct EconomySettings {
    int startingPlatformCount = 4;
    int startingCoins = 2000;
    float platformPayoutInterval = 5.0f;
    float awayPayoutMultiplier = 0.05f;
    float awayPayoutMaxTime = 28800;
    double minAwayGap = 60;
    float comboEndTime = 3.0f;
    int comboMin = 4;
    float passiveCrateRate = 600;
    float activeCrateRate = 30;
    float humanTapMultiplier = 1.0f;
    double doublerDuration = 120;
    // The loot level whose first appearance opens the shop (from ShopButtonML).
    int shopLevel = 5;
};

struct EconomyData {
    std::vector<LootLevel> levels;  // levels[i].id == i + 1
    float ordinaryMultiplier = 0;   // platforms type 1
    float grassMultiplier = 1;      // platforms type 2
    EconomySettings settings;

    int topLevel() const { return static_cast<int>(levels.size()); }
    const LootLevel& level(int id) const { return levels.at(static_cast<size_t>(id - 1)); }
    // The price of the next purchase of a level after `bought` purchases, as the game computes it.
    float nextCost(int id, int bought) const;
};

// Reads the economy from a game-data document; `bucket` (when above 0) first applies that
// bucket's mask from bucket_test_buckets. Throws std::runtime_error naming what is missing.
EconomyData loadEconomy(const Value& document, int bucket = 0);
EconomyData loadEconomyFile(const std::string& path, int bucket = 0);

}  // namespace vantrel::sim
