/*
 * Waits for both targets, measures their interface positions, creates the ghost and attaches the
 * pointer, then loops the drag until the condition holds. The waits capture a shared pointer to
 * the step, which keeps it alive between play and finish, so it must be owned by a shared_ptr.
 * finish takes everything down before it hands over.
 */
#include "tutorial/DragonatorWorld.h"

#include "engine/anim/Tweens.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "tutorial/TapigatorButton.h"
#include "tutorial/TutorialArrow.h"
#include "tutorial/TutorialGhost.h"
#include "tutorial/TutorialWaits.h"
#include "ui/SceneHelpers.h"

namespace vantrel {

DragonatorWorld::DragonatorWorld(std::string pointerPrefab, std::string target1, Camera* target1Camera,
                                 std::string target2, Camera* target2Camera, std::string ghostPrefab,
                                 std::shared_ptr<WaitForBool> waitForBool, bool clearPointer, float speedFactor)
    : _pointerPrefab(std::move(pointerPrefab)), _target1(std::move(target1)), _target1Camera(target1Camera),
      _target2(std::move(target2)), _target2Camera(target2Camera), _ghostPrefab(std::move(ghostPrefab)),
      _waitForBool(std::move(waitForBool)), _clearPointer(clearPointer), _speedFactor(speedFactor) {}

// Depth is ignored: from (0, 0) to (3, 4) the distance is 5, so a factor of 1 gives one second and
// a factor of 2 gives two.
float DragonatorWorld::DragSeconds(glm::vec3 p1, glm::vec3 p2, float speedFactor) {
    return speedFactor * glm::length(glm::vec2(p2) - glm::vec2(p1)) / 5.0f;
}

void DragonatorWorld::play(std::function<void()> callback) {
    _callback = std::move(callback);
    TutorialWaits::WhenFound({_target1, _target2}, [self = shared_from_this()](const std::vector<GameObject*>& found) {
        self->begin(found[0], found[1]);
    });
}

void DragonatorWorld::begin(GameObject* target1, GameObject* target2) {
    _target1Object = target1;
    _target2Object = target2;
    Camera* ui = CameraFinder::UI();
    // Both ends are measured once, so a target that moves later does not change the path.
    _p1 = ScreenPosition::Create(target1, _target1Camera.get(), ui)->position();
    _p2 = ScreenPosition::Create(target2, _target2Camera.get(), ui)->position();

    _ghost = Helpers::Create(_ghostPrefab);
    if (_ghost) {
        TapigatorButton::PutOnTopMost(_ghost.get());
        _ghost->addComponentWith<TutorialGhost>([&](TutorialGhost& g) {
            g.from = _target1;
            g.to = _target2;
        });
    }
    _pointer = TapigatorButton::GetOrCreatePointer(_pointerPrefab);
    if (_pointer && _ghost) {
        Transform& p = _pointer->transform();
        // A pointer already on screen glides over from where it is; a new one starts on the ghost.
        bool shown = p.parent() && _pointer->getComponentInParent<Canvas>();
        // The pointer may be reused from a step that aimed its arrow at a target; here it has to
        // ride the ghost instead.
        if (auto* arrow = _pointer->getComponent<TutorialArrow>()) arrow->setTarget(nullptr, nullptr);
        if (auto* own = _pointer->getComponent<Canvas>()) own->overrideSorting = false;
        // Starting the loop puts the ghost on the first target, so this comes before the pointer
        // is attached and its offset from the ghost is read.
        startLoop();
        TapigatorButton::PutUnder(_pointer.get(), _ghost.get(), shown);
        glm::vec3 local = shown ? p.localPosition() : glm::vec3(0.0f);
        p.setLocalPosition({local.x, local.y, 0.0f});
        // An offset of 300 units takes 2 seconds; a new pointer has offset zero and needs no
        // tween.
        float seconds = glm::length(glm::vec2(local)) / kPointerSpeed;
        if (seconds > 0) Tweens::localMove(p, glm::vec3(0.0f), seconds);
    } else {
        startLoop();
    }
    // Without a condition the wait counts as met. It runs even when the ghost or pointer could not
    // be made, so the tutorial still moves on.
    TutorialWaits::Until([self = shared_from_this()] { return !self->_waitForBool || self->_waitForBool->evalute(); },
                         [self = shared_from_this()] { self->finish(); });
}

void DragonatorWorld::startLoop() {
    if (!_ghost) return;
    Transform& g = _ghost->transform();
    // The ghost stays in its layer's plane; only x and y follow the targets.
    float z = g.position().z;
    glm::vec3 from(_p1.x, _p1.y, z), to(_p2.x, _p2.y, z);
    g.setPosition(from);
    Ref<GameObject> ghost = _ghost;
    _s = Tweens::sequence();
    // Each round begins by putting the ghost back. The callback holds a reference to the ghost,
    // not the step, so the sequence owned by the step does not own it in return.
    _s->appendCallback([ghost, from] {
        if (ghost) ghost->transform().setPosition(from);
    });
    _s->appendInterval(kWaitBefore);
    _s->append(Tweens::move(g, to, DragSeconds(_p1, _p2, _speedFactor))->setEase(Ease::Linear));
    _s->appendInterval(kWaitAfter);
    _s->setTarget(_ghost.get());
    _s->setLoops(-1, LoopType::Restart);
}

void DragonatorWorld::finish() {
    // The pointer sits under the ghost, so it is released before the ghost is destroyed.
    TapigatorButton::ReleasePointer(_pointer.get(), _clearPointer);
    _pointer = nullptr;
    if (_s) _s->kill();
    _s = nullptr;
    if (_ghost) _ghost->scene().destroy(_ghost.get());
    _ghost = nullptr;
    // The callback is taken out and the member cleared before the call, so whatever it starts
    // finds this step already empty.
    auto done = std::move(_callback);
    _callback = nullptr;
    if (done) done();
}

}  // namespace vantrel
