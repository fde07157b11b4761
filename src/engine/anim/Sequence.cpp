/*
 * Keeps steps sorted by start time and plays them from the sequence's own clock. Adding a step
 * stretches the duration to cover its end, and the base class turns elapsed time into loop time
 * and calls renderLoop, which moves the due tweens with gotoTime. When a loop restarts, the steps
 * are rewound so that they can play again.
 */
#include "engine/anim/Sequence.h"

#include <algorithm>

#include "engine/platform/Log.h"

namespace vantrel {

void Sequence::addStep(Step s, double end) {
    auto at = std::upper_bound(_steps.begin(), _steps.end(), s.start,
                               [](double start, const Step& o) { return start < o.start; });
    // Callbacks set this too, so a join after appendCallback starts at the callback's time.
    _lastStart = s.start;
    _steps.insert(at, std::move(s));
    if (end > duration()) setDurationInternal(end);
}

void Sequence::place(double start, TweenPtr t) {
    if (!t || t.get() == this) return;
    if (t->isNested()) {
        Debug::logWarning("A tween can be placed in one sequence only; this one is skipped");
        return;
    }
    // An endless tween has an infinite full duration, which would make the sequence's own duration
    // infinite.
    if (t->loops() < 0) t->setLoops(1);
    // From here on the manager skips the tween and drops it from its list; the sequence advances
    // it instead.
    t->_nested = true;
    double end = start + t->fullDuration();
    addStep(Step{start, std::move(t), {}, false}, end);
}

void Sequence::placeCallback(double start, std::function<void()> fn) {
    if (!fn) return;
    addStep(Step{start, nullptr, std::move(fn), false}, start);
}

std::shared_ptr<Sequence> Sequence::append(TweenPtr t) {
    place(duration(), std::move(t));
    return self();
}
std::shared_ptr<Sequence> Sequence::join(TweenPtr t) {
    place(_lastStart, std::move(t));
    return self();
}
std::shared_ptr<Sequence> Sequence::insert(double time, TweenPtr t) {
    place(std::max(0.0, time), std::move(t));
    return self();
}
std::shared_ptr<Sequence> Sequence::appendInterval(float seconds) {
    if (seconds > 0.0f) setDurationInternal(duration() + double(seconds));
    return self();
}
std::shared_ptr<Sequence> Sequence::prependInterval(float seconds) {
    if (seconds <= 0.0f) return self();
    for (auto& s : _steps) s.start += seconds;
    _lastStart += seconds;
    setDurationInternal(duration() + seconds);
    return self();
}
std::shared_ptr<Sequence> Sequence::appendCallback(std::function<void()> fn) {
    placeCallback(duration(), std::move(fn));
    return self();
}
std::shared_ptr<Sequence> Sequence::insertCallback(double time, std::function<void()> fn) {
    placeCallback(std::max(0.0, time), std::move(fn));
    return self();
}

void Sequence::renderLoop(double loopTime, int /*loopIndex*/) {
    // At the loop's end every step is at its own end, whatever the rounding of the sums.
    bool atEnd = loopTime >= duration();
    // Index loop: a callback may place more steps.
    for (size_t i = 0; i < _steps.size() && !isKilled(); ++i) {
        // The steps are sorted, so no later one is due either.
        if (!atEnd && loopTime < _steps[i].start) break;
        if (_steps[i].callback) {
            if (!_steps[i].fired) {
                _steps[i].fired = true;
                // Copied first, because the callback may add steps and move the vector's storage
                // while it runs.
                auto fn = _steps[i].callback;
                fn();
            }
            continue;
        }
        TweenPtr t = _steps[i].tween;
        if (!t->isActive()) continue;
        if (t->targetLost()) {
            t->killQuietly();
            continue;
        }
        double local = loopTime - _steps[i].start;
        t->gotoTime(atEnd ? std::max(local, t->fullDuration()) : local);
    }
}

void Sequence::rewindSteps() {
    // Backwards, so that the earliest step writes last: with steps 0 to 1 and then 1 to 2 on one
    // value, the second puts back 1 and the first then puts back 0.
    for (auto it = _steps.rbegin(); it != _steps.rend(); ++it) {
        it->fired = false;
        if (it->tween && !it->tween->isKilled() && !it->tween->targetLost()) it->tween->rewind();
    }
}

void Sequence::loopRestarted(int /*loopIndex*/) { rewindSteps(); }

void Sequence::rewind() {
    resetTimeline();
    rewindSteps();
}

}  // namespace vantrel
