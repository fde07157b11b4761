// The real vantrel-server as a child process, spoken to over WebSocket on loopback.

#include <cstdlib>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "Report.h"
#include "ServerProcess.h"
#include "ServerTestSupport.h"
#include "Sqlite.h"
#include "WsTestClient.h"
#include "support/TestSupport.h"

namespace vantrel::test {
namespace {

using namespace std::chrono_literals;

// Runs the server binary on a fresh database and game-data file, drives it through loopback
// sockets, and checks its answers, its log and the rows it leaves in SQLite. The fixture writes
// the data file at construction and start() launches the server, so a test can still replace the
// file or choose options in between. Events sent without a _callback get no answer, so tests send
// a session check after them: its answer shows that the earlier frames of that connection were
// handled. Rows may still wait in a batch then, which is why several tests count them after
// terminate().
class ServerEndToEnd : public ::testing::Test {
protected:
    ServerEndToEnd() { writeFile(dataFile, gameDocument("v1").dump()); }

    // Returns only once the server has printed its port, so clients can connect at once.
    void start(std::vector<std::string> extra = {}) {
        std::vector<std::string> args{"--db", db, "--game-data", dataFile, "--log-level", "debug"};
        args.insert(args.end(), extra.begin(), extra.end());
        server = std::make_unique<ServerProcess>(args, dir.path() + "/server.log");
    }

    // Reads just the next frame, whatever request it answers, so no answer may be outstanding on
    // entry. A time-out or a close gives a null Json, which fails the caller's comparison. Json
    // compares keys in order, so expected objects list them as the server writes them.
    static Json ask(WsTestClient& c, const Json& request) {
        c.send(request.dump());
        auto answer = c.read();
        if (!answer) return Json();
        return Json::parse(*answer);
    }

    // Opens its own read-only connection for each call, so it counts committed rows alone, also
    // while the server runs. Zero can mean that events were received but still wait for their
    // batch.
    std::int64_t eventsNamed(const std::string& name) {
        server::Database d(db, server::Database::Mode::ReadOnly);
        server::Statement q(d, "SELECT COUNT(*) FROM events WHERE name = ?1");
        q.bind(1, std::string_view(name));
        q.step();
        return q.columnInt(0);
    }

