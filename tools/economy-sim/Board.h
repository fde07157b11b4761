#pragma once
// The play field as the economy sees it: platforms in creation order, each ordinary (type 1)
// or grass (type 2), each holding at most one loot level (maybe still shut in a crate).

#include <random>
#include <vector>

#include "EconomyData.h"

namespace vantrel::sim {

struct Slot {
    bool grass = false;  // platform type 2; type 1 otherwise
    int loot = 0;  // loot level, 0 when empty
    bool inCrate = false;
};

class Board {
public:
    // A new player's board: the first platform is grass, the others ordinary.
    explicit Board(int platformCount);

    std::vector<Slot>& slots() { return _slots; }
    const std::vector<Slot>& slots() const { return _slots; }

    int size() const { return static_cast<int>(_slots.size()); }
    int grassCount() const;
    int emptyCount() const;
    // The first empty platform in creation order (where a bought loot goes), or -1.
    int firstEmpty() const;
    // A uniformly chosen empty platform (where a crate drops), or -1.
    int randomEmpty(std::mt19937& rng) const;

    void addOrdinary() { _slots.push_back(Slot{}); }
    // Turns the first ordinary platform into grass; nothing when there is none.
    void giveGrass();

    // The income figure: coins per second of the loot, weighted by the platform kinds.
    double income(const EconomyData& data) const;
    int bestOnBoard() const;

private:
    std::vector<Slot> _slots;
};

}  // namespace vantrel::sim
