#pragma once
// A headless engine with the art, a small game data of five loot levels, a hub, a player
// record, a main camera, and the gameplay managers on the hub's object. Helpers put loot on
// platforms, find platforms on the screen and script mouse and finger gestures.

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "core/Game.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/scene/Resources.h"
#include "gamedata/Settings.h"
#include "gameplay/Coins.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/Loot.h"
#include "gameplay/LootManager.h"
#include "gameplay/PayoutManager.h"
#include "gameplay/Platform.h"
#include "gameplay/PlatformManager.h"
#include "gameplay/VantrelTouchManager.h"
#include "online/BigData.h"
#include "store/User.h"
#include "store/Zorvane.h"
#include "support/GameBoot.h"
#include "support/RecordingAnalytics.h"
#include "support/RecordingHaptics.h"
#include "support/TestSupport.h"
#include "ui/Haptics.h"
#include "ui/SceneHelpers.h"

namespace vantrel::test {

class GameplayTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        registerGameData(lootTable(), ordinaryAndGrassPlatforms());
        auto recorder = std::make_unique<RecordingAnalytics>();
        analytics = recorder.get();
        AnalyticsService::set(std::move(recorder));
        auto haptic = std::make_unique<RecordingHaptics>();
        haptics = haptic.get();
        Haptics::install(std::move(haptic));

        camera = addMainCamera(scene());
        camera->orthographicSize = 5.0f;

        hub = addHub(scene(), me);
        hubObject = &hub->gameObject();
    }
    void TearDown() override {
        me.reset();
        EngineTest::TearDown();
        Haptics::install(nullptr);
        AnalyticsService::set(nullptr);
    }

    // Five levels: cps 3, 6, 12, 24, 48; price 100 x 1.07^n for every level; level 2 gives a
    // platform, level 3 a grass platform.
    static Value lootTable(int levels = 5) {
        Value t = Value::object();
        for (int i = 1; i <= levels; ++i)
            t[std::to_string(i)] = {{"id", i},          {"model", "loot/" + std::to_string(i)},
                                    {"cps", 3 << (i - 1)}, {"base_price", 100},
                                    {"price_increase", 1.07}, {"platforms_given", i == 2 ? 1 : 0},
                                    {"grass_given", i == 3 ? 1 : 0}, {"best_drop", 1}, {"unlocked_by", 0}};
        return t;
    }

    static void addTable(const std::string& name, const Value& rows) { test::addTable(name, rows); }

    // The managers on the hub, loaded (platforms, loot, payout), as the main game flow does.
    void loadBoard(bool withPayout = true) {
        platforms = hubObject->addComponent<PlatformManager>();
        loot = hubObject->addComponent<LootManager>();
        payout = hubObject->addComponent<PayoutManager>();
        touch = hubObject->addComponent<VantrelTouchManager>();
        me->sanitize();
        platforms->load(nullptr);
        loot->load(nullptr);
        if (withPayout) payout->load(nullptr);
        seconds(0.6);  // the platforms reach their places
    }

    Platform* platform(int id) { return platforms->getById(id); }
    Loot* put(int level, int platformId) { return loot->createLoot(level, platform(platformId), true); }
    Loot* on(int platformId) { return platform(platformId)->loot(); }
    int levelOn(int platformId) {
        Loot* l = on(platformId);
        return l ? l->level() : 0;
    }
    double coins() { return Coins::balance(); }
    void setCoins(double amount) { me->currencies().get(1)->set("amount", amount); }

    // Where the player sees a platform, in screen pixels (origin bottom-left).
    glm::vec2 screenOf(int platformId) {
        return glm::vec2(camera->worldToScreenPoint(platform(platformId)->physicalLocation()));
    }

    // The left button pressed at `from`, moved in `steps` frames to `to`, released there.
    void mouseDrag(glm::vec2 from, glm::vec2 to, int steps = 6) {
        backend().mouseMove(from);
        backend().mouseDown();
        frames(2);
        for (int i = 1; i <= steps; ++i) {
            backend().mouseMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
            frames(1);
        }
        backend().mouseUp();
        frames(2);
    }
    void mouseTap(glm::vec2 at) { mouseDrag(at, at, 1); }

    // Every platform points at a loot row that points back, and no loot row is on two platforms.
    ::testing::AssertionResult boardConsistent() {
        std::map<int32_t, int32_t> owner;
        for (const ZorvaneRowPtr& p : me->platforms()) {
            int32_t lootId = p->get<int32_t>("loot");
            if (lootId == 0) continue;
            int32_t pid = p->get<int32_t>("id");
            ZorvaneRowPtr l = me->loots().findByKey(std::to_string(lootId));
            if (!l) return ::testing::AssertionFailure() << "platform " << pid << " points at missing loot " << lootId;
            if (l->get<int32_t>("platform") != pid)
                return ::testing::AssertionFailure() << "loot " << lootId << " does not point back at " << pid;
            if (owner.count(lootId)) return ::testing::AssertionFailure() << "loot " << lootId << " on two platforms";
            owner[lootId] = pid;
        }
        return ::testing::AssertionSuccess();
    }

    int analyticsCount(const std::string& name, int type = -1) {
        int n = 0;
        for (auto& e : analytics->entries)
            if (e.name == name && (type < 0 || e.fields.value("type", -1) == type)) ++n;
        return n;
    }

    GameObject* hubObject = nullptr;
    Game* hub = nullptr;
    Camera* camera = nullptr;
    std::shared_ptr<User> me;
    RecordingAnalytics* analytics = nullptr;
    RecordingHaptics* haptics = nullptr;
    PlatformManager* platforms = nullptr;
    LootManager* loot = nullptr;
    PayoutManager* payout = nullptr;
    VantrelTouchManager* touch = nullptr;
};

}  // namespace vantrel::test
