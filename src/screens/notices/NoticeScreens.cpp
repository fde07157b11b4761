/*
 * Runs the Install of each notice, then has the hub's loot manager open the no-space notice; a hub
 * without that component is skipped.
 */
#include "screens/notices/NoticeScreens.h"

#include "engine/scene/GameObject.h"
#include "gameplay/LootManager.h"
#include "screens/notices/UIDiscovery.h"
#include "screens/notices/UINoSpace.h"
#include "screens/notices/UIReminder.h"

namespace vantrel {

void installNoticeScreens(GameObject& hub) {
    UIDiscovery::Install();
    UINoSpace::Install();
    UIReminder::Install();
    if (auto* lm = hub.getComponent<LootManager>()) lm->onNoSpace.add([] { UINoSpace::Show(); });
}

}  // namespace vantrel
