/*
 * Checks which child of a stack a lane crossing lands on, how long a stack's column is, and that
 * the height and scroll requests leave a note and do nothing else. Each test builds its own
 * StacksProgram and enters the window manager through `run`, where the canvas and the display are
 * looked up. The landing tests plant frames, a reveal owner or a scroll offset on the canvas and
 * ask for the landing in the same pass, so the answer rests on the planted values. Log lines are
 * read afterwards, outside the pass.
 */
#include "tests/Kestrune/Stacks/StacksFixture.hpp"

#include "Kestrune/LayoutEngine/LaneBands.hpp"

namespace kestrune {
namespace {

constexpr const char* landingLine = "stacks: lane crossing lands on shown child wid=";

/// Strip "top" holds 11; strip "low" the stack 12, 13, 14.
void landing(StacksProgram& p) { p.columns({{"top", {{11}}}, {"low", {{12, 13, 14}}}}, 11); }

// `at` throws for a window that is in no stack, so this is asked about 12, which `landing` stacks,
// and not about 11.
StackID stackOf(StacksProgram& p, WindowNumber window) { return p.canvas()->stackOf.at(window); }

TEST(StackLanding, CrossingLandsOnTheRememberedChildOrTheShownOneNearestIt) {
    struct Case {
        const char* what;
        WindowNumber remembered;
        // The stack has three children, so three heights let the stored frame count as current.
        // The stale frame test below plants four.
        std::size_t frameHeights;
        WindowNumber lands;
        bool logs;
    };
    // Children 400 pt tall in a 500 pt viewport at offset 0: 12 is shown, 13
    // shows 92 pt (over the visibility floor), 14 is scrolled out.
    for (const Case& c : {Case{"inside the viewport", 12, 3, 12, false},
                          Case{"scrolled out", 14, 3, 13, true}}) {
        SCOPED_TRACE(c.what);
        StacksProgram p;
        landing(p);
        const StackID stack = stackOf(p, 12);
        const auto [landed, revealed] = p.run([&](WindowManager& wm) {
            Canvas& canvas = *LanesProgram::canvasIn(wm);
            StackFrame frame;
            frame.viewport = Rect{0, 0, 700, 500};
            // With 400 pt each, 12 ends at 400 and leaves 100 pt of the viewport; 13 shows 92 of
            // them, the other 8 being the gap. When 14 is remembered, 13 is the shown child
            // nearest to it and is chosen over 12.
            frame.heights = std::vector<double>(c.frameHeights, 400);
            canvas.stackFrames[stack] = frame;
            // An owner is planted so that the check after the call can tell clearing it from never
            // having had one.
            canvas.stackManualRevealOwner = stack;
            const DisplayInfo display = *displayInfoForUUID(wm.context().displayModel(), laneDisplay);
            const WindowNumber to = wm.laneCrossingLanding(c.remembered, canvas, display);
            EXPECT_FALSE(canvas.stackManualRevealOwner);
            return std::pair{to, canvas.stackRevealed};
        });
        EXPECT_EQ(landed, c.lands);
        // The landing is also stored as the canvas's reveal, even when the remembered child was in
        // view already.
        EXPECT_EQ(revealed, std::optional<std::uint32_t>(c.lands));
        // The line belongs to a changed landing: 14 turned into 13 writes one, 12 kept as 12
        // writes none.
        EXPECT_EQ(p.logLines(landingLine).size(), c.logs ? 1u : 0u);
        if (c.logs) {
            const std::string line = p.logLines(landingLine).at(0);
            EXPECT_NE(line.find("stacks: lane crossing lands on shown child wid=13 (remembered 14 is scrolled out)"),
                      std::string::npos);
        }
    }

    // A window outside any stack is its own landing; the reveal stays as it was.
    StacksProgram p;
        landing(p);
    EXPECT_EQ(p.run([](WindowManager& wm) {
        Canvas& canvas = *LanesProgram::canvasIn(wm);
        // 99 is none of the ids in these strips, so it cannot have come from the call; reading it
        // back shows the field was left alone.
        canvas.stackRevealed = 99;
        const DisplayInfo display = *displayInfoForUUID(wm.context().displayModel(), laneDisplay);
        const WindowNumber to = wm.laneCrossingLanding(11, canvas, display);
        return std::pair{to, canvas.stackRevealed};
    }),
              (std::pair{WindowNumber{11}, std::optional<std::uint32_t>(99)}));
    EXPECT_TRUE(p.logLines(landingLine).empty());
}

TEST(StackLanding, AStaleFrameIsIgnoredAndTheGeometryIsWorkedOutAfresh) {
    StacksProgram p;
    landing(p);
    const StackID stack = stackOf(p, 12);
    const WindowNumber landed = p.run([&](WindowManager& wm) {
        Canvas& canvas = *LanesProgram::canvasIn(wm);
        const DisplayInfo display = *displayInfoForUUID(wm.context().displayModel(), laneDisplay);
        // Four heights for three children (one left since the last layout), which
        // would put 14 out of view; the fresh heights share the band and show it.
        StackFrame frame;
        frame.viewport = Rect{0, 0, 700, 500};
        frame.heights = {400, 400, 400, 400};
        canvas.stackFrames[stack] = frame;
        // The offset lies far beyond the column's length. It must not push children out of view
        // that fit the band together.
        canvas.stackScroll[stack] = 1e6;
        return wm.laneCrossingLanding(14, canvas, display);
    });
    EXPECT_EQ(landed, 14u);
    EXPECT_TRUE(p.logLines(landingLine).empty());
}

TEST(StackLanding, TheColumnLengthIsTheLanesBandOrTheVisibleFrameLessTheOuterGaps) {
    StacksProgram one(lanesScenario, "[layout]\nouter-gap-vertical = 20\n");
    // A lone strip has the whole visible height of 975. The outer gap of 20 comes off at the top
    // and at the bottom, which leaves 935.
    one.columns({{"only", {{11, 12}, {13}, {14}}}}, 11);
    EXPECT_EQ(one.run([](WindowManager& wm) {
        Canvas& canvas = *LanesProgram::canvasIn(wm);
        const DisplayInfo display = *displayInfoForUUID(wm.context().displayModel(), laneDisplay);
        return wm.stackColumnCross(canvas.stackOf.at(11), canvas, display);
    }),
              std::optional<double>(975 - 40));

    StacksProgram two;
    landing(two);
    two.run([](WindowManager& wm) {
        Canvas& canvas = *LanesProgram::canvasIn(wm);
        const DisplayInfo display = *displayInfoForUUID(wm.context().displayModel(), laneDisplay);
        // With two strips the expected length is taken from `laneBands` under the same settings,
        // so the check holds however the height is shared out.
        const auto band = laneBands(canvas, LaneID("low"), display, currentLayoutConfiguration(wm.settings()));
        EXPECT_TRUE(band);
        EXPECT_EQ(wm.stackColumnCross(canvas.stackOf.at(12), canvas, display), band->height());
        // An unknown stack gives an empty answer, not a length of zero.
        EXPECT_FALSE(wm.stackColumnCross(StackID("gone"), canvas, display));
        return true;
    });
}

TEST(StackHeightCommands, LeaveTheirNoteAndChangeNothing) {
    using K = CommandIdentity::Kind;
    struct Case {
        const char* what;
        K command;
        WindowNumber focused;
        bool lanesOff;
        std::string note;
        // Empty means that no line starting with the stacks prefix may be written at all.
        std::string log;
    };
    const std::string soon = "Coming soon: stack height controls";
    for (const Case& c : {Case{"preset up", K::cycleStackPresetUp, 12, false, soon,
                               "stacks: height preset up ignored; " + soon},
                          Case{"preset down", K::cycleStackPresetDown, 12, false, soon,
                               "stacks: height preset down ignored; " + soon},
                          Case{"toggle", K::toggleFullHeightInStack, 12, false, soon,
                               "stacks: full height toggle ignored; " + soon},
                          Case{"not stacked", K::cycleStackPresetUp, 11, false, "window is not in a stack", ""},
                          Case{"lanes off", K::toggleFullHeightInStack, 12, true, "lanes inactive", ""}}) {
        SCOPED_TRACE(c.what);
        StacksProgram p;
        landing(p);
        p.focusSystem(c.focused);
        // Lanes go off after the strips are laid out and focused, so the command meets a window
        // that was stacked and still has to answer that lanes are inactive.
        if (c.lanesOff) p.run([&](WindowManager&) { return (p.settings->lanesExperiment = false, true); });
        const std::string before = p.picture("low");
        EXPECT_FALSE(p.command(c.command));
        EXPECT_EQ(p.note(), c.note);
        // The count by prefix bars extra lines; the check after it makes sure that the one line is
        // the expected one.
        EXPECT_EQ(p.logLines("stacks: ").size(), c.log.empty() ? 0u : 1u);
        if (!c.log.empty()) {
            EXPECT_EQ(p.logLines(c.log).size(), 1u);
        }
        if (!c.lanesOff) {
            EXPECT_EQ(p.picture("low"), before);
        }
    }
}

TEST(StackScrollRequests, OnlyAStackOfTheDisplaysCurrentCanvasGetsTheNote) {
    StacksProgram p;
        landing(p);
    const StackID stack = stackOf(p, 12);
    const auto scroll = [&](const StackID& id, const std::string& uuid, bool to) {
        return p.run([&](WindowManager& wm) {
            // Cleared before each request, so a note left by the call before cannot pass for this
            // one's.
            wm.notes.lastActionNote.reset();
            if (to) {
                wm.scrollStackTo(id, uuid, 40);
            } else {
                wm.scrollStackBy(id, uuid, 12);
            }
            return wm.notes.lastActionNote;
        });
    };
    EXPECT_EQ(scroll(stack, laneDisplay, false), "Coming soon: stack scrolling");
    EXPECT_EQ(scroll(stack, laneDisplay, true), "Coming soon: stack scrolling");
    // An unknown stack and an unknown display both leave the note empty, so a request is matched
    // to its display's canvas before it is answered.
    EXPECT_FALSE(scroll(StackID("elsewhere"), laneDisplay, false));
    EXPECT_FALSE(scroll(stack, "NO-SUCH-DISPLAY", false));
    EXPECT_TRUE(p.logLines("stacks: ").empty());
}

}  // namespace
}  // namespace kestrune
