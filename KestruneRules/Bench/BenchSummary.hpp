#pragma once

// A list of millisecond samples condensed for one field of a BENCH line:
// count, nearest-rank 50th and 95th percentiles and the largest sample.

#include <cstddef>
#include <span>
#include <string>

namespace kestrune {

struct BenchSummary {
    std::size_t n = 0;
    double p50 = 0;
    double p95 = 0;
    double max = 0;

    BenchSummary() = default;
    explicit BenchSummary(std::span<const double> samples);
    /// "p50/p95/max", two decimals each.
    std::string field() const;
    friend bool operator==(const BenchSummary&, const BenchSummary&) = default;
};

}  // namespace kestrune
