/*
 * Lays out rows of columns, drags one edge by a delta and checks the columns that
 * EdgeResize::frame returns. A Start holds the columns, the target's index and which of its edges
 * is dragged; whether a neighbour lies beyond that edge decides if the target changes alone or
 * space moves between columns. Start::visible cuts the row to the part around the drag and
 * renumbers the target. nativeGrowthFrame works on a single rectangle and needs no Start.
 */
#include "KestruneRules/Pointer/EdgeResize.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace edge_resize_tests {

using namespace kestrune;
using Column = EdgeResize::Column;
using Start = EdgeResize::Start;

// High enough that no growing column in the shared edge rows reaches it, so only the floors limit
// those drags.
constexpr double large = 100000;

/// Columns 10 apart from x 0, each with the given extent and floor.
std::vector<Column> strip(std::vector<std::pair<double, double>> extentsAndFloors, double ceiling = large) {
    std::vector<Column> columns;
    double x = 0;
    std::uint32_t id = 1;
    for (auto [extent, floor] : extentsAndFloors) {
        columns.push_back(Column{id++, x, extent, floor, ceiling});
        // Extents of 500 and 300 thus start at x 0 and 510, with ids 1 and 2.
        x += extent + 10;
    }
    return columns;
}

std::vector<double> extents(const EdgeResize::Frame& frame) {
    std::vector<double> out;
    for (const Column& c : frame.columns) out.push_back(c.extent);
    return out;
}

/// With a neighbour the strip's span and every gap between columns stay.
void expectSpanAndGapsKept(const Start& start, const EdgeResize::Frame& frame) {
    // The lines below index both lists together, so a size mismatch has to end this helper first.
    // It ends only the helper; the calling test goes on.
    ASSERT_EQ(frame.columns.size(), start.columns.size());
    EXPECT_EQ(frame.columns.front().min, start.columns.front().min);
    EXPECT_EQ(frame.columns.back().max(), start.columns.back().max());
    for (std::size_t i = 1; i < frame.columns.size(); ++i)
        EXPECT_EQ(frame.columns[i].min - frame.columns[i - 1].max(),
                  start.columns[i].min - start.columns[i - 1].max())
            << "gap " << i;
}

TEST(EdgeResize, ATargetOutsideTheColumnsOrNoTravelChangesNothing) {
    const std::vector<Column> columns = strip({{500, 240}, {300, 240}});
    // The valid indices here are 0 and 1, so these are the nearest misses on either side. Both
    // frame and visible hand the columns back unchanged.
    for (std::int64_t target : {std::int64_t{-1}, std::int64_t{2}}) {
        const EdgeResize::Frame frame = EdgeResize::frame(Start{columns, target, false}, 100);
        EXPECT_EQ(frame, (EdgeResize::Frame{columns, 0, 0, false})) << target;
        EXPECT_EQ(Start({columns, target, false}).visible(0, 10), (Start{columns, target, false}));
    }
    // The delta is rounded to a whole point first, so 0.4 and -0.49 count as no travel, and a
    // non-finite delta does too. None of them reports a limit.
    for (double delta : {0.0, 0.4, -0.49, double(NAN), double(INFINITY)})
        EXPECT_EQ(EdgeResize::frame(Start{columns, 0, false}, delta), (EdgeResize::Frame{columns, 0, 0, false}))
            << delta;
}

