/*
 * Picks the next promotion by filtering the game data's table against the running game's product
 * key and drawing a weighted random row. A missing table, unreadable data and an empty draw all
 * come back as null through one helper, whose log flag a successful pick clears.
 */
#include "screens/promo/CrossPromoPick.h"

#include "core/Config.h"
#include "engine/base/ResetRegistry.h"
#include "engine/platform/Log.h"
#include "gamedata/TypeSelect.h"
#include "gamedata/TypeTable.h"

namespace vantrel::CrossPromoPick {

// A fresh engine starts with this class-wide state cleared.
[[maybe_unused]] const bool kCrossPromoPickResets = ResetRegistry::add("CrossPromoPick", [] {
    ResetStatics();
});

namespace {

bool sNothingLogged = false;

TypeRowPtr nothing(const std::string& why) {
    // One flag covers all the reasons, so a different reason following the first stays unlogged
    // too.
    if (!sNothingLogged) Debug::logWarning("Cross promotion: " + why + "; nothing is shown");
    sNothingLogged = true;
    return nullptr;
}

}  // namespace

std::string ProductKey(std::string_view bundleId, std::string_view prefix) {
    std::string key(bundleId);
    // An empty prefix matches at any position and erasing it removes nothing, so the loop below
    // would never end.
    if (prefix.empty()) return key;
    // The search resumes at the cut, so a match formed across it stays: "aabb" less "ab" gives
    // "ab".
    for (size_t at = key.find(prefix); at != std::string::npos; at = key.find(prefix, at)) key.erase(at, prefix.size());
    return key;
}

std::string OwnProduct() { return ProductKey(Config::AppBundleId, Config::AppBundlePrefix); }

TypeRowPtr Pick(const TypeTablePtr& table, const std::string& ownProduct) {
    if (!table) return nothing("the game data has no cross_promos table");
    TypeRowPtr row;
    try {
        row = table->where("product", "!=", ownProduct)->randomWeighted("weight");
    } catch (const TypeDataError& e) {
        // A row without "product" or "weight" is damaged game data, not a reason to stop.
        return nothing(std::string("cross_promos cannot be read (") + e.what() + ")");
    }
    if (!row) return nothing("cross_promos has no other game with a weight above 0");
    sNothingLogged = false;
    return row;
}

TypeRowPtr Pick() {
    return Pick(TypeSelect::Exists("cross_promos") ? TypeSelect::Select("cross_promos") : nullptr, OwnProduct());
}

void ResetStatics() { sNothingLogged = false; }

}  // namespace vantrel::CrossPromoPick
