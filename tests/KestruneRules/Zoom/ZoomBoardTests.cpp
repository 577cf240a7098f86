// The zoom board: fitting, the unfold blend (stacks opening, lanes pulled
// apart), the camera mapping and the placement the overlay draws and hits.

#include "KestruneRules/Zoom/ZoomOverview.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zoom_board_tests {

using namespace kestrune;
using Z = ZoomOverview;

// Exercises the pure geometry of ZoomOverview boards with hand-computed rectangles and no window
// system. Items built by the two small makers go into Board::init, which either refuses them or
// yields a fitted board. A scale then gives an unfold value from 0 (the desktop as it is) to 1
// (opened out), and that value drives item rectangles, stack columns and lane shifts together. The
// later tests send those rectangles through a Camera into a placed layout, which is what hits are
// tested against. The constants are shared and immutable, so the tests can run in any order.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// An item outside any stack: with no column, its frame is not cut by a viewport, and unfolding
// moves it only through its lane.
Z::Item window(std::uint32_t id, const char* lane, Rect board, double laneOffset = 0) {
    return {id, LaneID(lane), board, std::nullopt, laneOffset};
}

// The column carries the viewport, the scroll offset, the content height and the stack. The frame
// must already include the scroll, so a window at the content's top has a y of viewport top minus
// scroll.
Z::Item stacked(std::uint32_t id, const char* lane, Rect board, Z::Column column, double laneOffset = 0) {
    return {id, LaneID(lane), board, column, laneOffset};
}

// With the margin of 40 on each side this leaves 1432 x 865 to fit into, the numerators of the
// expected scales further down.
const Rect screen{0, 0, 1512, 945};
// 1000 pt inside the margin across, so a 2000 pt wide board fits at exactly 0.5.
const Rect halfScreen{0, 0, 1080, 1000};

// A failed init is reported by EXPECT, since a gtest ASSERT cannot be used in a function that
// returns a value. The 10 x 10 fallback lets the calling test run on instead of reading an empty
// optional; value_or builds it on every call, even when it is not needed.
Z::Board board(std::vector<Z::Item> items, double gap = 8, Rect visible = halfScreen) {
    auto b = Z::Board::init(std::move(items), gap, visible, Z::margin);
    EXPECT_TRUE(b.has_value());
    return b.value_or(*Z::Board::init({window(1, "a", {0, 0, 10, 10})}, 0, screen, Z::margin));
}

TEST(ZoomBoard, TransformsAndChromeRectangles) {
    EXPECT_EQ(Z::margin, 40);
    EXPECT_EQ(Z::trafficLights, (Size{78, 28}));
    // The matrix scales by 1 / 0.5 = 2 and its translation is the difference of the two points
    // over the scale: (300 - 100) / 0.5 = 400 and (200 - 50) / 0.5 = 300.
    EXPECT_EQ(Z::transform({300, 200}, {100, 50}, 0.5), (AffineTransform{2, 0, 0, 2, 400, 300}));
    // The 78 x 28 area shrinks with the scale to 39 x 14 but keeps the window's origin. The badge
    // below takes no scale: it keeps its own size and sits 6 points in from the top left corner.
    EXPECT_EQ(Z::trafficLightRect({10, 20, 400, 300}, 0.5), (Rect{10, 20, 39, 14}));
    EXPECT_EQ(Z::badgeRect({10, 20, 400, 300}, {30, 18}), (Rect{16, 26, 30, 18}));
}

