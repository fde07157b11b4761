#pragma once
// Frame times of a run in fixed memory: a histogram in 10 µs steps up to 250 ms (longer
// frames count in the last step), with exact counts, means and maxima beside it.
//
//   stats.add(seconds);  stats.percentile(0.99)

#include <array>
#include <cstdint>
#include <string>

namespace vantrel {

class FrameTimeStats {
public:
    static constexpr double kStep = 1e-5;
    static constexpr int kBuckets = 25000;

    void add(double seconds);
    int64_t count() const { return _count; }
    double mean() const { return _count ? _sum / static_cast<double>(_count) : 0.0; }
    double max() const { return _max; }
    // The time (seconds) at or below which a share `q` (0..1) of the frames lie; 0 when empty.
    double percentile(double q) const;

private:
    std::array<uint32_t, kBuckets> _buckets{};
    int64_t _count = 0;
    double _sum = 0, _max = 0;
};

}  // namespace vantrel
