/*
 * The hub starts the boot and announces its end through sOnReady, runs queued actions in update,
 * and offers timed callbacks. The queue is touched only under sQueueLock, so other threads can use
 * Post to hand work to the thread that runs update.
 */
#include "core/Game.h"

#include "core/BootStrap.h"
#include "engine/base/ResetRegistry.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"

namespace vantrel {

// A fresh engine starts with this class-wide state cleared.
[[maybe_unused]] const bool kGameResets = ResetRegistry::add("Game", [] {
    Game::ResetStatics();
});

void Game::ResetStatics() {
    sSingleton = nullptr;
    sMe = nullptr;
    sOnReady.clear();
    sOnWriteAll.clear();
    sStaticDelayer.reset();
    std::lock_guard<std::mutex> lock(sQueueLock);
    sNextFrameActions.clear();
}

void Game::awake() {
    // Registration must come before Initialize, because BootStrap looks up the hub to start its
    // server time-out and starts none without it.
    sSingleton = this;
    BootStrap::Initialize([this] { afterBootStrap(); });
}

void Game::afterBootStrap() {
    Debug::log("Bootstrap Complete");
    _ready = true;
    sOnReady.raise();
}

void Game::Post(Action callback) {
    if (!callback) return;
    std::lock_guard<std::mutex> lock(sQueueLock);
    sNextFrameActions.push_back(std::move(callback));
}

size_t Game::pendingActions() {
    std::lock_guard<std::mutex> lock(sQueueLock);
    return sNextFrameActions.size();
}

void Game::update() {
    size_t n;
    {
        std::lock_guard<std::mutex> lock(sQueueLock);
        n = sNextFrameActions.size();
    }
    // Only the actions queued before this step; an action that throws ends the step and the
    // ones behind it wait for the next.
    for (size_t i = 0; i < n; ++i) {
        // The action is moved out and the lock released before it runs; otherwise an action that
        // calls Post would block on the same mutex.
        Action action;
        {
            std::lock_guard<std::mutex> lock(sQueueLock);
            // An action may have emptied the queue through ResetStatics, so the earlier count
            // alone is not enough.
            if (sNextFrameActions.empty()) return;
            action = std::move(sNextFrameActions.front());
            sNextFrameActions.pop_front();
        }
        try {
            action();
        } catch (const std::exception& e) {
            Debug::logException(e);
            // The failed action is already off the queue and is not retried: if the second of
            // three throws, the next update begins with the third.
            return;
        }
    }
}

void Game::DelayedCallback(Action callback, float delay) {
    if (!callback) {
        Debug::logError("Trying to schedule a null callback!");
        return;
    }
    // The delayer is made at first use on an object kept across scene loads, so pending waits do
    // not end with the scene.
    if (!sStaticDelayer) {
        GameObject* host = scene().createObject("CoroutineManager");
        sStaticDelayer = host->addComponent<CoroutineManager>();
        scene().dontDestroyOnLoad(host);
    }
    sStaticDelayer->waitSeconds(static_cast<double>(delay), std::move(callback));
}

void Game::onApplicationFocus(bool focused) {
    if (!focused) sOnWriteAll.raise();
}

void Game::onApplicationQuit() { sOnWriteAll.raise(); }

void Game::onDestroy() {
    // A newer hub may have taken over the registration in awake; an older one must not clear it.
    if (sSingleton == this) sSingleton = nullptr;
}

}  // namespace vantrel