TEST(ZoomBoard, FitScaleFromTheUnfoldedBoard) {
    struct Row {
        const char* what;
        Size board;
        Rect visible;
        double fit;
    };
    // The fit is the smaller of the two ratios, capped at 1. For 3000 x 2000 these are 1432 / 3000
    // = 0.477 and 865 / 2000 = 0.4325, so the height decides; 500 x 400 would allow 1.73 and stays
    // at 1.
    const Row rows[] = {
        {"too wide: the smaller ratio", {3000, 800}, screen, 1432.0 / 3000},
        {"too wide and too tall: the smaller ratio", {3000, 2000}, screen, 865.0 / 2000},
        {"wide enough, too tall: the height's ratio", {1000, 1000}, screen, 865.0 / 1000},
        {"fits at scale 1", {500, 400}, screen, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const auto b = Z::Board::init({window(1, "a", {0, 0, row.board.width, row.board.height})}, 8, row.visible,
                                      Z::margin);
        ASSERT_TRUE(b.has_value());
        EXPECT_DOUBLE_EQ(b->fitScale(), row.fit);
        EXPECT_EQ(b->fits(), row.fit == 1);
    }
    // The threshold of fitting sits just below 1.
    const auto almost = Z::Board::init({window(1, "a", {0, 0, 1000, 10})}, 0, {0, 0, 80 + 999.9999995, 500}, 40);
    // The two widths bracket the tolerance: 999.9999995 / 1000 is 5e-10 short of 1 and still
    // counts as fitting, while 999.99999 / 1000 is 1e-8 short and does not. Both frames are high
    // enough for the width alone to decide.
    const auto shortOf = Z::Board::init({window(1, "a", {0, 0, 1000, 10})}, 0, {0, 0, 80 + 999.99999, 500}, 40);
    ASSERT_TRUE(almost && shortOf);
    EXPECT_TRUE(almost->fits());
    EXPECT_FALSE(shortOf->fits());
}

TEST(ZoomBoard, InitRefusesBoardsThatCannotBeFitted) {
    // Content and viewport are both half a point high, so opening the column fully gains nothing
    // and its window stays hidden at unfold 1.
    const Z::Column sliver{{0, 0, 400, 0.5}, 0, 0.5, StackID("s")};
    struct Row {
        const char* what;
        std::vector<Z::Item> items;
        Rect visible;
    };
    // Each row breaks one precondition of fitting. In the narrow frame, 70 - 2 x 40 leaves a width
    // of -10, which would give a negative scale.
    const Row rows[] = {
        {"no items", {}, screen},
        {"nothing shows even unfolded", {stacked(1, "a", {0, 0, 400, 300}, sliver)}, screen},
        {"a board without area", {window(1, "a", {0, 0, 0, 300}), window(2, "a", {0, 400, 0, 300})}, screen},
        {"a frame narrower than twice the margin", {window(1, "a", {0, 0, 400, 300})}, {0, 0, 70, 945}},
        {"a frame that is not finite", {window(1, "a", {0, 0, 400, 300})}, {0, 0, nan, 945}},
        {"a window without a frame", {window(1, "a", Rect::null())}, screen},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_FALSE(Z::Board::init(row.items, 8, row.visible, Z::margin).has_value());
        // The one-call form has to refuse the same input as init, so that callers of either get an
        // empty optional and not a layout with a meaningless scale.
        EXPECT_FALSE(Z::layout(row.items, row.visible, Z::margin).has_value());
    }
}

TEST(ZoomBoard, UnfoldAndClampScale) {
    // 2000 points into 1000 gives a fit of exactly 0.5, so unfold is (1 - scale) / (1 - 0.5), and
    // 0.75 lands halfway. The 500 point board fits at 1, where that division would be 0 / 0; hence
    // its fixed unfold of 1.
    const auto wide = board({window(1, "a", {0, 0, 2000, 400})});
    ASSERT_DOUBLE_EQ(wide.fitScale(), 0.5);
    const auto fitting = board({window(1, "a", {0, 0, 500, 400})});
    struct Row {
        double scale;
        double unfold;
        double clamped;
    };
    // Scales outside 0.5 to 1 are held at the nearer end. A NaN scale is split on purpose in the
    // expectations: it unfolds to 0, yet clamps to the fit scale.
    const Row rows[] = {
        {1, 0, 1}, {0.75, 0.5, 0.75}, {0.5, 1, 0.5}, {0.25, 1, 0.5}, {1.5, 0, 1}, {nan, 0, 0.5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.scale);
        EXPECT_DOUBLE_EQ(wide.unfold(row.scale), row.unfold);
        EXPECT_DOUBLE_EQ(wide.clampScale(row.scale), row.clamped);
        // A board that fits is always fully unfolded.
        EXPECT_EQ(fitting.unfold(row.scale), 1);
    }
    EXPECT_EQ(fitting.clampScale(nan), 1);
}

// A stack column 500 high over 1000 of content, scrolled by 200, holding two windows.
const Z::Column tallStack{{0, 0, 400, 500}, 200, 1000, StackID("tall")};

TEST(ZoomBoard, StacksOpenAndScrollToTheirTopAsTheBoardUnfolds) {
    // Window 1 starts at -200 because the column is scrolled by 200, and window 2 follows 600
    // points later. The plain window 3 only widens the board to 2000, so that it does not fit at 1
    // and has a blend to go through.
    const auto b = board({stacked(1, "a", {0, -200, 400, 600}, tallStack),
                          stacked(2, "a", {0, 400, 400, 400}, tallStack), window(3, "a", {500, 0, 1500, 400})});
    struct Row {
        double unfold;
        Z::Rects first, second;
    };
    // At 0.5 the scroll has dropped to 100 and the viewport has grown to 500 + 0.5 x 500 = 750.
    // Window 2 then spans 500 to 900 and is cut at 750, which leaves 250 of its 400 points shown.
    const Row rows[] = {
        {0, {{0, -200, 400, 600}, Rect{0, 0, 400, 400}}, {{0, 400, 400, 400}, Rect{0, 400, 400, 100}}},
        {0.5, {{0, -100, 400, 600}, Rect{0, 0, 400, 500}}, {{0, 500, 400, 400}, Rect{0, 500, 400, 250}}},
        {1, {{0, 0, 400, 600}, Rect{0, 0, 400, 600}}, {{0, 600, 400, 400}, Rect{0, 600, 400, 400}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.unfold);
        const auto rects = b.rects(row.unfold);
        ASSERT_EQ(rects.size(), 3u);
        EXPECT_EQ(rects[0], row.first);
        EXPECT_EQ(rects[1], row.second);
        // One column for the stack, from its first window: the viewport covers the whole content at 1.
        const auto columns = b.columns(row.unfold);
        ASSERT_EQ(columns.size(), 1u);
        // Viewport height and scroll must move by the same unfold: if one ran ahead of the other,
        // the content would slide out of the opening while it grows.
        EXPECT_EQ(columns[0], (Z::ColumnAt{StackID("tall"), {0, 0, 400, 500 + 500 * row.unfold},
                                           200 * (1 - row.unfold), 1000}));
    }
}

TEST(ZoomBoard, ColumnsOnePerStackSkippingWindowsOfNoStack) {
    const Z::Column other{{500, 100, 300, 200}, 0, 200, StackID("other")};
    const Z::Column loose{{900, 0, 300, 200}, 0, 200, std::nullopt};
    // Windows 1 and 3 share a stack but are not neighbours in the list, so merging has to go by
    // stack and not by adjacency. Window 4 has a column without a stack and window 5 has no
    // column; neither yields an entry.
    const auto b = board({stacked(1, "a", {0, -200, 400, 600}, tallStack), stacked(2, "a", {500, 100, 300, 200}, other),
                          stacked(3, "a", {0, 400, 400, 400}, tallStack), stacked(4, "a", {900, 0, 300, 200}, loose),
                          window(5, "a", {1300, 0, 1000, 400})});
    const auto columns = b.columns(0);
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0].stack, StackID("tall"));
    EXPECT_EQ(columns[1], (Z::ColumnAt{StackID("other"), {500, 100, 300, 200}, 0, 200}));
}

