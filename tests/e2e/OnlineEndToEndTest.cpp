// The headless game booting against a real vantrel-server on an ephemeral loopback port.

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/BootStrap.h"
#include "core/Game.h"
#include "engine/base/Time.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/FileSystem.h"
#include "engine/scene/Resources.h"
#include "flow/GameWiring.h"
#include "gamedata/TypeDataLoader.h"
#include "online/Gateway.h"
#include "online/WebSocketClient.h"
#include "server/ServerProcess.h"
#include "store/User.h"
#include "support/RecordingAnalytics.h"
#include "support/TestSupport.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Rows of a query on the server's database, as text.
std::vector<std::vector<std::string>> query(const std::string& db, const std::string& sql) {
    // Each call opens its own connection and closes it again, so a test can poll while the server
    // process goes on writing. Every failure ends in an empty result, the same as a query without
    // matches.
    std::vector<std::vector<std::string>> rows;
    sqlite3* h = nullptr;
    // Read-only mode does not create a missing file: before the server has made its database the
    // open fails and the caller gets no rows. SQLite usually hands out a handle even then, so it
    // is closed on this path too.
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(h);
        return rows;
    }
    // Waits up to two seconds for a lock held by the server instead of failing at once with a busy
    // error.
    sqlite3_busy_timeout(h, 2000);
    sqlite3_stmt* st = nullptr;
    // Preparing fails while the table does not exist yet. The statement then stays null, which
    // sqlite3_finalize accepts.
    if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                auto* t = sqlite3_column_text(st, i);
                // The text belongs to SQLite and is valid only until the next step, so it is
                // copied. A NULL column becomes "", indistinguishable from empty text.
                row.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
            }
            rows.push_back(std::move(row));
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    return rows;
}

}  // namespace

// Runs the game in this process against a server in another, both working on files under dataDir.
// A test calls startServer before bootGame, because the default address needs the server's port.
class OnlineEndToEnd : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AnalyticsService::set(std::make_unique<RecordingAnalytics>());
        served = dataDir.path() + "/served.json";
        db = dataDir.path() + "/server.db";
        // The fallback is an empty JSON object, so the text can still be parsed and served when
        // the resource is missing.
        shipped = Resources::loadText("typeData").value_or("{}");
    }
    void TearDown() override {
        // The server goes first, while the base fixture that its files depend on is still up.
        // Without a started server this does nothing.
        server.reset();
        EngineTest::TearDown();
    }

    void startServer(const std::string& document, std::vector<std::string> extra = {}) {
        // The document is written before the process starts, since its path is a start argument. A
        // failed assertion leaves just this function, with no server created.
        ASSERT_TRUE(FileSystem::writeFileAtomic(served, document));
        std::vector<std::string> args{"--game-data", served, "--db", db, "--batch-delay-ms", "5"};
        args.insert(args.end(), extra.begin(), extra.end());
        server = std::make_unique<ServerProcess>(args, dataDir.path() + "/server.log");
    }
    // A self-signed certificate for "localhost"; its path, and the key's in `key`.
    std::string makeCertificate(std::string& key) {
        std::string cert = dataDir.path() + "/cert.pem";
        key = dataDir.path() + "/key.pem";
        // The certificate names localhost as a DNS entry and no IP address, which the host name
        // check below relies on. Being self-signed, it also serves as its own CA file. With -nodes
        // the key has no passphrase to ask for.
        std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -keyout " + key + " -out " + cert +
                           " -days 1 -subj /CN=localhost -addext subjectAltName=DNS:localhost >/dev/null 2>&1";
        EXPECT_EQ(std::system(make.c_str()), 0);
        return cert;
    }
    void bootGame(const std::string& url = "", TlsOptions tls = {}) {
        // Wiring and address are set before the Game component is added, so the boot finds both in
        // place.
        wireOnlineBoot();
        Gateway::Configure(url.empty() ? "ws://127.0.0.1:" + std::to_string(server ? server->port() : 1) + "/prod/" : url,
                           std::move(tls));
        scene().createObject("Game")->addComponent<Game>();
    }
    bool serverHas(const std::string& sql) {
        // Frames keep running between the queries, so the game can go on sending while the server
        // stores its batches. One matching row is enough, whatever its columns.
        return frameUntil([&] { return !query(db, sql).empty(); });
    }

    std::string served, db, shipped;
    std::unique_ptr<ServerProcess> server;
};

