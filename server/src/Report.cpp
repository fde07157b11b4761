/*
 * Counts what a database holds into a ReportData and prints that struct as text. readReport()
 * passes a PostgreSQL connection string on to its own reader; otherwise it opens the SQLite file
 * read-only and runs its queries only once the schema version fits. printReport() works from the
 * struct alone, whichever reader filled it.
 */
#include "Report.h"

#include <filesystem>
#include <ostream>

#include <fmt/format.h>

#include "Printable.h"
#include "Schema.h"
#include "Sqlite.h"
#include "StorageEngine.h"

namespace vantrel::server {

namespace {

// The query must give a text in column 0 and a count in column 1; its row order is kept.
std::vector<std::pair<std::string, std::int64_t>> counted(Database& db, const char* sql) {
    std::vector<std::pair<std::string, std::int64_t>> rows;
    Statement q(db, sql);
    while (q.step()) rows.emplace_back(q.columnText(0), q.columnInt(1));
    return rows;
}

}  // namespace

ReportData readReport(const std::string& dbPath) {
    if (isPostgresUrl(dbPath)) return readPostgresReport(dbPath);
    if (!std::filesystem::exists(dbPath)) throw SqliteError("no database at " + dbPath);
    Database db(dbPath, Database::Mode::ReadOnly);
    int version = schemaVersion(db);
    // Nothing is upgraded on a read-only connection, so an older file or one without a schema
    // (version 0) is refused just like a newer one.
    if (version != kSchemaVersion)
        throw SqliteError(fmt::format("{} has schema version {}, this report reads version {}", dbPath, version,
                                      kSchemaVersion));
    ReportData r;
    // Ties are ordered by name, so the same data gives the same list.
    r.eventsByName = counted(db, "SELECT name, COUNT(*) AS n FROM events GROUP BY name ORDER BY n DESC, name");
    r.errorsByCondition =
        counted(db, "SELECT condition, COUNT(*) AS n FROM errors GROUP BY condition ORDER BY n DESC, condition");
    {
        // UNION drops duplicates across the tables: a user with two events, an error and a join
        // counts once. Joins need no NULL filter, as a JoinRecord has to have a userId.
        Statement q(db,
                    "SELECT COUNT(*) FROM (SELECT user_id FROM events WHERE user_id IS NOT NULL "
                    "UNION SELECT user_id FROM errors WHERE user_id IS NOT NULL "
                    "UNION SELECT user_id FROM bucket_joins)");
        q.step();
        r.distinctUsers = q.columnInt(0);
    }
    {
        Statement q(db,
                    "SELECT bucket_test, bucket, COUNT(*) FROM bucket_joins GROUP BY bucket_test, bucket "
                    "ORDER BY bucket_test, bucket");
        while (q.step()) r.joinsByBucket.push_back({q.columnInt(0), q.columnInt(1), q.columnInt(2)});
    }
    {
        // SUM over no rows is NULL, hence the COALESCE; matched is 0 or 1, so the sum counts the
        // matching checks.
        Statement q(db, "SELECT COUNT(*), COALESCE(SUM(matched), 0) FROM sessions");
        q.step();
        r.sessionChecks = q.columnInt(0);
        r.sessionMatches = q.columnInt(1);
    }
    return r;
}

void printReport(const ReportData& r, std::ostream& out) {
    // Names and conditions come from clients: escaped so they cannot steer the terminal.
    out << "events by name:\n";
    if (r.eventsByName.empty()) out << "  (none)\n";
    for (auto& [name, n] : r.eventsByName) out << fmt::format("  {:>8}  {}\n", n, printable(name, 120));
    out << fmt::format("distinct users: {}\n", r.distinctUsers);
    out << "errors by condition:\n";
    if (r.errorsByCondition.empty()) out << "  (none)\n";
    for (auto& [condition, n] : r.errorsByCondition)
        out << fmt::format("  {:>8}  {}\n", n, printable(condition, 120));
    out << "joins by bucket (test.bucket):\n";
    if (r.joinsByBucket.empty()) out << "  (none)\n";
    // For bucketTest 3, bucket 1 and 20 joins the line ends in "20  3.1".
    for (auto& b : r.joinsByBucket) out << fmt::format("  {:>8}  {}.{}\n", b.joins, b.bucketTest, b.bucket);
    out << fmt::format("game-data checks: {} ({} current)\n", r.sessionChecks, r.sessionMatches);
}

}  // namespace vantrel::server
