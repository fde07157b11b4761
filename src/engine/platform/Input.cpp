/*
 * Ages the tracked touches at the start of a frame, copies them into the shared input state on
 * publish, and answers key queries from that state, which an engine reset empties.
 */
#include "engine/platform/Input.h"

#include <algorithm>

#include "engine/base/ResetRegistry.h"

namespace vantrel {

// A fresh engine starts with this class-wide state cleared.
[[maybe_unused]] const bool kInputResets = ResetRegistry::add("Input", [] {
    Input::reset();
    Input::setTouchSupported(false);
});

void TouchTracker::beginFrame(InputState& input) {
    // Erasing ended touches here, not when their event arrives, lets publish show Ended or
    // Canceled for a frame.
    for (auto it = touches.begin(); it != touches.end();) {
        if (it->second.phase == TouchPhase::Ended || it->second.phase == TouchPhase::Canceled) {
            it = touches.erase(it);
        } else {
            it->second.phase = TouchPhase::Stationary;
            it->second.deltaPosition = {0, 0};
            ++it;
        }
    }
    // mouseHeld and mousePosition stay, since they last across frames.
    input.mouseDown = {};
    input.mouseUp = {};
    input.mouseScrollDelta = {0, 0};
    input.anyKeyDown = false;
    input.keysDown.clear();
}

void TouchTracker::publish(InputState& input) const {
    input.touches.clear();
    for (auto& entry : touches) input.touches.push_back(entry.second);
}

bool Input::getKeyDown(KeyCode key) {
    return std::find(_state.keysDown.begin(), _state.keysDown.end(), key) != _state.keysDown.end();
}

}  // namespace vantrel
