#pragma once
// The embedded engine: one SQLite file in WAL mode, written through prepared statements. The log
// is copied back into the database file beside the writer (Checkpointer), not in its commits.

#include <chrono>
#include <memory>
#include <string>

#include "StorageEngine.h"

namespace vantrel::server {

class Checkpointer;
class Database;
class Statement;

class SqliteStorage : public StorageEngine {
public:
    // Opens (or creates) the file; throws SqliteError when it cannot be used.
    explicit SqliteStorage(std::string path);
    ~SqliteStorage() override;

    void write(const std::vector<const Record*>& batch) override;
    void afterCommit() override;
    void idle() override;
    void waitUntilSettled() override;
    void close() override;
    std::string describe() const override { return _path; }

private:
    void insert(const Record& record);

    std::string _path;
    std::unique_ptr<Database> _db;
    std::unique_ptr<Statement> _insertEvent, _insertError, _insertJoin, _insertSession;
    std::unique_ptr<Checkpointer> _checkpointer;
    int _logFrames = 0;  // frames in the write-ahead log after the last commit (writer thread)
    std::chrono::steady_clock::time_point _lastOwnCheckpoint;
};

}  // namespace vantrel::server
