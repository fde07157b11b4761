/*
 * Runs one state at a time for a component and keeps the child objects in step with it. A change
 * exits the old state, builds the new one, attaches the machine, switches the visible child, calls
 * enter(), then raises the event. Frame and fixed-step calls go to whichever state is current, and
 * destruction exits it.
 */
#include "core/MonoStateMachine.h"

#include "engine/scene/GameObject.h"
#include "engine/platform/Log.h"

namespace vantrel {

Transform* MonoStateMachine::MonoStateBase::transform() const {
    MonoStateMachine* mm = _machine.get();
    return mm && !mm->gameObject().destroyPending() ? &mm->transform() : nullptr;
}

GameObject* MonoStateMachine::MonoStateBase::shownStateObject() const {
    MonoStateMachine* mm = _machine.get();
    return mm ? mm->shownStateObject() : nullptr;
}

void MonoStateMachine::awake() {
    for (auto& obj : _stateObjects) {
        if (!obj) {
            Transform* parent = transform().parent();
            std::string parentName = parent ? parent->gameObject().name() : std::string();
            Debug::logError(parentName + "." + gameObject().name() + " HAS A MISSING STATE!");
            continue;
        }
        obj->setActive(false);
    }
}

void MonoStateMachine::showStateObject(const std::string& className) {
    for (auto& obj : _stateObjects) {
        if (!obj) continue;
        if (obj->name() == className) {
            _shownStateObject = obj;
            obj->setActive(true);
        } else {
            obj->setActive(false);
        }
    }
}

std::shared_ptr<MonoStateMachine::MonoStateBase> MonoStateMachine::changeTo(
    const std::string& className, std::shared_ptr<MonoStateBase> (*make)(void*), void* maker) {
    std::shared_ptr<MonoStateBase> old = _state;
    if (old) old->exit();
    std::shared_ptr<MonoStateBase> created;
    try {
        created = make(maker);
    } catch (...) {
        // The old state has already exited, so leaving it current would keep it receiving frames.
        _state = nullptr;
        throw;
    }
    _state = created;
    created->setMachine(this);
    showStateObject(className);
    // `created` keeps the entered state alive even if its enter() moves on.
    created->enter();
    // Reads _state after enter(): if A changes to B and B's enter() moves to C, listeners get (C,
    // B), then (C, A).
    if (!onStateChanged.empty()) onStateChanged.raise(_state.get(), old.get());
    return _state;
}

void MonoStateMachine::toStateEditor(const std::string& className) { showStateObject(className); }

void MonoStateMachine::update() {
    if (_state) _state->onFrame();
}

void MonoStateMachine::fixedUpdate() {
    if (_state) _state->onFixedStep();
}

void MonoStateMachine::onDestroy() {
    if (_state) {
        _state->exit();
        // A guarded callback can hold the state longer than the machine lives, so the link is cut
        // here.
        _state->setMachine(nullptr);
    }
    _state = nullptr;
}

}  // namespace vantrel
