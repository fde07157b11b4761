#pragma once
// The backend without a window: a fixed frame time and a script of touches, mouse and app
// signals, so a test runs minutes of game time in milliseconds.

#include <chrono>
#include <deque>
#include <optional>
#include <functional>
#include <map>

#include "engine/platform/Backend.h"

namespace vantrel {

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(glm::ivec2 screen = {540, 960}, double frameTime = 1.0 / 60.0)
        : _screen(screen), _frameTime(frameTime) {}

    void pollInput(InputState& input, std::vector<AppSignal>& signals) override;
    double frameTime() override;
    glm::ivec2 screenSize() const override { return _screen; }
    bool isHeadless() const override { return true; }
    double takeSkippedRealTime() override;

    void setFrameTime(double seconds) { _frameTime = seconds; }

    // While `when` holds, a frame does not start before as much real time as game time has
    // passed since it began to hold: a headless run that waits on the network behaves as a
    // device would. Game time itself stays exact. Class-wide, so a service that knows when it
    // waits can set it without knowing the backend; nothing (the default) never holds.
    static void SetRealTimePacing(std::function<bool()> when);
    // While one lives (on any thread), frames keep to the real clock in the same way: for work
    // on a worker thread that the game waits for, such as a video's first frame.
    class RealTimeHold {
    public:
        RealTimeHold();
        ~RealTimeHold();
        RealTimeHold(const RealTimeHold&) = delete;
        RealTimeHold& operator=(const RealTimeHold&) = delete;
    };
    void setScreenSize(glm::ivec2 s) { _screen = s; }

    // Scripted input, applied at the next frame's input phase.
    void touchDown(int finger, glm::vec2 pos);
    void touchMove(int finger, glm::vec2 pos);
    void touchUp(int finger, glm::vec2 pos);
    void mouseMove(glm::vec2 pos);
    void mouseDown(int button = 0);
    void mouseUp(int button = 0);
    void scroll(glm::vec2 delta);
    void keyDown(KeyCode key);

    // Scripted app signals.
    void signal(AppSignal s);
    void focus(bool focused) { signal(focused ? AppSignal::FocusGained : AppSignal::FocusLost); }
    void quit() { signal(AppSignal::Quit); }
    // The app goes to the background for `seconds` of real time: focus loss and pause in the
    // next frame, then, one frame later, the time has passed and the app resumes and regains focus.
    void background(double seconds);

    // Runs `action` in the input phase of the first frame whose previous unscaled game time is
    // >= at (the unscaled clock goes on while game time is stopped).
    void at(double gameTime, std::function<void()> action);

private:
    using Step = std::function<void(InputState&, std::vector<AppSignal>&)>;
    glm::ivec2 _screen;
    double _frameTime;
    double _skipped = 0;
    std::deque<Step> _queued;   // applied at the next poll
    std::multimap<double, std::function<void()>> _timed;
    TouchTracker _tracker;
    bool _resumeNext = false;
    // Where real time and game time stood when pacing began to hold.
    std::optional<std::chrono::steady_clock::time_point> _pacedSince;
    double _pacedGameTime = 0;
};

}  // namespace vantrel
