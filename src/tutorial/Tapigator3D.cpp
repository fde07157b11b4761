/*
 * Points at an object in the world and waits until it has been tapped often enough. Once the
 * target is found, a tracker object reports taps, each is cast as a ray through the target's
 * camera, and hits on the target count down to finish. The pending wait and then the tap handler
 * hold the step alive.
 */
#include "tutorial/Tapigator3D.h"

#include "engine/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "tutorial/TapigatorButton.h"
#include "tutorial/TutorialArrow.h"
#include "tutorial/TutorialWaits.h"
#include "ui/SceneHelpers.h"

namespace vantrel {

void Tapigator3D::play(std::function<void()> callback) {
    _callback = std::move(callback);
    TutorialWaits::WhenFound({_target}, [self = shared_from_this()](const std::vector<GameObject*>& found) {
        self->begin(found.front());
    });
}

void Tapigator3D::begin(GameObject* target) {
    _targetObject = target;
    _pointer = TapigatorButton::GetOrCreatePointer(_pointerPrefab);
    if (_pointer) {
        TapigatorButton::PutOnTopMost(_pointer.get());
        if (auto* arrow = _pointer->getComponent<TutorialArrow>()) arrow->setTarget(target, _targetCamera.get());
    }
    GameObject* host = Engine::instance().scene().createObject("TouchTracker");
    _tracker = host->addComponent<TouchTracker>();
    // The tracker's object dies with the step, and its handler with it: it may hold the step.
    _tracker->onTap = [self = shared_from_this()](glm::vec2 at) { self->onTap(at); };
}

void Tapigator3D::onTap(glm::vec2 screen) {
    // Taps are ignored after the step has finished, or while the target or its camera is gone.
    if (_finished || !_targetObject || !_targetCamera) return;
    Ray ray = _targetCamera->screenPointToRay(glm::vec3(screen, 0.0f));
    for (const RaycastHit& hit : Physics::raycastAll(ray)) {
        Transform* t = hit.collider ? &hit.collider->transform() : nullptr;
        if (!t || !t->isChildOf(&_targetObject->transform())) continue;
        // The count before the decrement decides: with 2 repeats the first hit reads 2 and goes
        // on, the second reads 1 and finishes. A starting value of 1 or less finishes on the first
        // hit.
        int before = _repeats--;
        if (before >= 2) continue;
        finish();
        return;
    }
}

void Tapigator3D::finish() {
    _finished = true;
    TapigatorButton::ReleasePointer(_pointer.get(), _clearPointer);
    _pointer = nullptr;
    if (_tracker) {
        GameObject& host = _tracker->gameObject();
        host.scene().destroy(&host);
    }
    auto done = std::move(_callback);
    _callback = nullptr;
    // The handler holds this step: drop it last, after the callback has been taken out.
    if (_tracker) _tracker->onTap = nullptr;
    // Uses only the local copy, because clearing the handler may have released the last hold on
    // this step.
    if (done) done();
}

}  // namespace vantrel
