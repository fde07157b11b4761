#pragma once
// The server's storage: records queue in memory (bounded) and one writer thread hands them to
// the storage engine (SQLite or PostgreSQL) in batches, one transaction per batch. A batch that
// fails is tried again; when the database is gone the writer reconnects with a growing wait and
// answers what it cannot keep in time as not stored.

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

#include "Histogram.h"
#include "Outage.h"
#include "Records.h"

namespace vantrel::server {

class StorageEngine;

struct StoreOptions {
    std::string path;  // a SQLite file, or a PostgreSQL connection string (isPostgresUrl)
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
    std::uint64_t errors = 0;   // failed writes and reconnects
    std::size_t queued = 0;
};

class Store {
public:
    using Completion = std::function<void(bool stored)>;  // runs on the writer thread
    using Wake = std::function<void()>;                   // runs on the writer thread
    enum class Submit { Accepted, Full, Closed };

    // Opens (or creates) the database; throws StorageError (SqliteError for a file) when it
    // cannot be used.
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
    // Blocks until every record queued before the call is written and the engine's housekeeping
    // after it is done (SQLite: copied from the write-ahead log into the database file).
    void waitUntilSettled();
    // Writes everything still queued and stops the writer; later submits return Closed.
    void close();

    StoreStats stats() const;
    // Time from a batch's first statement to its commit.
    const Histogram& commitLatency() const { return _commitSeconds; }
    // The database as the log names it (no password).
    std::string describe() const;

private:
    struct Item {
        Record record;
        Completion done;
    };
    bool push(Record&& record, Completion&& done, bool bounded, Wake&& wake, bool& full);
    void writerLoop();
    bool writeBatch(std::vector<Item>& batch);
    bool tryWrite(std::size_t rows, std::string& failure, bool& unknown);

    StoreOptions _options;
    std::unique_ptr<StorageEngine> _engine;
    std::vector<const Record*> _view;  // the batch as the engine takes it (writer thread)
    // Reconnecting to a database that went away (writer thread).
    ReconnectBackoff _backoff;
    std::chrono::steady_clock::time_point _nextReconnect;
    OutageLog _outage{"storage"};
    Histogram _commitSeconds;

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

    std::atomic<std::uint64_t> _stored{0}, _batches{0}, _lost{0}, _errors{0};
    std::thread _writer;
};

}  // namespace vantrel::server
