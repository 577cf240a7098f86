/*
 * Drives focus from one strip to the next and checks where it lands, how the board scrolls after
 * it and what is said on refusal. A plain step first looks inside the focused stack, then skips
 * strips whose windows are hidden, and takes the target strip's remembered window or, lacking one,
 * the window nearest the old centre. The board's vertical offset then follows the active strip,
 * unless a strip-height drag holds it. The tests set the canvas maps directly inside a run call
 * and read the outcome from focus, offset, log lines and notes.
 */
#include "tests/Kestrune/Lanes/LanesFixture.hpp"

#include "Kestrune/Lanes/LaneFocus.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "KestruneControl/Commands/CommandIdentity.hpp"

#include <cmath>
#include <utility>

namespace kestrune {
namespace {

// Settings text that asks for glides; without it a reveal writes no line about being instant.
constexpr const char* laneGlides = "[scrolling]\nnavigation-animation = \"glide\"\n";

// What a refused step must leave as it was. Offsets are compared exactly, so even a tiny scroll
// counts as a change.
struct LaneFocusState {
    WindowNumber focused;
    std::string active;
    std::map<LaneID, double> laneScroll;
    double verticalOffset;
    friend bool operator==(const LaneFocusState&, const LaneFocusState&) = default;
};

LaneFocusState laneFocusState(LanesProgram& program) {
    const auto c = program.canvas();
    return {program.focusedID(), c->activeLane().raw, c->laneScroll, c->verticalOffset};
}

bool focusLaneOnce(LanesProgram& program, std::int64_t direction, bool stackAware = true) {
    return program.run([&](WindowManager& wm) { return wm.focusLane(direction, stackAware); });
}

TEST(LaneReveal, TheBoardShowsTheActiveStripAndSaysOnlyWhenAGlideWasAskedFor) {
    LanesProgram program(lanesScenario, laneGlides);
    program.strips({{"top", {11, 12}}, {"bottom", {13, 14}}}, 13);
    const DisplayInfo display = program.display();
    // Puts the board at a chosen offset and returns where one reveal leaves it, all in one run
    // call so no other work moves it in between.
    const auto reveal = [&](double from) {
        return program.run([&](WindowManager& wm) {
            Canvas& c = *LanesProgram::canvasIn(wm);
            c.verticalOffset = from;
            wm.revealActiveLane(c, display);
            return c.verticalOffset;
        });
    };
    const std::string line = "lanes: vertical reveal is instant (no cross-axis glide yet)";
    const double shown = program.canvas()->verticalOffset;
    EXPECT_GT(shown, 0) << "the lower strip is scrolled into view";
    // Counted from here because laying out the strips may already have written the line.
    const std::size_t before = program.logLines(line).size();
    // Both calls end at the same offset; the distance decides only whether the line is written:
    // 0.5 pt writes none, 2 pt writes one.
    EXPECT_EQ(reveal(shown + 0.5), shown);
    EXPECT_EQ(program.logLines(line).size(), before) << "0.5 pt is no move";
    EXPECT_EQ(reveal(shown + 2), shown);
    EXPECT_EQ(program.logLines(line).size(), before + 1);

    // Here 42 is the offset held during the drag. The reveal starts from the right place for the
    // active strip and still goes to 42, so the held offset wins.
    program.run([](WindowManager& wm) { return (LanesProgram::canvasIn(wm)->laneHeightDragOffset = 42.0, true); });
    EXPECT_EQ(reveal(shown), 42) << "a strip-height drag holds the board";

    LanesProgram still;
    still.strips({{"top", {11, 12}}, {"bottom", {13, 14}}}, 13);
    const std::size_t quiet = still.logLines(line).size();
    still.run([&](WindowManager& wm) {
        Canvas& c = *LanesProgram::canvasIn(wm);
        // A displacement of 100 pt is far beyond the 0.5 pt that counts as no move, so the silence
        // comes from the setting alone.
        c.verticalOffset += 100;
        wm.revealActiveLane(c, display);
        return true;
    });
    EXPECT_EQ(still.logLines(line).size(), quiet) << "glides off";

    LanesProgram single;
    single.strips({{"only", {11, 12, 13, 14}}}, 12);
    EXPECT_EQ(single.run([&](WindowManager& wm) {
        Canvas& c = *LanesProgram::canvasIn(wm);
        c.verticalOffset = 77;
        wm.revealActiveLane(c, display);
        return c.verticalOffset;
    }),
              77)
        << "one strip: nothing to reveal";
}

TEST(LaneFocus, RefusalsSayWhyAndLeaveFocusAndOffsetsAlone) {
    struct Case {
        const char* what;
        LanesProgram::Strips strips;
        WindowNumber focused;
        std::int64_t direction;
        const char* note;
    };
    const std::vector<Case> cases = {
        {"up from the first occupied strip", {{"hidden", {14}}, {"top", {11, 12}}, {"bottom", {13}}}, 11, -1,
         "no lane above"},
        {"down from the last occupied strip", {{"top", {11, 12}}, {"bottom", {13}}, {"hidden", {14}}}, 13, +1,
         "no lane below"},
        {"one strip", {{"only", {11, 12, 13}}, {"hidden", {14}}}, 12, +1, "no lane below"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LanesProgram program;
        // Window 14 is hidden before the strips are laid out, so its strip counts as unoccupied
        // and the strip next to it becomes the first or last that focus can reach.
        program.hideByApp(14);
        program.strips(c.strips, c.focused);
        const LaneFocusState before = laneFocusState(program);
        EXPECT_FALSE(focusLaneOnce(program, c.direction));
        EXPECT_EQ(program.takeNote(), std::optional<std::string>(c.note));
        EXPECT_EQ(laneFocusState(program), before);
    }

    LanesProgram program;
    program.strips({{"top", {11, 12}}, {"bottom", {13, 14}}}, 13);
    // Up from the bottom strip would succeed with lanes on, so the refusal can only come from the
    // setting.
    program.run([&](WindowManager&) { return program.settings->lanesExperiment = false; });
    EXPECT_FALSE(focusLaneOnce(program, -1));
    EXPECT_EQ(program.takeNote(), std::optional<std::string>("lanes inactive"));
    EXPECT_FALSE(program.canvas()->lanesEnabled) << "folded first";
}

// The pointer follows focus into the part of the window inside its own
// strip's band: a window drawn taller than its band takes the pointer to the
// middle of what its strip shows, not into the strip above.
TEST(LaneFocus, ThePointerFollowsFocusIntoTheWindowsOwnBand) {
    LanesProgram program;
    program.strips({{"top", {11, 12}}, {"bottom", {13, 14}}}, 13);
    const DisplayInfo display = program.display();
    program.world.state().pointer = Point{5, 990};
    const auto [band, pointer] = program.run([&](WindowManager& wm) {
        const auto canvas = LanesProgram::canvasIn(wm);
        // Two half-height strips, both on screen.
        canvas->laneHeight[LaneID("top")] = 0.5;
        canvas->laneHeight[LaneID("bottom")] = 0.5;
        // Revealed before the band is read, so that the band is measured with the board where the
        // new heights put it.
        wm.revealActiveLane(*canvas, display);
        const auto bottom = laneBands(*canvas, LaneID("bottom"), display, currentLayoutConfiguration(wm.settings()));
        EXPECT_TRUE(bottom);
        // An ASSERT cannot be used in a lambda that returns a value, so a missing band becomes an
        // empty rectangle and stops the test at the height check below.
        const Rect strip = bottom.value_or(Rect{});
        TileHost host;
        host.admitted = true;
        // Spans y 30 to 990, across both strips. Its own middle is y = 510, so a pointer placed
        // without regard to the band would land there.
        host.presented = Rect{200, 30, 600, 960};
        host.clip = Rect{0, 0, 1600, 1000};
        wm.model.tileHosts[13] = host;
        wm.mouseFollowsFocus(*LanesProgram::windowIn(wm, 13));
        return std::pair{strip, program.world.state().pointer};
    });
    ASSERT_TRUE(std::isfinite(band.height()) && band.height() > 0) << band.height();
    ASSERT_GT(band.minY(), 31) << "the bottom strip's band cuts the window";
    const Rect shown = Rect{200, 30, 600, 960}.intersection(band).intersection(display.visibleFrame);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_DOUBLE_EQ(pointer.x, shown.midX());
    EXPECT_DOUBLE_EQ(pointer.y, shown.midY()) << "the middle of the window's part in the bottom band";
    EXPECT_GT(pointer.y, band.minY());
}

TEST(LaneFocus, FocusCrossesToTheNextOccupiedStripAndSaysWhere) {
    LanesProgram program;
    program.hideByApp(14);
    program.strips({{"top", {11, 12}}, {"hidden", {14}}, {"bottom", {13}}}, 13);
    const double lowered = program.canvas()->verticalOffset;
    EXPECT_TRUE(focusLaneOnce(program, -1));
    EXPECT_EQ(program.focusedID(), 11u);
    EXPECT_EQ(program.canvas()->activeLane(), LaneID("top"));
    EXPECT_LT(program.canvas()->verticalOffset, lowered) << "the board is revealed at the top strip";
    EXPECT_EQ(program.logLines("lanes: focus up \u2192 lane 'top' wid=11 'one.md'").size(), 1u);
    EXPECT_EQ(program.takeNote(), std::nullopt);

    EXPECT_TRUE(focusLaneOnce(program, +1)) << "the strip of hidden windows between is skipped";
    EXPECT_EQ(program.focusedID(), 13u);
    EXPECT_EQ(program.logLines("lanes: focus down \u2192 lane 'bottom' wid=13 'three.md'").size(), 1u);
}

TEST(LaneFocus, WithoutARememberedSelectionFocusLandsNearestTheOldCentre) {
    struct Case {
        WindowNumber from;
        WindowNumber landing;
    };
    for (const Case c : {Case{13, 11}}) {
        SCOPED_TRACE(c.from);
        LanesProgram program;
        program.strips({{"top", {11, 12}}, {"bottom", {13, 14}}}, c.from);
        // Forgetting the top strip's selection forces the choice by centre; with it present the
        // remembered window would be taken instead.
        program.run([](WindowManager& wm) { return LanesProgram::canvasIn(wm)->laneSelected.erase(LaneID("top")); });
        EXPECT_TRUE(focusLaneOnce(program, -1));
        EXPECT_EQ(program.focusedID(), c.landing);
    }
}

TEST(LaneFocus, TheOnScreenCentreUsesTheClampedWidth) {
    LanesProgram program;
    program.strips({{"top", {11, 12}}, {"bottom", {13, 14}}}, 13);
    program.run([](WindowManager& wm) {
        Canvas& c = *LanesProgram::canvasIn(wm);
        ManagedWindow& w = *c.focusedWindow();
        const double left = w.canvasX - c.scrollOffset();
        w.requestedWidth = 300;
        w.minMain = 500;
        EXPECT_EQ(LaneFocus::focusedMainCenter(c), left + 250) << "raised to the minimum";
        // The minimum of 500 is still set, so the maximum is applied last and wins: half of 200
        // gives left + 100.
        w.maxMain = 200;
        EXPECT_EQ(LaneFocus::focusedMainCenter(c), left + 100) << "then lowered to the maximum";
        return true;
    });
}

TEST(LaneFocus, StacksAreSteppedThroughFirstUnlessJumping) {
    LanesProgram program;
    program.strips({{"top", {11, 12}}, {"bottom", {13, 14}}}, 14);
    const auto command = [&](CommandIdentity::Kind kind) {
        return program.run([&](WindowManager& wm) { return wm.performLaneCommand(CommandIdentity(kind)); });
    };
    program.run([](WindowManager& wm) {
        Canvas& c = *LanesProgram::canvasIn(wm);
        // 13 and 14 become one stack with the focused 14 below 13, so a step up has somewhere to
        // go before it must leave the strip.
        c.stackOf[13] = StackID("S");
        c.stackOf[14] = StackID("S");
        return true;
    });
    EXPECT_TRUE(command(CommandIdentity::Kind::focusLaneUp)) << "the member above takes focus";
    EXPECT_EQ(program.canvas()->activeLane(), LaneID("bottom"));
    EXPECT_EQ(program.focusedID(), 13u);
    EXPECT_EQ(program.logLines("within stack").size(), 1u);

    // Focus returns to the lower member so that a step inside the stack is possible again; from 13
    // a jump and a plain step could end alike.
    program.focusSystem(14);
    EXPECT_TRUE(command(CommandIdentity::Kind::laneJumpUp));
    EXPECT_EQ(program.canvas()->activeLane(), LaneID("top"));
    EXPECT_EQ(program.logLines("within stack").size(), 1u) << "a jump never steps inside the stack";
}

TEST(LaneFocus, EnteringAStripLandsOnItsRememberedStackMember) {
    LanesProgram program;
    program.strips({{"top", {11, 12}}, {"bottom", {13, 14}}}, 13);
    program.run([](WindowManager& wm) {
        Canvas& c = *LanesProgram::canvasIn(wm);
        c.stackOf[11] = StackID("T");
        c.stackOf[12] = StackID("T");
        c.stackSelected[StackID("T")] = 11;
        // The two memories disagree: the stack says 11 and the strip says 12, so the landing shows
        // which one is followed.
        c.laneSelected[LaneID("top")] = 12;
        return true;
    });
    EXPECT_TRUE(focusLaneOnce(program, -1));
    EXPECT_EQ(program.focusedID(), 12u) << "not the head, not the stack's selected member";
}

}  // namespace
}  // namespace kestrune
