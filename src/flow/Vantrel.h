#pragma once
// The main game flow: waits for boot to finish, loads the gameplay managers in order (platforms,
// loot, interface, payout, crates) counting their completions, then plays. A new player gets
// the starting coins here, and on the first start the guided tutorial.

#include <functional>

#include "core/MonoStateMachine.h"
#include "engine/base/Event.h"
#include "engine/scene/Object.h"

namespace vantrel {

class SpriteRenderer;

class Vantrel : public MonoStateMachine {
public:
    // Builds and plays the first-start tutorial. Filled by the tutorial; unset, a first start
    // plays no tutorial and leaves the record's "tutorial" as it is, so the tutorial still
    // comes once a build has it.
    static inline std::function<void()> sBuildTutorial;

    // The background picture of the play field, set up with the scene.
    Ref<SpriteRenderer> _background;

    class StateWaiting : public MonoState<Vantrel> {
    public:
        void enter() override;
        void exit() override;
        void onReady();

    private:
        EventHandle _ready;
    };
    class StateLoading : public MonoState<Vantrel> {
    public:
        void enter() override;
        void endThread();
        int threads() const { return _threads; }
        static void giveStartingItems();

    private:
        void setBackground();
        int _threads = 0;
    };
    class StatePlaying : public MonoState<Vantrel> {
    public:
        void enter() override;
    };

    void awake() override;
};

}  // namespace vantrel
