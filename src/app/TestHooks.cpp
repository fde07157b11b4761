#include "app/TestHooks.h"

#include <iostream>

#include "app/App.h"
#include "app/SceneDump.h"
#include "engine/Engine.h"
#include "engine/platform/Log.h"
#include "engine/scene/Time.h"

namespace vantrel {

std::optional<int> TestHooks::prepare() {
    _dumped = _options.dumpScene.empty();
    if (_options.input.empty()) return std::nullopt;
    std::string error;
    _events = loadInputScript(_options.input, error);
    if (!_events) {
        std::cerr << "vantrel: --input " << _options.input << " " << error << "\n";
        return 2;
    }
    return std::nullopt;
}

void TestHooks::start() {
    if (_events) _script = std::make_unique<InputScript>(std::move(*_events), InputScript::backendSink());
}

bool TestHooks::afterFrame(bool headless) {
    Engine& engine = Engine::instance();
    // The unscaled clock: it equals game time, and goes on while a full-screen ad stops the game.
    if (_script) _script->feed(Time::unscaledTime());
    if (_dumped || Time::unscaledTime() < _options.screenshotAt - 1e-9) return true;
    _dumped = true;
    std::string error;
    bool ok = writeSceneDump(engine.scene(), _options.dumpScene, &error);
    if (ok) Debug::log("Scene dump written to " + _options.dumpScene);
    else std::cerr << "vantrel: could not write the scene dump: " << error << "\n";
    // A headless run made for its dump ends with it.
    if (headless && !_options.seconds) engine.requestQuit();
    return ok;
}

}  // namespace vantrel
