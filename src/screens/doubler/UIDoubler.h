#pragma once
// The doubler: a button on the main screen that doubles income for a while in exchange for a
// rewarded video (placement 5). The end of the doubled period is the record's
// "double_until" (Unix seconds), so a period survives restarts; while it runs the button
// shows the time left, and when it is over and a video is ready the button invites a tap.
//
// States, each with a child object of the same name in the template "ui/UIDoubler":
//   StatePlacementWaiting  the video has not loaded yet
//   StateNotActive         no period runs and a video is ready: the button wobbles for a tap
//   StateNotAvailable      the video has loaded but may not play now (its start delay or
//                          cool-down); looks again once a second, so the offer comes back
//                          in the same session
//   StateWatching          the video is showing
//   StateActive            a period runs; the time left counts down
//
// A video pays only when watched to its end, and each play pays once: a tap while a video
// shows does nothing, and a skipped or failed video adds no time.

#include <memory>

#include "core/MonoStateMachine.h"
#include "engine/base/Event.h"
#include "engine/scene/Object.h"

namespace vantrel {

class Button;
class Scene;
class Sequence;
class Text;
class Transform;

class UIDoubler : public MonoStateMachine {
public:
    static constexpr const char* kTemplatePath = "ui/UIDoubler";
    static constexpr int kPlacement = 5;

    // Registers the template, puts the doubler into the main screen's place for it and lets
    // gameplay ask whether income is doubled.
    static void Register();
    static UIDoubler* Singleton() { return sSingleton.get(); }

    // Whole seconds left of the doubled period; negative once it is over.
    static int TimeLeft();
    static bool DoublerActive() { return TimeLeft() > 0; }
    int timeLeft() const { return TimeLeft(); }
    bool doublerActive() const { return DoublerActive(); }

    // Set by the template.
    Ref<Text> _timeLeft;

    void tapDouble();
    void dectedState();

    void awake() override;
    void onDestroy() override;

    class StateActive;
    class StateNotActive;
    class StateNotAvailable;
    class StatePlacementWaiting;
    class StateWatching;

private:
    // One video's worth more of doubled time, from now or from the end of the running period.
    static void Extend();
    void afterWatch(bool watched);

    static inline Ref<UIDoubler> sSingleton;
    static const bool kResets;  // registers the reset of the state above
};

class UIDoubler::StateActive : public MonoState<UIDoubler> {
public:
    void enter() override;
    void onFrame() override;

private:
    void show();
};

class UIDoubler::StateNotActive : public MonoState<UIDoubler> {
public:
    void enter() override;
    void exit() override;

private:
    std::shared_ptr<Sequence> _s;
};

class UIDoubler::StateNotAvailable : public MonoState<UIDoubler> {
public:
    void enter() override;

private:
    void check();
};

class UIDoubler::StatePlacementWaiting : public MonoState<UIDoubler> {
public:
    void enter() override;
    void exit() override;

private:
    EventHandle _loaded;
};

class UIDoubler::StateWatching : public MonoState<UIDoubler> {
public:
    void enter() override;
};

// The doubler's layout under `parent`: the root "UIDoubler" with its machine and one child per
// state. Registered as the template "ui/UIDoubler".
GameObject* buildUIDoublerLayout(Scene& scene, Transform* parent);

}  // namespace vantrel
