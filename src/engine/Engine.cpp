#include "engine/Engine.h"

#include <algorithm>
#include <chrono>

#include "engine/anim/TweenManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/ResetRegistry.h"
#include "engine/base/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/scene/Stage.h"

namespace vantrel {

namespace {
// The running engine. A plain pointer, so that while an engine is being torn down (by reset,
// or at exit) Engine::instance() still answers with it instead of making a new one.
Engine*& slot() {
    // kept across resets: the running engine; Engine::reset() replaces it
    static Engine* e = nullptr;
    return e;
}

void destroyEngine() {
    Engine*& e = slot();
    delete e;
    e = nullptr;
}

// Tears the last engine down at exit: made right after the first engine, so it runs before
// the statics that engine's start made (the log among them) are gone.
struct EngineAtExit {
    ~EngineAtExit() { destroyEngine(); }
};

double systemUnixTime() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

double Time::unixTime() {
    if (_simulatedWallClock) return _unixAtStart + _realtime;
    return systemUnixTime();
}

void Time::reset() {
    _time = 0;
    _deltaTime = 0;
    _realtime = 0;
    _frameCount = 0;
    _timeScale = 1;
    _unscaledTime = 0;
    _unscaledDeltaTime = 0;
    _unixAtStart = systemUnixTime();
    _simulatedWallClock = false;
}

Engine::Engine()
    : _scene(std::make_unique<Scene>()), _tweens(new TweenManager()), _audio(new AudioEngine()) {
    Time::reset();
    Debug::setMainThread();
    Stage::sScene = _scene.get();
    Stage::sRoutines = &_routines;
    Stage::sPaused = false;
    TweenManager::sCurrent = _tweens.get();
    AudioEngine::sCurrent = _audio.get();
}

Engine::~Engine() {
    // The scene goes first, while the services its components talk to still exist.
    _routines.clear();
    _scene->destroyAll();
    _scene.reset();
    _tweens->killAll();
    if (Stage::sRoutines == &_routines) {
        Stage::sScene = nullptr;
        Stage::sRoutines = nullptr;
    }
    if (TweenManager::sCurrent == _tweens.get()) TweenManager::sCurrent = nullptr;
    if (AudioEngine::sCurrent == _audio.get()) AudioEngine::sCurrent = nullptr;
    if (Screen::sBackend == _backend.get()) Screen::sBackend = nullptr;
}

// Rooms below the director that ask for the scene before any engine exists start one.
bool Engine::installStage() {
    Stage::sStart = [] { Engine::instance(); };
    Stage::sQuit = [] { Engine::instance().requestQuit(); };
    Application::sQuit = [] { Engine::instance().requestQuit(); };
    // The clip cache empties with the engine that filled it.
    ResetRegistry::add("AudioClip", [] { AudioClip::clearCache(); });
    return true;
}
[[maybe_unused]] const bool kStageInstalled = Engine::installStage();

Engine& Engine::instance() {
    Engine*& e = slot();
    if (!e) {
        e = new Engine();
        static EngineAtExit atExit;
    }
    return *e;
}

void Engine::reset() {
    destroyEngine();
    ResetRegistry::resetAll();
    instance();
}

void Engine::setBackend(std::unique_ptr<Backend> backend) {
    _backend = std::move(backend);
    Screen::sBackend = _backend.get();
    Time::_simulatedWallClock = _backend && _backend->isHeadless();
    _screen = _backend ? _backend->screenSize() : glm::ivec2(0);
}

void Engine::addSlotHook(FrameSlot slot, std::function<void()> hook) {
    (slot == FrameSlot::Tweens ? _tweenHooks : _renderHooks).push_back(std::move(hook));
}

void Engine::attachOffscreen(std::weak_ptr<OffscreenRenderer> renderer) { _offscreen.push_back(std::move(renderer)); }

glm::ivec2 Engine::screenSize() const { return Screen::size(); }
float Engine::dpi() const { return Screen::dpi(); }

std::shared_ptr<OffscreenRenderer> OffscreenRenderer::attach() {
    Engine& engine = Engine::instance();
    auto r = std::make_shared<OffscreenRenderer>(engine.screenSize());
    engine.attachOffscreen(r);
    return r;
}

void Engine::dispatch(AppSignal s) {
    switch (s) {
        case AppSignal::FocusGained:
            if (_focused) return;
            _focused = true;
            _scene->broadcastFocus(true);
            break;
        case AppSignal::FocusLost:
            if (!_focused) return;
            _focused = false;
            _scene->broadcastFocus(false);
            break;
        case AppSignal::Paused:
            if (_paused) return;
            _paused = true;
            Stage::sPaused = true;
            _scene->broadcastPause(true);
            break;
        case AppSignal::Resumed:
            if (!_paused) return;
            _paused = false;
            Stage::sPaused = false;
            _scene->broadcastPause(false);
            break;
        case AppSignal::Quit: _quitRequested = true; break;
    }
}

bool Engine::step() {
    if (_quit) return false;
    if (!_backend) setBackend(std::make_unique<HeadlessBackend>());

    // 1. input
    _signals.clear();
    _backend->pollInput(Input::state(), _signals);
    for (AppSignal s : _signals) dispatch(s);
    if (glm::ivec2 screen = _backend->screenSize(); screen != _screen) {
        _screen = screen;
        Screen::onSizeChanged().raise(screen);
    }

    // 2. time
    // Asked once: a window measures the time since its last answer, so a second call reads ~0.
    double real = std::max(0.0, _backend->frameTime());
    double dt = std::min(real, Time::maximumDeltaTime);
    Time::_realtime += real + _backend->takeSkippedRealTime();
    Time::_unscaledDeltaTime = dt;
    Time::_unscaledTime += dt;
    dt *= Time::_timeScale;
    Time::_deltaTime = dt;
    Time::_time += dt;
    Time::_frameCount += 1;

    // 3. fixed steps
    _fixedAccumulator += dt;
    while (_fixedAccumulator >= Time::fixedDeltaTime - 1e-9) {
        _fixedAccumulator -= Time::fixedDeltaTime;
        _scene->runFixedUpdates();
    }

    // 4. updates
    _scene->runStartsAndUpdates();

    // 5. routines and delayed waits
    _routines.tick(Time::_time, Time::_frameCount);

    // 6. tweens
    _tweens->tick();
    for (size_t i = 0; i < _tweenHooks.size(); ++i) _tweenHooks[i]();

    // 7. audio
    _audio->frame();

    // 8. render
    _backend->render(*_scene);
    renderOffscreen();
    for (size_t i = 0; i < _renderHooks.size(); ++i) _renderHooks[i]();

    // 9. destruction
    _scene->flushDestroyed();

    if (_quitRequested) finishQuit();
    return !_quit;
}

void Engine::renderOffscreen() {
    std::erase_if(_offscreen, [](auto& w) { return w.expired(); });
    // A renderer attached while drawing waits for the next frame.
    const size_t n = _offscreen.size();
    for (size_t i = 0; i < n; ++i)
        if (auto r = _offscreen[i].lock()) {
            r->resize(screenSize());
            r->render(*_scene);
        }
}

void Engine::finishQuit() {
    _scene->broadcastQuit();
    _scene->destroyAll();
    _routines.clear();
    _quit = true;
}

void Engine::runFor(double seconds) {
    // On the unscaled clock, so a run also ends while game time stands still.
    double end = Time::unscaledTime() + seconds - 1e-9;
    while (Time::unscaledTime() < end && step()) {
    }
}

void Engine::run() {
    while (step()) {
    }
}

}  // namespace vantrel
