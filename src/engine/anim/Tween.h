#pragma once
// A tween: a change that plays over game time on its own timeline.
//
// Timeline of one tween: `delay` seconds of waiting, then `loops` runs of `duration` seconds
// each (loops -1: for ever). Start values are read when the waiting ends, not when the tween
// is made, so a tween queued in a sequence starts from wherever the steps before it left off.
//
// Tweens are made through the functions in Tweens.h; they play at once, are advanced by the
// TweenManager in the frame's tween slot, and are dropped when they complete or are killed.
// A tween bound to a target (an object or component) is killed, without completing, as soon
// as the target is destroyed. Callbacks run on the main thread inside the tween slot.

#include <functional>
#include <limits>
#include <memory>

#include <glm/glm.hpp>

#include "engine/anim/Ease.h"
#include "engine/scene/Object.h"

namespace vantrel {

class Tween;
class Sequence;
using TweenPtr = std::shared_ptr<Tween>;

enum class LoopType {
    Restart,  // every loop starts again from the start values
    Yoyo,     // every other loop plays backwards (value and rotation tweens; others restart)
};

class Tween : public std::enable_shared_from_this<Tween> {
public:
    static constexpr Ease kDefaultEase = Ease::OutQuad;

    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Settings; each returns the tween so that calls chain. Set them before the tween starts.
    TweenPtr setEase(Ease ease);
    TweenPtr setDelay(float seconds);
    // loops -1 plays for ever; 0 counts as 1.
    TweenPtr setLoops(int loops, LoopType type = LoopType::Restart);
    // End values are offsets from the start values.
    TweenPtr setRelative(bool relative = true);
    // Values are rounded to whole numbers.
    TweenPtr setSnapping(bool snapping = true);
    // The tween dies with this object or component.
    TweenPtr setTarget(const SceneThing* target);
    TweenPtr onComplete(std::function<void()> fn);
    TweenPtr onUpdate(std::function<void()> fn);
    TweenPtr onStepComplete(std::function<void()> fn);  // after every loop
    TweenPtr onKill(std::function<void()> fn);          // when it is removed, completed or not

    // Stops the tween. With `complete`, it first jumps to its end (an endless loop: the end of
    // the current loop) and runs its remaining callbacks, onComplete included.
    void kill(bool complete = false);
    void complete() { kill(true); }
    void pause() { _paused = true; }
    void play() { _paused = false; }

    bool isActive() const { return !_killed && !_completed; }
    bool isPlaying() const { return isActive() && !_paused && _started; }
    bool isComplete() const { return _completed; }
    bool isKilled() const { return _killed; }
    bool isNested() const { return _nested; }
    bool hasStarted() const { return _started; }
    bool targetLost() const { return _hasTarget && !_target; }
    const SceneThing* target() const { return _target.get(); }

    double duration() const { return _duration; }
    double delay() const { return _delay; }
    int loops() const { return _loops; }
    int completedLoops() const { return _completedLoops; }
    Ease ease() const { return _ease; }
    bool relative() const { return _relative; }
    // delay + duration x loops; infinite for an endless loop.
    double fullDuration() const;
    // Seconds played on the tween's own timeline, the delay included.
    double elapsed() const { return _position; }

protected:
    explicit Tween(double duration);

    // The tween's waiting ended: read start values.
    virtual void begin() {}
    // Show the state `loopTime` seconds into loop number `loopIndex` (0 first).
    virtual void renderLoop(double loopTime, int loopIndex) = 0;
    // Loop `loopIndex` (1 or later) starts over.
    virtual void loopRestarted(int /*loopIndex*/) {}
    // Back to the start of the timeline, keeping the start values (a looping parent restarts).
    virtual void rewind();
    void resetTimeline();

    // The eased progress of a loop, mirrored on the odd loops of a yoyo.
    float easedFraction(double loopTime, int loopIndex) const;
    void setDurationInternal(double d) { _duration = d; }

    Ease _ease = kDefaultEase;
    bool _relative = false;
    bool _snapping = false;

private:
    friend class Sequence;
    friend class TweenManager;

    // Moves to `t` seconds on the tween's own timeline, running every callback on the way.
    void gotoTime(double t);
    void advanceTo(double now);
    void finish();
    void killQuietly();

    double _duration;
    double _delay = 0;
    int _loops = 1;
    LoopType _loopType = LoopType::Restart;
    Ref<SceneThing> _target;
    bool _hasTarget = false;

    std::function<void()> _onComplete, _onUpdate, _onStepComplete, _onKill;

    double _position = 0;
    double _clockMark = 0;  // game time of the last advance
    int _completedLoops = 0;
    bool _started = false;
    bool _completed = false;
    bool _killed = false;
    bool _paused = false;
    bool _nested = false;  // owned and played by a sequence
};

// A tween of one value read and written through two functions, from its value at the start to
// an end value along the easing curve. T: float, glm::vec2, glm::vec3 or glm::vec4.
template <class T>
class Tweener : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    Tweener(Getter get, Setter set, T end, double duration)
        : Tween(duration), _get(std::move(get)), _set(std::move(set)), _endArg(end) {}

    // Start from this value instead of the current one.
    TweenPtr setFrom(T from) {
        _from = from;
        _hasFrom = true;
        return shared_from_this();
    }
    T startValue() const { return _start; }
    T endValue() const { return _end; }

protected:
    void begin() override {
        _start = _hasFrom ? _from : (_get ? _get() : T{});
        _end = _relative ? _start + _endArg : _endArg;
    }
    void renderLoop(double loopTime, int loopIndex) override {
        float e = easedFraction(loopTime, loopIndex);
        // The ends exactly: start + (end - start) x 1 need not give end in floating point.
        T v = e == 1.0f ? _end : (e == 0.0f ? _start : _start + (_end - _start) * e);
        if (_snapping) v = roundValue(v);
        if (_set) _set(v);
    }

private:
    static T roundValue(T v) {
        if constexpr (std::is_same_v<T, float>) return std::round(v);
        else return glm::round(v);
    }

    Getter _get;
    Setter _set;
    T _endArg;
    T _from{};
    bool _hasFrom = false;
    T _start{};
    T _end{};
};

}  // namespace vantrel
