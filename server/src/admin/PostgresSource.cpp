#include "admin/PostgresSource.h"

#include <libpq-fe.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "Postgres.h"

namespace vantrel::server::admin {

namespace {

// Type numbers of PostgreSQL's built-in types (fixed in its catalogue).
constexpr Oid kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kOid = 26, kFloat4 = 700, kFloat8 = 701,
              kNumeric = 1700;

// Any fixed number, apart from the schema migration's: held while the dashboard's objects are made.
constexpr std::int64_t kSetupLock = 7262011932;

// Reading a body's fields. A body is the JSON frame the server parsed, but an index expression
// that fails would fail a writer's whole COPY and a query that fails a whole section, so
// dash_json reads NULL for any text PostgreSQL might refuse (not an object, or holding \u0000,
// which jsonb cannot keep). The number and truth readings follow SQLite's CAST of json_extract.
const char* const kFunctions = R"sql(
CREATE OR REPLACE FUNCTION dash_json(doc text) RETURNS jsonb LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT CASE WHEN doc LIKE '{%}' AND strpos(doc, '\u0000') = 0 THEN doc::jsonb END $$;
CREATE OR REPLACE FUNCTION dash_json_int(doc text, key text) RETURNS bigint LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    v jsonb := dash_json(doc) -> key;
    n numeric;
BEGIN
    CASE jsonb_typeof(v)
    WHEN 'number' THEN
        n := trunc(v::numeric);
        RETURN CASE WHEN abs(n) < 9e18 THEN n::bigint ELSE 0 END;
    WHEN 'boolean' THEN
        RETURN CASE WHEN v = 'true'::jsonb THEN 1 ELSE 0 END;
    WHEN 'string' THEN
        RETURN COALESCE(substring(v #>> '{}' from '^\s*([+-]?[0-9]{1,18})')::bigint, 0);
    WHEN 'null' THEN
        RETURN NULL;
    ELSE
        RETURN CASE WHEN v IS NULL THEN NULL ELSE 0 END;
    END CASE;
END $$;
CREATE TABLE IF NOT EXISTS dash_instances (
    name TEXT PRIMARY KEY,
    started_at DOUBLE PRECISION NOT NULL,
    seen_at DOUBLE PRECISION NOT NULL,
    stamp TEXT NOT NULL
);
)sql";

SqlValue cell(PGresult* r, int row, int column) {
    if (PQgetisnull(r, row, column)) return std::monostate{};
    const char* text = PQgetvalue(r, row, column);
    switch (PQftype(r, column)) {
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid: return static_cast<std::int64_t>(std::strtoll(text, nullptr, 10));
    case kBool: return std::int64_t{text[0] == 't' ? 1 : 0};
    case kFloat4:
    case kFloat8: return std::strtod(text, nullptr);
    case kNumeric: {
        // Sums of whole numbers come back as numeric: whole ones stay whole.
        std::string_view v(text);
        if (v.find_first_of(".eEN") == std::string_view::npos) return static_cast<std::int64_t>(std::strtoll(text, nullptr, 10));
        return std::strtod(text, nullptr);
    }
    default: return std::string(text, static_cast<std::size_t>(PQgetlength(r, row, column)));
    }
}

}  // namespace

std::string PostgresDialect::jsonInt(std::string_view column, std::string_view key) const {
    return fmt::format("dash_json_int({}, '{}')", column, key);
}

std::string PostgresDialect::jsonText(std::string_view column, std::string_view key) const {
    return fmt::format("(dash_json({}) ->> '{}')", column, key);
}

std::string PostgresDialect::jsonTrue(std::string_view column, std::string_view key) const {
    return fmt::format("(CASE WHEN dash_json({}) -> '{}' = 'true'::jsonb THEN 1 ELSE 0 END)", column, key);
}

std::string PostgresDialect::floorDiv(std::string_view seconds, int width) const {
    return fmt::format("floor(({}) / {})::bigint", seconds, width);
}

std::string PostgresDialect::readThrough(std::string_view) const { return {}; }

namespace {

// The events' body fields the dashboard seeks and counts by, as columns: an index over an
// expression still sends every match to the table (the planner reads no expression from an
// index), an index over a column answers alone. Each is set only for the events of its name
// (NULL for the rest), by the functions that never fail an insert. Plain columns filled by a
// trigger, not generated ones: adding a generated column rewrites the whole table under a lock
// that holds off every instance's inserts meanwhile; a plain one is added at once, and the
// events stored before are filled in short batches beside the inserts.
struct FieldColumn {
    SqlDialect::EventField field;
    const char* column;
    const char* type;
    const char* event;
};
const FieldColumn kFieldColumns[] = {
    {SqlDialect::EventField::LootLevel, "dash_level", "bigint", "LootUnlocked"},
    {SqlDialect::EventField::AdPlacement, "dash_ad_placement", "text", "AdClosed"},
    {SqlDialect::EventField::AdType, "dash_ad_type", "text", "AdClosed"},
    {SqlDialect::EventField::AdPaid, "dash_ad_paid", "integer", "AdClosed"},
};

// A column's value for the row whose name and body are `name` and `body`.
std::string fieldValue(const FieldColumn& c, std::string_view name, std::string_view body) {
    return fmt::format("CASE WHEN {} = '{}' THEN {} END", name, c.event, PostgresDialect().bodyField(c.field, body));
}

}  // namespace

std::string PostgresDialect::field(EventField f) const {
    for (const auto& c : kFieldColumns)
        if (c.field == f) return c.column;
    return SqlDialect::field(f);
}

std::string PostgresDialect::columnStatement() {
    std::string sql = "ALTER TABLE events";
    const char* comma = "";
    for (const auto& c : kFieldColumns) {
        sql += fmt::format("{} ADD COLUMN IF NOT EXISTS {} {}", comma, c.column, c.type);
        comma = ",";
    }
    return sql;
}

std::string PostgresDialect::triggerStatement() {
    std::string sets;
    for (const auto& c : kFieldColumns) sets += fmt::format("    NEW.{} := {};\n", c.column, fieldValue(c, "NEW.name", "NEW.body"));
    return fmt::format("CREATE OR REPLACE FUNCTION dash_fields() RETURNS trigger LANGUAGE plpgsql AS $$\nBEGIN\n{}"
                       "    RETURN NEW;\nEND $$;\n"
                       "CREATE OR REPLACE TRIGGER dash_fields BEFORE INSERT ON events FOR EACH ROW EXECUTE FUNCTION dash_fields();",
                       sets);
}

std::string PostgresDialect::backfillStatement() {
    std::string sets, names;
    for (const auto& c : kFieldColumns) {
        sets += fmt::format("{}{} = {}", sets.empty() ? "" : ", ", c.column, fieldValue(c, "name", "body"));
        std::string quoted = fmt::format("'{}'", c.event);
        if (names.find(quoted) == std::string::npos) names += (names.empty() ? "" : ", ") + quoted;
    }
    return fmt::format("UPDATE events SET {} WHERE id >= $1 AND id < $2 AND name IN ({})", sets, names);
}

std::vector<std::string> PostgresDialect::indexStatements() const {
    std::string level = field(EventField::LootLevel);
    return {
        // Session starts and the funnel's steps by name and time, with what those queries read.
        "CREATE INDEX CONCURRENTLY IF NOT EXISTS dash_events_name_time ON events (name, received_at) "
        "INCLUDE (user_id, session, local_time)",
        "CREATE INDEX CONCURRENTLY IF NOT EXISTS dash_events_time ON events (received_at)",
        // A player's events (lookup, back the next day).
        "CREATE INDEX CONCURRENTLY IF NOT EXISTS dash_events_user ON events (user_id, name, received_at)",
        fmt::format("CREATE INDEX CONCURRENTLY IF NOT EXISTS dash_events_levels ON events ({}, received_at) "
                    "INCLUDE (user_id, session, local_time) WHERE name = 'LootUnlocked'",
                    level),
        fmt::format("CREATE INDEX CONCURRENTLY IF NOT EXISTS dash_events_ad_fields ON events ({}, {}, {}, received_at) "
                    "WHERE name = 'AdClosed'",
                    field(EventField::AdPlacement), field(EventField::AdType), field(EventField::AdPaid)),
        // A bucket member's levels and paid ads (bucket tests), answered from the index alone.
        fmt::format("CREATE INDEX CONCURRENTLY IF NOT EXISTS dash_events_levels_user ON events (user_id, {}, session) "
                    "WHERE name = 'LootUnlocked'",
                    level),
        fmt::format("CREATE INDEX CONCURRENTLY IF NOT EXISTS dash_events_ad_paid_user ON events (user_id, {}) "
                    "WHERE name = 'AdClosed'",
                    field(EventField::AdPaid)),
        "CREATE INDEX CONCURRENTLY IF NOT EXISTS dash_errors_time ON errors (received_at) INCLUDE (condition, user_id)",
        "CREATE INDEX CONCURRENTLY IF NOT EXISTS dash_errors_user ON errors (user_id, received_at)",
        "CREATE INDEX CONCURRENTLY IF NOT EXISTS dash_joins_test ON bucket_joins (bucket_test, received_at) "
        "INCLUDE (user_id, bucket)",
        "CREATE INDEX CONCURRENTLY IF NOT EXISTS dash_joins_user ON bucket_joins (user_id, bucket_test, id)",
        "CREATE INDEX CONCURRENTLY IF NOT EXISTS dash_sessions_time ON sessions (received_at) INCLUDE (data_time, matched)",
    };
}

std::string PostgresSource::numbered(std::string_view sql) {
    std::string out;
    out.reserve(sql.size() + 16);
    int n = 0;
    char quote = 0;
    for (char c : sql) {
        if (quote) {
            if (c == quote) quote = 0;
            out += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            out += c;
        } else if (c == '?') {
            out += fmt::format("${}", ++n);
        } else {
            out += c;
        }
    }
    return out;
}

PostgresSource::PostgresSource(std::string conninfo) : _conninfo(std::move(conninfo)) { connection(); }

PostgresSource::~PostgresSource() = default;

PgConnection& PostgresSource::connection() {
    if (_db && _db->ok()) return *_db;
    if (_db) spdlog::warn("dashboard: the connection to {} was lost; connecting again", _db->describe());
    _db.reset();
    auto db = std::make_unique<PgConnection>(_conninfo);
    // Read-only unless a transaction asks otherwise (the instance beat), and no query of the
    // dashboard runs for ever. No JIT: compiling a section's query (a few hundred ms) costs
    // more than the index walks it would speed up.
    db->exec("SET default_transaction_read_only = on; SET statement_timeout = '60s'; SET jit = off");
    _db = std::move(db);
    return *_db;
}

std::vector<SqlRow> PostgresSource::query(std::string_view sql, const std::vector<SqlValue>& params) {
    PgConnection& db = connection();
    std::string text = numbered(sql);
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size(), nullptr);
    std::vector<Oid> types(params.size(), 0);
    for (std::size_t i = 0; i < params.size(); ++i) {
        const SqlValue& p = params[i];
        if (auto n = std::get_if<std::int64_t>(&p)) {
            texts[i] = std::to_string(*n);
            types[i] = kInt8;
        } else if (auto d = std::get_if<double>(&p)) {
            texts[i] = fmt::format("{}", *d);  // the shortest text that reads back as the same double
            types[i] = kFloat8;
        } else if (auto s = std::get_if<std::string>(&p)) {
            texts[i] = *s;
            types[i] = kText;
        } else {
            continue;  // NULL
        }
        values[i] = texts[i].c_str();
    }
    PGresult* r = PQexecParams(db.handle(), text.c_str(), static_cast<int>(params.size()), types.data(), values.data(),
                               nullptr, nullptr, 0);
    struct Clear {
        PGresult* r;
        ~Clear() { PQclear(r); }
    } clear{r};
    if (PQresultStatus(r) != PGRES_TUPLES_OK && PQresultStatus(r) != PGRES_COMMAND_OK) {
        std::string message = r ? PQresultErrorMessage(r) : PQerrorMessage(db.handle());
        while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
        throw StorageError("dashboard query: " + message);
    }
    std::vector<SqlRow> rows;
    int n = PQntuples(r), columns = PQnfields(r);
    rows.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        SqlRow row;
        row.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) row.push_back(cell(r, i, c));
        rows.push_back(std::move(row));
    }
    return rows;
}

