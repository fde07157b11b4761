// `vantrel-server report` over a PostgreSQL database: the same counts as over a SQLite file, in
// the same order (names compare byte by byte, as SQLite compares them).

#include <fmt/format.h>

#include "Postgres.h"
#include "PostgresSchema.h"
#include "Report.h"

namespace vantrel::server {

namespace {

std::vector<std::pair<std::string, std::int64_t>> counted(PgConnection& db, const char* sql) {
    std::vector<std::pair<std::string, std::int64_t>> rows;
    auto r = db.query(sql);
    for (int i = 0; i < r.rows(); ++i) rows.emplace_back(r.text(i, 0), r.integer(i, 1));
    return rows;
}

}  // namespace

ReportData readPostgresReport(const std::string& conninfo) {
    PgConnection db(conninfo);
    // One snapshot for every count, so that writers meanwhile cannot make them disagree.
    db.exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    int version = postgresSchemaVersion(db);
    if (version != kPostgresSchemaVersion)
        throw StorageError(fmt::format("{} has schema version {}, this report reads version {}", db.describe(), version,
                                       kPostgresSchemaVersion));
    ReportData r;
    r.eventsByName =
        counted(db, "SELECT name, COUNT(*) AS n FROM events GROUP BY name ORDER BY n DESC, name COLLATE \"C\"");
    r.errorsByCondition = counted(db,
                                  "SELECT condition, COUNT(*) AS n FROM errors GROUP BY condition "
                                  "ORDER BY n DESC, condition COLLATE \"C\"");
    r.distinctUsers = db.query("SELECT COUNT(*) FROM (SELECT user_id FROM events WHERE user_id IS NOT NULL "
                               "UNION SELECT user_id FROM errors WHERE user_id IS NOT NULL "
                               "UNION SELECT user_id FROM bucket_joins) AS users")
                          .integer(0, 0);
    {
        auto q = db.query("SELECT bucket_test, bucket, COUNT(*) FROM bucket_joins GROUP BY bucket_test, bucket "
                          "ORDER BY bucket_test, bucket");
        for (int i = 0; i < q.rows(); ++i) r.joinsByBucket.push_back({q.integer(i, 0), q.integer(i, 1), q.integer(i, 2)});
    }
    {
        auto q = db.query("SELECT COUNT(*), COALESCE(SUM(matched), 0) FROM sessions");
        r.sessionChecks = q.integer(0, 0);
        r.sessionMatches = q.integer(0, 1);
    }
    db.exec("COMMIT");
    return r;
}

}  // namespace vantrel::server
