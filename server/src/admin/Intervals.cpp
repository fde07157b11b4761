#include "admin/Intervals.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace vantrel::server::admin {

namespace {

constexpr double kZ = 1.959963984540054;  // two-sided 95 %

std::int64_t total(const Histogram& h) {
    std::int64_t n = 0;
    for (auto& [value, count] : h) n += count;
    return n;
}

// Median of counts laid out over `values` (the same order as the histogram).
double medianOf(const std::vector<std::int64_t>& values, const std::vector<std::int64_t>& counts, std::int64_t n) {
    // The mean of the two middle values when n is even.
    auto at = [&](std::int64_t rank) {
        std::int64_t seen = 0;
        for (std::size_t i = 0; i < values.size(); ++i) {
            seen += counts[i];
            if (rank < seen) return values[i];
        }
        return values.back();
    };
    if (n % 2 == 1) return static_cast<double>(at(n / 2));
    return (static_cast<double>(at(n / 2 - 1)) + static_cast<double>(at(n / 2))) / 2;
}

// One resample of n players from the histogram's shares: the counts per value, drawn value by
// value from binomials (a multinomial draw without touching n players one by one).
void resample(const std::vector<double>& shares, std::int64_t n, std::mt19937_64& rng, std::vector<std::int64_t>& out) {
    std::int64_t left = n;
    double rest = 1.0;
    for (std::size_t i = 0; i < shares.size(); ++i) {
        if (i + 1 == shares.size() || left == 0) {
            out[i] = left;
            left = 0;
            continue;
        }
        double p = rest > 0 ? std::clamp(shares[i] / rest, 0.0, 1.0) : 1.0;
        std::binomial_distribution<std::int64_t> draw(left, p);
        out[i] = draw(rng);
        left -= out[i];
        rest -= shares[i];
    }
}

}  // namespace

std::optional<Interval> wilson(std::int64_t hits, std::int64_t n) {
    if (n <= 0) return std::nullopt;
    double p = static_cast<double>(hits) / static_cast<double>(n);
    double nn = static_cast<double>(n);
    double z2 = kZ * kZ;
    double centre = (p + z2 / (2 * nn)) / (1 + z2 / nn);
    double half = kZ / (1 + z2 / nn) * std::sqrt(p * (1 - p) / nn + z2 / (4 * nn * nn));
    return Interval{std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

std::optional<Interval> shareDifference(std::int64_t hitsA, std::int64_t nA, std::int64_t hitsB, std::int64_t nB) {
    auto a = wilson(hitsA, nA);
    auto b = wilson(hitsB, nB);
    if (!a || !b) return std::nullopt;
    double pa = static_cast<double>(hitsA) / static_cast<double>(nA);
    double pb = static_cast<double>(hitsB) / static_cast<double>(nB);
    double d = pb - pa;
    double low = d - std::sqrt((pb - b->low) * (pb - b->low) + (a->high - pa) * (a->high - pa));
    double high = d + std::sqrt((b->high - pb) * (b->high - pb) + (pa - a->low) * (pa - a->low));
    return Interval{std::max(-1.0, low), std::min(1.0, high)};
}

std::optional<double> median(const Histogram& h) {
    std::int64_t n = total(h);
    if (n <= 0) return std::nullopt;
    std::vector<std::int64_t> values, counts;
    for (auto& [value, count] : h) {
        values.push_back(value);
        counts.push_back(count);
    }
    return medianOf(values, counts, n);
}

std::optional<Interval> medianDifference(const Histogram& a, const Histogram& b, int rounds, std::uint64_t seed) {
    std::int64_t nA = total(a), nB = total(b);
    // Resampling a handful of players gives back what they had, an interval of no width that
    // would read as a sure difference: below this many per group there is no interval.
    constexpr std::int64_t kFewest = 10;
    if (nA < kFewest || nB < kFewest || rounds <= 0) return std::nullopt;
    struct Group {
        std::vector<std::int64_t> values, counts;
        std::vector<double> shares;
        std::int64_t n;
    };
    auto group = [](const Histogram& h, std::int64_t n) {
        Group g{{}, {}, {}, n};
        for (auto& [value, count] : h) {
            g.values.push_back(value);
            g.counts.push_back(0);
            g.shares.push_back(static_cast<double>(count) / static_cast<double>(n));
        }
        return g;
    };
    Group ga = group(a, nA), gb = group(b, nB);
    std::mt19937_64 rng(seed);
    std::vector<double> differences;
    differences.reserve(static_cast<std::size_t>(rounds));
    for (int r = 0; r < rounds; ++r) {
        resample(ga.shares, ga.n, rng, ga.counts);
        resample(gb.shares, gb.n, rng, gb.counts);
        differences.push_back(medianOf(gb.values, gb.counts, gb.n) - medianOf(ga.values, ga.counts, ga.n));
    }
    std::sort(differences.begin(), differences.end());
    auto pick = [&](double q) {
        auto i = static_cast<std::size_t>(std::floor(q * static_cast<double>(differences.size() - 1) + 0.5));
        return differences[std::min(i, differences.size() - 1)];
    };
    return Interval{pick(0.025), pick(0.975)};
}

}  // namespace vantrel::server::admin
