#pragma once
// The running engine as the rooms below the director see it: the scene being played, the
// routines that host component waits, the app's pause state and its quit request. The
// director (Engine.h, at the top of the engine) fills it when it starts and empties it when it
// goes; every other room only reads it, so no room has to include the director.

#include <functional>

namespace vantrel {

class Routines;
class Scene;

class Stage {
public:
    // The engine's scene. Asked before any engine exists, it starts the engine first.
    static Scene& scene();
    static bool hasScene() { return sScene != nullptr; }
    static Routines& routines();
    static bool paused() { return sPaused; }
    // Asks the engine to quit at the end of the frame (nothing without an engine).
    static void requestQuit();

private:
    friend class Engine;

    // kept across resets: each engine points these at its own parts and clears them as it goes
    static inline Scene* sScene = nullptr;
    static inline Routines* sRoutines = nullptr;
    static inline bool sPaused = false;
    // kept across resets: the director's seam, filled once by Engine::installStage
    static inline void (*sQuit)() = nullptr;
    // kept across resets: the director's seam, filled once by Engine::installStage
    static inline void (*sStart)() = nullptr;  // makes the engine; set by the director's own file
};

}  // namespace vantrel