TEST_F(OnlineEndToEnd, FirstStoredEventIsSessionWithSeqZeroAndQuittingStoresSessionEnd) {
    startServer(shipped);
    bootGame();
    ASSERT_TRUE(frameUntil([] { return Game::Ready(); }));
    ASSERT_TRUE(serverHas("SELECT 1 FROM events WHERE name='Session'"));
    auto first = query(db, "SELECT name, seq, session FROM events ORDER BY id LIMIT 1");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0][0], "Session");
    EXPECT_EQ(first[0][1], "0");
    EXPECT_EQ(first[0][2], "1");

    backend().quit();
    // The quit request is handled by a frame, so one must run before hasQuit is checked.
    frames(1);
    ASSERT_TRUE(Engine::instance().hasQuit());
    Gateway::Reset();  // the client waits for its close handshake, after the last frame went out
    ASSERT_TRUE(serverHas("SELECT 1 FROM events WHERE name='SessionEnd'"));
    auto last = query(db, "SELECT name FROM events ORDER BY id DESC LIMIT 1");
    EXPECT_EQ(last[0][0], "SessionEnd");
}

TEST_F(OnlineEndToEnd, NewerServerDataIsLoadedBeforeBootFinishesAndCached) {
    Value doc = Value::parse(shipped);
    // The far later time makes this document newer than the shipped one; the changed price makes
    // its content differ as well.
    doc["time"] = "2099-01-01T00:00:00Z";
    doc["data"]["loots"]["1"]["base_price"] = 12345;
    std::string newer = doc.dump();
    startServer(newer);
    int loadsBeforeReady = 0;
    // Added before the boot so the first load is counted. Two are expected, the shipped data and
    // then the server's; a server load arriving after Ready would leave the count at 1.
    TypeDataLoader::OnTypeDataLoaded().add([&] {
        if (!Game::Ready()) ++loadsBeforeReady;
    });
    bootGame();
    ASSERT_TRUE(frameUntil([] { return Game::Ready(); }));
    EXPECT_EQ(loadsBeforeReady, 2);
    EXPECT_EQ(TypeDataLoader::Time(), "2099-01-01T00:00:00Z");
    auto cache = FileSystem::readFile(TypeDataLoader::JsonFilePath());
    ASSERT_TRUE(cache);
    // Compared as parsed values, so formatting differences in the cached text do not matter.
    EXPECT_EQ(Value::parse(*cache), doc);
}

TEST_F(OnlineEndToEnd, BucketJoinIsConfirmedAndErrorsArriveAsReports) {
    startServer(shipped);
    bootGame();
    ASSERT_TRUE(frameUntil([] { return Game::Ready(); }));
    User* me = Game::Me();
    ASSERT_NE(me, nullptr);
    ASSERT_NE(me->defaultRow()->get<int32_t>("bucket"), 0) << "the shipped data has an open test";
    // The flag is awaited before the table is read, which checks the join on the game's side as
    // well as the server's.
    ASSERT_TRUE(frameUntil([me] { return me->defaultRow()->get<bool>("bucket_test_reported"); }));
    ASSERT_TRUE(serverHas("SELECT 1 FROM bucket_joins"));

    Debug::logError("Something broke in the shop");
    ASSERT_TRUE(serverHas("SELECT 1 FROM errors WHERE condition='Something broke in the shop'"));
    auto err = query(db, "SELECT type, user_id, version, build FROM errors WHERE condition='Something broke in the shop'");
    EXPECT_EQ(err[0][0], "Error");
    EXPECT_EQ(err[0][1], me->id());
    EXPECT_EQ(err[0][2], "1");
    EXPECT_EQ(err[0][3], "7");
}

