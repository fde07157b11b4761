#pragma once
// The screens that pay for videos (doubler, shop) on a headless engine: the art, the main
// scene's canvases, a small game data (five loot levels, each unlocked by the one before),
// a hub with a player record and the board's managers, and the ad player on a scriptable ad
// service whose rewarded video is ready.

#include <memory>

#include "ads/AdPlayer.h"
#include "ads/FakeAdService.h"
#include "app/MainScene.h"
#include "core/Game.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/scene/GameObject.h"
#include "gamedata/Settings.h"
#include "gameplay/Coins.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/LootManager.h"
#include "gameplay/PlatformManager.h"
#include "gameplay/SleepManager.h"
#include "online/BigData.h"
#include "online/Gateway.h"
#include "screens/main/UIMain.h"
#include "store/User.h"
#include "store/Zorvane.h"
#include "support/GameBoot.h"
#include "support/RecordingAnalytics.h"
#include "support/RecordingHaptics.h"
#include "support/TestSupport.h"
#include "ui/CanvasManager.h"
#include "ui/Haptics.h"
#include "ui/SceneHelpers.h"

namespace vantrel::test {

class AdScreensTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        registerGameData(lootTable(), ordinaryAndGrassPlatforms());
        buildMainScenePresentation(scene());
        scene().find("Canvas")->addComponent<CanvasManager>();
        addTable("ad_placements", Value::parse(R"({
            "1": {"id": 2, "ad_type": "Interstitial", "start_delay": 0, "cooldown": 0, "active": 1},
            "2": {"id": 4, "ad_type": "Rewarded", "start_delay": 0, "cooldown": 0, "active": 1},
            "3": {"id": 5, "ad_type": "Rewarded", "start_delay": 0, "cooldown": 0, "active": 1}})"));
        auto fake = std::make_unique<FakeAdService>();
        ads = fake.get();
        ads->setReady("rewardedVideo", true);
        AdService::set(std::move(fake));
        auto recorder = std::make_unique<RecordingAnalytics>();
        AnalyticsService::set(std::move(recorder));
        Haptics::install(std::make_unique<RecordingHaptics>());

        hubObject = &addHub(scene(), me)->gameObject();
        AdPlayer::Singleton();
        frames(2);  // the ad player starts; the video driver finds its ad ready
    }
    void TearDown() override {
        Engine::reset();
        Game::SetMe(nullptr);
        me.reset();
        AdService::set(nullptr);
        AnalyticsService::set(nullptr);
        Haptics::install(nullptr);
        EngineTest::TearDown();
    }
    // Five levels; level n > 1 is unlocked by owning level n - 1; prices 100, 200, ... (x 1.5
    // per purchase).
    static Value lootTable(int levels = 5) {
        Value t = Value::object();
        for (int i = 1; i <= levels; ++i)
            t[std::to_string(i)] = {{"id", i},          {"model", "loot/" + std::to_string(i)},
                                    {"cps", 3 << (i - 1)}, {"base_price", 100 * i},
                                    {"price_increase", 1.5}, {"platforms_given", 0},
                                    {"grass_given", 0},    {"best_drop", 1},
                                    {"unlocked_by", i - 1}};
        return t;
    }
    static void addTable(const std::string& name, const Value& rows) { test::addTable(name, rows); }
    // The board's managers, loaded as the main game flow loads them.
    void loadBoard() {
        platforms = hubObject->addComponent<PlatformManager>();
        loot = hubObject->addComponent<LootManager>();
        sleep = hubObject->addComponent<SleepManager>();
        me->sanitize();
        platforms->load(nullptr);
        loot->load(nullptr);
        seconds(0.6);
    }
    void setCoins(double amount) { me->currencies().get(1)->set("amount", amount); }
    void own(int level) { me->loot_stats().get(level)->set("total", 1); }
    int lootCount(int level) {
        int n = 0;
        for (const ZorvaneRowPtr& l : me->loots().toList()) n += l->get<int32_t>("type") == level;
        return n;
    }

    GameObject* hubObject = nullptr;
    std::shared_ptr<User> me;
    FakeAdService* ads = nullptr;
    PlatformManager* platforms = nullptr;
    LootManager* loot = nullptr;
    SleepManager* sleep = nullptr;
};

}  // namespace vantrel::test
