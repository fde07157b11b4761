// The live-ops dashboard's queries over one day of 10 million analytics events: a
// day of about 150,000 new and 400,000 returning players (sessions, tutorial, levels, ads,
// bucket joins), 200,000 error reports of a few hundred conditions with one flooding, one
// game-data check per session. Goal: every section under 1 s. Each benchmark times one
// section's whole answer (all of its queries and the intervals), with the dashboard's own
// indexes in place, on a warm page cache.
//
// The database is seeded once into VANTREL_BENCH_DASHBOARD_DB (default
// ./bench-dashboard.db, about 4 GB) and reused while its seed version matches. The *_Postgres
// benchmarks copy the same records into a throwaway PostgreSQL cluster (a few minutes, on the
// first of them), or once into the database VANTREL_BENCH_DASHBOARD_PG names, and time the same
// sections there.
//
// BM_StoreIngest: the server's store taking a day's mix of events from many players (the seed's
// names and bodies) into a fresh SQLite database, without and with the dashboard's indexes:
// what the dashboard costs the writer.

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <thread>

#include <unistd.h>

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "PgCluster.h"
#include "Postgres.h"
#include "Sqlite.h"
#include "Store.h"
#include "admin/Dashboard.h"
#include "admin/PostgresSource.h"
#include "admin/SqliteSource.h"

namespace {

using namespace vantrel::server;
using namespace vantrel::server::admin;

constexpr std::int64_t kEvents = 10'000'000;
// Raise this whenever seed() writes different records: seeded() and pgSeeded() go by this number
// alone, so the old records would otherwise be reused.
constexpr int kSeedVersion = 1;
const double kDayStart = *Dashboard::parseDay("2027-01-04");

std::string dbPath() {
    const char* p = std::getenv("VANTREL_BENCH_DASHBOARD_DB");
    return p ? p : "bench-dashboard.db";
}

// Writes rows through one prepared statement per table, so a row costs a bind and a run, not
// another parse of its SQL. seed() uses it inside one transaction.
class Seeder {
public:
    explicit Seeder(Database& db)
        : _db(db),
          _event(db, "INSERT INTO events (received_at, name, user_id, app_time, local_time, seq, game, session, body) "
                     "VALUES (?1, ?2, ?3, ?4, ?5, ?6, 'vantrel', ?7, ?8)"),
          _join(db, "INSERT INTO bucket_joins (received_at, user_id, bucket, bucket_test, game, session, ago, body) "
                    "VALUES (?1, ?2, ?3, 1, 'vantrel', ?4, 0, '{}')"),
          _error(db, "INSERT INTO errors (received_at, condition, stack_trace, type, user_id, game, session, version, "
                     "sub_version, build, body) VALUES (?1, ?2, ?3, 'Error', ?4, 'vantrel', ?5, 1, 0, 7, '{}')"),
          _check(db, "INSERT INTO sessions (received_at, game, v, s, b, data_time, matched, body) "
                     "VALUES (?1, 'vantrel', 1, 0, 7, ?2, ?3, '{}')") {}

    std::int64_t events = 0;

