// The game process (the real executable, headless) against a scripted hostile WebSocket peer
// on loopback: whatever the server sends, the game plays on, saves and quits cleanly.

#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "HostilePeer.h"
#include "online/Url.h"
#include "online/WebSocketClient.h"
#include "support/TestSupport.h"

namespace vantrel::test {
namespace {

using Json = nlohmann::json;

struct GameRun {
    int exitCode = -1;  // -1: killed by a signal
    int signal = 0;
    std::string log;
    double seconds = 0;  // real time
};

class HostileServer : public ::testing::Test {
protected:
    GameRun play(const std::string& endpoint, double gameSeconds) {
        std::string logFile = dataDir.path() + "/game.log";
        std::string command = std::string(VANTREL_GAME_EXE) + " --headless --seconds " + std::to_string(gameSeconds) +
                              " --data-dir " + dataDir.path() + "/data --time-zone America/New_York --endpoint '" + endpoint +
                              "' > " + logFile + " 2>&1";
        auto begin = std::chrono::steady_clock::now();
        int status = std::system(command.c_str());
        GameRun r;
        r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
        // std::system runs a shell, which reports a child's signal as 128 + signal.
        if (r.exitCode > 128) r.signal = r.exitCode - 128;
        std::ifstream in(logFile);
        std::stringstream text;
        text << in.rdbuf();
        r.log = text.str();
        return r;
    }
    bool saved() const {
        std::error_code ec;
        for (auto& f : std::filesystem::directory_iterator(dataDir.path() + "/data/User", ec))
            if (f.path().extension() == ".json") return true;
        return false;
    }
    // The request id of a request, as text ("" when it has none).
    static std::string callbackOf(const std::string& request) {
        Json r = Json::parse(request, nullptr, false);
        return r.is_object() && r.contains("_callback") ? r["_callback"].dump() : "";
    }
    static bool isSession(const std::string& request) { return request.find("\"route\":\"session\"") != std::string::npos; }

    TempDir dataDir;
};

TEST_F(HostileServer, DeeplyNestedCallbackIsIgnoredAndTheGameSaves) {
    HostilePeer peer({[](const std::string& request) -> std::vector<std::string> {
        if (!isSession(request)) return {};
        return {"{\"_callback\":" + HostilePeer::nested(50000) + "}"};  // 100 KB
    }});
    GameRun r = play(peer.url(), 4);
    EXPECT_EQ(r.exitCode, 0) << r.log;
    EXPECT_TRUE(saved());
    EXPECT_NE(r.log.find("Ignored a gateway message: JSON nested deeper than 128 levels"), std::string::npos) << r.log;
    EXPECT_NE(r.log.find("Gateway Timeout"), std::string::npos);
}

TEST_F(HostileServer, DeeplyNestedGameDataIsRefusedAndTheCacheKept) {
    HostilePeer peer({[](const std::string& request) -> std::vector<std::string> {
        if (!isSession(request)) return {};
        return {"{\"_callback\":" + callbackOf(request) + ",\"data\":{\"data\":{\"loots\":" + HostilePeer::nested(50000) +
                "},\"time\":\"deep\"}}"};
    }});
    GameRun r = play(peer.url(), 4);
    EXPECT_EQ(r.exitCode, 0) << r.log;
    EXPECT_TRUE(saved());
    std::ifstream cache(dataDir.path() + "/data/typeDataCache.json");
    std::stringstream text;
    text << cache.rdbuf();
    EXPECT_EQ(text.str().find("deep"), std::string::npos);
    EXPECT_NE(text.str().find("\"loots\""), std::string::npos);
}

TEST_F(HostileServer, AServerThatNeverAnswersTheCloseDoesNotCrashTheQuit) {
    HostilePeer peer({[](const std::string& request) -> std::vector<std::string> {
                          if (!isSession(request)) return {};
                          return {"{\"match\":true,\"_callback\":" + callbackOf(request) + "}"};
                      },
                      /*answerClose=*/false});
    for (int i = 0; i < 3; ++i) {
        GameRun r = play(peer.url(), 3);
        ASSERT_EQ(r.exitCode, 0) << "run " << i << "\n" << r.log;
        EXPECT_EQ(r.log.find("Promise already satisfied"), std::string::npos);
        EXPECT_LT(r.seconds, 10.0);  // the quit gives up on the close after a moment
    }
    EXPECT_TRUE(saved());
    // The session check and "SessionEnd" reached the peer before the close.
    bool sessionEnd = false;
    for (auto& m : peer.received()) sessionEnd = sessionEnd || m.find("\"_name\":\"SessionEnd\"") != std::string::npos;
    EXPECT_TRUE(sessionEnd);
}

TEST_F(HostileServer, DroppingTheClientWhileItsThreadIsBusyAndTheCloseIsNeverAnsweredIsSafe) {
    // The client's thread is held in a message listener while the client is dropped, so the
    // drop's wait for the close gives up on checks it posted that have not run yet.
    HostilePeer peer({[](const std::string&) { return std::vector<std::string>{"{}"}; }, /*answerClose=*/false});
    for (int round = 0; round < 2; ++round) {
        auto client = WebSocketClient::create(*Url::parse(peer.url()), {});
        std::atomic<bool> open{false}, busy{false};
        client->connect({[&] { open = true; },
                         [&](const std::string&) {
                             busy = true;
                             std::this_thread::sleep_for(std::chrono::milliseconds(700));
                         },
                         {}, {}});
        auto until = [](const std::atomic<bool>& flag) {
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!flag && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return flag.load();
        };
        ASSERT_TRUE(until(open));
        client->send("hello");
        ASSERT_TRUE(until(busy));
        client->close();
        client.reset();  // must neither abort nor hang
    }
}

TEST_F(HostileServer, AnEndpointThatIsNotAWebSocketIsRefusedByTheCommandLine) {
    for (const char* endpoint : {"http://127.0.0.1:1/prod/", "ftp://x/", "not a url"}) {
        GameRun r = play(endpoint, 1);
        EXPECT_EQ(r.exitCode, 2) << endpoint << "\n" << r.log;
        EXPECT_EQ(std::count(r.log.begin(), r.log.end(), '\n'), 1) << r.log;
        EXPECT_NE(r.log.find("--endpoint must be a ws:// or wss:// URL"), std::string::npos);
    }
}

TEST_F(HostileServer, BootWaitsInRealTimeForALateAnswer) {
    // The answer comes 700 ms after the request: within the boot's 2 seconds on a device. A
    // headless clock that raced ahead would have timed out long before.
    HostilePeer peer({[](const std::string& request) -> std::vector<std::string> {
        if (!isSession(request)) return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        return {"{\"match\":true,\"_callback\":" + callbackOf(request) + "}"};
    }});
    GameRun r = play(peer.url(), 3);
    EXPECT_EQ(r.exitCode, 0) << r.log;
    EXPECT_NE(r.log.find("Cached Type Data is Valid"), std::string::npos) << r.log;
    EXPECT_EQ(r.log.find("Gateway Timeout"), std::string::npos) << r.log;
}

}  // namespace
}  // namespace vantrel::test
