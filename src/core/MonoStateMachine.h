#pragma once
// The component state machine of managers and panels. It forwards the engine's per-frame and
// fixed-step calls to its current state and shows the one child object named after the current
// state's class ("StateActive"), hiding the others.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/StateName.h"
#include "engine/base/Event.h"
#include "engine/base/Value.h"
#include "engine/scene/Component.h"

namespace vantrel {

class MonoStateMachine : public Component {
public:
    class MonoStateBase : public std::enable_shared_from_this<MonoStateBase> {
    public:
        virtual ~MonoStateBase() = default;
        // Wraps a callback that this state schedules (delayed callbacks, next-frame actions,
        // listeners on other objects): the wrapper keeps the state alive and does nothing once
        // the state has been left.
        std::function<void()> guarded(std::function<void()> fn) {
            return [self = shared_from_this(), fn = std::move(fn)] {
                if (!self->exited() && fn) fn();
            };
        }
        virtual void exit() { _exited = true; }
        virtual void onFrame() {}
        virtual void onFixedStep() {}
        virtual void enter() {}

        bool exited() const { return _exited; }
        void setMachine(MonoStateMachine* machine) { _machine = machine; }
        // The machine as a T; null without a machine (or once it is destroyed); std::bad_cast
        // when it is not a T.
        template <class T>
        T* machine() const {
            MonoStateMachine* mm = _machine.get();
            if (!mm) return nullptr;
            return &dynamic_cast<T&>(*mm);
        }
        template <class T>
        std::shared_ptr<T> toState(const Value& parameters = Value()) {
            MonoStateMachine* mm = _machine.get();
            return mm ? mm->toState<T>(parameters) : nullptr;
        }
        template <class T>
        T* GetComponent() const {
            MonoStateMachine* mm = _machine.get();
            return mm ? mm->getComponent<T>() : nullptr;
        }
        // The machine's transform, or null once the machine's object has been destroyed.
        Transform* transform() const;
        GameObject* shownStateObject() const;

    protected:
        bool _exited = false;
        Ref<MonoStateMachine> _machine;
    };

    // Base of the concrete states of machine M; `m` is the machine, typed, from enter() on.
    template <class M>
    class MonoState : public MonoStateBase {
    public:
        void enter() override {
            MonoStateBase::enter();
            m = machine<M>();
        }

    protected:
        M* m = nullptr;
    };

    using StateChange = Event<MonoStateBase*, MonoStateBase*>;

    StateChange onStateChanged;
    // One child object per state with a visual form, named like its state class. Filled by the
    // scene set-up before the machine wakes (GameObject::addComponentWith).
    std::vector<Ref<GameObject>> _stateObjects;

    // Creates a T and changes to it. Returns the current state after the change if it is a T
    // (a state's enter() may have moved on), else null. The parameters are not read.
    template <class T>
    std::shared_ptr<T> toState(const Value& parameters = Value()) {
        (void)parameters;
        return std::dynamic_pointer_cast<T>(performStateChange(shortClassName<T>(), [] {
            return std::static_pointer_cast<MonoStateBase>(std::make_shared<T>());
        }));
    }
    // Shows the object named className and hides the others without changing state.
    void toStateEditor(const std::string& className);

    const std::shared_ptr<MonoStateBase>& state() const { return _state; }
    GameObject* shownStateObject() const { return _shownStateObject.get(); }

    void awake() override;
    void update() override;
    void fixedUpdate() override;
    void onDestroy() override;

private:
    template <class F>
    std::shared_ptr<MonoStateBase> performStateChange(const std::string& className, F&& make);
    std::shared_ptr<MonoStateBase> changeTo(const std::string& className, std::shared_ptr<MonoStateBase> (*)(void*),
                                            void*);
    void showStateObject(const std::string& className);

    std::shared_ptr<MonoStateBase> _state;
    Ref<GameObject> _shownStateObject;
};

template <class F>
std::shared_ptr<MonoStateMachine::MonoStateBase> MonoStateMachine::performStateChange(const std::string& className,
                                                                                      F&& make) {
    auto thunk = [](void* f) { return (*static_cast<F*>(f))(); };
    return changeTo(className, thunk, &make);
}

}  // namespace vantrel
