#pragma once
// The whole game, headless and offline, booted the way the app boots it, for the tests of
// idle play (crates, hammer, combos, trash, away pay). A test can quit and start again on the
// same data folder.

#include <memory>
#include <vector>

#include "ads/AdPlayer.h"
#include "app/App.h"
#include "core/Game.h"
#include "engine/Engine.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/Input.h"
#include "engine/platform/PlayerPrefs.h"
#include "flow/Vantrel.h"
#include "gameplay/AwaySettlement.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/Loot.h"
#include "gameplay/LootManager.h"
#include "gameplay/Platform.h"
#include "gameplay/PlatformManager.h"
#include "gameplay/SleepManager.h"
#include "screens/away/UIAwayPay.h"
#include "store/User.h"
#include "support/RecordingAnalytics.h"
#include "support/TestSupport.h"

namespace vantrel::test {

class IdleGame : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        resetStatics();
    }
    void TearDown() override {
        resetStatics();
        EngineTest::TearDown();
    }
    // What every test starts from besides the fresh engine: a recording analytics service.
    static void resetStatics() { AnalyticsService::set(std::make_unique<RecordingAnalytics>()); }

    // Boots the game and plays until the main flow is in play.
    void boot() {
        AppOptions o;
        o.headless = true;
        o.dataDir = dataDir.path();
        o.endpoint = "ws://127.0.0.1:9/prod/";  // nobody listens: boot goes on offline
        // A first start plays the guided tutorial, whose blocker would take these tests' taps.
        o.skipTutorial = skipTutorial;
        o.timeZone = "America/New_York";        // a zone without the privacy prompt
        wireBootServices(o);
        buildMainScene(o);
        // Idle play is tested without the ad player behind the away-pay popup's video: each
        // test sets the video hooks it needs.
        UIAwayPay::sVideoLoaded = nullptr;
        UIAwayPay::sVideoAvailable = nullptr;
        UIAwayPay::sPlayVideo = nullptr;
        AdPlayer::OnPlacementLoaded().clear();
        for (int i = 0; i < 600 && !playing(); ++i) frames(1);
        ASSERT_TRUE(playing());
        frames(2);
    }
    // Quits as a closing app does (records written), then starts a fresh engine on the same
    // folder, not yet booted.
    void quitAndReset() {
        quitAndRestartEngine();
        resetStatics();
    }
    bool playing() {
        auto* v = Game::Get<Vantrel>();
        return v && std::dynamic_pointer_cast<Vantrel::StatePlaying>(v->state()) != nullptr;
    }

    bool skipTutorial = true;

    User& me() { return *Game::Me(); }
    LootManager& loot() { return *Game::Get<LootManager>(); }
    PlatformManager& platforms() { return *Game::Get<PlatformManager>(); }
    Platform* platform(int index) { return platforms().platforms().at(static_cast<size_t>(index)); }
    double coins() { return me().currencies().get(1)->get<double>("amount"); }
    Loot* put(int level, int platformIndex, bool inCrate = false) {
        return loot().createLoot(level, platform(platformIndex), true, std::nullopt, inCrate);
    }
    // Merges the loot on one platform into the loot on another and lets the merge finish.
    Loot* merge(int from, int onto) {
        Loot* a = platform(from)->loot();
        Loot* b = platform(onto)->loot();
        if (!a || !b) return nullptr;
        loot().merge(*a, *b);
        seconds(0.5);
        return platform(onto)->loot();
    }
};

}  // namespace vantrel::test
