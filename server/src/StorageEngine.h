#pragma once
// Where the store's batches go: an embedded SQLite file or a PostgreSQL database shared by any
// number of server instances. The store keeps the queue, the writer thread and the retries;
// an engine only writes one batch in one transaction and says whether its connection is alive.

#include <memory>
#include <string>
#include <vector>

#include "Records.h"
#include "StorageError.h"

namespace vantrel::server {

class StorageEngine {
public:
    virtual ~StorageEngine() = default;

    // Writes the records in one transaction, in order. Throws StorageError when the batch was not
    // committed (then nothing of it is kept, unless the error says the outcome is unknown).
    virtual void write(const std::vector<const Record*>& batch) = 0;
    // Whether the connection can take the next batch; false once a database server went away.
    virtual bool connected() const { return true; }
    // Opens a new connection in place of a lost one; throws StorageError while it cannot.
    virtual void reconnect() {}
    // Housekeeping between two batches on the writer thread.
    virtual void afterCommit() {}
    // The writer's queue has run dry after a committed batch (writer thread).
    virtual void idle() {}
    // Blocks until the housekeeping asked for so far is done (SQLite: the write-ahead log is
    // copied into the database file).
    virtual void waitUntilSettled() {}
    // Ends the engine's own threads and connections (the writer has stopped).
    virtual void close() {}
    // What to call the database in the log: never the password of a connection string.
    virtual std::string describe() const = 0;
};

// `postgresql://...`, `postgres://...` or a libpq "key=value" connection string.
bool isPostgresUrl(const std::string& db);

// Opens the database named by `db` (a SQLite file or a PostgreSQL connection string), creating
// or upgrading its tables; throws StorageError when it cannot be used.
std::unique_ptr<StorageEngine> openStorageEngine(const std::string& db);

}  // namespace vantrel::server
