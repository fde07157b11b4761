#pragma once
// The screen as the backend reports it, for the rooms that place things on it (cameras,
// canvases, pointer thresholds) without reaching the director. The director keeps it pointed
// at its current backend.

#include <glm/glm.hpp>

#include "engine/base/Event.h"

namespace vantrel {

class Backend;

class Screen {
public:
    // Pixels of the screen: the backend's, or 540 x 960 before there is one.
    static glm::ivec2 size();
    static float dpi();
    // The engine's backend, or null.
    static Backend* backend() { return sBackend; }
    // Raised by the engine in the input step of the first frame that sees a new screen size
    // (a resized window), after that frame's app signals and before any update, with the new
    // size in pixels. Listeners are dropped at Engine::reset().
    static Event<glm::ivec2>& onSizeChanged();

private:
    friend class Engine;
    static inline Backend* sBackend = nullptr;
};

}  // namespace vantrel
