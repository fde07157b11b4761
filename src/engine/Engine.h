#pragma once
// The director: owns the scene, the routines, the backend and the frame services (tweens,
// audio, offscreen renderers), and runs the frame loop. Each service is a member made when
// the engine starts and called at its step below; the rooms below the director reach the
// running engine through Stage (scene, routines, pause, quit) and Screen (the backend's
// screen), never through this header.
//
// One frame, in this order:
//   1. input        the backend fills the input state; app signals (focus, pause, quit) go out,
//                   then Screen::onSizeChanged() when the screen changed size
//   2. time         game time advances by the frame time (at most Time::maximumDeltaTime)
//   3. fixed steps  fixedUpdate for every 0.02 s of game time accumulated
//   4. updates      start (first frame of a component), then update, in creation order; the
//                   event system's update sends the frame's pointer events here
//   5. routines     waits of components that are due (delayed callbacks live here)
//   6. tweens       the tween manager advances every playing tween and sequence
//   7. audio        the audio engine drops ended voices and moves mixer transitions
//   8. render       the backend draws the scene, then every attached offscreen renderer,
//                   then the render slot's hooks
//   9. destruction  objects destroyed during the frame die
// An action queued by a component's update for "the next frame" therefore runs in step 4 of
// the next frame, and a timed wait runs in step 5 of the first frame whose time has reached it.

#include <functional>
#include <memory>
#include <vector>

#include "engine/platform/Backend.h"
#include "engine/scene/Routines.h"
#include "engine/scene/Scene.h"

namespace vantrel {

class AudioEngine;
class OffscreenRenderer;
class TweenManager;

// Hook slots for code outside the engine: Tweens runs after the tween step, Render after the
// render step.
enum class FrameSlot { Tweens, Render };

class Engine {
public:
    static Engine& instance();
    // Fresh scene, clock, routines and hooks: for tests and for tools that boot twice.
    static void reset();
    ~Engine();

    Scene& scene() { return *_scene; }
    Routines& routines() { return _routines; }
    Backend& backend() { return *_backend; }
    bool hasBackend() const { return _backend != nullptr; }
    void setBackend(std::unique_ptr<Backend> backend);
    TweenManager& tweens() { return *_tweens; }
    AudioEngine& audio() { return *_audio; }
    // Draws `renderer` at every render step while it lives (OffscreenRenderer::attach uses it).
    void attachOffscreen(std::weak_ptr<OffscreenRenderer> renderer);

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

    // Lets the rooms below start the engine through Stage (run once at program start).
    static bool installStage();

private:
    Engine();
    void dispatch(AppSignal s);
    void renderOffscreen();
    void finishQuit();

    std::unique_ptr<Scene> _scene;
    Routines _routines;
    std::unique_ptr<TweenManager> _tweens;
    std::unique_ptr<AudioEngine> _audio;
    std::vector<std::weak_ptr<OffscreenRenderer>> _offscreen;
    std::unique_ptr<Backend> _backend;
    std::vector<std::function<void()>> _tweenHooks;
    std::vector<std::function<void()>> _renderHooks;
    std::vector<AppSignal> _signals;
    glm::ivec2 _screen{0};
    double _fixedAccumulator = 0;
    bool _quitRequested = false;
    bool _quit = false;
    bool _paused = false;
    bool _focused = true;
};

}  // namespace vantrel
