/*
 * Exits the current state before attaching and entering its successor, which arrives ready-made or
 * from a factory. Both paths meet in enterAndRaise, which raises the event last. If no successor
 * results, the machine is left with no state and the caller gets an exception.
 */
#include "core/StateMachine.h"

namespace vantrel {

std::shared_ptr<StateMachine::StateBase> StateMachine::enterAndRaise(std::shared_ptr<StateBase> created,
                                                                      std::shared_ptr<StateBase> old) {
    _state = created;
    created->setMachine(this);
    // Keep the entered state alive even if its enter() changes the state again.
    std::shared_ptr<StateBase> entering = _state;
    entering->enter();
    if (!onStateChanged.empty()) onStateChanged.raise(_state.get(), old.get());
    // Returns the state entered here, not _state, which a nested change may have replaced:
    // toState<T>() casts this result to T without a check.
    return created;
}

std::shared_ptr<StateMachine::StateBase> StateMachine::toState(std::shared_ptr<StateBase> newState) {
    std::shared_ptr<StateBase> old = _state;
    if (old) old->exit();
    if (!newState) {
        _state = nullptr;
        throw std::invalid_argument("toState: no state given");
    }
    return enterAndRaise(std::move(newState), std::move(old));
}

std::shared_ptr<StateMachine::StateBase> StateMachine::toState(const Factory& factory) {
    std::shared_ptr<StateBase> old = _state;
    if (old) old->exit();
    std::shared_ptr<StateBase> created;
    try {
        created = factory ? factory() : nullptr;
    } catch (...) {
        _state = nullptr;
        throw;
    }
    if (!created) {
        _state = nullptr;
        throw std::runtime_error("toState: the state could not be created");
    }
    return enterAndRaise(std::move(created), std::move(old));
}

void StateMachine::dispose() {
    if (_state) {
        _state->exit();
        // States hold a raw pointer to the machine, and a guarded callback may keep one alive
        // after this.
        _state->setMachine(nullptr);
    }
    _state = nullptr;
}

}  // namespace vantrel
