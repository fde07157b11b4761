#pragma once
// The headless main-screen boot and frame timing that the main-screen benchmarks share: the
// real game booted offline at a phone's 540 x 960, stepped until its main screen is up, and
// its frames drawn offscreen.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/App.h"
#include "engine/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/video/VideoPlayer.h"
#include "screens/main/UIMain.h"

namespace vantrel::bench {

constexpr glm::ivec2 kScreen{540, 960};
inline const char* kNoPromptZone = "America/New_York";  // a zone without the privacy prompt

// Headless and offline at the benchmark size, with a fresh data folder of this name under the
// temporary folder.
inline AppOptions offlineOptions(const std::string& dataDirName) {
    AppOptions options;
    options.headless = true;
    options.size = kScreen;
    options.endpoint = "ws://127.0.0.1:9/prod/";  // offline: boot gives up on the server at once
    options.dataDir = (std::filesystem::temp_directory_path() / dataDirName).string();
    return options;
}

// Boots the game with `options` (which must outlive the game) and steps until the main screen
// is up; nullptr when it never comes. `beforeScene` runs once the boot services are wired,
// before the main scene is built.
inline UIMain* bootMainScreen(AppOptions& options, const std::function<void()>& beforeScene = {}) {
    Debug::setConsoleLevel(LogType::Warning);
    std::filesystem::remove_all(options.dataDir);
    Application::setPersistentDataPath(options.dataDir);
    PlayerPrefs::load();
    Engine& engine = Engine::instance();
    engine.setBackend(std::make_unique<HeadlessBackend>(kScreen));
    wireBootServices(options);
    if (beforeScene) beforeScene();
    buildMainScene(options);
    UIMain* main = nullptr;
    for (int i = 0; i < 60 * 10 && !(main = engine.scene().findObjectOfType<UIMain>()); ++i) engine.step();
    return main;
}

// Times whole game frames (a step and its drawing offscreen) after 30 warm ones. While
// `playing`, every frame first waits for `player`'s decoder outside the timing, so every frame
// that is due a new picture uploads one; VANTREL_BENCH_SHOT names a PNG of the last such frame.
inline void videoFrames(benchmark::State& state, VideoPlayer& player, bool playing) {
    Engine& engine = Engine::instance();
    OffscreenRenderer off(kScreen);
    for (int i = 0; i < 30; ++i) {  // warm: pictures painted at this size, uploads made
        if (playing) player.waitForDecoder(1.0);
        engine.step();
        off.render(engine.scene());
    }
    long shownBefore = player.framesShown();
    for (auto _ : state) {
        state.PauseTiming();
        if (playing) player.waitForDecoder(1.0);
        state.ResumeTiming();
        engine.step();
        off.render(engine.scene());
    }
    state.counters["videoFrames"] = static_cast<double>(player.framesShown() - shownBefore);
    if (playing && std::getenv("VANTREL_BENCH_SHOT")) off.savePNG(std::getenv("VANTREL_BENCH_SHOT"));
}

// The benchmarks' main: runs them, then ends the game's scene while the services it uses still
// exist, not in static destruction.
inline int runBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Engine::reset();
    return 0;
}

}  // namespace vantrel::bench
