#include "app/TestHooks.h"

#include <cmath>
#include <iostream>

#include "app/App.h"
#include "app/SceneDump.h"
#include "engine/Engine.h"
#include "engine/base/Time.h"
#include "engine/platform/Log.h"

namespace vantrel {

std::optional<int> TestHooks::prepare() {
    _nextDumpAt = _options.screenshotAt;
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
    double now = Time::unscaledTime();
    if (_script) _script->feed(now);
    if (_options.dumpScene.empty() || now < _nextDumpAt - 1e-9) return true;
    bool first = !_dumpedOnce;
    _dumpedOnce = true;
    if (_options.dumpEvery > 0) {
        // Keeps to its grid, so a slow frame does not shift every later dump.
        while (_nextDumpAt <= now + 1e-9) _nextDumpAt += _options.dumpEvery;
    } else {
        _nextDumpAt = INFINITY;
    }
    if (!headless && _options.dumpEvery > 0) {
        if (!_writer) _writer = std::make_unique<SceneDumpWriter>();
        _writer->post(_options.dumpScene, sceneDumpText(engine.scene()));
        if (first) Debug::log("Scene dumps go to " + _options.dumpScene);
        return _writer->ok();
    }
    std::string error;
    bool ok = writeSceneDump(engine.scene(), _options.dumpScene, &error);
    if (!ok) std::cerr << "vantrel: could not write the scene dump: " << error << "\n";
    else if (first) Debug::log("Scene dump written to " + _options.dumpScene);
    // A headless run made for its dump ends with it (one that follows the game goes on).
    if (headless && !_options.seconds && _options.dumpEvery <= 0) engine.requestQuit();
    return ok;
}

bool TestHooks::finish() {
    if (!_writer) return true;
    _writer->finish();
    bool ok = _writer->ok();
    _writer.reset();  // a later dump starts a writer again
    return ok;
}

}  // namespace vantrel
