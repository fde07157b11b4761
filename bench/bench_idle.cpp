// The logic frame of idle play on a full board, beside the same board standing still.
//
//   BM_IdleFrame   one Engine::step (no drawing) of the whole headless game with 16 platforms
//                  full of loot, a hammer striking, a combo counting (a merge every 2 s) and
//                  a crate opening every half second                          goal <= 0.25 ms
//   BM_QuietFrame  the same board with no hammer, no combo and no crates: the floor the idle
//                  pieces add to

#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "app/App.h"
#include "core/Game.h"
#include "e2e/config_reset.h"
#include "engine/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/HeadlessBackend.h"
#include "flow/Vantrel.h"
#include "gameplay/ComboBuilder.h"
#include "gameplay/CrateManager.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/Hammer.h"
#include "gameplay/Loot.h"
#include "gameplay/LootManager.h"
#include "gameplay/Platform.h"
#include "gameplay/PlatformManager.h"
#include "store/User.h"

using namespace vantrel;

namespace {

constexpr int kPlatforms = 16;

struct Board {
    std::string dir;
    LootManager* lm = nullptr;
    PlatformManager* pm = nullptr;

    Board() {
        char tmpl[] = "/tmp/vantrel-bench-idle-XXXXXX";
        dir = ::mkdtemp(tmpl);
        Engine::reset();
        Input::reset();
        Engine::instance().setBackend(std::make_unique<HeadlessBackend>(glm::ivec2{540, 960}));
        Application::setPersistentDataPath(dir);
        PlayerPrefs::unload();
        test::resetAllStatics();
        Vantrel::sBuildTutorial = nullptr;
        AppOptions o;
        o.headless = true;
        o.dataDir = dir;
        o.endpoint = "ws://127.0.0.1:9/prod/";
        o.skipTutorial = true;  // idle play, not the first start's tutorial
        o.timeZone = "America/New_York";  // a zone without the privacy prompt
        wireBootServices(o);
        buildMainScene(o);
        for (int i = 0; i < 600 && !playing(); ++i) Engine::instance().step();
        lm = Game::Get<LootManager>();
        pm = Game::Get<PlatformManager>();
        for (int l = 1; l <= 32; ++l) Game::Me()->loot_stats().get(l)->set("total", 1);
        while (static_cast<int>(pm->platforms().size()) < kPlatforms) pm->givePlatform(1);
        fill();
        Engine::instance().runFor(1.0);
    }
    ~Board() {
        Engine::reset();
        PlayerPrefs::unload();
        test::resetAllStatics();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    static bool playing() {
        auto* v = Game::Get<Vantrel>();
        return v && std::dynamic_pointer_cast<Vantrel::StatePlaying>(v->state()) != nullptr;
    }
    Platform* platform(int i) const { return pm->platforms().at(static_cast<size_t>(i)); }
    // Every empty platform gets a loot: level 6 on the first two (the merging pair), crates
    // on the rest of the second half, level 8 elsewhere.
    void fill() {
        for (int i = 0; i < kPlatforms; ++i) {
            if (platform(i)->loot()) continue;
            bool crate = i >= kPlatforms / 2;
            lm->createLoot(i < 2 ? 6 : 8, platform(i), true, std::nullopt, crate);
        }
    }
};

// One step of the game; every 120 frames a merge keeps the combo going, every 30 a crate
// opens (and a new one takes its place).
void run(benchmark::State& state, bool busy) {
    Debug::setConsoleLevel(LogType::Error);
    Board board;
    if (busy) Hammer::HammerFor(board.platform(3)->loot(), 1000000);
    int frame = 0;
    int crate = kPlatforms / 2;
    for (auto _ : state) {
        Engine::instance().step();
        if (!busy) continue;
        ++frame;
        if (frame % 120 == 0) {
            Loot* a = board.platform(0)->loot();
            Loot* b = board.platform(1)->loot();
            if (a && b && !a->willBeRemoved() && !b->willBeRemoved()) board.lm->merge(*a, *b);
        }
        if (frame % 120 == 60) {
            if (Loot* made = board.platform(1)->loot()) board.lm->deleteLoot(*made);
            board.fill();
        }
        if (frame % 30 == 0) {
            Platform* p = board.platform(crate);
            if (Loot* l = p->loot()) {
                if (l->inCrate()) l->openCrate();
                else board.lm->deleteLoot(*l), board.fill();
            }
            crate = crate + 1 < kPlatforms ? crate + 1 : kPlatforms / 2;
        }
    }
    auto* combo = Game::Get<ComboBuilder>();
    state.counters["combo"] = combo ? combo->combo() : 0;
}

void BM_IdleFrame(benchmark::State& state) { run(state, true); }
void BM_QuietFrame(benchmark::State& state) { run(state, false); }

}  // namespace

BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000);
BENCHMARK(BM_QuietFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000);
BENCHMARK_MAIN();
