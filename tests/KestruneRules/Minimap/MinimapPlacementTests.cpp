/*
 * Checks the geometry that places a panel on a screen: whether an anchor lies on it, how an origin
 * is clamped into a frame, where a bar or rail starts, and how a panel steps clear of another
 * rectangle. Origins are the lower left corner and y grows upwards, so a y of 24 is near the
 * bottom. The default origin of a rail depends on which side edge is free, which is why
 * neighbouring screens appear in both tests.
 */
#include "KestruneRules/Minimap/MinimapPlacement.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace kestrune::minimap_placement_tests {

const Rect screen{0, 0, 1000, 800};

TEST(MinimapPlacement, AnAnchorOnTheScreensEdgeCountsAsOnIt) {
    struct Row {
        Point anchor;
        bool on;
    };
    // Both far edges are inclusive, so {1000, 800} is on the screen while 1000.5 is not. A NaN
    // coordinate counts as off the screen.
    const Row rows[] = {{{400, 500}, true}, {{0, 0}, true},        {{1000, 800}, true}, {{1000.5, 400}, false},
                        {{-1, 400}, false}, {{400, 800.01}, false}, {{std::numeric_limits<double>::quiet_NaN(), 1}, false}};
    for (const Row& row : rows)
        EXPECT_EQ(MinimapPlacement::anchorIsOnScreen(row.anchor, screen), row.on) << row.anchor.x << "," << row.anchor.y;
}

TEST(MinimapPlacement, ClampKeepsThePanelInsideOrAtTheMinimumEdge) {
    struct Row {
        const char* shows;
        Point origin;
        Size size;
        Point clamped;
    };
    const Rect frame{100, 50, 1000, 800};
    // The largest origin is the frame's far edge less the panel's size: x is 100 + 1000 - 300 =
    // 800 and y is 50 + 800 - 100 = 750. A panel 1200 wide would get a largest x of -100, below
    // the minimum of 100, and there the minimum has to win.
    const Row rows[] = {
        {"inside stays", {200, 100}, {300, 100}, {200, 100}},
        {"past the right and the top comes back", {1000, 800}, {300, 100}, {800, 750}},
        {"left of and below the frame", {0, -40}, {300, 100}, {100, 50}},
        {"wider and higher than the frame sits at its minimum edges", {500, 500}, {1200, 900}, {100, 50}},
        {"a NaN origin sits at the minimum edge", {std::numeric_limits<double>::quiet_NaN(), 60}, {10, 10}, {100, 60}},
    };
    for (const Row& row : rows) EXPECT_EQ(MinimapPlacement::clamp(row.origin, row.size, frame), row.clamped) << row.shows;
}

