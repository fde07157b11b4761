#include "tutorial/TapigatorButton.h"

#include "engine/anim/Tweens.h"
#include "engine/base/ResetRegistry.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"
#include "tutorial/TutorialArrow.h"
#include "tutorial/TutorialWaits.h"
#include "ui/Pointer.h"
#include "ui/SceneHelpers.h"

namespace vantrel {

// A fresh engine starts with no pointers.
[[maybe_unused]] const bool kTapigatorButtonResets = ResetRegistry::add("TapigatorButton", [] {
    TapigatorButton::ResetStatics();
});

namespace {
// Lays a fresh interface element out at once, so that a position given to it from now on is
// kept by the layout rather than replaced by its anchored position.
void placeNow(GameObject* g) {
    if (RectTransform* rt = g->rectTransform()) RectLayout::place(*rt);
}

// The hand taps: its two pictures take turns on the pointer's own clock.
void addTapping(GameObject& pointer) {
    if (pointer.getComponent<Pointer>()) return;
    Transform* pressing = pointer.transform().find("rotator/hand1");
    Transform* lifted = pointer.transform().find("rotator/hand2");
    if (!pressing || !lifted) return;
    pointer.addComponentWith<Pointer>([&](Pointer& p) {
        p._hand1 = Ref<GameObject>(&pressing->gameObject());
        p._hand2 = Ref<GameObject>(&lifted->gameObject());
    });
}
}  // namespace

GameObject* TapigatorButton::GetOrCreatePointer(const std::string& name) {
    Ref<GameObject>& entry = sPointers[name];
    if (!entry || entry->destroyPending()) {
        entry = Helpers::Create(name);
        if (entry && !entry->getComponent<TutorialArrow>()) entry->addComponent<TutorialArrow>();
        if (entry) addTapping(*entry);
    }
    return entry.get();
}

void TapigatorButton::PutOnTopMost(GameObject* g) {
    if (!g) return;
    Helpers::SetCanvasLayer(g, CanvasManager::Layer::TopMost);
    if (Transform* layer = g->transform().parent()) Helpers::SetLayerRecursively(g, layer->gameObject().layer());
    placeNow(g);
}

void TapigatorButton::PutUnder(GameObject* g, GameObject* parent, bool worldPositionStays) {
    if (!g || !parent) return;
    g->transform().setParent(&parent->transform(), worldPositionStays);
    Helpers::SetLayerRecursively(g, parent->layer());
    placeNow(g);
}

void TapigatorButton::ReleasePointer(GameObject* pointer, bool clear) {
    if (!pointer) return;
    Tweens::kill(pointer);
    if (clear) {
        pointer->scene().destroy(pointer);
        return;
    }
    if (auto* arrow = pointer->getComponent<TutorialArrow>()) arrow->setTarget(nullptr, nullptr);
    // It stays where it is on screen, in the layer's own plane.
    glm::vec3 at = pointer->transform().position();
    PutOnTopMost(pointer);
    Transform& t = pointer->transform();
    t.setPosition({at.x, at.y, t.position().z});
}

void TapigatorButton::play(std::function<void()> callback) {
    _callback = std::move(callback);
    TutorialWaits::WhenFound({_target}, [self = shared_from_this()](const std::vector<GameObject*>& found) {
        self->begin(found.front());
    });
}

void TapigatorButton::begin(GameObject* target) {
    _targetObject = target;
    _button = target->getComponent<Button>();
    if (!_button) _button = target->getComponentInParent<Button>();
    if (!_button) {
        Debug::logError("Tutorial: \"" + _target + "\" is no button and has none above it");
        finish();
        return;
    }
    _blocker = Helpers::Create(kBlocker);
    if (_blocker) {
        PutOnTopMost(_blocker.get());
        if (auto* rt = _blocker->rectTransform()) rt->anchoredPosition = {0, 0};
        _blocker->transform().setLocalPosition({0, 0, 0});
        liftButton();
    }
    _pointer = GetOrCreatePointer(_pointerPrefab);
    if (_pointer) {
        if (_blocker) PutUnder(_pointer.get(), _blocker.get(), false);
        else PutOnTopMost(_pointer.get());
        _pointer->transform().setAsLastSibling();
        // A pointer left on TopMost by an earlier step sorts by its own canvas: under the
        // blocker it sorts with the blocker, above it.
        if (_blocker)
            if (auto* own = _pointer->getComponent<Canvas>()) own->overrideSorting = false;
        if (auto* arrow = _pointer->getComponent<TutorialArrow>()) arrow->setTarget(target, CameraFinder::UI(), TutorialArrow::Aim::TopEdge);
    }
    _click = _button->onClick.add([self = shared_from_this()] { self->onClick(); });
}

TapigatorButton::Placement TapigatorButton::placementOf(const RectTransform& rt) {
    return {rt.anchorMin, rt.anchorMax, rt.anchoredPosition, rt.sizeDelta};
}

// Lifted above the blocker, keeping its place on screen, where it is drawn over the blocker
// and still takes presses.
void TapigatorButton::liftButton() {
    Transform& b = _button->transform();
    _oldParent = b.parent();
    _oldParentObject = _oldParent ? &_oldParent->gameObject() : nullptr;
    _oldSibling = b.siblingIndex();
    if (auto* rt = _button->gameObject().rectTransform()) _ownPlacement = placementOf(*rt);
    b.setParent(&_blocker->transform(), true);
    if (auto* rt = _button->gameObject().rectTransform()) {
        RectLayout::place(*rt);
        _liftedPlacement = placementOf(*rt);
    }
}

// Back under its own parent where it was; or where its owner placed it meanwhile (for that
// parent), should the screen have changed while it was lifted.
void TapigatorButton::lowerButton() {
    if (!_oldParent || !_oldParentObject) return;
    Transform& b = _button->transform();
    RectTransform* rt = _button->gameObject().rectTransform();
    if (!rt) {
        b.setParent(_oldParent, true);
    } else {
        RectLayout::place(*rt);
        Placement now = placementOf(*rt);
        Placement back = now == _liftedPlacement ? _ownPlacement : now;
        b.setParent(_oldParent, false);
        rt->anchorMin = back.anchorMin;
        rt->anchorMax = back.anchorMax;
        rt->anchoredPosition = back.anchoredPosition;
        rt->sizeDelta = back.sizeDelta;
        RectLayout::place(*rt);
    }
    b.setSiblingIndex(_oldSibling);
}

void TapigatorButton::onClick() {
    int before = _repeats--;
    if (before >= 2) return;
    finish();
}

void TapigatorButton::finish() {
    if (_button) {
        _button->onClick.remove(_click);
        lowerButton();
    }
    _click = {};
    ReleasePointer(_pointer.get(), _clearPointer);
    _pointer = nullptr;
    if (_blocker) _blocker->scene().destroy(_blocker.get());
    _blocker = nullptr;
    if (auto done = std::move(_callback)) {
        _callback = nullptr;
        done();
    }
}

}  // namespace vantrel
