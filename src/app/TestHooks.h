#pragma once
// The hooks tests and outside scripts drive the game with: --input (timed pointer events)
// and --dump-scene (the scene's objects with their screen rectangles and texts at --at).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/InputScript.h"
#include "app/SceneDumpWriter.h"

namespace vantrel {

struct AppOptions;

class TestHooks {
public:
    explicit TestHooks(const AppOptions& options) : _options(options) {}

    // Reads the input script before anything starts; an exit code (2) after one line on
    // stderr naming the problem when it cannot be used.
    std::optional<int> prepare();
    // Once the backend exists.
    void start();
    // Between frames: feeds the events that are due and writes the dump when its time has
    // come (again every --dump-every seconds). False when the dump could not be written. A
    // headless run made for a single dump quits. Repeated dumps of a window are written on
    // a thread of their own (SceneDumpWriter), so a slow disk does not hold up a frame; a
    // failed write then shows in a later call.
    bool afterFrame(bool headless);
    // Writes the dumps that still wait (before the process reports its outcome).
    bool finish();

private:
    const AppOptions& _options;
    std::optional<std::vector<PointerEvent>> _events;
    std::unique_ptr<InputScript> _script;
    double _nextDumpAt = 0.0;  // game time of the next scene dump
    bool _dumpedOnce = false;
    std::unique_ptr<SceneDumpWriter> _writer;
};

}  // namespace vantrel
