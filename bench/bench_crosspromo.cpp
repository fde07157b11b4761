// The cross-promotion panel's cost on the main screen (headless boot, 540 x 960, drawn
// offscreen), with the settings card open:
//
//   BM_SettingsCard           the card open, its promotion panel switched off (the floor)
//   BM_SettingsCardPromoVideo the card open with the panel playing the promotion clip the build
//                             renders; goal within 1 ms of BM_SettingsCard
//
// The decoder's worker runs on its own thread; the timed frames wait for its next frame outside
// the timing, so every game frame that is due a new picture uploads one.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "MainScreenBoot.h"
#include "engine/Engine.h"
#include "engine/platform/FileSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/video/VideoPlayer.h"
#include "screens/main/UIMain.h"
#include "screens/promo/UICrossPromo.h"

using namespace vantrel;

namespace {

// The game booted once, offline, with the promotion clip in the video cache as if downloaded
// before, and the settings card open on a playing promotion.
UICrossPromo* openCardWithPromotion() {
    static UICrossPromo* panel = nullptr;
    if (panel) return panel;
    static AppOptions options = bench::offlineOptions("vantrel-bench-crosspromo");
    options.timeZone = bench::kNoPromptZone;  // the privacy prompt would hold boot before the main screen
    UIMain* main = bench::bootMainScreen(options, [] {
        std::string cache = VideoPlayer::CacheFile("/video/promo.webm");
        std::filesystem::create_directories(std::filesystem::path(cache).parent_path());
        FileSystem::writeFileAtomic(cache, FileSystem::readFile(std::string(VANTREL_VIDEO_DIR) + "/promo.webm").value_or(""));
    });
    Engine& engine = Engine::instance();
    if (!main) return nullptr;
    engine.runFor(3.0);
    main->tapShowSettings();
    engine.runFor(1.0);
    UICrossPromo* found = engine.scene().findObjectOfType<UICrossPromo>();
    for (int i = 0; found && i < 600 && !(found->_videoPlayer && found->_videoPlayer->isPlaying()); ++i) {
        if (found->_videoPlayer) found->_videoPlayer->waitForDecoder(1.0);
        engine.step();
    }
    if (found && found->_videoPlayer && found->_videoPlayer->isPlaying()) panel = found;
    return panel;
}

void cardFrames(benchmark::State& state, bool promotion) {
    UICrossPromo* panel = openCardWithPromotion();
    if (!panel) return state.SkipWithError("no main screen or no promotion playing");
    VideoPlayer* player = panel->_videoPlayer.get();
    panel->gameObject().setActive(promotion);
    bench::videoFrames(state, *player, promotion);
    panel->gameObject().setActive(true);
}

}  // namespace

static void BM_SettingsCard(benchmark::State& state) { cardFrames(state, false); }
BENCHMARK(BM_SettingsCard)->Unit(benchmark::kMillisecond);

static void BM_SettingsCardPromoVideo(benchmark::State& state) { cardFrames(state, true); }
BENCHMARK(BM_SettingsCardPromoVideo)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return bench::runBenchmarks(argc, argv); }
