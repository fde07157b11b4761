#pragma once
// The layout in PostgreSQL: the same tables and columns as the SQLite file, plus the published
// game data, versioned in schema_version. Instances that start at once on an empty database
// take turns (an advisory lock around the check and the migration), so each finds the layout
// either absent or complete.

#include "Postgres.h"

namespace vantrel::server {

inline constexpr int kPostgresSchemaVersion = 1;

// The version recorded in the database; 0 when it has no schema yet.
int postgresSchemaVersion(PgConnection& db);

// Creates or upgrades the layout; throws StorageError for a newer or foreign schema.
void ensurePostgresSchema(PgConnection& db);

}  // namespace vantrel::server
