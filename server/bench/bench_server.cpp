// Server ingest: 8 connections send "event" frames as fast as the server takes them while one
// more connection times "session" checks. Goal: at least 20,000 stored events per second with
// the 99th percentile of the check's round trip at most 5 ms. Compare with bench_echo_floor.

#include <filesystem>
#include <fstream>

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include "GameDataSource.h"
#include "LoadClients.h"
#include "RequestHandler.h"
#include "Store.h"
#include "WsServer.h"

namespace {

using namespace vantrel;

const char* const kEvent =
    R"({"type":3,"_name":"LootUnlocked","_userId":"6f1c2d9e-4b7a-4c38-9a51-0d2e7f3b8c11","_appTime":512.25,)"
    R"("_localTime":1733312345.125,"_seq":42,"_game":"vantrel","_session":7,"route":"event"})";
const char* const kSession = R"({"v":1,"s":0,"b":7,"game":"vantrel","time":"bench-1","route":"session","_callback":0})";

void BM_EventIngest(benchmark::State& state) {
    spdlog::set_level(spdlog::level::warn);
    std::string dir = bench::makeTempDir();
    {
        std::ofstream(dir + "/data.json") << R"({"data":{"settings":{"1":{"name":"ComboEndTime","value":2}}},"time":"bench-1"})";
        server::StoreOptions so;
        so.path = dir + "/bench.db";
        server::Store store(so);
        server::GameDataSource data(dir + "/data.json");
        server::RequestHandler handler(data);
        server::ServerOptions o;
        o.port = 0;
        o.threads = static_cast<int>(state.range(0));
        server::WsServer wsServer(o, handler, store);
        std::uint16_t port = wsServer.start();

        for (auto _ : state) {
            auto before = store.stats().stored;
            auto r = bench::runLoad({port, 8, kEvent, false, kSession, std::chrono::milliseconds(4000)});
            auto stored = store.stats().stored - before;
            state.counters["stored_per_s"] = static_cast<double>(stored) / r.seconds;
            state.counters["sent_per_s"] = static_cast<double>(r.floodFramesSent) / r.seconds;
            state.counters["session_p50_ms"] = r.percentile(50);
            state.counters["session_p99_ms"] = r.percentile(99);
            state.counters["session_max_ms"] = r.roundTripsMs.empty() ? 0 : r.roundTripsMs.back();
            state.counters["session_checks"] = static_cast<double>(r.roundTripsMs.size());
        }
        wsServer.stop();
        store.close();
        state.counters["pauses"] = static_cast<double>(wsServer.stats().storePauses);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_EventIngest)->Arg(4)->ArgName("io_threads")->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
