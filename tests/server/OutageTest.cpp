// The waits between reconnects to a lost database, and the commit-latency buckets of the metrics.

#include <gtest/gtest.h>

#include "Histogram.h"
#include "Outage.h"

namespace vantrel::test {
namespace {

using namespace server;
using namespace std::chrono_literals;

TEST(ReconnectBackoff, TriesAtOnceThenDoublesUpToItsCapAndStartsOverAfterASuccess) {
    ReconnectBackoff b(100ms, 2s);
    std::vector<std::chrono::milliseconds> waits;
    for (int i = 0; i < 8; ++i) waits.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(b.next()));
    EXPECT_EQ(waits, (std::vector<std::chrono::milliseconds>{0ms, 100ms, 200ms, 400ms, 800ms, 1600ms, 2s, 2s}));
    b.reset();
    EXPECT_EQ(b.next(), ReconnectBackoff::Duration::zero());
    EXPECT_EQ(b.next(), 100ms);
    // A long outage never overflows the wait.
    for (int i = 0; i < 200; ++i) b.next();
    EXPECT_EQ(b.next(), 2s);
}

TEST(Histogram, ABoundIsInItsOwnBucketAndTheTotalsAgree) {
    Histogram h;
    for (double s : {0.0, 0.0005, 0.00051, 0.05, 3.0, 2.5}) h.observe(s);
    auto snap = h.snapshot();
    EXPECT_EQ(snap.count, 6u);
    EXPECT_EQ(snap.counts[0], 2u);                      // le 0.0005: 0 and the bound itself
    EXPECT_EQ(snap.counts[1], 1u);                      // le 0.001
    EXPECT_EQ(snap.counts[6], 1u);                      // le 0.05
    EXPECT_EQ(snap.counts[Histogram::kBounds.size() - 1], 1u);  // le 2.5
    EXPECT_EQ(snap.counts.back(), 1u);                  // +Inf: 3 s
    EXPECT_NEAR(snap.sum, 5.55101, 1e-5);
}

}  // namespace
}  // namespace vantrel::test
