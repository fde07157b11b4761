// The queue and the steps that only wait or act: Sleep, WaitForBool, WaitForML and
// CallStaticMethod, on the headless clock of the running game.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TutorialGame.h"
#include "engine/base/ResetRegistry.h"
#include "engine/base/Time.h"
#include "screens/notices/UIReminder.h"
#include "tutorial/CallStaticMethod.h"
#include "tutorial/Sleep.h"
#include "tutorial/TutorialQueue.h"
#include "tutorial/WaitForBool.h"
#include "tutorial/WaitForML.h"
#include "zml/ZorvaneML.h"

using namespace vantrel;

namespace {

class TutorialSteps : public test::TutorialGame {};

// Met once the total in row "3" of loot_stats reaches 1, which the tests below bring about by
// merging two level 2 loots.
constexpr const char* kHadLevel3 =
    R"([{"type":"cell","rowSet":"loot_stats","rowKey":"3","column":"total","operator":">=","target":1}])";

}  // namespace

TEST_F(TutorialSteps, AnEmptyQueueCallsBackAtOnce) {
    boot();
    int done = 0;
    // No frame is stepped before the check, so the callback has to come from within play itself.
    std::make_shared<TutorialQueue>()->play([&] { ++done; });
    EXPECT_EQ(done, 1);
}

TEST_F(TutorialSteps, StepsRunOneAfterAnotherAndTheQueueEndsOnce) {
    boot();
    std::vector<std::pair<char, double>> log;
    // The letter is captured by value because the step runs after mark has returned; the log is
    // shared by reference.
    auto mark = [&](char c) { return std::make_shared<CallStaticMethod>([&, c] { log.push_back({c, Time::time()}); }); };
    int done = 0;
    {
        auto q = std::make_shared<TutorialQueue>();
        q->addStep(mark('a'));
        q->addStep(std::make_shared<Sleep>(0.5f));
        q->addStep(mark('b'));
        q->addStep(std::make_shared<Sleep>(1.0f));
        q->addStep(mark('c'));
        double start = Time::time();
        q->play([&] { ++done; });
        // The first step runs inside play, so its entry exists before any frame and carries the
        // start time.
        ASSERT_EQ(log.size(), 1u);
        EXPECT_DOUBLE_EQ(log[0].second, start);
    }  // the queue keeps itself alive while it plays
    // The checks fall around the sleeps: at 0.4 s only a is logged, at 0.6 s b has come (due at
    // 0.5), and at 1.7 s c has too (due at 1.5).
    seconds(0.4);
    EXPECT_EQ(log.size(), 1u);
    seconds(0.2);
    ASSERT_EQ(log.size(), 2u);
    // A sleep can only end on a frame, so it may run over by up to one frame of 1/60 s.
    EXPECT_NEAR(log[1].second - log[0].second, 0.5, 1.0 / 60 + 1e-6);
    seconds(1.1);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_NEAR(log[2].second - log[1].second, 1.0, 1.0 / 60 + 1e-6);
    // The extra second would show a second callback if the queue ended twice.
    seconds(1);
    EXPECT_EQ(done, 1);
}

TEST_F(TutorialSteps, WaitForBoolCallsBackOnceAfterTheConditionHolds) {
    boot();
    bool ready = false;
    int asked = 0;
    play(std::make_shared<WaitForBool>([&] {
        ++asked;
        return ready;
    }));
    // The first question is asked inside play, before any frame.
    EXPECT_EQ(asked, 1);
    // Ten polls in a second plus the first question make about 11, so 9 to 12 leaves room for
    // frame rounding, while asking every frame would give about 60.
    seconds(1.0);
    // Asked again every tenth of a second, never every frame.
    EXPECT_GE(asked, 9);
    EXPECT_LE(asked, 12);
    EXPECT_EQ(callbacks, 0);
    ready = true;
    seconds(0.2);
    EXPECT_EQ(callbacks, 1);
    int settled = asked;
    seconds(1);
    // Once met, the condition is no longer asked, so what it captures isn't used by later polls.
    EXPECT_EQ(asked, settled);
    EXPECT_EQ(callbacks, 1);
}