    // own holds extra JSON members without the outer braces; a comma joins them to the common
    // ones, so "type":3 gives a body that starts {"type":3,"_name":. Nothing is escaped, so the
    // arguments must already be valid inside JSON. The caller keeps one seq per session, and it is
    // raised here after each row.
    void event(const std::string& user, int session, int& seq, double at, const char* name, const std::string& own = "") {
        std::string body = fmt::format(
            R"({{{}"_name":"{}","_userId":"{}","_appTime":{:.2f},"_localTime":{:.3f},"_seq":{},"_game":"vantrel","_session":{},"route":"event"}})",
            own.empty() ? "" : own + ",", name, user, at - kDayStart, at, seq, session);
        _event.bind(1, at + 0.05).bind(2, std::string_view(name)).bind(3, std::string_view(user))
            .bind(4, at - kDayStart).bind(5, at).bind(6, std::int64_t{seq}).bind(7, std::int64_t{session})
            .bind(8, std::string_view(body)).run();
        ++seq;
        ++events;
    }
    void join(const std::string& user, int bucket, double at) {
        _join.bind(1, at).bind(2, std::string_view(user)).bind(3, std::int64_t{bucket}).bind(4, std::int64_t{1}).run();
    }
    void error(const std::string& user, const std::string& condition, double at) {
        _error.bind(1, at).bind(2, std::string_view(condition)).bind(3, std::string_view("at Board.Merge()\nat Loot.Drop()"))
            .bind(4, std::string_view(user)).bind(5, std::int64_t{1}).run();
    }
    // A matched check carries the same data time that servedData() gives; the other carries an
    // older one.
    void check(double at, bool matched) {
        _check.bind(1, at).bind(2, std::string_view(matched ? "2026-12-24T15:00:00Z" : "2026-11-02T09:00:00Z"))
            .bind(3, std::int64_t{matched ? 1 : 0}).run();
    }

private:
    Database& _db;
    Statement _event, _join, _error, _check;
};

// Picked with rng() % 4 below, and kFillers with rng() % 6, so those numbers must follow the
// lengths of the two tables.
const char* kPlacements[][2] = {{"1", "Rewarded"}, {"2", "Interstitial"}, {"4", "Rewarded"}, {"5", "Rewarded"}};
const char* kFillers[] = {"PrivacyPanelOpen", "CrossPromoPlay", "CrossPromoTap", "RatingPrompted", "RatingLater",
                          "PrivacyPanelAdsSet"};

// Deletes whatever is at path and builds the day anew. Store creates the tables and is closed
// before the bulk insert opens the file. The rows go in as one transaction that ends with the
// version row, so a run stopped early leaves no bench_seed table and seeded() turns the file down.
void seed(const std::string& path) {
    std::filesystem::remove(path);
    std::filesystem::remove(path + "-wal");
    std::filesystem::remove(path + "-shm");
    {
        StoreOptions o;
        o.path = path;
        Store store(o);  // the server's own schema
    }
    Database db(path, Database::Mode::ReadWriteCreate);
    // SQLite refuses to change this setting inside a transaction, so it comes before BEGIN.
    db.exec("PRAGMA synchronous = OFF");
    db.exec("BEGIN");
    Seeder s(db);
    // The fixed seed gives the same day on each run of one build. The draws share this generator,
    // so an added or moved draw changes the records after it and calls for a new kSeedVersion.
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> unit(0, 1);
    auto chance = [&](double p) { return unit(rng) < p; };
    std::poisson_distribution<int> ads(1.5), moreAds(2.0), moreSessions(1.0);

    // New players: the first session of each, some asked for the terms, most through the tutorial.
    for (int i = 0; i < 150'000; ++i) {
        std::string user = fmt::format("n{:06d}-{:08x}", i, static_cast<std::uint32_t>(rng()));
        // Leaves the last hour free so that a first session ends within the day: at most 15
        // levels, the last one 30 * 15^1.6 = 2285 s after the start, and the end 60 s later.
        double start = kDayStart + unit(rng) * (86400 - 3600);
        int seq = 0;
        s.check(start, true);
        s.event(user, 1, seq, start, "Session",
                R"("_battery":0.8,"_batteryStatus":"Discharging","_deviceModel":"Pixel 7","_deviceName":"phone","_deviceType":"Handheld","_operatingSystem":"Android 14","_memory":7800,"_v":1,"_s":0,"_b":7)");
        if (chance(0.3)) {
            s.event(user, 1, seq, start + 2, "PrivacyPromptOpen");
            // 0.3 * 0.15 = 4.5% of the new players, about 6,750, leave here with two events, no
            // bucket join and no SessionEnd.
            if (!chance(0.85)) continue;  // never accepted: nothing more of this player
            s.event(user, 1, seq, start + 15, "PrivacyPromptAccept");
        }
        int bucket = chance(0.5) ? 1 : 2;
        s.event(user, 1, seq, start + 20, "BucketTestEnter", fmt::format(R"("bucket_test":1,"bucket":{})", bucket));
        s.join(user, bucket, start + 20.5);
        // Levels reached after the first. The mean top is 1 + 14 * 0.40 = 6.6 in bucket 1 and 1 +
        // 14 * 0.42 = 6.88 in bucket 2, a small difference between the buckets.
        std::binomial_distribution<int> levels(14, bucket == 1 ? 0.40 : 0.42);
        int top = 1 + levels(rng);
        // The waits between levels grow: level 1 comes 30 s after the start, level 4 after 30 *
        // 4^1.6 = 276 s, with TutorialComplete 5 s behind it.
        for (int l = 1; l <= top; ++l) s.event(user, 1, seq, start + 30 * std::pow(l, 1.6), "LootUnlocked", fmt::format(R"("type":{})", l));
        if (top >= 4) s.event(user, 1, seq, start + 30 * std::pow(4, 1.6) + 5, "TutorialComplete");
        double end = start + 30 * std::pow(top, 1.6) + 60;
        for (int a = ads(rng); a > 0; --a) {
            auto& p = kPlacements[rng() % 4];
            s.event(user, 1, seq, start + unit(rng) * (end - start), "AdClosed",
                    fmt::format(R"("placement":"{}","type":"{}","success":{})", p[0], p[1], chance(0.9) ? "true" : "false"));
        }
        s.event(user, 1, seq, end, "SessionEnd", R"("_battery":0.78)");
    }
    // Returning players until the day holds its ten million events.
    for (int i = 0; s.events < kEvents; ++i) {
        std::string user = fmt::format("r{:06d}-{:08x}", i, static_cast<std::uint32_t>(rng()));
        int session = 2 + static_cast<int>(rng() % 20);
        // The count is tested before each session and not within it, so the last session is
        // written whole and the total can end a few rows past kEvents. A player has two sessions
        // on average: 1 plus a Poisson mean of 1.
        for (int k = 1 + moreSessions(rng); k > 0 && s.events < kEvents; --k, ++session) {
            double start = kDayStart + unit(rng) * (86400 - 1800);
            int seq = 0;
            s.check(start, chance(0.95));
            s.event(user, session, seq, start, "Session",
                    R"("_battery":0.5,"_batteryStatus":"Charging","_deviceModel":"iPhone15,2","_deviceName":"phone","_deviceType":"Handheld","_operatingSystem":"iOS 17.2","_memory":6000,"_v":1,"_s":0,"_b":7)");
            if (chance(0.6)) s.event(user, session, seq, start + 40, "LootUnlocked", fmt::format(R"("type":{})", 7 + rng() % 14));
            for (int a = moreAds(rng); a > 0; --a) {
                auto& p = kPlacements[rng() % 4];
                s.event(user, session, seq, start + 60 + a, "AdClosed",
                        fmt::format(R"("placement":"{}","type":"{}","success":{})", p[0], p[1], chance(0.9) ? "true" : "false"));
            }
            for (int f = 3 + static_cast<int>(rng() % 6); f > 0; --f) s.event(user, session, seq, start + 100 + f, kFillers[rng() % 6]);
            s.event(user, session, seq, start + 900, "SessionEnd", R"("_battery":0.45)");
        }
    }
    // An error flood over the day and a long tail of rarer conditions.
    for (int i = 0; i < 200'000; ++i) {
        // About 120,000 rows share one condition; the other 80,000 spread over 300 names, some 267
        // each.
        std::string condition = chance(0.6) ? "NullReferenceException: Board.Merge" : fmt::format("Failure {} in Loot", rng() % 300);
        s.error(fmt::format("n{:06d}", rng() % 150'000), condition, kDayStart + unit(rng) * 86400);
    }
    db.exec(fmt::format("CREATE TABLE bench_seed (version INTEGER); INSERT INTO bench_seed VALUES ({})", kSeedVersion).c_str());
    db.exec("COMMIT");
}

// An SqliteError counts as not seeded. The answer false makes Fixture delete the file and seed
// again, so VANTREL_BENCH_DASHBOARD_DB must not name a database worth keeping.
bool seeded(const std::string& path) {
    if (!std::filesystem::exists(path)) return false;
    try {
        Database db(path, Database::Mode::ReadOnly);
        Statement q(db, "SELECT version FROM bench_seed");
        return q.step() && q.columnInt(0) == kSeedVersion;
    } catch (const SqliteError&) {
        return false;
    }
}

// Mirrors what seed() writes: test 1 with buckets 1 and 2 at equal weights, as the seed deals its
// new players half and half. The ids must change in both places together.
ServedData servedData() {
    Json doc;
    doc["data"]["bucket_tests"]["1"] = {{"id", 1}, {"phase", "Filling"}};
    doc["data"]["bucket_test_buckets"]["1"] = {{"id", 1}, {"bucket_test", 1}, {"weight", 50}};
    doc["data"]["bucket_test_buckets"]["2"] = {{"id", 2}, {"bucket_test", 1}, {"weight", 50}};
    return {"2026-12-24T15:00:00Z", std::make_shared<const Json>(doc)};
}

// Makes the SQLite side ready. The indexes are built after the bulk insert, which then does not
// have to maintain them row by row.
struct Fixture {
    Fixture() {
        spdlog::set_level(spdlog::level::warn);
        path = dbPath();
        if (!seeded(path)) {
            auto t0 = std::chrono::steady_clock::now();
            seed(path);
            auto t1 = std::chrono::steady_clock::now();
            SqliteSource::ensureIndexes(path);
            auto t2 = std::chrono::steady_clock::now();
            fmt::print(stderr, "seeded {} events in {:.0f} s, indexes in {:.0f} s\n", kEvents,
                       std::chrono::duration<double>(t1 - t0).count(), std::chrono::duration<double>(t2 - t1).count());
        }
        // Covers a reused file, whose indexes may be missing if an earlier run stopped between the
        // seed's COMMIT and their creation.
        SqliteSource::ensureIndexes(path);
        source = std::make_unique<SqliteSource>(path);
        ServedData served = servedData();
        // Relies on ids that follow insertion order: the new players come first, with fewer than
        // two million events, so the middle row belongs to a returning player. front() needs that
        // row to exist.
        player = asText(source->query("SELECT user_id FROM events WHERE id = ?", {std::int64_t{kEvents / 2}}).front()[0]);
        // The evening of the seeded day: its last hour is the overview's.
        dashboard = std::make_unique<Dashboard>(*source, [served] { return served; }, [] { return kDayStart + 86399; });
    }
    std::string path;
    std::unique_ptr<SqliteSource> source;
    std::unique_ptr<Dashboard> dashboard;
    std::string player;  // a returning player of the seed
};

// Built on the first call, so listing the benchmarks seeds nothing; later calls share the one
// object.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// The seed's records copied into PostgreSQL by COPY, a table at a time in pieces by id.
void copyTable(SqlSource& from, PgConnection& to, const char* table, const char* columns) {
    // Pages by the last id seen and not by OFFSET, so a piece starts straight at its first row,
    // and at most 200,000 rows are held at once. The first piece asks for id > 0, so ids must be
    // positive.
    std::int64_t last = 0;
    for (;;) {
        auto rows = from.query(fmt::format("SELECT id, {} FROM {} WHERE id > ? ORDER BY id LIMIT 200000", columns, table),
                               {last});
        if (rows.empty()) break;
        std::string data;
        for (auto& r : rows) {
            // Column 0 is the id, selected for the paging alone and left out of the COPY.
            for (std::size_t c = 1; c < r.size(); ++c) {
                if (c > 1) data += '\t';
                if (auto i = std::get_if<std::int64_t>(&r[c])) appendCopyNumber(data, *i);
                else if (auto d = std::get_if<double>(&r[c])) appendCopyNumber(data, *d);
                else if (auto t = std::get_if<std::string>(&r[c])) appendCopyText(data, *t);
                else data += "\\N";
            }
            data += '\n';
        }
        last = asInt(rows.back()[0]);
        to.copyIn(fmt::format("COPY {} ({}) FROM STDIN", table, columns).c_str(), data);
    }
}

bool pgSeeded(const std::string& url) {
    PgConnection db(url);
    auto r = db.query("SELECT to_regclass('bench_seed') IS NOT NULL");
    // to_regclass gives NULL for a missing table instead of an error, and && keeps the version
    // query from running against a table that is not there.
    return r.text(0, 0) == "t" && db.query("SELECT version FROM bench_seed").text(0, 0) == std::to_string(kSeedVersion);
}

struct PgFixture {
    PgFixture() {
        // Needed even when PostgreSQL is already seeded: BM_PlayerLookup takes its player from
        // here.
        Fixture& lite = fixture();
        // VANTREL_BENCH_DASHBOARD_PG: a database of a running server to seed once and reuse.
        if (const char* given = std::getenv("VANTREL_BENCH_DASHBOARD_PG")) {
            url = given;
        } else {
            cluster.emplace(vantrel::pgcluster::ClusterOptions{
                .fsync = false,
                .settings = {"shared_buffers=2GB", "work_mem=64MB", "maintenance_work_mem=1GB", "max_wal_size=16GB"}});
            url = cluster->createDatabase();
        }
        auto t0 = std::chrono::steady_clock::now();
        if (!pgSeeded(url)) {
            {
                // Creates the tables and closes before the copy. Nothing here empties them, so the
                // database must hold no earlier records.
                StoreOptions o;
                o.path = url;
                Store store(o);  // the server's own schema
            }
            PgConnection db(url);
            copyTable(*lite.source, db, "events", "received_at, name, user_id, app_time, local_time, seq, game, session, body");
            copyTable(*lite.source, db, "errors",
                      "received_at, condition, stack_trace, type, user_id, game, session, version, sub_version, build, "
                      "app_time, local_time, body");
            copyTable(*lite.source, db, "bucket_joins",
                      "received_at, user_id, bucket, bucket_test, game, session, ago, app_time, local_time, body");
            copyTable(*lite.source, db, "sessions", "received_at, game, v, s, b, data_time, matched, body");
            db.exec(fmt::format("CREATE TABLE bench_seed (version INTEGER); INSERT INTO bench_seed VALUES ({})", kSeedVersion)
                        .c_str());
        }
        auto t1 = std::chrono::steady_clock::now();
        PostgresSource::ensureIndexes(url);  // on a fresh copy: the columns' rewrite and every index
        auto t2 = std::chrono::steady_clock::now();
        {
            PgConnection db(url);
            // Gathers the planner's statistics and sets the visibility map that index-only scans
            // rely on. VACUUM cannot run inside a transaction block, so it is sent on its own.
            db.exec("VACUUM ANALYZE");
        }
        auto t3 = std::chrono::steady_clock::now();
        auto secs = [](auto a, auto b) { return std::chrono::duration<double>(b - a).count(); };
        fmt::print(stderr, "PostgreSQL: copied in {:.0f} s, dashboard setup in {:.0f} s, VACUUM ANALYZE in {:.0f} s\n",
                   secs(t0, t1), secs(t1, t2), secs(t2, t3));
        source = std::make_unique<PostgresSource>(url);
        ServedData served = servedData();
        dashboard = std::make_unique<Dashboard>(*source, [served] { return served; }, [] { return kDayStart + 86399; });
    }
    // Declared first and so destroyed last: the server outlives the source and the dashboard that
    // use it. Stays empty when a database is given.
    std::optional<vantrel::pgcluster::PgCluster> cluster;
    std::string url;
    std::unique_ptr<PostgresSource> source;
    std::unique_ptr<Dashboard> dashboard;
};

// The cluster and the copy wait for the first PostgreSQL benchmark, so a run filtered to the
// others needs no PostgreSQL server.
PgFixture& pgFixture() {
    static PgFixture f;
    return f;
}

const TimeRange kDay{kDayStart, kDayStart + 86400};

// The first call of run is not timed, as the timer starts with the loop. Seeding is not timed
// either, since engine() has returned its dashboard before section() begins.
template <class F>
void section(benchmark::State& state, Dashboard& d, F run) {
    // Warms the caches; the answer's size shows that it holds the figures.
    state.counters["answer_bytes"] = static_cast<double>(run(d).dump().size());
    for (auto _ : state) benchmark::DoNotOptimize(run(d));
}

Dashboard& sqlite() { return *fixture().dashboard; }
Dashboard& postgres() { return *pgFixture().dashboard; }

// engine is both the function that gives the dashboard and the suffix of the benchmark's name.
// Iterations(3) fixes the number of timed answers, so with the warm-up a section is computed four
// times.
#define VANTREL_SECTIONS(engine)                                                                                      \
    void BM_Overview_##engine(benchmark::State& s) { section(s, engine(), [](Dashboard& d) { return d.overview(); }); } \
    void BM_Funnel_##engine(benchmark::State& s) { section(s, engine(), [](Dashboard& d) { return d.funnel(kDay); }); } \
    void BM_BucketTests_##engine(benchmark::State& s) {                                                               \
        section(s, engine(), [](Dashboard& d) { return d.buckets(kDay); });                                           \
    }                                                                                                                 \
    void BM_Errors_##engine(benchmark::State& s) { section(s, engine(), [](Dashboard& d) { return d.errors(kDay); }); } \
    void BM_Ads_##engine(benchmark::State& s) { section(s, engine(), [](Dashboard& d) { return d.ads(kDay); }); }       \
    void BM_PlayerLookup_##engine(benchmark::State& s) {                                                              \
        section(s, engine(), [](Dashboard& d) { return d.player(fixture().player); });                                \
    }                                                                                                                 \
    BENCHMARK(BM_Overview_##engine)->Unit(benchmark::kMillisecond)->Iterations(3);                                     \
    BENCHMARK(BM_Funnel_##engine)->Unit(benchmark::kMillisecond)->Iterations(3);                                       \
    BENCHMARK(BM_BucketTests_##engine)->Unit(benchmark::kMillisecond)->Iterations(3);                                  \
    BENCHMARK(BM_Errors_##engine)->Unit(benchmark::kMillisecond)->Iterations(3);                                       \
    BENCHMARK(BM_Ads_##engine)->Unit(benchmark::kMillisecond)->Iterations(3);                                          \
    BENCHMARK(BM_PlayerLookup_##engine)->Unit(benchmark::kMillisecond)->Iterations(3);

VANTREL_SECTIONS(sqlite)
VANTREL_SECTIONS(postgres)

// A stretch of the seed's day as the store gets it: its events in arrival order, many players
// at once (rows are read from the seeded file, so names and bodies are the game's).
void BM_StoreIngest(benchmark::State& state) {
    // The records are read into memory before the timing, in five pages of 200,000, so reading the
    // seed file does not count. The sort by received_at is needed because the seed wrote player
    // after player, not in order of time.
    constexpr std::int64_t kRows = 1'000'000;
    std::vector<EventRecord> records;
    records.reserve(kRows);
    for (std::int64_t at = 0; at < kRows; at += 200000)
        for (auto& r : fixture().source->query("SELECT received_at, name, user_id, app_time, local_time, seq, game, "
                                               "session, body FROM events ORDER BY received_at LIMIT 200000 OFFSET ?",
                                               {at}))
            records.push_back(EventRecord{asDouble(r[0]), asText(r[1]), asText(r[2]), asDouble(r[3]), asDouble(r[4]),
                                          asInt(r[5]), asText(r[6]), asInt(r[7]), asText(r[8])});
    for (auto _ : state) {
        std::string dir = std::filesystem::temp_directory_path() / fmt::format("vantrel-ingest-{}", ::getpid());
        std::filesystem::create_directories(dir);
        StoreOptions o;
        o.path = dir + "/ingest.db";
        auto started = std::chrono::steady_clock::now();
        {
            Store store(o);
            if (state.range(0)) SqliteSource::ensureIndexes(o.path);
            // Restarts the clock once the store is open and its indexes are made, so neither
            // counts.
            started = std::chrono::steady_clock::now();
            // A record that is not accepted is offered again after a yield, so no row is dropped.
            // Each try submits a fresh copy, which leaves records unchanged.
            for (auto& r : records)
                while (store.submit(EventRecord(r)) != Store::Submit::Accepted) std::this_thread::yield();
            // Counted in the time: without it the rate would be that of accepting rows, not of
            // storing them.
            store.close();  // every row committed
        }
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        state.SetIterationTime(seconds);
        state.counters["rows_per_s"] = static_cast<double>(records.size()) / seconds;
        std::filesystem::remove_all(dir);
    }
}
// Argument 0 runs without the dashboard's indexes and 1 with them. Manual time makes the library
// report the value given to SetIterationTime, which leaves out the set-up and the removal of the
// folder.
BENCHMARK(BM_StoreIngest)->Arg(0)->Arg(1)->ArgName("dashboard")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
