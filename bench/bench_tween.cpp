// The cost of the tween slot: a frame of the headless engine with N running tweens against the
// same frame with none, and the cost of making a tween.

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/anim/Tweens.h"
#include "engine/render/HeadlessBackend.h"

using namespace vantrel;

namespace {

void freshEngine() {
    Engine::reset();
    Engine::instance().setBackend(std::make_unique<HeadlessBackend>());
}

// N objects, each moving in an endless loop; every fifth one also in a looping sequence
// with a shake, as platforms and buttons do.
void populate(int n) {
    Scene& scene = Engine::instance().scene();
    for (int i = 0; i < n; ++i) {
        GameObject* g = scene.createObject("o");
        Tweens::move(g->transform(), {float(i), 1.0f, 0.0f}, 1.0f)->setLoops(-1, LoopType::Yoyo);
        if (i % 5 == 0) {
            auto s = Tweens::sequence();
            s->append(Tweens::scale(g->transform(), 1.2f, 0.1f)->setEase(Ease::OutBack))
                ->append(Tweens::shakeRotation(g->transform(), 0.5f, {0, 0, 15}, 40))
                ->appendInterval(0.5f);
            s->setLoops(-1);
        }
    }
}

void BM_FrameWithTweens(benchmark::State& state) {
    freshEngine();
    populate(static_cast<int>(state.range(0)));
    Engine::instance().step();
    for (auto _ : state) Engine::instance().step();
    state.counters["tweens"] = TweenManager::instance().activeCount();
    Engine::reset();
}
BENCHMARK(BM_FrameWithTweens)->Arg(0)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_MakeTween(benchmark::State& state) {
    freshEngine();
    GameObject* g = Engine::instance().scene().createObject("o");
    for (auto _ : state) {
        auto t = Tweens::move(g->transform(), {1, 2, 3}, 0.25f);
        benchmark::DoNotOptimize(t);
        t->kill();
    }
    Engine::instance().step();  // drops the killed tweens
    Engine::reset();
}
BENCHMARK(BM_MakeTween);

}  // namespace

BENCHMARK_MAIN();
