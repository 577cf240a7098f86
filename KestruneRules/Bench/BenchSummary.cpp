/*
 * Sorts a copy of the samples once and reads the percentiles and the maximum from it, leaving the
 * caller's order alone; no samples give zeros throughout.
 */
#include "KestruneRules/Bench/BenchSummary.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace kestrune {

namespace {

double nearestRank(const std::vector<double>& sorted, double fraction) {
    // Must come first: with a count of 0 the clamp below would have an upper bound of -1.
    if (sorted.empty()) return 0;
    const auto count = static_cast<std::int64_t>(sorted.size());
    // Ranks count from 1: for 10 samples, 0.95 gives ceil(9.5) = 10, hence index 9.
    const auto rank = static_cast<std::int64_t>(std::ceil(fraction * static_cast<double>(count)));
    return sorted[static_cast<std::size_t>(std::clamp<std::int64_t>(rank - 1, 0, count - 1))];
}

}  // namespace

BenchSummary::BenchSummary(std::span<const double> samples) {
    std::vector<double> sorted(samples.begin(), samples.end());
    std::sort(sorted.begin(), sorted.end());
    n = sorted.size();
    p50 = nearestRank(sorted, 0.5);
    p95 = nearestRank(sorted, 0.95);
    max = sorted.empty() ? 0 : sorted.back();
}

std::string BenchSummary::field() const {
    char text[96];
    std::snprintf(text, sizeof text, "%.2f/%.2f/%.2f", p50, p95, max);
    return text;
}

}  // namespace kestrune
