#pragma once
// Whether the player is here: awake (input within the last SleepTimeout seconds), asleep (no
// input for that long, or back after a long stay in the background), or paused (the app is in
// the background). The payout manager stops paying while asleep and settles the missed time
// when the player wakes (AwaySettlement). Lives on the hub's object.

#include <functional>

#include "core/MonoStateMachine.h"
#include "engine/base/Event.h"

namespace vantrel {

class SleepManager : public MonoStateMachine {
public:
    // A stay in the background longer than this counts as sleep (fixed; not MinAwayGap).
    static constexpr double kPauseSleepSeconds = 120.0;

    // Shows the asleep overlay and returns its clean-up (fade out and remove). Filled by the
    // overlay's screen code; unset, sleep shows nothing.
    static inline std::function<std::function<void()>()> sShowAsleep;

    Event<> onFellAsleep;
    // Raised whenever the asleep state is left.
    Event<> onAwaken;

    class ParentState : public MonoState<SleepManager> {
    public:
        // Called on every frame with a finger (or the left mouse button) down.
        virtual void action() {}
    };
    class StateAwake : public ParentState {
    public:
        void onFrame() override;
        void action() override { _idleFor = 0.0f; }
        float idleFor() const { return _idleFor; }

    private:
        float _idleFor = 0.0f;
    };
    class StateAsleep : public ParentState {
    public:
        void enter() override;
        void exit() override;
        void action() override;

    private:
        std::function<void()> _art;  // the overlay's clean-up
    };
    class StatePaused : public ParentState {
    public:
        void enter() override;
        // The app is back: asleep after more than kPauseSleepSeconds away, else awake.
        void unpause();
        double enterTime() const { return _enterTime; }

    private:
        double _enterTime = 0.0;
    };

    bool awakeNow() const;
    bool asleepNow() const;
    bool pausedNow() const;

    // Fresh class-wide state, for test fixtures.
    static void ResetStatics() { sShowAsleep = nullptr; }

    void awake() override;
    void update() override;
    void onApplicationPause(bool paused) override;
    void onDestroy() override;

private:
    static bool inputHeld();
    EventHandle _asleepHook, _awakenHook;
};

}  // namespace vantrel
