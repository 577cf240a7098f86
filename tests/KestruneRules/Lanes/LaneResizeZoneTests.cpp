#include "KestruneRules/Lanes/LaneResizeZone.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace kestrune::lane_resize_zone_tests {

using Z = LaneResizeZone;
const Rect display(0, 0, 2000, 1000);

TEST(LaneResizeZone, BottomEdge) {
    const Rect window(100, 400, 600, 100);  // bottom at 500
    EXPECT_EQ(Z::bottomEdge(window, display, 10, {}, {}), Rect(100, 497, 600, 8));
    EXPECT_EQ(Z::bottomEdge(Rect(100, 400, 600, 2), display, 10, {}, {}), Rect(100, 400, 600, 7));
    EXPECT_EQ(Z::bottomEdge(window, Rect(0, 0, 2000, 499), 10, {}, {}), Rect(100, 497, 600, 2)) << "cut by the display";
    EXPECT_EQ(Z::bottomEdge(window, Rect(5000, 0, 100, 100), 10, {}, {}), std::nullopt);

    struct Case {
        const char* what;
        std::vector<Rect> sides, neighbors;
        std::optional<Rect> want;
    };
    const Case cases[] = {
        {"a neighbour in the middle leaves the wider piece", {}, {Rect(300, 450, 100, 200)}, Rect(400, 497, 300, 8)},
        {"equal pieces: the left one", {}, {Rect(350, 490, 100, 5000)}, Rect(100, 497, 250, 8)},
        {"touching the upper edge cuts nothing", {}, {Rect(300, 400, 100, 97)}, Rect(100, 497, 600, 8)},
        {"wholly above cuts nothing", {}, {Rect(300, 0, 100, 300)}, Rect(100, 497, 600, 8)},
        {"covering the whole width", {Rect(0, 499, 1000, 1)}, {}, std::nullopt},
        {"side zones at both ends", {Rect(90, 400, 20, 200), Rect(690, 400, 20, 200)}, {}, Rect(110, 497, 580, 8)},
        {"an empty obstacle cuts nothing", {Rect(300, 497, 0, 8)}, {}, Rect(100, 497, 600, 8)},
        {"obstacles cut every piece they meet", {}, {Rect(200, 497, 10, 1), Rect(600, 497, 10, 1)},
         Rect(210, 497, 390, 8)},
    };
    for (const Case& c : cases) EXPECT_EQ(Z::bottomEdge(window, display, 10, c.sides, c.neighbors), c.want) << c.what;
}

TEST(LaneResizeZone, DragIntentAndDrag) {
    EXPECT_FALSE(Z::hasDragIntent({0, 0}, {50, 3.9}));
    EXPECT_TRUE(Z::hasDragIntent({0, 10}, {0, 6}));
    EXPECT_FALSE(Z::hasDragIntent({0, 0}, {0, std::nan("")}));

    StripLayout::Configuration c;
    c.innerGap = 10;
    const Rect tileBand(0, 10, 1000, 990);
    EXPECT_EQ(Z::drag({0, 300}, 110, tileBand, c), (Z::Drag{0.2, 700}));
    EXPECT_EQ(Z::drag({0, 50}, 110, tileBand, c).rawFraction, 0);
    EXPECT_EQ(Z::drag({0, 5000}, 110, tileBand, c).rawFraction, 1);
    EXPECT_EQ(Z::drag({0, 300}, 110, Rect(0, 10, 1000, 0), c).rawFraction, 1);
    EXPECT_EQ(Z::drag({0, INFINITY}, 110, tileBand, c).rawFraction, 1);
}

}  // namespace kestrune::lane_resize_zone_tests
