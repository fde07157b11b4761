// What the debug console costs. A hidden console must cost a game nothing beyond keeping its
// lines; a shown one rebuilds its text in frames after a new line.
//
//   BM_LogLine/0      Debug::log of one line with nobody listening (the floor)
//   BM_LogLine/1      the same with the console's lines attached     goal <= floor + 1 us
//   BM_Frame/0        one Engine::step of the main scene's canvases, one line logged per frame
//                     (a chatty game), no console (the floor)
//   BM_Frame/1        the same with the console made and hidden       goal <= floor + 2 us
//   BM_Frame/2        the same with the console shown: its 200 lines rebuilt and laid out
//                     every frame (the worst case: a new line in every frame)

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/MainScene.h"
#include "engine/Engine.h"
#include "engine/platform/Log.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "screens/console/ConsoleLog.h"
#include "screens/console/UIConsole.h"
#include "ui/CanvasManager.h"

using namespace vantrel;

namespace {

enum Console { None = 0, Hidden = 1, Shown = 2 };

UIConsole* setUp(Console mode) {
    Engine::reset();
    Engine::instance().setBackend(std::make_unique<HeadlessBackend>(glm::ivec2{540, 960}));
    // Printing is not what is measured: only errors reach the terminal.
    Debug::setConsoleLevel(LogType::Error);
    Scene& scene = Engine::instance().scene();
    buildMainScenePresentation(scene);
    scene.find("Canvas")->addComponent<CanvasManager>();
    UIConsole::Register();
    Engine::instance().step();
    if (mode == None) return nullptr;
    UIConsole* console = UIConsole::Make();
    // Full from the start, so every frame measures the bounded case.
    for (size_t i = 0; i < ConsoleLog::kMaxLines; ++i) Debug::log("warming up the console with line " + std::to_string(i));
    Engine::instance().step();
    if (mode == Hidden) console->gameObject().setActive(false);
    return console;
}

void BM_LogLine(benchmark::State& state) {
    if (state.range(0) == 1) ConsoleLog::Attach();
    else Engine::reset();
    Debug::setConsoleLevel(LogType::Error);
    const std::string line = "Loot 7 merged on platform 12 for 1.25K coins";
    for (auto _ : state) Debug::log(line);
    Engine::reset();
}
BENCHMARK(BM_LogLine)->Arg(0)->Arg(1);

void BM_Frame(benchmark::State& state) {
    auto mode = static_cast<Console>(state.range(0));
    UIConsole* console = setUp(mode);
    Text* text = console ? console->_text.get() : nullptr;
    int64_t n = 0;
    for (auto _ : state) {
        Debug::log("frame " + std::to_string(n++) + ": Loot 7 merged on platform 12 for 1.25K coins");
        Engine::instance().step();
        // Headless frames draw nothing; a shown console lays its text out when drawn.
        if (mode == Shown && text) benchmark::DoNotOptimize(text->layout());
    }
    Engine::reset();
}
BENCHMARK(BM_Frame)->Arg(None)->Arg(Hidden)->Arg(Shown)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
