/*
 * Moves the player through a bucket test by means of four fields in the default row: bucket_test,
 * bucket, bucket_test_join_time and bucket_test_reported. Initialize leaves an ended test, draws a
 * new one if the player is then in none, and reports the join while the reported flag is false.
 * Only the server's confirmation sets that flag, so an unanswered report is sent again at the next
 * start. Payouts and entry requirements are ZorvaneML expressions read from the type tables.
 */
#include "online/BucketTests.h"

#include <algorithm>
#include <cmath>

#include "core/Config.h"
#include "core/Game.h"
#include "core/Helpers.h"
#include "engine/base/Time.h"
#include "engine/platform/Log.h"
#include "gamedata/TypeSelect.h"
#include "gamedata/TypeTable.h"
#include "online/Authentication.h"
#include "online/BigData.h"
#include "online/Gateway.h"
#include "store/User.h"
#include "zml/ZorvaneML.h"

namespace vantrel {
namespace {

ZorvaneRowPtr me() {
    User* user = Game::Me();
    return user ? user->defaultRow() : nullptr;
}

TypeRowPtr bucketRow() {
    auto row = me();
    if (!row) return nullptr;
    return TypeSelect::Select("bucket_test_buckets", Value(row->get<int32_t>("bucket")));
}

}  // namespace

// Null covers two cases: the player is in no test (id 0), or the id is set but no row is found for
// it. CurrentBucketTestEnded tells them apart.
TypeRowPtr BucketTests::CurrentBucketTest() {
    auto row = me();
    if (!row) return nullptr;
    int32_t id = row->get<int32_t>("bucket_test");
    if (id == 0 || !TypeSelect::Exists("bucket_tests")) return nullptr;
    return TypeSelect::Select("bucket_tests", Value(id));
}

// A joined test whose row has gone counts as ended: with bucket_test 5 and no row 5, the last line
// gives true. With bucket_test 0 it gives false. Initialize checks that the table exists first, so
// a missing table does not end the player's test.
bool BucketTests::CurrentBucketTestEnded() {
    if (auto test = CurrentBucketTest()) return test->getOrDefault<std::string>("phase", "") == "Complete";
    auto row = me();
    return row && row->get<int32_t>("bucket_test") != 0;
}

void BucketTests::Initialize() {
    if (!TypeSelect::Exists("bucket_tests") || !Game::Me()) return;
    // Leaving sets bucket_test to 0, so the next line finds no current test and the player can
    // join another in the same start.
    if (CurrentBucketTestEnded()) ExitFromBucketTest();
    if (!CurrentBucketTest()) JoinAvailableBucketTest();
    auto row = me();
    if (CurrentBucketTest() && !row->get<bool>("bucket_test_reported")) ReportJoin();
    Debug::log("Bucket Test is " + std::to_string(row->get<int32_t>("bucket_test")) + "." +
               std::to_string(row->get<int32_t>("bucket")));
}

void BucketTests::pay(const TypeRow& bucket, const char* column) {
    const Value* ml = bucket.raw(column);
    if (!ml || ml->is_null()) return;
    if (auto expression = ZorvaneML::Make(*ml, Game::Me())) expression->pay();
}

void BucketTests::ExitFromBucketTest() {
    Debug::log("Exiting Bucket Test");
    // The payout and the event need the old bucket, so they come before the fields are zeroed. If
    // the bucket's row has gone, both are skipped but the player still leaves.
    if (auto bucket = bucketRow()) {
        pay(*bucket, "exit_payout");
        Value fields = Value::object();
        fields["bucket_test"] = bucket->get<int32_t>("bucket_test");
        fields["bucket"] = bucket->id();
        BigData::LogEvent("BucketTestExit", std::move(fields));
    }
    auto row = me();
    row->set("bucket_test", 0);
    row->set("bucket", 0);
}

std::optional<bool> BucketTests::VersionAllows(const std::string& text) {
    int64_t parts[3];
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        size_t dot = text.find('.', start);
        if ((i < 2) != (dot != std::string::npos)) return std::nullopt;
        std::string piece = text.substr(start, i < 2 ? dot - start : std::string::npos);
        // Digits only, so signs and spaces are refused before the number is parsed.
        if (piece.empty() || !std::all_of(piece.begin(), piece.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        if (!parseInt64(piece, parts[i])) return std::nullopt;
        // After the third part dot is npos and this wraps to 0, but the loop ends before start is
        // read again.
        start = dot + 1;
    }
    const int64_t app[3] = {Config::Version, Config::SubVersion, Config::Build};
    for (int i = 0; i < 3; ++i) {
        // The first part that differs decides. For app 2.0.0, "1.9.0" is allowed because 1 < 2,
        // and the 9 is never compared.
        if (parts[i] != app[i]) return parts[i] < app[i];
    }
    return true;
}

bool BucketTests::mayJoin(const TypeRow& test) {
    if (test.getOrDefault<std::string>("phase", "") != "Filling") return false;
    int32_t maxAge = test.getOrDefault<int32_t>("max_age", 0);
    if (maxAge > 0) {
        double first = me()->get<double>("first_session_time");
        // With max_age 100 and a first session at 1000, the time 1099.9 gives age 99 and passes,
        // while 1100 gives 100 and is refused. A max_age of 0 or none sets no limit.
        double age = std::trunc(Helpers::UnixSystemTime() - first);
        if (!(age < maxAge)) return false;
    }
    const Value* req = test.raw("req_ml");
    if (req && !req->is_null()) {
        auto expression = ZorvaneML::Make(*req, Game::Me());
        // Only asks whether the requirement could be met; nothing is paid here.
        if (expression && !expression->canAfford()) return false;
    }
    auto allowed = VersionAllows(test.getOrDefault<std::string>("join_min_version", "0.0.0"));
    if (!allowed) {
        Debug::log("Skipping bucket test " + test.idText() + ": join_min_version is not three whole numbers");
        return false;
    }
    if (!*allowed) return false;
    auto buckets = TypeSelect::Select("bucket_test_buckets");
    auto own = buckets ? buckets->where("bucket_test", "=", test.id()) : nullptr;
    if (!own || own->count() == 0) {
        Debug::log("Skipping bucket test " + test.idText() + ": it has no buckets");
        return false;
    }
    // The draw needs some weight; without any it would join the test in no bucket.
    double weight = 0;
    // A negative weight counts as 0, so it cannot cancel another bucket's: -5 and 3 add up to 3.
    for (const auto& bucket : own->rows()) weight += std::max(0, bucket->getOrDefault<int32_t>("weight", 0));
    if (weight <= 0) {
        Debug::log("Skipping bucket test " + test.idText() + ": all its buckets weigh 0");
        return false;
    }
    return true;
}

void BucketTests::JoinAvailableBucketTest() {
    auto tests = TypeSelect::Select("bucket_tests");
    if (!tests) return;
    std::vector<TypeRowPtr> order = tests->sort("id", false);
    // Shuffled so that, with several open tests, the table's order does not decide which one is
    // tried first. The loop stops at the first test that accepts the player.
    Helpers::Shuffle(order);
    for (auto& test : order) {
        if (test && mayJoin(*test)) {
            JoinBucketTest(*test);
            return;
        }
    }
}

// Call only for a test that passed mayJoin, since the draw needs bucket rows with some weight.
// Clearing bucket_test_reported makes Initialize go on to ReportJoin.
void BucketTests::JoinBucketTest(const TypeRow& bucketTest) {
    auto row = me();
    row->set("bucket_test", bucketTest.id());
    row->set("bucket_test_join_time", Helpers::UnixSystemTime());
    row->set("bucket_test_reported", false);
    auto buckets = TypeSelect::Select("bucket_test_buckets");
    TypeRowPtr bucket = buckets ? buckets->where("bucket_test", "=", bucketTest.id())->randomWeighted("weight") : nullptr;
    if (!bucket) return;
    row->set("bucket", bucket->id());
    Value fields = Value::object();
    fields["bucket_test"] = bucket->get<int32_t>("bucket_test");
    fields["bucket"] = bucket->id();
    BigData::LogEvent("BucketTestEnter", std::move(fields));
    pay(*bucket, "enter_payout");
    Debug::log("Joined Bucket Test #" + std::to_string(bucketTest.id()) + " in bucket #" + std::to_string(bucket->id()));
}

void BucketTests::ReportJoin() {
    Debug::log("REPORTING JOIN");
    auto bucket = bucketRow();
    if (!bucket) return;
    auto row = me();
    Value p = Value::object();
    p["userId"] = Authentication::UserId();
    p["appTime"] = fromFloat(static_cast<float>(Time::realtimeSinceStartup()));
    p["localTime"] = Helpers::UnixSystemTime();
    p["game"] = std::string(Config::GameShortId());
    p["session"] = Authentication::Session();
    // Measured from the stored join time, so a report repeated in a later start still tells how
    // long ago the join was.
    p["ago"] = Helpers::UnixSystemTime() - row->get<double>("bucket_test_join_time");
    p["bucket"] = bucket->id();
    p["bucket_test"] = bucket->get<int32_t>("bucket_test");
    Gateway::Send("bucketTestJoin", std::move(p), [](const Value& answer) { JoinCallback(answer); });
}

void BucketTests::JoinCallback(const Value& obj) {
    auto it = obj.find("joined");
    // Only a JSON true confirms. A missing field, 1 or the text "true" leaves the flag false, and
    // the join is reported again at the next start.
    if (it != obj.end() && it->is_boolean() && it->get<bool>()) {
        if (auto row = me()) row->set("bucket_test_reported", true);
    }
}

}  // namespace vantrel
