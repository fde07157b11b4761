#include "store/User.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/platform/Log.h"
#include "gamedata/TypeSelect.h"
#include "gamedata/TypeTable.h"

namespace vantrel {

User::User(const std::string& objectId) : ZorvaneObject(ClassName, objectId) {}
User::User(const std::string& objectId, SavedText saved) : ZorvaneObject(ClassName, objectId, saved) {}

ZorvaneRowSet& User::required(const std::string& name) {
    ZorvaneRowSet* set = rowSet(name);
    if (!set) throw std::logic_error("the record schema of User has no row set " + name);
    return *set;
}

float User::nextCost(int32_t typeId) {
    int32_t bought = loot_stats().get(typeId)->get<int32_t>("bought");
    TypeRowPtr t = TypeSelect::Select("loots", Value(typeId));
    if (!t || !t->has("base_price") || !t->has("price_increase")) {
        Debug::logError("No price for loot type " + std::to_string(typeId));
        return std::numeric_limits<float>::infinity();
    }
    float raw = t->get<float>("base_price") * std::pow(t->get<float>("price_increase"), static_cast<float>(bought));
    // nearbyint rounds in the current mode, which is to-nearest-even unless someone changed it.
    return std::nearbyint(raw);
}

void User::sanitize() {
    ZorvaneRowSet& lootSet = loots();
    ZorvaneRowSet& platformSet = platforms();
    // Without a loot table (a damaged game-data cache) every level would look unknown; the
    // loot waits for the data instead of being deleted.
    TypeTablePtr lootTable = TypeSelect::Exists("loots") ? TypeSelect::Select("loots") : nullptr;
    bool levelsKnown = lootTable && lootTable->count() > 0;
    auto find = [](ZorvaneRowSet& set, int32_t id) { return set.findByKey(std::to_string(id)); };

    // A platform's link holds only when its loot exists and names the platform back; a loot
    // claimed by two platforms stays on the one it names.
    for (const auto& platform : platformSet) {
        const int32_t lootId = platform->get<int32_t>("loot");
        if (lootId == 0) continue;
        auto loot = find(lootSet, lootId);
        if (!loot || loot->get<int32_t>("platform") != platform->get<int32_t>("id")) platform->set("loot", 0);
    }

    for (const auto& loot : lootSet.toList()) {
        const int32_t platformId = loot->get<int32_t>("platform");
        const int32_t lootId = loot->get<int32_t>("id");
        // A platform the loot names but the record lacks is made (and typed below).
        auto own = platformId != 0 ? platformSet.get(platformId) : nullptr;
        if (own && own->get<int32_t>("loot") == lootId) continue;
        ZorvaneRowPtr free;
        for (const auto& platform : platformSet)
            if (platform->get<int32_t>("loot") == 0) {
                free = platform;
                break;
            }
        if (!free) {
            if (platformId != 0) loot->set("platform", 0);
            continue;
        }
        Debug::log("SANITIZED");
        free->set("loot", lootId);
        loot->set("platform", free->get<int32_t>("id"));
    }

    for (const auto& platform : platformSet.toList()) {
        if (!platform->type()) platform->set("type", 1);
        if (!platform->has("loot")) platform->set("loot", 0);
        auto loot = find(lootSet, platform->get<int32_t>("loot"));
        if (loot && levelsKnown && !TypeSelect::Select("loots", Value(loot->get<int32_t>("type")))) {
            loot->deleteRow();
            platform->set("loot", 0);
        }
    }
}

}  // namespace vantrel
