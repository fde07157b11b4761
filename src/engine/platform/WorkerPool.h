#pragma once
// A few threads kept for work that splits into independent pieces: painting the pictures a
// frame lacks, resampling a large picture, compressing a screenshot. Starting threads for each
// such piece costs more than small pieces take, so the pool starts its threads once, on first
// use, and keeps them until the process ends.
//
//   WorkerPool::parallelFor(int(jobs.size()), [&](int i) { jobs[i].run(); });
//
// The calling thread takes pieces too, and the call returns when every piece has run. A call
// made from inside a piece (or while another thread's call is running) runs its pieces on the
// calling thread, in order, so nested use never waits on itself. Pieces must not throw.

#include <functional>

namespace vantrel {

class WorkerPool {
public:
    // Runs `piece(i)` for every i in [0, count), spread over the pool and the calling thread.
    static void parallelFor(int count, const std::function<void(int)>& piece);
    // How many threads take part in a call, the caller included: the machine's cores, at most 8.
    static int threads();
};

}  // namespace vantrel
