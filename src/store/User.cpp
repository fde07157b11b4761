#include "store/User.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/platform/Log.h"
#include "gamedata/TypeSelect.h"

namespace vantrel {

User::User(const std::string& objectId) : ZorvaneObject(ClassName, objectId) {}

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

    for (const auto& loot : lootSet.toList()) {
        const int32_t platformId = loot->get<int32_t>("platform");
        const int32_t lootId = loot->get<int32_t>("id");
        if (platformId != 0) {
            auto platform = platformSet.get(platformId);
            if (platform && platform->get<int32_t>("loot") == lootId) continue;
        }
        ZorvaneRowPtr free;
        for (const auto& platform : platformSet)
            if (platform->get<int32_t>("loot") == 0) {
                free = platform;
                break;
            }
        if (!free) continue;
        Debug::log("SANITIZED");
        free->set("loot", lootId);
        loot->set("platform", free->get<int32_t>("id"));
    }

    for (const auto& platform : platformSet.toList()) {
        if (!platform->type()) platform->set("type", 1);
        auto loot = lootSet.get(platform->get<int32_t>("loot"));
        if (loot && !TypeSelect::Select("loots", Value(loot->get<int32_t>("type")))) {
            loot->deleteRow();
            platform->set("loot", 0);
        }
    }
}

}  // namespace vantrel
