// The live-ops dashboard's figures against a small seeded database whose expected figures are
// worked out here from the seed itself, and its refusals over real HTTP.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <future>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "PgCluster.h"
#include "ServerProcess.h"
#include "ServerTestSupport.h"
#include "Store.h"
#include "admin/AdminSite.h"
#include "admin/Intervals.h"
#include "admin/SqliteSource.h"
#include "support/TestSupport.h"

namespace vantrel::test {
namespace {

using namespace server;
using namespace server::admin;
using admin::Histogram;  // the dashboard's, not the metrics' one

// The seed and the records hold times as counts of seconds, so whole days can be added to them or
// divided out with this.
constexpr double kDay = 86400;
// Midnight at the start of the last seeded day. The bucket test finds a player's day by rounding a
// time down to a multiple of kDay, which agrees with this value because such multiples are UTC
// midnights.
const double kToday = *Dashboard::parseDay("2027-01-04");
// The site gets this as its clock, so "today", "last hour" and who could have come back yet don't
// depend on when the tests run.
const double kNow = kToday + 12 * 3600;  // noon of the last seeded day
const double kYesterday = kToday - kDay;

// One analytics event of the seed, as the game sends it.
struct Seeded {
    std::string user;
    std::string name;
    int session;
    double at;
    // The event's own keys, such as type or placement; eventBody adds the common ones to them.
    Json fields = Json::object();
};

// Five players: three new yesterday (one with no tutorial or terms events at all), one new
// today, one returning; a second test whose buckets nobody joined; an error flood.
struct Seed {
    std::vector<Seeded> events;
    struct Join {
        std::string user;
        int test, bucket;
        double at;
    };
    std::vector<Join> joins;
    struct Error {
        std::string user, condition, trace;
        double at;
    };
    std::vector<Error> errors;

    // Events are listed player by player, not in time order. Their position matters too: SetUp
    // stores those at even positions before the dashboard's setup and those at odd positions after
    // it, so inserting one event here moves the later ones to the other side.
    Seed() {
        auto session = [&](const std::string& u, int s, double at) { events.push_back({u, "Session", s, at}); };
        // A level reached is a LootUnlocked event whose type is the level's number; the funnel,
        // the best level and the shop share are all read from it.
        auto level = [&](const std::string& u, int s, double at, int l) {
            events.push_back({u, "LootUnlocked", s, at, {{"type", l}}});
        };
        // paid ends up as the event's success flag. An ad with false still counts as closed, but
        // not as paid.
        auto ad = [&](const std::string& u, int s, double at, const char* placement, const char* type, bool paid) {
            events.push_back({u, "AdClosed", s, at, {{"placement", placement}, {"type", type}, {"success", paid}}});
        };
        double t1 = kYesterday + 10 * 3600;
        session("p1", 1, t1);
        events.push_back({"p1", "PrivacyPromptOpen", 1, t1 + 5});
        events.push_back({"p1", "PrivacyPromptAccept", 1, t1 + 20});
        events.push_back({"p1", "TutorialComplete", 1, t1 + 120});
        for (int l = 1; l <= 6; ++l) level("p1", 1, t1 + 50 * l, l);  // level 5 at +250
        ad("p1", 1, t1 + 400, "1", "Rewarded", true);
        // With this unpaid one, placement 1 has three closed rewarded ads, two of them paid.
        ad("p1", 1, t1 + 500, "1", "Rewarded", false);
        // A session on the day after the join makes p1 a player who returned. p3 does the same
        // below, while p2 has no second day.
        session("p1", 2, kToday + 9 * 3600);
        ad("p1", 2, kToday + 9 * 3600 + 60, "1", "Rewarded", true);
        joins.push_back({"p1", 1, 1, t1 + 30});
        joins.push_back({"p1", 1, 1, t1 + 31});  // reported again: still one player

        double t2 = kYesterday + 11 * 3600;
        session("p2", 1, t2);
        level("p2", 1, t2 + 30, 1);
        level("p2", 1, t2 + 90, 2);
        joins.push_back({"p2", 1, 2, t2 + 30});

        double t3 = kYesterday + 15 * 3600;
        session("p3", 1, t3);
        events.push_back({"p3", "PrivacyPromptOpen", 1, t3 + 3});
        events.push_back({"p3", "TutorialComplete", 1, t3 + 200});
        for (int l = 1; l <= 8; ++l) level("p3", 1, t3 + 100 * l, l);  // 5 at +500, 8 at +800
        ad("p3", 1, t3 + 900, "2", "Interstitial", true);
        session("p3", 2, kToday + 8 * 3600);
        // Level 12 falls in the second session: the funnel counts it as reached, but the best
        // level of the bucket test, taken from first sessions, stays at 8 for p3.
        level("p3", 2, kToday + 8 * 3600 + 40, 12);
        joins.push_back({"p3", 1, 1, t3 + 30});

        session("p4", 5, kToday + 7 * 3600);  // an older player: not new in these days
        level("p4", 5, kToday + 7 * 3600 + 10, 9);

        // p5 starts on the last seeded day, so the day after has not begun at kNow and p5 can't be
        // counted for or against the return rate.
        double t5 = kToday + 10 * 3600;
        session("p5", 1, t5);
        events.push_back({"p5", "TutorialComplete", 1, t5 + 60});
        joins.push_back({"p5", 1, 2, t5 + 30});

        errors.push_back({"p1", "Other failure", "at Other()", kYesterday + 13 * 3600});
        // The flood runs from 11:10:00 to 11:18:10 in steps of ten seconds, inside the last hour
        // before kNow. The condition is the same each time but the trace differs, so a test can
        // tell which error is shown as the example.
        for (int i = 0; i < 50; ++i)
            errors.push_back({"p2", "NullReference in Board", "trace " + std::to_string(i), kNow - 3000 + i * 10});
    }

