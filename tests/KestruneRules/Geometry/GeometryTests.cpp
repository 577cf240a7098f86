/*
 * Pins down the conventions of the rectangle type. Sizes may be negative and are read in
 * standardised form, and points are tested against half-open ranges. The null rectangle is a value
 * of its own, apart from the empty ones: it stands for "no overlap" and for an inset that uses up
 * the rectangle, and insetting or offsetting it gives null again.
 */
#include "KestruneRules/Geometry/Geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace geometry_tests {

using namespace kestrune;

// NaN compares false with any number, itself included, so a check written the wrong way round
// would let it through.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Geometry, GettersReadTheStandardisedForm) {
    struct Row {
        Rect r;
        double minX, maxX, midX, minY, maxY, midY, width, height;
    };
    // {110, 70, -100, -50} runs from 110 back to 10 and from 70 back to 20, so minX is 10 and not
    // the stored 110. The axes are turned round independently.
    const Row rows[] = {
        {{10, 20, 100, 50}, 10, 110, 60, 20, 70, 45, 100, 50},
        {{110, 70, -100, -50}, 10, 110, 60, 20, 70, 45, 100, 50},  // negative size counts from the other edge
        {{110, 20, -100, 50}, 10, 110, 60, 20, 70, 45, 100, 50},    // on one axis only
        {{10, 70, 100, -50}, 10, 110, 60, 20, 70, 45, 100, 50},
        {{0, 0, 0, 0}, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& row : rows) {
        // The trace names the failing row, which the bare number comparisons below would not.
        SCOPED_TRACE(toString(row.r));
        EXPECT_EQ(row.r.minX(), row.minX);
        EXPECT_EQ(row.r.maxX(), row.maxX);
        EXPECT_EQ(row.r.midX(), row.midX);
        EXPECT_EQ(row.r.minY(), row.minY);
        EXPECT_EQ(row.r.maxY(), row.maxY);
        EXPECT_EQ(row.r.midY(), row.midY);
        EXPECT_EQ(row.r.width(), row.width);
        EXPECT_EQ(row.r.height(), row.height);
    }
    EXPECT_EQ(Rect(110, 70, -100, -50).standardized(), Rect(10, 20, 100, 50));
}

TEST(Geometry, NullIsDistinctFromEmpty) {
    EXPECT_TRUE(Rect::null().isNull());
    EXPECT_TRUE(Rect::null().isEmpty());
    // Null reads as width 0, so only isNull tells it from an empty rectangle.
    EXPECT_EQ(Rect::null().width(), 0);
    EXPECT_FALSE(Rect::zero().isNull());
    EXPECT_TRUE(Rect::zero().isEmpty());
    EXPECT_TRUE(Rect(5, 5, 0, 10).isEmpty());
    EXPECT_TRUE(Rect(5, 5, 10, 0).isEmpty());
    // A size of -1 by -1 still covers an area, from 4 to 5 on both axes.
    EXPECT_FALSE(Rect(5, 5, -1, -1).isEmpty());
    EXPECT_NE(Rect::null(), Rect::zero());
    EXPECT_EQ(Rect::null(), Rect::null());
}

TEST(Geometry, PointContainmentIsHalfOpen) {
    const Rect r{0, 0, 100, 50};
    struct Row {
        Point p;
        bool inside;
    };
    // The minimum edges belong to the rectangle and the maximum edges do not, so neighbours
    // sharing an edge never both claim a point on it.
    const Row rows[] = {
        {{0, 0}, true},     {{99.9, 49.9}, true}, {{100, 10}, false}, {{10, 50}, false},
        {{-0.1, 10}, false}, {{kNaN, 10}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(toString(row.p));
        EXPECT_EQ(r.contains(row.p), row.inside);
    }
    // A half-open range of length 0 holds nothing, not even its own origin.
    EXPECT_FALSE(Rect::zero().contains(Point{0, 0}));
    EXPECT_FALSE(Rect::null().contains(Point{0, 0}));
    EXPECT_TRUE(Rect(100, 50, -100, -50).contains(Point{0, 0}));
}

TEST(Geometry, IntersectionAndUnion) {
    struct Row {
        const char* what;
        Rect a, b;
        Rect intersection;
        Rect unionRect;
    };
    // Touching edges share no area and give null, not a rectangle of width 0. In a union, an empty
    // rectangle at 20, 20 still stretches the result to that point, while a null or NaN one leaves
    // the other operand as it was.
    const Row rows[] = {
        {"overlap", {0, 0, 100, 100}, {50, 50, 100, 100}, {50, 50, 50, 50}, {0, 0, 150, 150}},
        {"touching edges", {0, 0, 100, 100}, {100, 0, 50, 100}, Rect::null(), {0, 0, 150, 100}},
        {"apart", {0, 0, 10, 10}, {20, 20, 10, 10}, Rect::null(), {0, 0, 30, 30}},
        {"inside", {0, 0, 100, 100}, {10, 10, 5, 5}, {10, 10, 5, 5}, {0, 0, 100, 100}},
        {"with null", {0, 0, 10, 10}, Rect::null(), Rect::null(), {0, 0, 10, 10}},
        {"negative size", {100, 100, -100, -100}, {50, 50, 100, 100}, {50, 50, 50, 50}, {0, 0, 150, 150}},
        {"empty is kept in a union", {0, 0, 10, 10}, {20, 20, 0, 0}, Rect::null(), {0, 0, 20, 20}},
        {"NaN is ignored", {0, 0, 10, 10}, {kNaN, 0, 5, 5}, Rect::null(), {0, 0, 10, 10}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.a.intersection(row.b), row.intersection);
        // Both operations must give the same result with the operands swapped, also when one is
        // null, negative or NaN.
        EXPECT_EQ(row.b.intersection(row.a), row.intersection);
        EXPECT_EQ(row.a.intersects(row.b), !row.intersection.isNull());
        EXPECT_EQ(row.b.intersects(row.a), !row.intersection.isNull());
        EXPECT_EQ(row.a.united(row.b), row.unionRect);
        EXPECT_EQ(row.b.united(row.a), row.unionRect);
    }
    EXPECT_TRUE(Rect::null().united(Rect::null()).isNull());
}

TEST(Geometry, InsetOffsetAndRectContainment) {
    EXPECT_EQ(Rect(0, 0, 100, 50).insetBy(10, 5), Rect(10, 5, 80, 40));
    EXPECT_EQ(Rect(0, 0, 100, 50).insetBy(-10, 0), Rect(-10, 0, 120, 50));
    // The inset applies on both sides, and 60 twice is more than the width of 100. A plain
    // subtraction would give -20, which would read as a real rectangle of width 20.
    EXPECT_TRUE(Rect(0, 0, 100, 50).insetBy(60, 0).isNull());
    EXPECT_TRUE(Rect::null().insetBy(1, 1).isNull());
    EXPECT_EQ(Rect(0, 0, 10, 10).offsetBy(5, -5), Rect(5, -5, 10, 10));
    EXPECT_TRUE(Rect::null().offsetBy(1, 1).isNull());
    // Unlike a point, a contained rectangle may reach the maximum edge; 50 + 51 = 101 goes one
    // past it.
    EXPECT_TRUE(Rect(0, 0, 100, 100).contains(Rect(0, 0, 100, 100)));
    EXPECT_FALSE(Rect(0, 0, 100, 100).contains(Rect(50, 50, 51, 10)));
    EXPECT_FALSE(Rect(0, 0, 100, 100).contains(Rect::null()));
}

}  // namespace geometry_tests
