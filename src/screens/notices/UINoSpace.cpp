/*
 * Keeps one shared notice that hides itself. Show creates it through Make the first time and calls
 * showSelf on it afterwards; showSelf restarts the countdown, and update shrinks the notice once
 * that runs out.
 */
#include "screens/notices/UINoSpace.h"

#include "engine/anim/Tweens.h"
#include "engine/base/ResetRegistry.h"
#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"
#include "gameplay/GameplayEvents.h"
#include "ui/SceneHelpers.h"

namespace vantrel {

// A fresh engine starts with this class-wide state cleared.
const bool UINoSpace::kResets = ResetRegistry::add("UINoSpace", [] {
    sShared = {};
});

UINoSpace* UINoSpace::Make() {
    GameObject* g = Helpers::Create(kTemplate);
    UINoSpace* notice = g ? g->getComponent<UINoSpace>() : nullptr;
    if (notice) notice->make();
    return notice;
}

void UINoSpace::make() {
    transform().setLocalScale(glm::vec3(0.0f));
    Helpers::SetCanvasLayer(&gameObject(), CanvasManager::Layer::TopMost);
    showSelf();
}

void UINoSpace::showSelf() {
    Gameplay::PlaySound("badJob1");
    _active = true;
    _timeLeft = kShowTime;
    // A hide started by update may still be running and would pull the scale back to 0 against
    // this show.
    Tweens::kill(transform());
    Tweens::scale(transform(), 1.0f, 0.1f);
    // The strength is in canvas units: the notice shakes by a finger's width.
    if (RectTransform* rt = gameObject().rectTransform()) Tweens::shakeAnchorPos(*rt, 0.25f, {20, 20}, 30, 90, false, true);
}

void UINoSpace::Install() { registerLayout(); }

UINoSpace* UINoSpace::Show() {
    if (!sShared) sShared = Make();
    else sShared->showSelf();
    return sShared.get();
}

void UINoSpace::update() {
    if (!_active) return;
    _timeLeft -= Time::deltaTime();
    if (_timeLeft >= 0.0f) return;
    // Stops the countdown, so the hide tween starts once per show and not on each later frame.
    _active = false;
    Tweens::scale(transform(), 0.0f, 0.1f);
}

}  // namespace vantrel
