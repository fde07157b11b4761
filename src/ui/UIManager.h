#pragma once
// Creates the main screen when the main game flow loads, and tells the managers that wait for
// interface elements that the interface now exists. Lives on the hub's object.

#include <functional>

#include "core/MonoStateMachine.h"
#include "engine/base/Event.h"
#include "engine/scene/Object.h"

namespace vantrel {

class UIManager : public MonoStateMachine {
public:
    // Makes the main screen (clones it and places it on its layer); the main screen's own code
    // installs its Make here. Until then the template "ui/UIMain" is cloned onto the UI layer.
    static inline std::function<GameObject*()> sMakeMainScreen;

    // Raised once, when the main screen has been made.
    Event<> onUICreated;

    class StateWaiting : public MonoState<UIManager> {};

    class StateLoading : public MonoState<UIManager> {
    public:
        void with(std::function<void()> callback);
        GameObject* ui() const { return _ui.get(); }

    private:
        Ref<GameObject> _ui;
    };

    // Makes the interface, then calls `callback`; only in StateWaiting (otherwise nothing
    // happens and the callback is never called).
    void load(std::function<void()> callback);

    void awake() override;

private:
    static GameObject* makeMainScreen();
};

}  // namespace vantrel
