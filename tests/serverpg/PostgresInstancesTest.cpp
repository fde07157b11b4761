// Several vantrel-server processes on one PostgreSQL database, spoken to over WebSocket: records
// through any of them, an instance killed under load, the database stopped under load, game
// data published to all of them, and each one's metrics.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <regex>
#include <thread>

#include <gtest/gtest.h>

#include "PgTestSupport.h"
#include "Report.h"
#include "ServerProcess.h"
#include "ServerTestSupport.h"
#include "WsTestClient.h"
#include "support/TestSupport.h"

namespace vantrel::test {
namespace {

using namespace std::chrono_literals;

// Waits for `done`, looking again every few milliseconds; false after `limit` (a safety net only).
template <class F>
bool waitFor(F done, std::chrono::milliseconds limit = 60s) {
    // The condition is tested before the clock, so one that already holds succeeds whatever the
    // limit. The limit cannot interrupt `done` itself: a call that blocks delays the check.
    auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Takes the next text frame as the answer, so no other answer may be outstanding on this
// connection. A close or a time-out gives a null Json; indexing that yields null again, so a
// caller's comparison fails instead of throwing.
Json ask(WsTestClient& c, const Json& request) {
    c.send(request.dump());
    auto answer = c.read();
    return answer ? Json::parse(*answer) : Json();
}

// One connection sending events that ask for an answer, a window at a time, each named `name`
// with its own "_seq" (also its callback); keeps the seqs answered as accepted.
class AnsweredLoad {
public:
    // The client connects before the thread exists, so a failed connection throws with nothing to
    // join. The thread starts in the body, once every member it uses is initialised.
    AnsweredLoad(std::uint16_t port, std::string name) : _name(std::move(name)), _client(port) {
        _thread = std::thread([this] { run(); });
    }
    ~AnsweredLoad() { finish(); }
    // run() looks at `_stop` only between windows, so this waits for the current window's answers,
    // up to 30 s for each. Afterwards the counts no longer move. A second call, such as the
    // destructor's, finds nothing to join.
    void finish() {
        _stop = true;
        if (_thread.joinable()) _thread.join();
    }
    int accepted() const { return _accepted; }
    int unavailable() const { return _unavailable; }
    bool closed() const { return _closed; }
    const std::string& name() const { return _name; }
    // Hands out a copy made under the lock, because run() may still be appending to the vector.
    std::vector<std::int64_t> acceptedSeqs() {
        std::lock_guard lock(_mutex);
        return _seqs;
    }

private:
    // Sends 16 events, then reads 16 answers: seqs 0 to 15, then 16 to 31, and so on. Stopping
    // only at a window's edge means a live connection is never left with unread answers.
    void run() {
        const int window = 16;
        std::int64_t seq = 0;
        while (!_stop) {
            try {
                for (int i = 0; i < window; ++i)
                    _client.send(Json{{"route", "event"}, {"_name", _name}, {"_seq", seq + i}, {"_callback", seq + i}}.dump());
            } catch (const std::exception&) {
                // Events of this window that were sent but not answered stay out of the counts,
                // since nothing was promised for them.
                _closed = true;
                return;
            }
            for (int i = 0; i < window; ++i) {
                // No answer within 30 s looks the same as a closed connection, so closed() also
                // reports a server that went silent.
                auto a = _client.read(30s);
                if (!a) {
                    _closed = true;
                    return;
                }
                Json j = Json::parse(*a);
                if (j.value("accepted", false)) {
                    std::lock_guard lock(_mutex);
                    // The seq comes from the echoed callback, not from the loop index, so the
                    // answers may arrive in any order.
                    _seqs.push_back(j["_callback"].get<std::int64_t>());
                    ++_accepted;
                } else if (j.value("error", "") == "storage_unavailable") {
                    // Only counted: the seq is not kept, so keptOf() does not ask for it.
                    ++_unavailable;
                } else {
                    ADD_FAILURE() << "unexpected answer " << *a;
                }
            }
            // Refused seqs are passed over as well, so no seq is sent twice.
            seq += window;
        }
    }

    std::string _name;
    WsTestClient _client;
    std::atomic<bool> _stop{false}, _closed{false};
    std::atomic<int> _accepted{0}, _unavailable{0};
    std::mutex _mutex;
    std::vector<std::int64_t> _seqs;
    std::thread _thread;
};

// How many of the load's accepted events are in the database.
std::int64_t keptOf(const std::string& url, AnsweredLoad& load) {
    // Builds a PostgreSQL array literal: seqs 0, 1 and 5 become "{0,1,5}". With nothing accepted
    // it is "{}", which matches no row and gives 0.
    auto seqs = load.acceptedSeqs();
    std::string array = "{";
    for (std::size_t i = 0; i < seqs.size(); ++i) array += (i ? "," : "") + std::to_string(seqs[i]);
    array += "}";
    // The name keeps loads apart, as each one numbers its events from 0. DISTINCT counts a seq
    // once even if it has two rows, so comparing with accepted() shows lost records, not doubled
    // ones.
    return countRows(url, "SELECT COUNT(DISTINCT seq) FROM events WHERE name = $1 AND seq = ANY($2::bigint[])",
                     {load.name(), array});
}

// Returns headers and body together, or an empty string when the connection fails. It reads until
// the peer closes, with no time-out of its own.
std::string httpGet(std::uint16_t port, const std::string& path) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return {};
    }
    std::string request = "GET " + path + " HTTP/1.1\r\nHost: x\r\n\r\n";
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would end the test process. The result is ignored because a failed request shows as a
    // missing reply.
    [[maybe_unused]] auto sent = ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0) out.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return out;
}

