/*
 * Runs the bucket test logic on small game-data tables built in code and reads the outcome from
 * the player's row, the coins, the recorded events, the log and the gateway's pending callbacks.
 * The fixture installs a player and an analytics recorder before each test; the tables must be
 * added before BucketTests is called. Membership lives in the row's bucket_test and bucket fields,
 * where 0 means none, so a test sets them by hand to begin from any state and then starts the
 * logic again.
 */
#include "core/Helpers.h"
#include "engine/platform/AnalyticsService.h"
#include "online/Authentication.h"
#include "online/BigData.h"
#include "online/BucketTests.h"
#include "online/Gateway.h"
#include "store/StoreFixture.h"
#include "support/RecordingAnalytics.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {
// Adds the amount to currency row 1, the same row that coins() reads, so a payout shows up
// directly as a difference in coins.
Value coinPayout(int amount) {
    return Value::parse(R"([{"type":"cell","rowSet":"currencies","rowKey":"1","column":"amount","operator":"+","target":)" +
                        std::to_string(amount) + "}]");
}
}  // namespace

class BucketTestsTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        auto rec = std::make_unique<RecordingAnalytics>();
        // The service takes ownership of the recorder in the next line; this pointer only borrows
        // it and must not be used once TearDown has emptied the service.
        analytics = rec.get();
        AnalyticsService::set(std::move(rec));
        user = Zorvane::Get<User>("player");
        Game::SetMe(user.get());
        row = user->defaultRow();
        row->set("first_session_time", Helpers::UnixSystemTime() - 10);
    }
    void TearDown() override {
        AnalyticsService::set(nullptr);
        StoreTest::TearDown();
    }
    // Game-data tables are objects keyed by row id.
    static Value keyed(const Value& rows) {
        // The id becomes a text key, 3 turning into "3". Two rows with the same id would leave
        // only the later one.
        Value out = Value::object();
        for (auto& r : rows) out[toText(r["id"])] = r;
        return out;
    }
    void tests(const Value& rows) { addTable("bucket_tests", keyed(rows)); }
    void buckets(const Value& rows) { addTable("bucket_test_buckets", keyed(rows)); }
    // A max_age of 0 sets no limit: the fixture's player is already 10 s old and still joins such
    // a test.
    Value test(int id, const char* phase, const char* version = "1.0.0", int maxAge = 0) {
        return {{"id", id}, {"phase", phase}, {"max_age", maxAge}, {"join_min_version", version}};
    }
    // Entering pays 5 and leaving pays 100, so the coin difference tells which payouts ran: 5,
    // 100, or 105 for both.
    Value bucket(int id, int testId, int weight = 1) {
        return {{"id", id},
                {"bucket_test", testId},
                {"weight", weight},
                {"enter_payout", coinPayout(5)},
                {"exit_payout", coinPayout(100)}};
    }
    int coins() { return user->currencies().get(Value(1))->get<int32_t>("amount"); }
    std::vector<std::string> eventNames() {
        std::vector<std::string> out;
        for (auto& e : analytics->entries) out.push_back(e.name);
        return out;
    }

    std::shared_ptr<User> user;
    ZorvaneRowPtr row;
    RecordingAnalytics* analytics = nullptr;
};

TEST_F(BucketTestsTest, JoinMinVersionIsComparedComponentByComponent) {
    // An equal version is allowed: 1.0.7 passes and 1.0.8 does not. 0.9.99 passes because its
    // first number already decides, whatever follows. Text that is not three numbers gives no
    // answer at all, which is different from a refusal.
    const std::pair<const char*, std::optional<bool>> cases[] = {
        {"1.0.7", true},   {"0.9.99", true},  {"1.0.8", false}, {"1.1.0", false},    {"2.0.0", false},
        {"1.0", std::nullopt}, {"1.0.7.1", std::nullopt}, {"a.b.c", std::nullopt}, {"1..7", std::nullopt},
    };
    for (auto& [text, expected] : cases) EXPECT_EQ(BucketTests::VersionAllows(text), expected) << text;
}

TEST_F(BucketTestsTest, JoinsAnOpenTestPaysEntersAndReportsUntilConfirmed) {
    tests(Value::array({test(3, "Filling")}));
    buckets(Value::array({bucket(12, 3)}));
    int before = coins();
    LogCapture log;
    BucketTests::Initialize();
    EXPECT_EQ(row->get<int32_t>("bucket_test"), 3);
    EXPECT_EQ(row->get<int32_t>("bucket"), 12);
    EXPECT_EQ(coins(), before + 5);
    EXPECT_EQ(eventNames(), std::vector<std::string>{"BucketTestEnter"});
    EXPECT_EQ(log.count("Bucket Test is 3.12"), 1);
    EXPECT_EQ(Gateway::PendingCallbacks(), 1u) << "the join is reported";
    // The test plays the server's answers itself. Neither a refusal nor an answer without the
    // field may mark the join as reported; only a true one does.
    BucketTests::JoinCallback(Value{{"joined", false}});
    EXPECT_FALSE(row->get<bool>("bucket_test_reported"));
    BucketTests::JoinCallback(Value{{"other", 1}});
    EXPECT_FALSE(row->get<bool>("bucket_test_reported"));
    BucketTests::JoinCallback(Value{{"joined", true}});
    EXPECT_TRUE(row->get<bool>("bucket_test_reported"));
}

