/*
 * Gives each idle-play test an engine and a fresh player record, and reads and writes that
 * record's cells directly. Gameplay code reaches the record through Game, so it is set there
 * before a test body runs.
 */
#pragma once
// A headless engine with the player's record and default settings, for the idle-play tests.

#include <memory>

#include "core/Game.h"
#include "gamedata/Settings.h"
#include "gameplay/AwaySettlement.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/SleepManager.h"
#include "store/Schema.h"
#include "store/User.h"
#include "support/TestSupport.h"

namespace vantrel::test {

class IdleFixture : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Config::ZorvaneSchema()["User"]["default"] = {};
        me = std::make_unique<User>("player-1");
        Game::SetMe(me.get());
    }
    void TearDown() override {
        // Game is given a bare pointer, so it is cleared before the record it points to is
        // destroyed.
        Game::SetMe(nullptr);
        EngineTest::TearDown();
        me.reset();
    }
    double coins() { return me->currencies().get(1)->get<double>("amount"); }
    double cell(const char* name) { return me->get<double>(name); }
    void setCell(const char* name, double v) { me->defaultRow()->set(name, v); }

    std::unique_ptr<User> me;
};

}  // namespace vantrel::test