    // Order matters: db and dataFile are initialised from dir, and server, declared last, is
    // destroyed first, so the child is killed before dir goes away.
    TempDir dir;
    std::string db = dir.path() + "/server.db";
    std::string dataFile = dir.path() + "/data.json";
    std::unique_ptr<ServerProcess> server;
};

TEST_F(ServerEndToEnd, EveryRouteIsAnsweredAndStored) {
    start();
    {
    WsTestClient c(server->port());
    EXPECT_EQ(ask(c, {{"route", "session"}, {"v", 1}, {"s", 0}, {"b", 7}, {"game", "vantrel"}, {"time", "v1"}, {"_callback", 0}}),
              (Json{{"match", true}, {"_callback", 0}}));
    // A stamp that differs from the file's brings the whole document instead of a match, with the
    // request's _callback added at the end.
    EXPECT_EQ(ask(c, {{"route", "session"}, {"time", "old"}, {"_callback", 1}}),
              (Json{{"data", gameDocument("v1")}, {"_callback", 1}}));

    // The file changes under the running server and the next check must already see it: "v1"
    // matched before and now brings the document stamped "v2".
    writeFile(dataFile, gameDocument("v2").dump());
    EXPECT_EQ(ask(c, {{"route", "session"}, {"time", "v1"}, {"_callback", "2"}})["data"]["time"], "v2");

    // Neither frame has a _callback, so neither is answered; an answer to one of them would be
    // read by the next ask() in place of the join's.
    c.send(Json{{"_name", "Session"}, {"_userId", "u1"}, {"_seq", 0}, {"_session", 1}, {"route", "event"}}.dump());
    c.send(Json{{"condition", "boom"}, {"stackTrace", "at X"}, {"type", "Error"}, {"_userId", "u1"}, {"route", "error"}}.dump());
    EXPECT_EQ(ask(c, {{"userId", "u1"}, {"bucket", 12}, {"bucket_test", 3}, {"ago", 1.5}, {"route", "bucketTestJoin"},
                      {"_callback", 3}}),
              (Json{{"joined", true}, {"_callback", 3}}));
    // The join is confirmed after its commit, and the event and error went in before it.
    EXPECT_EQ(eventsNamed("Session"), 1);
    }

    EXPECT_EQ(server->terminate(), 0);
    auto r = server::readReport(db);
    EXPECT_EQ(r.eventsByName, (std::vector<std::pair<std::string, std::int64_t>>{{"Session", 1}}));
    EXPECT_EQ(r.errorsByCondition, (std::vector<std::pair<std::string, std::int64_t>>{{"boom", 1}}));
    ASSERT_EQ(r.joinsByBucket.size(), 1u);
    EXPECT_EQ(r.joinsByBucket[0].bucketTest, 3);
    EXPECT_EQ(r.joinsByBucket[0].bucket, 12);
    // The stamps sent were "v1", "old" and, after the rewrite, "v1" again: three checks, of which
    // only the first matched.
    EXPECT_EQ(r.sessionChecks, 3);
    EXPECT_EQ(r.sessionMatches, 1);
    EXPECT_EQ(r.distinctUsers, 1);
}

TEST_F(ServerEndToEnd, OnlyTheProdPathUpgrades) {
    start();
    EXPECT_EQ(WsTestClient::upgradeStatus(server->port(), "/prod/"), 101);
    // A query string does not change the path, but the closing slash counts: "/prod" is refused
    // like an unknown path.
    EXPECT_EQ(WsTestClient::upgradeStatus(server->port(), "/prod/?v=1"), 101);
    EXPECT_EQ(WsTestClient::upgradeStatus(server->port(), "/"), 404);
    EXPECT_EQ(WsTestClient::upgradeStatus(server->port(), "/prod"), 404);
    EXPECT_EQ(WsTestClient::upgradeStatus(server->port(), "/admin/"), 404);
    EXPECT_NE(server->log().find("unknown path /admin/"), std::string::npos);
}

TEST_F(ServerEndToEnd, HostileFramesAreAnsweredOrClosedAndTheServerGoesOn) {
    start();
    WsTestClient c(server->port());
    // Text the server cannot use is answered with an error and the connection stays open, so one
    // client can send all three bad texts.
    c.send("not json");
    EXPECT_EQ(Json::parse(c.read().value())["error"], "not_json");
    c.send("[1,2]");
    EXPECT_EQ(Json::parse(c.read().value())["error"], "not_object");
    EXPECT_EQ(ask(c, {{"route", "nope"}, {"_callback", 4}}), (Json{{"error", "unknown_route"},
                                                                   {"message", "unknown route \"nope\""},
                                                                   {"_callback", 4}}));
    // A binary frame ends the connection. read() must come before closeCode(), since the code is
    // taken from the close frame that read() receives.
    c.sendBinary("\x01\x02");
    EXPECT_FALSE(c.read().has_value());
    EXPECT_EQ(c.closeCode(), 1003);

    WsTestClient next(server->port());
    EXPECT_EQ(ask(next, {{"route", "session"}, {"time", "v1"}, {"_callback", 0}})["match"], true);
    auto log = server->log();
    EXPECT_NE(log.find("refused frame: frame is not JSON"), std::string::npos);
    EXPECT_NE(log.find("binary frame, closing"), std::string::npos);
}

TEST_F(ServerEndToEnd, FrameOverOneMebibyteIsClosedWithTooBigAndOneAtTheLimitIsKept) {
    start();
    const std::size_t limit = 1 << 20;
    std::string atLimit = Json{{"route", "event"}, {"_name", "Big"}, {"pad", ""}}.dump();
    // The dump ends in a quote and a brace, so two from the end is inside the empty pad string.
    // The bare frame has 40 bytes and gets 1048576 - 40 = 1048536 more, which leaves it valid
    // JSON.
    atLimit.insert(atLimit.size() - 2, std::string(limit - atLimit.size(), 'x'));
    ASSERT_EQ(atLimit.size(), limit);
    std::string overLimit = atLimit;
    // One byte more gives 1048577. The new name has the same length, so the size stays, but the
    // database can tell the two events apart.
    overLimit.insert(overLimit.size() - 2, "x");
    overLimit.replace(overLimit.find("Big"), 3, "Too");

    {
    WsTestClient ok(server->port());
    ok.send(atLimit);
    EXPECT_EQ(ask(ok, {{"route", "session"}, {"time", "v1"}, {"_callback", 0}})["match"], true);

    WsTestClient big(server->port());
    try {
        big.send(overLimit);
    } catch (const std::exception&) {
        // The server may close before the whole frame is written.
    }
    EXPECT_FALSE(big.read().has_value());
    EXPECT_EQ(big.closeCode(), 1009);

    EXPECT_EQ(ask(ok, {{"route", "session"}, {"time", "v1"}, {"_callback", 1}})["match"], true);
    }
    // Exit first: the event may still be waiting for its batch until then.
    EXPECT_EQ(server->terminate(), 0);
    EXPECT_EQ(eventsNamed("Big"), 1);
    EXPECT_EQ(eventsNamed("Too"), 0);
    EXPECT_NE(server->log().find("frame over 1048576 bytes"), std::string::npos);
}

TEST_F(ServerEndToEnd, ClientGoneInTheMiddleOfAFrameLeavesNothingStored) {
    start();
    // The frame is 5041 bytes long. The header promises all of them, 2520 follow, and the
    // connection drops, so the message never becomes whole.
    std::string frame = Json{{"route", "event"}, {"_name", "Half"}, {"pad", std::string(5000, 'p')}}.dump();
    {
        WsTestClient gone(server->port());
        gone.sendRaw(maskedTextHeader(frame.size()) + frame.substr(0, frame.size() / 2));
        gone.drop();
    }
    {
        WsTestClient fragments(server->port());
        // First fragment of a message (FIN clear), then the connection ends.
        std::string header = maskedTextHeader(100);
        // 0x01 is the text opcode without the FIN bit. This frame arrives complete, all 100 bytes,
        // but the message does not.
        header[0] = 0x01;
        fragments.sendRaw(header + frame.substr(0, 100));
        fragments.drop();
    }
    {
        WsTestClient c(server->port());
        c.send(Json{{"route", "event"}, {"_name", "After"}}.dump());
        EXPECT_EQ(ask(c, {{"route", "session"}, {"time", "v1"}, {"_callback", 0}})["match"], true);
    }
    EXPECT_EQ(server->terminate(), 0);
    EXPECT_EQ(eventsNamed("After"), 1);
    EXPECT_EQ(eventsNamed("Half"), 0);
    EXPECT_NE(server->log().find("connection lost"), std::string::npos);
}

TEST_F(ServerEndToEnd, ClientThatDoesNotReadIsPausedAndGetsEveryAnswerInOrder) {
    // Replaced before start(), so the server reads this version first. Each answer then carries
    // 65536 filler bytes, and 300 of them make 19660800.
    writeFile(dataFile, gameDocument("v1", std::string(64 * 1024, 'f')).dump());
    start({"--threads", "2"});
    WsTestClient flood(server->port());
    const int requests = 300;  // about 20 MB of answers, far beyond the socket buffers
    // Nothing is read until all requests are out. Each is at most 48 bytes of JSON, so they fit in
    // the socket buffers even after the server stops reading; much larger ones could block this
    // loop.
    for (int i = 0; i < requests; ++i) flood.send(Json{{"route", "session"}, {"time", "old"}, {"_callback", i}}.dump());

    // Another client is served meanwhile.
    WsTestClient other(server->port());
    EXPECT_EQ(ask(other, {{"route", "session"}, {"time", "v1"}, {"_callback", 0}})["match"], true);

    for (int i = 0; i < requests; ++i) {
        auto answer = flood.read();
        ASSERT_TRUE(answer.has_value()) << "answer " << i;
        Json a = Json::parse(*answer);
        ASSERT_EQ(a["_callback"], i);
        ASSERT_EQ(a["data"]["time"], "v1");
    }
    EXPECT_NE(server->log().find("answers waiting, reading paused"), std::string::npos);
}

TEST_F(ServerEndToEnd, FullStorageQueuePausesTheClientAndLosesNothing) {
    start({"--queue-capacity", "8"});
    {
        WsTestClient c(server->port());
        for (int i = 0; i < 2000; ++i) c.send(Json{{"route", "event"}, {"_name", "Burst"}, {"_seq", i}}.dump());
        EXPECT_EQ(ask(c, {{"route", "session"}, {"time", "v1"}, {"_callback", 0}})["match"], true);
    }
    EXPECT_EQ(server->terminate(), 0);
    EXPECT_EQ(eventsNamed("Burst"), 2000);
    server::Database d(db, server::Database::Mode::ReadOnly);
    // Pairs each row with the one whose id is one higher: id 5 with seq 4 must be followed by id 6
    // with seq 5. Rows next to a gap in id go unpaired, so the count above is needed as well.
    server::Statement order(d, "SELECT COUNT(*) FROM events e JOIN events f ON f.id = e.id + 1 "
                               "WHERE f.seq <> e.seq + 1");
    order.step();
    EXPECT_EQ(order.columnInt(0), 0);  // kept in the order sent
    EXPECT_NE(server->log().find("storage queue full, reading paused"), std::string::npos);
}

TEST_F(ServerEndToEnd, SigtermWritesTheRecordsStillWaitingForTheirBatch) {
    start({"--batch-delay-ms", "600000"});
    WsTestClient c(server->port());
    for (int i = 0; i < 500; ++i) c.send(Json{{"route", "event"}, {"_name", "Pending"}, {"_seq", i}}.dump());
    // Frames are handled in order, so once this is answered every event is with the store.
    EXPECT_EQ(ask(c, {{"route", "session"}, {"time", "v1"}, {"_callback", 0}})["match"], true);
    // The session check is answered without waiting for a commit, so nothing is on disk yet. This
    // holds only while 500 events are too few to fill a batch.
    EXPECT_EQ(eventsNamed("Pending"), 0);

    // The client keeps reading, as the game does, so it sees the close and answers it.
    auto exit = std::async(std::launch::async, [&] { return server->terminate(); });
    EXPECT_FALSE(c.read(10s).has_value());
    EXPECT_EQ(c.closeCode(), 1001);  // going away
    EXPECT_EQ(exit.get(), 0);
    EXPECT_EQ(eventsNamed("Pending"), 500);
}

TEST_F(ServerEndToEnd, AnAnsweredEventOrErrorIsAlreadyCommittedWhenItsAnswerArrives) {
    start({"--batch-delay-ms", "600000"});  // only records that wait for an answer skip the delay
    WsTestClient c(server->port());
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(ask(c, {{"route", "event"}, {"_name", "Kept"}, {"_callback", i}}), (Json{{"accepted", true}, {"_callback", i}}));
        EXPECT_EQ(eventsNamed("Kept"), i);
    }
    EXPECT_EQ(ask(c, {{"route", "error"}, {"condition", "boom"}, {"_callback", 9}}), (Json{{"accepted", true}, {"_callback", 9}}));
    server::Database d(db, server::Database::Mode::ReadOnly);
    server::Statement q(d, "SELECT COUNT(*) FROM errors WHERE condition = 'boom'");
    q.step();
    EXPECT_EQ(q.columnInt(0), 1);
}

TEST_F(ServerEndToEnd, EveryAnsweredEventSurvivesAKillOfTheServer) {
    // Without answers the batch would wait ten minutes: only the answer's promise writes it.
    start({"--batch-delay-ms", "600000"});
    WsTestClient c(server->port());
    const int window = 32;
    int answered = 0;
    auto sendWindow = [&](int first) {
        for (int i = first; i < first + window; ++i)
            c.send(Json{{"route", "event"}, {"_name", "Kept"}, {"_seq", i}, {"_callback", i}}.dump());
    };
    while (answered < 2000) {
        sendWindow(answered);
        for (int i = 0; i < window; ++i) {
            auto a = c.read();
            ASSERT_TRUE(a.has_value());
            ASSERT_EQ(Json::parse(*a), (Json{{"accepted", true}, {"_callback", answered}}));
            ++answered;
        }
    }
    sendWindow(answered);  // in flight when the server dies: kept or not, but never answered
    server.reset();        // SIGKILL

    server::Database d(db, server::Database::Mode::ReadOnly);
    server::Statement q(d, "SELECT COUNT(*) FROM events WHERE name = 'Kept' AND seq < ?1");
    q.bind(1, std::int64_t{answered});
    q.step();
    EXPECT_EQ(q.columnInt(0), answered);
}

TEST_F(ServerEndToEnd, SocketsThatNeverFinishOpeningCannotLockOutClients) {
    // A deadline far beyond the test: every half-open socket that goes was closed to make room,
    // and no client's handshake races a timer on a busy machine.
    start({"--max-connections", "8", "--max-connections-per-address", "1000", "--handshake-timeout-ms", "60000"});
    std::vector<std::unique_ptr<WsTestClient>> upgraded;
    // Each constructor returns after the full handshake, so these four are upgraded before the
    // flood begins and take 4 of the 8 places.
    for (int i = 0; i < 4; ++i) upgraded.push_back(std::make_unique<WsTestClient>(server->port()));
    // Far more half-open sockets than there is room: each new one pushes out the oldest opening one.
    std::vector<std::unique_ptr<HalfOpenSocket>> halfOpen;
    // Four places are left, so the fifth half-open socket pushes out the first; after 40 of them,
    // 36 have been closed and four remain.
    for (int i = 0; i < 40; ++i) halfOpen.push_back(std::make_unique<HalfOpenSocket>(server->port()));
    EXPECT_TRUE(halfOpen.front()->closedByServer(20s));

    // A client that completes its handshake still gets in, and the upgraded ones are kept.
    WsTestClient late(server->port());
    EXPECT_EQ(ask(late, {{"route", "session"}, {"time", "v1"}, {"_callback", 0}})["match"], true);
    for (auto& c : upgraded) EXPECT_EQ(ask(*c, {{"route", "session"}, {"time", "v1"}, {"_callback", 1}})["match"], true);

    // The three half-open sockets still in make room for three more clients; then every place
    // holds an upgraded client, and a new socket is refused.
    for (int i = 0; i < 3; ++i) upgraded.push_back(std::make_unique<WsTestClient>(server->port()));
    EXPECT_THROW(WsTestClient{server->port()}, std::runtime_error);
    for (auto& c : upgraded) EXPECT_EQ(ask(*c, {{"route", "session"}, {"time", "v1"}, {"_callback", 2}})["match"], true);
    EXPECT_NE(server->log().find("closing still-opening ones to make room"), std::string::npos);
}

TEST_F(ServerEndToEnd, ASocketThatStaysHalfOpenIsClosedAtTheHandshakeDeadline) {
    start({"--handshake-timeout-ms", "800"});
    HalfOpenSocket slow(server->port());
    // The server's clock may have started a little earlier, when it took the connection, so the
    // lower bound below is 700 ms and not the full 800.
    auto begin = std::chrono::steady_clock::now();
    EXPECT_TRUE(slow.closedByServer(20s));
    // At the deadline: not before it, and well before the 5 s default or the half minute of old.
    EXPECT_GT(std::chrono::steady_clock::now() - begin, 700ms);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 4s);
}