std::size_t occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class PostgresInstances : public ::testing::Test {
protected:
    // Runs after the members below are initialised, so `dir` and `dataFile` are ready.
    PostgresInstances() { writeFile(dataFile, gameDocument("v1").dump()); }

    // The reference stays valid as more servers start, because the vector holds pointers; it ends
    // when that slot is reset. Without the file, an instance has only the database to take game
    // data from.
    ServerProcess& start(std::vector<std::string> extra = {}, bool withFile = true) {
        std::vector<std::string> args{"--db", url, "--log-level", "debug"};
        if (withFile) args.insert(args.end(), {"--game-data", dataFile});
        args.insert(args.end(), extra.begin(), extra.end());
        // The size is read before the push, so the first log is server0.log, the next server1.log.
        servers.push_back(std::make_unique<ServerProcess>(args, dir.path() + "/server" + std::to_string(servers.size()) + ".log"));
        return *servers.back();
    }

    // Each call overwrites the same file, so calls must follow one another.
    CommandResult publish(const Json& doc) {
        std::string file = dir.path() + "/publish.json";
        writeFile(file, doc.dump());
        return runCommand({VANTREL_SERVER_EXE, "publish", "--db", url, file});
    }

    TempDir dir;
    std::string url = cluster().createDatabase();
    std::string dataFile = dir.path() + "/data.json";
    // Declared last and so destroyed first: the processes are gone before the folder with their
    // logs and data.
    std::vector<std::unique_ptr<ServerProcess>> servers;
};

TEST_F(PostgresInstances, RecordsThroughTwoInstancesAreAllReportedOnce) {
    auto& a = start();
    auto& b = start();
    {
        WsTestClient ca(a.port()), cb(b.port());
        // These events carry no callback and get no answer, so the first frame ask() reads below
        // is the one it asked for.
        for (int i = 0; i < 50; ++i) {
            ca.send(Json{{"route", "event"}, {"_name", "FromA"}, {"_userId", "ua"}}.dump());
            cb.send(Json{{"route", "event"}, {"_name", "FromB"}, {"_userId", "ub"}}.dump());
        }
        EXPECT_EQ(ask(ca, {{"route", "error"}, {"condition", "boom"}, {"_callback", 1}})["accepted"], true);
        EXPECT_EQ(ask(cb, {{"route", "bucketTestJoin"}, {"userId", "ub"}, {"bucket", 2}, {"bucket_test", 5}, {"_callback", 2}}),
                  (Json{{"joined", true}, {"_callback", 2}}));
        EXPECT_EQ(ask(ca, {{"route", "session"}, {"time", "v1"}, {"_callback", 3}})["match"], true);
        EXPECT_EQ(ask(cb, {{"route", "session"}, {"time", "old"}, {"_callback", 4}})["data"]["time"], "v1");
    }
    // Nothing has confirmed the hundred events above, so the report is read only after both
    // servers have ended in order.
    EXPECT_EQ(a.terminate(), 0);
    EXPECT_EQ(b.terminate(), 0);

    auto r = server::readReport(url);
    EXPECT_EQ(r.eventsByName, (std::vector<std::pair<std::string, std::int64_t>>{{"FromA", 50}, {"FromB", 50}}));
    EXPECT_EQ(r.errorsByCondition, (std::vector<std::pair<std::string, std::int64_t>>{{"boom", 1}}));
    ASSERT_EQ(r.joinsByBucket.size(), 1u);
    EXPECT_EQ(r.joinsByBucket[0].joins, 1);
    EXPECT_EQ(r.distinctUsers, 2);
    EXPECT_EQ(r.sessionChecks, 2);
    EXPECT_EQ(r.sessionMatches, 1);
    // The command line prints the same.
    auto printed = runCommand({VANTREL_SERVER_EXE, "report", "--db", url});
    EXPECT_EQ(printed.status, 0);
    std::ostringstream expected;
    server::printReport(r, expected);
    EXPECT_EQ(printed.output, expected.str());
}

