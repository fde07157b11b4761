/*
 * Takes the game flow from waiting through loading to playing and checks that one-time steps
 * happen once: the starting coins, the entry into play and the tutorial. Each test prepares its
 * hooks or player data, adds the flow to the hub and runs frames until the game is ready. Hooks
 * have to be in place before the flow is added, since loading may begin as soon as it is.
 */
#include <gtest/gtest.h>

#include <set>

#include "flow/Vantrel.h"
#include "gameplay/GameplayFixture.h"
#include "ui/UIManager.h"

using namespace vantrel;

namespace {

class VantrelTest : public test::GameplayTest {
protected:
    // The managers the flow loads, then the flow itself.
    Vantrel* addFlow() {
        platforms = hubObject->addComponent<PlatformManager>();
        loot = hubObject->addComponent<LootManager>();
        hubObject->addComponent<UIManager>();
        payout = hubObject->addComponent<PayoutManager>();
        // A state change made inside another's enter() is reported twice; states are counted once.
        flow = hubObject->addComponentWith<Vantrel>([this](Vantrel& v) {
            // Attached in the setup callback, before the flow wakes, so that changes made while it
            // is being added are seen too. When the hub is already ready, the flow reaches play
            // before addFlow() returns.
            v.onStateChanged.add([this](auto* now, auto*) {
                // A set of addresses: the same state reported twice still counts as one, while a
                // second playing state alive beside the first would make it two.
                if (dynamic_cast<Vantrel::StatePlaying*>(now)) playingStates.insert(now);
            });
        });
        return flow;
    }
    bool isPlaying() const { return std::dynamic_pointer_cast<Vantrel::StatePlaying>(flow->state()) != nullptr; }
    // A failed ASSERT leaves just this helper; the test that called it goes on to its next line.
    void untilReady() { ASSERT_TRUE(frameUntil([] { return Game::Ready(); }, 5.0)); }

    Vantrel* flow = nullptr;
    std::set<const void*> playingStates;
};

TEST_F(VantrelTest, AFirstStartGivesTheStartingCoinsOnceAndPlays) {
    addFlow();
    EXPECT_TRUE(std::dynamic_pointer_cast<Vantrel::StateWaiting>(flow->state()));
    untilReady();
    EXPECT_TRUE(isPlaying());
    EXPECT_EQ(playingStates.size(), 1u);
    EXPECT_EQ(me->currencies().get(1)->raw()["amount"], Value(2000));
    EXPECT_TRUE(me->get<bool>("got_starting_items"));
    EXPECT_EQ(platforms->platformCount(), 4);
    // A later start keeps the balance.
    setCoins(55.5);
    // Runs the step directly a second time. The player already has got_starting_items, so the
    // balance stays at 55.5 and is not set to or raised by 2000.
    Vantrel::StateLoading::giveStartingItems();
    EXPECT_EQ(coins(), 55.5);
}

TEST_F(VantrelTest, PlayWaitsForTheLastLoadAndStartsOnce) {
    std::function<void()> cratesDone;
    // Keeps the completion callback instead of calling it, which holds the flow in loading for as
    // long as the test wants.
    GameplayHooks::loadCrates = [&](std::function<void()> done) { cratesDone = done; };
    addFlow();
    untilReady();
    auto loading = std::dynamic_pointer_cast<Vantrel::StateLoading>(flow->state());
    ASSERT_TRUE(loading);
    // One load is still open, the crates, whose callback has not been called.
    EXPECT_EQ(loading->threads(), 1);
    frames(5);
    EXPECT_FALSE(isPlaying());
    ASSERT_TRUE(cratesDone);
    cratesDone();
    // Play begins inside the callback itself; no further frame is needed.
    EXPECT_TRUE(isPlaying());
    cratesDone();  // a second call of an old callback changes nothing
    EXPECT_EQ(playingStates.size(), 1u);
}

TEST_F(VantrelTest, AHubThatIsAlreadyReadyStartsLoadingAtOnce) {
    // The usual order reversed: the hub is ready before the flow exists, so there is no later
    // ready event to wait for.
    untilReady();
    addFlow();
    EXPECT_TRUE(isPlaying());
    EXPECT_EQ(playingStates.size(), 1u);
}

TEST_F(VantrelTest, TheTutorialIsBuiltOnceAndOnlyWhenTheBuildHasOne) {
    // No tutorial in the build: the record is left for a later build.
    addFlow();
    untilReady();
    EXPECT_FALSE(me->defaultRow()->has("tutorial"));
}

TEST_F(VantrelTest, AFirstStartMarksTheTutorialBeforeItRuns) {
    int built = 0;
    Vantrel::sBuildTutorial = [&] {
        // The mark must already be set while the tutorial is being built, so a start that breaks
        // off during the building would not build it again.
        EXPECT_TRUE(Game::Me()->get<bool>("tutorial"));
        ++built;
    };
    addFlow();
    untilReady();
    EXPECT_EQ(built, 1);
}

TEST_F(VantrelTest, APlayerWhoHasStartedTheTutorialDoesNotSeeItAgain) {
    me->defaultRow()->set("tutorial", true);
    int built = 0;
    Vantrel::sBuildTutorial = [&] { ++built; };
    addFlow();
    untilReady();
    EXPECT_TRUE(isPlaying());
    EXPECT_EQ(built, 0);
}

}  // namespace
