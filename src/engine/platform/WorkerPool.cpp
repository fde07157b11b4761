#include "engine/platform/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace vantrel {
namespace {

constexpr int kMaxThreads = 8;

// True on the pool's threads, and on a caller while it takes pieces: a call from there runs inline.
// kept across resets: marks the pool's own threads
thread_local bool tInPool = false;

class Pool {
public:
    explicit Pool(int workers) {
        for (int i = 0; i < workers; ++i) _threads.emplace_back([this] { serve(); });
    }
    ~Pool() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _stop = true;
        }
        _wake.notify_all();
        for (auto& t : _threads) t.join();
    }

    // False, and nothing runs, when another thread's call holds the pool.
    bool run(int count, const std::function<void(int)>& piece) {
        std::unique_lock<std::mutex> busy(_busy, std::try_to_lock);
        if (!busy) return false;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            // No worker is inside a call here: the last one cleared _piece only after they left.
            _piece = &piece;
            _count = count;
            _next = 0;
            _done = 0;
            ++_call;
        }
        _wake.notify_all();
        take(piece, count);
        std::unique_lock<std::mutex> lock(_mutex);
        _finished.wait(lock, [&] { return _done.load() == count && _inside == 0; });
        _piece = nullptr;
        return true;
    }

private:
    void serve() {
        tInPool = true;
        uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(_mutex);
        for (;;) {
            _wake.wait(lock, [&] { return _stop || (_piece && _call != seen); });
            if (_stop) return;
            seen = _call;
            const std::function<void(int)>* piece = _piece;
            const int count = _count;
            ++_inside;
            lock.unlock();
            take(*piece, count);
            lock.lock();
            if (--_inside == 0) _finished.notify_all();
        }
    }

    void take(const std::function<void(int)>& piece, int count) {
        const bool wasInPool = tInPool;
        tInPool = true;
        for (int i = _next.fetch_add(1); i < count; i = _next.fetch_add(1)) {
            piece(i);
            if (_done.fetch_add(1) + 1 == count) {
                std::lock_guard<std::mutex> lock(_mutex);
                _finished.notify_all();
            }
        }
        tInPool = wasInPool;
    }

    std::mutex _busy;  // one call at a time
    std::mutex _mutex;
    std::condition_variable _wake, _finished;
    const std::function<void(int)>* _piece = nullptr;
    int _count = 0;
    uint64_t _call = 0;
    int _inside = 0;  // workers between taking a call and leaving it
    bool _stop = false;
    std::atomic<int> _next{0}, _done{0};
    std::vector<std::thread> _threads;
};

Pool& pool() {
    static Pool p(WorkerPool::threads() - 1);
    return p;
}

}  // namespace

int WorkerPool::threads() {
    static const int n = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxThreads);
    return n;
}

void WorkerPool::parallelFor(int count, const std::function<void(int)>& piece) {
    if (count <= 0) return;
    if (count > 1 && threads() > 1 && !tInPool && pool().run(count, piece)) return;
    for (int i = 0; i < count; ++i) piece(i);
}

}  // namespace vantrel
