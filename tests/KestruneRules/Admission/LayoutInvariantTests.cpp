/*
 * Exercises the layout checker by feeding it small hand-built canvases and comparing the
 * violations it returns. Two builders make the canvases and windows, and a wrapper runs them
 * against a fixed pair of side-by-side displays. Most expectations compare whole vectors, so they
 * fix the order of the violations and the window id reported as well as the kinds. The optional
 * lane, stack, group and order fields are filled in only by the tests that need them. The last
 * tests cover the running counter with its callback, and the order of a mixed report.
 */
#include "KestruneRules/Admission/LayoutInvariant.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace kestrune {
// GoogleTest finds this overload by argument-dependent lookup, so it has to live in the namespace
// that holds the violation type. Moved into the test namespace it would no longer be picked up,
// and failures would lose the readable kind(id) form.
void PrintTo(const LayoutInvariant::Violation& v, std::ostream* os) {
    *os << toString(v.kind) << "(" << v.windowID << ")";
}
}  // namespace kestrune

namespace layout_invariant_tests {

using namespace kestrune;
using LI = LayoutInvariant;
using K = LI::Violation::Kind;
using Vs = std::vector<LI::Violation>;

// Display 1 at x 0..1000, display 2 to its right.
const std::vector<LI::DisplayBound> kDisplays{{1, Rect{0, 0, 1000, 800}}, {2, Rect{1000, 0, 1000, 800}}};

// The display is fixed at 1, so a window placed beyond x 1000 lies off its own canvas's display.
// Fields not assigned here keep their defaults, which the window-only tests rely on to keep the
// other checks quiet.
LI::CanvasSnapshot canvas(std::string id, std::vector<LI::WindowSnapshot> windows, bool active = true) {
    LI::CanvasSnapshot c;
    c.canvasID = std::move(id);
    c.displayID = 1;
    c.active = active;
    c.windows = std::move(windows);
    return c;
}

// A width of 100 turns the overhang into a percentage: the share past x 1000 is x - 900, so x 960
// gives 60 % and x 950 gives 50 %.
LI::WindowSnapshot at(std::uint32_t id, double x, bool parked = false, bool focused = false) {
    return {id, Rect{x, 0, 100, 100}, parked, focused};
}

Vs check(const std::vector<LI::CanvasSnapshot>& canvases) { return LI::violations(canvases, kDisplays); }

TEST(LayoutInvariant, QuietLayoutsReportNothing) {
    EXPECT_TRUE(check({}).empty());
    // Inactive canvases get no per-canvas checks.
    EXPECT_TRUE(check({canvas("a", {at(1, 990)}, false), canvas("b", {at(2, 990, true, true)}, false)}).empty());
    // With no violations the starting count of 5 must come back unchanged and the callback must
    // not run.
    int calls = 0;
    EXPECT_EQ(LI::assertOrCount({}, kDisplays, 5, [&](const Vs&) { ++calls; }), 5);
    EXPECT_EQ(calls, 0);
}

TEST(LayoutInvariant, WindowChecks) {
    EXPECT_EQ(check({canvas("a", {at(1, 960)})}), (Vs{{K::bleed, 1}}));   // 60 % on display 2
    // Bleeding starts above half, so a window split evenly between the displays is accepted.
    EXPECT_TRUE(check({canvas("a", {at(1, 950)})}).empty());            // exactly 50 %
    // Window 1 spans 2000..2100 and only touches the right edge of display 2, so it overlaps no
    // neighbour and is not a bleed.
    EXPECT_TRUE(check({canvas("a", {at(1, 2000), at(2, 960, true)})}).empty());  // parked, unfocused: skipped
    // A window without a frame, or with a zero-width one, has no area to take a share of and is
    // passed over.
    EXPECT_TRUE(check({canvas("a", {{1, std::nullopt, false, false}, {2, Rect{990, 0, 0, 100}, false, false}})})
                    .empty());
    // No neighbour display: no bleed check at all.
    EXPECT_TRUE(LI::violations(std::vector{canvas("a", {at(1, 5000)})}, std::span(kDisplays).first(1)).empty());

    // Focused and parked: no bleed, but the lane-band check still runs.
    auto c = canvas("a", {at(1, 960, true, true)});
    // The band covers y 900..1000 while the display ends at 800. The second violation carries the
    // id of the focused window, since a band has no id of its own.
    c.focusedLaneBand = Rect{0, 900, 1000, 100};  // below display 1
    EXPECT_EQ(check({c}), (Vs{{K::focusedParked, 1}, {K::focusedLaneOffscreen, 1}}));
    c.focusedLaneBand = Rect{0, 700, 1000, 100};
    EXPECT_EQ(check({c}), (Vs{{K::focusedParked, 1}}));
}

TEST(LayoutInvariant, DuplicateWindowsAcrossCanvases) {
    // The second canvas is inactive, yet its window still counts: the duplicate check spans all
    // canvases, unlike the per-canvas checks.
    EXPECT_EQ(check({canvas("a", {at(1, 0)}), canvas("b", {at(1, 0)}, false)}), (Vs{{K::duplicateWindow, 1}}));
    // Sharing is judged by distinct canvas ids, so a window listed twice under one id is not a
    // duplicate.
    EXPECT_TRUE(check({canvas("a", {at(1, 0), at(1, 0)})}).empty());
    EXPECT_TRUE(check({canvas("a", {at(1, 0)}), canvas("a", {at(1, 0)})}).empty());  // same canvas id
}

TEST(LayoutInvariant, LaneChecks) {
    auto c = canvas("a", {});
    c.laneMembers = LI::Members{{"A", {1, 2, 2}}, {"B", {1}}};
    // Without an order, duplicates are the only lane violation.
    c.managedOrder = std::vector<std::uint32_t>{9};
    // Window 2 repeats inside lane A and window 1 recurs in lane B. Each is reported once, and 1
    // comes first although its repeat turns up later in the lists. Window 9 is in no lane, but
    // that goes unreported while no lane order is set.
    EXPECT_EQ(check({c}), (Vs{{K::laneDuplicate, 1}, {K::laneDuplicate, 2}}));

    c.laneMembers = LI::Members{{"A", {1, 2}}, {"B", {3}}};
    // Joining the lanes in this order gives 3, 1, 2 against the managed 1, 2, 3. All three
    // positions differ, but only the first is reported, with the id from the managed side.
    c.laneOrder = std::vector<std::string>{"B", "A"};
    c.managedOrder = std::vector<std::uint32_t>{1, 2, 3};
    EXPECT_EQ(check({c}), (Vs{{K::laneOrderViolation, 1}}));

    // A lane name without members adds nothing, so the lanes join to 1, 2, 3. At the third
    // position the managed list has 4, which is both in no lane and out of order, hence two
    // violations for one window.
    c.laneOrder = std::vector<std::string>{"A", "Missing", "B"};
    c.managedOrder = std::vector<std::uint32_t>{1, 2, 4, 3};
    EXPECT_EQ(check({c}), (Vs{{K::laneMissing, 4}, {K::laneOrderViolation, 4}}));

    // The comparison stops where either list ends.
    c.managedOrder = std::vector<std::uint32_t>{1, 2};
    EXPECT_TRUE(check({c}).empty());
    // Lane B is left out of the order but keeps its members, so window 3 still belongs to a lane
    // and is not missing.
    c.laneOrder = std::vector<std::string>{"A"};
    c.managedOrder = std::vector<std::uint32_t>{1, 2, 3};
    EXPECT_TRUE(check({c}).empty());
}

TEST(LayoutInvariant, StackChecks) {
    auto c = canvas("a", {});
    // A stack of one is a violation but an empty stack is not. Window 2 sits in both s2 and s3,
    // which exceeds the depth of one stack per window.
    c.stacks = LI::Members{{"s1", {7}}, {"s2", {1, 2}}, {"s3", {2, 3}}, {"s4", {}}};
    EXPECT_EQ(check({c}), (Vs{{K::stackOrderViolation, 7}, {K::stackDepthExceeded, 2}}));

    // Against the managed order: a run that differs, or is cut short.
    c.stacks = LI::Members{{"s1", {1, 2}}, {"s2", {4, 5}}, {"s3", {9, 8}}};
    // From 1 the managed run is 1, 3 and not 1, 2; from 4 the list ends before 5. The first member
    // is the id reported. Stack s3 starts with 9, which is not in the managed order, and reports
    // nothing.
    c.managedOrder = std::vector<std::uint32_t>{1, 3, 2, 4};
    EXPECT_EQ(check({c}), (Vs{{K::stackOrderViolation, 1}, {K::stackOrderViolation, 4}}));

    // Members in different lanes; a window in no lane is a lane value of its own.
    auto lanes = canvas("a", {});
    lanes.laneMembers = LI::Members{{"A", {1, 2}}, {"B", {3}}};
    lanes.stacks = LI::Members{{"s1", {1, 2}}, {"s2", {2, 3}}, {"s3", {1, 4}}};
    lanes.groups = LI::Members{{"g", {1, 4}}};
    // Stack s2 crosses lanes A and B, and s3 pairs lane A with no lane. Windows 1 and 2 are each
    // in two stacks. The two group violations for window 1 have separate causes: group g mixes
    // lane A with no lane, and stack s1 has 1 inside g but 2 outside.
    EXPECT_EQ(check({lanes}), (Vs{{K::stackOrderViolation, 2}, {K::stackOrderViolation, 1},
                                  {K::stackDepthExceeded, 1}, {K::stackDepthExceeded, 2},
                                  {K::groupOrderViolation, 1}, {K::groupOrderViolation, 1}}));
}

TEST(LayoutInvariant, GroupChecks) {
    auto c = canvas("a", {});
    // Starting at 3 the managed run is 3, 4, so the group {3, 2} fails even though its windows are
    // neighbours: order matters, not just adjacency.
    c.managedOrder = std::vector<std::uint32_t>{1, 2, 3, 4};
    c.groups = LI::Members{{"g1", {5}}, {"g2", {3, 2}}, {"g3", {}}};  // one member alone is fine
    EXPECT_EQ(check({c}), (Vs{{K::groupOrderViolation, 3}}));

    // A stack whose members sit in different groups, or partly in none.
    c.groups = LI::Members{{"g1", {1}}, {"g2", {2}}};
    // Stack s2 has both members outside the groups, which counts as agreeing; only s1 is split.
    c.stacks = LI::Members{{"s1", {1, 2}}, {"s2", {3, 4}}};
    EXPECT_EQ(check({c}), (Vs{{K::groupOrderViolation, 1}}));
    // Now s1 lies wholly inside g1, while s2 has 3 inside and 4 outside, so the violation moves to
    // 3.
    c.groups = LI::Members{{"g1", {1, 2, 3}}};
    EXPECT_EQ(check({c}), (Vs{{K::groupOrderViolation, 3}}));
    // A window in two groups counts in the group whose id sorts first.
    c.groups = LI::Members{{"g1", {1, 2}}, {"g0", {2}}};
    // Window 2 counts as g0 although g1 is listed first, so it parts from window 1 and the stack
    // is split.
    c.stacks = LI::Members{{"s1", {1, 2}}};
    EXPECT_EQ(check({c}), (Vs{{K::groupOrderViolation, 1}}));
}

TEST(LayoutInvariant, AssertOrCountAddsAndReportsOnce) {
    const std::vector<LI::CanvasSnapshot> bad{canvas("a", {at(1, 960), at(2, 960), at(3, 960)})};
    int calls = 0;
    Vs reported;
    // Three bleeding windows raise the count from 5 to 8, and the callback gets them as one batch
    // instead of once per violation.
    EXPECT_EQ(LI::assertOrCount(bad, kDisplays, 5,
                                [&](const Vs& v) {
                                    ++calls;
                                    reported = v;
                                }),
              8);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(reported.size(), 3u);
    // The callback is optional; counting does not depend on it.
    EXPECT_EQ(LI::assertOrCount(bad, kDisplays, 5, nullptr), 8);
    // The counter saturates rather than overflowing.
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(LI::assertOrCount(bad, kDisplays, max - 1, nullptr), max);
    // A very low start must add normally. Working out the headroom as the maximum minus the count
    // would itself overflow here.
    EXPECT_EQ(LI::assertOrCount(bad, kDisplays, std::numeric_limits<std::int64_t>::min(), nullptr),
              std::numeric_limits<std::int64_t>::min() + 3);
}

TEST(LayoutInvariant, OrderIsCanvasByCanvasThenDuplicates) {
    // Triggers one violation of several kinds per canvas, with window 2 shared by both. The result
    // lists window, lane, stack and group findings of the first canvas, then those of the second,
    // and the cross-canvas duplicate last.
    auto first = canvas("a", {at(1, 960), at(2, 0)});
    first.laneMembers = LI::Members{{"A", {2, 2}}};
    first.stacks = LI::Members{{"s", {3}}};
    first.groups = LI::Members{{"g", {4, 5}}};
    first.managedOrder = std::vector<std::uint32_t>{5, 4};
    auto second = canvas("b", {at(6, 960), at(2, 0)});
    EXPECT_EQ(check({first, second}),
              (Vs{{K::bleed, 1}, {K::laneDuplicate, 2}, {K::stackOrderViolation, 3}, {K::groupOrderViolation, 4},
                  {K::bleed, 6}, {K::duplicateWindow, 2}}));
}

}  // namespace layout_invariant_tests
