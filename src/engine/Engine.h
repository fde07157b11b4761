#pragma once
// The director: owns the scene, the routines and the backend, and runs the frame loop.
//
// One frame, in this order:
//   1. input        the backend fills the input state; app signals (focus, pause, quit) go out,
//                   then the screen-size event when the screen changed size
//   2. time         game time advances by the frame time (at most Time::maximumDeltaTime)
//   3. fixed steps  fixedUpdate for every 0.02 s of game time accumulated
//   4. updates      start (first frame of a component), then update, in creation order
//   5. routines     waits of components that are due (delayed callbacks live here)
//   6. tweens       the animation slot
//   7. render       the backend draws the scene, then the render slot's hooks run
//   8. destruction  objects destroyed during the frame die
// An action queued by a component's update for "the next frame" therefore runs in step 4 of
// the next frame, and a timed wait runs in step 5 of the first frame whose time has reached it.

#include <functional>
#include <memory>
#include <vector>

#include "engine/platform/Backend.h"
#include "engine/scene/Event.h"
#include "engine/scene/Routines.h"
#include "engine/scene/Scene.h"

namespace vantrel {

enum class FrameSlot { Tweens, Render };

class Engine {
public:
    static Engine& instance();
    // Fresh scene, clock, routines and hooks: for tests and for tools that boot twice.
    static void reset();

    Scene& scene() { return *_scene; }
    Routines& routines() { return _routines; }
    Backend& backend() { return *_backend; }
    bool hasBackend() const { return _backend != nullptr; }
    void setBackend(std::unique_ptr<Backend> backend);

    // Per-frame hooks of the tween and render slots, run in the order added.
    void addSlotHook(FrameSlot slot, std::function<void()> hook);

    // Runs one frame; false once the app has quit (components have had onApplicationQuit and
    // every object has been destroyed).
    bool step();
    // Steps until `seconds` more of game time have passed or the app quits.
    void runFor(double seconds);
    // Steps until the app quits.
    void run();
    // Asks for the quit that a closing app performs, at the end of the current frame.
    void requestQuit() { _quitRequested = true; }
    bool quitting() const { return _quitRequested; }
    bool hasQuit() const { return _quit; }
    bool paused() const { return _paused; }
    bool focused() const { return _focused; }

    // Screen facts from the backend.
    glm::ivec2 screenSize() const;
    float dpi() const;
    // Raised in the input step of the first frame that sees a new screen size (a resized
    // window), with the new size in pixels, after the app signals and before any update.
    Event<glm::ivec2>& screenSizeChanged() { return _screenSizeChanged; }

private:
    Engine();
    void dispatch(AppSignal s);
    void finishQuit();

    std::unique_ptr<Scene> _scene;
    Routines _routines;
    std::unique_ptr<Backend> _backend;
    std::vector<std::function<void()>> _tweenHooks;
    std::vector<std::function<void()>> _renderHooks;
    std::vector<AppSignal> _signals;
    Event<glm::ivec2> _screenSizeChanged;
    glm::ivec2 _screen{0};
    double _fixedAccumulator = 0;
    bool _quitRequested = false;
    bool _quit = false;
    bool _paused = false;
    bool _focused = true;
};

}  // namespace vantrel
