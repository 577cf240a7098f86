/*
 * Table test for ranking windows by last use, with indices into the given list as the result.
 */
#include "KestruneRules/Floating/FloatRecall.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace float_recall_tests {

using namespace kestrune;
using Times = std::vector<std::optional<double>>;
using Order = std::vector<std::size_t>;

TEST(FloatRecall, MostRecentFirstNeverUsedLastTiesInGivenOrder) {
    struct Case {
        const char* what;
        Times times;
        Order order;
    };
    // The two entries with time 5 keep their order, 0 before 3. NaN compares false with any number
    // and would upset a sort, so it ranks with the missing times.
    const std::vector<Case> cases{
        {"mixed", {5, std::nullopt, 9, 5}, {2, 0, 3, 1}},
        {"never used", {std::nullopt, std::nullopt}, {0, 1}},
        {"empty", {}, {}},
        {"not a number counts as never used", {std::nan(""), 1, std::nullopt}, {1, 0, 2}},
    };
    for (const Case& c : cases) EXPECT_EQ(FloatRecall::order(c.times), c.order) << c.what;
}

}  // namespace float_recall_tests
