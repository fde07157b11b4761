/*
 * Keeps the platforms in one vector whose index is the platform's identity, and answers the
 * questions the simulation asks about them. Platforms are appended or turned to grass but not
 * removed, so an index stays valid as the board grows.
 */
#include "Board.h"

#include <algorithm>

namespace vantrel::sim {

// A negative count is treated as 0 and gives an empty board without grass.
Board::Board(int platformCount) {
    _slots.resize(static_cast<size_t>(std::max(platformCount, 0)));
    if (!_slots.empty()) _slots[0].grass = true;
}

int Board::grassCount() const {
    return static_cast<int>(std::count_if(_slots.begin(), _slots.end(), [](const Slot& s) { return s.grass; }));
}

int Board::emptyCount() const {
    return static_cast<int>(std::count_if(_slots.begin(), _slots.end(), [](const Slot& s) { return s.loot == 0; }));
}

int Board::firstEmpty() const {
    for (int i = 0; i < size(); ++i) {
        if (_slots[static_cast<size_t>(i)].loot == 0) return i;
    }
    return -1;
}

int Board::randomEmpty(std::mt19937& rng) const {
    std::vector<int> empty;
    for (int i = 0; i < size(); ++i) {
        if (_slots[static_cast<size_t>(i)].loot == 0) empty.push_back(i);
    }
    // Returning here keeps size() - 1 from wrapping around, and a full board draws no random
    // number.
    if (empty.empty()) return -1;
    std::uniform_int_distribution<size_t> pick(0, empty.size() - 1);
    return empty[pick(rng)];
}

void Board::giveGrass() {
    for (auto& s : _slots) {
        if (!s.grass) {
            s.grass = true;
            return;
        }
    }
}

double Board::income(const EconomyData& data) const {
    double sum = 0;
    for (const auto& s : _slots) {
        float multiplier = s.grass ? data.grassMultiplier : data.ordinaryMultiplier;
        // Empty slots must be skipped, as level(0) would be out of range. Loot still in a crate
        // counts.
        if (s.loot > 0 && multiplier > 0) sum += static_cast<double>(data.level(s.loot).cps) * multiplier;
    }
    return sum;
}

int Board::bestOnBoard() const {
    int best = 0;
    for (const auto& s : _slots) best = std::max(best, s.loot);
    return best;
}

}  // namespace vantrel::sim
