#include "engine/anim/Tween.h"

#include <cmath>

#include "engine/platform/Log.h"

namespace vantrel {

namespace {
// An endless loop of very short loops must not stall a long frame.
constexpr int kMaxLoopsPerStep = 10000;
// Times this close to a loop's end count as the end: sums of frame times and of step lengths
// need not come out exactly equal in floating point.
constexpr double kTimeEpsilon = 1e-7;
}  // namespace

Tween::Tween(double duration) : _duration(duration > 0 ? duration : 0) {}

TweenPtr Tween::setEase(Ease ease) {
    _ease = ease;
    return shared_from_this();
}
TweenPtr Tween::setDelay(float seconds) {
    _delay = seconds > 0.0f ? seconds : 0.0;
    return shared_from_this();
}
TweenPtr Tween::setLoops(int loops, LoopType type) {
    _loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    _loopType = type;
    return shared_from_this();
}
TweenPtr Tween::setRelative(bool relative) {
    _relative = relative;
    return shared_from_this();
}
TweenPtr Tween::setSnapping(bool snapping) {
    _snapping = snapping;
    return shared_from_this();
}
TweenPtr Tween::setTarget(const SceneThing* target) {
    _target = Ref<SceneThing>(const_cast<SceneThing*>(target));
    _hasTarget = target != nullptr;
    return shared_from_this();
}
TweenPtr Tween::onComplete(std::function<void()> fn) {
    _onComplete = std::move(fn);
    return shared_from_this();
}
TweenPtr Tween::onUpdate(std::function<void()> fn) {
    _onUpdate = std::move(fn);
    return shared_from_this();
}
TweenPtr Tween::onStepComplete(std::function<void()> fn) {
    _onStepComplete = std::move(fn);
    return shared_from_this();
}
TweenPtr Tween::onKill(std::function<void()> fn) {
    _onKill = std::move(fn);
    return shared_from_this();
}

double Tween::fullDuration() const {
    if (_loops < 0) return std::numeric_limits<double>::infinity();
    return _delay + _duration * _loops;
}

float Tween::easedFraction(double loopTime, int loopIndex) const {
    float f = _duration > 0 ? static_cast<float>(loopTime / _duration) : 1.0f;
    if (_loopType == LoopType::Yoyo && (loopIndex & 1)) f = 1.0f - f;
    return evaluateEase(_ease, f);
}

void Tween::gotoTime(double t) {
    if (_killed || _completed) return;
    auto self = shared_from_this();  // a callback may drop the last outside reference
    _position = t < 0 ? 0 : t;
    if (_position + kTimeEpsilon < _delay) return;
    if (!_started) {
        _started = true;
        begin();
    }
    double local = std::max(0.0, _position - _delay);
    bool endless = _loops < 0;
    // A loop of no length would repeat for ever within one instant: play it once.
    if (_duration <= 0) {
        renderLoop(0.0, 0);
        _completedLoops = endless ? 1 : _loops;
        if (_onUpdate) _onUpdate();
        finish();
        return;
    }
    int target = static_cast<int>(
        std::min(std::floor((local + kTimeEpsilon) / _duration), double(std::numeric_limits<int>::max() / 2)));
    int last = endless ? target : std::min(target, _loops);
    // Skip the middle of a huge jump; the loops that are skipped would not be seen anyway.
    if (last - _completedLoops > kMaxLoopsPerStep) _completedLoops = last - 1;
    while (_completedLoops < last) {
        renderLoop(_duration, _completedLoops);
        ++_completedLoops;
        if (_onStepComplete) _onStepComplete();
        if (_killed) return;
        if (endless || _completedLoops < _loops) loopRestarted(_completedLoops);
    }
    if (!endless && _completedLoops >= _loops) {
        if (_onUpdate) _onUpdate();
        finish();
        return;
    }
    renderLoop(std::max(0.0, local - _duration * _completedLoops), _completedLoops);
    if (_killed) return;
    if (_onUpdate) _onUpdate();
}

void Tween::finish() {
    if (_completed || _killed) return;
    _completed = true;
    if (_onComplete) _onComplete();
    if (_onKill) _onKill();
}

void Tween::advanceTo(double now) {
    double dt = now - _clockMark;
    _clockMark = now;
    if (_paused) return;
    // A tween made during a frame takes its first step in that frame's tween slot, with no
    // time passed yet: it shows its start values in the frame it was made.
    gotoTime(_position + (dt > 0 ? dt : 0));
}

void Tween::resetTimeline() {
    _position = 0;
    _completedLoops = 0;
    _completed = false;
}

void Tween::rewind() {
    resetTimeline();
    if (_started && !_killed) renderLoop(0.0, 0);
}

void Tween::killQuietly() {
    if (_killed) return;
    _killed = true;
    if (_onKill && !_completed) _onKill();
}

void Tween::kill(bool complete) {
    if (_killed || _completed) return;
    if (complete) {
        auto self = shared_from_this();
        if (_loops < 0) {
            // Finish the loop that is playing, then stop there.
            double loopEnd = _delay + _duration * (_completedLoops + 1);
            _loops = _completedLoops + 1;
            gotoTime(loopEnd);
        } else {
            gotoTime(fullDuration());
        }
        if (_completed) return;
    }
    killQuietly();
}

}  // namespace vantrel
