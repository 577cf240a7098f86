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
    const Rect leftNeighbour{-1200, -200, 1200.5, 900};
    const Rect rightButAbove{1000, 800, 800, 600};
    const Row rows[] = {
        {"a bar is centred 24 above the bottom whatever its neighbours", false, {rightNeighbour}, {250, 24}},
        {"a rail alone sits 24 from the right", true, {}, {864, 200}},
        {"a rail with a screen touching its right sits 24 from the left", true, {rightNeighbour}, {24, 200}},
        {"within a point still touches", true, {Rect{1000.9, 0, 10, 10}}, {24, 200}},
        {"a screen beside but not overlapping vertically does not touch", true, {rightButAbove}, {864, 200}},
        {"screens on both sides: the right", true, {rightNeighbour, leftNeighbour}, {864, 200}},
        {"a screen on the left only: the right", true, {leftNeighbour}, {864, 200}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(MinimapPlacement::defaultOrigin(row.rail, screen, row.rail ? rail : bar, 24, row.others), row.origin)
            << row.shows;
}

}  // namespace kestrune::minimap_placement_tests
