/*
 * Defines the tables and sets them up in a new database. ensureSchema() asks schemaVersion() what
 * it has been given, then creates the tables, leaves a known version alone, or throws.
 * readReport() calls schemaVersion() by itself, which only reads.
 */
#include "Schema.h"

#include <fmt/format.h>

namespace vantrel::server {

namespace {

// Columns without NOT NULL take the optional fields of the records. The version row is part of the
// script, so tables and version are committed together.
const char* const kVersion1 = R"sql(
CREATE TABLE schema_version (version INTEGER NOT NULL);
CREATE TABLE events (
    id INTEGER PRIMARY KEY,
    received_at REAL NOT NULL,
    name TEXT NOT NULL,
    user_id TEXT,
    app_time REAL,
    local_time REAL,
    seq INTEGER,
    game TEXT,
    session INTEGER,
    body TEXT NOT NULL
);
CREATE TABLE errors (
    id INTEGER PRIMARY KEY,
    received_at REAL NOT NULL,
    condition TEXT NOT NULL,
    stack_trace TEXT,
    type TEXT,
    user_id TEXT,
    game TEXT,
    session INTEGER,
    version INTEGER,
    sub_version INTEGER,
    build INTEGER,
    app_time REAL,
    local_time REAL,
    body TEXT NOT NULL
);
CREATE TABLE bucket_joins (
    id INTEGER PRIMARY KEY,
    received_at REAL NOT NULL,
    user_id TEXT NOT NULL,
    bucket INTEGER NOT NULL,
    bucket_test INTEGER NOT NULL,
    game TEXT,
    session INTEGER,
    ago REAL,
    app_time REAL,
    local_time REAL,
    body TEXT NOT NULL
);
CREATE TABLE sessions (
    id INTEGER PRIMARY KEY,
    received_at REAL NOT NULL,
    game TEXT,
    v INTEGER,
    s INTEGER,
    b INTEGER,
    data_time TEXT,
    matched INTEGER NOT NULL,
    body TEXT NOT NULL
);
INSERT INTO schema_version (version) VALUES (1);
)sql";

}  // namespace

// Returns 0 when there is no version table and also when it is empty: MAX over no rows still gives
// one row, holding NULL.
int schemaVersion(Database& db) {
    Statement hasTable(db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'schema_version'");
    hasTable.step();
    if (hasTable.columnInt(0) == 0) return 0;
    Statement version(db, "SELECT MAX(version) FROM schema_version");
    if (!version.step()) return 0;
    return static_cast<int>(version.columnOptionalInt(0).value_or(0));
}

void ensureSchema(Database& db) {
    // The version check and the creation share one transaction; a throw below leaves before
    // commit().
    Transaction tx(db);
    int found = schemaVersion(db);
    if (found > kSchemaVersion)
        throw SqliteError(fmt::format("database has schema version {}, this server knows up to {}", found,
                                      kSchemaVersion));
    // Version 0 alone does not prove a new file. Another program's database reads as 0 too, so any
    // table at all stops the creation.
    if (found == 0) {
        Statement tables(db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'");
        tables.step();
        if (tables.columnInt(0) != 0) throw SqliteError("database holds tables but no schema version; not ours");
        db.exec(kVersion1);
    }
    // Later versions add their steps here, each moving `found` up by one.
    tx.commit();
}

}  // namespace vantrel::server
