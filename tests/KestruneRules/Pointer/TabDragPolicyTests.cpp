#include "KestruneRules/Pointer/TabDragPolicy.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace tab_drag_policy_tests {

using namespace kestrune;

TEST(TabDragPolicy, EngagesOnlyWithHostingTheButtonAndNothingElseGoingOn) {
    EXPECT_TRUE(TabDragPolicy::shouldEngage(true, true, false, false));
    EXPECT_FALSE(TabDragPolicy::shouldEngage(false, true, false, false));
    EXPECT_FALSE(TabDragPolicy::shouldEngage(true, false, false, false));
    EXPECT_FALSE(TabDragPolicy::shouldEngage(true, true, true, false));
    EXPECT_FALSE(TabDragPolicy::shouldEngage(true, true, false, true));
}

TEST(TabDragPolicy, ADropTargetIsMostlyHomeOrOverlapsNoNeighbour) {
    const Rect display{0, 0, 1000, 800};
    const Rect neighbour{1000, 0, 1000, 800};
    const Rect below{0, 800, 1000, 800};
    struct Case {
        const char* what;
        Rect presented;
        std::vector<Rect> neighbors;
        double minHome;
        bool target;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases = {
        {"70 % home", {300, 0, 1000, 100}, {neighbour}, 0.6, true},
        {"60 % home while a neighbour covers the rest", {400, 0, 1000, 100}, {neighbour}, 0.6, true},
        {"30 % home touching no other display", {-700, 0, 1000, 100}, {neighbour}, 0.6, true},
        {"30 % home overlapping a neighbour", {700, 0, 1000, 100}, {neighbour}, 0.6, false},
        {"50 % with a neighbour touching only the edge", {500, 700, 1000, 100}, {below}, 0.6, true},
        {"4 % is never enough", {960, 0, 1000, 100}, {}, 0, false},
        {"no area", {100, 100, 0, 100}, {}, 0.6, false},
        {"the null rectangle", Rect::null(), {}, 0.6, false},
        {"not a number", {nan, 0, 100, 100}, {}, 0.6, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TabDragPolicy::isVisibleDropTarget(c.presented, display, c.neighbors, c.minHome), c.target) << c.what;
}

}  // namespace tab_drag_policy_tests
