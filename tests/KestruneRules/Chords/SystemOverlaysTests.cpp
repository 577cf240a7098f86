/*
 * Exercises two predicates about windows: whether a system-owned one spans the full width of a
 * single screen, and whether a window level lies in the range for help windows.
 */
#include "KestruneRules/Chords/SystemOverlays.hpp"

#include <gtest/gtest.h>

namespace system_overlays_tests {

using namespace kestrune;

TEST(SystemOverlays, FullWidthOverlayOfOneScreen) {
    const std::vector<Rect> screens{{0, 0, 1440, 900}, {1440, 0, 1920, 1080}};
    struct Row {
        const char* what;
        std::optional<std::string_view> owner;
        Rect frame;
        bool expected;
    };
    // The slack is one point: on the 1440-wide screen 1439 passes and 1438 fails, and a frame may
    // stick out by one point, as at 1439 where the second screen starts at 1440. The frame must
    // fit one screen: 1000 to 2440 is wide enough for the first but lies across two.
    const Row rows[] = {
        {"as wide as its screen", "Control Center", {0, 0, 1440, 30}, true},
        {"second screen, one point of slack", "Notification Center", {1439, -1, 1921, 600}, true},
        {"one point narrower still counts", "Control Center", {0, 0, 1439, 30}, true},
        {"two points narrower", "Control Center", {0, 0, 1438, 30}, false},
        {"another owner", "Finder", {0, 0, 1440, 30}, false},
        {"no owner", std::nullopt, {0, 0, 1440, 30}, false},
        {"crossing two screens", "Notification Center", {1000, 0, 1440, 30}, false},
        {"owner names are exact", "control center", {0, 0, 1440, 30}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(SystemOverlays::isFullWidthSystemOverlay(row.owner, row.frame, screens), row.expected);
    }
    // Without screens there is nothing to span, so the answer is false.
    EXPECT_FALSE(SystemOverlays::isFullWidthSystemOverlay("Control Center", {0, 0, 1440, 30}, {}));
}

// The range runs from 1 to the second argument, both ends included.
TEST(SystemOverlays, HelpWindowLevelBounds) {
    EXPECT_FALSE(SystemOverlays::isWithinHelpWindowLevel(0, 200));
    EXPECT_TRUE(SystemOverlays::isWithinHelpWindowLevel(1, 200));
    EXPECT_TRUE(SystemOverlays::isWithinHelpWindowLevel(200, 200));
    EXPECT_FALSE(SystemOverlays::isWithinHelpWindowLevel(201, 200));
}

}  // namespace system_overlays_tests
