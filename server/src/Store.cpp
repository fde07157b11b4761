#include "Store.h"

#include <sqlite3.h>

#include <spdlog/spdlog.h>

#include "Checkpointer.h"
#include "Schema.h"
#include "Sqlite.h"

namespace vantrel::server {

namespace {

constexpr int kWriteAttempts = 5;
// Frames (pages) in the write-ahead log before it is copied back (SQLite's own default), and
// the length (256 MiB) at which the writer copies the rest itself so that the log can start
// over: under a load without pauses the log only grows, and the writer's own copy holds up
// its next batch (tenths of a second), so it comes rarely.
constexpr int kCheckpointFrames = 1000;
constexpr int kLongestLog = 65536;
constexpr auto kOwnCheckpointInterval = std::chrono::milliseconds(100);

const char* const kInsertEvent =
    "INSERT INTO events (received_at, name, user_id, app_time, local_time, seq, game, session, body) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)";
const char* const kInsertError =
    "INSERT INTO errors (received_at, condition, stack_trace, type, user_id, game, session, version, sub_version, "
    "build, app_time, local_time, body) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)";
const char* const kInsertJoin =
    "INSERT INTO bucket_joins (received_at, user_id, bucket, bucket_test, game, session, ago, app_time, local_time, "
    "body) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)";
const char* const kInsertSession =
    "INSERT INTO sessions (received_at, game, v, s, b, data_time, matched, body) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";

}  // namespace

Store::Store(StoreOptions options) : _options(std::move(options)) {
    _db = std::make_unique<Database>(_options.path, Database::Mode::ReadWriteCreate);
    {
        Statement wal(*_db, "PRAGMA journal_mode=WAL");
        if (!wal.step() || wal.columnText(0) != "wal")
            throw SqliteError("database " + _options.path + " cannot use write-ahead logging");
    }
    // In WAL mode NORMAL survives a crash of the server; only a power cut may lose the last batches.
    _db->exec("PRAGMA synchronous=NORMAL");
    ensureSchema(*_db);
    _insertEvent = std::make_unique<Statement>(*_db, kInsertEvent);
    _insertError = std::make_unique<Statement>(*_db, kInsertError);
    _insertJoin = std::make_unique<Statement>(*_db, kInsertJoin);
    _insertSession = std::make_unique<Statement>(*_db, kInsertSession);
    // The hook takes the place of the automatic checkpoint inside the writer's commits.
    sqlite3_wal_hook(
        _db->handle(),
        [](void* frames, sqlite3*, const char*, int n) {
            *static_cast<int*>(frames) = n;
            return SQLITE_OK;
        },
        &_logFrames);
    _checkpointer = std::make_unique<Checkpointer>(_options.path);
    _queue.reserve(std::min<std::size_t>(_options.maxBatch, 1 << 16));
    _writer = std::thread([this] { writerLoop(); });
}

Store::~Store() { close(); }

bool Store::push(Record&& record, Completion&& done, bool bounded, Wake&& wake, bool& full) {
    bool bulk = !isInteractive(record);
    full = false;
    {
        std::lock_guard lock(_mutex);
        if (_closing) return false;
        bool noRoom = bulk ? _bulkQueued >= _options.capacity : _queue.size() >= _options.capacity + _options.reserve;
        if (bounded && noRoom) {
            full = true;
            if (!wake) return false;
            _wakes.push_back(std::move(wake));
        } else {
            if (_queue.empty()) _oldest = std::chrono::steady_clock::now();
            // A record whose sender waits for its answer does not wait for the batch delay: the
            // writer takes it as soon as it is free, with whatever has gathered meanwhile.
            bool firstAwaited = done && !_awaited;
            _awaited = _awaited || static_cast<bool>(done);
            _queue.push_back(Item{std::move(record), std::move(done)});
            _bulkQueued += bulk ? 1 : 0;
            ++_queuedSeq;
            // The writer only needs a nudge for a first record, a first awaited one or a full batch.
            if (_queue.size() != 1 && _queue.size() != _options.maxBatch && !firstAwaited) return true;
        }
    }
    // Also when someone waits for room: then the batch goes now, not after the delay.
    _wakeWriter.notify_one();
    return !full;
}

Store::Submit Store::submit(Record&& record, Completion done, Wake wake) {
    bool full = false;
    if (push(std::move(record), std::move(done), true, std::move(wake), full)) return Submit::Accepted;
    return full ? Submit::Full : Submit::Closed;
}

bool Store::submitNow(Record record, Completion done) {
    bool full = false;
    return push(std::move(record), std::move(done), false, {}, full);
}

void Store::flush() {
    std::unique_lock lock(_mutex);
    std::uint64_t target = _queuedSeq;
    _flushTarget = std::max(_flushTarget, target);
    _wakeWriter.notify_one();
    _written.wait(lock, [&] { return _doneSeq >= target; });
}

void Store::close() {
    {
        std::lock_guard lock(_mutex);
        if (_closing && !_writer.joinable()) return;
        _closing = true;
    }
    _wakeWriter.notify_one();
    if (_writer.joinable()) _writer.join();
    if (_checkpointer) _checkpointer->stop();
}

void Store::waitUntilLogCopied() {
    flush();
    _checkpointer->waitUntilCopied();
}

StoreStats Store::stats() const {
    StoreStats s;
    s.stored = _stored.load();
    s.batches = _batches.load();
    s.lost = _lost.load();
    std::lock_guard lock(_mutex);
    s.queued = _queue.size();
    return s;
}

void Store::writerLoop() {
    std::vector<Item> batch;
    batch.reserve(std::min<std::size_t>(_options.maxBatch, 1 << 16));
    for (;;) {
        std::vector<Wake> wakes;
        {
            std::unique_lock lock(_mutex);
            _wakeWriter.wait(lock, [&] { return _closing || !_queue.empty(); });
            if (_queue.empty()) break;  // closing, and nothing is left
            _wakeWriter.wait_until(lock, _oldest + _options.maxDelay, [&] {
                return _closing || _awaited || _flushTarget > _doneSeq || _queue.size() >= _options.maxBatch ||
                       !_wakes.empty();
            });
            batch.swap(_queue);
            _bulkQueued = 0;
            _awaited = false;
            wakes.swap(_wakes);
        }
        for (auto& wake : wakes) wake();
        bool ok = writeBatch(batch);
        // A burst has ended: the rest of the log, however short, is copied into the database
        // file now rather than at the next write, which may not come for hours.
        bool idle;
        {
            std::lock_guard lock(_mutex);
            idle = _queue.empty();
        }
        if (ok && idle && _logFrames > 0) _checkpointer->request();
        {
            std::lock_guard lock(_mutex);
            _doneSeq += batch.size();
        }
        _written.notify_all();
        for (auto& item : batch)
            if (item.done) item.done(ok);
        batch.clear();
    }
    // Anyone still waiting for room is told the store is gone (their submit returns Closed).
    std::vector<Wake> wakes;
    {
        std::lock_guard lock(_mutex);
        wakes.swap(_wakes);
    }
    for (auto& wake : wakes) wake();
}

bool Store::writeBatch(std::vector<Item>& batch) {
    auto backoff = std::chrono::milliseconds(100);
    for (int attempt = 1; attempt <= kWriteAttempts; ++attempt) {
        try {
            Transaction tx(*_db);
            for (auto& item : batch) insert(item.record);
            tx.commit();
            _stored += batch.size();
            ++_batches;
            keepLogShort();
            return true;
        } catch (const SqliteError& e) {
            spdlog::error("writing {} records failed (attempt {} of {}): {}", batch.size(), attempt, kWriteAttempts,
                          e.what());
        }
        if (attempt < kWriteAttempts) {
            std::this_thread::sleep_for(backoff);
            backoff *= 2;
        }
    }
    _lost += batch.size();
    spdlog::error("gave up on {} records after {} failed writes", batch.size(), kWriteAttempts);
    return false;
}

void Store::keepLogShort() {
    if (_logFrames < kCheckpointFrames) return;
    _checkpointer->request();
    // The log starts over only once all of it is copied, which a checkpoint beside a busy
    // writer never sees; between two batches the writer copies the rest (most of it is copied
    // already, so this is short).
    auto now = std::chrono::steady_clock::now();
    if (_logFrames < kLongestLog || now - _lastOwnCheckpoint < kOwnCheckpointInterval) return;
    _lastOwnCheckpoint = now;
    int logFrames = 0, copied = 0;
    if (sqlite3_wal_checkpoint_v2(_db->handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied) == SQLITE_OK &&
        logFrames == copied)
        _logFrames = 0;
}

void Store::insert(const Record& record) {
    struct Insert {
        Store& s;
        void operator()(const EventRecord& r) const {
            s._insertEvent->bind(1, r.receivedAt).bind(2, std::string_view(r.name)).bind(3, r.userId)
                .bind(4, r.appTime).bind(5, r.localTime).bind(6, r.seq).bind(7, r.game).bind(8, r.session)
                .bind(9, std::string_view(r.body)).run();
        }
        void operator()(const ErrorRecord& r) const {
            s._insertError->bind(1, r.receivedAt).bind(2, std::string_view(r.condition)).bind(3, r.stackTrace)
                .bind(4, r.type).bind(5, r.userId).bind(6, r.game).bind(7, r.session).bind(8, r.version)
                .bind(9, r.subVersion).bind(10, r.build).bind(11, r.appTime).bind(12, r.localTime)
                .bind(13, std::string_view(r.body)).run();
        }
        void operator()(const JoinRecord& r) const {
            s._insertJoin->bind(1, r.receivedAt).bind(2, std::string_view(r.userId)).bind(3, r.bucket)
                .bind(4, r.bucketTest).bind(5, r.game).bind(6, r.session).bind(7, r.ago).bind(8, r.appTime)
                .bind(9, r.localTime).bind(10, std::string_view(r.body)).run();
        }
        void operator()(const SessionRecord& r) const {
            s._insertSession->bind(1, r.receivedAt).bind(2, r.game).bind(3, r.v).bind(4, r.s).bind(5, r.b)
                .bind(6, r.dataTime).bind(7, std::int64_t{r.matched ? 1 : 0}).bind(8, std::string_view(r.body))
                .run();
        }
    };
    std::visit(Insert{*this}, record);
}

}  // namespace vantrel::server
