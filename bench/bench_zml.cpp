// Cost of asking an expression whether it is met. Nothing is cached, so each canAfford looks
// the rows up again; the floor does the same three lookups and comparisons by hand.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "store/Schema.h"
#include "store/ZorvaneObject.h"
#include "zml/ZorvaneML.h"

using namespace vantrel;

namespace {

constexpr const char* kThreeCells =
    R"([{"type":"cell","rowSet":"currencies","rowKey":1,"column":"amount","operator":">=","target":100},)"
    R"({"type":"cell","rowSet":"loot_stats","rowKey":"5","column":"total","operator":">=","target":1},)"
    R"({"type":"cell","rowSet":"loot_stats","rowKey":"12","column":"total","operator":">","target":0}])";

std::unique_ptr<ZorvaneObject> makeRecord() {
    Debug::setConsoleLevel(LogType::Exception);
    auto dir = std::filesystem::temp_directory_path() / "vantrel-bench-zml";
    std::filesystem::create_directories(dir);
    Application::setPersistentDataPath(dir.string());
    RowSetKeys& sets = Config::ZorvaneSchema()["BenchRecord"];
    sets["currencies"] = {"type"};
    sets["loot_stats"] = {"type"};
    auto who = std::make_unique<ZorvaneObject>("BenchRecord", "bench");
    (*(*who)["currencies"])[Value(1)]->set("amount", 250.0);
    ZorvaneRowSet& stats = *(*who)["loot_stats"];
    for (int level = 1; level <= 30; ++level) stats[Value(std::to_string(level))]->set("total", level);
    return who;
}

}  // namespace

// canAfford of a 3-token expression (goal: <= 2 us).
static void BM_CanAffordThreeCells(benchmark::State& state) {
    auto who = makeRecord();
    ZorvaneMLPtr ml = ZorvaneML::Make(kThreeCells, who.get());
    for (auto _ : state) benchmark::DoNotOptimize(ml->canAfford());
}
BENCHMARK(BM_CanAffordThreeCells);

// The floor: the same three row lookups, typed reads and comparisons straight on the store.
static void BM_CanAffordFloor(benchmark::State& state) {
    auto who = makeRecord();
    const Value one(1), five("5"), twelve("12");
    for (auto _ : state) {
        bool met = (*(*who)["currencies"])[one]->get<double>("amount") >= 100.0 &&
                   (*(*who)["loot_stats"])[five]->get<double>("total") >= 1.0 &&
                   (*(*who)["loot_stats"])[twelve]->get<double>("total") > 0.0;
        benchmark::DoNotOptimize(met);
    }
}
BENCHMARK(BM_CanAffordFloor);

// Parsing the same expression text into a node.
static void BM_MakeThreeCells(benchmark::State& state) {
    auto who = makeRecord();
    for (auto _ : state) benchmark::DoNotOptimize(ZorvaneML::Make(kThreeCells, who.get()));
}
BENCHMARK(BM_MakeThreeCells);

BENCHMARK_MAIN();

namespace {

// An expression of `n` cells over `n` rows of one row set, each with its own target.
std::string distinctCells(int n, int target) {
    std::string text = "[";
    for (int k = 0; k < n; ++k) {
        text += (k ? "," : "");
        text += R"({"type":"cell","rowSet":"loot_stats","rowKey":")" + std::to_string(k) +
                R"(","column":"total","operator":">=","target":)" + std::to_string(target) + "}";
    }
    return text + "]";
}

}  // namespace

// Merging an expression of n cells into one of the same n rows (every cell folds) and into
// itself: linear in n (a cell finds its similar token by key, not by a walk of the list).
static void BM_MergeLongExpressions(benchmark::State& state) {
    auto who = makeRecord();
    const int n = static_cast<int>(state.range(0));
    const std::string a = distinctCells(n, 1), b = distinctCells(n, 2);
    for (auto _ : state) {
        state.PauseTiming();
        ZorvaneMLPtr into = ZorvaneML::Make(a, who.get());
        ZorvaneMLPtr with = ZorvaneML::Make(b, who.get());
        state.ResumeTiming();
        into->merge(with);
        into->merge(into);
        benchmark::DoNotOptimize(into->tokens()->size());
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_MergeLongExpressions)->RangeMultiplier(4)->Range(64, 4096)->Complexity();