TEST_F(BucketTestsTest, MaxAgeIsCountedInWholeSecondsSinceTheFirstSession) {
    tests(Value::array({test(1, "Filling", "1.0.0", 86400)}));
    buckets(Value::array({bucket(10, 1)}));
    // 86399.5 s counts as 86399 whole seconds, below the limit of 86400, so the player joins. At
    // 86400 exactly the test is closed to them.
    row->set("first_session_time", Helpers::UnixSystemTime() - 86399.5);
    BucketTests::Initialize();
    EXPECT_EQ(row->get<int32_t>("bucket_test"), 1);

    row->set("bucket_test", 0);
    row->set("bucket", 0);
    row->set("first_session_time", Helpers::UnixSystemTime() - 86400.0);
    BucketTests::Initialize();
    EXPECT_EQ(row->get<int32_t>("bucket_test"), 0);
}

TEST_F(BucketTestsTest, EndedOrMissingTestIsLeftAndAnotherJoinedInTheSameStart) {
    tests(Value::array({test(1, "Complete"), test(2, "Filling")}));
    buckets(Value::array({bucket(10, 1), bucket(20, 2)}));
    row->set("bucket_test", 1);
    row->set("bucket", 10);
    // Set from the old test, so the check below proves that a new join clears it; otherwise the
    // new bucket would pass for already reported.
    row->set("bucket_test_reported", true);
    int before = coins();
    BucketTests::Initialize();
    EXPECT_EQ(coins(), before + 100 + 5) << "exit payout, then the new bucket's enter payout";
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"BucketTestExit", "BucketTestEnter"}));
    EXPECT_EQ(row->get<int32_t>("bucket"), 20);
    EXPECT_FALSE(row->get<bool>("bucket_test_reported"));
    EXPECT_EQ(Gateway::PendingCallbacks(), 1u) << "the new join is reported at once";

    // A test the game data no longer lists counts as ended; its bucket is gone too, so
    // leaving pays nothing and logs no event.
    row->set("bucket_test", 99);
    row->set("bucket", 990);
    analytics->entries.clear();
    before = coins();
    BucketTests::Initialize();
    EXPECT_EQ(row->get<int32_t>("bucket_test"), 2);
    EXPECT_EQ(eventNames(), std::vector<std::string>{"BucketTestEnter"});
    EXPECT_EQ(coins(), before + 5);
}

TEST_F(BucketTestsTest, DataErrorsAreSkippedWithOneLine) {
    // Test 1 has a usable bucket, so its version text alone rules it out. With all three skipped
    // the player stays in no test, and the closing summary line is still written.
    tests(Value::array({test(1, "Filling", "one.two"), test(2, "Filling"), test(3, "Filling")}));
    // Test 2 has no buckets; test 3's buckets all weigh 0, so no draw could pick one.
    buckets(Value::array({bucket(10, 1), bucket(30, 3, 0), bucket(31, 3, 0)}));
    LogCapture log;
    BucketTests::Initialize();
    EXPECT_EQ(row->get<int32_t>("bucket_test"), 0);
    EXPECT_EQ(row->get<int32_t>("bucket"), 0);
    EXPECT_EQ(log.count("join_min_version is not three whole numbers"), 1);
    EXPECT_EQ(log.count("it has no buckets"), 1);
    EXPECT_EQ(log.count("Skipping bucket test 3: all its buckets weigh 0"), 1);
    EXPECT_EQ(log.count("REPORTING JOIN"), 0);
    EXPECT_EQ(log.count("Bucket Test is 0.0"), 1);
    EXPECT_TRUE(eventNames().empty());
}

TEST_F(BucketTestsTest, TwoOpenTestsAreJoinedAboutEquallyOften) {
    tests(Value::array({test(1, "Filling"), test(2, "Filling")}));
    buckets(Value::array({bucket(10, 1), bucket(20, 2)}));
    int first = 0;
    for (int i = 0; i < 400; ++i) {
        row->set("bucket_test", 0);
        row->set("bucket", 0);
        BucketTests::JoinAvailableBucketTest();
        first += row->get<int32_t>("bucket_test") == 1 ? 1 : 0;
    }
    // 400 even draws give 200 on average with a standard deviation of 10. The bounds lie six
    // deviations away, so chance alone practically never fails this test.
    EXPECT_GT(first, 140);
    EXPECT_LT(first, 260);
}
