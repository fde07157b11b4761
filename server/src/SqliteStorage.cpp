#include "SqliteStorage.h"

#include <sqlite3.h>

#include "Checkpointer.h"
#include "Schema.h"
#include "Sqlite.h"

namespace vantrel::server {

namespace {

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

SqliteStorage::SqliteStorage(std::string path) : _path(std::move(path)) {
    _db = std::make_unique<Database>(_path, Database::Mode::ReadWriteCreate);
    {
        Statement wal(*_db, "PRAGMA journal_mode=WAL");
        if (!wal.step() || wal.columnText(0) != "wal")
            throw SqliteError("database " + _path + " cannot use write-ahead logging");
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
    _checkpointer = std::make_unique<Checkpointer>(_path);
}

SqliteStorage::~SqliteStorage() { close(); }

void SqliteStorage::close() {
    if (_checkpointer) _checkpointer->stop();
}

void SqliteStorage::write(const std::vector<const Record*>& batch) {
    Transaction tx(*_db);
    for (const Record* record : batch) insert(*record);
    tx.commit();
}

// The tail of a burst, however short, is copied now: no further commit may come to ask for it.
void SqliteStorage::idle() {
    if (_logFrames > 0) _checkpointer->request();
}

void SqliteStorage::waitUntilSettled() { _checkpointer->waitUntilCopied(); }

void SqliteStorage::afterCommit() {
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

void SqliteStorage::insert(const Record& record) {
    struct Insert {
        SqliteStorage& s;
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