    // First start of each new player in [from, to): the time of their session-1 "Session".
    std::map<std::string, double> cohort(double from, double to) const {
        // The session number decides who is new: p4's first event in the seed is session 5, so p4
        // stays out. Over both days this gives four players, p1, p2, p3 and p5.
        std::map<std::string, double> out;
        for (auto& e : events)
            if (e.name == "Session" && e.session == 1 && e.at >= from && e.at < to) out[e.user] = e.at;
        return out;
    }
};

// The common keys are written after the event's own fields are copied, so they win if a name is
// used twice.
std::string eventBody(const Seeded& e) {
    Json body = e.fields;
    body["_name"] = e.name;
    body["_userId"] = e.user;
    body["_session"] = e.session;
    body["_localTime"] = e.at;
    body["route"] = "event";
    return body.dump();
}

// Takes a copy because it sorts. The list must not be empty, since n / 2 - 1 would wrap around at
// n = 0; the callers here pass at least one value. For 6 and 8 it gives 7.
double medianOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Uses EXPECT, not ASSERT, because gtest's ASSERT macros only work in functions that return void.
// After a wrong status the parse still runs, and a body that isn't JSON then throws and ends the
// test.
Json answerJson(AdminSite& site, const std::string& target, const std::string& auth) {
    AdminAnswer a = site.answerNow({"GET", target, auth});
    EXPECT_EQ(a.status, 200) << target << ": " << a.body;
    return Json::parse(a.body);
}

const char* const kToken = "0123456789abcdef-the-test-token";
const std::string kBearer = std::string("Bearer ") + kToken;

enum class Engine { Sqlite, Postgres };

// gtest allows only letters, digits and underscores in these names; they end up as the last part
// of each test's full name.
std::string engineName(const ::testing::TestParamInfo<Engine>& info) {
    return info.param == Engine::Sqlite ? "Sqlite" : "Postgres";
}

// The same records stored by the server's own store in either engine, and the same answers
// expected of both.
class DashboardTest : public ::testing::TestWithParam<Engine> {
protected:
    // Builds the database in two rounds, each with a store of its own that is closed before the
    // dashboard's setup runs on the same tables. The site is opened last, when all records are in.
    void SetUp() override {
        // For SQLite, db keeps its default, a file in the test's own folder; for PostgreSQL the
        // address of a new database takes its place, so no test sees another's records.
        if (GetParam() == Engine::Postgres) db = pgcluster::PgCluster::shared().createDatabase();
        // Every other event is stored before the dashboard's setup (which adds to the tables
        // what they already hold), the rest after it (what the store's inserts then add).
        auto storeEvents = [&](Store& store, std::size_t first) {
            // Steps of two: first = 0 takes positions 0, 2, 4 and so on, first = 1 takes the rest,
            // so the two calls store each event exactly once.
            for (std::size_t i = first; i < seed.events.size(); i += 2) {
                const auto& e = seed.events[i];
                EventRecord r{e.at, e.name, e.user, 1.0, e.at, 0, std::string("vantrel"), e.session, eventBody(e)};
                // A failing ASSERT inside a lambda leaves only the lambda. SetUp goes on, with the
                // test already marked as failed.
                ASSERT_EQ(store.submit(std::move(r)), Store::Submit::Accepted);
            }
        };
        {
            StoreOptions o;
            o.path = db;
            Store store(o);
            storeEvents(store, 0);
            store.close();
        }
        ensureDashboardIndexes(db);
        {
            StoreOptions o;
            o.path = db;
            Store store(o);
            storeEvents(store, 1);
            // p1's repeated join is stored like the others and must be accepted; counting that
            // player once is left to the dashboard's query.
            for (auto& j : seed.joins) {
                JoinRecord r;
                r.receivedAt = j.at;
                r.userId = j.user;
                r.bucket = j.bucket;
                r.bucketTest = j.test;
                // With an empty body, the join figures can only come from the record's own fields.
                r.body = "{}";
                ASSERT_EQ(store.submit(std::move(r)), Store::Submit::Accepted);
            }
            for (auto& e : seed.errors) {
                ErrorRecord r;
                r.receivedAt = e.at;
                r.condition = e.condition;
                r.stackTrace = e.trace;
                r.type = "Error";
                r.userId = e.user;
                r.body = "{}";
                ASSERT_EQ(store.submit(std::move(r)), Store::Submit::Accepted);
            }
            // Bodies the JSON functions cannot read must not break an insert or a query: not
            // JSON at all, and a NUL character that PostgreSQL's JSON cannot hold.
            for (const char* body : {"not json", R"({"type":5,"placement":"x\u0000y"})"}) {
                // p9 has no Session event, so these two records show up in the events per minute
                // but leave the player counts alone.
                EventRecord odd{kNow - 5, "LootUnlocked", std::string("p9"), {}, {}, {}, {}, 1, body};
                ASSERT_EQ(store.submit(std::move(odd)), Store::Submit::Accepted);
            }
            store.close();
        }
        // The second run finds its tables already prepared, so this also checks that the setup can
        // be repeated on a database in use.
        ensureDashboardIndexes(db);
        // The first lambda reads served each time it is called, so the value assigned at the end
        // of SetUp is the one the answers use. It holds this fixture's address, which is fine
        // because the site is a member and goes away with it.
        site = std::make_unique<AdminSite>(kToken, openSqlSource(db), [this] { return served; }, [] { return kNow; });
        Json doc = gameDocument("stamp-7");
        // Both tests are in the game data, but the seed has joins for test 1 only. Buckets 3 and 4
        // therefore have to be listed from the game data alone.
        doc["data"]["bucket_tests"] = {{"1", {{"id", 1}, {"phase", "Filling"}}}, {"2", {{"id", 2}, {"phase", "Filling"}}}};
        doc["data"]["bucket_test_buckets"] = {{"1", {{"id", 1}, {"bucket_test", 1}, {"weight", 50}}},
                                              {"2", {{"id", 2}, {"bucket_test", 1}, {"weight", 50}}},
                                              {"3", {{"id", 3}, {"bucket_test", 2}, {"weight", 1}}},
                                              {"4", {{"id", 4}, {"bucket_test", 2}, {"weight", 1}}}};
        served = {"stamp-7", std::make_shared<const Json>(doc)};
    }

