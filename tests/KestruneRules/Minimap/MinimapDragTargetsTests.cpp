/*
 * Checks the rules for dropping on desktop pills during a drag: which displays' groups are
 * offered, which pills a row shows near the pointer, and which pill a point hits. The pills are
 * maps from a key to a rectangle, so the tests use several key types and choose orders that would
 * expose a result depending on key order alone.
 */
#include "KestruneRules/Minimap/MinimapDragTargets.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestrune::minimap_drag_targets_tests {

using Targets = MinimapDragTargets;
using Group = Targets::Group;

Group group(std::string uuid, int desktops) {
    Group g{uuid, 0, "Display " + uuid, {}};
    // Ids and numbers start at 1, and only the first desktop has the final flag set. A count of 0
    // gives a group without desktops.
    for (int i = 0; i < desktops; ++i) g.desktops.push_back({static_cast<std::uint64_t>(i + 1), i + 1, 0, i == 0});
    return g;
}

TEST(MinimapDragTargets, OtherDisplaysWithDesktopsAreOfferedInOrder) {
    struct Case {
        const char* shows;
        std::vector<Group> groups;
        std::vector<std::string> offered;
    };
    // The dragging display is "A" throughout. A single group is offered to nobody, even when it
    // belongs to another display, while its presence beside another group with desktops is enough
    // to offer it.
    const Case cases[] = {
        {"one group, even another display's", {group("B", 2)}, {}},
        {"the dragging display's and one without desktops", {group("A", 2), group("B", 0)}, {}},
        {"the others with desktops, in order", {group("C", 1), group("A", 3), group("B", 0), group("D", 2)}, {"C", "D"}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> offered;
        for (const Group& g : Targets::offeredGroups(c.groups, "A")) offered.push_back(g.displayUUID);
        EXPECT_EQ(offered, c.offered) << c.shows;
    }
    EXPECT_EQ(Targets::offeredGroups(std::vector{group("A", 1), group("B", 2)}, "A"), std::vector{group("B", 2)})
        << "the group is offered whole";
}

TEST(MinimapDragTargets, VisiblePillsNeedThePointerNearTheRowAndAreCutToTheViewport) {
    // Screen-down y: the row's viewport from x 100 to 300, y 20 to 40.
    const Rect viewport{100, 20, 200, 20};
    // Pill 1 spans x 80 to 120 and is cut to 100 to 120, so its width becomes 20. Pills 3 and 4
    // only touch the viewport's edges, which leaves no width, and are dropped.
    const std::map<int, Rect> pills{{1, Rect{80, 22, 40, 16}},   // half outside on the left
                                    {2, Rect{150, 22, 40, 16}},  // inside
                                    {3, Rect{300, 22, 40, 16}},  // starts at the viewport's maximum x
                                    {4, Rect{60, 22, 40, 16}}};  // ends at its minimum x
    EXPECT_EQ(Targets::visiblePills(pills, viewport, {200, 15}, 6),
              (std::map<int, Rect>{{1, Rect{100, 22, 20, 16}}, {2, Rect{150, 22, 40, 16}}}))
        << "5 points above the viewport";
    // The margin of 6 grows the viewport only vertically, to y 14 to 46. The top lets 15 in and
    // keeps 13 out, and the bottom edge at 46 is already outside.
    EXPECT_TRUE(Targets::visiblePills(pills, viewport, {200, 13}, 6).empty()) << "7 points above";
    EXPECT_TRUE(Targets::visiblePills(pills, viewport, {99, 30}, 6).empty()) << "left of it: its width is not grown";
    EXPECT_TRUE(Targets::visiblePills(pills, viewport, {200, 46}, 6).empty()) << "the grown bottom edge is outside";
}

TEST(MinimapDragTargets, HitTakesTheNearestCentreAndBreaksTiesTowardTheLeft) {
    // Two pills of one size on one row, 10 apart.
    const std::map<std::string, Rect> pills{{"a", Rect{0, 0, 20, 16}}, {"b", Rect{30, 0, 20, 16}}};
    struct Case {
        const char* shows;
        Point point;
        std::optional<std::string> hit;
    };
    const Case cases[] = {
        {"on a pill", {40, 8}, "b"},
        {"in the gap, nearer the left", {22, 8}, "a"},
        {"in the gap, nearer the right", {28, 8}, "b"},
        {"exactly midway", {25, 8}, "a"},
        {"within the inset above", {10, -5}, "a"},
        {"beyond the inset", {10, -7}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Targets::hit(c.point, pills, 6), c.hit) << c.shows;

    // Keys that sort against the pills' order: the left one still wins a tie.
    const std::map<int, Rect> reversed{{1, Rect{30, 0, 20, 16}}, {2, Rect{0, 0, 20, 16}}};
    EXPECT_EQ(Targets::hit({25, 8}, reversed, 6), 2);
    // Equally near and at one x: the smaller minimum y.
    const std::map<int, Rect> stacked{{1, Rect{0, 30, 20, 10}}, {2, Rect{0, 0, 20, 10}}};
    EXPECT_EQ(Targets::hit({10, 20}, stacked, 12), 2);
    // Identical rectangles: the smallest key.
    const std::map<int, Rect> twins{{7, Rect{0, 0, 20, 16}}, {3, Rect{0, 0, 20, 16}}};
    EXPECT_EQ(Targets::hit({10, 8}, twins, 0), 3);
}

TEST(MinimapDragTargets, PillsOverTheStripAreHitOnlyOnThemselves) {
    const Rect strip{0, 40, 200, 100};
    // A overlaps the strip by 6 points and so loses its margin, while B ends at y 36 and keeps it.
    // The point (23, 33) is 3 from both pills, but only B can take it. On A itself, (10, 35) still
    // hits.
    const std::map<char, Rect> pills{{'A', Rect{0, 30, 20, 16}},   // reaches into the strip
                                     {'B', Rect{26, 20, 20, 16}}};  // clear of it, 6 right of A
    struct Case {
        const char* shows;
        Point point;
        std::optional<char> hit;
    };
    const Case cases[] = {
        {"3 outside both: only B's margin counts", {23, 33}, 'B'},
        {"on A", {10, 35}, 'A'},
        {"in A's margin, far from B", {10, 27}, std::nullopt},
        {"in B's margin", {50, 39}, 'B'},
    };
    for (const Case& c : cases) EXPECT_EQ(Targets::hit(c.point, pills, 6, strip), c.hit) << c.shows;
}

}  // namespace kestrune::minimap_drag_targets_tests
