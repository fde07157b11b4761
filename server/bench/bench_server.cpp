// Server ingest: 8 connections send "event" frames as fast as the server takes them while one
// more connection times "session" checks. Goal: at least 20,000 stored events per second with
// the 99th percentile of the check's round trip at most 5 ms. Compare with bench_echo_floor.
//
// BM_EventIngestAnswered: the same with every event asking for an answer, which comes once its
// batch is committed. Goal: at least 100,000 stored and answered events per second; the 99th
// percentile of the answer's time is reported. The game sends its events without asking for an
// answer (BM_EventIngest is its load); a client that asks keeps `window` events unanswered on
// its connection: 1 waits for each answer before the next event, 256 stands for a connection
// that carries the events of many players.
//
// BM_EventIngestAnsweredPostgres: the same answered load (8 connections, 256 unanswered each)
// dealt to 1, 2 or 4 server instances on one PostgreSQL database (a throwaway cluster with
// fsync on), each instance with its own store and connection as separate processes would have.
// Goal: 4 instances answer at least as many events per second as one instance on SQLite
// (BM_EventIngestAnswered/4/256), with the answer's p99 at most 50 ms.
//
// With VANTREL_BENCH_DASHBOARD=1 every database also carries the live-ops dashboard's indexes,
// as it does when the server runs with --admin-token-file.
//
// BM_NestedFrameMemory: 16 connections send frames of just under 1 MiB of nested arrays; the
// peak resident memory of the process (server and clients) while they do is reported.

#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include "GameDataSource.h"
#include "LoadClients.h"
#include "PgCluster.h"
#include "RequestHandler.h"
#include "Store.h"
#include "WsServer.h"
#include "admin/SqlSource.h"

namespace {

using namespace vantrel;

void withDashboardIndexes(const std::string& db) {
    const char* on = std::getenv("VANTREL_BENCH_DASHBOARD");
    if (on && std::string_view(on) == "1") server::admin::ensureDashboardIndexes(db);
}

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
        withDashboardIndexes(so.path);
        server::GameDataSource data(dir + "/data.json");
        server::RequestHandler handler(data);
        server::ServerOptions o;
        o.port = 0;
        o.threads = static_cast<int>(state.range(0));
        server::WsServer wsServer(o, handler, store);
        std::uint16_t port = wsServer.start();

