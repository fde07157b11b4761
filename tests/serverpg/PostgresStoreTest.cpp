// The store and the report on PostgreSQL, beside the same records in a SQLite file.

#include <future>
#include <sstream>

#include <gtest/gtest.h>

#include "PgTestSupport.h"
#include "PostgresSchema.h"
#include "Report.h"
#include "Sqlite.h"
#include "Store.h"
#include "support/TestSupport.h"

namespace vantrel::test {
namespace {

using namespace server;
using namespace std::chrono_literals;

// Records that go through every column, with the text a careless COPY would mangle.
std::vector<Record> awkwardRecords() {
    std::vector<Record> out;
    // "Plain" stands first and last, so one name has a count of two in the report. The bare \N is
    // the mark that COPY's text format reads as NULL, so unescaped it would lose the name.
    const std::vector<std::string> names{"Plain", "tab\there", "line\nend", "back\\slash\\N", "\\N", "ünïcødé ✓",
                                          "cr\rx", "Plain"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        EventRecord e;
        // Steps of an eighth of a second are exact in binary at this size, so no rounding blurs
        // the times.
        e.receivedAt = 1.7e9 + static_cast<double>(i) / 8;
        e.name = names[i];
        // Even records fill the optional columns and odd ones leave them unset, so values and
        // NULLs alternate. Record 0 gets user "u0" and seq 0, a zero that must not be taken for a
        // missing value.
        if (i % 2 == 0) {
            e.userId = "u" + std::to_string(i % 3);
            e.appTime = 512.25;
            e.localTime = 1733312345.125;
            e.seq = static_cast<std::int64_t>(i);
            e.game = "vantrel";
            e.session = -7;
        }
        // In a raw string the \t stays a backslash and a letter, so the body carries a backslash
        // that has to survive as it is.
        e.body = R"({"_name":"x","note":"tab\there"})";
        out.emplace_back(std::move(e));
    }
    ErrorRecord err;
    err.receivedAt = 1.7e9;
    err.condition = "boom\tat\nline";
    err.stackTrace = "at X\n  at Y";
    err.userId = "u9";
    err.version = 1;
    err.build = 42;
    err.body = "{}";
    out.emplace_back(err);
    err.condition = "boom\tat\nline";
    // The first error was copied into the list, so only the second loses its stack trace and gives
    // a NULL.
    err.stackTrace.reset();
    out.emplace_back(err);
    for (int bucket : {2, 1, 2}) {
        JoinRecord j;
        j.receivedAt = 1.7e9;
        j.userId = "u" + std::to_string(bucket);
        j.bucket = bucket;
        j.bucketTest = 3;
        j.ago = 1.5;
        j.body = "{}";
        out.emplace_back(j);
    }
    for (bool matched : {true, false, true}) {
        SessionRecord s;
        s.receivedAt = 1.7e9;
        s.game = "vantrel";
        s.v = 1;
        s.dataTime = matched ? "v1" : "old";
        s.matched = matched;
        s.body = "{}";
        out.emplace_back(s);
    }
    return out;
}

// Takes a file path or a database URL alike, which lets one comparison of text cover both back
// ends.
std::string printed(const std::string& db) {
    std::ostringstream out;
    printReport(readReport(db), out);
    return out.str();
}

// Submits copies, because the caller stores the same list twice. The flush comes before the count
// is read, since an accepted record need not be stored yet. The Store closes on return, before the
// caller opens its own connection.
void storeAll(const std::string& db, const std::vector<Record>& records) {
    StoreOptions o;
    o.path = db;
    Store store(o);
    for (auto r : records) ASSERT_EQ(store.submit(std::move(r)), Store::Submit::Accepted);
    store.flush();
    EXPECT_EQ(store.stats().stored, records.size());
}

TEST(PostgresStore, KeepsEveryColumnAndReportsAsSqliteDoesForTheSameRecords) {
    TempDir dir;
    std::string file = dir.path() + "/server.db";
    std::string url = cluster().createDatabase();
    auto records = awkwardRecords();
    storeAll(file, records);
    storeAll(url, records);

    EXPECT_EQ(printed(url), printed(file));
    // Two empty reports would also be equal, so this pins one line whose count is known.
    EXPECT_NE(printed(url).find("2  Plain"), std::string::npos);

    // Text and NULLs come back exactly as they went in, in the order sent.
    PgConnection db(url);
    // The eight events lead the list, so row i in id order belongs to records[i].
    auto rows = db.query("SELECT name, user_id, app_time, seq, session, body FROM events ORDER BY id");
    ASSERT_EQ(rows.rows(), 8);
    for (int i = 0; i < rows.rows(); ++i) {
        const auto& e = std::get<EventRecord>(records[static_cast<std::size_t>(i)]);
        EXPECT_EQ(rows.text(i, 0), e.name);
        EXPECT_EQ(rows.isNull(i, 1), !e.userId);
        if (e.appTime) {
            EXPECT_EQ(std::stod(rows.text(i, 2)), *e.appTime);
        }
        // Tests whether a seq is present, not its value, so the 0 of record 0 is compared too.
        if (e.seq) {
            EXPECT_EQ(rows.integer(i, 3), *e.seq);
        }
        if (e.session) {
            EXPECT_EQ(rows.integer(i, 4), -7);
        }
        EXPECT_EQ(rows.text(i, 5), e.body);
    }
    auto errors = db.query("SELECT condition, stack_trace IS NULL, build FROM errors ORDER BY id");
    ASSERT_EQ(errors.rows(), 2);
    EXPECT_EQ(errors.text(0, 0), "boom\tat\nline");
    // PostgreSQL sends booleans as the text "f" and "t".
    EXPECT_EQ(errors.text(0, 1), "f");
    EXPECT_EQ(errors.text(1, 1), "t");
    EXPECT_EQ(errors.integer(0, 2), 42);
}

TEST(PostgresStore, ANulCharacterInAFieldDoesNotSinkItsBatch) {
    // PostgreSQL's text holds no NUL; one record with it must not cost the others their place.
    std::string url = cluster().createDatabase();
    EventRecord bad;
    // The length of 8 is needed: without it the string would end at the NUL and be just "nul".
    bad.name = std::string("nul\0here", 8);
    bad.body = "{}";
    EventRecord good;
    good.name = "Good";
    good.body = "{}";
    // The bad record sits between two good ones, so a batch cut short or rolled back shows up in
    // the counts.
    storeAll(url, {good, bad, good});
    EXPECT_EQ(countRows(url, "SELECT COUNT(*) FROM events WHERE name = 'Good'"), 2);
    // 65533 is U+FFFD, the replacement character, which is expected in place of the NUL.
    EXPECT_EQ(countRows(url, "SELECT COUNT(*) FROM events WHERE name = 'nul' || chr(65533) || 'here'"), 1);
}

TEST(PostgresStore, InstancesStartingAtOnceOnAnEmptyDatabaseAllComeUp) {
    std::string url = cluster().createDatabase();
    std::vector<std::future<void>> starts;
    // Each start gets its own thread and its own copy of i, as the loop variable moves on while
    // the threads run.
    for (int i = 0; i < 6; ++i)
        starts.push_back(std::async(std::launch::async, [&, i] {
            EventRecord e;
            e.name = "Start" + std::to_string(i);
            e.body = "{}";
            storeAll(url, {e});
        }));
    // get() rethrows what a thread threw, so a failed start is reported here.
    for (auto& s : starts) EXPECT_NO_THROW(s.get());
    PgConnection db(url);
    EXPECT_EQ(postgresSchemaVersion(db), kPostgresSchemaVersion);
    // Six instances raced to set up the schema, yet only one version row may exist.
    EXPECT_EQ(countRows(url, "SELECT COUNT(*) FROM schema_version"), 1);
    EXPECT_EQ(countRows(url, "SELECT COUNT(*) FROM events"), 6);
}

TEST(PostgresStore, ANewerOrForeignSchemaIsRefused) {
    StoreOptions o;
    o.path = cluster().createDatabase();
    { Store store(o); }
    PgConnection(o.path).exec("UPDATE schema_version SET version = 99");
    // The braces matter: Store(o) as a statement would declare a new variable named o instead of
    // opening a store with these options.
    EXPECT_THROW(Store{o}, StorageError);
    EXPECT_THROW(readReport(o.path), StorageError);

    o.path = cluster().createDatabase();
    // The database is not empty but has no schema_version table, so it must not be taken for a
    // fresh one.
    PgConnection(o.path).exec("CREATE TABLE someone_elses (x INTEGER)");
    EXPECT_THROW(Store{o}, StorageError);

    o.path = cluster().url("no_such_database");
    EXPECT_THROW(Store{o}, StorageError);

    // A database that cannot hold every client's text.
    PgConnection(cluster().url()).exec("CREATE DATABASE latin ENCODING 'LATIN1' TEMPLATE template0");
    o.path = cluster().url("latin");
    EXPECT_THROW(Store{o}, StorageError);
}

}  // namespace
}  // namespace vantrel::test
