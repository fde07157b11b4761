// The doubler: its state from the record, what a video adds, and a period across a restart.

#include "AdScreensFixture.h"
#include "core/Helpers.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "screens/doubler/UIDoubler.h"

using namespace vantrel;
using namespace vantrel::test;

// Checks the doubler screen against the player record, whose double_until holds the end of the
// period as an absolute Unix time. Tests move that end with setUntil(), or tap for a video and
// answer it on the fake ad service, then read the result from the record and from the screen's
// state. Since only the end is stored, the remaining time is worked out afresh on each look, also
// after a restart.
class DoublerTest : public AdScreensTest {
protected:
    void SetUp() override {
        AdScreensTest::SetUp();
        UIDoubler::Register();
    }
    UIDoubler* make() {
        GameObject* go = Resources::instantiate(UIDoubler::kTemplatePath, &CanvasManager::Layers(CanvasManager::Layer::UI)->transform());
        // The new screen needs a frame to start before its state can be read.
        frames(1);
        return go ? go->getComponent<UIDoubler>() : nullptr;
    }
    void setUntil(double secondsAhead) { me->defaultRow()->set("double_until", Value(Helpers::UnixSystemTime() + secondsAhead)); }
    double left() { return me->get<double>("double_until") - Helpers::UnixSystemTime(); }
    template <class S>
    bool in(UIDoubler* d) {
        return static_cast<bool>(std::dynamic_pointer_cast<S>(d->state()));
    }
};

TEST_F(DoublerTest, StateFollowsTheRecordAndTheVideo) {
    setUntil(90.5);
    UIDoubler* d = make();
    ASSERT_TRUE(d);
    // Whole seconds are shown, rounded down; the extra half second keeps a short delay in the test
    // from turning 90 into 89.
    EXPECT_EQ(d->timeLeft(), 90);
    EXPECT_TRUE(d->doublerActive());
    EXPECT_TRUE(Gameplay::DoublerActive()) << "gameplay asks the doubler";
    EXPECT_TRUE(in<UIDoubler::StateActive>(d));
    EXPECT_FALSE(d->_timeLeft->text.empty());
    EXPECT_EQ(d->shownStateObject()->name(), "StateActive");

    setUntil(0.4);
    frames(1);
    // 0.4 seconds round down to 0, so the doubler counts as off slightly before the stored end.
    EXPECT_EQ(d->timeLeft(), 0);
    EXPECT_FALSE(d->doublerActive());
    EXPECT_TRUE(in<UIDoubler::StateNotActive>(d)) << "out of StateActive within a frame, the video is ready";

    ads->setReady("rewardedVideo", false);
    AdPlayer::Singleton().driver(AdType::Rewarded)->play({});  // nothing to show: the driver goes not-ready
    d->dectedState();
    EXPECT_TRUE(in<UIDoubler::StateNotAvailable>(d));
    ads->setReady("rewardedVideo", true, true);
    // Nothing asks for a new look this time: the screen has to find the ready video by itself
    // within the wait.
    seconds(1.1);
    EXPECT_TRUE(in<UIDoubler::StateNotActive>(d)) << "offered again once a video is ready";
}

TEST_F(DoublerTest, EachWatchedVideoAddsOneDurationOnce) {
    UIDoubler* d = make();
    ASSERT_TRUE(in<UIDoubler::StateNotActive>(d));

    // From an expired period: 120 s from now; a second tap while it shows plays nothing more.
    me->defaultRow()->set("double_until", Value(Helpers::UnixSystemTime() - 500));
    d->tapDouble();
    d->tapDouble();
    EXPECT_TRUE(in<UIDoubler::StateWatching>(d));
    EXPECT_EQ(ads->shown.size(), 1u);
    ads->answer(AdShowResult::Finished);
    // Counted from the old end, the new one would be -500 + 120 = -380, still in the past, and the
    // video would have bought nothing.
    EXPECT_NEAR(left(), 120, 1);
    EXPECT_TRUE(in<UIDoubler::StateActive>(d));

    // With 30 s left: 150.
    setUntil(30);
    // A tap is also accepted while the doubler runs, and its duration is added to the time left.
    d->tapDouble();
    ads->answer(AdShowResult::Finished);
    EXPECT_NEAR(left(), 150, 1);

    // A skipped video adds nothing.
    d->tapDouble();
    ads->answer(AdShowResult::Skipped);
    EXPECT_NEAR(left(), 150, 1);
    // Each show takes a single answer, so a late Finished cannot turn the skipped video into a
    // paid one.
    EXPECT_FALSE(ads->answer(AdShowResult::Finished)) << "no show left unanswered";
}

TEST_F(DoublerTest, APeriodSurvivesARestartWithoutGrowing) {
    UIDoubler* d = make();
    d->tapDouble();
    ads->answer(AdShowResult::Finished);
    double until = me->get<double>("double_until");

    // The app closes (the record is written) and starts again with a new screen.
    scene().destroy(&d->gameObject());
    frames(1);
    Zorvane::Release(*me);
    me = Zorvane::Get<User>("player");
    // Game was given a plain pointer to the old record, so it must receive the reloaded one before
    // a screen is built on it.
    Game::SetMe(me.get());
    EXPECT_DOUBLE_EQ(me->get<double>("double_until"), until);
    UIDoubler* again = make();
    EXPECT_TRUE(in<UIDoubler::StateActive>(again));
    // A moment after the video a little less than 120 seconds remain, which rounds down to 119.
    EXPECT_NEAR(again->timeLeft(), 119, 1);
    seconds(3);
    EXPECT_DOUBLE_EQ(me->get<double>("double_until"), until) << "a restart never extends the period";
    EXPECT_TRUE(ads->shown.size() == 1u);
}
