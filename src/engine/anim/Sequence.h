#pragma once
// A sequence: tweens and callbacks placed on one timeline and played as one tween.
//
//   append(t)         t starts when everything placed so far has ended
//   join(t)           t starts with the step placed last
//   insert(time, t)   t starts at `time`
//   appendInterval(d) the timeline grows by d seconds of nothing
//   appendCallback(f) f runs when the timeline reaches its current end
//
// A step's own delay counts on the timeline. Each step reads its start values when the
// sequence reaches it. Steps run in the order of their start times (placing order on ties),
// so of two steps that change the same value, the later one wins. When a sequence restarts a
// loop, its steps go back to their start values. An endless step inside a sequence plays one
// loop. A step whose target is destroyed is skipped.

#include <functional>
#include <vector>

#include "engine/anim/Tween.h"

namespace vantrel {

class Sequence : public Tween {
public:
    Sequence() : Tween(0.0) {}

    std::shared_ptr<Sequence> append(TweenPtr t);
    std::shared_ptr<Sequence> join(TweenPtr t);
    std::shared_ptr<Sequence> insert(double time, TweenPtr t);
    std::shared_ptr<Sequence> appendInterval(float seconds);
    std::shared_ptr<Sequence> prependInterval(float seconds);
    std::shared_ptr<Sequence> appendCallback(std::function<void()> fn);
    std::shared_ptr<Sequence> insertCallback(double time, std::function<void()> fn);

    int stepCount() const { return static_cast<int>(_steps.size()); }

protected:
    void renderLoop(double loopTime, int loopIndex) override;
    void loopRestarted(int loopIndex) override;
    void rewind() override;

private:
    struct Step {
        double start;
        TweenPtr tween;                 // or
        std::function<void()> callback;
        bool fired = false;
    };
    std::shared_ptr<Sequence> self() { return std::static_pointer_cast<Sequence>(shared_from_this()); }
    void place(double start, TweenPtr t);
    void placeCallback(double start, std::function<void()> fn);
    void addStep(Step s, double end);
    void rewindSteps();

    std::vector<Step> _steps;  // by start time, placing order on ties
    double _lastStart = 0;
};

}  // namespace vantrel
