#pragma once
// The server's storage: records queue in memory (bounded) and one writer thread inserts them
// into SQLite in batches, one transaction per batch, with prepared statements only. The log
// is copied back into the database file beside the writer (Checkpointer), not in its commits.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Records.h"

namespace vantrel::server {

class Checkpointer;
class Database;
class Statement;

struct StoreOptions {
    std::string path;
    std::size_t capacity = 65536;  // events and error reports that may wait
    std::size_t reserve = 4096;    // further room kept for game-data checks and joins
    std::size_t maxBatch = 8192;   // a batch is written once this many wait...
    std::chrono::milliseconds maxDelay{20};  // ...or the oldest has waited this long (records whose
                                             // sender waits for an answer go as soon as the writer is free)
};

struct StoreStats {
    std::uint64_t stored = 0;   // rows committed
    std::uint64_t batches = 0;  // transactions committed
    std::uint64_t lost = 0;     // rows given up after repeated write failures
    std::size_t queued = 0;
};

class Store {
public:
    using Completion = std::function<void(bool stored)>;  // runs on the writer thread
    using Wake = std::function<void()>;                   // runs on the writer thread
    enum class Submit { Accepted, Full, Closed };

    // Opens (or creates) the database; throws SqliteError when it cannot be used.
    explicit Store(StoreOptions options);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Queues a record. When the queue is full the record is left with the caller, Full is
    // returned and `wake` runs once there is room again, so the caller can try again.
    Submit submit(Record&& record, Completion done = {}, Wake wake = {});
    // Queues a record whatever the fill: for the last record a closing connection still holds,
    // so at most one per connection goes over the bound.
    bool submitNow(Record record, Completion done = {});

    // Blocks until every record queued before the call is written (or given up).
    void flush();
    // Blocks until every record queued before the call is written and copied from the
    // write-ahead log into the database file.
    void waitUntilLogCopied();
    // Writes everything still queued and stops the writer; later submits return Closed.
    void close();

    StoreStats stats() const;

private:
    struct Item {
        Record record;
        Completion done;
    };
    bool push(Record&& record, Completion&& done, bool bounded, Wake&& wake, bool& full);
    void writerLoop();
    bool writeBatch(std::vector<Item>& batch);
    void insert(const Record& record);
    void keepLogShort();

    StoreOptions _options;
    std::unique_ptr<Database> _db;
    std::unique_ptr<Statement> _insertEvent, _insertError, _insertJoin, _insertSession;
    std::unique_ptr<Checkpointer> _checkpointer;
    int _logFrames = 0;  // frames in the write-ahead log after the last commit (writer thread)
    std::chrono::steady_clock::time_point _lastOwnCheckpoint;

    mutable std::mutex _mutex;
    std::condition_variable _wakeWriter;
    std::condition_variable _written;
    std::vector<Item> _queue;
    std::size_t _bulkQueued = 0;
    std::chrono::steady_clock::time_point _oldest;
    std::vector<Wake> _wakes;
    std::uint64_t _queuedSeq = 0;   // records ever queued
    std::uint64_t _doneSeq = 0;     // records ever written or given up
    std::uint64_t _flushTarget = 0;
    bool _closing = false;
    bool _awaited = false;  // a queued record's sender waits for its answer

    std::atomic<std::uint64_t> _stored{0}, _batches{0}, _lost{0};
    std::thread _writer;
};

}  // namespace vantrel::server