TEST(ZoomBoard, AShortStackDoesNotGrowAndOnlyScrolls) {
    // The content of 300 is smaller than the viewport of 500. Growing towards the content height
    // would shrink the viewport, so it keeps its 500 and only the scroll of 20 runs back to 0.
    const Z::Column shortStack{{0, 0, 400, 500}, 20, 300, StackID("short")};
    const auto b = board({stacked(1, "a", {0, -20, 400, 300}, shortStack), window(2, "a", {500, 0, 1500, 400})});
    for (double u : {0.0, 0.5, 1.0}) {
        SCOPED_TRACE(u);
        const auto r = b.rects(u)[0];
        EXPECT_EQ(r.frame, (Rect{0, -20 + 20 * u, 400, 300}));
        // The top 20 points start out above the viewport, so 280 show at first, 290 halfway and
        // the full 300 at the end.
        EXPECT_EQ(r.shown, (Rect{0, 0, 400, 280 + 20 * u}));
        EXPECT_EQ(b.columns(u)[0].viewport, (Rect{0, 0, 400, 500}));
    }
}

TEST(ZoomBoard, AWindowBehindAViewportTooThinToShowIsHidden) {
    const Z::Column sliver{{100, 100, 400, 0.5}, 0, 300, StackID("s")};
    const auto b = board({window(1, "a", {0, 0, 2000, 400}), stacked(2, "a", {100, 100, 400, 300}, sliver)});
    // The home camera has scale 1, so the unfold is 0 and the column is still closed to its half
    // point.
    const auto layout = Z::place(b, Z::Camera::home(halfScreen), halfScreen);
    ASSERT_EQ(layout.unfold, 0);
    ASSERT_EQ(layout.hidden.size(), 1u);
    // A hidden window keeps its full frame beside a null drawn rectangle. It sits in its own list,
    // so lookups and hits over the placed items cannot reach it.
    EXPECT_EQ(layout.hidden[0], (Z::Placed{2, LaneID("a"), Rect::null(), Rect{100, 100, 400, 300}}));
    EXPECT_EQ(layout.rect(2), std::nullopt);
    // Over its frame the window below answers, never the hidden one.
    EXPECT_EQ(Z::hit({150, 150}, layout.items), 1u);
    // Unfolded, its column has opened and it shows.
    EXPECT_TRUE(b.rects(1)[1].shown.has_value());
}

