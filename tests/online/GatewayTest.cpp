#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>


#include "core/BootStrap.h"
#include "core/Game.h"
#include "gamedata/Settings.h"
#include "online/Gateway.h"
#include "support/TestSupport.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {
// A loopback port that nothing listens on: bound once by us, then released.
int closedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroing the address leaves the port at 0, which makes bind pick a free one. getsockname then
    // writes the chosen port back into the same struct.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    // The port is stored in network byte order and must be converted before it goes into a URL.
    return ntohs(a.sin_port);
}
}  // namespace

class GatewayTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* root = scene().createObject("Game");
        root->setActive(false);  // a hub that does not boot: these tests drive the gateway alone
        hub = root->addComponent<Game>();
        root->setActive(true);
        BootStrap::Reset();  // forget the boot the hub's start began
    }

    Game* hub = nullptr;
};

TEST_F(GatewayTest, AnEndpointOfAnotherSchemeLogsOneErrorAndLeavesTheGatewayFailed) {
    // Game data can set the endpoint, so a bad one must not stop the game.
    Settings::GatewayEndpoint = "http://localhost/prod/";
    LogCapture log;
    int called = 0;
    EXPECT_NO_THROW(Gateway::Initialize([&] { ++called; }));
    EXPECT_EQ(Gateway::Status(), ConnectionStatus::Failed);
    EXPECT_EQ(log.count("Gateway endpoint refused: Unsupported protocol: http", LogType::Error), 1);
    EXPECT_EQ(log.count("", LogType::Error), 1);
    frames(1);
    EXPECT_EQ(called, 1);  // boot goes on at once: there is nothing to wait for
    Gateway::Send("event", Value::object());
    // A failed gateway still accepts requests and keeps them queued.
    EXPECT_EQ(Gateway::QueuedRequests(), 1u);
    seconds(5);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(Gateway::Status(), ConnectionStatus::Failed);
    // A refused endpoint never gets as far as a connection, so it adds nothing to the count of
    // failures.
    EXPECT_EQ(Gateway::Failures(), 0);
}

TEST_F(GatewayTest, WithoutServerTheCallbackRunsAfterTwoSecondsAndTheTenthCloseFails) {
    Gateway::Configure("ws://127.0.0.1:" + std::to_string(closedPort()) + "/prod/");
    int called = 0;
    Gateway::Initialize([&] { ++called; });
    // The refusal on loopback may arrive before Initialize returns, so both states are valid here.
    EXPECT_EQ(Gateway::Status() == ConnectionStatus::Connecting || Gateway::Status() == ConnectionStatus::Failed, true);
    ASSERT_TRUE(frameUntil([] { return Gateway::Status() == ConnectionStatus::Failed; }));
    EXPECT_EQ(Gateway::Failures(), 10);
    // All ten closes happen before the two-second wait is over, so reaching Failed does not itself
    // run the callback.
    EXPECT_EQ(called, 0);
    seconds(2.1);
    EXPECT_EQ(called, 1);
    // The extra three seconds show that the callback does not run a second time.
    seconds(3);
    EXPECT_EQ(called, 1);

    int again = 0;
    Gateway::Initialize([&] { ++again; });
    EXPECT_EQ(again, 1) << "a second Initialize runs its callback at once";
    EXPECT_EQ(Gateway::Failures(), 10);

    // Of 1005 requests 5 are dropped, so the queue of a failed gateway stops growing at 1000.
    for (int i = 0; i < 1005; ++i) Gateway::Send("event", Value::object());
    EXPECT_EQ(Gateway::QueuedRequests(), Gateway::kDeadQueueLimit);
    EXPECT_EQ(Gateway::DroppedRequests(), 5u);
}

TEST_F(GatewayTest, AnswersReachTheirCallbackOnceOnTheMainThread) {
    std::vector<Value> got;
    // Four requests are enough for id 3 to be pending. Just one of them gets an answer, which
    // leaves three.
    for (int i = 0; i < 4; ++i) Gateway::Send("session", Value::object(), [&](const Value& v) { got.push_back(v); });
    EXPECT_EQ(Gateway::PendingCallbacks(), 4u);
    Gateway::OnSocketMessage(R"({"_callback":"3","match":true})");
    // The id may be text or a number. This repeats an id that has already been answered, so it
    // must not run the callback again.
    Gateway::OnSocketMessage(R"({"_callback":3,"again":true})");
    Gateway::OnSocketMessage(R"({"match":true})");        // a push without id
    Gateway::OnSocketMessage(R"([1,2,3])");               // not an object
    Gateway::OnSocketMessage(R"({"_callback":"x"})");     // not an id
    Gateway::OnSocketMessage("not json");
    EXPECT_TRUE(got.empty()) << "answers run on the next frame";
    frames(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]["match"], true);
    EXPECT_EQ(got[0]["_callback"], "3");
    EXPECT_EQ(Gateway::PendingCallbacks(), 3u);
}
