#pragma once
// A headless engine with a hub, a clean record store and game data, the ad player's
// class-wide state reset, and a scriptable ad service.

#include <memory>

#include "ads/AdPlayer.h"
#include "ads/FakeAdService.h"
#include "engine/platform/AnalyticsService.h"
#include "gamedata/Settings.h"
#include "online/Gateway.h"
#include "store/StoreFixture.h"
#include "support/RecordingAnalytics.h"

namespace vantrel::test {

class AdsTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        auto fake = std::make_unique<FakeAdService>();
        service = fake.get();
        AdService::set(std::move(fake));
        auto rec = std::make_unique<RecordingAnalytics>();
        analytics = rec.get();
        AnalyticsService::set(std::move(rec));
        // The hub's boot runs with empty hooks; its delayed callbacks and next-frame queue work.
        makeHub();
    }
    void TearDown() override {
        Engine::reset();
        AnalyticsService::set(nullptr);
        AdService::set(nullptr);
        StoreTest::TearDown();
    }
    // ad_placements rows: {id, ad_type, start_delay, cooldown, active}.
    static Value placement(int id, Value type, int startDelay = 0, int cooldown = 0, int active = 1) {
        return {{"id", id}, {"ad_type", type}, {"start_delay", startDelay}, {"cooldown", cooldown}, {"active", active}};
    }
    static void placements(const std::vector<Value>& rows) {
        Value table = Value::object();
        int key = 1;
        for (const Value& r : rows) table[std::to_string(key++)] = r;
        addTable("ad_placements", table);
    }
    // The ad player, started (its start runs in the first frame after it was made).
    AdPlayer& startPlayer() {
        AdPlayer& p = AdPlayer::Singleton();
        frames(1);
        return p;
    }
    int adClosedEvents() const {
        int n = 0;
        for (auto& e : analytics->entries) n += e.name == "AdClosed";
        return n;
    }

    FakeAdService* service = nullptr;
    RecordingAnalytics* analytics = nullptr;
};

}  // namespace vantrel::test
