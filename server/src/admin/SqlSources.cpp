/*
 * Picks the dashboard's database engine from the --db text alone: what isPostgresUrl accepts goes
 * to PostgreSQL, and any other string is a SQLite path.
 */
#include "StorageEngine.h"
#include "admin/PostgresSource.h"
#include "admin/SqliteSource.h"

namespace vantrel::server::admin {

std::unique_ptr<SqlSource> openSqlSource(const std::string& db) {
    if (isPostgresUrl(db)) return std::make_unique<PostgresSource>(db);
    return std::make_unique<SqliteSource>(db);
}

void ensureDashboardIndexes(const std::string& db) {
    if (isPostgresUrl(db)) PostgresSource::ensureIndexes(db);
    else SqliteSource::ensureIndexes(db);
}

}  // namespace vantrel::server::admin