TEST_F(ServerEndToEnd, OneAddressHoldsAtMostItsShareOfConnections) {
    start({"--max-connections-per-address", "2"});
    WsTestClient a(server->port()), b(server->port());
    EXPECT_THROW(WsTestClient{server->port()}, std::runtime_error);
    WsTestClient other(server->port(), {.source = "127.0.0.2"});
    EXPECT_EQ(ask(other, {{"route", "session"}, {"time", "v1"}, {"_callback", 0}})["match"], true);
    EXPECT_NE(server->log().find("refusing a socket from 127.0.0.1: its address holds its share"), std::string::npos);
}

// A client that does not answer pings is closed after two ping intervals; one that answers
// them but sends nothing of its own is closed at the silence bound; one in use stays.
TEST_F(ServerEndToEnd, IdleClientsArePingedAndThoseThatSendNothingAreClosed) {
    start({"--ping-interval-ms", "500", "--silent-client-timeout-ms", "1500"});
    auto countInLog = [&](const std::string& what) {
        std::string log = server->log();
        int n = 0;
        for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
        return n;
    };
    WsTestClient deaf(server->port());   // never reads, so never answers a ping
    WsTestClient quiet(server->port());  // reads (answering pings) and sends nothing
    WsTestClient busy(server->port());
    auto quietEnd = std::async(std::launch::async, [&] { return quiet.read(20s); });
    const auto begin = std::chrono::steady_clock::now();
    int answered = 0;
    while (std::chrono::steady_clock::now() - begin < 3s) {
        answered += ask(busy, {{"route", "session"}, {"time", "v1"}, {"_callback", answered}})["match"] == true;
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_GE(answered, 5);
    EXPECT_EQ(quietEnd.get(), std::nullopt);
    EXPECT_EQ(quiet.closeCode(), 1008);
    EXPECT_GE(std::chrono::steady_clock::now() - begin, 1400ms);
    EXPECT_EQ(countInLog("sent nothing for 1500 ms, closed"), 1);
    EXPECT_EQ(countInLog("no answer to a ping, closed"), 1);  // the deaf one
    EXPECT_EQ(ask(busy, {{"route", "session"}, {"time", "v1"}, {"_callback", 99}})["match"], true);
}

TEST_F(ServerEndToEnd, ServesWssWithACertificate) {
    std::string cert = dir.path() + "/cert.pem", key = dir.path() + "/key.pem";
    // The certificate is self-signed, so the client can use the same file as its CA file. It must
    // name localhost, which the client checks for.
    std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -keyout " + key + " -out " + cert +
                       " -days 1 -subj /CN=localhost -addext subjectAltName=DNS:localhost >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);
    start({"--tls-cert", cert, "--tls-key", key});

    WsTestClient secure(server->port(), {.tls = true, .caFile = cert});
    EXPECT_EQ(ask(secure, {{"route", "session"}, {"time", "v1"}, {"_callback", 0}}), (Json{{"match", true}, {"_callback", 0}}));
    EXPECT_THROW(WsTestClient{server->port()}, std::runtime_error);  // plain ws is not spoken there
}

}  // namespace
}  // namespace vantrel::test