TEST_F(OnlineEndToEnd, KilledServerMakesTheGatewayFailAtTheTenthCloseWhileTheGamePlaysOn) {
    startServer(shipped);
    bootGame();
    // Ready alone does not show that the socket is up; the failures must start from a live
    // connection.
    ASSERT_TRUE(frameUntil([] { return Game::Ready() && Gateway::Status() == ConnectionStatus::Connected; }));
    server.reset();  // kills the server
    ASSERT_TRUE(frameUntil([] { return Gateway::Status() == ConnectionStatus::Failed; }));
    EXPECT_EQ(Gateway::Failures(), 10);
    double t = Time::time();
    seconds(30);
    // The margin of 0.1 s absorbs rounding in the summed frame times.
    EXPECT_GE(Time::time(), t + 29.9);
    EXPECT_EQ(Gateway::Status(), ConnectionStatus::Failed);
}

// A server that closes clients which send nothing of their own keeps the game through a long
// idle stretch: its client pings. The same client without its pings is closed, so the bound is
// in force.
TEST_F(OnlineEndToEnd, AnIdleGameStaysConnectedToAServerThatClosesSilentClients) {
    startServer(shipped, {"--ping-interval-ms", "300", "--silent-client-timeout-ms", "1200"});
    // The interval is a setting shared by all clients, so the old value is kept for the end of the
    // test. It is changed before the boot, and 250 ms fits four pings into the 1200 ms bound.
    const auto kept = WebSocketClient::keepAliveInterval();
    WebSocketClient::keepAliveInterval() = std::chrono::milliseconds(250);
    bootGame();
    ASSERT_TRUE(frameUntil([] { return Game::Ready() && Gateway::Status() == ConnectionStatus::Connected; }));
    // Four silence bounds of wall-clock time with nothing sent by the game.
    const auto begin = std::chrono::steady_clock::now();
    // Headless frames can run faster than real time, while the server measures silence on the real
    // clock. Hence the loop watches the steady clock and sleeps between frames.
    while (std::chrono::steady_clock::now() - begin < std::chrono::milliseconds(4800)) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(Gateway::Status(), ConnectionStatus::Connected);
    EXPECT_EQ(Gateway::Failures(), 0);
    EXPECT_EQ(server->log().find("sent nothing for"), std::string::npos);

    // An hour puts the first ping far beyond the 1200 ms bound, so this client stays silent.
    WebSocketClient::keepAliveInterval() = std::chrono::hours(1);
    auto silent = WebSocketClient::create(*Url::parse("ws://127.0.0.1:" + std::to_string(server->port()) + "/prod/"), {});
    std::atomic<bool> opened{false}, closed{false};
    silent->connect({[&] { opened = true; }, nullptr, nullptr, [&] { closed = true; }});
    EXPECT_TRUE(frameUntil([&] { return closed.load(); }, 20.0));
    // Shows that the close ended an open connection and was not a failed attempt to connect.
    EXPECT_TRUE(opened);
    EXPECT_NE(server->log().find("sent nothing for 1200 ms, closed"), std::string::npos);
    WebSocketClient::keepAliveInterval() = kept;
}

TEST_F(OnlineEndToEnd, SecureGatewayTrustsOnlyAVerifiedCertificateForItsHost) {
    std::string key;
    std::string cert = makeCertificate(key);
    startServer(shipped, {"--tls-cert", cert, "--tls-key", key});
    std::string url = "wss://localhost:" + std::to_string(server->port()) + "/prod/";

    // Without the development CA the certificate is not trusted: the gateway never connects.
    bootGame(url);
    ASSERT_TRUE(frameUntil([] { return Gateway::Status() == ConnectionStatus::Failed; }));
    // The empty table also means that a Session row found later must come from the second boot, as
    // the server and its database stay the same throughout.
    EXPECT_TRUE(query(db, "SELECT 1 FROM events").empty());

    // With it, and with the certificate's host name, the session goes through.
    Engine::reset();
    Engine::instance().setBackend(std::make_unique<HeadlessBackend>());
    bootGame(url, TlsOptions{cert});
    ASSERT_TRUE(frameUntil([] { return Gateway::Status() == ConnectionStatus::Connected; }));
    ASSERT_TRUE(serverHas("SELECT 1 FROM events WHERE name='Session'"));

    // The same certificate does not vouch for another host name.
    Engine::reset();
    Engine::instance().setBackend(std::make_unique<HeadlessBackend>());
    bootGame("wss://127.0.0.1:" + std::to_string(server->port()) + "/prod/", TlsOptions{cert});
    ASSERT_TRUE(frameUntil([] { return Gateway::Status() == ConnectionStatus::Failed; }));
}
