#pragma once
// The hub of the running game: one component on the root object of the main scene. It starts
// boot, holds the player's record, runs actions queued for the next frame (the one way from
// another thread to the main thread), runs delayed callbacks, and finds the managers that sit
// on its own object.

#include <deque>
#include <functional>
#include <mutex>

#include "engine/base/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace vantrel {

class User;

// Hosts the waits of delayed callbacks, alone on an object named "CoroutineManager" that
// survives scene loads.
class CoroutineManager : public Component {};

class Game : public Component {
public:
    using Action = std::function<void()>;

    static Game* Singleton() { return sSingleton; }
    // The player's record; set once by authentication during boot.
    static User* Me() { return sMe; }
    static void SetMe(User* me) { sMe = me; }

    static bool Ready() { return sSingleton && sSingleton->_ready; }
    bool ready() const { return _ready; }
    // Raised once, when boot has finished. A listener added later is never called.
    static Event<>& OnReady() { return sOnReady; }

    // The component of class T on the hub's object, searched anew on each call.
    template <class T>
    static T* Get() {
        return sSingleton ? sSingleton->gameObject().getComponent<T>() : nullptr;
    }

    // Queues an action for the hub's next per-frame step. Safe from any thread.
    void WaitOneFrame(Action callback) { Post(std::move(callback)); }
    // The same queue without going through the hub object, for threads that may outlive it
    // (the socket thread at quit).
    static void Post(Action callback);
    // Runs the action once, in the first frame in which `delay` seconds of game time have passed.
    void DelayedCallback(Action callback, float delay);

    // Raised when every open record object must be written (focus loss and quit).
    static Event<>& onWriteAll() { return sOnWriteAll; }

    // Fresh class-wide state, for test fixtures.
    static void ResetStatics();

    void awake() override;
    void update() override;
    void onApplicationFocus(bool focused) override;
    void onApplicationQuit() override;
    void onDestroy() override;

    size_t pendingActions();

private:
    void afterBootStrap();

    static inline Game* sSingleton = nullptr;
    static inline User* sMe = nullptr;
    static inline Event<> sOnReady;
    static inline Event<> sOnWriteAll;
    static inline Ref<CoroutineManager> sStaticDelayer;
    static inline std::mutex sQueueLock;
    static inline std::deque<Action> sNextFrameActions;

    bool _ready = false;
};

}  // namespace vantrel