TEST_F(TutorialSteps, WaitForBoolFindsHelpersByName) {
    boot();
    play(std::make_shared<WaitForBool>("MadeMerge"));
    put(1, 0);
    put(1, 1);
    seconds(1);
    // Two level 1 loots side by side are not enough; the step goes on only after the merge.
    EXPECT_EQ(callbacks, 0);
    merge(0, 1);
    seconds(0.2);
    EXPECT_EQ(callbacks, 1);
}

TEST_F(TutorialSteps, AnUnknownFunctionNameLogsOneErrorNamingItAndTheStepFinishes) {
    boot();
    test::LogCapture logs;
    play(std::make_shared<WaitForBool>("NoSuchCondition"));
    play(std::make_shared<CallStaticMethod>("NoSuchAction"));
    seconds(1);
    // Both steps still call back, so a wrong name doesn't leave a queue stuck. The quotes in the
    // searched text check that the message names the function.
    EXPECT_EQ(callbacks, 2);
    EXPECT_EQ(logs.count("\"NoSuchCondition\"", LogType::Error), 1);
    EXPECT_EQ(logs.count("\"NoSuchAction\"", LogType::Error), 1);
}

TEST_F(TutorialSteps, CallStaticMethodRunsItsHelperOnceAndGoesOn) {
    boot();
    play(std::make_shared<CallStaticMethod>("ShowReminder"));
    // The callback comes within play, while the reminder is looked for two frames later.
    EXPECT_EQ(callbacks, 1);
    frames(2);
    EXPECT_EQ(scene().findObjectsOfType<UIReminder>().size(), 1u);
    play(std::make_shared<CallStaticMethod>("LogComplete"));
    EXPECT_EQ(analyticsCount("TutorialComplete"), 1);
}

TEST_F(TutorialSteps, WaitForMLWaitsForTheRecordAndAMetExpressionNeverListens) {
    boot();
    auto waiting = std::make_shared<WaitForML>(ZorvaneML::Make(kHadLevel3, &me()));
    play(waiting);
    EXPECT_TRUE(waiting->listening());
    put(2, 0);
    put(2, 1);
    seconds(1);
    // Two level 2 loots leave row "3" untouched, so a second of waiting changes nothing.
    EXPECT_EQ(callbacks, 0);
    merge(0, 1);  // the first level 3
    // No time is stepped here after the merge: the step reacts to the record changing and isn't
    // polled as WaitForBool is.
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(waiting->listening());
    put(2, 0);
    put(2, 2);
    merge(0, 2);  // a second level 3 reports nothing more
    EXPECT_EQ(callbacks, 1);

    auto met = std::make_shared<WaitForML>(ZorvaneML::Make(kHadLevel3, &me()));
    play(met);
    // The record already holds, so play calls back at once, taking the shared counter from 1 to 2.
    EXPECT_EQ(callbacks, 2);
    EXPECT_FALSE(met->listening());
}

// A step still waiting when the game goes away must not keep itself and its expression alive:
// the expression's listener would otherwise own the step that owns the expression.
TEST_F(TutorialSteps, AWaitForMLStillWaitingAtAResetIsFreedWithItsExpression) {
    boot();
    auto step = std::make_shared<WaitForML>(ZorvaneML::Make(kHadLevel3, &me()));
    std::weak_ptr<WaitForML> weak = step;
    // Moving the pointer gives up the test's own ownership; otherwise the weak pointer could not
    // expire while the test runs.
    play(std::move(step));
    ASSERT_FALSE(weak.expired()) << "a listening step is kept until it is met";
    EXPECT_EQ(WaitForML::WaitingCount(), 1u);
    // The expression is still unmet here, so it is the reset, not a finished step, that has to let
    // go of the last owner.
    ResetRegistry::resetAll();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(WaitForML::WaitingCount(), 0u);
}
