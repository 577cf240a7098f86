/*
 * Checks the geometry that decides how a tile is shown, resized, restored and animated, and the
 * order in which gliding tiles are handled. Most cases measure against one visible area spanning 0
 * to 1440 across and 25 to 900 down, so the expected modes and limits follow from those edges. The
 * rules are static functions over rectangles, sizes and offsets, and nothing carries over from one
 * test to the next. Many pairs of cases sit just on either side of a limit, so changing a
 * comparison from strict to inclusive shows up here.
 */
#include "KestruneRules/Strip/GlideOrder.hpp"
#include "KestruneRules/Strip/TilePresentation.hpp"
#include "StripFixtures.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace tile_presentation_tests {

using namespace kestrune;

using TileMode = TilePresentation::Mode;
const Rect visible{0, 25, 1440, 875};

TEST(TilePresentation, Modes) {
    struct Row {
        const char* what;
        Rect frame;
        Axis axis;
        double peek;
        TileMode expected;
    };
    // A tile is hidden when less of it shows than the peek: at 1420 only 20 points remain against
    // 40. At 1440 nothing shows, which is still not less than a peek of 0, so that tile is
    // translated. On the vertical axis the side matters: crossing the bottom edge gives exclusive,
    // crossing the top gives translated.
    const Row rows[] = {
        {"inside", Rect(100, 25, 500, 875), Axis::horizontal, 40, TileMode::native},
        {"past the right edge", Rect(1200, 25, 500, 875), Axis::horizontal, 40, TileMode::translated},
        {"a sliver", Rect(1420, 25, 500, 875), Axis::horizontal, 40, TileMode::hidden},
        {"touching, no peek", Rect(1440, 25, 500, 875), Axis::horizontal, 0, TileMode::translated},
        {"touching, peek 1", Rect(1440, 25, 500, 875), Axis::horizontal, 1, TileMode::hidden},
        {"vertical, out below", Rect(0, 700, 1440, 400), Axis::vertical, 40, TileMode::exclusive},
        {"vertical, out above", Rect(0, -100, 1440, 400), Axis::vertical, 40, TileMode::translated},
        {"vertical, a sliver below", Rect(0, 890, 1440, 400), Axis::vertical, 40, TileMode::hidden},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(TilePresentation::mode(row.frame, visible, row.axis, row.peek), row.expected);
    }
}

TEST(TilePresentation, FullWidthResizeStaging) {
    const Axis h = Axis::horizontal;
    const Rect column{400, 25, 600, 875};
    const Rect full{0, 25, 1440, 875};
    // Growing: the staged size reaches from the full frame's leading edge to the column's trailing edge.
    auto stage = TilePresentation::fullWidthResize(column, full, h, 1440, visible, 20);
    // The assertion has to stop the test here, because the lines below dereference the optional.
    ASSERT_TRUE(stage);
    // The column ends at 400 + 600 = 1000 and the full frame starts at 0, hence a staging width of
    // 1000, of which only the column's own area is shown.
    EXPECT_EQ(stage->stagingSize, (Size{1000, 875}));
    EXPECT_EQ(stage->clip, column);
    // Shrinking back from a full frame the application kept 10 points short.
    const Rect shortFull{0, 25, 1430, 875};
    stage = TilePresentation::fullWidthResize(shortFull, column, h, 1440, visible, 20);
    ASSERT_TRUE(stage);
    EXPECT_EQ(stage->stagingSize, (Size{1000, 875}));
    // The frame is 10 points short of 1440, which a tolerance of 20 forgives and one of 5 does
    // not.
    EXPECT_FALSE(TilePresentation::fullWidthResize(shortFull, column, h, 1440, visible, 5));
    EXPECT_FALSE(TilePresentation::fullWidthResize(column, shortFull, h, 1440, visible, 20));  // growing needs ±1
    // Not sharing the leading cross edge, or already at the leading edge.
    EXPECT_FALSE(TilePresentation::fullWidthResize(Rect(400, 30, 600, 870), full, h, 1440, visible, 20));
    EXPECT_FALSE(TilePresentation::fullWidthResize(Rect(0, 25, 600, 875), full, h, 1440, visible, 20));
    // The staging width is cut to the visible room.
    const Rect narrow{0, 25, 900, 875};
    stage = TilePresentation::fullWidthResize(column, full, h, 1440, narrow, 20);
    EXPECT_FALSE(stage);  // 1000 needed, 500 of room
}

TEST(TilePresentation, ShortfallsAndRefusals) {
    // The limits are lopsided: one point too large passes at most, while the shortfall may use the
    // full tolerance of 20.
    EXPECT_TRUE(TilePresentation::mainShortfallAcceptable(1000, 1001, 20));
    EXPECT_TRUE(TilePresentation::mainShortfallAcceptable(1000, 980, 20));
    EXPECT_FALSE(TilePresentation::mainShortfallAcceptable(1000, 1002, 20));
    EXPECT_FALSE(TilePresentation::mainShortfallAcceptable(1000, 979, 20));

    const Axis h = Axis::horizontal;
    // Getting exactly the requested size is no refusal, so there is nothing to accept.
    EXPECT_FALSE(TilePresentation::sizeRefusalAcceptable({1000, 800}, {1000, 800}, h, visible, 20));
    EXPECT_TRUE(TilePresentation::sizeRefusalAcceptable({1000, 800}, {990, 800}, h, visible, 20));
    // Across the axis the size may exceed the request as long as it fits the visible height of
    // 875; 876 does not.
    EXPECT_TRUE(TilePresentation::sizeRefusalAcceptable({1000, 800}, {1000, 860}, h, visible, 20));
    EXPECT_FALSE(TilePresentation::sizeRefusalAcceptable({1000, 800}, {1000, 876}, h, visible, 20));
    EXPECT_FALSE(TilePresentation::sizeRefusalAcceptable({1000, 800}, {970, 800}, h, visible, 20));
}

