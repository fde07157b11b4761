#pragma once
// 95 % intervals for the bucket-test figures: Wilson's score interval for a share, Newcombe's
// interval (built from the two Wilson intervals) for a difference of shares, and a bootstrap
// percentile interval for a difference of medians, resampled from each group's counts per value.

#include <cstdint>
#include <map>
#include <optional>

namespace vantrel::server::admin {

struct Interval {
    double low = 0;
    double high = 0;
    bool contains(double x) const { return low <= x && x <= high; }
};

// Share `hits / n` with its interval; nothing when n is 0.
std::optional<Interval> wilson(std::int64_t hits, std::int64_t n);

// Difference of shares (b - a), each given as hits of n.
std::optional<Interval> shareDifference(std::int64_t hitsA, std::int64_t nA, std::int64_t hitsB, std::int64_t nB);

// A distribution of whole-number values: value -> how many players had it.
using Histogram = std::map<std::int64_t, std::int64_t>;

std::optional<double> median(const Histogram& h);

// Median of b minus median of a, resampled `rounds` times with a fixed seed (the same figures
// on every reload of the page); nothing when either group has fewer than 10 players.
std::optional<Interval> medianDifference(const Histogram& a, const Histogram& b, int rounds = 2000,
                                         std::uint64_t seed = 1);

}  // namespace vantrel::server::admin
