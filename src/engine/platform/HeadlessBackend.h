#pragma once
// The backend without a window: a fixed frame time and a script of touches, mouse and app
// signals, so a test runs minutes of game time in milliseconds.

#include <deque>
#include <functional>
#include <map>

#include "engine/platform/Backend.h"

namespace vantrel {

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(glm::ivec2 screen = {540, 960}, double frameTime = 1.0 / 60.0)
        : _screen(screen), _frameTime(frameTime) {}

    void pollInput(InputState& input, std::vector<AppSignal>& signals) override;
    double frameTime() override { return _frameTime; }
    glm::ivec2 screenSize() const override { return _screen; }
    bool isHeadless() const override { return true; }
    double takeSkippedRealTime() override;

    void setFrameTime(double seconds) { _frameTime = seconds; }
    void setScreenSize(glm::ivec2 s) { _screen = s; }

    // Scripted input, applied at the next frame's input phase.
    void touchDown(int finger, glm::vec2 pos);
    void touchMove(int finger, glm::vec2 pos);
    void touchUp(int finger, glm::vec2 pos);
    void mouseMove(glm::vec2 pos);
    void mouseDown(int button = 0);
    void mouseUp(int button = 0);
    void scroll(glm::vec2 delta);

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
};

}  // namespace vantrel