// The rounded delta is cut to the whole points of room. A ceiling of 900.4 leaves 100.4 above 800,
// so a drag of 150 grows by 100. On a leading edge growth runs against the delta and min moves so
// that the far edge stays: -50 turns 100 and 600 into 50 and 650. A column already below its floor
// has no room, and is not pushed up to the floor.
TEST(EdgeResize, AnOuterEdgeGrowsOrShrinksTheTargetAlone) {
    struct Row {
        const char* what;
        Column column;
        bool leading;
        double delta;
        // offsetShift equals the growth for a leading edge and is 0 for a trailing one.
        double min, extent, growth, offsetShift;
        // Set when the drag asked for more than it got, even if it got nothing.
        bool limited;
    } rows[] = {
        {"trailing, up to a fractional ceiling", {1, 0, 800, 240, 900.4}, false, 150, 0, 900, 100, 0, true},
        {"trailing, half rounds away from zero", {1, 0, 800, 240, 900.4}, false, 40.5, 0, 841, 41, 0, false},
        {"leading, dragged left", {1, 100, 600, 240, 1000}, true, -50, 50, 650, 50, 50, false},
        {"leading, dragged right to the floor", {1, 100, 600, 240, 1000}, true, 500, 460, 240, -360, -360, true},
        {"leading, half the other way", {1, 100, 600, 240, 1000}, true, 2.5, 103, 597, -3, -3, false},
        {"already below its floor: no shrink room", {1, 0, 200, 240, 1000}, false, -30, 0, 200, 0, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The target is the last column for a trailing edge, the first for a leading one.
        std::vector<Column> columns{row.column};
        std::int64_t target = 0;
        if (!row.leading) {
            // This column could give 260, so finding it unchanged shows that an outer edge takes
            // no space from the others.
            columns.insert(columns.begin(), Column{9, -1000, 500, 240, large});
            target = 1;
        }
        const Start start{columns, target, row.leading};
        ASSERT_FALSE(start.neighbor());
        const EdgeResize::Frame frame = EdgeResize::frame(start, row.delta);
        const Column& c = frame.columns[static_cast<std::size_t>(target)];
        EXPECT_EQ(c.min, row.min);
        EXPECT_EQ(c.extent, row.extent);
        EXPECT_EQ(frame.growth, row.growth);
        EXPECT_EQ(frame.offsetShift, row.offsetShift);
        EXPECT_EQ(frame.limited, row.limited);
        if (!row.leading) {
            EXPECT_EQ(frame.columns[0], columns[0]) << "the other column is untouched";
        }
    }
}

// The column the edge moves away from grows, and the givers are walked outward from the edge, each
// down to its floor. For -400 the target gives 500 - 240 = 260 and the column before it the other
// 140, so the neighbour ends at 700.
TEST(EdgeResize, ASharedEdgeMovesSpaceBetweenColumnsAndWalksOnForMoreGivers) {
    struct Row {
        const char* what;
        std::vector<std::pair<double, double>> columns;
        std::int64_t target;
        bool leading;
        double delta;
        std::vector<double> extents;
        // Counts the whole travel of the edge, not just the target's own change: -400 in the row
        // where the target itself loses only 260.
        double growth;
        bool limited;
    } rows[] = {
        {"trailing edge right: the target grows, its neighbour gives",
         {{500, 240}, {300, 240}}, 0, false, 40, {540, 260}, 40, false},
        {"trailing edge left: the neighbour grows, the target gives",
         {{500, 240}, {300, 240}}, 0, false, -100, {400, 400}, -100, false},
        {"the target gives 260, the column before it the remaining 140",
         {{400, 240}, {500, 240}, {300, 240}}, 1, false, -400, {260, 240, 700}, -400, false},
        {"no column before: only 260 found",
         {{500, 240}, {300, 240}}, 0, false, -400, {240, 560}, -260, true},
        {"a giver with no room is passed over",
         {{400, 240}, {240, 240}, {500, 240}, {300, 240}}, 2, false, -300, {360, 240, 240, 600}, -300, false},
        {"leading edge: dragging left grows the target from the column before",
         {{500, 240}, {300, 240}}, 1, true, -60, {440, 360}, 60, false},
        {"fractional room: 10.5 gives 10",
         {{250.5, 240}, {300, 240}}, 1, true, -30, {240.5, 310}, 10, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Start start{strip(row.columns), row.target, row.leading};
        const EdgeResize::Frame frame = EdgeResize::frame(start, row.delta);
        EXPECT_EQ(extents(frame), row.extents);
        EXPECT_EQ(frame.growth, row.growth);
        EXPECT_EQ(frame.offsetShift, 0);
        EXPECT_EQ(frame.limited, row.limited);
        expectSpanAndGapsKept(start, frame);
    }
}

TEST(EdgeResize, AGrowerAtItsCeilingMovesNothing) {
    std::vector<Column> columns = strip({{500, 240}, {300, 240}});
    // The neighbour is now exactly at its ceiling. The grower's room has to cap the move before
    // any giver shrinks, or the target would lose space that nobody takes.
    columns[1].ceiling = 300;
    const Start start{columns, 0, false};
    const EdgeResize::Frame frame = EdgeResize::frame(start, -400);
    EXPECT_EQ(frame.columns, columns);
    EXPECT_EQ(frame.growth, 0);
    EXPECT_TRUE(frame.limited);
    // Growing the target past its ceiling stops at it; the neighbour gives only that much.
    columns[0].ceiling = 520.9;
    // 520.9 leaves 20 whole points of room, so the neighbour goes from 300 to 280 and its start
    // from 510 to 530.
    const EdgeResize::Frame capped = EdgeResize::frame(Start{columns, 0, false}, 50);
    EXPECT_EQ(extents(capped), (std::vector<double>{520, 280}));
    EXPECT_EQ(capped.columns[1].min, 530);
    EXPECT_TRUE(capped.limited);
}

// The target and its neighbour are kept wherever they lie. From there the walk goes outward both
// ways and stops at the first column that does not overlap the range.
TEST(EdgeResize, VisibleKeepsThePairAndTheVisibleRunAroundIt) {
    // Columns 100 wide at 0, 110, 220, ... (ten of them).
    std::vector<Column> columns;
    for (std::uint32_t i = 0; i < 10; ++i) columns.push_back(Column{i + 1, i * 110.0, 100, 50, 1000});
    const auto ids = [](const Start& s) {
        std::vector<std::uint32_t> out;
        for (const Column& c : s.columns) out.push_back(c.id);
        return out;
    };
    struct Row {
        const char* what;
        std::int64_t target;
        bool leading;
        double lower, upper;
        std::vector<std::uint32_t> ids;
        // The index within the shortened list: with ids 3 to 7 kept, column 5 moves from index 4
        // to 2.
        std::int64_t narrowedTarget;
    } rows[] = {
        {"trailing: the neighbour is after", 4, false, 500, 700, {5, 6, 7}, 0},
        {"leading: the neighbour is before", 4, true, 500, 700, {4, 5, 6, 7}, 1},
        {"a column reaching just into the range counts", 4, false, 300, 700, {3, 4, 5, 6, 7}, 2},
        {"pair kept though outside the range", 8, false, 0, 300, {9, 10}, 0},
        // Column 3 (220…320) ends where the range begins: not visible.
        {"touching only the edge stops the walk", 5, false, 320, 1000, {4, 5, 6, 7, 8, 9, 10}, 2},
        {"last column, trailing: the target alone", 9, false, 900, 1100, {9, 10}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Start narrowed = Start{columns, row.target, row.leading}.visible(row.lower, row.upper);
        EXPECT_EQ(ids(narrowed), row.ids);
        EXPECT_EQ(narrowed.target, row.narrowedTarget);
        EXPECT_EQ(narrowed.leading, row.leading);
    }
    // A gap column that is not visible stops the walk even with visible ones beyond it.
    std::vector<Column> gapped = columns;
    gapped[2].min = -5000;
    // The result stays one unbroken run, so columns 1 and 2 at x 0 and 110 are dropped although
    // the range covers them.
    const Start narrowed = Start{gapped, 4, false}.visible(0, 1100);
    EXPECT_EQ(ids(narrowed), (std::vector<std::uint32_t>{4, 5, 6, 7, 8, 9, 10}));
}

// The frame grows at its far end, and its start moves back only by what would pass the bound's
// end. 1500 + 600 = 2100 is 180 past 1920, so x becomes 1320; vertically the bound ends at 25 +
// 1055 = 1080, so y becomes 780.
TEST(EdgeResize, NativeGrowthFramePullsBackOnlyPastTheBound) {
    const Rect bound{0, 25, 1920, 1055};
    EXPECT_EQ(EdgeResize::nativeGrowthFrame(Rect{1500, 40, 400, 700}, 600, Axis::horizontal, bound),
              (Rect{1320, 40, 600, 700}));
    EXPECT_EQ(EdgeResize::nativeGrowthFrame(Rect{100, 40, 400, 700}, 600, Axis::horizontal, bound),
              (Rect{100, 40, 600, 700}));
    EXPECT_EQ(EdgeResize::nativeGrowthFrame(Rect{50, 900, 400, 100}, 300, Axis::vertical, bound),
              (Rect{50, 780, 400, 300}));
    // Wider than the bound: it may start before the bound's start.
    EXPECT_EQ(EdgeResize::nativeGrowthFrame(Rect{100, 40, 400, 700}, 2000, Axis::horizontal, bound),
              (Rect{-80, 40, 2000, 700}));
}

}  // namespace edge_resize_tests
