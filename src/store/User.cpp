#include "store/User.h"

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
