/*
 * Puts up a note on the modal layer, its panel growing from 0.6 to full size, and removes it when
 * the close button is tapped. awake() finds that button by its path, so the names in the layout
 * must match.
 */
#include "screens/notices/UIReminder.h"

#include "engine/anim/Tweens.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "ui/SceneHelpers.h"

namespace vantrel {

UIReminder* UIReminder::Make() {
    GameObject* g = Helpers::Create(kTemplate);
    UIReminder* popup = g ? g->getComponent<UIReminder>() : nullptr;
    if (!popup) return nullptr;
    Helpers::SetCanvasLayer(g, CanvasManager::Layer::Modal);
    // The panel pops in.
    if (Transform* panel = g->transform().find("Panel")) {
        panel->setLocalScale(glm::vec3(0.6f));
        Tweens::scale(*panel, 1.0f, 0.3f)->setEase(Ease::OutBack);
    }
    return popup;
}

void UIReminder::awake() {
    if (Transform* b = transform().find("Panel/ButtonClose"))
        if (auto* button = b->gameObject().getComponent<Button>()) button->onClick += [this] { tapClose(); };
}

void UIReminder::tapClose() {
    // A second tap while the object is already waiting to be destroyed does nothing.
    if (!gameObject().destroyPending()) scene().destroy(&gameObject());
}

}  // namespace vantrel
