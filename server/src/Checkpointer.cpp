#include "Checkpointer.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>

#include <spdlog/spdlog.h>

#include "Sqlite.h"

namespace vantrel::server {

namespace {
// Between two checkpoints: the log is copied in large runs, and the writer finds moments to
// check the log's length itself (Store).
constexpr auto kPause = std::chrono::milliseconds(20);
// A checkpoint that could not copy everything (a reader still holds an older snapshot, or the
// writer was copying itself) is tried again, each time a little later, up to this pause.
constexpr auto kLongestRetryPause = std::chrono::milliseconds(1000);
}  // namespace

Checkpointer::Checkpointer(const std::string& path)
    : _db(std::make_unique<Database>(path, Database::Mode::ReadWriteCreate)) {
    // A connection that has not read the database yet does not know it keeps a write-ahead log,
    // and its checkpoints then do nothing at all; reading the journal mode opens the log.
    Statement mode(*_db, "PRAGMA journal_mode");
    if (!mode.step() || mode.columnText(0) != "wal")
        spdlog::warn("the checkpoint connection does not see the write-ahead log; the writer copies it alone");
    _thread = std::thread([this] { run(); });
}

Checkpointer::~Checkpointer() { stop(); }

void Checkpointer::request() {
    {
        std::lock_guard lock(_mutex);
        if (_requested) return;
        _requested = true;
    }
    _wake.notify_one();
}

void Checkpointer::waitUntilCopied() {
    std::unique_lock lock(_mutex);
    _copied.wait(lock, [&] { return _stopping || (!_requested && !_behind && !_working); });
}

void Checkpointer::stop() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_one();
    _copied.notify_all();
    if (_thread.joinable()) _thread.join();
    _db.reset();
}

void Checkpointer::run() {
    int failures = 0;
    auto retryPause = kPause;
    for (;;) {
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [&] { return _stopping || _requested || _behind; });
            if (_stopping) return;
            _requested = false;
            _working = true;
        }
        // Passive: copies what it can without waiting for the writer or any reader.
        int logFrames = 0, copied = 0;
        int rc = sqlite3_wal_checkpoint_v2(_db->handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
        if (rc != SQLITE_OK && rc != SQLITE_BUSY && failures++ % 100 == 0)
            spdlog::warn("checkpoint of the database failed: {}", sqlite3_errmsg(_db->handle()));
        // Only a busy checkpoint or one that stopped short is worth another try; any other
        // failure waits for the next request rather than spinning on a broken database.
        bool complete = rc == SQLITE_OK ? copied >= logFrames : rc != SQLITE_BUSY;
        retryPause = complete ? kPause : std::min(retryPause * 2, std::chrono::milliseconds(kLongestRetryPause));
        std::unique_lock lock(_mutex);
        _working = false;
        _behind = !complete;
        if (!_requested && !_behind) _copied.notify_all();
        _wake.wait_for(lock, complete ? kPause : retryPause, [&] { return _stopping; });
    }
}

}  // namespace vantrel::server
