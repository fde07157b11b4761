#pragma once
// A player with the game's rules: interval payouts on paying platforms, taps, crates, combos
// with their hammer, merges, discoveries that grow the board, purchases at the game's prices,
// and (with sessions) time away paid at the away rate with the crates owed for it.

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "Board.h"
#include "EconomyData.h"

namespace vantrel::sim {

struct PlayStyle {
    double actionsPerSecond = 1.0;  // drags and crate taps: merges, moves, purchases
    double tapsPerSecond = 1.0;     // taps on the best loot for its coins
    bool watchAds = false;          // the doubler always runs; away earnings are doubled
    double saveHorizon = 300;       // seconds of income the player is willing to save for a better buy
    // Sessions: 0 minutes plays without a break; otherwise `sessionsPerDay` sessions of this
    // length spread evenly over the day, the app closed in between.
    double sessionMinutes = 0;
    int sessionsPerDay = 3;
};

struct LevelReached {
    double playSeconds = 0;      // time with the game open
    double calendarSeconds = 0;  // time since the first start
    double coins = 0;
    double income = 0;           // the income figure (coins per second) at that moment
    int platforms = 0;
    int grass = 0;
    int64_t purchases = 0;
    int64_t levelOnePurchases = 0;
};

struct SimResult {
    std::vector<std::optional<LevelReached>> reached;  // index = level
    double playSeconds = 0;
    double calendarSeconds = 0;
    int64_t merges = 0, purchases = 0, crates = 0, trashed = 0;
    double payoutCoins = 0, tapCoins = 0, comboCoins = 0, awayCoins = 0;
    std::vector<int> bought;  // purchases per level, index = level
    bool reachedTop() const { return !reached.empty() && reached.back().has_value(); }
};

class Simulation {
public:
    Simulation(const EconomyData& data, PlayStyle style, uint32_t seed);
    SimResult run(double maxCalendarSeconds);

private:
    static constexpr double kStep = 0.25;

    void step();
    void settleAway(double seconds);
    bool act();
    bool openCrate();
    bool merge();
    bool arrange();
    bool buy();
    bool trash();
    void create(int slot, int level, bool inCrate);
    void reach(int level);
    void endCombo();
    int crateLevel();
    int best() const;
    bool doubler() const { return _style.watchAds; }
    bool available(int level) const;

    const EconomyData& _data;
    PlayStyle _style;
    std::mt19937 _rng;
    Board _board;
    float _coins = 0;  // the game keeps the balance as a 32-bit float
    std::vector<int> _total, _bought;
    double _now = 0, _play = 0;
    double _nextPayout = 0, _crateTime = 0, _tapCredit = 0, _actionCredit = 0, _busyUntil = 0;
    int _combo = 0, _comboSlot = -1;
    double _lastMerge = -1e9;
    SimResult _result;
};

}  // namespace vantrel::sim