TEST(TilePresentation, RestoringSavedFrames) {
    // A frame larger than the visible area is cut down to it.
    EXPECT_EQ(TilePresentation::restorationFrame(Rect(0, 0, 3000, 2000), visible), visible);
    EXPECT_EQ(TilePresentation::restorationFrame(Rect(100, 100, 300, 300), visible), Rect(100, 100, 300, 300));
    // The size is kept and the origin pulled in: 1440 - 300 = 1140 across, and the top edge at 25.
    EXPECT_EQ(TilePresentation::restorationFrame(Rect(1300, -50, 300, 300), visible), Rect(1140, 25, 300, 300));

    const Rect frame{100, 100, 500, 400};
    // The size read back must differ by less than one point: 0.9 passes, exactly 1 fails. Without
    // a size that check is skipped.
    EXPECT_TRUE(TilePresentation::restorationAccepted(frame, visible, 0.9, Size{500.9, 400}));
    EXPECT_FALSE(TilePresentation::restorationAccepted(frame, visible, 0.9, Size{501, 400}));
    EXPECT_TRUE(TilePresentation::restorationAccepted(frame, visible, 0.9, std::nullopt));
    // Origin just outside: refused though nearly all of it is inside.
    EXPECT_FALSE(TilePresentation::restorationAccepted(Rect(-1, 100, 500, 400), visible, 0.5, std::nullopt));
    // From 1200 to 1440 shows 240 of 500 points, a share of exactly 0.48, so the threshold is
    // inclusive.
    EXPECT_TRUE(TilePresentation::restorationAccepted(Rect(1200, 100, 500, 400), visible, 0.48, std::nullopt));
    EXPECT_FALSE(TilePresentation::restorationAccepted(Rect(1200, 100, 500, 400), visible, 0.49, std::nullopt));
    // Even a threshold of 0 does not admit an empty frame that starts outside the visible area.
    EXPECT_FALSE(TilePresentation::restorationAccepted(Rect(1500, 100, 0, 400), visible, 0, std::nullopt));
}

TEST(TilePresentation, GlideVisibilityAndCutMeasure) {
    const Rect clip{0, 0, 1000, 1000};
    const Rect native{2000, 0, 100, 100};
    EXPECT_FALSE(TilePresentation::glidePathVisible(native, {0, 0}, {500, 0}, clip));
    // The tile starts at 2000 and ends at -1000, outside the clip both times, so testing the end
    // positions alone would miss it.
    EXPECT_TRUE(TilePresentation::glidePathVisible(native, {0, 0}, {-3000, 0}, clip));  // sweeps across the clip
    EXPECT_TRUE(TilePresentation::glidePathVisible(native, {-1500, 0}, {-1500, 0}, clip));

    using Move = TilePresentation::StagedMove;
    EXPECT_EQ(TilePresentation::cutMeasure({}, true), 0);
    const std::vector<Move> moves{{native, {0, 0}, {500, 0}, clip, false},
                                  {native, {0, 0}, {0, 300}, clip, true},
                                  {Rect(0, 0, 100, 100), {0, 0}, {-120, 50}, clip, false}};
    // The largest single distance counts, not the sum.
    EXPECT_EQ(TilePresentation::cutMeasure(moves, false), 500);
    // The second move's path misses the clip as well, but its last field is true, so its 300 still
    // counts.
    EXPECT_EQ(TilePresentation::cutMeasure(moves, true), 300);  // the unseen move does not count
}

TEST(GlideOrder, OrderFollowsTheMotion) {
    using Item = GlideOrder::Item;
    const std::vector<Item> items{{100, false, 3}, {300, false, 1}, {100, true, 4}, {100, false, 2}, {200, false, 5}};
    // Larger leads come first for a motion of zero or more. Among the three items at 100, the
    // flagged one leads, then the smaller last field, which gives 2, 3, 0.
    EXPECT_EQ(GlideOrder::order(items, 0), (std::vector<std::int64_t>{1, 4, 2, 3, 0}));
    EXPECT_EQ(GlideOrder::order(items, 5), (std::vector<std::int64_t>{1, 4, 2, 3, 0}));
    // A negative motion reverses the leads only; the tie order 2, 3, 0 stays the same.
    EXPECT_EQ(GlideOrder::order(items, -5), (std::vector<std::int64_t>{2, 3, 0, 4, 1}));
    EXPECT_TRUE(GlideOrder::order({}, 1).empty());
    // Leads that are not numbers go last and never upset the sort.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN compares false with everything, which would break the strict ordering a sort requires,
    // so such leads need a branch of their own. Between themselves they fall back to the last
    // field.
    const std::vector<Item> odd{{nan, false, 1}, {5, false, 2}, {nan, false, 3}, {7, false, 4}};
    EXPECT_EQ(GlideOrder::order(odd, 1), (std::vector<std::int64_t>{3, 1, 0, 2}));
}

}  // namespace tile_presentation_tests
