#include <filesystem>
#include <future>
#include <thread>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Report.h"
#include "Schema.h"
#include "Sqlite.h"
#include "Store.h"
#include "support/TestSupport.h"

namespace vantrel::test {
namespace {

using namespace server;
using namespace std::chrono_literals;

// The body is put together by hand without escaping, so name must need none in JSON.
EventRecord event(const std::string& name, std::optional<std::string> user = std::nullopt, int seq = 0) {
    EventRecord e;
    e.receivedAt = 1.7e9;
    e.name = name;
    e.userId = std::move(user);
    e.seq = seq;
    e.body = "{\"_name\":\"" + name + "\",\"_seq\":" + std::to_string(seq) + "}";
    return e;
}

std::int64_t count(const std::string& db, const char* sql) {
    Database d(db, Database::Mode::ReadOnly);
    Statement q(d, sql);
    q.step();
    return q.columnInt(0);
}

class StoreTest : public ::testing::Test {
protected:
    StoreOptions options(std::chrono::milliseconds delay = 20ms) {
        StoreOptions o;
        o.path = path;
        o.maxDelay = delay;
        return o;
    }
    TempDir dir;
    std::string path = dir.path() + "/server.db";
};

TEST_F(StoreTest, WritesInBatchesAndKeepsEveryColumn) {
    auto o = options(10s);
    // With 100 records to a batch, 250 need at most three: 100, 100 and 50. The ten second delay
    // keeps the timer from cutting batches short.
    o.maxBatch = 100;
    Store store(o);
    for (int i = 0; i < 250; ++i) ASSERT_EQ(store.submit(event("Tick", "u", i)), Store::Submit::Accepted);
    store.flush();
    auto s = store.stats();
    EXPECT_EQ(s.stored, 250u);
    EXPECT_GE(s.batches, 1u);
    EXPECT_LE(s.batches, 3u);
    EXPECT_EQ(count(path, "SELECT COUNT(*) FROM events"), 250);
    // 0 + 1 + ... + 249 is 31125; this checks the seq values, which the count alone does not.
    EXPECT_EQ(count(path, "SELECT SUM(seq) FROM events"), 249 * 250 / 2);

    EventRecord e = event("Full");
    e.appTime = 2.5;
    e.game = "vantrel";
    store.submit(std::move(e));
    store.flush();
    Database d(path, Database::Mode::ReadOnly);
    // userId and session were left unset and must come back as NULL, not as empty text or zero.
    Statement q(d, "SELECT name, user_id IS NULL, game, session IS NULL, body FROM events WHERE name = 'Full'");
    ASSERT_TRUE(q.step());
    EXPECT_EQ(q.columnText(0), "Full");
    EXPECT_EQ(q.columnInt(1), 1);
    EXPECT_EQ(q.columnText(2), "vantrel");
    EXPECT_EQ(q.columnInt(3), 1);
    EXPECT_EQ(q.columnText(4), "{\"_name\":\"Full\",\"_seq\":0}");
    // WAL mode is kept in the database file, so this second connection sees what the store set.
    Statement mode(d, "PRAGMA journal_mode");
    mode.step();
    EXPECT_EQ(mode.columnText(0), "wal");
}

TEST_F(StoreTest, CloseWritesWhatIsStillQueuedAndCompletionsFollowTheCommit) {
    Store store(options(1h));
    std::promise<std::int64_t> seenAtCompletion;
    JoinRecord j;
    j.userId = "u";
    j.bucket = 12;
    j.bucketTest = 3;
    j.body = "{}";
    for (int i = 0; i < 10; ++i) store.submit(event("Queued"));
    EXPECT_EQ(count(path, "SELECT COUNT(*) FROM events"), 0);  // still waiting for its batch
    // A record whose sender waits for the answer does not wait for the delay: its batch goes
    // as soon as the writer is free, and takes everything queued before it.
    store.submit(std::move(j), [&](bool ok) {
        // Counts from inside the completion: the join is already visible to another connection
        // there, so the commit came first. -1 marks a failed write.
        seenAtCompletion.set_value(ok ? count(path, "SELECT COUNT(*) FROM bucket_joins") : -1);
    });
    EXPECT_EQ(seenAtCompletion.get_future().get(), 1);
    EXPECT_EQ(count(path, "SELECT COUNT(*) FROM events"), 10);
    for (int i = 0; i < 5; ++i) store.submit(event("Queued"));
    // Ten events are in; close() must write the last five without waiting the hour.
    store.close();
    EXPECT_EQ(count(path, "SELECT COUNT(*) FROM events"), 15);
    EXPECT_EQ(store.submit(event("Late")), Store::Submit::Closed);
}

TEST_F(StoreTest, FullQueueLeavesTheRecordWithTheCallerAndWakesItWhenThereIsRoom) {
    auto o = options(1h);
    // Events are taken up to the capacity of 2, session checks up to 2 + 1 = 3, and submitNow()
    // adds a fourth record beyond both.
    o.capacity = 2;
    o.reserve = 1;
    Store store(o);
    SessionRecord check;
    check.body = "{}";
    EXPECT_EQ(store.submit(event("Bulk")), Store::Submit::Accepted);
    EXPECT_EQ(store.submit(event("Bulk")), Store::Submit::Accepted);
    EXPECT_EQ(store.submit(event("Bulk")), Store::Submit::Full);
    // Game-data checks and joins still get in, up to the reserve.
    EXPECT_EQ(store.submit(SessionRecord(check)), Store::Submit::Accepted);
    EXPECT_EQ(store.submit(SessionRecord(check)), Store::Submit::Full);
    EXPECT_TRUE(store.submitNow(SessionRecord(check)));  // over the bound, for a closing connection
    EXPECT_EQ(count(path, "SELECT COUNT(*) FROM events"), 0);

    // A caller that waits for room is woken without the hour's delay, its record still in hand.
    std::promise<void> woken;
    // Held as a Record, so that a refused submit() leaves it intact for the second try.
    Record held = event("Held");
    EXPECT_EQ(store.submit(std::move(held), {}, [&] { woken.set_value(); }), Store::Submit::Full);
    EXPECT_EQ(std::get<EventRecord>(held).name, "Held");
    ASSERT_EQ(woken.get_future().wait_for(5s), std::future_status::ready);
    EXPECT_EQ(store.submit(std::move(held)), Store::Submit::Accepted);
    store.close();
    // Two Bulk and Held; the refused Bulk is not among them. The two sessions below are one from
    // submit() and one from submitNow().
    EXPECT_EQ(count(path, "SELECT COUNT(*) FROM events"), 3);
    EXPECT_EQ(count(path, "SELECT COUNT(*) FROM events WHERE name = 'Held'"), 1);
    EXPECT_EQ(count(path, "SELECT COUNT(*) FROM sessions"), 2);
}

TEST_F(StoreTest, SchemaIsVersionedAndANewerOrForeignFileIsRefused) {
    {
        // No flush() or close() is called: the end of the scope has to write the row.
        Store store(options());
        store.submit(event("Kept"));
    }
    {
        Database d(path, Database::Mode::ReadWriteCreate);
        EXPECT_EQ(schemaVersion(d), kSchemaVersion);
    }
    {
        Store again(options());  // reopening keeps the rows
        again.flush();
    }
    EXPECT_EQ(count(path, "SELECT COUNT(*) FROM events"), 1);

    {
        Database d(path, Database::Mode::ReadWriteCreate);
        d.exec("UPDATE schema_version SET version = 99");
    }
    EXPECT_THROW(Store{options()}, SqliteError);
    EXPECT_THROW(readReport(path), SqliteError);

    std::string foreign = dir.path() + "/foreign.db";
    {
        // This file has a table but no schema_version, so it must be refused rather than given the
        // store's own tables.
        Database d(foreign, Database::Mode::ReadWriteCreate);
        d.exec("CREATE TABLE notes (text TEXT)");
    }
    auto o = options();
    o.path = foreign;
    EXPECT_THROW(Store{o}, SqliteError);
    EXPECT_THROW(readReport(dir.path() + "/missing.db"), SqliteError);
}

TEST_F(StoreTest, ReportCountsWhatWasStored) {
    {
        Store store(options());
        for (int i = 0; i < 3; ++i) store.submit(event("Session", "u1", i));
        store.submit(event("LootUnlocked", "u2"));
        store.submit(event("LootUnlocked", std::nullopt));
        for (const char* condition : {"boom", "boom", "bad\nline\x1b[31m"}) {
            ErrorRecord e;
            e.condition = condition;
            e.userId = "u3";
            e.body = "{}";
            store.submit(std::move(e));
        }
        // Two joins for test 3, bucket 12 and one for bucket 13 make two groups, the larger first.
        for (auto [test, bucket] : {std::pair{3, 12}, {3, 12}, {3, 13}}) {
            JoinRecord j;
            j.userId = "u1";
            j.bucketTest = test;
            j.bucket = bucket;
            j.body = "{}";
            store.submit(std::move(j));
        }
        SessionRecord s;
        s.body = "{}";
        store.submit(SessionRecord(s));
        s.matched = true;
        store.submit(SessionRecord(s));
    }
    ReportData r = readReport(path);
    using P = std::pair<std::string, std::int64_t>;
    EXPECT_EQ(r.eventsByName, (std::vector<P>{{"Session", 3}, {"LootUnlocked", 2}}));
    // u1 and u2 come from events and u3 from errors only; the event without a user adds none.
    EXPECT_EQ(r.distinctUsers, 3);
    // The report data keeps the client's text as stored; the escaping is done in printReport().
    EXPECT_EQ(r.errorsByCondition, (std::vector<P>{{"boom", 2}, {"bad\nline\x1b[31m", 1}}));
    ASSERT_EQ(r.joinsByBucket.size(), 2u);
    EXPECT_EQ(r.joinsByBucket[0].bucket, 12);
    EXPECT_EQ(r.joinsByBucket[0].joins, 2);
    EXPECT_EQ(r.sessionChecks, 2);
    EXPECT_EQ(r.sessionMatches, 1);

    std::ostringstream text;
    printReport(r, text);
    EXPECT_NE(text.str().find("       3  Session\n"), std::string::npos);
    EXPECT_NE(text.str().find("distinct users: 3\n"), std::string::npos);
    EXPECT_NE(text.str().find("       2  3.12\n"), std::string::npos);
    // Client text cannot start a new line or send terminal escapes.
    EXPECT_NE(text.str().find("bad\\x0aline\\x1b[31m"), std::string::npos);
    EXPECT_EQ(text.str().find('\x1b'), std::string::npos);
}

TEST_F(StoreTest, ReportEscapesEveryControlAndDirectionOverrideAndCutsWholeCharacters) {
    ReportData r;
    std::string longName;
    for (int i = 0; i < 100; ++i) longName += "\xc3\xa9";  // 200 bytes of two-byte characters
    longName.insert(0, "x");                                // so byte 120 falls inside one
    // The literal is split because "\x9b31" would be read as one long hex escape.
    r.eventsByName = {{"csi\xc2\x9b" "31m", 1},
                      {"rtl\xe2\x80\xae" "gpj.exe", 1},
                      {"iso\xe2\x81\xa6" "x\xe2\x81\xa9", 1},
                      {"bad\xff\xc3", 1},
                      {longName, 1}};
    std::ostringstream text;
    printReport(r, text);
    const std::string out = text.str();
    EXPECT_NE(out.find("csi\\u009b31m"), std::string::npos) << out;
    EXPECT_NE(out.find("rtl\\u202egpj.exe"), std::string::npos) << out;
    EXPECT_NE(out.find("iso\\u2066x\\u2069"), std::string::npos) << out;
    EXPECT_NE(out.find("bad\\xff\\xc3"), std::string::npos) << out;
    // A lone \xc3 is not looked for, as the valid characters of the long name contain that byte.
    for (const char* raw : {"\xc2\x9b", "\xe2\x80\xae", "\xe2\x81\xa6", "\xff"}) EXPECT_EQ(out.find(raw), std::string::npos);
    // The long name is cut before the character that would pass 120 bytes, so it stays UTF-8.
    auto at = out.find(longName.substr(0, 119));
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(out.substr(at + 119, 3), "...");
    EXPECT_NO_THROW((void)nlohmann::json(out).dump());  // the writer throws on text that is not UTF-8
}

// The write-ahead log is copied back into the database file by the checkpoint thread while the
// server keeps writing, and once a burst ends the rest of it too, however short: the file holds
// the rows long before the store closes (the writer's own copy waits for a log of 256 MiB). The
// short burst stays under the length at which a busy writer asks for a copy.
TEST_F(StoreTest, TheLogIsCopiedIntoTheDatabaseDuringAndAfterABurst) {
    struct Case {
        int events;
        std::uintmax_t leastFileSize;
    };
    const Case cases[] = {{40000, 8u << 20}, {1500, 300u << 10}};  // about 10 MB; about 400 KB
    const std::string padding(200, 'x');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.events);
        auto o = options(5ms);
        o.path = path + "." + std::to_string(c.events);
        o.maxBatch = 500;
        Store store(o);
        for (int i = 0; i < c.events; ++i) {
            auto make = [&] {
                EventRecord e = event("Tick", "u", i);
                e.body = "{\"_seq\":" + std::to_string(i) + ",\"pad\":\"" + padding + "\"}";
                return e;
            };
            while (store.submit(make()) == Store::Submit::Full) store.flush();
        }
        store.waitUntilSettled();
        EXPECT_GE(std::filesystem::file_size(o.path), c.leastFileSize) << "the rows stayed in the log";
        EXPECT_EQ(count(o.path, "SELECT COUNT(*) FROM events"), c.events);
        store.close();
    }
}

}  // namespace
}  // namespace vantrel::test
