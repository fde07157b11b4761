#pragma once
// The database layout, versioned in the table schema_version. A new file gets the current
// layout; a file written by a newer server is refused rather than written with the old one.

#include "Sqlite.h"

namespace vantrel::server {

inline constexpr int kSchemaVersion = 1;

// The version recorded in the file; 0 when it has no schema yet.
int schemaVersion(Database& db);

// Creates or upgrades the layout to kSchemaVersion; throws SqliteError for a newer file.
void ensureSchema(Database& db);

}  // namespace vantrel::server
