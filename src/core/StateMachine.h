#pragma once
// The plain state machine, for objects that are not scene components (the ad formats). States
// are small classes with enter and exit; a change exits the old state, then enters the new one,
// then raises onStateChanged(new, old). A state may change the state again from its enter():
// the inner change runs completely inside, and both events name the final state as the new one.

#include <functional>
#include <memory>
#include <stdexcept>

#include "engine/base/Event.h"

namespace vantrel {

class StateMachine {
public:
    class StateBase : public std::enable_shared_from_this<StateBase> {
    public:
        virtual ~StateBase() = default;
        // Wraps a callback that this state schedules (delayed callbacks, next-frame actions,
        // listeners on other objects): the wrapper keeps the state alive and does nothing once
        // the state has been left.
        std::function<void()> guarded(std::function<void()> fn) {
            return [self = shared_from_this(), fn = std::move(fn)] {
                if (!self->exited() && fn) fn();
            };
        }
        virtual void enter() {}
        virtual void exit() { _exited = true; }
        bool exited() const { return _exited; }
        void setMachine(StateMachine* machine) { _machine = machine; }
        // The machine as a T; null without a machine; std::bad_cast when it is not a T.
        template <class T>
        T* machine() const {
            if (!_machine) return nullptr;
            return &dynamic_cast<T&>(*_machine);
        }
        template <class T>
        std::shared_ptr<T> toState() {
            return _machine ? _machine->toState<T>() : nullptr;
        }

    protected:
        bool _exited = false;
        StateMachine* _machine = nullptr;
    };

    // Base of the concrete states of machine M; `m` is the machine, typed, from enter() on.
    template <class M>
    class State : public StateBase {
    public:
        void enter() override {
            StateBase::enter();
            m = machine<M>();
        }

    protected:
        M* m = nullptr;
    };

    using StateChange = Event<StateBase*, StateBase*>;
    using Factory = std::function<std::shared_ptr<StateBase>()>;

    virtual ~StateMachine() = default;

    StateChange onStateChanged;

    virtual std::shared_ptr<StateBase> toState(std::shared_ptr<StateBase> newState);
    // Creates the state with `factory` after the old state has exited.
    virtual std::shared_ptr<StateBase> toState(const Factory& factory);
    template <class T>
    std::shared_ptr<T> toState() {
        auto created = toState(Factory([] { return std::make_shared<T>(); }));
        return std::static_pointer_cast<T>(created);
    }
    // Leaves the current state without entering another; no event.
    virtual void dispose();

    const std::shared_ptr<StateBase>& state() const { return _state; }

protected:
    std::shared_ptr<StateBase> _state;

private:
    std::shared_ptr<StateBase> enterAndRaise(std::shared_ptr<StateBase> created, std::shared_ptr<StateBase> old);
};

}  // namespace vantrel