TEST(ZoomBoard, LanesArePulledApartInOrderOfTheirTops) {
    // Lanes "b" and "a" start level; "a" sorts first so it stays and "b" goes below it.
    const auto level = board({window(1, "b", {0, 0, 400, 300}), window(2, "a", {500, 0, 1500, 300})});
    struct Row {
        double unfold;
        double b, a;
    };
    // Fully unfolded, "b" has to start at 300 + 8 = 308, the bottom of "a" plus the gap. Partway
    // the shift is that amount times the unfold, so 154 at 0.5.
    for (const Row& row : {Row{0, 0, 0}, Row{0.5, 154, 0}, Row{1, 308, 0}}) {
        SCOPED_TRACE(row.unfold);
        const auto rects = level.rects(row.unfold);
        EXPECT_EQ(rects[0].frame.minY(), row.b);
        EXPECT_EQ(rects[1].frame.minY(), row.a);
    }

    // A lane already far below keeps the shift of the lane above it: shifts never decrease.
    const auto spread = board({window(1, "top", {0, 0, 2000, 300}), window(2, "middle", {0, 250, 400, 250}),
                               window(3, "far", {0, 1000, 400, 200})},
                              8, {0, 0, 1080, 4000});
    // "middle" starts at 250 and must clear 300 + 8, a shift of 58. "far" would be clear without
    // moving, but takes the 58 as well, which keeps the distance between the two lanes at least
    // what it was.
    const auto rects = spread.rects(1);
    EXPECT_EQ(rects[0].frame.minY(), 0);
    EXPECT_EQ(rects[1].frame.minY(), 250 + 58);
    EXPECT_EQ(rects[2].frame.minY(), 1000 + 58);
}

TEST(ZoomBoard, LaneOffsetsSlideLanesSideways) {
    // Lane "b" starts at 400, already past 300 + 8, so no vertical shift mixes into the result. At
    // unfold 0.5 half of each offset shows: -100 moves a lane by -50, and 50 moves one by 25.
    const auto b = board({window(1, "a", {0, 0, 2000, 300}, -100), window(2, "b", {0, 400, 400, 300}, 50)});
    EXPECT_EQ(b.rects(0.5)[0].frame, (Rect{-50, 0, 2000, 300}));
    EXPECT_EQ(b.rects(0.5)[1].frame, (Rect{25, 400, 400, 300}));
}

TEST(ZoomBoard, SeparatingLanesMovesEveryItemAndClearsLaneOffsets) {
    // The hidden window counts too: its lane goes below lane "a".
    const Z::Column sliver{{0, 100, 400, 0.5}, 0, 300, StackID("s")};
    const auto separated = Z::separatingLanes(
        std::vector{window(1, "a", {0, 0, 400, 300}, 70), stacked(2, "c", {0, 100, 400, 300}, sliver, 30)}, 8);
    ASSERT_EQ(separated.size(), 2u);
    EXPECT_EQ(separated[0], window(1, "a", {0, 0, 400, 300}));
    // The frame drops from 100 to 308 while its column comes back exactly as passed in. The offset
    // of 30 is reset to 0 without being added to x.
    EXPECT_EQ(separated[1], stacked(2, "c", {0, 308, 400, 300}, sliver));
}

