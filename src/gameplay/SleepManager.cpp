/*
 * Follows the player's presence as a state machine and announces each change between waking and
 * sleep. update() hands held input to the current state through ParentState::action(), which
 * restarts the idle clock in one state and ends sleep in another. The app's pause callback drives
 * the same machine, and entering or leaving StateAsleep raises the events that awake() forwards to
 * GameplayHooks.
 */
#include "gameplay/SleepManager.h"

#include "engine/base/ResetRegistry.h"
#include "engine/base/Time.h"
#include "engine/platform/Input.h"
#include "gamedata/Settings.h"
#include "gameplay/AwaySettlement.h"
#include "gameplay/GameplayEvents.h"

namespace vantrel {

// A fresh engine starts with this class-wide state cleared.
[[maybe_unused]] const bool kSleepManagerResets = ResetRegistry::add("SleepManager", [] {
    SleepManager::ResetStatics();
});

void SleepManager::awake() {
    MonoStateMachine::awake();
    // The payout manager follows the hub-wide copies of the two events.
    _asleepHook = onFellAsleep.add([] { GameplayHooks::onFellAsleep.raise(); });
    _awakenHook = onAwaken.add([] { GameplayHooks::onAwaken.raise(); });
    GameplayHooks::settleAway = [](float cps) { AwaySettlement::Settle(cps); };
    toState<StateAwake>();
}

void SleepManager::onDestroy() {
    MonoStateMachine::onDestroy();
    onFellAsleep.remove(_asleepHook);
    onAwaken.remove(_awakenHook);
}

bool SleepManager::inputHeld() {
    if (Input::touchSupported()) return Input::touchCount() > 0;
    return Input::getMouseButton(0);
}

// StatePaused keeps the empty action(), so held input does not end a pause; unpause() does.
void SleepManager::update() {
    MonoStateMachine::update();
    if (!inputHeld()) return;
    if (auto* s = dynamic_cast<ParentState*>(state().get())) s->action();
}

void SleepManager::onApplicationPause(bool paused) {
    if (paused) {
        // A repeated pause call must not enter the state again, since that would overwrite
        // _enterTime and shorten the measured absence.
        if (!pausedNow()) toState<StatePaused>();
        return;
    }
    if (auto p = std::dynamic_pointer_cast<StatePaused>(state())) p->unpause();
}

bool SleepManager::awakeNow() const { return dynamic_cast<StateAwake*>(state().get()) != nullptr; }
bool SleepManager::asleepNow() const { return dynamic_cast<StateAsleep*>(state().get()) != nullptr; }
bool SleepManager::pausedNow() const { return dynamic_cast<StatePaused*>(state().get()) != nullptr; }

void SleepManager::StateAwake::onFrame() {
    _idleFor += Time::deltaTime();
    if (_idleFor >= Settings::SleepTimeout) toState<StateAsleep>();
}

void SleepManager::StateAsleep::enter() {
    ParentState::enter();
    if (!m->onFellAsleep.empty()) m->onFellAsleep.raise();
    if (sShowAsleep) _art = sShowAsleep();
}

void SleepManager::StateAsleep::exit() {
    ParentState::exit();
    // Pausing during sleep also leaves this state, so it raises onAwaken too.
    if (m && !m->onAwaken.empty()) m->onAwaken.raise();
    if (_art) _art();
    _art = nullptr;
}

void SleepManager::StateAsleep::action() { toState<StateAwake>(); }

void SleepManager::StatePaused::enter() {
    ParentState::enter();
    _enterTime = Time::unixTime();
}

void SleepManager::StatePaused::unpause() {
    // Exactly 120 seconds away still wakes the player; 121 puts them to sleep.
    if (Time::unixTime() - _enterTime > kPauseSleepSeconds) toState<StateAsleep>();
    else toState<StateAwake>();
}

}  // namespace vantrel
