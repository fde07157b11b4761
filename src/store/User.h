#pragma once
// The player's record: platforms, loots, currencies (row 1 "amount" is the coin balance),
// loot_stats, stats, and the default row of small per-player values.

#include <cstdint>
#include <string>

#include "store/ZorvaneObject.h"

namespace vantrel {

class User : public ZorvaneObject {
public:
    static constexpr const char* ClassName = "User";

    explicit User(const std::string& objectId);
    User(const std::string& objectId, SavedText saved);

    ZorvaneRowSet& platforms() { return required("platforms"); }
    ZorvaneRowSet& currencies() { return required("currencies"); }
    ZorvaneRowSet& loots() { return required("loots"); }
    ZorvaneRowSet& loot_stats() { return required("loot_stats"); }
    ZorvaneRowSet& stats() { return required("stats"); }

    // The price of the next purchase of loot level `typeId`: "base_price" x "price_increase"
    // to the power of the level's `bought`, in 32-bit floating point, rounded to the nearest
    // whole number (ties to even). A level the game data does not have logs an error and
    // costs infinity, so it can never be bought.
    float nextCost(int32_t typeId);

    // Repairs the links between loot and platforms: a platform whose loot is gone or names
    // another platform is emptied; a loot whose platform does not point back moves onto the
    // first empty platform ("SANITIZED"), or waits on none when there is no room; a platform without a game-data row gets type 1; a platform's loot whose
    // level is not in the game data is deleted (not while the game data has no loot levels).
    void sanitize();

private:
    ZorvaneRowSet& required(const std::string& name);
};

}  // namespace vantrel
