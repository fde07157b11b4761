/*
 * Equips the hub object with the managers and installs the away and notice screens, then adds the
 * main flow last, because its loading state looks up the platform, loot, interface and payout
 * managers.
 */
#include "flow/GameSetup.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "flow/Vantrel.h"
#include "gameplay/ComboBuilder.h"
#include "gameplay/CrateManager.h"
#include "gameplay/LootManager.h"
#include "gameplay/PayoutManager.h"
#include "gameplay/PlatformManager.h"
#include "gameplay/SleepManager.h"
#include "gameplay/TrashMan.h"
#include "gameplay/VantrelTouchManager.h"
#include "screens/away/AwayScreens.h"
#include "screens/notices/NoticeScreens.h"
#include "ui/CanvasManager.h"
#include "ui/UIManager.h"

namespace vantrel {

void addGameFlow(GameObject& hub, SpriteRenderer* background) {
    Scene& scene = hub.scene();
    // An existing canvas manager is kept, and a scene without a "Canvas" object gets none.
    if (!scene.findObjectOfType<CanvasManager>())
        if (GameObject* canvas = scene.find("Canvas")) canvas->addComponent<CanvasManager>();
    hub.addComponent<PlatformManager>();
    hub.addComponent<LootManager>();
    // The hub may already carry an interface manager; a second one would compete with it.
    if (!hub.getComponent<UIManager>()) hub.addComponent<UIManager>();
    hub.addComponent<PayoutManager>();
    hub.addComponent<VantrelTouchManager>();
    hub.addComponent<SleepManager>();
    hub.addComponent<CrateManager>();
    hub.addComponent<ComboBuilder>();
    hub.addComponent<TrashMan>();
    installAwayScreens();
    installNoticeScreens(hub);
    hub.addComponentWith<Vantrel>([&](Vantrel& v) { v._background = background; });
}

}  // namespace vantrel
