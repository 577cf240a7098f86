/*
 * Checks the plan that sorts windows into the lanes of their strips by rule. SortFixture holds the
 * settings shared by the calls; a test changes them first and then calls plan, or ready when the
 * plan must not be blocked. The results are compared as whole memberships where possible, so lane
 * order, window order and selection count too.
 */
#include "KestruneRules/SmartStrips/SmartStripSort.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestrune::smart_strip_sort_tests {

using C = SmartRoute::Condition;
using Title = SmartRoute::Observed<std::string>;
using Mode = StripPlacement::PlacementMode;
using Sort = SmartStripSort;

// Makes an enabled rule with a single row. The conditions in that row must all hold, as the inbox
// rule further down shows.
SmartRoute::Rule toStrip(std::string strip, std::vector<C> conditions) {
    return {std::move(strip), true, {{std::move(conditions), std::nullopt}}, std::nullopt};
}

// The default title "Drafts" does not contain "Inbox", so a window misses the inbox rule unless a
// test gives it another title.
Sort::Window app(uint32_t id, std::string bundle, std::optional<Sort::Exclusion> exclusion = std::nullopt,
                 std::string title = "Drafts") {
    return {id, {std::move(bundle), Title::of(std::move(title)), Title::absent()}, exclusion};
}

// Lane order follows the order of the list. That is why members is a vector of pairs and not a
// map, which would sort the lanes by name.
LaneMembership lanes(std::vector<std::pair<std::string, std::vector<uint32_t>>> members,
                     std::map<std::string, uint32_t> selected = {}) {
    LaneMembership m;
    for (auto& [lane, windows] : members) {
        m.order.emplace_back(lane);
        m.members[LaneID(lane)] = std::move(windows);
    }
    for (const auto& [lane, window] : selected) m.selected[LaneID(lane)] = window;
    return m;
}

// By default mail belongs at the bottom and web at the top, and a lane in the middle may need up
// to 801 for a tile of 800.
struct SortFixture {
    std::vector<SmartRoute::Rule> rules{toStrip("mail", {C::bundleID("com.mail")}),
                                        toStrip("web", {C::bundleID("com.web")})};
    std::map<std::string, ReturnPosition> edges{{"mail", ReturnPosition::bottom}, {"web", ReturnPosition::top}};
    std::set<uint32_t> suspended;
    std::map<uint32_t, double> minCross;
    double tileCross = 800;
    Mode placement = Mode::end;

    Sort::Plan plan(const std::vector<Sort::Window>& windows, const LaneMembership& membership) const {
        return Sort::plan(windows, rules, membership, edges, suspended, minCross, tileCross, placement, "/Users/a",
                          "mac.local");
    }
    Sort::Ready ready(const std::vector<Sort::Window>& windows, const LaneMembership& membership) const {
        const Sort::Plan p = plan(windows, membership);
        if (const auto* r = std::get_if<Sort::Ready>(&p)) return *r;
        // Records the failure and returns an empty result, so the test goes on to its own
        // comparisons instead of throwing on the wrong alternative.
        ADD_FAILURE() << "blocked";
        return {};
    }
};

TEST(SmartStripSort, LeavesExcludedAndLanelessWindowsAlone) {
    SortFixture f;
    const auto start = lanes({{"default", {1, 2, 3, 4}}});
    // All five windows match the mail rule. Four are held back by an exclusion each, and 9 because
    // it is in no lane, so nothing may change.
    const auto r = f.ready({app(1, "com.mail", Sort::Exclusion::floating), app(2, "com.mail", Sort::Exclusion::grouped),
                            app(3, "com.mail", Sort::Exclusion::scratchpad),
                            app(4, "com.mail", Sort::Exclusion::inactive), app(9, "com.mail")},
                           start);
    EXPECT_EQ(r.membership, start);
    EXPECT_TRUE(r.assignments.empty());
}

TEST(SmartStripSort, MetadataCountsAsSettled) {
    SortFixture f;
    // Placed first because the first matching rule wins: window 2 also matches the mail rule and
    // would go there if that came earlier.
    f.rules.insert(f.rules.begin(), toStrip("inbox", {C::bundleID("com.mail"), C::titleContains("Inbox")}));
    f.edges["inbox"] = ReturnPosition::bottom;
    const auto r = f.ready({app(1, "com.mail"), app(2, "com.mail", std::nullopt, "The inbox")},
                           lanes({{"default", {1, 2, 3}}}));
    EXPECT_EQ(r.assignments, (std::map<uint32_t, std::string>{{1, "mail"}, {2, "inbox"}}));
    // Window 3 was not passed in and stays in default. mail and inbox are both bottom lanes and
    // stand in the order mail, inbox, and each new lane has its arrival selected.
    EXPECT_EQ(r.membership, lanes({{"default", {3}}, {"mail", {1}}, {"inbox", {2}}}, {{"mail", 1}, {"inbox", 2}}));
}

