/*
 * Moves loot by drags, purchases and direct placement on a loaded board, then checks both the
 * platforms and the player's record. A drag is played by passing ray hits to dragged: moves and
 * swaps show at once, while a merge only marks its two pieces and delivers the new one after an
 * animation, so the tests advance time in between. The board has to be loaded before pieces are
 * put on it.
 */
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "gameplay/GameplayFixture.h"
#include "gameplay/Mediator.h"

using namespace vantrel;

namespace {

class LootTest : public test::GameplayTest {
protected:
    // The ray hits under the centre of a platform, as a drop there would find them.
    std::vector<RaycastHit> hitsOn(int platformId) {
        // The screen position is worked out at the time of the call, so hits taken while the grid
        // is still moving could miss. Tests that gain a platform wait before they drag.
        return Physics::raycastAll(camera->screenPointToRay(glm::vec3(screenOf(platformId), 0.0f)));
    }
    int32_t merges() { return me->stats().get("merges")->get<int32_t>("c"); }
    int32_t total(int level) { return me->loot_stats().get(level)->get<int32_t>("total"); }
};

TEST_F(LootTest, TwoEqualLootMergeIntoTheNextLevelOnTheTargetAfterTheAnimation) {
    loadBoard();
    Loot* a = put(3, 2);
    Loot* b = put(3, 3);
    // Sampled after both puts have counted, so the later comparison shows that a merge leaves the
    // total of the level it uses up as it was.
    int32_t totalThree = total(3);
    std::vector<Loot*> made;
    loot->onMerge.add([&](Loot& n) { made.push_back(&n); });

    // Both pieces are marked at once, but platform 3 still shows level 3 after 0.4 s and holds the
    // new level 4 by 0.5 s.
    loot->dragged(*a, hitsOn(3));
    EXPECT_TRUE(a->willBeRemoved());
    EXPECT_TRUE(b->willBeRemoved());
    seconds(0.4);
    EXPECT_EQ(levelOn(3), 3);  // still animating
    EXPECT_TRUE(made.empty());
    seconds(0.1);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(levelOn(3), 4);
    EXPECT_EQ(on(3), made[0]);
    EXPECT_TRUE(platform(2)->empty());
    EXPECT_EQ(merges(), 1);
    EXPECT_EQ(total(4), 1);
    EXPECT_EQ(total(3), totalThree);
    EXPECT_EQ(analyticsCount("LootUnlocked", 4), 1);
    EXPECT_EQ(me->loots().count(), 1);
    EXPECT_TRUE(boardConsistent());
}

TEST_F(LootTest, DropRulesMoveSwapAndReturnHome) {
    addTable("loots", lootTable(3));  // level 3 is the top
    loadBoard();
    Loot* one = put(1, 1);
    Loot* two = put(2, 2);
    seconds(0.6);  // level 2 gave a fifth platform: the grid has moved
    // Onto an empty platform: it moves there.
    loot->dragged(*one, hitsOn(4));
    EXPECT_EQ(on(4), one);
    EXPECT_TRUE(platform(1)->empty());
    // Onto another level: the two swap.
    loot->dragged(*one, hitsOn(2));
    EXPECT_EQ(on(2), one);
    EXPECT_EQ(on(4), two);
    // Onto a crate of the same level: a swap too, no merge.
    Loot* crate = loot->createLoot(1, platform(1), true, std::nullopt, true);
    loot->dragged(*one, hitsOn(1));
    EXPECT_EQ(on(1), one);
    EXPECT_EQ(on(2), crate);
    EXPECT_FALSE(one->willBeRemoved());
    // Two top-level loot: the dragged one goes home.
    Loot* topA = put(3, 3);
    Loot* topB = loot->createLoot(3, platform(3), true);  // platform 3 is taken: the next free one
    ASSERT_NE(topB, nullptr);
    Platform* home = topB->platform();
    // The table ends at level 3, so there is no level 4 to merge into, and two equal levels do not
    // swap either.
    loot->dragged(*topB, hitsOn(3));
    EXPECT_EQ(topB->platform(), home);
    EXPECT_EQ(on(3), topA);
    // Onto nothing, or onto its own platform: home.
    loot->dragged(*two, {});
    EXPECT_EQ(on(4), two);
    loot->dragged(*two, hitsOn(4));
    EXPECT_EQ(on(4), two);
    // The link to platform 4 held throughout; the wait is for the piece itself to fly back before
    // its position is compared.
    seconds(0.3);
    EXPECT_NEAR(glm::distance(two->transform().position(), platform(4)->physicalLocation() + Loot::kOnPlatform), 0.0f,
                1e-4f);
    EXPECT_TRUE(boardConsistent());
}

TEST_F(LootTest, ADropOnALootThatIsAlreadyMergingFliesHome) {
    loadBoard();
    Loot* a = put(1, 1);
    Loot* b = put(1, 2);
    Loot* c = put(1, 3);
    Loot* d = put(2, 4);
    // The level 2 piece adds a platform and shifts the grid, so the rays have to wait until it
    // settles.
    seconds(0.6);
    loot->dragged(*a, hitsOn(2));
    loot->dragged(*c, hitsOn(2));  // same level, but b is merging
    loot->dragged(*d, hitsOn(1));  // another level, but a is merging
    EXPECT_EQ(on(3), c);
    EXPECT_EQ(on(4), d);
    EXPECT_FALSE(c->willBeRemoved());
    seconds(0.5);
    EXPECT_EQ(levelOn(2), 2);
    // Four pieces went in and a and b became one, which leaves c, d and the new level 2.
    EXPECT_EQ(loot->lootList().size(), 3u);
    EXPECT_TRUE(boardConsistent());
    (void)b;
}

TEST_F(LootTest, ADropOnTheTrashCanHandsTheLootToIt) {
    loadBoard();
    Loot* a = put(1, 1);
    GameObject* can = scene().createObject("Trash");
    can->setTag("trash");
    can->addComponent<BoxCollider>();
    can->transform().setPosition({3, 3, 0});
    // Aimed through the can's own position, well away from the platforms, so the hits lead to the
    // can.
    std::vector<RaycastHit> hits = Physics::raycastAll(camera->screenPointToRay(camera->worldToScreenPoint({3, 3, 0})));
    loot->dragged(*a, hits);
    frames(1);
    EXPECT_TRUE(platform(1)->empty());
    EXPECT_EQ(me->loots().count(), 0);
    EXPECT_EQ(haptics->calls.back(), HapticTypes::Failure);
}

TEST_F(LootTest, BuyingChargesThePriceAndRaisesIt) {
    loadBoard();
    setCoins(100);
    EXPECT_EQ(loot->buyLoot(1), LootManager::kBought);
    EXPECT_EQ(coins(), 0.0);
    EXPECT_EQ(levelOn(1), 1);
    // One purchase raises the price to 100 x 1.07 = 107. The 106 coins below fall one short, and
    // the refusal leaves both the coins and the loot as they were.
    EXPECT_FLOAT_EQ(me->nextCost(1), 107.0f);
    EXPECT_EQ(me->loot_stats().get(1)->get<int32_t>("bought"), 1);

    setCoins(106);
    EXPECT_EQ(loot->buyLoot(1), LootManager::kTooExpensive);
    EXPECT_EQ(coins(), 106.0);
    EXPECT_EQ(me->loots().count(), 1);
}

TEST_F(LootTest, BuyingOntoAFullBoardOpensTheNoSpaceNoticeAndChargesNothing) {
    loadBoard();
    for (int id = 1; id <= 4; ++id) put(1, id);
    // Ten times the price, so a lack of coins cannot be what stops the purchase.
    setCoins(1000);
    int notices = 0;
    loot->onNoSpace.add([&] { ++notices; });
    EXPECT_EQ(loot->buyLoot(1), LootManager::kNoSpace);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(coins(), 1000.0);
    EXPECT_EQ(me->loot_stats().get(1)->get<int32_t>("bought"), 0);
}

TEST_F(LootTest, NewLevelsAreCountedAndAnnouncedAndTheDiscoveryGivesPlatformsWhenClosed) {
    loadBoard();
    std::vector<int> levels, popups;
    std::function<void()> close;
    loot->onNewLevel.add([&](int level) { levels.push_back(level); });
    // The hook keeps the closing callback, so the test decides when the gift is handed out: the
    // count stays at 4 until close runs, then becomes 5.
    GameplayHooks::showDiscovery = [&](int level, std::function<void()> closed) {
        popups.push_back(level);
        close = closed;
    };
    put(1, 1);
    put(1, 2);
    EXPECT_EQ(analyticsCount("LootUnlocked", 1), 1);
    EXPECT_TRUE(popups.empty());  // level 1 opens no popup
    put(2, 3);
    EXPECT_EQ(analyticsCount("LootUnlocked", 2), 1);
    EXPECT_EQ(popups, std::vector<int>{2});
    EXPECT_EQ(levels, (std::vector<int>{1, 2}));
    EXPECT_EQ(platforms->platformCount(), 4);
    close();
    close();  // a second call gives nothing more
    EXPECT_EQ(platforms->platformCount(), 5);
    EXPECT_EQ(me->loot_stats().get(1)->get<int32_t>("total"), 2);

    // A crate of a new level counts when it drops, before it is opened.
    GameplayHooks::showDiscovery = nullptr;
    // With no popup hook set there is no closing to wait for, and the gift of level 3 arrives at
    // once. The board starts with one grass platform, so a count of 2 means one was gained.
    loot->createLoot(3, nullptr, true, std::nullopt, true);
    EXPECT_EQ(analyticsCount("LootUnlocked", 3), 1);
    EXPECT_EQ(me->platforms().where("type", "=", Value(2)).count(), 2);  // level 3 gives grass
}

TEST_F(LootTest, MediatorRefusesAnOccupiedPlatformAndKeepsBothSidesOfTheLink) {
    loadBoard();
    Loot* a = put(1, 1);
    Loot* b = put(2, 2);
    test::LogCapture log;
    EXPECT_FALSE(Mediator::PlaceLootOnPlatform(*a, *platform(2)));
    EXPECT_TRUE(log.contains("PLATFORM NOT EMPTY"));
    EXPECT_EQ(on(1), a);
    Mediator::SwapPlatforms(*a, *b);
    EXPECT_EQ(on(1), b);
    EXPECT_EQ(on(2), a);
    Mediator::RemoveFromPlatform(*a);
    EXPECT_TRUE(platform(2)->empty());
    // A 0 in the row stands for no platform: the loot keeps its row and is merely unplaced.
    EXPECT_EQ(a->row()->get<int32_t>("platform"), 0);
    EXPECT_TRUE(boardConsistent());
}

TEST_F(LootTest, ForcingLootOntoPlatformOneMovesOnlyOntoAnEmptyOne) {
    loadBoard();
    loot->forceLootOnPlatform1();  // no loot: nothing
    Loot* a = put(1, 3);
    // Platform 1 is free, so the piece moves over from platform 3. On the next call it is taken,
    // and the piece on platform 2 stays put.
    loot->forceLootOnPlatform1();
    EXPECT_EQ(on(1), a);
    Loot* b = put(1, 2);
    loot->forceLootOnPlatform1();
    EXPECT_EQ(on(1), a);
    EXPECT_EQ(on(2), b);
}

}  // namespace
