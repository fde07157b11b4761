#include "Histogram.h"

#include <cmath>

namespace vantrel::server {

void Histogram::observe(double seconds) {
    std::size_t i = 0;
    while (i < kBounds.size() && seconds > kBounds[i]) ++i;
    _counts[i].fetch_add(1, std::memory_order_relaxed);
    _sumMicros.fetch_add(static_cast<std::uint64_t>(std::llround(std::max(0.0, seconds) * 1e6)),
                         std::memory_order_relaxed);
}

Histogram::Snapshot Histogram::snapshot() const {
    Snapshot s;
    // The total is the sum of the buckets, so that a reading in the middle of an observation
    // still agrees with itself.
    for (std::size_t i = 0; i < _counts.size(); ++i) s.count += s.counts[i] = _counts[i].load(std::memory_order_relaxed);
    s.sum = static_cast<double>(_sumMicros.load(std::memory_order_relaxed)) / 1e6;
    return s;
}

}  // namespace vantrel::server
