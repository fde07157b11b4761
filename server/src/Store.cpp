#include "Store.h"

#include <spdlog/spdlog.h>

#include "StorageEngine.h"

namespace vantrel::server {

namespace {

constexpr int kWriteAttempts = 5;
constexpr auto kFirstRetry = std::chrono::milliseconds(100);
// A batch waits this long for a lost database to come back before its records are answered as
// not stored; meanwhile the queue fills and pauses the clients.
constexpr auto kGiveUpAfter = std::chrono::milliseconds(1500);
constexpr auto kLongestReconnectWait = std::chrono::seconds(2);

}  // namespace

Store::Store(StoreOptions options)
    : _options(std::move(options)), _engine(openStorageEngine(_options.path)),
      _backoff(kFirstRetry, kLongestReconnectWait) {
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
    if (_engine) _engine->close();
}

void Store::waitUntilSettled() {
    flush();
    _engine->waitUntilSettled();
}

std::string Store::describe() const { return _engine->describe(); }

StoreStats Store::stats() const {
    StoreStats s;
    s.stored = _stored.load();
    s.batches = _batches.load();
    s.lost = _lost.load();
    s.errors = _errors.load();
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
        // A burst has ended: the engine tidies up now rather than at the next write, which may
        // not come for hours.
        bool idle;
        {
            std::lock_guard lock(_mutex);
            idle = _queue.empty();
        }
        if (ok && idle) _engine->idle();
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

bool Store::tryWrite(std::size_t rows, std::string& failure, bool& unknown) {
    try {
        if (!_engine->connected()) _engine->reconnect();
        auto begin = std::chrono::steady_clock::now();
        _engine->write(_view);
        _commitSeconds.observe(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        _stored += rows;
        ++_batches;
        _backoff.reset();
        _outage.recovered();
        _engine->afterCommit();
        return true;
    } catch (const StorageError& e) {
        ++_errors;
        failure = e.what();
        unknown = e.outcomeUnknown();
        return false;
    }
}

bool Store::writeBatch(std::vector<Item>& batch) {
    _view.clear();
    for (auto& item : batch) _view.push_back(&item.record);
    auto giveUpAt = std::chrono::steady_clock::now() + kGiveUpAfter;
    auto retry = kFirstRetry;
    int attempt = 0;
    for (;;) {
        std::string failure;
        bool unknown = false;
        bool tried = _engine->connected() || std::chrono::steady_clock::now() >= _nextReconnect;
        if (tried) {
            ++attempt;
            if (tryWrite(batch.size(), failure, unknown)) return true;
        }
        if (!_engine->connected()) {
            // The database went away: one line for the whole outage, reconnects further apart.
            if (tried) {
                _outage.failed(failure);
                _nextReconnect = std::chrono::steady_clock::now() + _backoff.next();
            }
            if (unknown || _nextReconnect > giveUpAt) break;
            std::this_thread::sleep_until(_nextReconnect);
            continue;
        }
        spdlog::error("writing {} records failed (attempt {} of {}): {}", batch.size(), attempt, kWriteAttempts,
                      failure);
        if (unknown || attempt >= kWriteAttempts) break;
        std::this_thread::sleep_for(retry);
        retry *= 2;
    }
    _lost += batch.size();
    if (_outage.active()) _outage.lost(batch.size());
    else spdlog::error("gave up on {} records after {} failed writes", batch.size(), attempt);
    return false;
}

}  // namespace vantrel::server
