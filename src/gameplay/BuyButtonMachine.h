#pragma once
// On the buy button: interactable exactly while the coins cover the price of the next level-1
// loot. It switches state only when that answer changes.

#include "core/MonoStateMachine.h"
#include "engine/base/Event.h"
#include "engine/scene/Object.h"
#include "store/ZorvaneRow.h"

namespace vantrel {

class Button;
class GameObject;

class BuyButtonMachine : public MonoStateMachine {
public:
    // Set before the component wakes; without it, the Button on the same object.
    Ref<Button> _button;
    Ref<GameObject> _spinner;  // decoration; state objects show or hide such parts

    class StateCanAfford : public MonoState<BuyButtonMachine> {
    public:
        void enter() override;
    };
    class StateCannotAfford : public MonoState<BuyButtonMachine> {
    public:
        void enter() override;
    };

    void detectState();
    void coinUpdate(const std::string& column, const Value& value, bool changed);

    void awake() override;
    void onDestroy() override;

private:
    ZorvaneRowPtr _coinRow;
    EventHandle _coinHandle;
};

}  // namespace vantrel
