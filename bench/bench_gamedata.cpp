// Loading the shipped game data, beside the floor of the same work: a bare JSON parse of
// the same text (and the file read plus parse, for the load from the cache file).

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "core/Helpers.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/scene/Resources.h"
#include "gamedata/TypeDataLoader.h"
#include "gamedata/TypeSelect.h"

using namespace vantrel;

namespace {

struct Setup {
    std::string text;
    std::string dir;
    Setup() {
        Debug::setConsoleLevel(LogType::Error);
        text = Resources::loadText("typeData").value_or("");
        dir = (std::filesystem::temp_directory_path() / "vantrel-bench-gamedata").string();
        std::filesystem::create_directories(dir);
        Application::setPersistentDataPath(dir);
        PlayerPrefs::load();
        // The cache of the current version is in place, as on every start after the first.
        PlayerPrefs::setString("TypeLastRunVersion", Helpers::VersionString());
        FileSystem::writeFileAtomic(TypeDataLoader::JsonFilePath(), text);
    }
};

const Setup& setup() {
    static Setup s;
    return s;
}

void BM_LoadFromFile(benchmark::State& state) {
    const auto& s = setup();
    if (s.text.empty()) state.SkipWithError("no embedded game data");
    for (auto _ : state) {
        TypeDataLoader::LoadFromFile();
        benchmark::DoNotOptimize(TypeSelect::Singleton().raw().size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.text.size()));
}
BENCHMARK(BM_LoadFromFile)->Unit(benchmark::kMicrosecond);

void BM_LoadDocument(benchmark::State& state) {
    const auto& s = setup();
    for (auto _ : state) {
        TypeSelect::Singleton().reset();
        TypeDataLoader::LoadDocument(s.text);
        benchmark::DoNotOptimize(TypeSelect::Singleton().raw().size());
    }
}
BENCHMARK(BM_LoadDocument)->Unit(benchmark::kMicrosecond);

void BM_FloorReadAndParse(benchmark::State& state) {
    const auto& s = setup();
    for (auto _ : state) {
        auto text = FileSystem::readFile(TypeDataLoader::JsonFilePath());
        Value doc = Value::parse(text.value_or(""), nullptr, false);
        benchmark::DoNotOptimize(doc.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.text.size()));
}
BENCHMARK(BM_FloorReadAndParse)->Unit(benchmark::kMicrosecond);

void BM_FloorParse(benchmark::State& state) {
    const auto& s = setup();
    for (auto _ : state) {
        Value doc = Value::parse(s.text, nullptr, false);
        benchmark::DoNotOptimize(doc.size());
    }
}
BENCHMARK(BM_FloorParse)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
