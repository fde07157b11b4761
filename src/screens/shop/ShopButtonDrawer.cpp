#include "screens/shop/ShopButtonDrawer.h"

#include "core/Game.h"
#include "engine/anim/Tweens.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InterfaceTweens.h"
#include "gamedata/Settings.h"
#include "screens/notices/UIDiscovery.h"

namespace vantrel {

void ShopButtonDrawer::awake() {
    _ml = ZorvaneML::Make(Settings::ShopButtonML, nullptr);
    if (!_ml || _ml->canAfford()) {
        _ml = nullptr;
        return;
    }
    auto* group = gameObject().getComponent<CanvasGroup>();
    if (!group) group = gameObject().addComponent<CanvasGroup>();
    group->alpha = 0.0f;
    group->interactable = false;
    group->blocksRaycasts = false;
    _ml->activateEvents(0);
    _progress = _ml->onProgress.add([this](ZorvaneML* ml) {
        if (_ml && ml->canAfford()) met();
    });
}

void ShopButtonDrawer::met() {
    ZorvaneMLPtr done = std::move(_ml);
    _ml = nullptr;
    done->onProgress.remove(_progress);
    // Disposed next frame, not while it is raising its own event.
    if (Game* game = Game::Singleton()) game->WaitOneFrame([done] { done->dispose(); });
    // The level that opens the shop opens its discovery popup too (in the same or the next
    // frame), which announces "Shop unlocked!": the button shows once that popup has closed.
    _revealing = true;
    waitNextFrame([this] { waitUntil([] { return UIDiscovery::OpenCount() == 0; }, [this] { reveal(); }); });
}

void ShopButtonDrawer::reveal() {
    _revealing = false;
    auto* group = gameObject().getComponent<CanvasGroup>();
    if (!group) return;
    group->interactable = true;
    group->blocksRaycasts = true;
    Tweens::fade(*group, 1.0f, kFadeIn);
}

void ShopButtonDrawer::onDestroy() {
    if (!_ml) return;
    _ml->onProgress.remove(_progress);
    _ml->dispose();
    _ml = nullptr;
}

}  // namespace vantrel
