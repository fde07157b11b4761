// Cost of the amount and duration texts that labels rebuild every frame.
#include <array>

#include <benchmark/benchmark.h>

#include "core/Helpers.h"

using namespace vantrel;

namespace {
// Amounts across the magnitudes a running game shows.
constexpr std::array<float, 8> kAmounts{7.0f, 950.0f, 1234.0f, 56789.0f, 1234999.0f, 4.2e9f, 7.7e15f, 3.1e33f};
}  // namespace

static void BM_SigFigsToString(benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state) {
        std::string text = Helpers::SigFigs(kAmounts[i++ % kAmounts.size()]).ToString();
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_SigFigsToString);

static void BM_SigFigsToStringPadded(benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state) {
        std::string text = Helpers::SigFigs(kAmounts[i++ % kAmounts.size()]).ToStringPadded();
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_SigFigsToStringPadded);

// A countdown label asking every frame while the shown second stays the same.
static void BM_TimeToHumanSameSecond(benchmark::State& state) {
    for (auto _ : state) {
        std::string text = Helpers::TimeToHuman(93784, 2);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_TimeToHumanSameSecond);

// Every request a new second, so every call builds its text.
static void BM_TimeToHumanChangingSeconds(benchmark::State& state) {
    int32_t secs = 90000;
    for (auto _ : state) {
        std::string text = Helpers::TimeToHuman(secs++, 2);
        benchmark::DoNotOptimize(text);
        if (secs > 200000) secs = 90000;
    }
}
BENCHMARK(BM_TimeToHumanChangingSeconds);
BENCHMARK_MAIN();
