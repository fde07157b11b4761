// Record store: writing and loading a player record of 200 rows, each beside its floor (the
// bare JSON work and file access without the store's rows, signature and atomic replace).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/platform/Application.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Log.h"
#include "store/Schema.h"
#include "store/User.h"

namespace vantrel {
namespace {

struct StoreBench {
    std::string dir;
    StoreBench() {
        dir = (std::filesystem::temp_directory_path() / ("vantrel-bench-store-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(dir);
        Application::setPersistentDataPath(dir);
        Debug::setConsoleLevel(LogType::Error);
        Config::ZorvaneSchema()["User"]["default"] = {};
        User user("bench");
        fill(user);
        user.writeToFile();
    }
    ~StoreBench() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // 200 rows shaped like a late game: platforms with loot, loot, stats, currencies, and a
    // default row of flags and times.
    static void fill(User& user) {
        for (int i = 1; i <= 60; ++i) {
            auto p = user.platforms().get(i);
            p->set("type", i % 3 == 0 ? 2 : 1);
            p->set("loot", i);
        }
        for (int i = 1; i <= 60; ++i) {
            auto l = user.loots().get(i);
            l->set("type", i % 30 + 1);
            l->set("platform", i);
            l->set("in_crate", i % 7 == 0);
        }
        for (int i = 1; i <= 40; ++i) {
            auto s = user.loot_stats().get(i);
            s->set("bought", i * 3);
            s->set("total", i * 5);
        }
        for (int i = 1; i <= 39; ++i) user.stats().get("tag" + std::to_string(i))->set("c", i * 11);
        user.currencies().get(1)->set("amount", 123456789.25);
        auto d = user.defaultRow();
        d->set("session", 42);
        d->set("first_session_time", 1718000000.5);
        d->set("paid_until", 1718100000.25);
        d->set("tutorial", true);
        d->set("double_until", 0.0);
    }
    std::string path() const { return dir + "/User/bench.json"; }
};

StoreBench& fixture() {
    static StoreBench b;
    return b;
}

int rowCount(User& u) {
    int n = 0;
    for (auto& [name, set] : u.rowSets()) n += set->count();
    return n;
}

void BM_StoreWrite(benchmark::State& state) {
    fixture();
    User user("bench");
    state.counters["rows"] = rowCount(user);
    for (auto _ : state) {
        user.becomeDirty();
        if (!user.writeToFile()) state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_StoreWrite)->Unit(benchmark::kMicrosecond);

// Floor: dump the same document and write it to a file, without signing, fsync or rename.
void BM_StoreWriteFloor(benchmark::State& state) {
    fixture();
    User user("bench");
    const Value document = user.raw();
    const std::string path = fixture().dir + "/floor.json";
    for (auto _ : state) {
        std::string text = document.dump();
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}
BENCHMARK(BM_StoreWriteFloor)->Unit(benchmark::kMicrosecond);

// The floor with the same crash-safe replace (fsync and rename) as the store: what the
// durable write alone costs.
void BM_StoreWriteFloorAtomic(benchmark::State& state) {
    fixture();
    User user("bench");
    const Value document = user.raw();
    const std::string path = fixture().dir + "/floor.json";
    for (auto _ : state) FileSystem::writeFileAtomic(path, document.dump());
}
BENCHMARK(BM_StoreWriteFloorAtomic)->Unit(benchmark::kMicrosecond);

void BM_StoreLoad(benchmark::State& state) {
    fixture();
    for (auto _ : state) {
        User user("bench");
        if (user.loots().count() != 60) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(user);
    }
}
BENCHMARK(BM_StoreLoad)->Unit(benchmark::kMicrosecond);

// Floor: read a file holding the bare document and parse it.
void BM_StoreLoadFloor(benchmark::State& state) {
    fixture();
    const std::string path = fixture().dir + "/floor-load.json";
    {
        User user("bench");
        std::ofstream(path) << user.raw().dump();
    }
    for (auto _ : state) {
        auto text = FileSystem::readFile(path);
        Value document = Value::parse(*text);
        benchmark::DoNotOptimize(document);
    }
}
BENCHMARK(BM_StoreLoadFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vantrel

BENCHMARK_MAIN();