    Json get(const std::string& target) { return answerJson(*site, target, kBearer); }

    // Order matters here: db is built from dir, so dir comes first. Members are destroyed in
    // reverse, so the site goes before the data it reads and before the folder with its database.
    TempDir dir;
    std::string db = dir.path() + "/server.db";
    Seed seed;
    ServedData served;
    std::unique_ptr<AdminSite> site;
};

// Each figure is worked out a second time by a plain loop over the seed and compared with the
// answer, so a new seed event changes both sides together.
TEST_P(DashboardTest, FunnelCountsNewPlayersStepByStepWithMedianTimes) {
    Json f = get("/api/funnel?from=2027-01-03&to=2027-01-04");
    // The last day of the query counts in full, so the matching half-open range ends at the
    // midnight after it.
    auto cohort = seed.cohort(kYesterday, kToday + kDay);
    EXPECT_EQ(f["newPlayers"], cohort.size());

    struct Expect {
        std::int64_t players = 0, firstSession = 0;
        std::vector<double> times;
    };
    // Takes each new player's earliest matching event and measures from their first start; level 0
    // means the event's name alone decides. For level_5, p1 gives 250 s and p3 gives 500 s: two
    // players, both in their first session, median 375 s.
    auto expect = [&](const std::string& name, int level) {
        Expect x;
        for (auto& [user, start] : cohort) {
            std::optional<double> first;
            int session = 0;
            for (auto& e : seed.events)
                if (e.user == user && e.name == name && (!level || e.fields.value("type", 0) == level) &&
                    (!first || e.at < *first)) {
                    first = e.at;
                    session = e.session;
                }
            // A player who never got to the step is left out of the median as well, rather than
            // counted with a time of zero.
            if (!first) continue;
            ++x.players;
            x.firstSession += session == 1;
            x.times.push_back(*first - start);
        }
        return x;
    };
    std::map<std::string, Json> steps;
    // Looked up by key, so the checks don't depend on the order in which the steps are listed.
    for (auto& s : f["steps"]) steps[s["key"]] = s;
    for (auto [key, name, level] : {std::tuple{"terms_shown", "PrivacyPromptOpen", 0},
                                    {"terms_accepted", "PrivacyPromptAccept", 0},
                                    {"tutorial_complete", "TutorialComplete", 0},
                                    {"level_5", "LootUnlocked", 5},
                                    {"level_8", "LootUnlocked", 8},
                                    {"level_12", "LootUnlocked", 12}}) {
        SCOPED_TRACE(key);
        Expect x = expect(name, level);
        // Must come before the lookups below, because operator[] on a map would add a missing key
        // with a null value.
        ASSERT_TRUE(steps.count(key));
        EXPECT_EQ(steps[key]["players"], x.players);
        EXPECT_EQ(steps[key]["firstSession"], x.firstSession);
        // The times are differences of large second counts, so a small tolerance is allowed for
        // rounding.
        EXPECT_NEAR(steps[key]["medianSeconds"].get<double>(), medianOf(x.times), 1e-6);
    }
    // Level 12 came in a second session: reached, but not in the first one.
    EXPECT_EQ(steps["level_12"]["firstSession"], 0);
    // The game has no events for these: shown as missing, never as zero.
    for (auto key : {"tutorial_started", "tutorial_steps"}) {
        EXPECT_TRUE(steps[key]["players"].is_null()) << key;
        EXPECT_TRUE(steps[key]["event"].is_null()) << key;
    }
    EXPECT_EQ(f["missing"].size(), 2u);

    // Only today: the one new player of today.
    Json today = get("/api/funnel?from=2027-01-04&to=2027-01-04");
    EXPECT_EQ(today["newPlayers"], 1);
}

// Bucket 1 holds p1 and p3, bucket 2 holds p2 and p5. Expected are 2 of 2 returned in the first
// and 0 of 1 in the second, where p5 is not yet eligible.
TEST_P(DashboardTest, BucketTestsPerBucketWithIntervalsAgainstTheFirstBucket) {
    Json b = get("/api/buckets?from=2027-01-03&to=2027-01-04");
    ASSERT_EQ(b["tests"].size(), 2u);
    const Json& t1 = b["tests"][0];
    ASSERT_EQ(t1["id"], 1);
    ASSERT_EQ(t1["buckets"].size(), 2u);

    // Worked out from the seed: members are the first join of each player.
    std::map<int, std::vector<std::string>> members;
    std::set<std::string> seen;
    // insert reports false for a player already seen, so only the first join counts and p1's
    // second one a second later is dropped.
    for (auto& j : seed.joins)
        if (j.test == 1 && seen.insert(j.user).second) members[j.bucket].push_back(j.user);
    // Returns the first join in seed order without looking at the test number, which works because
    // the seeded joins are all for test 1. The 0 at the end is not reached for members, who come
    // from the same list.
    auto joinOf = [&](const std::string& u) {
        for (auto& j : seed.joins)
            if (j.user == u) return j.at;
        return 0.0;
    };
    for (const Json& bucket : t1["buckets"]) {
        int id = bucket["id"];
        SCOPED_TRACE(id);
        auto& users = members[id];
        std::int64_t eligible = 0, returned = 0, shop = 0, ads = 0;
        std::vector<double> best;
        for (auto& u : users) {
            // Days are calendar days, not 24 hours from the join: p3 joined at 15:00 and counts as
            // back at 08:00 the next morning, only 17 hours later.
            double day = std::floor(joinOf(u) / kDay) * kDay;
            // The next day must have begun by kNow. For a join yesterday it began at kToday,
            // twelve hours ago; for p5 it begins twelve hours from now, so p5 is left out.
            bool canReturn = day + kDay <= kNow;
            eligible += canReturn;
            bool back = false;
            int top = 0;
            bool reachedShop = false;
            for (auto& e : seed.events) {
                if (e.user != u) continue;
                if (e.name == "Session" && e.at >= day + kDay && e.at < day + 2 * kDay) back = true;
                // Only first-session levels count here: 6 for p1 and 8 for p3, which makes the
                // median of bucket 1 equal to 7.
                if (e.name == "LootUnlocked" && e.session == 1) top = std::max(top, e.fields.value("type", 0));
                // Reaching the shop means unlocking level 5, in whichever session.
                if (e.name == "LootUnlocked" && e.fields.value("type", 0) == 5) reachedShop = true;
                // Only paid ads are counted. Bucket 1 has two from p1 and one from p3, which is
                // 1.5 per player.
                if (e.name == "AdClosed" && e.fields.value("success", false)) ++ads;
            }
            // Counted only for eligible players, so the returned can never outnumber those who
            // could return.
            returned += canReturn && back;
            shop += reachedShop;
            // A player without any level goes in as 0 instead of being skipped: bucket 2 has 2
            // from p2 and 0 from p5, so its median is 1.
            best.push_back(top);
        }
        EXPECT_EQ(bucket["joined"], users.size());
        EXPECT_EQ(bucket["d1Eligible"], eligible);
        EXPECT_EQ(bucket["d1Returned"], returned);
        EXPECT_EQ(bucket["reachedShop"], shop);
        EXPECT_DOUBLE_EQ(bucket["medianBestLevel"].get<double>(), medianOf(best));
        EXPECT_DOUBLE_EQ(bucket["adsPerPlayer"].get<double>(), static_cast<double>(ads) / users.size());
    }
    // Bucket 2 reached the shop less often than bucket 1 (0 of 2 against 2 of 2): the
    // interval of the difference holds the observed -1 and lies below zero.
    const Json& diff = t1["buckets"][1]["vsControl"]["shopShare"];
    EXPECT_DOUBLE_EQ(diff["value"].get<double>(), -1.0);
    // -1 is the lowest value a difference of shares can take; the tiny allowance only covers
    // rounding at that edge.
    EXPECT_LE(diff["interval"][0].get<double>(), -1.0 + 1e-9);
    EXPECT_LT(diff["interval"][1].get<double>(), 0);
    // The first bucket is the one the others are compared with, so it carries no comparison of its
    // own.
    EXPECT_FALSE(t1["buckets"][0].contains("vsControl"));

    // A test nobody joined still lists its buckets, with nothing to divide by.
    const Json& t2 = b["tests"][1];
    ASSERT_EQ(t2["buckets"].size(), 2u);
    for (const Json& bucket : t2["buckets"]) {
        EXPECT_EQ(bucket["joined"], 0);
        EXPECT_TRUE(bucket["d1"].is_null());
        EXPECT_TRUE(bucket["medianBestLevel"].is_null());
        EXPECT_TRUE(bucket["shopInterval"].is_null());
    }
    EXPECT_TRUE(t2["buckets"][1]["vsControl"]["shopShare"]["interval"].is_null());
}

TEST_P(DashboardTest, OverviewErrorsAdsAndPlayerLookup) {
    Json o = get("/api/overview");
    // Players are counted by their sessions, which is why p9, with events today but no session, is
    // not among them.
    EXPECT_EQ(o["today"]["players"], 4);    // p1, p3, p4, p5 started a session today
    EXPECT_EQ(o["today"]["new"], 1);        // p5
    EXPECT_EQ(o["today"]["returning"], 3);
    EXPECT_EQ(o["week"]["players"], 5);
    // Everyone but p4, whose only session in the seed is number 5.
    EXPECT_EQ(o["week"]["new"], 4);
    EXPECT_EQ(o["errorsLastHour"], 50);
    EXPECT_EQ(o["gameData"]["served"], "stamp-7");
    std::int64_t lastHour = 0;
    // The chart has 60 whole minutes and ends with the current one, so at noon it starts at 11:01.
    // The last seeded event is p5's at 10:01, so this sum is 0 and the chart holds just the two
    // odd records.
    for (auto& e : seed.events) lastHour += e.at >= std::floor(kNow / 60) * 60 - 59 * 60;
    std::int64_t charted = 0;
    for (auto& p : o["eventsPerMinute"]) charted += p[1].get<std::int64_t>();
    EXPECT_EQ(charted, lastHour + 2);  // and the two events whose bodies cannot be read
    ASSERT_EQ(o["eventsPerMinute"].size(), 60u);
    // Charted in their own minute (the one before the current one): 5 s before noon.
    EXPECT_EQ(o["eventsPerMinute"][58][1], 2);
    EXPECT_EQ(o["instances"].size(), 1u);

    Json e = get("/api/errors?from=2027-01-03&to=2027-01-04");
    EXPECT_EQ(e["total"], 51);
    ASSERT_EQ(e["byCondition"].size(), 2u);
    // The most frequent condition is expected first, here 50 against 1.
    const Json& flood = e["byCondition"][0];
    EXPECT_EQ(flood["condition"], "NullReference in Board");
    EXPECT_EQ(flood["count"], 50);
    EXPECT_EQ(flood["players"], 1);
    EXPECT_DOUBLE_EQ(flood["firstSeen"].get<double>(), kNow - 3000);
    EXPECT_DOUBLE_EQ(flood["lastSeen"].get<double>(), kNow - 3000 + 490);
    // The example is the latest error of the group: i = 49 is the one stored at kNow - 3000 + 490,
    // the same time as lastSeen.
    EXPECT_EQ(flood["example"]["stackTrace"], "trace 49");
    // Per hour from the first day's midnight: the flood fills the last hour before noon.
    ASSERT_EQ(e["seriesWidth"], 3600);
    std::map<double, std::int64_t> perHour;
    // Rounds down to whole hours counted from the first day's midnight. The flood starts 35 hours
    // and 10 minutes after it, so all 50 errors land in the point at hour 35, and p1's single
    // error in the one at hour 13.
    for (auto& x : seed.errors) perHour[std::floor((x.at - kYesterday) / 3600) * 3600 + kYesterday]++;
    // An hour without errors is absent from the map and reads as 0 here, so a quiet point in the
    // series has to be 0 as well.
    for (auto& point : e["series"]) EXPECT_EQ(point[1], perHour[point[0].get<double>()]) << point[0];

    Json a = get("/api/ads?from=2027-01-03&to=2027-01-04");
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> byPlacement;
    for (auto& x : seed.events)
        if (x.name == "AdClosed") {
            // Grouped by placement and type together: "1/Rewarded" gets 3 closed and 2 paid,
            // "2/Interstitial" gets 1 and 1.
            auto& [closed, paid] = byPlacement[x.fields["placement"].get<std::string>() + "/" + x.fields["type"].get<std::string>()];
            ++closed;
            paid += x.fields["success"].get<bool>();
        }
    // Checked before the loop, because looking up an unexpected row below would add an empty pair
    // to the map.
    ASSERT_EQ(a["byPlacement"].size(), byPlacement.size());
    for (auto& row : a["byPlacement"]) {
        auto& [closed, paid] = byPlacement[row["placement"].get<std::string>() + "/" + row["type"].get<std::string>()];
        EXPECT_EQ(row["closed"], closed);
        EXPECT_EQ(row["paid"], paid);
    }

    Json p = get("/api/player?id=p1");
    EXPECT_TRUE(p["found"]);
    EXPECT_EQ(p["sessions"].size(), 2u);
    EXPECT_EQ(p["bestLevel"], 6);
    // One entry for each of the levels 1 to 6, since each of them was a new best for p1.
    EXPECT_EQ(p["bestLevelOverTime"].size(), 6u);
    EXPECT_EQ(p["lastErrors"].size(), 1u);
    // Newest first: p1's last event is the ad closed a minute after the start of the second
    // session.
    EXPECT_EQ(p["lastEvents"][0]["name"], "AdClosed");
    // An unknown player is a normal answer with status 200, which get checks, and not a 404.
    EXPECT_FALSE(get("/api/player?id=nobody")["found"]);
}

// Goes through answerNow directly, so statuses are checked without a socket in between.
TEST_P(DashboardTest, RefusesWhatItShouldNotAnswer) {
    struct Case {
        const char* target;
        // The whole value of the Authorization header, scheme included; empty stands for a request
        // without one.
        std::string auth;
        int status;
    };
    // The pages themselves open without a token, but the figures don't. A token in the query is
    // refused even beside a correct header, while the scheme's name may be in lower case. The 400
    // cases are a day that doesn't exist, a range that runs backwards, a range of seven years, a
    // missing id and a broken percent escape.
    const Case cases[] = {
        {"/api/overview", "", 401},
        {"/api/overview", "Bearer wrong-token-of-some-length", 401},
        {"/api/overview", std::string("Basic ") + kToken, 401},
        {"/api/overview", std::string("Bearer ") + kToken + "x", 401},
        {"/api/overview", "Bearer", 401},
        {"/api/nothing", "", 401},  // no telling which sections exist without the token
        {"/api/overview?token=0123456789abcdef-the-test-token", kBearer, 401},
        {"/api/overview?access_token=x", kBearer, 401},
        {"/api/overview", std::string("bearer ") + kToken, 200},
        {"/api/nothing", kBearer, 404},
        {"/api/funnel?from=2027-02-30", kBearer, 400},
        {"/api/funnel?from=2027-01-05&to=2027-01-04", kBearer, 400},
        {"/api/funnel?from=2020-01-01&to=2027-01-04", kBearer, 400},
        {"/api/player", kBearer, 400},
        {"/api/player?id=%zz", kBearer, 400},
        {"/dashboard/", "", 200},
        {"/dashboard/dygraph.min.js", "", 200},
        {"/dashboard/../server.db", "", 404},
        {"/dashboard", "", 301},
    };
    for (const Case& c : cases) {
        AdminAnswer a = site->answerNow({"GET", c.target, c.auth});
        EXPECT_EQ(a.status, c.status) << c.target << " with '" << c.auth << "'";
        // All refusals share one body, so the answer doesn't tell a missing token from a wrong
        // one, or a real section from an invented one.
        if (c.status == 401) {
            EXPECT_EQ(a.body, "unauthorized\n") << c.target;
        }
    }
    // The token is right here, so it is the method alone that is refused.
    EXPECT_EQ(site->answerNow({"POST", "/api/overview", kBearer}).status, 405);
}

// Runs each TEST_P above once per engine, against the same expectations.
INSTANTIATE_TEST_SUITE_P(Engines, DashboardTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

// Plain arithmetic with no database, so it runs once and not per engine.
TEST(DashboardIntervals, WilsonNewcombeAndBootstrap) {
    // Half of ten gives an interval symmetric around 0.5, about 0.263 to either side.
    auto w = wilson(5, 10);
    ASSERT_TRUE(w);
    EXPECT_NEAR(w->low, 0.2366, 1e-4);
    EXPECT_NEAR(w->high, 0.7634, 1e-4);
    // With no successes the lower end is exactly 0, but the upper end stays well above it: ten
    // failures don't prove a share of zero.
    auto none = wilson(0, 10);
    EXPECT_DOUBLE_EQ(none->low, 0);
    EXPECT_NEAR(none->high, 0.2775, 1e-4);
    // Without any trials there is no share, so the result is empty instead of an interval from 0
    // to 1.
    EXPECT_FALSE(wilson(0, 0));
    // Newcombe's own worked example: 56/70 against 48/80.
    auto d = shareDifference(48, 80, 56, 70);
    // The first pair is what the second is compared with: 56/70 - 48/80 = 0.8 - 0.6 = 0.2, which
    // lies between the two ends below.
    ASSERT_TRUE(d);
    EXPECT_NEAR(d->low, 0.0524, 1e-4);
    EXPECT_NEAR(d->high, 0.3339, 1e-4);

    // A histogram maps a level to its number of players, so this is 130 players with median 4.
    // Compared with itself, the interval has to include 0.
    Histogram same{{3, 40}, {4, 50}, {5, 40}};
    auto noise = medianDifference(same, same);
    ASSERT_TRUE(noise);
    EXPECT_TRUE(noise->contains(0));
    // When all players of a side share one level, each resample has the same median, so both ends
    // are exactly 7 - 3 = 4.
    auto apart = medianDifference(Histogram{{3, 100}}, Histogram{{7, 100}});
    EXPECT_DOUBLE_EQ(apart->low, 4);
    EXPECT_DOUBLE_EQ(apart->high, 4);
    EXPECT_DOUBLE_EQ(*median(Histogram{{1, 1}, {2, 1}}), 1.5);
    EXPECT_FALSE(medianDifference(Histogram{}, same));
    // One player against three tells nothing, however far apart their levels.
    EXPECT_FALSE(medianDifference(Histogram{{3, 3}}, Histogram{{2, 1}}));
}

// ---- over real HTTP, against the real server ----

struct HttpResult {
    // Stays 0 when the connection fails or the answer is too short to hold a status.
    int status = 0;
    std::string head, body;
};

// Each line in headers must bring its own "\r\n", since the text is pasted into the request as it
// is. The request asks the server to close the connection, and that close is what ends the reading
// loop.
HttpResult httpGet(std::uint16_t port, const std::string& target, const std::string& headers = "") {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    HttpResult r;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return r;
    }
    std::string request = "GET " + target + " HTTP/1.1\r\nHost: localhost\r\n" + headers + "Connection: close\r\n\r\n";
    (void)::send(fd, request.data(), request.size(), 0);
    std::string all;
    char buf[65536];
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) all.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    // If the blank line never came, substr with npos puts everything into head and the body stays
    // empty.
    auto split = all.find("\r\n\r\n");
    r.head = all.substr(0, split);
    r.body = split == std::string::npos ? "" : all.substr(split + 4);
    // "HTTP/1.1 " is nine characters long, so the three digits of the status start at position 9.
    if (all.size() > 12) r.status = std::stoi(all.substr(9, 3));
    return r;
}

// Starts the server three times from one folder: with a token file, without one, and with a token
// that is too short.
TEST(DashboardServer, ServedBehindItsTokenAndAbsentWithoutIt) {
    TempDir dir;
    std::string tokenFile = dir.path() + "/token";
    std::string token = "Zx81-live-ops-token-for-this-test";
    {
        // The temporary stream is closed at the end of this statement, so the token is on disk
        // before the server starts.
        std::ofstream(tokenFile) << token << "\n";
    }
    std::filesystem::permissions(tokenFile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    writeFile(dir.path() + "/data.json", gameDocument("v1").dump());
    // The arguments without the token file, shared by all three runs.
    std::vector<std::string> base{"--db", dir.path() + "/s.db", "--game-data", dir.path() + "/data.json"};
    {
        auto args = base;
        args.insert(args.end(), {"--admin-token-file", tokenFile});
        ServerProcess server(args, dir.path() + "/server.log");
        auto page = httpGet(server.port(), "/dashboard/");
        EXPECT_EQ(page.status, 200);
        EXPECT_NE(page.body.find("dashboard.js"), std::string::npos);
        EXPECT_NE(page.head.find("Content-Security-Policy: default-src 'none'"), std::string::npos);
        EXPECT_EQ(httpGet(server.port(), "/api/overview").status, 401);
        // This value ends in the real token, so a comparison that only looked for the token inside
        // the header would let it through.
        EXPECT_EQ(httpGet(server.port(), "/api/overview", "Authorization: Bearer not-" + token + "\r\n").status, 401);
        // The header alone would be accepted; the token in the address is what gets the request
        // refused. It also puts the token into a request target, which makes the log check below
        // worth having.
        EXPECT_EQ(httpGet(server.port(), "/api/overview?token=" + token, "Authorization: Bearer " + token + "\r\n").status, 401);
        auto ok = httpGet(server.port(), "/api/overview", "Authorization: Bearer " + token + "\r\n");
        EXPECT_EQ(ok.status, 200);
        EXPECT_TRUE(Json::parse(ok.body).contains("today"));
        EXPECT_NE(ok.head.find("Cache-Control: no-store"), std::string::npos);
        // Stopped before the log is searched, so that what it writes while stopping is covered
        // too.
        server.terminate();
        EXPECT_EQ(server.log().find(token), std::string::npos) << "the token reached the log";
    }
    {
        // Without a token file the dashboard doesn't exist at all: even a request with a token
        // gets 404, not 401.
        ServerProcess server(base, dir.path() + "/server2.log");
        EXPECT_EQ(httpGet(server.port(), "/dashboard/").status, 404);
        EXPECT_EQ(httpGet(server.port(), "/api/overview", "Authorization: Bearer " + token + "\r\n").status, 404);
    }
    {
        // A short token is refused at start, and the message names the file, not the token.
        std::ofstream(tokenFile) << "abc123\n";
        auto args = base;
        args.insert(args.end(), {"--admin-token-file", tokenFile});
        std::string log = dir.path() + "/server3.log";
        // The start itself has to fail, and ServerProcess reports that from its constructor; the
        // reason is then read from the log file.
        EXPECT_THROW(ServerProcess(args, log), std::runtime_error);
        std::ifstream in(log);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("shorter than"), std::string::npos) << text;
        EXPECT_EQ(text.find("abc123"), std::string::npos);
    }
}

// Several instances on one PostgreSQL database: each one's overview lists them all, with the
// game data each serves.
TEST(DashboardServer, OnPostgresTheOverviewListsEveryInstance) {
    TempDir dir;
    std::string tokenFile = dir.path() + "/token";
    std::string token = "pg-live-ops-token-for-this-test";
    {
        std::ofstream(tokenFile) << token << "\n";
    }
    std::filesystem::permissions(tokenFile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    writeFile(dir.path() + "/a.json", gameDocument("stamp-a").dump());
    writeFile(dir.path() + "/b.json", gameDocument("stamp-b").dump());
    std::string url = pgcluster::PgCluster::shared().createDatabase();
    // Both servers share the database and the token; only the game data differs, so the stamp
    // tells them apart.
    auto args = [&](const char* data) {
        return std::vector<std::string>{"--db", url, "--game-data", dir.path() + "/" + data, "--admin-token-file", tokenFile};
    };
    // Both start at once on the fresh database: they take turns building the dashboard's
    // functions and indexes.
    auto starting = std::async(std::launch::async,
                               [&] { return std::make_unique<ServerProcess>(args("b.json"), dir.path() + "/b.log"); });
    // Built on this thread while the other constructor runs on its own. If this one throws, the
    // future's destructor still waits for the other to finish.
    ServerProcess a(args("a.json"), dir.path() + "/a.log");
    // Waits for the second server, and rethrows here whatever its constructor threw.
    std::unique_ptr<ServerProcess> started = starting.get();
    ServerProcess& b = *started;
    std::string auth = "Authorization: Bearer " + token + "\r\n";
    // Both are asked, since each has to list the other as well as itself.
    for (ServerProcess* server : {&a, &b}) {
        auto answer = httpGet(server->port(), "/api/overview", auth);
        ASSERT_EQ(answer.status, 200) << answer.body;
        Json o = Json::parse(answer.body);
        std::map<std::string, std::string> stamps;
        // Keyed by name, so two instances under one name would collapse into a single entry and
        // fail the size check.
        for (auto& i : o["instances"]) stamps[i["name"]] = i["stamp"];
        ASSERT_EQ(stamps.size(), 2u) << o["instances"].dump();
        // Named by machine and port: one name per instance's port.
        std::set<std::string> served, ports;
        for (auto& [name, stamp] : stamps) {
            served.insert(stamp);
            // The port is what follows the last colon, whatever the machine's part of the name
            // contains.
            ports.insert(name.substr(name.rfind(':') + 1));
        }
        EXPECT_EQ(ports, (std::set<std::string>{std::to_string(a.port()), std::to_string(b.port())}));
        EXPECT_EQ(served, (std::set<std::string>{"stamp-a", "stamp-b"}));
    }
}

}  // namespace
}  // namespace vantrel::test
