/*
 * Input calls only queue closures, and pollInput() applies them in the order they were queued.
 * Timed actions run before that, so what they queue still lands in the same frame. frameTime()
 * gives the fixed step and waits on the steady clock only while a RealTimeHold lives or the pacing
 * function returns true.
 */
#include "engine/render/HeadlessBackend.h"

#include <atomic>
#include <thread>

#include "engine/base/Time.h"

namespace vantrel {

void HeadlessBackend::pollInput(InputState& input, std::vector<AppSignal>& signals) {
    // Timed script actions may queue more input for this same frame.
    while (!_timed.empty() && _timed.begin()->first <= Time::unscaledTime()) {
        auto action = std::move(_timed.begin()->second);
        // Taken out of the map before it runs, because the action may itself call at() and change
        // the map.
        _timed.erase(_timed.begin());
        action();
    }
    // Checked before the queued steps, so a background() step applied further down raises the flag
    // for the next frame and not for this one.
    if (_resumeNext) {
        _resumeNext = false;
        signals.push_back(AppSignal::Resumed);
        signals.push_back(AppSignal::FocusGained);
    }

    _tracker.beginFrame(input);

    auto steps = std::move(_queued);
    _queued.clear();
    for (auto& s : steps) s(input, signals);

    // Touch steps change _tracker and not the input they are handed, so publishing has to follow
    // them.
    _tracker.publish(input);
}

namespace {
std::function<bool()>& pacing() {
    // kept across resets: pacing the owner of the running backend installs and removes
    static std::function<bool()> when;
    return when;
}
std::atomic<int>& holds() {
    // kept across resets: holds its owner takes and gives back
    static std::atomic<int> n{0};
    return n;
}
}  // namespace

void HeadlessBackend::SetRealTimePacing(std::function<bool()> when) { pacing() = std::move(when); }

HeadlessBackend::RealTimeHold::RealTimeHold() { ++holds(); }

HeadlessBackend::RealTimeHold::~RealTimeHold() { --holds(); }

double HeadlessBackend::frameTime() {
    if (holds().load() == 0 && (!pacing() || !pacing()())) {
        // Forgetting the start makes the next wait measure from its own beginning, not from an
        // earlier one.
        _pacedSince.reset();
        return _frameTime;
    }
    auto now = std::chrono::steady_clock::now();
    if (!_pacedSince) {
        _pacedSince = now;
        _pacedGameTime = Time::time();
    }
    // Measured from the start, so asking twice in one frame waits once.
    auto due = *_pacedSince + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(Time::time() + _frameTime - _pacedGameTime));
    // If pacing began at game time 1.5, a frame of 0.1 s at game time 2.0 is due 0.6 s after that
    // start. A late frame does not sleep, and neither do those after it until game time has caught
    // up.
    if (due > now) std::this_thread::sleep_until(due);
    return _frameTime;
}

double HeadlessBackend::takeSkippedRealTime() {
    double s = _skipped;
    _skipped = 0;
    return s;
}

void HeadlessBackend::touchDown(int finger, glm::vec2 pos) {
    _queued.push_back([this, finger, pos](InputState&, std::vector<AppSignal>&) {
        _tracker.touches[finger] = Touch{finger, pos, {0, 0}, TouchPhase::Began};
    });
}

void HeadlessBackend::touchMove(int finger, glm::vec2 pos) {
    _queued.push_back([this, finger, pos](InputState&, std::vector<AppSignal>&) {
        auto it = _tracker.touches.find(finger);
        if (it == _tracker.touches.end()) return;
        // Adds up, so moves from x 100 to 110 and then 125 in one poll report 25.
        it->second.deltaPosition += pos - it->second.position;
        it->second.position = pos;
        // A finger that goes down and moves in the same poll still shows as Began.
        if (it->second.phase != TouchPhase::Began) it->second.phase = TouchPhase::Moved;
    });
}

void HeadlessBackend::touchUp(int finger, glm::vec2 pos) {
    _queued.push_back([this, finger, pos](InputState&, std::vector<AppSignal>&) {
        auto it = _tracker.touches.find(finger);
        if (it == _tracker.touches.end()) return;
        it->second.deltaPosition += pos - it->second.position;
        it->second.position = pos;
        it->second.phase = TouchPhase::Ended;
    });
}

void HeadlessBackend::mouseMove(glm::vec2 pos) {
    _queued.push_back([pos](InputState& in, std::vector<AppSignal>&) { in.mousePosition = pos; });
}

void HeadlessBackend::mouseDown(int b) {
    _queued.push_back([b](InputState& in, std::vector<AppSignal>&) {
        // Buttons other than 0, 1 and 2 are dropped when the step is applied.
        if (b < 0 || b > 2) return;
        in.mouseDown[static_cast<size_t>(b)] = true;
        in.mouseHeld[static_cast<size_t>(b)] = true;
        in.anyKeyDown = true;
    });
}

void HeadlessBackend::mouseUp(int b) {
    _queued.push_back([b](InputState& in, std::vector<AppSignal>&) {
        if (b < 0 || b > 2) return;
        in.mouseUp[static_cast<size_t>(b)] = true;
        in.mouseHeld[static_cast<size_t>(b)] = false;
    });
}

void HeadlessBackend::scroll(glm::vec2 d) {
    _queued.push_back([d](InputState& in, std::vector<AppSignal>&) { in.mouseScrollDelta += d; });
}

void HeadlessBackend::keyDown(KeyCode key) {
    _queued.push_back([key](InputState& in, std::vector<AppSignal>&) {
        in.keysDown.push_back(key);
        in.anyKeyDown = true;
    });
}

void HeadlessBackend::signal(AppSignal s) {
    _queued.push_back([s](InputState&, std::vector<AppSignal>& out) { out.push_back(s); });
}

void HeadlessBackend::background(double seconds) {
    _queued.push_back([this, seconds](InputState&, std::vector<AppSignal>& out) {
        out.push_back(AppSignal::FocusLost);
        out.push_back(AppSignal::Paused);
        // Summed, so several calls before takeSkippedRealTime() all count; that call sets the
        // total back to zero.
        _skipped += seconds;
        _resumeNext = true;
    });
}

void HeadlessBackend::at(double gameTime, std::function<void()> action) {
    // Actions with equal times run in the order they were added.
    _timed.emplace(gameTime, std::move(action));
}

}  // namespace vantrel
