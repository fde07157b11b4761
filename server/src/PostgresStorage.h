#pragma once
// The shared engine: a PostgreSQL database that any number of server instances write to. Each
// batch goes in with one COPY per table in one transaction.

#include <memory>
#include <string>

#include "StorageEngine.h"

namespace vantrel::server {

// Connects and creates or upgrades the tables; throws StorageError when it cannot.
std::unique_ptr<StorageEngine> openPostgresStorage(const std::string& conninfo);

}  // namespace vantrel::server
