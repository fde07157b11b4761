#pragma once
// The dashboard's own PostgreSQL connection (never a writer's), read-only by default: queries
// see committed batches of every instance and never hold up their COPYs. A connection that
// went away is opened again on the next query.

#include <memory>
#include <string>

#include "admin/SqlSource.h"

namespace vantrel::server {
class PgConnection;
}

namespace vantrel::server::admin {

class PostgresDialect : public SqlDialect {
public:
    std::string jsonInt(std::string_view column, std::string_view key) const override;
    std::string jsonText(std::string_view column, std::string_view key) const override;
    std::string jsonTrue(std::string_view column, std::string_view key) const override;
    std::string floorDiv(std::string_view seconds, int width) const override;
    std::string readThrough(std::string_view index) const override;
    std::vector<std::string> indexStatements() const override;
    std::string field(EventField f) const override;
    bool lateralJoins() const override { return true; }
    // The statements that add the columns field() names (no rewrite of the table) and the
    // trigger that fills them from the body on insert.
    static std::string columnStatement();
    static std::string triggerStatement();
    // The update that fills them for the stored events with ids in [$1, $2).
    static std::string backfillStatement();
};

class PostgresSource : public SqlSource {
public:
    // Connects; throws StorageError when the database cannot be reached.
    explicit PostgresSource(std::string conninfo);
    ~PostgresSource() override;
    PostgresSource(const PostgresSource&) = delete;
    PostgresSource& operator=(const PostgresSource&) = delete;

    std::vector<SqlRow> query(std::string_view sql, const std::vector<SqlValue>& params = {}) override;
    const SqlDialect& dialect() const override { return _dialect; }
    void beat(const InstanceBeat& self) override;
    std::vector<InstanceBeat> instances(double since) override;

    // Creates the dashboard's functions, table and indexes where they are missing. Indexes are
    // built without blocking the instances that write meanwhile (CONCURRENTLY); instances that
    // start at once take turns.
    static void ensureIndexes(const std::string& conninfo);

    // `?` placeholders in order as $1, $2, ... (text inside quotes left alone).
    static std::string numbered(std::string_view sql);

private:
    PgConnection& connection();

    std::string _conninfo;
    std::unique_ptr<PgConnection> _db;
    PostgresDialect _dialect;
};

}  // namespace vantrel::server::admin
