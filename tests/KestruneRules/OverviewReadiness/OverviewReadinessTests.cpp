// Whether the system overview has finished appearing, from the groups its
// accessibility tree shows.

#include "KestruneRules/OverviewReadiness/OverviewReadiness.hpp"

#include <gtest/gtest.h>

namespace overview_readiness_tests {

using namespace kestrune;
using R = OverviewReadiness;
using Kind = R::Kind;

const Rect display{0, 0, 1512, 982};
// Both identifiers end in the digit 7, so a match on the bare trailing number would take desktop
// 17 for desktop 7. The rows try the mix-up both ways.
const R::Child space7{"AXButton", "com.apple.dock.space.7"};
const R::Child space17{"AXButton", "com.apple.dock.space.17"};
// Names no desktop, so it satisfies an App Exposé group only. Placed before space7 in a Mission
// Control row, it shows that the search goes on past the first button.
const R::Child window{"AXButton", "window-4121"};

// The children are optional, so a group can carry no list at all, which is a different input from
// an empty list.
R::Group group(Kind kind, Rect frame, std::optional<std::vector<R::Child>> children) { return {kind, frame, children}; }

// A group that fills the display decides by its buttons: Mission Control needs the one for the
// asked desktop, App Exposé any button with an identifier. Off the display, it is enough that the
// groups are all App Exposé, but an empty list of groups is not ready.
TEST(OverviewReadiness, FromTheGroupsOnTheDisplay) {
    const Rect off{2000, 0, 800, 600};
    struct Row {
        const char* what;
        std::vector<R::Group> groups;
        std::uint64_t space;
        // Without a value either kind will do; with one, a group of the other kind does not count.
        std::optional<Kind> expecting;
        bool ready;
    };
    // The 2 pt tolerance applies to x, y, width and height one by one. {2, -2, 1514, 980} is 2 off
    // in each and passes, while {-2, -2, 1516, 986} fails because its width and height are 4 off.
    const Row rows[] = {
        {"no groups", {}, 7, std::nullopt, false},
        {"Mission Control with the desktop's button", {group(Kind::missionControl, display, {{space7}})}, 7,
         Kind::missionControl, true},
        {"a button of another desktop", {group(Kind::missionControl, display, {{space7}})}, 17, std::nullopt, false},
        {"a longer number is another desktop", {group(Kind::missionControl, display, {{space17}})}, 7, std::nullopt,
         false},
        {"every edge within 2 pt", {group(Kind::missionControl, {2, -2, 1514, 980}, {{space7}})}, 7, std::nullopt,
         true},
        {"one edge 2.5 pt off", {group(Kind::missionControl, {0, 2.5, 1512, 982}, {{space7}})}, 7, std::nullopt, false},
        {"grown by 2 on every side is 4 wider", {group(Kind::missionControl, {-2, -2, 1516, 986}, {{space7}})}, 7,
         std::nullopt, false},
        {"a button that is no button", {group(Kind::missionControl, display, {{{"AXGroup", "x.space.7"}}})}, 7,
         std::nullopt, false},
        {"Mission Control expected, App Exposé shown", {group(Kind::appExpose, display, {{window}})}, 7,
         Kind::missionControl, false},
        {"App Exposé off the display",
         {group(Kind::appExpose, off, std::nullopt), group(Kind::appExpose, off, std::vector<R::Child>{})}, 7,
         std::nullopt, true},
        {"off the display, not all App Exposé",
         {group(Kind::appExpose, off, {{window}}), group(Kind::missionControl, off, {{space7}})}, 7, std::nullopt,
         false},
        {"App Exposé on the display with a button", {group(Kind::appExpose, display, {{window}})}, 7, Kind::appExpose,
         true},
        {"App Exposé on the display without a button with an identifier",
         {group(Kind::appExpose, display, {{{"AXButton", ""}, {"AXImage", "icon"}}})}, 7, std::nullopt, false},
        {"a group without children is skipped", {group(Kind::appExpose, display, std::nullopt)}, 7, std::nullopt,
         false},
        {"and the next group decides",
         {group(Kind::missionControl, display, std::nullopt), group(Kind::missionControl, display, {{window, space7}})},
         7, std::nullopt, true},
        {"either kind when none is expected",
         {group(Kind::missionControl, display, {{space17}}), group(Kind::appExpose, display, {{window}})}, 7,
         std::nullopt, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(R::isReady(row.groups, display, row.space, row.expecting), row.ready);
    }
}

}  // namespace overview_readiness_tests
