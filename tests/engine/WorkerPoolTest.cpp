#include "engine/platform/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace vantrel::test {

// Every piece runs exactly once, also when a piece splits its own work again (which runs on
// its thread) and when two threads call at once (one of them runs its pieces itself).
TEST(WorkerPoolTest, EveryPieceRunsOnceNestedAndFromTwoThreads) {
    constexpr int kPieces = 64, kInner = 16;
    std::vector<std::atomic<int>> outer(kPieces), inner(kPieces * kInner);
    auto work = [&] {
        WorkerPool::parallelFor(kPieces, [&](int i) {
            ++outer[i];
            WorkerPool::parallelFor(kInner, [&](int j) { ++inner[i * kInner + j]; });
        });
    };
    std::thread other(work);
    work();
    other.join();
    for (int i = 0; i < kPieces; ++i) EXPECT_EQ(outer[i].load(), 2) << i;
    for (int i = 0; i < kPieces * kInner; ++i) EXPECT_EQ(inner[i].load(), 2) << i;

    int none = 0;
    WorkerPool::parallelFor(0, [&](int) { ++none; });
    EXPECT_EQ(none, 0);
    EXPECT_GE(WorkerPool::threads(), 1);
    EXPECT_LE(WorkerPool::threads(), 8);
}

}  // namespace vantrel::test
