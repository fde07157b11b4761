#include "tutorial/TapigatorButton.h"

#include "engine/anim/Tweens.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ResetRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"
#include "tutorial/TutorialArrow.h"
#include "tutorial/TutorialWaits.h"
#include "ui/SceneHelpers.h"

namespace vantrel {

// A fresh engine starts with no pointers.
[[maybe_unused]] const bool kTutorialPointersReset = ResetRegistry::add("TutorialPointers", [] {
    TapigatorButton::ResetStatics();
});

GameObject* TapigatorButton::GetOrCreatePointer(const std::string& name) {
    Ref<GameObject>& entry = sPointers[name];
    if (!entry || entry->destroyPending()) {
        entry = Helpers::Create(name);
        if (entry && !entry->getComponent<TutorialArrow>()) entry->addComponent<TutorialArrow>();
    }
    return entry.get();
}

void TapigatorButton::PutOnTopMost(GameObject* g) {
    if (!g) return;
    Helpers::SetCanvasLayer(g, CanvasManager::Layer::TopMost);
    if (Transform* layer = g->transform().parent()) Helpers::SetLayerRecursively(g, layer->gameObject().layer());
}

void TapigatorButton::PutUnder(GameObject* g, GameObject* parent, bool worldPositionStays) {
    if (!g || !parent) return;
    g->transform().setParent(&parent->transform(), worldPositionStays);
    Helpers::SetLayerRecursively(g, parent->layer());
}

void TapigatorButton::ReleasePointer(GameObject* pointer, bool clear) {
    if (!pointer) return;
    Tweens::kill(pointer);
    if (clear) {
        pointer->scene().destroy(pointer);
        return;
    }
    if (auto* arrow = pointer->getComponent<TutorialArrow>()) arrow->setTarget(nullptr, nullptr);
    PutOnTopMost(pointer);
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
        // Lifted above the blocker, where it is drawn over it and still takes presses.
        Transform& b = _button->transform();
        _oldParent = b.parent();
        _oldParentObject = _oldParent ? &_oldParent->gameObject() : nullptr;
        _oldSibling = b.siblingIndex();
        b.setParent(&_blocker->transform(), true);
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
        if (auto* arrow = _pointer->getComponent<TutorialArrow>()) arrow->setTarget(target, CameraFinder::UI());
    }
    _click = _button->onClick.add([self = shared_from_this()] { self->onClick(); });
}

void TapigatorButton::onClick() {
    int before = _repeats--;
    if (before >= 2) return;
    finish();
}

void TapigatorButton::finish() {
    if (_button) {
        _button->onClick.remove(_click);
        if (_oldParent && _oldParentObject) {
            Transform& b = _button->transform();
            b.setParent(_oldParent, true);
            b.setSiblingIndex(_oldSibling);
        }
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
