/*
 * Moves the focused window, or the group it belongs to, one strip up or down and checks where it
 * lands. Most tests lay out strips through the fixture, adjust groups, heights or minimum sizes
 * directly on the canvas, and then call moveLaneOnce. Results are read back as "window:lane"
 * entries in window order, along with lane heights, notes and log lines. Two tests go below the
 * command: one hands a prepared plan to moveGroupBetweenLanes, the other writes a membership with
 * applyLaneMembership.
 */
#include "tests/Kestrune/Lanes/LanesFixture.hpp"

#include "Kestrune/Lanes/LaneMoves.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"

#include <cctype>
#include <cmath>
#include <limits>

namespace kestrune {
namespace {

constexpr const char* moveHeightNote = "A group moves only between strips of the same height.";
constexpr const char* moveTooTallNote = "A window in this group doesn't fit that strip.";

// A direction of -1 goes to the strip above and +1 to the one below. The answer is the command's
// own, false when the move is refused.
bool moveLaneOnce(LanesProgram& program, std::int64_t direction) {
    return program.run([&](WindowManager& wm) { return wm.moveFocusedWindowToAdjacentStrip(direction); });
}

// The cross-axis room a tile has under the current settings. The tall-window tests set minimum
// sizes relative to it, so they don't depend on the fixture's screen size.
double laneTileCross(LanesProgram& program) {
    const DisplayInfo display = program.display();
    return program.run([&](WindowManager& wm) {
        return LaneMoves::tileCross(display, currentLayoutConfiguration(wm.settings()));
    });
}

// Returns -1 when the lane has no band, a value no real extent can have, so a caller's check for a
// positive height catches it.
double laneBandHeight(LanesProgram& program, const char* lane) {
    const DisplayInfo display = program.display();
    return program.run([&](WindowManager& wm) {
        const auto band =
            laneBands(*LanesProgram::canvasIn(wm), LaneID(lane), display, currentLayoutConfiguration(wm.settings()));
        return band ? display.mainAxis.crossExtent(*band) : -1.0;
    });
}

// Puts the windows under one shared group ID by writing groupOf directly. From then on, moving one
// of them is expected to take the others along.
void groupWindows(LanesProgram& program, std::initializer_list<WindowNumber> ids) {
    program.run([&](WindowManager& wm) {
        for (WindowNumber id : ids) LanesProgram::canvasIn(wm)->groupOf[id] = GroupID("g");
        return true;
    });
}

void setLaneMinCross(LanesProgram& program, WindowNumber id, double cross) {
    program.run([&](WindowManager& wm) { return (LanesProgram::windowIn(wm, id)->minCross = cross, true); });
}

// Accepts 36 characters with no lower-case letter among them, the length of a UUID in its usual
// hyphenated form. Digits and hyphens pass.
bool isUpperLaneUUID(const std::string& text) {
    return text.size() == 36 && std::none_of(text.begin(), text.end(), [](char c) { return std::islower(c); });
}

TEST(LaneMoves, MovingPastTheLastOccupiedStripCreatesOneRightBelowIt) {
    LanesProgram program;
    // With 14 hidden by its app, its strip has no occupied tile. That makes bottom the last
    // occupied strip, so a move down from it has to create a strip instead of entering "hidden".
    program.hideByApp(14);
    program.strips({{"top", {11}}, {"bottom", {12, 13}}, {"hidden", {14}}}, 13);
    ASSERT_TRUE(moveLaneOnce(program, +1));
    const auto lanes = program.laneIDs();
    ASSERT_EQ(lanes.size(), 4u);
    EXPECT_EQ(lanes[0], "top");
    EXPECT_EQ(lanes[1], "bottom");
    EXPECT_EQ(lanes[3], "hidden") << "the new strip goes ahead of the unoccupied one";
    // The new lane's ID is generated, so it is picked up by position, and the later expectations
    // are built from it.
    const std::string created = lanes[2];
    EXPECT_TRUE(isUpperLaneUUID(created)) << created;
    EXPECT_EQ(program.membership(),
              (std::vector<std::string>{"11:top", "12:bottom", "13:" + created, "14:hidden"}));
    EXPECT_EQ(program.canvas()->laneHeight[LaneID(created)], 1) << "a single window's strip is whole";
    EXPECT_EQ(program.focusedID(), 13u);
    EXPECT_EQ(program.canvas()->activeLane(), LaneID(created));
    EXPECT_EQ(program.logLines("lanes: move down wid=13 \u2192 lane '" + created + "' at 0 (created) lanes=[\"top\", "
                               "\"bottom\", \"" + created + "\", \"hidden\"]")
                  .size(),
              1u);
}

TEST(LaneMoves, MovingIntoANeighbourPlacesTheWindowByTheSetting) {
    struct Case {
        const char* config;
        std::vector<std::string> membership;
    };
    // Both cases start from 11, 12, 13 in top and 14 in bottom. "end" puts 14 behind 13, while
    // "after-focused" puts it right behind 11 and pushes 12 and 13 back.
    const std::vector<Case> cases = {
        {"[layout]\nmoved-window-placement = \"end\"\n", {"11:top", "12:top", "13:top", "14:top"}},
        {"[layout]\nmoved-window-placement = \"after-focused\"\n", {"11:top", "14:top", "12:top", "13:top"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        LanesProgram program(lanesScenario, c.config);
        program.strips({{"top", {11, 12, 13}}, {"bottom", {14}}}, 14);
        ASSERT_TRUE(moveLaneOnce(program, -1));
        EXPECT_EQ(program.membership(), c.membership);
        EXPECT_EQ(program.laneIDs(), (std::vector<std::string>{"top"})) << "an emptied strip goes";
        // The moved window also becomes the selected one of the strip it entered, whichever
        // placement applies.
        EXPECT_EQ(program.canvas()->laneSelected[LaneID("top")], 14u);
    }
}

// A group that leaves its strip for a new one keeps the height it had, unlike a single window,
// whose new strip is whole. The height is set to half first, so that keeping it and falling back
// to full height give different results.
TEST(LaneMoves, AGroupMovesTogetherIntoANewStripOfItsOwnHeight) {
    LanesProgram program;
    program.strips({{"top", {11, 12, 13}}, {"bottom", {14}}}, 11);
    program.run([](WindowManager& wm) {
        LanesProgram::canvasIn(wm)->laneHeight[LaneID("top")] = 0.5;
        return true;
    });
    groupWindows(program, {11, 12});
    // Measured before the move, because the new strip's fraction is checked against the band the
    // group came from.
    const double h = laneBandHeight(program, "top");
    const double cross = laneTileCross(program);
    ASSERT_GT(h, 0);
    ASSERT_TRUE(moveLaneOnce(program, -1)) << program.takeNote().value_or("no note");
    const auto lanes = program.laneIDs();
    ASSERT_EQ(lanes.size(), 3u);
    const std::string created = lanes[0];
    EXPECT_EQ(program.membership(),
              (std::vector<std::string>{"11:" + created, "12:" + created, "13:top", "14:bottom"}));
    const double gap = program.run([](WindowManager& wm) { return currentLayoutConfiguration(wm.settings()).innerGap; });
    // Turns a band height back into a fraction, counting one gap with each band. With a band of
    // 400, a gap of 10 and a cross size of 810 this gives 410 / 820 = 0.5, since two such bands
    // and the gap between them fill 810. The cap keeps the fraction from passing full height.
    EXPECT_NEAR(program.canvas()->laneHeight[LaneID(created)], std::min(1.0, (h + gap) / (cross + gap)), 1e-9);
    EXPECT_LT(program.canvas()->laneHeight[LaneID(created)], 1);
}

TEST(LaneMoves, AGroupMovesOnlyBetweenStripsOfOneHeight) {
    struct Case {
        std::optional<double> top, bottom;
        bool moves;
    };
    // Without explicit heights both strips have the same one and the group may cross. At 0.6
    // against 0.3 the move is refused, and both members must stay where they were.
    for (const Case& c : {Case{std::nullopt, std::nullopt, true}, Case{0.6, 0.3, false}}) {
        SCOPED_TRACE(c.moves ? "one height" : "two heights");
        LanesProgram program;
        program.strips({{"top", {11, 12}}, {"bottom", {13, 14}}}, 11);
        program.run([&](WindowManager& wm) {
            Canvas& canvas = *LanesProgram::canvasIn(wm);
            if (c.top) canvas.laneHeight[LaneID("top")] = *c.top;
            if (c.bottom) canvas.laneHeight[LaneID("bottom")] = *c.bottom;
            return true;
        });
        groupWindows(program, {11, 12});
        const auto before = program.membership();
        EXPECT_EQ(moveLaneOnce(program, +1), c.moves);
        if (c.moves) {
            EXPECT_EQ(program.canvas()->lane(11), LaneID("bottom"));
            EXPECT_EQ(program.canvas()->lane(12), LaneID("bottom"));
        } else {
            EXPECT_EQ(program.membership(), before);
            EXPECT_EQ(program.takeNote(), std::optional<std::string>(moveHeightNote));
            EXPECT_EQ(program.logLines(std::string("group: ") + moveHeightNote).size(), 1u) << "shown as a note";
        }
    }
}

// A window whose minimum cross size exceeds the tile area may enter the last strip but not one
// with a strip below it. The test covers a group refused by a middle strip, a group accepted by
// the last strip, and single windows, whose refusal note carries the sizes.
TEST(LaneMoves, TallWindowsStayOutOfMiddleStrips) {
    LanesProgram program;
    program.strips({{"top", {11}}, {"middle", {12}}, {"bottom", {13, 14}}}, 13);
    const double cross = laneTileCross(program);
    groupWindows(program, {13, 14});
    // Just 2 above the available size, and on 14, which isn't the focused window, so the check has
    // to look at the whole group.
    setLaneMinCross(program, 14, cross + 2);
    const auto before = program.membership();
    const DisplayInfo display = program.display();
    // A plan that leaves the bottom strip standing, so the group enters a middle strip.
    EXPECT_FALSE(program.run([&](WindowManager& wm) {
        LaneLayout::Move move;
        move.membership.order = {LaneID("top"), LaneID("middle"), LaneID("bottom")};
        // Window 99 is a placeholder that keeps bottom occupied in the plan. Moving 13 and 14 out
        // would otherwise empty bottom and leave middle as the last strip, where tall windows are
        // accepted.
        move.membership.members = {{LaneID("top"), {11}}, {LaneID("middle"), {12, 13, 14}}, {LaneID("bottom"), {99}}};
        move.targetLane = LaneID("middle");
        move.insertionIndex = 1;
        return wm.moveGroupBetweenLanes(move, 13, *LanesProgram::canvasIn(wm), display);
    }));
    EXPECT_EQ(program.takeNote(), std::optional<std::string>(moveTooTallNote));
    EXPECT_EQ(program.membership(), before);

    // The same group may go into the last strip.
    LanesProgram last;
    // Here the group is all that middle holds. Moving down puts 12 and 13 behind 14 in bottom,
    // which has no strip below it.
    last.strips({{"top", {11}}, {"middle", {12, 13}}, {"bottom", {14}}}, 12);
    groupWindows(last, {12, 13});
    setLaneMinCross(last, 13, laneTileCross(last) + 2);
    EXPECT_TRUE(moveLaneOnce(last, +1));
    EXPECT_EQ(last.membership(), (std::vector<std::string>{"11:top", "14:bottom", "12:bottom", "13:bottom"}));

    struct Case {
        double minCross;
        std::string note;
    };
    char expected[64];
    std::snprintf(expected, sizeof expected, "window taller than lane (%.0f > %.0f)", cross + 5, cross);
    // The second case has an infinite minimum size. The note must still be readable text, with
    // "inf" in place of a number.
    for (const Case& c : {Case{cross + 5, expected},
                          Case{std::numeric_limits<double>::infinity(),
                               "window taller than lane (inf > " + std::to_string(std::lround(cross)) + ")"}}) {
        SCOPED_TRACE(c.note);
        LanesProgram single;
        // Window 14 stays behind in bottom, so middle still has a strip below it when 13 tries to
        // enter.
        single.strips({{"top", {11}}, {"middle", {12}}, {"bottom", {13, 14}}}, 13);
        setLaneMinCross(single, 13, c.minCross);
        // Counted before the move, so that lines already in the log don't affect the check that a
        // refused single window adds none.
        const std::size_t shown = single.logLines("group: ").size();
        EXPECT_FALSE(moveLaneOnce(single, -1));
        EXPECT_EQ(single.takeNote(), std::optional<std::string>(c.note));
        EXPECT_EQ(single.logLines("group: ").size(), shown) << "a single window gets no panel";
        EXPECT_EQ(single.canvas()->lane(13), LaneID("bottom"));
    }
}

// Applies a membership that reverses the lanes and moves windows between them while 12 floats and
// isn't listed. Listed windows are rearranged among their own slots, and 12 must keep both its
// slot and its lane entry.
TEST(LaneMoves, WritingAMembershipTouchesOnlyLaneMembers) {
    LanesProgram program;
    program.strips({{"top", {11, 12}}, {"bottom", {13, 14}}}, 11);
    program.run([&](WindowManager& wm) {
        Canvas& c = *LanesProgram::canvasIn(wm);
        LanesProgram::windowIn(wm, 12)->setFloating(true);
        LaneMembership membership;
        membership.order = {LaneID("bottom"), LaneID("top")};
        membership.members[LaneID("bottom")] = {14, 11};
        membership.members[LaneID("top")] = {13};
        membership.selected[LaneID("bottom")] = 14;
        wm.applyLaneMembership(membership, c);
        std::vector<WindowNumber> order;
        for (const auto& w : c.windows) order.push_back(w->windowID);
        // Reading the lanes in order gives 14, 11, 13. Window 12 holds the second slot, so those
        // three fill the first, third and fourth, which makes 14, 12, 11, 13.
        EXPECT_EQ(order, (std::vector<WindowNumber>{14, 12, 11, 13})) << "the floating window keeps its place";
        EXPECT_EQ(c.laneOrder, (std::vector<LaneID>{LaneID("bottom"), LaneID("top")}));
        EXPECT_EQ(c.laneOf[11], LaneID("bottom")) << "the new value wins";
        EXPECT_EQ(c.laneOf[12], LaneID("top")) << "other entries stay";
        // The whole map is compared. Top was given no selection, so it must not have an entry
        // afterwards.
        EXPECT_EQ(c.laneSelected, (std::map<LaneID, WindowNumber>{{LaneID("bottom"), 14}}));
        return true;
    });
}

TEST(LaneMoves, AMovedWindowLeavesItsSmartStrip) {
    LanesProgram program;
    program.strips({{"top", {11, 12}}, {"bottom", {13, 14}}}, 14);
    // Window 14 is entered as a smart strip member, as blocked and in the state memory before the
    // move. Moving it by hand must clear the first two records.
    program.run([](WindowManager& wm) {
        wm.smartStrips.smartMembers[14] = "mail";
        wm.smartStrips.smartBlocked.insert(14);
        wm.stateMemory().setSmartStripID(std::string("mail"), 14);
        return true;
    });
    ASSERT_TRUE(moveLaneOnce(program, -1));
    program.run([](WindowManager& wm) {
        EXPECT_FALSE(wm.smartStrips.smartMembers.contains(14));
        EXPECT_FALSE(wm.smartStrips.smartBlocked.contains(14));
        return true;
    });
}

}  // namespace
}  // namespace kestrune
