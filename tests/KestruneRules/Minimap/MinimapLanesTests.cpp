/*
 * Checks the geometry behind the minimap's lanes, from layout to dragging. rowHeights and rowSpans
 * size and stack the rows; boundaryY and Preview locate the band for a new lane between them; drop
 * turns a pointer position into a slot in a lane or a new lane; and magneticShift moves tiles to
 * show the result. A preview already on offer is passed back into drop, which then measures
 * against the rows as the band has moved them. Most inputs sit exactly on a threshold or just
 * beyond it.
 */
#include "KestruneRules/Minimap/MinimapLanes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <set>
#include <vector>

namespace kestrune::minimap_lanes_tests {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

TEST(MinimapLanes, RowHeightsScaleTheFullRowAndNeverFallBelowTheMinimum) {
    struct Row {
        const char* shows;
        std::vector<double> crosses;
        double tileCross;
        std::vector<double> heights;
    };
    // Full row 50, minimum 18, as the minimap publication asks.
    const Row rows[] = {
        {"a full, a half and a tenth of the cross size", {800, 400, 80}, 800, {50, 25, 18}},
        {"exactly the minimum is kept", {288}, 800, {18}},
        {"larger than the full cross size grows", {1600}, 800, {100}},
        {"no lanes", {}, 800, {}},
        {"a zero cross size over zero is not a number", {0}, 0, {18}},
        {"a NaN cross size", {nan}, 800, {18}},
        {"an infinite share is kept, as it is not below the minimum", {inf}, 800, {inf}},
        {"a negative cross size", {-400}, 800, {18}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(MinimapLanes::rowHeights(row.crosses, row.tileCross, 50, 18), row.heights) << row.shows;
    }
}

TEST(MinimapLanes, ANaNMinimumStillAnswersForEveryLane) {
    const std::vector<double> crosses = {400};
    const auto heights = MinimapLanes::rowHeights(crosses, 800, 50, nan);
    ASSERT_EQ(heights.size(), 1u);
    // NaN does not equal itself, so the value has to be tested with isnan rather than compared.
    EXPECT_TRUE(std::isnan(heights[0]));
}

TEST(MinimapLanes, RowSpansStackRowsAndGiveNamedRowsACaptionBand) {
    using Span = MinimapLanes::RowSpan;
    struct Row {
        const char* shows;
        std::vector<double> heights;
        std::set<std::size_t> named;
        std::vector<Span> spans;
    };
    // A span holds top, bottom, the caption's band if named, and the end of the whole block. With
    // gap 3, a row ending at 53 has its caption from 56 to 70 and ends at 73. That end already
    // includes a gap, so the row after a named one starts right at it (40 to 40), while after an
    // unnamed one the gap is still added (20 to 23).
    const Row rows[] = {
        {"no rows", {}, {}, {}},
        {"unnamed rows are a gap apart and end at their bottom", {20, 30}, {}, {{0, 20, {}, 20}, {23, 53, {}, 53}}},
        {"a named second row takes its caption and a gap after it",
         {20, 30},
         {1},
         {{0, 20, {}, 20}, {23, 53, std::pair{56.0, 70.0}, 73}}},
        {"a named first row pushes the next below its caption",
         {20, 30},
         {0},
         {{0, 20, std::pair{23.0, 37.0}, 40}, {40, 70, {}, 70}}},
        {"a name past the rows changes nothing", {10}, {5}, {{0, 10, {}, 10}}},
        {"two rows of 20, the first named", {20, 20}, {0}, {{0, 20, std::pair{23.0, 37.0}, 40}, {40, 60, {}, 60}}},
        {"two rows of 20, none named", {20, 20}, {}, {{0, 20, {}, 20}, {23, 43, {}, 43}}},
    };
    for (const Row& row : rows) EXPECT_EQ(MinimapLanes::rowSpans(row.heights, 3, row.named), row.spans) << row.shows;
}

using Row = MinimapLanes::Row;
using Drop = MinimapLanes::Drop;
using Lane = MinimapLanes::Lane;
using NewLane = MinimapLanes::NewLane;

TEST(MinimapLanes, PanelHeightAndTheHeightDragFraction) {
    EXPECT_EQ(MinimapLanes::panelHeight(120, true), 40);
    EXPECT_EQ(MinimapLanes::panelHeight(120, false), 174);
    struct Case {
        const char* shows;
        double translation;
        double fullRow;
        std::optional<double> fraction;
    };
    // The result is the starting fraction 0.5 plus translation / fullRow, for example 0.5 + 10 /
    // 40 = 0.75. It is not clamped. A drag counts from 4 points on, and 4 itself is enough.
    const Case cases[] = {
        {"ten points of a 40-point row", 10, 40, 0.75},
        {"upward, unclamped below zero", -40, 40, -0.5},
        {"far down, unclamped above one", 100, 40, 3.0},
        {"exactly the intent", 4, 40, 0.6},
        {"below the intent", 3, 40, std::nullopt},
        {"a translation of no number", nan, 40, std::nullopt},
        {"a zero full row", 10, 0, std::nullopt},
        {"an infinite full row", 10, inf, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(MinimapLanes::heightDragFraction(0.5, c.translation, c.fullRow), c.fraction) << c.shows;
}

TEST(MinimapLanes, BoundariesAndTheBandBetweenRows) {
    // The third value is where the first row's caption block ends. The boundary between the rows
    // is measured from there: (50 + 56) / 2 = 53, not from the row's bottom at 30. The outer
    // boundaries are the first top and the last bottom.
    const std::vector<Row> rows{Row{0, 30, 50.0}, Row{56, 86}};
    struct Case {
        std::int64_t before;
        std::optional<double> y;
    };
    const Case cases[] = {{0, 0}, {1, 53}, {2, 86}, {3, std::nullopt}, {-1, std::nullopt}};
    for (const Case& c : cases) {
        EXPECT_EQ(MinimapLanes::boundaryY(c.before, rows), c.y) << c.before;
        const auto preview = MinimapLanes::Preview::init(c.before, rows);
        EXPECT_EQ(preview.has_value(), c.y.has_value()) << c.before;
        if (preview) {
            EXPECT_EQ(*preview, (MinimapLanes::Preview{c.before, *c.y, 16})) << c.before;
        }
    }
    EXPECT_EQ(MinimapLanes::boundaryY(0, {}), std::nullopt) << "no rows";
    const auto band = *MinimapLanes::Preview::init(1, rows);
    // Rows before the boundary stay; those at or after it move down by the band's height.
    EXPECT_EQ(band.shift(0), 0);
    EXPECT_EQ(band.shift(1), 16);
    EXPECT_EQ(band.shift(2), 16);
}

TEST(MinimapLanes, DropTakesANewLaneAtABoundaryOnlyOnceTheDragMeansIt) {
    // Three rows 30 high (tol 10), 10 apart; one row 60 high (tol 12).
    const std::vector<Row> rows{Row{0, 30, std::nullopt, {{1, 10}, {2, 30}, {3, 50}}}, Row{40, 70}, Row{80, 110}};
    const std::vector<Row> tall{Row{0, 60}};
    struct Case {
        const char* shows;
        const std::vector<Row>* rows;
        double x, y, t;
        std::optional<Drop> drop;
    };
    // t is how far the drag has gone, in either direction. From 4 on, a pointer within tol of a
    // boundary offers a new lane; below that the same place resolves to the nearest row. At y 55
    // the boundaries at 35 and 75 are both 20 away, so the drag stays in the lane even with
    // intent.
    const Case cases[] = {
        {"3.9 on the top boundary stays in the row", &rows, 0, 0, 3.9, Lane{0, 0}},
        {"4 on the top boundary offers a new lane", &rows, 0, 0, 4, NewLane{0}},
        {"upward counts as much", &rows, 0, 0, -4, NewLane{0}},
        {"midway between the first two rows", &rows, 0, 35, 4, NewLane{1}},
        {"exactly tol below the last row", &rows, 0, 120, 4, NewLane{3}},
        {"a point further: outside", &rows, 0, 121, 4, std::nullopt},
        {"tol above the first row without intent: the first row", &rows, 0, -10, 0, Lane{0, 0}},
        {"above the rows", &rows, 0, -10.5, 0, std::nullopt},
        {"a pointer of no number", &rows, 0, nan, 4, std::nullopt},
        {"inside the middle row, away from its boundaries", &rows, 0, 55, 4, Lane{1, 0}},
        {"the dragged tile is not counted in its slot", &rows, 40, 15, 0, Lane{0, 1}},
        {"a centre at the point is not left of it", &rows, 50, 15, 0, Lane{0, 1}},
        {"past the last centre", &rows, 51, 15, 0, Lane{0, 2}},
        {"a tall row's tolerance is 12: 12 above it", &tall, 0, -12, 4, NewLane{0}},
        {"and 13 above it is outside", &tall, 0, -13, 4, std::nullopt},
        {"no rows", nullptr, 0, 0, 10, std::nullopt},
    };
    for (const Case& c : cases) {
        // A null rows pointer stands for no rows and becomes an empty span.
        const std::span<const Row> given = c.rows ? std::span<const Row>(*c.rows) : std::span<const Row>();
        EXPECT_EQ(MinimapLanes::drop(c.x, c.y, given, 2, c.t, std::nullopt), c.drop) << c.shows;
    }
}

TEST(MinimapLanes, DropBetweenRowsPicksTheNearestAndTheLowerOnATie) {
    // Rows 30 high 20 apart: between them but beyond tol of the midpoint, without intent.
    const std::vector<Row> rows{Row{0, 30}, Row{50, 80}};
    EXPECT_EQ(MinimapLanes::drop(0, 35, rows, 0, 0, std::nullopt), (Drop{Lane{0, 0}}));
    // 40 is 10 from the bottom at 30 and 10 from the top at 50. One point further it is 11 against
    // 9, and the second row wins.
    EXPECT_EQ(MinimapLanes::drop(0, 40, rows, 0, 0, std::nullopt), (Drop{Lane{0, 0}})) << "equally near: the lower index";
    EXPECT_EQ(MinimapLanes::drop(0, 41, rows, 0, 0, std::nullopt), (Drop{Lane{1, 0}}));
    // A caption block counts as the row's own: its end is the row's end.
    const std::vector<Row> captioned{Row{0, 30, 60.0}, Row{80, 110}};
    EXPECT_EQ(MinimapLanes::drop(0, 55, captioned, 0, 0, std::nullopt), (Drop{Lane{0, 0}}));
}

TEST(MinimapLanes, AnOfferedBandHoldsAndMovesTheRowsBelowIt) {
    const std::vector<Row> rows{Row{0, 30}, Row{40, 70}};
    const auto band = *MinimapLanes::Preview::init(1, rows);  // at 35, 16 high: [35, 51]
    ASSERT_EQ(band.minY, 35);
    struct Case {
        const char* shows;
        double y, t;
        std::optional<Drop> drop;
    };
    // The band holds from 35 - 10 to 51 + 10, that is from 25 to 61. The second row counts as 56
    // to 86, even without intent: y 43 is then 13 from both rows and the lower index wins,
    // although unmoved the second row would contain it. The outer limit moves along, from 80 to
    // 96.
    const Case cases[] = {
        {"on the band", 43, 4, NewLane{1}},
        {"tol below the band's bottom still holds", 61, 4, NewLane{1}},
        {"tol above its top still holds", 25, 4, NewLane{1}},
        {"without intent the band does not hold: the nearest row", 43, 0, Lane{0, 0}},
        {"past the band, the second row counts 16 lower: inside it", 75, 4, Lane{1, 0}},
        {"the moved second row's own bottom boundary", 86, 4, NewLane{2}},
        {"16 further than the rows' end plus tol is outside", 97, 0, std::nullopt},
        {"the moved rows still reach 96", 96, 0, Lane{1, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(MinimapLanes::drop(0, c.y, rows, 0, c.t, band), c.drop) << c.shows;
}

TEST(MinimapLanes, MagneticShiftClosesTheSourcesGapAndOpensOneAtTheSlot) {
    using Position = MinimapLanes::Position;
    struct Case {
        const char* shows;
        std::optional<Drop> drop;
        Position tile;
        double shift;
    };
    // Tile positions still count the dragged tile, here at row 0, position 1, while a drop's slot
    // counts without it.
    const Position source{0, 1};
    // Tiles behind the source in its row shift by -20 to close the gap, and those at or after the
    // slot by +20 to open one. For slot 2, the tile at position 3 counts as 2 once the source is
    // gone, so it gets both and stays; position 2 counts as 1 and only closes up. Without a drop,
    // or with a new lane, only the closing part remains.
    const Case cases[] = {
        {"behind the source, before the slot", Lane{0, 2}, {0, 2}, -20},
        {"behind the source and at the slot: both cancel", Lane{0, 2}, {0, 3}, 0},
        {"before the source", Lane{0, 2}, {0, 0}, 0},
        {"the source itself", Lane{0, 2}, {0, 1}, 0},
        {"another row at slot 0: opens", Lane{1, 0}, {1, 0}, 20},
        {"every tile of that row", Lane{1, 0}, {1, 4}, 20},
        {"the source row only closes", Lane{1, 0}, {0, 2}, -20},
        {"and again", Lane{1, 0}, {0, 3}, -20},
        {"no drop: the base", std::nullopt, {0, 3}, -20},
        {"a new lane: the base", NewLane{0}, {0, 3}, -20},
        {"a new lane leaves other rows alone", NewLane{0}, {1, 0}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MinimapLanes::magneticShift(c.tile.row, c.tile.position, source, c.drop, 20), c.shift) << c.shows;
}

}  // namespace kestrune::minimap_lanes_tests