TEST(ZoomBoard, CameraMapsBoardAndScreenBothWays) {
    // The frame's origin is not zero, so a mapping that forgot to add or subtract it would fail
    // here. The 1.8 camera shows that the mapping itself does not limit the scale.
    const Rect visible{100, 25, 1400, 875};
    for (const Z::Camera camera : {Z::Camera{1, {0, 0}}, Z::Camera{0.37, {-250, 40}}, Z::Camera{1.8, {900, -3}}}) {
        SCOPED_TRACE(camera.scale);
        for (const Point p : {Point{100, 25}, Point{640.5, 300}, Point{-20, 2000}}) {
            const Point back = camera.draw(camera.boardPoint(p, visible), visible);
            EXPECT_NEAR(back.x, p.x, 1e-9);
            EXPECT_NEAR(back.y, p.y, 1e-9);
        }
        EXPECT_EQ(camera.draw(Rect::null(), visible), Rect::null());
    }
    // A board point lands at the frame's origin plus (point - camera origin) x scale: 100 + 100 x
    // 0.5 = 150 across and 25 + 200 x 0.5 = 125 down. Sizes take the scale alone.
    EXPECT_EQ((Z::Camera{0.5, {0, 0}}.draw(Rect{100, 200, 300, 400}, visible)), (Rect{150, 125, 150, 200}));
    // At home the visible frame's screen points are the board points.
    EXPECT_EQ(Z::Camera::home(visible).draw(Point{300, 400}, visible), (Point{300, 400}));
}

TEST(ZoomBoard, FitCameraCentresTheUnfoldedBoard) {
    // Lane "b" is pushed from 100 to 458, so the unfolded board reaches down to 658. Centring on
    // the folded rectangles would put it too high.
    const auto b = board({window(1, "a", {-300, 50, 2000, 400}), window(2, "b", {0, 100, 500, 200})});
    const auto camera = Z::fitCamera(b, halfScreen);
    EXPECT_EQ(camera.scale, b.fitScale());
    const Rect drawn = camera.draw(b.bounds(1), halfScreen);
    EXPECT_NEAR(drawn.midX(), halfScreen.midX(), 1e-9);
    EXPECT_NEAR(drawn.midY(), halfScreen.midY(), 1e-9);
    // The one-call form places through that camera, with no gap between lanes.
    const auto layout = Z::layout(b.items(), halfScreen, Z::margin);
    ASSERT_TRUE(layout.has_value());
    // The gap changes the unfolded height and with it the centre, so the comparison needs a board
    // rebuilt with gap 0; placing the first one would not match.
    const auto gapless = Z::Board::init(b.items(), 0, halfScreen, Z::margin);
    EXPECT_EQ(*layout, Z::place(*gapless, Z::fitCamera(*gapless, halfScreen), halfScreen));
}

TEST(ZoomBoard, PlacementAndHits) {
    const auto b = board({window(1, "a", {0, 0, 2000, 400}), window(2, "a", {300, 100, 400, 200})});
    const auto layout = Z::place(b, Z::Camera{1, {0, 0}}, halfScreen);
    EXPECT_EQ(layout.scale, 1);
    EXPECT_EQ(layout.board, (Rect{0, 0, 2000, 400}));
    ASSERT_EQ(layout.items.size(), 2u);
    EXPECT_EQ(layout.rect(2), (Rect{300, 100, 400, 200}));
    EXPECT_EQ(layout.rect(9), std::nullopt);
    struct Row {
        Point at;
        std::optional<std::uint32_t> id;
    };
    // Where windows overlap the later item wins. Left and top edges belong to a window, right and
    // bottom ones do not: x 700 is just outside window 2 and falls through to window 1, and x 2000
    // hits nothing.
    for (const Row& row : {Row{{350, 150}, 2u}, Row{{100, 100}, 1u}, Row{{700, 150}, 1u}, Row{{2000, 10}, std::nullopt},
                           Row{{0, 0}, 1u}}) {
        SCOPED_TRACE(toString(row.at));
        EXPECT_EQ(Z::hit(row.at, layout.items), row.id);
    }
}

}  // namespace zoom_board_tests