TEST(MinimapPlacement, DefaultOriginCentresABarAndPutsARailBesideTheFreeEdge) {
    struct Row {
        const char* shows;
        bool rail;
        std::vector<Rect> others;
        Point origin;
    };
    const Size bar{500, 104};
    const Size rail{112, 400};
    const Rect rightNeighbour{1000, 100, 800, 600};
    // This screen ends at -1200 + 1200.5 = 0.5, half a point past the left edge, and must still
    // count as touching. If it did not, the case with screens on both sides would send the rail
    // left.
    const Rect leftNeighbour{-1200, -200, 1200.5, 900};
    const Rect rightButAbove{1000, 800, 800, 600};
    // The bar's x is (1000 - 500) / 2 = 250. The rail's is 1000 - 112 - 24 = 864 on the right or
    // 24 on the left, with y at (800 - 400) / 2 = 200. A gap of 0.9 still touches, a gap of 1 does
    // not.
    const Row rows[] = {
        {"a bar is centred 24 above the bottom whatever its neighbours", false, {rightNeighbour}, {250, 24}},
        {"a rail alone sits 24 from the right", true, {}, {864, 200}},
        {"a rail with a screen touching its right sits 24 from the left", true, {rightNeighbour}, {24, 200}},
        {"within a point still touches", true, {Rect{1000.9, 0, 10, 10}}, {24, 200}},
        {"a screen beside but not overlapping vertically does not touch", true, {rightButAbove}, {864, 200}},
        {"screens on both sides: the right", true, {rightNeighbour, leftNeighbour}, {864, 200}},
        {"a screen on the left only: the right", true, {leftNeighbour}, {864, 200}},
        {"a point off is not touching", true, {Rect{1001, 100, 800, 600}}, {864, 200}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(MinimapPlacement::defaultOrigin(row.rail, screen, row.rail ? rail : bar, 24, row.others), row.origin)
            << row.shows;
}

TEST(MinimapPlacement, TheRailGoesRightUnlessOnlyTheRightSideIsTaken) {
    using Edge = MinimapPlacement::HorizontalEdge;
    const Rect main{0, 0, 1440, 900};
    struct Case {
        const char* shows;
        std::vector<Rect> others;
        Edge edge;
    };
    // A side counts as taken only by a screen that also overlaps it vertically, so one meeting at
    // the corner {1440, 900} leaves it free. Listing the two neighbours in either order must give
    // the same edge.
    const Case cases[] = {
        {"no other screens", {}, Edge::right},
        {"a neighbour 0.5 right of the right edge", {Rect{1440.5, 100, 1920, 1080}}, Edge::left},
        {"one touching only at a corner", {Rect{1440, 900, 1920, 1080}}, Edge::right},
        {"one above, sharing no side", {Rect{0, 900, 1440, 900}}, Edge::right},
        {"neighbours on both sides", {Rect{1440, 0, 800, 600}, Rect{-800, 0, 800, 600}}, Edge::right},
        {"the left one listed last", {Rect{-800, 0, 800, 600}, Rect{1440, 0, 800, 600}}, Edge::right},
        {"only on the left", {Rect{-800, 0, 800, 600}}, Edge::right},
    };
    for (const Case& c : cases) EXPECT_EQ(MinimapPlacement::freeHorizontalEdge(main, c.others), c.edge) << c.shows;

    EXPECT_EQ(MinimapPlacement::defaultOrigin(false, main, {600, 94}, 24, {}), (Point{420, 24}));
    const std::vector<Rect> right{Rect{1440, 0, 800, 600}};
    EXPECT_EQ(MinimapPlacement::defaultOrigin(true, main, {100, 500}, 24, right), (Point{24, 200}))
        << "a rail centred vertically on the free side";
}

TEST(MinimapPlacement, ClampOnALineOfAThousand) {
    const Rect line{0, 0, 1000, 100};
    EXPECT_EQ(MinimapPlacement::clamp({-50, 0}, {300, 50}, line).x, 0);
    EXPECT_EQ(MinimapPlacement::clamp({900, 0}, {300, 50}, line).x, 700);
    EXPECT_EQ(MinimapPlacement::clamp({100, 0}, {1200, 50}, line).x, 0);
}

TEST(MinimapPlacement, AvoidingARectangleStepsToTheEdgeThatCoversLess) {
    const Rect visible{0, 0, 1000, 800};
    struct Case {
        const char* shows;
        Rect panel;
        Rect avoid;
        Point origin;
    };
    // The two places to step to are y = 24 at the bottom and y = 800 - 100 - 24 = 676 at the top;
    // x is kept. A window from 300 to 500 covers neither, and the tie goes to the bottom. When
    // both would be covered as much as the present place, the panel does not move.
    const Case cases[] = {
        {"no overlap: stays", Rect{100, 300, 200, 100}, Rect{400, 300, 100, 100}, {100, 300}},
        {"touching is no overlap", Rect{100, 300, 200, 100}, Rect{300, 300, 100, 100}, {100, 300}},
        {"a window in the middle: the bottom, on a tie", Rect{100, 350, 200, 100}, Rect{0, 300, 1000, 200}, {100, 24}},
        {"a window low on the screen: the top", Rect{100, 100, 200, 100}, Rect{0, 0, 1000, 250}, {100, 676}},
        {"a window high on the screen: the bottom", Rect{100, 600, 200, 100}, Rect{0, 500, 1000, 300}, {100, 24}},
        {"the whole screen: neither covers less, stays", Rect{100, 350, 200, 100}, Rect{0, 0, 1000, 800}, {100, 350}},
    };
    for (const Case& c : cases) EXPECT_EQ(MinimapPlacement::avoidOrigin(c.panel, c.avoid, visible, 24), c.origin) << c.shows;
}

}  // namespace kestrune::minimap_placement_tests
