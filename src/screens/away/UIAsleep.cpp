/*
 * Creates the sleep overlay from its template, puts it on the topmost canvas layer and bobs its
 * text until cleanUp() fades it out and destroys it.
 */
#include "screens/away/UIAsleep.h"

#include "engine/anim/Tweens.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InterfaceTweens.h"
#include "gameplay/SleepManager.h"
#include "ui/SceneHelpers.h"

namespace vantrel {

UIAsleep* UIAsleep::Make() {
    GameObject* g = Helpers::Create(kTemplate);
    UIAsleep* overlay = g ? g->getComponent<UIAsleep>() : nullptr;
    if (overlay) overlay->make();
    return overlay;
}

void UIAsleep::make() { Helpers::SetCanvasLayer(&gameObject(), CanvasManager::Layer::TopMost); }

void UIAsleep::start() {
    // The "Zzz…" drifts up and down while the player sleeps.
    if (Transform* z = transform().find("Zzz")) {
        // The target is relative to where the layout put the text: 30 units above it, 1.4 seconds
        // each way.
        Tweens::localMoveY(*z, z->localPosition().y + 30.0f, 1.4f)
            ->setEase(Ease::InOutSine)
            ->setLoops(-1, LoopType::Yoyo);
    }
}

void UIAsleep::cleanUp() {
    // A repeated call must not start a second fade on the same group.
    if (_cleaning) return;
    _cleaning = true;
    auto* group = getComponent<CanvasGroup>();
    // With no group there is nothing to fade, so the overlay goes at once.
    if (!group) {
        scene().destroy(&gameObject());
        return;
    }
    // The first touch after waking reaches the game, not the fading veil.
    group->blocksRaycasts = false;
    // The overlay may be destroyed by other means during the fade; the callback then finds the Ref
    // empty and does nothing.
    Ref<GameObject> self(&gameObject());
    Tweens::fade(*group, 0.0f, kFadeTime)->setEase(Ease::Linear)->onComplete([self] {
        if (self) self->scene().destroy(self.get());
    });
}

void UIAsleep::Install() {
    registerLayout();
}

}  // namespace vantrel
