#include "admin/SqliteSource.h"

#include <sqlite3.h>

#include <chrono>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "Sqlite.h"

namespace vantrel::server::admin {

std::int64_t asInt(const SqlValue& v, std::int64_t fallback) {
    if (auto i = std::get_if<std::int64_t>(&v)) return *i;
    if (auto d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
    return fallback;
}

double asDouble(const SqlValue& v, double fallback) {
    if (auto d = std::get_if<double>(&v)) return *d;
    if (auto i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    return fallback;
}

std::string asText(const SqlValue& v) {
    if (auto s = std::get_if<std::string>(&v)) return *s;
    if (auto i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    if (auto d = std::get_if<double>(&v)) return fmt::format("{}", *d);
    return {};
}

namespace {

const char* const kRetiredIndexes[] = {"dash_events_ads"};

}  // namespace

// Client bodies are JSON the server parsed, but an index expression that fails would fail the
// writer's insert, so every read of a body checks it first and reads NULL otherwise.
std::string SqliteDialect::jsonInt(std::string_view column, std::string_view key) const {
    return fmt::format("CAST(CASE WHEN json_valid({0}) THEN json_extract({0}, '$.{1}') END AS INTEGER)", column, key);
}

std::string SqliteDialect::jsonText(std::string_view column, std::string_view key) const {
    return fmt::format("CAST(CASE WHEN json_valid({0}) THEN json_extract({0}, '$.{1}') END AS TEXT)", column, key);
}

std::string SqliteDialect::jsonTrue(std::string_view column, std::string_view key) const {
    return fmt::format("(CASE WHEN json_valid({0}) AND json_type({0}, '$.{1}') = 'true' THEN 1 ELSE 0 END)", column,
                       key);
}

std::string SqliteDialect::floorDiv(std::string_view seconds, int width) const {
    return fmt::format("CAST(({}) / {} AS INTEGER)", seconds, width);
}

// The planner weighs an index by the columns it seeks on, not by the JSON it saves reading.
std::string SqliteDialect::readThrough(std::string_view index) const { return fmt::format(" INDEXED BY {}", index); }

std::vector<std::string> SqliteDialect::indexStatements() const {
    std::string level = jsonInt("body", "type");
    std::string placement = jsonText("body", "placement");
    std::string adType = jsonText("body", "type");
    std::string paid = jsonTrue("body", "success");
    return {
        // Sessions and the funnel's steps by name and time, covering what those queries read.
        "CREATE INDEX IF NOT EXISTS dash_events_name_time ON events (name, received_at, session, user_id, local_time)",
        "CREATE INDEX IF NOT EXISTS dash_events_time ON events (received_at)",
        // A player's events (lookup) and session starts (back the next day). Kept narrow: an
        // index by player takes each insert to a random place, the dearest upkeep of all.
        "CREATE INDEX IF NOT EXISTS dash_events_user ON events (user_id)",
        "CREATE INDEX IF NOT EXISTS dash_events_user_sessions ON events (user_id, received_at, session, local_time) "
        "WHERE name = 'Session'",
        // Levels reached: by level and time (the funnel), and by player (bucket tests, lookup).
        fmt::format("CREATE INDEX IF NOT EXISTS dash_events_level ON events ({}, received_at, user_id, session, "
                    "local_time) WHERE name = 'LootUnlocked'",
                    level),
        fmt::format("CREATE INDEX IF NOT EXISTS dash_events_level_user ON events (user_id, {}, session, received_at) "
                    "WHERE name = 'LootUnlocked'",
                    level),
        // Closed ads by their fields first: the section counts each placement, type and pay by
        // seeks, without reading a body.
        fmt::format("CREATE INDEX IF NOT EXISTS dash_events_ads_by_field ON events ({}, {}, {}, received_at) "
                    "WHERE name = 'AdClosed'",
                    placement, adType, paid),
        fmt::format("CREATE INDEX IF NOT EXISTS dash_events_ads_user ON events (user_id, {}) WHERE name = 'AdClosed'",
                    paid),
        "CREATE INDEX IF NOT EXISTS dash_errors_time ON errors (received_at, condition, user_id)",
        "CREATE INDEX IF NOT EXISTS dash_errors_user ON errors (user_id, received_at)",
        "CREATE INDEX IF NOT EXISTS dash_joins_test ON bucket_joins (bucket_test, received_at, user_id, bucket)",
        "CREATE INDEX IF NOT EXISTS dash_joins_user ON bucket_joins (user_id, bucket_test)",
        "CREATE INDEX IF NOT EXISTS dash_sessions_time ON sessions (received_at, matched, data_time)",
    };
}

SqliteSource::SqliteSource(const std::string& path) {
    int rc = sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
        sqlite3_close(_db);
        _db = nullptr;
        throw SqliteError(fmt::format("cannot open database {} for the dashboard: {}", path, message));
    }
    sqlite3_busy_timeout(_db, 5000);
    // The default page cache on purpose: the sorter keeps up to a cache's worth of rows in one
    // run in memory, and the funnel's groupings of half a million rows took twice as long with
    // a cache of 128 MiB as in runs of the default 2 MiB. Pages are read from the system's
    // cache anyway. Two helper threads sort.
    for (const char* pragma : {"PRAGMA query_only = 1", "PRAGMA threads = 2"})
        sqlite3_exec(_db, pragma, nullptr, nullptr, nullptr);
}

SqliteSource::~SqliteSource() { sqlite3_close(_db); }

std::vector<SqlRow> SqliteSource::query(std::string_view sql, const std::vector<SqlValue>& params) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(_db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
        throw SqliteError(fmt::format("prepare: {}", sqlite3_errmsg(_db)));
    struct Finalize {
        sqlite3_stmt* s;
        ~Finalize() { sqlite3_finalize(s); }
    } finalize{stmt};
    for (std::size_t i = 0; i < params.size(); ++i) {
        int index = static_cast<int>(i + 1);
        const SqlValue& p = params[i];
        int rc = SQLITE_OK;
        if (auto n = std::get_if<std::int64_t>(&p)) rc = sqlite3_bind_int64(stmt, index, *n);
        else if (auto d = std::get_if<double>(&p)) rc = sqlite3_bind_double(stmt, index, *d);
        else if (auto s = std::get_if<std::string>(&p))
            rc = sqlite3_bind_text64(stmt, index, s->data(), s->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        else rc = sqlite3_bind_null(stmt, index);
        if (rc != SQLITE_OK) throw SqliteError(fmt::format("bind: {}", sqlite3_errmsg(_db)));
    }
    std::vector<SqlRow> rows;
    int columns = sqlite3_column_count(stmt);
    for (;;) {
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) throw SqliteError(fmt::format("step: {}", sqlite3_errmsg(_db)));
        SqlRow row;
        row.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER: row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(stmt, c))); break;
            case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(stmt, c)); break;
            case SQLITE_NULL: row.emplace_back(std::monostate{}); break;
            default: {
                auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                row.emplace_back(std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, c))));
            }
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void SqliteSource::ensureIndexes(const std::string& path) {
    Database db(path, Database::Mode::ReadWriteCreate);
    auto started = std::chrono::steady_clock::now();
    for (const auto& statement : SqliteDialect().indexStatements()) db.exec(statement.c_str());
    // Indexes of earlier versions that no query reads any more, and every insert would keep.
    for (const char* name : kRetiredIndexes) db.exec(fmt::format("DROP INDEX IF EXISTS {}", name).c_str());
    auto took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (took > 1) spdlog::info("dashboard indexes built in {:.1f} s", took);
}

}  // namespace vantrel::server::admin
