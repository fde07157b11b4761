// The logic of a full board, frame by frame, without drawing:
//
//   BM_BoardLogicFrame  one Engine::step (input, updates, routines, tweens; no renderer) of 30
//                       paying platforms, each holding loot, paid every second so that rising
//                       labels, bounces and the payout ripple run in every frame   goal <= 0.25 ms
//   BM_EngineFloor      one Engine::step of the same engine with the camera and the hub alone

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "core/Game.h"
#include "engine/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/scene/Scene.h"
#include "gamedata/Settings.h"
#include "gameplay/LootManager.h"
#include "gameplay/PayoutManager.h"
#include "gameplay/PlatformManager.h"
#include "gameplay/VantrelTouchManager.h"
#include "store/User.h"
#include "support/GameBoot.h"

using namespace vantrel;

namespace {

constexpr int kPlatforms = 30;

std::shared_ptr<User> sUser;

// A fresh engine with a camera and the hub; with `board`, 30 paying platforms full of loot.
void build(bool board) {
    sUser.reset();
    Engine::reset();
    test::resetGameStatics();
    Debug::setConsoleLevel(LogType::Warning);
    // A fresh folder each time: the autosave of one run must not fill the next one's board.
    std::string dir = (std::filesystem::temp_directory_path() / "vantrel-bench-gameplay").string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Application::setPersistentDataPath(dir);
    Engine::instance().setBackend(std::make_unique<HeadlessBackend>(glm::ivec2{540, 960}));
    Value loots = Value::object();
    for (int i = 1; i <= 5; ++i)
        loots[std::to_string(i)] = {{"id", i},         {"model", "loot/" + std::to_string(i)}, {"cps", 3 << i},
                                    {"base_price", 100}, {"price_increase", 1.07},          {"platforms_given", 0},
                                    {"grass_given", 0}};
    test::registerGameData(loots, Value::parse(R"({"2": {"id": 2, "model": "platform_grass", "cps_multiplier": 1}})"));

    Scene& scene = Engine::instance().scene();
    test::addMainCamera(scene);
    GameObject* hubGo = &test::addHub(scene, sUser, "bench")->gameObject();
    if (!board) return;

    Settings::PlatformPayoutInterval = 1.0f;
    for (int i = 0; i < kPlatforms; ++i) sUser->platforms().createAutoIncrement(Value{{"type", 2}});
    auto* platforms = hubGo->addComponent<PlatformManager>();
    auto* loot = hubGo->addComponent<LootManager>();
    auto* payout = hubGo->addComponent<PayoutManager>();
    hubGo->addComponent<VantrelTouchManager>();
    platforms->load(nullptr);
    loot->load(nullptr);
    payout->load(nullptr);
    for (int id = 1; id <= kPlatforms; ++id) loot->createLoot(1 + id % 5, platforms->getById(id), true);
    // Long enough for every platform to have been paid and the label pool to be full.
    Engine::instance().runFor(10.0);
}

void BM_BoardLogicFrame(benchmark::State& state) {
    build(true);
    for (auto _ : state) Engine::instance().step();
    state.counters["labels"] = Game::Get<PayoutManager>()->labelsMade();
    sUser.reset();
    Engine::reset();
}
BENCHMARK(BM_BoardLogicFrame)->Unit(benchmark::kMicrosecond);

void BM_EngineFloor(benchmark::State& state) {
    build(false);
    for (auto _ : state) Engine::instance().step();
    sUser.reset();
    Engine::reset();
}
BENCHMARK(BM_EngineFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
