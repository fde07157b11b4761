/*
 * Runs the boot with its services replaced by closures and checks at what game time, and after
 * which answers, Game::Ready() turns true. The closures read `script` when called, so a test sets
 * it before boot() creates the hub. Prompt and server requests only store their callbacks; the
 * test fires promptAccept or serverAnswer at the moment it wants to examine. BootStrap::Threads()
 * counts the pieces still open: 2 while both prompt and server are awaited, 0 once boot is done.
 */
#include "CoreFixture.h"
#include "engine/base/Time.h"

using namespace vantrel;
using namespace vantrel::test;

// Drives every road of the boot counter with scripted services.
class BootStrapTest : public CoreTest {
protected:
    struct Script {
        bool accepted = true;
        bool prompt = false;
        bool reachable = true;
        bool gatewayOpensAtOnce = true;
    };
    void SetUp() override {
        CoreTest::SetUp();
        auto& s = BootStrap::services();
        s.loadFromFile = [this] { ++loads; };
        s.acceptedTerms = [this] { return script.accepted; };
        s.requiresPrompt = [this] { return script.prompt; };
        s.acceptTerms = [this] { script.accepted = true; ++acceptCalls; };
        s.showPrompt = [this](BootStrap::Callback cb) { promptAccept = std::move(cb); };
        s.gatewayInitialize = [this](BootStrap::Callback cb) {
            // Opens one frame later rather than inside the call, so tests run frames before they
            // expect serverAnswer to be set.
            if (script.gatewayOpensAtOnce) Game::Singleton()->WaitOneFrame(cb);
        };
        s.updateFromServer = [this](std::function<void(bool)> cb) { serverAnswer = std::move(cb); };
        s.applyMasks = [this] { order.push_back("masks"); };
        s.bucketTestsInitialize = [this] { order.push_back("buckets"); };
        s.attributionInitialize = [this] { order.push_back("attribution"); };
        s.adPlayer = [this] { order.push_back("ads"); };
        s.notificationsInitialize = [this] { order.push_back("notifications"); };
        Game::OnReady().add([this] { readyAt = Time::time(); });
    }
    void boot() {
        // Set before the hub is made, because adding Game already starts the boot.
        SystemInfo::overrideReachability(script.reachable ? NetworkReachability::ReachableViaLocalAreaNetwork
                                                          : NetworkReachability::NotReachable);
        makeHub();
    }

    Script script;
    int loads = 0, acceptCalls = 0;
    double readyAt = -1;
    BootStrap::Callback promptAccept;
    std::function<void(bool)> serverAnswer;
    std::vector<std::string> order;
};

TEST_F(BootStrapTest, ReturningPlayerWithSilentServerFinishesAfterTwoSeconds) {
    LogCapture log;
    boot();
    seconds(1.9);
    EXPECT_FALSE(Game::Ready());
    EXPECT_EQ(BootStrap::Threads(), 1);
    seconds(0.2);
    EXPECT_TRUE(Game::Ready());
    EXPECT_NEAR(readyAt, 2.0, 0.05);
    EXPECT_EQ(log.count("Gateway Timeout"), 1);
    EXPECT_EQ(order, (std::vector<std::string>{"attribution", "buckets", "masks", "ads", "notifications"}));
    EXPECT_EQ(loads, 1);
}

TEST_F(BootStrapTest, NewPlayerOutsidePromptRegionAcceptsAtOnceAndWaitsFourSeconds) {
    script.accepted = false;
    boot();
    // Already accepted when boot() returns, without a frame or a prompt.
    EXPECT_EQ(acceptCalls, 1);
    seconds(3.9);
    EXPECT_FALSE(Game::Ready());
    seconds(0.2);
    EXPECT_TRUE(Game::Ready());
}

TEST_F(BootStrapTest, WithoutNetworkTheTimeOutIsOneSecondEvenAfterThePrompt) {
    script.reachable = false;
    boot();
    seconds(1.05);
    EXPECT_TRUE(Game::Ready());
    EXPECT_NEAR(readyAt, 1.0, 0.05);
}

TEST_F(BootStrapTest, PromptWithoutNetworkTimesOutOneSecondAfterAcceptance) {
    script.reachable = false;
    script.accepted = false;
    script.prompt = true;
    boot();
    seconds(10);
    EXPECT_FALSE(Game::Ready()) << "boot waits for the player";
    EXPECT_EQ(BootStrap::Threads(), 2);
    // The one-second time-out counts from here; the ten seconds spent waiting for the player do
    // not use it up.
    promptAccept();
    seconds(0.9);
    EXPECT_FALSE(Game::Ready());
    seconds(0.2);
    EXPECT_TRUE(Game::Ready());
}

TEST_F(BootStrapTest, ServerAnswerWithNewerDataBeforeTimeOutLoadsAgainBeforeFinalize) {
    LogCapture log;
    boot();
    frames(2);  // the gateway opens; the game-data check is asked
    ASSERT_TRUE(serverAnswer);
    serverAnswer(true);
    // The answer finishes the boot within the call. The second load comes from the `true` passed
    // in, which reports newer data.
    EXPECT_TRUE(Game::Ready());
    EXPECT_EQ(loads, 2);
    EXPECT_TRUE(BootStrap::TypeDataUpdated());
    // Runs past the two-second time-out, which must neither log nor complete the boot again.
    seconds(3);
    EXPECT_EQ(log.count("Gateway Timeout"), 0);
    EXPECT_EQ(log.count("Bootstrap Complete"), 1);
}

TEST_F(BootStrapTest, LateServerAnswerAfterTimeOutDoesNotReload) {
    boot();
    seconds(2.1);
    ASSERT_TRUE(Game::Ready());
    ASSERT_TRUE(serverAnswer);
    serverAnswer(true);
    EXPECT_EQ(loads, 1);
    // The late answer must not count the server piece down a second time.
    EXPECT_EQ(BootStrap::Threads(), 0);
}

TEST_F(BootStrapTest, PromptAcceptedAfterServerAnswerFinalizesAtAcceptance) {
    script.accepted = false;
    script.prompt = true;
    boot();
    frames(2);
    serverAnswer(false);
    EXPECT_FALSE(Game::Ready());
    EXPECT_EQ(BootStrap::Threads(), 1);
    promptAccept();
    EXPECT_TRUE(Game::Ready());
    LogCapture log;
    seconds(5);
    EXPECT_EQ(log.count("Gateway Timeout"), 0) << "the later time-out finds the server piece ended";
}
