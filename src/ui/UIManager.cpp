/*
 * Waits after awake until load enters StateLoading, which makes the main screen, announces it and
 * then runs the caller's callback.
 */
#include "ui/UIManager.h"

#include "engine/base/ResetRegistry.h"
#include "ui/CanvasManager.h"
#include "ui/SceneHelpers.h"

namespace vantrel {

// A fresh engine starts with this class-wide state cleared.
[[maybe_unused]] const bool kUIManagerResets = ResetRegistry::add("UIManager", [] {
    UIManager::sMakeMainScreen = nullptr;
});

void UIManager::awake() {
    MonoStateMachine::awake();
    toState<StateWaiting>();
}

void UIManager::load(std::function<void()> callback) {
    // A second load finds StateLoading and stops here, so the screen is made once.
    if (!std::dynamic_pointer_cast<StateWaiting>(state())) return;
    if (auto loading = toState<StateLoading>()) loading->with(std::move(callback));
}

GameObject* UIManager::makeMainScreen() {
    if (sMakeMainScreen) return sMakeMainScreen();
    GameObject* g = Helpers::Create("ui/UIMain");
    if (g) Helpers::SetCanvasLayer(g, CanvasManager::Layer::UI);
    return g;
}

void UIManager::StateLoading::with(std::function<void()> callback) {
    // Stored before the event, so listeners can already reach the screen through ui().
    _ui = makeMainScreen();
    if (!m->onUICreated.empty()) m->onUICreated.raise();
    if (callback) callback();
}

}  // namespace vantrel
