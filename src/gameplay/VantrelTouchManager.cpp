/*
 * Turns the current touch into taps and drags of loot through three states: idle looks for a
 * platform under the finger, press waits for a release or for movement beyond the threshold, and
 * drag moves the loot until the finger lifts. A state passes its loot on by calling with() on the
 * state that toState returns. The machine's _held mirrors the loot of the press or drag state, and
 * each path back to idle clears it first. Listeners learn of the outcome through the events.
 */
#include "gameplay/VantrelTouchManager.h"

#include "core/Game.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "gamedata/Settings.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/Loot.h"
#include "gameplay/LootManager.h"
#include "gameplay/PayoutManager.h"
#include "gameplay/Platform.h"
#include "ui/SceneHelpers.h"

namespace vantrel {

void VantrelTouchManager::awake() {
    BaseTouchManager::awake();
    toState<StateIdle>();
}

Loot* VantrelTouchManager::heldLoot() const { return _held.get(); }

void VantrelTouchManager::StateIdle::onFrame() {
    auto self = shared_from_this();  // a state change below ends this state
    const TouchPtr& touch = m->currentTouch();
    if (!touch) {
        // A tap on an empty platform: pressed and released without moving off it.
        TouchPtr last = m->lastTouch();
        // A movement of exactly the threshold is still a tap, because a drag in StatePressLoot
        // needs strictly more. The reset that follows makes the tap fire once, since this branch
        // runs on every frame without a touch.
        if (Platform* p = _pressedEmpty.get();
            p && last && !last->cancelled() && glm::length(last->delta()) <= Settings::DragThreshold)
            m->onPlatformTap.raise(*p);
        _pressedEmpty.reset();
        return;
    }
    RaycastHit hit = m->raycast(touch.get(), kPlatformMask);
    Platform* platform = hit ? hit.collider->gameObject().getComponentInParent<Platform>() : nullptr;
    if (!platform) {
        _pressedEmpty.reset();
        return;
    }
    Loot* loot = platform->loot();
    // A loot about to be removed counts as absent, so its platform is treated as an empty one.
    if (loot && !loot->willBeRemoved()) {
        _pressedEmpty.reset();
        if (auto press = toState<StatePressLoot>()) press->with(*loot);
        return;
    }
    // Only the first frame of a touch can arm the platform. A finger that slides onto it later, or
    // leaves and comes back, gives no tap.
    if (touch->duration() == 0.0f) _pressedEmpty = platform;
    else if (_pressedEmpty.get() != platform) _pressedEmpty.reset();
}

void VantrelTouchManager::StatePressLoot::with(Loot& loot) {
    _loot = &loot;
    m->_held = &loot;
}

void VantrelTouchManager::StatePressLoot::onFrame() {
    auto self = shared_from_this();
    VantrelTouchManager* machine = m;
    if (!_loot || _loot->willBeRemoved()) {
        machine->_held.reset();
        toState<StateIdle>();
        return;
    }
    if (const TouchPtr& touch = machine->currentTouch()) {
        // A loot still in its crate cannot be dragged. However far the finger moves, the release
        // opens the crate.
        if (glm::length(touch->delta()) > Settings::DragThreshold && !_loot->inCrate())
            if (auto drag = toState<StateDragLoot>()) drag->with(*_loot);
        return;
    }
    // The state's loot is copied before the payout and the state change, and tested again before
    // onLootTap, so a loot that is gone by then raises no event.
    Ref<Loot> loot = _loot;
    machine->_held.reset();
    TouchPtr last = machine->lastTouch();
    // A press that the system took away (focus lost) is no tap.
    if (last && last->cancelled()) {
        toState<StateIdle>();
        return;
    }
    if (loot->inCrate()) {
        loot->openCrate();
    } else if (auto* payout = Game::Get<PayoutManager>()) {
        Gameplay::PlaySound("cashRegister2");
        // An active doubler doubles the tap multiplier: 3 would become 6.
        payout->hitMe(*loot, Settings::HumanTapMultiplier * (Gameplay::DoublerActive() ? 2.0f : 1.0f), 0.2f);
    }
    toState<StateIdle>();
    Helpers::Vibrate(HapticTypes::LightImpact);
    if (loot) machine->onLootTap.raise(*loot);
}

void VantrelTouchManager::StateDragLoot::with(Loot& loot) {
    _loot = &loot;
    m->_held = &loot;
    loot.setDragging(true);
    m->onLootDragBegin.raise(loot);
    Helpers::Vibrate(HapticTypes::LightImpact);
}

void VantrelTouchManager::StateDragLoot::follow(glm::vec2 screenPos) {
    Camera* cam = CameraFinder::Main();
    if (!cam || !_loot) return;
    // The z of the screen point is the distance from the camera, which keeps the loot at the same
    // depth wherever the finger goes.
    _loot->transform().setPosition(cam->screenToWorldPoint(glm::vec3(screenPos, kDragDistance)));
}

void VantrelTouchManager::StateDragLoot::onFrame() {
    auto self = shared_from_this();
    VantrelTouchManager* machine = m;
    if (!_loot) {
        machine->_held.reset();
        toState<StateIdle>();
        return;
    }
    if (const TouchPtr& touch = machine->currentTouch()) {
        glm::vec2 pos = touch->position();
        if (!machine->onLootDrag.empty()) machine->onLootDrag.raise(pos);
        follow(pos);
        return;
    }
    Ref<Loot> loot = _loot;
    // The flag must fall before toState below. exit() takes a loot that is still dragging for an
    // interrupted drag and would send it home, undoing the drop.
    loot->setDragging(false);
    machine->_held.reset();
    TouchPtr last = machine->lastTouch();
    // Without a last touch the hit list is empty, but LootManager still gets the drop and settles
    // where the loot ends up.
    std::vector<RaycastHit> hits = last ? machine->raycastAll(last.get(), CameraFinder::Main()) : std::vector<RaycastHit>{};
    if (auto* lm = Game::Get<LootManager>()) lm->dragged(*loot, hits);
    else loot->moveToPlatform(false, true, Loot::kMoveTime);
    if (loot) machine->onLootDragEnd.raise(*loot);
    toState<StateIdle>();
}

void VantrelTouchManager::StateDragLoot::exit() {
    MonoState::exit();
    // Left without a drop (the manager went away): the loot goes home.
    if (_loot && _loot->dragging()) {
        _loot->setDragging(false);
        _loot->moveToPlatform(false, true, Loot::kMoveTime);
    }
}

}  // namespace vantrel
