#pragma once
// Touch and mouse state of the current frame, filled by the backend in the input phase.

#include <array>
#include <map>
#include <vector>

#include <glm/glm.hpp>

namespace vantrel {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// Keys the game reacts to, named by where they sit on the keyboard rather than what they type
// (the backquote key is the one left of 1 on every layout).
enum class KeyCode { BackQuote, Escape, Return, Space };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};  // screen pixels, origin bottom-left
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

struct InputState {
    std::vector<Touch> touches;
    glm::vec2 mousePosition{0.0f};  // screen pixels, origin bottom-left
    std::array<bool, 3> mouseHeld{};
    std::array<bool, 3> mouseDown{};
    std::array<bool, 3> mouseUp{};
    glm::vec2 mouseScrollDelta{0.0f};
    bool anyKeyDown = false;
    std::vector<KeyCode> keysDown;  // pressed in this frame (not auto-repeats)
};

// The touches a backend tracks between frames, by finger. Each frame a backend calls
// beginFrame (ended touches go, the rest turn stationary, one-frame mouse flags clear), feeds
// its events in, then publish.
struct TouchTracker {
    std::map<int, Touch> touches;

    void beginFrame(InputState& input);
    void publish(InputState& input) const;
};

class Input {
public:
    static int touchCount() { return static_cast<int>(_state.touches.size()); }
    static const Touch& getTouch(int i) { return _state.touches.at(static_cast<size_t>(i)); }
    static const std::vector<Touch>& touches() { return _state.touches; }
    static glm::vec2 mousePosition() { return _state.mousePosition; }
    static bool getMouseButton(int b) { return b >= 0 && b < 3 && _state.mouseHeld[static_cast<size_t>(b)]; }
    static bool getMouseButtonDown(int b) { return b >= 0 && b < 3 && _state.mouseDown[static_cast<size_t>(b)]; }
    static bool getMouseButtonUp(int b) { return b >= 0 && b < 3 && _state.mouseUp[static_cast<size_t>(b)]; }
    static glm::vec2 mouseScrollDelta() { return _state.mouseScrollDelta; }
    static bool anyKeyDown() { return _state.anyKeyDown; }
    // Whether `key` went down in this frame.
    static bool getKeyDown(KeyCode key);
    // Whether the platform delivers touches (phones) or the mouse stands in for them (desktop).
    static bool touchSupported() { return _touchSupported; }
    static void setTouchSupported(bool s) { _touchSupported = s; }

    static InputState& state() { return _state; }
    // Back to no touches, no buttons (test fixtures).
    static void reset() { _state = InputState{}; }

private:
    static inline InputState _state;
    static inline bool _touchSupported = false;
};

}  // namespace vantrel
