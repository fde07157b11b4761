// Frame cost of the engine core and the hub's next-frame queue.
#include <benchmark/benchmark.h>

#include "core/BootStrap.h"
#include "core/Game.h"
#include "engine/Engine.h"
#include "engine/platform/Log.h"
#include "engine/render/HeadlessBackend.h"

using namespace vantrel;

namespace {
// The work per update is a single float add, so the time measured is nearly all the engine's own
// cost of reaching each component.
struct Spin : Component {
    float acc = 0;
    void update() override { acc += 1.0f; }
};

// Google Benchmark may call a benchmark function several times while settling its iteration count;
// the reset keeps one call's objects from adding to the next one's scene.
void freshEngine() {
    Engine::reset();
    Engine::instance().setBackend(std::make_unique<HeadlessBackend>());
}
}  // namespace

// A frame of a scene with 1,000 objects of 3 components each (goal: <= 50 us).
static void BM_FrameThousandObjects(benchmark::State& state) {
    freshEngine();
    Scene& scene = Engine::instance().scene();
    for (int i = 0; i < 1000; ++i) {
        GameObject* o = scene.createObject("obj" + std::to_string(i));
        for (int c = 0; c < 3; ++c) o->addComponent<Spin>();
    }
    // One step outside the timing, so that work done just once for new objects isn't counted.
    Engine::instance().step();
    for (auto _ : state) Engine::instance().step();
    // 1,000 objects x 3 components = 3,000 updates a frame, so the reported rate is per component
    // update.
    state.SetItemsProcessed(state.iterations() * 3000);
}
BENCHMARK(BM_FrameThousandObjects)->Unit(benchmark::kMicrosecond);

// 1,000 WaitOneFrame actions drained in one step of the hub.
static void BM_WaitOneFrameDrainThousand(benchmark::State& state) {
    freshEngine();
    Debug::setConsoleLevel(LogType::Warning);
    BootStrap::Reset();
    Game::ResetStatics();
    GameObject* root = Engine::instance().scene().createObject("Game");
    Game* hub = root->addComponent<Game>();
    int counter = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Refilled for each iteration because the update below drains the queue; queuing is kept
        // out of the timing.
        for (int i = 0; i < 1000; ++i) hub->WaitOneFrame([&counter] { ++counter; });
        state.ResumeTiming();
        // Called directly, not through Engine::step(), so the engine's frame cost stays out of the
        // result.
        hub->update();
    }
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_WaitOneFrameDrainThousand)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