TEST_F(PostgresInstances, AKilledInstanceLosesNoAnsweredRecordAndTheOthersKeepAnswering) {
    for (int i = 0; i < 3; ++i) start();
    std::vector<std::unique_ptr<AnsweredLoad>> loads;
    for (int i = 0; i < 3; ++i) loads.push_back(std::make_unique<AnsweredLoad>(servers[i]->port(), "Load" + std::to_string(i)));
    // Waits until every load has traffic flowing, so that the kill lands in the middle of it.
    ASSERT_TRUE(waitFor([&] { return std::all_of(loads.begin(), loads.end(), [](auto& l) { return l->accepted() >= 200; }); }));

    servers[0].reset();  // SIGKILL under load
    ASSERT_TRUE(waitFor([&] { return loads[0]->closed(); }));
    // Taken after the kill has been noticed, so the next 200 answers prove that the survivors
    // still work.
    int before1 = loads[1]->accepted(), before2 = loads[2]->accepted();
    EXPECT_TRUE(waitFor([&] { return loads[1]->accepted() >= before1 + 200 && loads[2]->accepted() >= before2 + 200; }));
    // keptOf() and accepted() are read one after the other, and agree only when the loads stand
    // still.
    for (auto& l : loads) l->finish();

    for (auto& l : loads) {
        EXPECT_GT(l->accepted(), 0);
        EXPECT_EQ(keptOf(url, *l), l->accepted()) << l->name();
        EXPECT_EQ(l->unavailable(), 0) << l->name();
    }
}

TEST_F(PostgresInstances, TheDatabaseStoppedForThreeSecondsCostsNoAcceptedRecordAndAnsweringResumes) {
    auto& server = start();
    AnsweredLoad load(server.port(), "Steady");
    WsTestClient checks(server.port());
    ASSERT_TRUE(waitFor([&] { return load.accepted() >= 100; }));

    // The cluster is shared by the tests of this process, so it must be started again before this
    // one ends. An ASSERT between stop and start could return early and leave it down.
    cluster().stop();
    auto stoppedAt = std::chrono::steady_clock::now();
    // Game-data checks are answered from the document held meanwhile.
    EXPECT_EQ(ask(checks, {{"route", "session"}, {"time", "v1"}, {"_callback", 1}})["match"], true);
    std::this_thread::sleep_until(stoppedAt + 3s);
    int beforeRestart = load.accepted();
    cluster().start();

    EXPECT_TRUE(waitFor([&] { return load.accepted() >= beforeRestart + 100; }));
    load.finish();
    EXPECT_FALSE(load.closed());
    EXPECT_EQ(keptOf(url, load), load.accepted());
    // What was sent while the database was away waited at most its give-up time, far below 3 s.
    EXPECT_GT(load.unavailable(), 0);

    auto log = server.log();
    // Many records are refused during the outage, yet it is logged once when it starts and once
    // when it ends.
    EXPECT_EQ(occurrences(log, "storage unavailable: "), 1u) << log;
    EXPECT_EQ(occurrences(log, "storage back after "), 1u) << log;
}

TEST_F(PostgresInstances, PublishedGameDataReachesEveryInstanceAndABadDocumentChangesNothing) {
    // Published before any instance starts, so both must find this document in the database at
    // start-up.
    auto first = publish(shippedGameData("p1"));
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_NE(first.output.find("as version 1 (stamp \"p1\")"), std::string::npos) << first.output;
    auto& a = start({}, false);
    auto& b = start({}, false);
    WsTestClient ca(a.port()), cb(b.port());
    EXPECT_EQ(ask(ca, {{"route", "session"}, {"time", "p1"}, {"_callback", 1}})["match"], true);
    EXPECT_EQ(ask(cb, {{"route", "session"}, {"time", "p1"}, {"_callback", 1}})["match"], true);

    ASSERT_EQ(publish(shippedGameData("p2")).status, 0);
    // The clock starts once the command has returned, so the 2 s bound below covers only the
    // spread to the instances.
    auto publishedAt = std::chrono::steady_clock::now();
    auto serves = [&](WsTestClient& c, const char* stamp) {
        return ask(c, {{"route", "session"}, {"time", stamp}, {"_callback", 2}}).value("match", false);
    };
    ASSERT_TRUE(waitFor([&] { return serves(ca, "p2") && serves(cb, "p2"); }));
    EXPECT_LT(std::chrono::steady_clock::now() - publishedAt, 2s);
    EXPECT_EQ(ask(ca, {{"route", "session"}, {"time", "p1"}, {"_callback", 3}})["data"]["time"], "p2");

    // A document that fails the check: every problem printed, nothing stored.
    auto broken = shippedGameData("p3");
    // Two unrelated faults, so the output must name both instead of stopping at the first.
    broken["data"]["loots"]["1"]["base_price"] = "cheap";
    broken["data"].erase("platforms");
    auto refused = publish(broken);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.output.find("column \"base_price\": expected a number"), std::string::npos) << refused.output;
    EXPECT_NE(refused.output.find("table \"platforms\": missing"), std::string::npos) << refused.output;
    EXPECT_EQ(countRows(url, "SELECT COUNT(*) FROM game_data"), 2);
    auto notJson = runCommand({VANTREL_SERVER_EXE, "publish", "--db", url, dataFile + ".missing"});
    EXPECT_EQ(notJson.status, 1);
    EXPECT_EQ(countRows(url, "SELECT MAX(version) FROM game_data"), 2);
}

