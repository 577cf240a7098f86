/*
 * Checks that a summary sorts its samples, picks percentiles by nearest rank and prints them with
 * two decimals.
 */
#include "KestruneRules/Bench/BenchSummary.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace kestrune::BenchSummaryTests {
namespace {

TEST(BenchSummary, NearestRankPercentilesOfTheSortedSamples) {
    struct Row {
        std::vector<double> samples;
        BenchSummary expected;
        const char* field;
    };
    // Fills the fields by hand, so the expected values do not come from the code under test.
    const auto made = [](std::size_t n, double p50, double p95, double max) {
        BenchSummary summary;
        summary.n = n;
        summary.p50 = p50;
        summary.p95 = p95;
        summary.max = max;
        return summary;
    };
    std::vector<double> twenty;
    for (int i = 20; i >= 1; --i) twenty.push_back(i);
    // The rank is the share of n, rounded up: for four samples 0.95 x 4 = 3.8 picks the 4th.
    const Row rows[] = {
        {{}, made(0, 0, 0, 0), "0.00/0.00/0.00"},
        {{4.5}, made(1, 4.5, 4.5, 4.5), "4.50/4.50/4.50"},
        {{3, 1, 2, 4}, made(4, 2, 4, 4), "2.00/4.00/4.00"},
        {twenty, made(20, 10, 19, 20), "10.00/19.00/20.00"},
    };
    for (const Row& row : rows) {
        const BenchSummary summary(row.samples);
        EXPECT_EQ(summary, row.expected) << row.field;
        EXPECT_EQ(summary.field(), row.field);
    }
}

}  // namespace
}  // namespace kestrune::BenchSummaryTests