void PostgresSource::beat(const InstanceBeat& self) {
    PgConnection& db = connection();
    db.exec("BEGIN READ WRITE");
    try {
        std::string started = fmt::format("{}", self.startedAt), at = fmt::format("{}", self.at);
        db.query("INSERT INTO dash_instances (name, started_at, seen_at, stamp) VALUES ($1, $2, $3, $4) "
                 "ON CONFLICT (name) DO UPDATE SET started_at = EXCLUDED.started_at, seen_at = EXCLUDED.seen_at, "
                 "stamp = EXCLUDED.stamp",
                 {self.name, started, at, self.stamp});
        if (!self.former.empty() && self.former != self.name)
            db.query("DELETE FROM dash_instances WHERE name = $1", {self.former});
        // Instances gone for a week are forgotten.
        db.query("DELETE FROM dash_instances WHERE seen_at < $1", {fmt::format("{}", self.at - 7 * 86400)});
        db.exec("COMMIT");
    } catch (...) {
        if (db.ok()) {
            try {
                db.exec("ROLLBACK");
            } catch (const StorageError&) {
            }
        }
        throw;
    }
}

std::vector<InstanceBeat> PostgresSource::instances(double since) {
    std::vector<InstanceBeat> out;
    for (auto& r : query("SELECT name, started_at, seen_at, stamp FROM dash_instances WHERE seen_at >= ? ORDER BY name",
                         {since}))
        out.push_back({asText(r[0]), asDouble(r[1]), asDouble(r[2]), asText(r[3])});
    return out;
}

