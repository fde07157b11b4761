/*
 * Drives the sleep manager through idling, touches, pauses and focus changes, and checks which
 * state it ends in. The fixture replaces the overlay with a counter whose returned clean-up counts
 * too, and listens both to the manager's own events and to the shared wake event in GameplayHooks.
 * Time moves in frames of a quarter second.
 */
#include <gtest/gtest.h>

#include "IdleFixture.h"
#include "core/Helpers.h"
#include "engine/base/Time.h"
#include "engine/platform/Input.h"

using namespace vantrel;

namespace {

class SleepTest : public test::IdleFixture {
protected:
    void SetUp() override {
        IdleFixture::SetUp();
        backend().setFrameTime(0.25);
        SleepManager::sShowAsleep = [this] {
            ++overlays;
            return std::function<void()>([this] { ++cleanUps; });
        };
        sm = scene().createObject("Game")->addComponent<SleepManager>();
        sm->onFellAsleep.add([this] { ++fellAsleep; });
        sm->onAwaken.add([this] { ++awoke; });
        GameplayHooks::onAwaken.add([this] { ++hubAwoke; });
    }
    void click() {
        backend().mouseDown();
        // A frame passes with the button down, so the press can be seen before the release.
        frames(1);
        backend().mouseUp();
        frames(1);
    }
    SleepManager* sm = nullptr;
    int fellAsleep = 0, awoke = 0, hubAwoke = 0, overlays = 0, cleanUps = 0;
};

}  // namespace

TEST_F(SleepTest, IdleFallsAsleepAndATouchWakesWithTheOverlayShownAndCleared) {
    // The idle limit of 600 seconds lies between this check and the one 1.5 seconds later.
    seconds(599);
    EXPECT_TRUE(sm->awakeNow());
    seconds(1.5);
    ASSERT_TRUE(sm->asleepNow());
    EXPECT_EQ(fellAsleep, 1);
    EXPECT_EQ(overlays, 1);
    EXPECT_EQ(cleanUps, 0);

    click();
    EXPECT_TRUE(sm->awakeNow());
    EXPECT_EQ(awoke, 1);
    EXPECT_EQ(hubAwoke, 1);  // the payout manager's copy of the event
    EXPECT_EQ(cleanUps, 1);
    // The idle clock starts again from zero.
    seconds(500);
    EXPECT_TRUE(sm->awakeNow());
}

TEST_F(SleepTest, AHeldButtonKeepsThePlayerAwake) {
    backend().mouseDown();
    seconds(1200);
    EXPECT_TRUE(sm->awakeNow());
    EXPECT_EQ(fellAsleep, 0);
    backend().mouseUp();
    // Idle time counts from the release; the 1200 seconds held were already twice the limit.
    seconds(601);
    EXPECT_TRUE(sm->asleepNow());
}

TEST_F(SleepTest, ABackgroundStayLongerThanTwoMinutesCountsAsSleep) {
    struct Case {
        double away;
        bool asleep;
    };
    // The pause and the resume are one frame apart: 0.25 s of the stay.
    for (Case c : {Case{30, false}, Case{119.75, false}, Case{121, true}, Case{36000, true}}) {
        if (!sm->awakeNow()) click();
        fellAsleep = 0;
        backend().background(c.away);
        frames(1);
        EXPECT_TRUE(sm->pausedNow()) << c.away;
        frames(2);
        EXPECT_EQ(sm->asleepNow(), c.asleep) << c.away;
        EXPECT_EQ(fellAsleep, c.asleep ? 1 : 0) << c.away;
    }
}

TEST_F(SleepTest, PausingWhileAsleepWakesFirstSoTheSleepIsSettledBeforeThePause) {
    seconds(601);
    ASSERT_TRUE(sm->asleepNow());
    backend().background(10);
    frames(1);
    EXPECT_TRUE(sm->pausedNow());
    EXPECT_EQ(awoke, 1);
    EXPECT_EQ(cleanUps, 1);
    frames(2);
    // Ten seconds away is under the two-minute limit, so the resume leads back to awake.
    EXPECT_TRUE(sm->awakeNow());
}

TEST_F(SleepTest, FocusLossAloneIsNoPause) {
    backend().focus(false);
    frames(2);
    EXPECT_TRUE(sm->awakeNow());
    backend().focus(true);
    frames(1);
    EXPECT_TRUE(sm->awakeNow());
}
