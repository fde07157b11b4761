#pragma once
// The dashboard's own read-only SQLite connection (never the writer's): queries see the last
// committed batches and never hold up a write (write-ahead log).

#include <memory>
#include <string>

#include "admin/SqlSource.h"

struct sqlite3;

namespace vantrel::server::admin {

class SqliteDialect : public SqlDialect {
public:
    std::string jsonInt(std::string_view column, std::string_view key) const override;
    std::string jsonText(std::string_view column, std::string_view key) const override;
    std::string jsonTrue(std::string_view column, std::string_view key) const override;
    std::string floorDiv(std::string_view seconds, int width) const override;
    std::string readThrough(std::string_view index) const override;
    std::vector<std::string> indexStatements() const override;
};

class SqliteSource : public SqlSource {
public:
    // Opens `path` read-only; throws SqliteError when it cannot.
    explicit SqliteSource(const std::string& path);
    ~SqliteSource() override;
    SqliteSource(const SqliteSource&) = delete;
    SqliteSource& operator=(const SqliteSource&) = delete;

    std::vector<SqlRow> query(std::string_view sql, const std::vector<SqlValue>& params = {}) override;
    const SqlDialect& dialect() const override { return _dialect; }

    // Creates the dashboard's indexes on a database that lacks them (a connection of its own,
    // opened for writing and closed again). Run before the server takes requests: on a large
    // database this takes a while, and the writer would wait for it.
    static void ensureIndexes(const std::string& path);

private:
    sqlite3* _db = nullptr;
    SqliteDialect _dialect;
};

}  // namespace vantrel::server::admin