void PostgresSource::ensureIndexes(const std::string& conninfo) {
    PgConnection db(conninfo);
    auto started = std::chrono::steady_clock::now();
    // Waiting for the lock inside one statement would hold a snapshot, which the holder's
    // CREATE INDEX CONCURRENTLY waits out: the two would wait on each other. Short tries do not.
    while (db.query("SELECT pg_try_advisory_lock($1)", {std::to_string(kSetupLock)}).text(0, 0) != "t")
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    try {
        db.exec(kFunctions);
        // Indexes over the body's expressions, of an earlier layout, replaced by those over the
        // columns.
        for (const char* retired :
             {"dash_events_ads", "dash_events_level", "dash_events_ads_by_field", "dash_events_level_user", "dash_events_ads_user"})
            db.exec(fmt::format("DROP INDEX CONCURRENTLY IF EXISTS {}", retired).c_str());
        // The columns and their trigger, then the events stored before the trigger, in batches
        // of ids, each its own short transaction: inserts go on meanwhile, and a setup cut
        // short goes on where the last batch ended (dash_backfill keeps the place).
        bool built = false;
        if (db.query("SELECT 1 FROM pg_trigger WHERE tgname = 'dash_fields' AND tgrelid = 'events'::regclass").rows() == 0) {
            db.exec(PostgresDialect::columnStatement().c_str());
            // The trigger waits for inserts under way: every event stored after it has its
            // fields, and every one before has an id no greater than the largest seen here.
            db.exec(("BEGIN; " + PostgresDialect::triggerStatement() +
                     " CREATE TABLE IF NOT EXISTS dash_backfill (next_id BIGINT NOT NULL, end_id BIGINT NOT NULL);"
                     " INSERT INTO dash_backfill SELECT 1, COALESCE(max(id), 0) + 1 FROM events; COMMIT;")
                        .c_str());
            built = true;
        }
        if (db.query("SELECT to_regclass('dash_backfill') IS NOT NULL").text(0, 0) == "t") {
            constexpr long long kBatch = 50000;
            const std::string fill = PostgresDialect::backfillStatement();
            for (;;) {
                auto place = db.query("SELECT next_id, end_id FROM dash_backfill");
                long long next = place.rows() ? std::stoll(place.text(0, 0)) : 0;
                long long end = place.rows() ? std::stoll(place.text(0, 1)) : 0;
                if (next >= end) break;
                long long upto = std::min(end, next + kBatch);
                db.exec("BEGIN");
                db.query(fill.c_str(), {std::to_string(next), std::to_string(upto)});
                db.query("UPDATE dash_backfill SET next_id = $1", {std::to_string(upto)});
                db.exec("COMMIT");
            }
            db.exec("DROP TABLE dash_backfill");
            built = true;
        }
        // The columns are NULL but for their event's name: without statistics over both, the
        // planner takes "no placement" for most closed ads and reads the whole table to find one.
        if (db.query("SELECT 1 FROM pg_statistic_ext WHERE stxname = 'dash_events_fields'").rows() == 0) {
            db.exec("CREATE STATISTICS dash_events_fields (mcv) ON name, dash_level, dash_ad_placement, dash_ad_type "
                    "FROM events");
            built = true;
        }
        for (const auto& statement : PostgresDialect().indexStatements()) {
            // A build that was cut short leaves an invalid index behind, which IF NOT EXISTS
            // would keep: it is dropped and built again.
            std::string name = statement.substr(statement.find("dash_"));
            name = name.substr(0, name.find(' '));
            auto invalid = db.query("SELECT 1 FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid "
                                    "WHERE c.relname = $1 AND NOT i.indisvalid",
                                    {name});
            if (invalid.rows() > 0) db.exec(fmt::format("DROP INDEX CONCURRENTLY IF EXISTS {}", name).c_str());
            auto present = db.query("SELECT 1 FROM pg_class WHERE relname = $1", {name});
            if (present.rows() > 0 && invalid.rows() == 0) continue;
            db.exec(statement.c_str());
            built = true;
        }
        // The planner learns what the new columns and indexes hold from fresh statistics.
        if (built) db.exec("ANALYZE events");
    } catch (...) {
        db.query("SELECT pg_advisory_unlock($1)", {std::to_string(kSetupLock)});
        throw;
    }
    db.query("SELECT pg_advisory_unlock($1)", {std::to_string(kSetupLock)});
    auto took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (took > 1) spdlog::info("dashboard indexes built in {:.1f} s", took);
}

}  // namespace vantrel::server::admin