TEST(SmartStripSort, OnlyStripsWithAnEdgeReceiveWindows) {
    SortFixture f;
    const auto start = lanes({{"default", {1, 2}}, {"mail", {3}}});
    const std::vector<Sort::Window> windows{app(1, "com.mail"), app(2, "com.notes"), app(3, "com.mail")};
    // Window 1 still matches the mail rule, but without an edge it is neither moved nor assigned,
    // even though a mail lane exists.
    f.edges.erase("mail");
    const auto missing = f.ready(windows, start);
    EXPECT_EQ(missing.membership, start);
    EXPECT_TRUE(missing.assignments.empty());

    f.edges.clear();
    EXPECT_EQ(f.ready(windows, start).membership, start);
    // Without edges the lanes as they stand are still checked.
    f.minCross[2] = 900;
    // Window 2 needs 900 and its lane b lies between two others, so the plan is blocked although
    // nothing would be sorted.
    const auto conflict = lanes({{"a", {1}}, {"b", {2}}, {"c", {3}}});
    EXPECT_EQ(f.plan(windows, conflict), Sort::Plan(Sort::Blocked{LaneID("b"), 2}));

    // A window already in its strip's lane is assigned and stays where it is.
    SortFixture g;
    const auto kept = g.ready({app(3, "com.mail")}, lanes({{"default", {1}}, {"mail", {4, 3}}}, {{"mail", 4}}));
    EXPECT_EQ(kept.assignments, (std::map<uint32_t, std::string>{{3, "mail"}}));
    // Window 4 stays selected: a window that does not move does not take over the selection.
    EXPECT_EQ(kept.membership, lanes({{"default", {1}}, {"mail", {4, 3}}}, {{"mail", 4}}));
}

TEST(SmartStripSort, MissingStripLanesComeAtTheirEdge) {
    SortFixture f;
    const auto r = f.ready({app(1, "com.mail"), app(2, "com.web")}, lanes({{"default", {1, 2, 3}}}));
    // web goes above default and mail below it, as their edges say.
    EXPECT_EQ(r.membership.order, (std::vector<LaneID>{LaneID("web"), LaneID("default"), LaneID("mail")}));
    EXPECT_EQ(r.membership.members.at(LaneID("mail")), std::vector<uint32_t>{1});
    EXPECT_EQ(r.membership.members.at(LaneID("web")), std::vector<uint32_t>{2});
    EXPECT_EQ(r.membership.members.at(LaneID("default")), std::vector<uint32_t>{3});

    // A lane the window empties goes; an empty strip lane is filled in place.
    LaneMembership withEmpty = lanes({{"default", {1}}});
    // Puts mail into the order without a members entry, so plan must cope with a lane that is
    // listed but has no windows recorded.
    withEmpty.order.insert(withEmpty.order.begin(), LaneID("mail"));
    const auto emptied = f.ready({app(1, "com.mail")}, withEmpty);
    // default lost its last window and is gone, while mail was filled where it stood at the top,
    // not moved to its bottom edge.
    EXPECT_EQ(emptied.membership, lanes({{"mail", {1}}}, {{"mail", 1}}));
}

TEST(SmartStripSort, TheSlotFollowsThePlacementMode) {
    const struct {
        Mode mode;
        std::optional<uint32_t> selected;
        std::vector<uint32_t> expected;
    } cases[] = {
        {Mode::afterFocused, 11, {10, 11, 1, 12}},
        {Mode::end, 11, {10, 11, 12, 1}},
        {Mode::afterFocused, 99, {10, 11, 12, 1}},
        {Mode::afterFocused, std::nullopt, {10, 11, 12, 1}},
        {Mode::afterFocused, 12, {10, 11, 12, 1}},
    };
    for (const auto& c : cases) {
        SortFixture f;
        f.placement = c.mode;
        // Window 1 moves into a mail lane that already holds three windows. After the selected 11
        // it lands between 11 and 12; 99 is not in the lane, so it goes to the end, as it does
        // with no selection.
        auto start = lanes({{"default", {1, 2}}, {"mail", {10, 11, 12}}});
        if (c.selected) start.selected[LaneID("mail")] = *c.selected;
        const auto r = f.ready({app(1, "com.mail")}, start);
        EXPECT_EQ(r.membership.members.at(LaneID("mail")), c.expected) << c.selected.value_or(0);
        // The arriving window becomes the selected one, whatever was selected before.
        EXPECT_EQ(r.membership.selected.at(LaneID("mail")), 1u);
    }
}

TEST(SmartStripSort, TooLowMiddleLanesBlock) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        // The smallest tile that window 2 accepts, measured against a tile cross of 800.
        double cross;
        std::set<uint32_t> suspended;
        bool blocked;
    } cases[] = {
        {"above tile cross + 1", 801.5, {}, true},
        {"exactly tile cross + 1", 801, {}, false},
        {"NaN never blocks", nan, {}, false},
        {"a lane of suspended windows is not laid out", 900, {3}, false},
    };
    for (const auto& c : cases) {
        SortFixture f;
        f.minCross = {{2, c.cross}};
        // When 3 is suspended, the mail lane it moves to is not laid out. Only top and default
        // remain, so default is at an edge and its 900 does not block.
        f.suspended = c.suspended;
        // Sorting window 3 into mail (bottom) makes default, holding 2, a middle lane.
        const auto start = lanes({{"top", {1}}, {"default", {2, 3}}});
        const auto p = f.plan({app(3, "com.mail")}, start);
        if (c.blocked) {
            // The blocker named is window 2 in default, the lane that became a middle one, not
            // window 3, whose move caused it.
            EXPECT_EQ(p, Sort::Plan(Sort::Blocked{LaneID("default"), 2})) << c.name;
        } else {
            EXPECT_TRUE(std::holds_alternative<Sort::Ready>(p)) << c.name;
        }
    }
}

}  // namespace kestrune::smart_strip_sort_tests