        for (auto _ : state) {
            auto before = store.stats().stored;
            auto r = bench::runLoad({port, {}, 8, kEvent, false, kSession, std::chrono::milliseconds(4000)});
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
const char* const kAnsweredEvent =
    R"({"type":3,"_name":"LootUnlocked","_userId":"6f1c2d9e-4b7a-4c38-9a51-0d2e7f3b8c11","_appTime":512.25,)"
    R"("_localTime":1733312345.125,"_seq":42,"_game":"vantrel","_session":7,"route":"event","_callback":42})";

// A bench server on a free port, its store and game data in a fresh folder.
struct BenchServer {
    explicit BenchServer(int threads, const std::string& db = {})
        : dir(bench::makeTempDir()), store(storeOptions(dir, db)), data(writeData(dir)), handler(data),
          ws(serverOptions(threads), handler, store) {
        withDashboardIndexes(db.empty() ? dir + "/bench.db" : db);
        port = ws.start();
    }
    ~BenchServer() {
        ws.stop();
        store.close();
        std::filesystem::remove_all(dir);
    }
    static server::StoreOptions storeOptions(const std::string& dir, const std::string& db) {
        server::StoreOptions so;
        so.path = db.empty() ? dir + "/bench.db" : db;
        return so;
    }
    static std::string writeData(const std::string& dir) {
        std::ofstream(dir + "/data.json") << R"({"data":{"settings":{"1":{"name":"ComboEndTime","value":2}}},"time":"bench-1"})";
        return dir + "/data.json";
    }
    static server::ServerOptions serverOptions(int threads) {
        server::ServerOptions o;
        o.port = 0;
        o.threads = threads;
        return o;
    }
    std::string dir;
    server::Store store;
    server::GameDataSource data;
    server::RequestHandler handler;
    server::WsServer ws;
    std::uint16_t port = 0;
};

void BM_EventIngestAnswered(benchmark::State& state) {
    spdlog::set_level(spdlog::level::warn);
    BenchServer s(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto before = s.store.stats().stored;
        auto batchesBefore = s.store.stats().batches;
        bench::LoadOptions o{s.port, {}, 8, kAnsweredEvent, false, kSession, std::chrono::milliseconds(4000)};
        o.timeAnswers = true;
        o.window = static_cast<std::size_t>(state.range(1));
        auto r = bench::runLoad(o);
        auto stored = s.store.stats().stored - before;
        auto batches = s.store.stats().batches - batchesBefore;
        state.counters["stored_per_s"] = static_cast<double>(stored) / r.seconds;
        state.counters["rows_per_commit"] = batches ? static_cast<double>(stored) / static_cast<double>(batches) : 0;
        state.counters["answered_per_s"] = static_cast<double>(r.answers) / r.seconds;
        state.counters["answer_p50_ms"] = r.answerPercentile(50);
        state.counters["answer_p99_ms"] = r.answerPercentile(99);
        state.counters["session_p99_ms"] = r.percentile(99);
    }
}
void BM_EventIngestAnsweredPostgres(benchmark::State& state) {
    spdlog::set_level(spdlog::level::warn);
    // Settings of a database that takes a steady stream of inserts: larger buffers, and checkpoints
    // by time rather than every gigabyte of log.
    static pgcluster::PgCluster cluster(
        pgcluster::ClusterOptions{.fsync = true, .settings = {"shared_buffers=256MB", "max_wal_size=8GB", "wal_buffers=64MB"}});
    std::string db = cluster.createDatabase();
    const int instances = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<BenchServer>> servers;
    bench::LoadOptions o{0, {}, 8, kAnsweredEvent, false, kSession, std::chrono::milliseconds(4000)};
    for (int i = 0; i < instances; ++i) {
        servers.push_back(std::make_unique<BenchServer>(static_cast<int>(state.range(1)), db));
        o.floodPorts.push_back(servers.back()->port);
    }
    o.port = servers.front()->port;
    o.timeAnswers = true;
    o.window = 256;
    auto totals = [&] {
        std::pair<std::uint64_t, std::uint64_t> t;
        for (auto& s : servers) t.first += s->store.stats().stored, t.second += s->store.stats().batches;
        return t;
    };
    for (auto _ : state) {
        auto before = totals();
        auto r = bench::runLoad(o);
        auto after = totals();
        auto stored = after.first - before.first;
        auto batches = after.second - before.second;
        state.counters["stored_per_s"] = static_cast<double>(stored) / r.seconds;
        state.counters["rows_per_commit"] = batches ? static_cast<double>(stored) / static_cast<double>(batches) : 0;
        state.counters["answered_per_s"] = static_cast<double>(r.answers) / r.seconds;
        state.counters["answer_p50_ms"] = r.answerPercentile(50);
        state.counters["answer_p99_ms"] = r.answerPercentile(99);
        state.counters["session_p99_ms"] = r.percentile(99);
    }
}
BENCHMARK(BM_EventIngestAnsweredPostgres)->Args({1, 4})->Args({2, 2})->Args({4, 2})->ArgNames({"instances", "io_threads"})->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK(BM_EventIngestAnswered)->Args({4, 256})->Args({4, 4096})->Args({1, 256})->Args({2, 256})->Args({4, 1})->Args({4, 16})->ArgNames({"io_threads", "window"})->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// Resident memory of this process in MiB: the current value and the peak since the last reset.
double statusMiB(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::strlen(field))) / 1024.0;
    return 0;
}

void BM_NestedFrameMemory(benchmark::State& state) {
    spdlog::set_level(spdlog::level::err);
    BenchServer s(static_cast<int>(state.range(0)));
    const int depth = 500000;  // "[" and "]" each: just under the 1 MiB frame limit
    const std::string frame = R"({"route":"event","_name":"Deep","_callback":1,"x":)" + std::string(depth, '[') +
                              std::string(depth, ']') + "}";
    const int clients = 16, framesEach = 8;
    for (auto _ : state) {
        std::ofstream("/proc/self/clear_refs") << "5";  // restart the peak count
        double base = statusMiB("VmRSS:");
        std::vector<std::thread> threads;
        for (int i = 0; i < clients; ++i)
            threads.emplace_back([&] { bench::sendAndReadAnswers(s.port, frame, framesEach); });
        for (auto& t : threads) t.join();
        s.store.flush();
        state.counters["rss_before_MiB"] = base;
        state.counters["peak_MiB"] = statusMiB("VmHWM:");
        state.counters["rss_after_MiB"] = statusMiB("VmRSS:");
    }
}
BENCHMARK(BM_NestedFrameMemory)->Arg(16)->ArgName("io_threads")->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK(BM_EventIngest)->Arg(4)->ArgName("io_threads")->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
