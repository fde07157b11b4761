/*
 * Keeps the two ends of a loot's link to its platform, one in each row, in agreement.
 */
#include "gameplay/Mediator.h"

#include "engine/platform/Log.h"
#include "gameplay/Loot.h"
#include "gameplay/Platform.h"

namespace vantrel {

bool Mediator::PlaceLootOnPlatform(Loot& loot, Platform& platform) {
    if (!platform.empty()) {
        Debug::log("PLATFORM NOT EMPTY");
        return false;
    }
    if (!loot.row() || !platform.row()) return false;
    // The old platform is freed only after the checks, so a refused placement leaves the loot
    // where it was.
    if (loot.platform()) RemoveFromPlatform(loot);
    loot.row()->set("platform", platform.id());
    platform.row()->set("loot", loot.id());
    return true;
}

void Mediator::RemoveFromPlatform(Loot& loot) {
    if (!loot.row()) return;
    if (Platform* p = loot.platform(); p && p->row() && p->lootId() == loot.id()) p->row()->set("loot", 0);
    loot.row()->set("platform", 0);
}

void Mediator::SwapPlatforms(Loot& a, Loot& b) {
    Platform* pa = a.platform();
    Platform* pb = b.platform();
    // Both platforms must be empty before either placement, or PlaceLootOnPlatform would refuse.
    RemoveFromPlatform(a);
    RemoveFromPlatform(b);
    if (pb) PlaceLootOnPlatform(a, *pb);
    if (pa) PlaceLootOnPlatform(b, *pa);
}

}  // namespace vantrel
