/*
 * Steps a headless engine to check the hub's two schedulers, its ready and write events, and its
 * component lookup. WaitOneFrame() feeds a queue that the next step drains, while
 * DelayedCallback() runs actions by due time; neither calls the action before returning. Creating
 * an active hub also starts the boot, so listeners for the ready event are added before makeHub().
 */
#include <atomic>
#include <thread>

#include "CoreFixture.h"

using namespace vantrel;
using namespace vantrel::test;

class GameTest : public CoreTest {};

TEST_F(GameTest, NextFrameQueueRunsQueuedActionsInOrderAndDefersNestedOnes) {
    Game* hub = makeHub();
    std::vector<int> ran;
    for (int i = 0; i < 12; ++i) hub->WaitOneFrame([&ran, i] { ran.push_back(i); });
    hub->WaitOneFrame([&] {
        ran.push_back(100);
        // The nested action belongs to the following step. If it joined the running one, an action
        // that queues itself again would never let the step end. Here the first frame gives 12 + 1
        // = 13 entries and the second adds the 200.
        hub->WaitOneFrame([&] { ran.push_back(200); });  // queued while the step runs
    });
    EXPECT_TRUE(ran.empty()) << "nothing runs inside the call";
    frames(1);
    ASSERT_EQ(ran.size(), 13u);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(ran[static_cast<size_t>(i)], i);
    EXPECT_EQ(ran.back(), 100);
    frames(1);
    EXPECT_EQ(ran.back(), 200);
    hub->WaitOneFrame(nullptr);  // ignored silently
    EXPECT_EQ(hub->pendingActions(), 0u);
}

TEST_F(GameTest, ActionThatThrowsEndsTheStepAndTheRestRunNextStep) {
    Game* hub = makeHub();
    LogCapture log;
    std::vector<int> ran;
    hub->WaitOneFrame([&] { ran.push_back(1); });
    hub->WaitOneFrame([] { throw std::runtime_error("boom"); });
    hub->WaitOneFrame([&] { ran.push_back(3); });
    frames(1);
    EXPECT_EQ(ran, std::vector<int>{1});
    EXPECT_EQ(log.count("boom", LogType::Exception), 1);
    // The failing action has left the queue although it threw; otherwise it would throw again here
    // and 3 would never run.
    frames(1);
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
}

TEST_F(GameTest, WaitOneFrameFromEightThreadsWhileFramesRun) {
    Game* hub = makeHub();
    std::atomic<int> ran{0};
    std::atomic<bool> go{false};
    constexpr int kThreads = 8, kEach = 2000;
    std::vector<std::thread> threads;
    // The threads spin on go, so that they start pushing together while the main thread is already
    // running frames.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            while (!go) std::this_thread::yield();
            for (int i = 0; i < kEach; ++i) hub->WaitOneFrame([&ran] { ran.fetch_add(1, std::memory_order_relaxed); });
        });
    go = true;
    for (int f = 0; f < 200; ++f) frames(1);
    // After the joins nothing can be queued any more, so the last frames drain what is left and
    // the total must be exactly 8 * 2000 = 16000.
    for (auto& t : threads) t.join();
    frames(2);
    EXPECT_EQ(ran.load(), kThreads * kEach);
}

TEST_F(GameTest, DelayedCallbacksRunByDueTimeAndNeverInsideTheCall) {
    Game* hub = makeHub();
    std::vector<std::string> ran;
    // Scheduled with the latest first, so that call order and due order differ.
    hub->DelayedCallback([&] { ran.push_back("1.0"); }, 1.0f);
    hub->DelayedCallback([&] { ran.push_back("0.5"); }, 0.5f);
    hub->DelayedCallback([&] { ran.push_back("0"); }, 0.0f);
    auto twice = [&] { ran.push_back("twice"); };
    // The same callable scheduled twice is kept as two entries.
    hub->DelayedCallback(twice, 0.25f);
    hub->DelayedCallback(twice, 0.25f);
    EXPECT_TRUE(ran.empty());
    frames(1);
    EXPECT_EQ(ran, std::vector<std::string>{"0"});
    // The running totals are about 0.3, 0.55 and 1.05 seconds, each just past one due time and
    // short of the next.
    seconds(0.3);
    EXPECT_EQ(ran, (std::vector<std::string>{"0", "twice", "twice"}));
    seconds(0.25);
    EXPECT_EQ(ran.back(), "0.5");
    seconds(0.5);
    EXPECT_EQ(ran.back(), "1.0");
    EXPECT_EQ(ran.size(), 5u);
}

TEST_F(GameTest, NullDelayedCallbackBeforeAnyDelayerDoesNotCreateIt) {
    // A hub on an inactive object does not boot, so nothing has scheduled a delay yet.
    GameObject* root = scene().createObject("Game");
    root->setActive(false);
    Game* hub = root->addComponent<Game>();
    LogCapture log;
    hub->DelayedCallback(nullptr, 0.5f);
    EXPECT_EQ(log.count("Trying to schedule a null callback!", LogType::Error), 1);
    // The null check comes before the manager object is made, so a rejected call leaves the scene
    // unchanged.
    EXPECT_EQ(scene().find("CoroutineManager"), nullptr);
    hub->DelayedCallback([] {}, 0.5f);
    EXPECT_NE(scene().find("CoroutineManager"), nullptr);
}

TEST_F(GameTest, ReadyEventIsRaisedOnceAndLateListenersAreNeverCalled) {
    int early = 0, late = 0;
    Game::OnReady().add([&] { ++early; });
    LogCapture log;
    makeHub();
    EXPECT_FALSE(Game::Ready());
    seconds(2.1);  // the server piece ends by its time-out
    EXPECT_TRUE(Game::Ready());
    EXPECT_EQ(early, 1);
    EXPECT_EQ(log.count("Bootstrap Complete"), 1);
    Game::OnReady().add([&] { ++late; });
    seconds(5);
    EXPECT_EQ(late, 0);
    EXPECT_EQ(early, 1);
}

TEST_F(GameTest, GetFindsManagersOnTheHubObjectOnly) {
    struct Manager : Component {};
    struct Elsewhere : Component {};
    Game* hub = makeHub();
    EXPECT_EQ(Game::Get<Manager>(), nullptr);
    auto* m = hub->gameObject().addComponent<Manager>();
    // The component exists in the scene but on another object, so a lookup over the whole scene
    // would wrongly find it.
    scene().createObject("other")->addComponent<Elsewhere>();
    EXPECT_EQ(Game::Get<Manager>(), m);
    EXPECT_EQ(Game::Get<Elsewhere>(), nullptr);
}

TEST_F(GameTest, FocusLossAndQuitWriteRecordsButRegainingFocusDoesNot) {
    makeHub();
    int writes = 0;
    Game::onWriteAll().add([&] { ++writes; });
    backend().focus(false);
    // Focus and quit take effect in a frame, so one is run after each of them before counting.
    frames(1);
    EXPECT_EQ(writes, 1);
    backend().focus(true);
    frames(1);
    EXPECT_EQ(writes, 1);
    backend().quit();
    frames(1);
    EXPECT_EQ(writes, 2);
    EXPECT_TRUE(Engine::instance().hasQuit());
}
