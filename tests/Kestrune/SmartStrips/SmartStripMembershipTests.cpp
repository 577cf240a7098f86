/*
 * Runs WindowManager's membership steps on a prepared canvas: a test lays out lanes of window
 * numbers, marks members, runs a step and compares lanes, membership sets and log lines. The steps
 * work in opposite directions. syncSmartMembership changes memberships to match the lanes, while
 * placeSmartStripMembers changes lanes to match the memberships. They share the sets in
 * wm.smartStrips, so a restored, blocked or returning mark left by one step decides what a later
 * one does.
 */
#include "tests/Kestrune/SmartStrips/SmartStripsFixture.hpp"

#include <gtest/gtest.h>

// Smart Strip membership: restored from remembered state, kept true to the
// strip definitions and to the lanes windows sit in, members seated in their
// strips' lanes (which return at their edge when missing), and returns
// withdrawn when they squeezed a window into a middle row.

namespace kestrune {
namespace {

// The key under which the tests look up return insertions. spaceKeyText below spells the same key
// the way the log lines do.
const SpaceKey desktop1{laneDisplay, 1};

std::string spaceKeyText() { return "SpaceKey(displayUUID: \"" + std::string(laneDisplay) + "\", spaceID: 1)"; }

// Both the canvas and the display are dereferenced unchecked, so the program must have a canvas
// and know laneDisplay.
void placeMembers(SmartProgram& program) {
    program.run([](WindowManager& wm) {
        const auto display = displayInfoForUUID(wm.context().displayModel(), laneDisplay);
        wm.placeSmartStripMembers(*SmartProgram::canvasIn(wm), *display);
        return true;
    });
}

void sync(SmartProgram& program, std::set<WindowNumber> excluding = {}) {
    // The comma drops the result of the sync and gives run a value to return.
    program.run([&](WindowManager& wm) { return (wm.syncSmartMembership(*SmartProgram::canvasIn(wm), excluding), true); });
}

// A restored member also gets the mark that lets placement move it out of a plain lane. Without
// the mark it stays where it is.
void makeMember(SmartProgram& program, WindowNumber id, const std::string& strip, bool restored = false) {
    program.run([&](WindowManager& wm) {
        wm.setSmartMembership(id, strip);
        if (restored) wm.smartStrips.smartRestoredMembers.insert(id);
        return true;
    });
}

/// The cross size of a whole strip: a window taller than it fits no middle row.
double fullCross(SmartProgram& program) {
    // Computed from the current display and settings, so a test can ask for a window just above
    // the limit without a fixed size.
    return program.run([&](WindowManager& wm) {
        return LaneMoves::tileCross(*displayInfoForUUID(wm.context().displayModel(), laneDisplay),
                                    currentLayoutConfiguration(wm.settings()));
    });
}

// The table header is malformed, so the configuration cannot be read and says nothing about which
// strips exist.
const char* const unparseable = "[[smart-strips]\nid = ";

TEST(SmartMembership, ARememberedStripIsRestoredUnlessItIsNoLongerDefined) {
    SmartProgram program;
    program.remember(21, "com.example.mail", stripS2);
    // No strip has this id, so the record must not be restored and must also clear the membership
    // that 22 is given below.
    program.remember(22, "com.example.mail", "0f9e8d7c-1111-4222-8333-44445555dead");
    program.remember(12, "com.example.editor", std::nullopt);
    program.run([](WindowManager& wm) {
        // Memberships the records do not mirror (yet).
        wm.smartStrips.smartMembers[22] = stripS1;
        wm.smartStrips.smartMembers[12] = stripS1;
        // Routed before any record was written for it: nothing names no strip.
        wm.stateMemory().entries.erase(13);
        wm.smartStrips.smartMembers[13] = stripS1;
        for (const WindowNumber id : {21, 22, 12, 13}) wm.restoreSmartStripMembership(*SmartProgram::windowIn(wm, id));
        return true;
    });
    const auto state = program.smart();
    // 21 takes the strip from its record. 22 loses its membership to an undefined strip and 12 to
    // a record that names none. 13 has no record at all and keeps what it had, but it is not
    // marked as restored.
    EXPECT_EQ(state.smartMembers, (std::map<WindowNumber, std::string>{{13, stripS1}, {21, stripS2}}));
    EXPECT_EQ(state.smartRestoredMembers, std::set<WindowNumber>{21});
}

TEST(SmartMembership, DeletingAStripClearsItsMembershipsOnlyWhileTheConfigurationIsTrusted) {
    struct Case {
        const char* what;
        std::string config;
        bool cleared;
    };
    const std::string onlyS2 = smartStripEntry(stripS2, "Mail") + smartRouteEntry(stripS2, "com.example.mail");
    // None of the four configurations has a usable entry for S1, but only the first proves that it
    // was deleted. In the others something could not be read, so the memberships have to survive.
    const std::vector<Case> cases = {
        {"S1 deleted", onlyS2, true},
        {"config.toml unparseable", unparseable, false},
        {"\"smart-strips\" kept as an unknown key", "smart-strips = 3\n", false},
        {"an unreadable id", onlyS2 + "[[smart-strips]]\nid = 5\nname = \"Odd\"\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SmartProgram program;
        program.strips({{"plain", {11, 12, 13, 14, 22}}, {stripS1, {21}}}, 11);
        makeMember(program, 21, stripS1);
        makeMember(program, 22, stripS2);
        // Window 77 exists only as a remembered record, which shows that the clean-up reaches
        // beyond the windows on the canvas.
        program.remember(77, "com.example.mail", stripS1);
        program.reconfigure(c.config);
        program.run([](WindowManager& wm) { return (wm.reconcileSmartStripDefinitions(), true); });
        EXPECT_EQ(program.memberOf(21), c.cleared ? std::nullopt : std::optional(stripS1));
        EXPECT_EQ(program.rememberedStrip(77), c.cleared ? std::nullopt : std::optional(stripS1))
            << "the record of a window no longer present";
        // 22 sits in the plain lane and still keeps S2, because this step compares memberships
        // with the definitions and not with the lanes.
        EXPECT_EQ(program.memberOf(22), stripS2);
    }
}

TEST(SmartMembership, TheSyncFollowsTheLaneAMemberWasMovedTo) {
    struct Case {
        const char* what;
        std::string config;
        const char* movedTo;
        std::optional<std::string> member;
    };
    // Normally the lane wins: a plain lane ends the membership and another strip's lane replaces
    // it. With an unreadable configuration the old membership stays even in a plain lane.
    const std::vector<Case> cases = {
        {"into a plain lane", smartConfig(), "plain", std::nullopt},
        {"into another Smart Strip's lane", smartConfig(), "s1", stripS1},
        {"into a plain lane with config.toml unparseable", unparseable, "plain", stripS2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SmartProgram program;
        program.strips({{"plain", {11, 12, 13, 14}}, {stripS1, {22}}, {stripS2, {21}}}, 11);
        makeMember(program, 21, stripS2);
        makeMember(program, 22, stripS1);
        program.reconfigure(c.config);
        // Writing the lane directly moves the window without touching its membership, which leaves
        // the difference for the sync to find. The short name s1 becomes the id of that strip, and
        // other names are used as they are.
        program.canvas()->laneOf[21] = LaneID(std::string(c.movedTo) == "s1" ? stripS1 : c.movedTo);
        sync(program);
        EXPECT_EQ(program.memberOf(21), c.member);
    }
}

TEST(SmartMembership, TheExcludedWindowsOfASyncAreBlockedMembers) {
    SmartProgram program;
    program.strips({{"plain", {11, 12, 13, 14, 21, 22}}}, 11);
    makeMember(program, 21, stripS2);
    // Both windows are excluded, but 22 is no member and so is not blocked. 21 sits in a plain
    // lane, where a sync without the exclusion would end its membership.
    sync(program, {21, 22});
    const auto state = program.smart();
    EXPECT_EQ(state.smartBlocked, std::set<WindowNumber>{21});
    EXPECT_EQ(program.memberOf(21), stripS2) << "blocked members keep their membership";
}

TEST(SmartMembership, OnlyARestoredMemberInAPlainLaneIsSeatedInItsStrip) {
    SmartProgram program;
    program.strips({{"plain", {11, 12, 13, 14, 21, 22}}, {stripS2, {}}}, 11);
    makeMember(program, 21, stripS2, true);
    makeMember(program, 22, stripS2);
    placeMembers(program);
    EXPECT_EQ(program.laneOf(21), stripS2);
    EXPECT_EQ(program.laneOf(22), "plain");
    // Placement uses up the restored mark, so a later move of 21 into a plain lane is not undone
    // by the next placement.
    EXPECT_TRUE(program.smart().smartRestoredMembers.empty());
}

TEST(SmartMembership, AMissingStripLaneReturnsAtItsEdge) {
    struct Case {
        const char* edge;
        std::vector<std::string> lanes;
    };
    const std::vector<Case> cases = {
        {"top", {stripS1, "a", "b"}},
        {"bottom", {"a", "b", stripS1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edge);
        SmartProgram program(smartConfig(c.edge));
        program.strips({{"a", {11, 12, 21}}, {"b", {13, 14, 22}}}, 11);
        // Without a lane the member needs a seat, and as its strip has no lane either, placement
        // must bring that back first.
        program.canvas()->laneOf.erase(21);
        makeMember(program, 21, stripS1);
        placeMembers(program);
        EXPECT_EQ(program.laneIDs(), c.lanes);
        EXPECT_EQ(program.laneOf(21), stripS1);
        // The returned lane is noted under its Space, because withdrawSmartReturns takes back only
        // lanes listed there.
        EXPECT_EQ(program.smart().smartReturnInsertions,
                  (std::map<SpaceKey, std::set<LaneID>>{{desktop1, {LaneID(stripS1)}}}));
        EXPECT_EQ(program.logLines("smart-strips: 'Inbox' returns at the " + std::string(c.edge) + " edge on " +
                                   spaceKeyText() + " for wid=21")
                      .size(),
                  1u)
            << ::testing::PrintToString(program.smartLog());
        // A lane inserted at the top shifts the windows after it, and the focus must still be on
        // the same window.
        EXPECT_EQ(program.focusedID(), 11u);
    }
}

TEST(SmartMembership, AReturnThatWouldMakeAMiddleRowTooLowBlocksTheMemberAndItsGroupMates) {
    SmartProgram program;
    program.strips({{"a", {11, 12}}, {"b", {13, 14, 21, 22}}}, 11);
    // Lane b is the last row for now, so a window 10 above the limit is allowed there. A strip
    // returning at the bottom would turn b into a middle row, where it does not fit.
    program.window(13)->minCross = fullCross(program) + 10;
    program.run([](WindowManager& wm) {
        Canvas& c = *SmartProgram::canvasIn(wm);
        c.laneOf.erase(21);
        c.laneOf.erase(22);
        // Only 21 is tested against the rows. 22 is held back because it shares the group, and its
        // own log line gives that reason.
        c.groupOf[21] = GroupID("g");
        c.groupOf[22] = GroupID("g");
        wm.setSmartMembership(21, stripS2);
        wm.setSmartMembership(22, stripS2);
        return true;
    });
    const auto lanesBefore = program.laneIDs();
    placeMembers(program);
    EXPECT_EQ(program.laneIDs(), lanesBefore);
    EXPECT_EQ(program.smart().smartBlocked, (std::set<WindowNumber>{21, 22}));
    EXPECT_EQ(program.logLines("smart-strips: wid=21 member \u2014 placement blocked: 'Mail' at the bottom edge would "
                               "put wid=13 of lane 'b' in an incompatible middle row")
                  .size(),
              1u)
        << ::testing::PrintToString(program.smartLog());
    EXPECT_EQ(program.logLines("smart-strips: wid=22 member \u2014 placement blocked: a window in its group is "
                               "placement-blocked")
                  .size(),
              1u);
    // A blocked member loses only its seat. The membership stays, so a later placement can try
    // again.
    EXPECT_EQ(program.memberOf(21), stripS2);
    EXPECT_EQ(program.memberOf(22), stripS2);
}

TEST(SmartMembership, AStripLaneOfMembersInFullScreenFoldsAwayAndReturnsWithTheFirstThatLeaves) {
    SmartProgram program;
    program.strips({{"a", {11, 12, 13, 14}}, {stripS2, {21, 22}}}, 11);
    makeMember(program, 21, stripS2);
    makeMember(program, 22, stripS2);
    program.window(21)->nativeFullscreenSuspended = true;
    program.window(22)->nativeFullscreenSuspended = true;
    placeMembers(program);
    EXPECT_EQ(program.laneIDs(), std::vector<std::string>{"a"});
    // The windows are remembered here while they have no lane, so the strip can return when one of
    // them leaves full screen.
    EXPECT_EQ(program.smart().smartFullscreenReturns, (std::set<WindowNumber>{21, 22}));
    EXPECT_FALSE(program.laneOf(21));

    program.window(21)->nativeFullscreenSuspended = false;
    placeMembers(program);
    EXPECT_EQ(program.laneIDs(), (std::vector<std::string>{"a", stripS2}));
    EXPECT_EQ(program.laneOf(21), stripS2);
    // Only 21 has left full screen. 22 goes on waiting and does not keep the lane from returning.
    EXPECT_EQ(program.smart().smartFullscreenReturns, std::set<WindowNumber>{22});
}

TEST(SmartMembership, AMemberSeatedAfterTheLanesSelectedWindowKeepsTheFocusWhereItWas) {
    SmartProgram program;
    program.strips({{"a", {11, 21}}, {stripS2, {12, 13, 14}}}, 11);
    program.run([](WindowManager& wm) {
        Canvas& c = *SmartProgram::canvasIn(wm);
        // A newcomer is seated right after the lane's selected window, so selecting 13 puts 21
        // between 13 and 14.
        c.laneSelected[LaneID(stripS2)] = 13;
        // Focus on 12, after 21 in the window list: seating 21 moves it up one.
        const auto tiled = c.tiledWindows();
        // The focus is stored as a position in the tiled list. Window 12 goes from index 2 in 11,
        // 21, 12, 13, 14 to index 1 once 21 is seated after 13, so an unchanged index would focus
        // 13.
        for (std::size_t i = 0; i < tiled.size(); ++i)
            if (tiled[i]->windowID == 12) c.focusedIndex = static_cast<std::int64_t>(i);
        wm.setSmartMembership(21, stripS2);
        wm.smartStrips.smartRestoredMembers.insert(21);
        return true;
    });
    placeMembers(program);
    const auto c = program.canvas();
    std::vector<WindowNumber> lane;
    for (const auto& w : c->windowsInLane(LaneID(stripS2))) lane.push_back(w->windowID);
    EXPECT_EQ(lane, (std::vector<WindowNumber>{12, 13, 21, 14}));
    EXPECT_EQ(program.focusedID(), 12u);
}

TEST(SmartMembership, ReturnsAreWithdrawnWhenTheyMadeAWindowsLaneAMiddleRow) {
    SmartProgram program;
    program.strips({{"r1", {11, 12}}, {"x", {13, 21}}, {"r2", {14, 22}}}, 11);
    program.run([](WindowManager& wm) {
        // Both r1 and x are listed as returned lanes. Window 21 sits in x, which is a middle row
        // only because r1 lies above it and r2 below.
        wm.smartStrips.smartReturnInsertions[desktop1] = {LaneID("r1"), LaneID("x")};
        return true;
    });
    const bool withdrew =
        program.run([](WindowManager& wm) { return wm.withdrawSmartReturns(21, *SmartProgram::canvasIn(wm)); });
    ASSERT_TRUE(withdrew);
    EXPECT_EQ(program.logLines("smart-strips: withdrew returns [\"r1\"] on " + spaceKeyText() +
                               " \u2014 first placement made wid=21 an incompatible middle row; members [11, 12] keep "
                               "membership only (placement blocked)")
                  .size(),
              1u)
        << ::testing::PrintToString(program.smartLog());
    // Removing r1 makes x the first row. The windows of r1 lose their lane and are blocked, so
    // they are not seated again at once.
    EXPECT_FALSE(program.laneOf(11));
    EXPECT_FALSE(program.laneOf(12));
    const auto state = program.smart();
    EXPECT_EQ(state.smartBlocked, (std::set<WindowNumber>{11, 12}));
    // The window's own lane x stays listed, since taking it away would remove the window that the
    // withdrawal is meant to fit.
    EXPECT_EQ(state.smartReturnInsertions.at(desktop1), std::set<LaneID>{LaneID("x")});
    // 14 is in the last row, so there is nothing to withdraw and the answer is false.
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.withdrawSmartReturns(14, *SmartProgram::canvasIn(wm)); }))
        << "a window whose lane is no middle row";
}

}  // namespace
}  // namespace kestrune
