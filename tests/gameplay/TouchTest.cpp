/*
 * Plays mouse and finger gestures on a loaded board and checks how they are told apart as taps,
 * drags and drops, and what each does to loot and coins. The tests listen to the events of the
 * touch handler, step frames so that input is processed, and then compare the board, the balance
 * and the loot positions. Waits in seconds let flights and merges finish before a resting place is
 * checked.
 */
#include <gtest/gtest.h>

#include "core/Helpers.h"
#include "gameplay/GameplayFixture.h"

using namespace vantrel;

namespace {

class TouchTest : public test::GameplayTest {
protected:
    void SetUp() override {
        GameplayTest::SetUp();
        loadBoard();
    }
    // A loot's resting place is its platform's location plus a fixed offset; atRest compares
    // against it with a small tolerance because positions are floats.
    glm::vec3 restOf(int platformId) { return platform(platformId)->physicalLocation() + Loot::kOnPlatform; }
    bool atRest(Loot* l, int platformId) { return glm::distance(l->transform().position(), restOf(platformId)) < 1e-3f; }
};

TEST_F(TouchTest, APressThatMovesFortyPixelsIsATapAndFortyOneADrag) {
    Loot* a = put(1, 1);
    glm::vec2 at = screenOf(1);
    // Emptied after the loot is placed, so the balance below is the tap's pay alone.
    setCoins(0);
    int taps = 0, drags = 0;
    touch->onLootTap.add([&](Loot&) { ++taps; });
    touch->onLootDragBegin.add([&](Loot&) { ++drags; });
    mouseDrag(at, at + glm::vec2(40, 0));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(drags, 0);
    EXPECT_EQ(coins(), 3.0);  // one second's worth of a level-1 loot

    // One pixel past the limit: the tap count stays at 1 and the drag count goes from 0 to 1.
    mouseDrag(at, at + glm::vec2(41, 0));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(drags, 1);
    seconds(0.3);
    EXPECT_TRUE(atRest(a, 1));  // dropped on its own platform: home
}

TEST_F(TouchTest, ADragCarriesTheLootUnderTheFingerAndDropsItOnAnotherPlatform) {
    Loot* a = put(1, 1);
    Loot* b = put(1, 2);
    std::vector<glm::vec2> path;
    int ended = 0;
    touch->onLootDrag.add([&](glm::vec2 p) { path.push_back(p); });
    touch->onLootDragEnd.add([&](Loot& l) {
        EXPECT_EQ(&l, a);
        ++ended;
    });
    // The gesture is played step by step, not with mouseDrag, so that the loot can be inspected
    // while it is still held.
    backend().mouseMove(screenOf(1));
    backend().mouseDown();
    frames(2);
    glm::vec2 mid = (screenOf(1) + screenOf(4)) * 0.5f;
    backend().mouseMove(mid);
    frames(2);
    glm::vec3 held = a->transform().position();
    // A held loot is expected right under the pointer at depth 2 from the camera, so the screen
    // point is turned into a world point at that depth.
    glm::vec3 under = camera->screenToWorldPoint(glm::vec3(mid, 2.0f));
    EXPECT_NEAR(glm::distance(held, under), 0.0f, 1e-3f);
    EXPECT_FALSE(path.empty());
    backend().mouseMove(screenOf(2));
    frames(1);
    backend().mouseUp();
    frames(2);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(a->willBeRemoved());  // onto an equal loot: a merge
    // The merge needs time to finish: two level-1 loots then leave one of level 2 on the target
    // platform.
    seconds(0.5);
    EXPECT_EQ(levelOn(2), 2);
    EXPECT_TRUE(platform(1)->empty());
    (void)b;
}

TEST_F(TouchTest, ATapOnACrateOpensItAndPaysNothingAndACrateNeverDrags) {
    Loot* crate = loot->createLoot(1, platform(1), true, std::nullopt, true);
    std::vector<Loot*> opened;
    // This hook only records the loot it is given, so the same crate can serve for the drag below.
    GameplayHooks::openCrate = [&](Loot& l) { opened.push_back(&l); };
    setCoins(0);
    mouseTap(screenOf(1));
    EXPECT_EQ(opened, std::vector<Loot*>{crate});
    EXPECT_EQ(coins(), 0.0);

    int drags = 0;
    touch->onLootDragBegin.add([&](Loot&) { ++drags; });
    mouseDrag(screenOf(1), screenOf(2));
    EXPECT_EQ(drags, 0);
    EXPECT_EQ(on(1), crate);
}

TEST_F(TouchTest, ATapWithTheDoublerPaysTwoSecondsWorth) {
    put(2, 1);
    seconds(0.6);  // level 2 gave a platform; the grid settles
    setCoins(0);
    // The doubler runs for another 90.5 s, so the tap pays 2 x 6 = 12 coins for this level-2 loot.
    me->defaultRow()->set("double_until", Helpers::UnixSystemTime() + 90.5);
    mouseTap(screenOf(1));
    EXPECT_EQ(coins(), 12.0);
    // The row still holds a future time, but the hook now answers no, so the second tap adds a
    // plain 6: 12 + 6 = 18.
    GameplayHooks::doublerActive = [] { return false; };
    mouseTap(screenOf(1));
    EXPECT_EQ(coins(), 18.0);
}

TEST_F(TouchTest, ALootOfARunningMergeCannotBePressed) {
    Loot* a = put(1, 1);
    Loot* b = put(1, 3);
    loot->merge(*a, *b);
    int taps = 0;
    touch->onLootTap.add([&](Loot&) { ++taps; });
    // Platform 3 holds the loot being merged into; the press comes straight after merge() so that
    // it lands while the merge is running.
    backend().mouseMove(screenOf(3));
    backend().mouseDown();
    frames(2);
    EXPECT_EQ(touch->heldLoot(), nullptr);
    backend().mouseUp();
    frames(2);
    EXPECT_EQ(taps, 0);
}

TEST_F(TouchTest, ASecondFingerFreezesTheDragAndNeverTakesItOver) {
    Loot* a = put(1, 1);
    glm::vec2 start = screenOf(1);
    backend().touchDown(0, start);
    frames(2);
    // 60 pixels is beyond the 40-pixel tap limit, so the first finger is dragging before the
    // second one lands.
    backend().touchMove(0, start + glm::vec2(60, 0));
    frames(2);
    ASSERT_EQ(touch->heldLoot(), a);
    glm::vec3 held = a->transform().position();
    backend().touchDown(1, screenOf(4));
    frames(1);
    // Both fingers move while both are down, and the loot must follow neither.
    backend().touchMove(0, start + glm::vec2(160, -200));
    backend().touchMove(1, screenOf(4) + glm::vec2(50, 50));
    frames(3);
    EXPECT_NEAR(glm::distance(a->transform().position(), held), 0.0f, 1e-4f);
    // The first finger lifts while the second stays: the drop is where the first one was.
    backend().touchUp(0, start + glm::vec2(60, 0));
    frames(3);
    EXPECT_EQ(touch->heldLoot(), nullptr);
    // The remaining finger passes over platform 2 without picking the loot up again; it still
    // flies home to platform 1.
    backend().touchMove(1, screenOf(2));
    frames(3);
    seconds(0.3);
    EXPECT_EQ(on(1), a);
    EXPECT_TRUE(atRest(a, 1));
}

TEST_F(TouchTest, LosingFocusOrReleasingOutsideTheWindowFliesTheLootHome) {
    Loot* a = put(1, 1);
    backend().mouseMove(screenOf(1));
    backend().mouseDown();
    frames(2);
    backend().mouseMove(screenOf(2));
    frames(2);
    ASSERT_EQ(touch->heldLoot(), a);
    // The loot hangs over the free platform 2, where an ordinary release could drop it. Losing
    // focus must cancel the drag instead, so platform 2 stays empty.
    backend().focus(false);
    frames(2);
    EXPECT_EQ(touch->heldLoot(), nullptr);
    seconds(0.3);
    EXPECT_EQ(on(1), a);
    EXPECT_TRUE(platform(2)->empty());
    EXPECT_TRUE(atRest(a, 1));
    // Back in focus with the button still down: nothing is pressed until a new press.
    backend().focus(true);
    frames(2);
    EXPECT_EQ(touch->currentTouch(), nullptr);
    // Lets go of the old press, so that the next drag starts from a button that is up.
    backend().mouseUp();
    frames(1);

    // Released below the window, where platform 2's column continues.
    mouseDrag(screenOf(1), glm::vec2(screenOf(2).x, -30.0f));
    seconds(0.3);
    EXPECT_EQ(on(1), a);
    EXPECT_TRUE(atRest(a, 1));
}

TEST_F(TouchTest, ATapOnAnEmptyPlatformIsReported) {
    std::vector<int> tapped;
    touch->onPlatformTap.add([&](Platform& p) { tapped.push_back(p.id()); });
    mouseTap(screenOf(3));
    EXPECT_EQ(tapped, std::vector<int>{3});
    // Leaving the platform makes this a drag, so the list keeps its single entry.
    mouseDrag(screenOf(3), screenOf(4));
    EXPECT_EQ(tapped.size(), 1u);
}

TEST_F(TouchTest, AStormOfClicksOnLootAndTheBuyButtonKeepsTheBoardWhole) {
    setCoins(1000);
    put(1, 1);
    put(1, 2);
    double before = coins();
    int bought = 0;
    double spent = 0, earned = 0;
    // Adds up what the payout manager reports as paid, for the balance check at the end.
    payout->onHit.add([&](Loot&, double paid) { earned += paid; });
    // Three hundred purchases and a press, move and release on the loot every frame.
    for (int frame = 0; frame < 100; ++frame) {
        for (int i = 0; i < 3; ++i) {
            // The price is read before buying, as a purchase may change the next cost; it counts
            // as spent only if the purchase went through.
            double price = me->nextCost(1);
            if (loot->buyLoot(1) == LootManager::kBought) {
                ++bought;
                spent += price;
            }
        }
        // The modulo walks round platforms 1 to 4: frame 0 goes from 1 to 2, frame 3 from 4 back
        // to 1.
        glm::vec2 from = screenOf(1 + frame % 4), to = screenOf(1 + (frame + 1) % 4);
        backend().mouseMove(from);
        backend().mouseDown();
        frames(1);
        backend().mouseMove(to);
        frames(1);
        backend().mouseUp();
        frames(1);
        ASSERT_GE(coins(), 0.0);
        ASSERT_TRUE(boardConsistent());
    }
    // Merges and flights from the last rounds must end before the board is checked at rest.
    seconds(1.0);
    EXPECT_GT(bought, 0);
    EXPECT_TRUE(boardConsistent());
    EXPECT_EQ(loot->mergesRunning(), 0);
    // Every loot stands on its platform; none is left between two.
    for (Loot* l : loot->lootList()) {
        ASSERT_NE(l->platform(), nullptr);
        EXPECT_NEAR(glm::distance(l->transform().position(), l->platform()->physicalLocation() + Loot::kOnPlatform), 0.0f,
                    1e-3f);
    }
    // Not a coin more was spent than the prices asked, nor a tap lost.
    EXPECT_DOUBLE_EQ(coins(), before - spent + earned);
}

}  // namespace
