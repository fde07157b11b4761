/*
 * Counts frame times into equal buckets and finds percentiles by walking them up to the wanted
 * rank.
 */
#include "engine/platform/FrameTimeStats.h"

#include <algorithm>
#include <cmath>

namespace vantrel {

void FrameTimeStats::add(double s) {
    s = std::max(0.0, s);
    int b = std::min(kBuckets - 1, static_cast<int>(s / kStep));
    ++_buckets[static_cast<size_t>(b)];
    ++_count;
    _sum += s;
    _max = std::max(_max, s);
}

double FrameTimeStats::percentile(double q) const {
    if (_count == 0) return 0.0;
    auto rank = static_cast<int64_t>(std::ceil(std::clamp(q, 0.0, 1.0) * static_cast<double>(_count)));
    rank = std::max<int64_t>(rank, 1);
    int64_t seen = 0;
    for (int b = 0; b < kBuckets; ++b) {
        seen += _buckets[static_cast<size_t>(b)];
        // Answers with the bucket's upper edge, capped by the true maximum: a single 12 µs frame
        // falls in the 10–20 µs bucket and yields 12.
        if (seen >= rank) return std::min(_max, (b + 1) * kStep);
    }
    return _max;
}

}  // namespace vantrel
