#pragma once
// What the frame loop needs from a platform: input and app signals, the frame's time step,
// rendering, and the screen.

#include <vector>

#include <glm/glm.hpp>

#include "engine/platform/Input.h"

namespace vantrel {

class Scene;

enum class AppSignal { FocusGained, FocusLost, Paused, Resumed, Quit };

class Backend {
public:
    virtual ~Backend() = default;
    // Input phase: update the frame's input state and report app signals in the order they happened.
    virtual void pollInput(InputState& input, std::vector<AppSignal>& signals) = 0;
    // Seconds of real time this frame stands for (headless: a fixed step; window: measured
    // since the previous call, stalls included). Called once per frame; the engine clamps the
    // game's share of it, the real-time clock takes all of it.
    virtual double frameTime() = 0;
    // Render phase.
    virtual void render(Scene& /*scene*/) {}
    virtual glm::ivec2 screenSize() const = 0;
    virtual float dpi() const { return 160.0f; }
    virtual bool isHeadless() const = 0;
    // Real seconds that passed outside frames (a headless pause of the app); consumed once.
    virtual double takeSkippedRealTime() { return 0.0; }
};

}  // namespace vantrel