TEST_F(PostgresInstances, EachInstanceServesItsOwnMetricsInPrometheusTextFormat) {
    // Port 0 lets the system pick a free port, which is then known only from the log.
    auto& a = start({"--metrics-listen", "127.0.0.1:0"});
    auto& b = start({"--metrics-listen", "127.0.0.1:0"});
    auto metricsPort = [](ServerProcess& s) {
        std::smatch m;
        // A named copy, because the match results point into the string that was searched. If the
        // line is absent the port is 0, and the checks on the reply fail.
        std::string log = s.log();
        return std::regex_search(log, m, std::regex("metrics on 127\\.0\\.0\\.1:(\\d+)"))
                   ? static_cast<std::uint16_t>(std::stoi(m[1])) : std::uint16_t{0};
    };
    {
        WsTestClient c(a.port());
        for (int i = 0; i < 7; ++i) c.send(Json{{"route", "event"}, {"_name", "Counted"}}.dump());
        c.send("not json");
        // The bad frame gets an answer too; left unread, ask() below would take it for its own.
        EXPECT_EQ(c.read().has_value(), true);
        // The eighth event is the only one confirmed; the counts of 8 below rely on the seven
        // before it being stored by then.
        EXPECT_EQ(ask(c, {{"route", "event"}, {"_name", "Counted"}, {"_callback", 1}})["accepted"], true);

        auto text = httpGet(metricsPort(a), "/metrics");
        ASSERT_NE(text.find("HTTP/1.1 200"), std::string::npos) << text;
        EXPECT_NE(text.find("Content-Type: text/plain; version=0.0.4"), std::string::npos);
        std::string body = text.substr(text.find("\r\n\r\n") + 4);
        EXPECT_NE(body.find("vantrel_server_frames_received_total{route=\"event\"} 8\n"), std::string::npos) << body;
        EXPECT_NE(body.find("vantrel_server_frames_received_total{route=\"other\"} 1\n"), std::string::npos);
        EXPECT_NE(body.find("vantrel_server_records_stored_total 8\n"), std::string::npos);
        // Holds only while `c` is open, hence the enclosing block; the metrics request itself is
        // not counted.
        EXPECT_NE(body.find("vantrel_server_open_connections 1\n"), std::string::npos);
        EXPECT_NE(body.find("vantrel_server_game_data_info{stamp=\"v1\"} 1\n"), std::string::npos);
        // Only the start is compared, since the number of commits depends on how the records were
        // batched.
        EXPECT_NE(body.find("vantrel_server_commit_duration_seconds_bucket{le=\"+Inf\"} "), std::string::npos);
        // Every sample line is a metric name, optional labels and a number; every family has its type.
        std::regex sampleLine(R"(^[a-z_][a-z0-9_]*(\{[a-z_]+="[^"]*"\})? [0-9.e+-]+$)");
        std::istringstream lines(body);
        std::string line;
        int samples = 0;
        while (std::getline(lines, line)) {
            if (line.rfind("# ", 0) == 0) continue;
            EXPECT_TRUE(std::regex_match(line, sampleLine)) << line;
            ++samples;
        }
        // Without this, an empty body would pass the loop above.
        EXPECT_GT(samples, 20);
    }
    // The other instance counts only its own.
    auto other = httpGet(metricsPort(b), "/metrics");
    EXPECT_NE(other.find("vantrel_server_frames_received_total{route=\"event\"} 0\n"), std::string::npos);
    EXPECT_NE(httpGet(metricsPort(a), "/").find("HTTP/1.1 404"), std::string::npos);

    // Never on the public port.
    auto same = runCommand({VANTREL_SERVER_EXE, "--listen", "127.0.0.1:18787", "--metrics-listen", "127.0.0.1:18787",
                            "--db", url});
    EXPECT_EQ(same.status, 2);
    EXPECT_NE(same.output.find("port of its own"), std::string::npos);
}

}  // namespace
}  // namespace vantrel::test
