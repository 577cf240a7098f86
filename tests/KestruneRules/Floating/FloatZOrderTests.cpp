/*
 * Table test for bringing floats back above tiles: one tile in front of one float is enough to
 * plan a raise of every listed float.
 */
#include "KestruneRules/Floating/FloatZOrder.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace float_z_order_tests {

using namespace kestrune;
using Ids = std::vector<std::uint32_t>;

TEST(FloatZOrder, RaisesEveryFloatBackMostFirstOnlyWhenATileStandsInFrontOfOne) {
    constexpr std::uint32_t T1 = 1, T2 = 2, F1 = 11, F2 = 12, other = 99;
    struct Case {
        const char* what;
        Ids frontToBack;
        std::set<std::uint32_t> tiled;
        Ids plan;
    };
    // The plan runs from back to front because the window raised last ends on top: for F1, T1, F2,
    // raising F2 and then F1 leaves F1 in front, as before. The id `other` is neither float nor
    // tile and triggers nothing.
    const std::vector<Case> cases{
        {"a tile in front", {T1, F1}, {T1}, {F1}},
        {"the float in front", {F1, T1}, {T1}, {}},
        {"a tile between", {F1, T1, F2}, {T1}, {F2, F1}},
        {"floats only", {F1, other, F2}, {T1}, {}},
        {"tiles only", {T1, T2}, {T1, T2}, {}},
        {"empty", {}, {T1}, {}},
        {"an id in both sets is a float", {T1, F1}, {T1, F1}, {F1}},
    };
    for (const Case& c : cases) EXPECT_EQ(FloatZOrder::raisePlan(c.frontToBack, {F1, F2}, c.tiled), c.plan) << c.what;
}

}  // namespace float_z_order_tests
