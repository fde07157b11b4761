/*
 * Brings a PostgreSQL database to the table layout the server expects, or refuses it.
 * ensurePostgresSchema checks the encoding, then opens a transaction, takes a lock, reads the
 * version and creates the tables if there is none. Any throw before the commit rolls everything
 * back through PgTransaction, so a half-made schema does not remain.
 */
#include "PostgresSchema.h"

#include <fmt/format.h>

namespace vantrel::server {

namespace {

// Any fixed number: the lock is only taken around the migration.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(7262011931)";

// The last statement records the version together with the tables it describes, so later starts
// find 1 and skip the script.
const char* const kVersion1 = R"sql(
CREATE TABLE schema_version (version INTEGER NOT NULL);
CREATE TABLE events (
    id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    received_at DOUBLE PRECISION NOT NULL,
    name TEXT NOT NULL,
    user_id TEXT,
    app_time DOUBLE PRECISION,
    local_time DOUBLE PRECISION,
    seq BIGINT,
    game TEXT,
    session BIGINT,
    body TEXT NOT NULL
);
CREATE TABLE errors (
    id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    received_at DOUBLE PRECISION NOT NULL,
    condition TEXT NOT NULL,
    stack_trace TEXT,
    type TEXT,
    user_id TEXT,
    game TEXT,
    session BIGINT,
    version BIGINT,
    sub_version BIGINT,
    build BIGINT,
    app_time DOUBLE PRECISION,
    local_time DOUBLE PRECISION,
    body TEXT NOT NULL
);
CREATE TABLE bucket_joins (
    id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    received_at DOUBLE PRECISION NOT NULL,
    user_id TEXT NOT NULL,
    bucket BIGINT NOT NULL,
    bucket_test BIGINT NOT NULL,
    game TEXT,
    session BIGINT,
    ago DOUBLE PRECISION,
    app_time DOUBLE PRECISION,
    local_time DOUBLE PRECISION,
    body TEXT NOT NULL
);
CREATE TABLE sessions (
    id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    received_at DOUBLE PRECISION NOT NULL,
    game TEXT,
    v BIGINT,
    s BIGINT,
    b BIGINT,
    data_time TEXT,
    matched INTEGER NOT NULL,
    body TEXT NOT NULL
);
CREATE TABLE game_data (
    version BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    stamp TEXT NOT NULL,
    published_at DOUBLE PRECISION NOT NULL,
    document TEXT NOT NULL
);
INSERT INTO schema_version (version) VALUES (1);
)sql";

}  // namespace

// to_regclass yields NULL for a missing table instead of an error, which inside a transaction
// would make the following statements fail. A version table without rows gives MAX as NULL, which
// integer() turns into 0.
int postgresSchemaVersion(PgConnection& db) {
    auto has = db.query("SELECT to_regclass('schema_version') IS NOT NULL");
    if (has.text(0, 0) != "t") return 0;
    auto version = db.query("SELECT MAX(version) FROM schema_version");
    return static_cast<int>(version.integer(0, 0));
}

void ensurePostgresSchema(PgConnection& db) {
    // Client text is UTF-8 of every script: a database in another encoding would refuse some of
    // it, and each such record would sink its whole batch.
    auto encoding = db.query("SHOW server_encoding").text(0, 0);
    // SQL_ASCII passes because PostgreSQL stores its bytes without conversion.
    if (encoding != "UTF8" && encoding != "SQL_ASCII")
        throw StorageError(fmt::format("{} uses the encoding {}; the server needs a UTF8 database", db.describe(), encoding));
    PgTransaction tx(db);
    // Must precede the version check: of two servers starting together, the second waits here
    // until the first commits, then finds version 1 and creates nothing. The lock ends with the
    // transaction.
    db.exec(kMigrationLock);
    int found = postgresSchemaVersion(db);
    if (found > kPostgresSchemaVersion)
        throw StorageError(fmt::format("database has schema version {}, this server knows up to {}", found,
                                       kPostgresSchemaVersion));
    if (found == 0) {
        // Version 0 alone does not prove an empty database. One foreign table in the current
        // schema, or an empty schema_version, makes the count 1 and stops the creation.
        auto tables = db.query("SELECT COUNT(*) FROM pg_tables WHERE schemaname = current_schema()");
        if (tables.integer(0, 0) != 0) throw StorageError("database holds tables but no schema version; not ours");
        db.exec(kVersion1);
    }
    // Later versions add their steps here, each moving `found` up by one.
    tx.commit();
}

}  // namespace vantrel::server
