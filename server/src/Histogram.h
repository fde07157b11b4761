#pragma once
// A latency histogram with fixed bucket bounds, filled from one thread and read from any.

#include <array>
#include <atomic>
#include <cstdint>

namespace vantrel::server {

class Histogram {
public:
    // Upper bounds in seconds (the last bucket, +Inf, is implied).
    static constexpr std::array<double, 12> kBounds{0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                    0.05,   0.1,   0.25,   0.5,   1.0,  2.5};

    void observe(double seconds);

    struct Snapshot {
        std::array<std::uint64_t, kBounds.size() + 1> counts{};  // per bucket, not cumulative
        std::uint64_t count = 0;
        double sum = 0;
    };
    Snapshot snapshot() const;

private:
    std::array<std::atomic<std::uint64_t>, kBounds.size() + 1> _counts{};
    std::atomic<std::uint64_t> _sumMicros{0};
};

}  // namespace vantrel::server
