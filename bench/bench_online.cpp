// Game-side cost of logging an analytics event: build the envelope, record it with the engine's
// analytics service, serialise and queue it on the gateway.
#include <benchmark/benchmark.h>

#include "engine/platform/AnalyticsService.h"
#include "engine/platform/Log.h"
#include "online/BigData.h"
#include "online/Gateway.h"

using namespace vantrel;

namespace {
class NullAnalytics : public AnalyticsService {
public:
    void customEvent(const std::string&, const Value&) override {}
    std::string version() const override { return "null"; }
};
}  // namespace

static void BM_BigDataLogEvent(benchmark::State& state) {
    Debug::setConsoleLevel(LogType::Error);
    AnalyticsService::set(std::make_unique<NullAnalytics>());
    Gateway::Reset();
    size_t n = 0;
    for (auto _ : state) {
        Value fields = Value::object();
        fields["type"] = 7;
        BigData::LogEvent("LootUnlocked", std::move(fields));
        // Keep the gateway's queue from growing without bound between batches.
        if (++n % 512 == 0) {
            state.PauseTiming();
            Gateway::Reset();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_BigDataLogEvent);

// The same event serialised as the socket would send it.
static void BM_EventSerialise(benchmark::State& state) {
    Value e = Value::object();
    e["type"] = 7;
    e["_name"] = "LootUnlocked";
    e["_userId"] = "e4cdd1a1b8ccd656053d49f08ec7e1dd";
    e["_appTime"] = 12.5;
    e["_localTime"] = 1798000000.123;
    e["_seq"] = 42;
    e["_game"] = "game";
    e["_session"] = 3;
    e["route"] = "event";
    for (auto _ : state) benchmark::DoNotOptimize(e.dump());
}
BENCHMARK(BM_EventSerialise);

BENCHMARK_MAIN();
