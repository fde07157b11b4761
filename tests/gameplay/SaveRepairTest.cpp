#include <gtest/gtest.h>

#include "gameplay/GameplayFixture.h"

using namespace vantrel;

namespace {

// Saves whose links disagree, written as raw rows, then loaded the way the game starts.
class SaveRepairTest : public test::GameplayTest {
protected:
    void platformRow(int id, int type, int lootId) {
        me->platforms().get(id)->set("type", type);
        me->platforms().get(id)->set("loot", lootId);
    }
    void lootRow(int id, int type, int platformId, bool removing = false) {
        ZorvaneRowPtr r = me->loots().get(id);
        r->set("type", type);
        r->set("platform", platformId);
        if (removing) r->set("will_be_removed", true);
    }
};

TEST_F(SaveRepairTest, ABrokenBoardLoadsWholeWithoutLosingCoins) {
    setCoins(12345.5);
    platformRow(1, 2, 10);  // loot 10 claims platform 1 ...
    platformRow(2, 1, 10);  // ... and platform 2 claims loot 10 as well
    platformRow(3, 1, 77);  // a loot that was deleted
    platformRow(4, 9, 0);   // a platform type the game data no longer has
    platformRow(5, 1, 12);
    lootRow(10, 1, 1);
    lootRow(11, 2, 0);      // on no platform
    lootRow(12, 40, 5);     // a level the game data no longer has
    lootRow(13, 3, 3);      // says platform 3, which points elsewhere
    lootRow(14, 1, 6, true);  // on a platform that does not exist, cut off mid-merge
    lootRow(15, 41, 0);       // an unknown level on no platform

    loadBoard();
    EXPECT_TRUE(boardConsistent());
    EXPECT_EQ(coins(), 12345.5);
    EXPECT_EQ(me->platforms().count(), 6);  // the platform loot 14 names is made
    EXPECT_EQ(me->platforms().get(4)->get<int32_t>("type"), 1);
    EXPECT_EQ(me->loots().findByKey("12"), nullptr);
    EXPECT_EQ(me->loots().findByKey("15"), nullptr);
    // Every loot that could stand somewhere stands somewhere, each on its own platform.
    std::set<Platform*> used;
    for (Loot* l : loot->lootList()) {
        ASSERT_NE(l->platform(), nullptr) << "loot " << l->id();
        EXPECT_TRUE(used.insert(l->platform()).second);
        EXPECT_FALSE(l->willBeRemoved());
    }
    EXPECT_EQ(loot->lootList().size(), 4u);  // 10, 11, 13, 14
    seconds(1.0);
    for (Loot* l : loot->lootList())
        EXPECT_LT(glm::distance(l->transform().position(), l->platform()->physicalLocation() + Loot::kOnPlatform), 1e-3f);
}

TEST_F(SaveRepairTest, LootWithoutRoomWaitsInTheRecordForAFreePlatform) {
    for (int id = 1; id <= 4; ++id) {
        platformRow(id, 1, id);
        lootRow(id, 1, id);
    }
    lootRow(5, 1, 0);
    test::LogCapture log;
    me->sanitize();
    EXPECT_EQ(me->loots().get(5)->get<int32_t>("platform"), 0);
    EXPECT_FALSE(log.contains("SANITIZED"));
    me->platforms().get(1)->set("loot", 0);
    me->loots().get(1)->deleteRow();
    me->sanitize();
    EXPECT_TRUE(log.contains("SANITIZED"));
    EXPECT_EQ(me->loots().get(5)->get<int32_t>("platform"), 1);
    EXPECT_TRUE(boardConsistent());
}

}  // namespace
