#include "engine/Engine.h"

#include <algorithm>
#include <chrono>

#include "engine/platform/HeadlessBackend.h"
#include "engine/platform/Log.h"
#include "engine/scene/Time.h"

namespace vantrel {

namespace {
std::unique_ptr<Engine>& slot() {
    static std::unique_ptr<Engine> e;
    return e;
}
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
    _unixAtStart = systemUnixTime();
    _simulatedWallClock = false;
}

Engine::Engine() : _scene(std::make_unique<Scene>()) {
    Time::reset();
    Debug::setMainThread();
}

Engine& Engine::instance() {
    auto& e = slot();
    if (!e) e.reset(new Engine());
    return *e;
}

void Engine::reset() {
    auto& e = slot();
    if (e) {
        e->_routines.clear();
        e->_scene->destroyAll();
    }
    e.reset(new Engine());
}

void Engine::setBackend(std::unique_ptr<Backend> backend) {
    _backend = std::move(backend);
    Time::_simulatedWallClock = _backend && _backend->isHeadless();
    _screen = _backend ? _backend->screenSize() : glm::ivec2(0);
}

void Engine::addSlotHook(FrameSlot slot, std::function<void()> hook) {
    (slot == FrameSlot::Tweens ? _tweenHooks : _renderHooks).push_back(std::move(hook));
}

glm::ivec2 Engine::screenSize() const { return _backend ? _backend->screenSize() : glm::ivec2(540, 960); }
float Engine::dpi() const { return _backend ? _backend->dpi() : 160.0f; }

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
            _scene->broadcastPause(true);
            break;
        case AppSignal::Resumed:
            if (!_paused) return;
            _paused = false;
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
        _screenSizeChanged.raise(screen);
    }

    // 2. time
    // Asked once: a window measures the time since its last answer, so a second call reads ~0.
    double real = std::max(0.0, _backend->frameTime());
    double dt = std::min(real, Time::maximumDeltaTime);
    Time::_realtime += real + _backend->takeSkippedRealTime();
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
    for (size_t i = 0; i < _tweenHooks.size(); ++i) _tweenHooks[i]();

    // 7. render
    _backend->render(*_scene);
    for (size_t i = 0; i < _renderHooks.size(); ++i) _renderHooks[i]();

    // 8. destruction
    _scene->flushDestroyed();

    if (_quitRequested) finishQuit();
    return !_quit;
}

void Engine::finishQuit() {
    _scene->broadcastQuit();
    _scene->destroyAll();
    _routines.clear();
    _quit = true;
}

void Engine::runFor(double seconds) {
    double end = Time::time() + seconds - 1e-9;
    while (Time::time() < end && step()) {
    }
}

void Engine::run() {
    while (step()) {
    }
}

}  // namespace vantrel
