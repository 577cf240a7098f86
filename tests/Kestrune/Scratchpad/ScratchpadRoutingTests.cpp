/*
 * Sends ordinary commands to the shelf's router and checks both its answer and the effect on the
 * shelf's strip. The answer has three values: empty lets the command go on to the Desktop, true
 * means that the shelf carried it out, and false that the shelf took it but nothing moved. The
 * tests show the shelf and focus a chosen member first, because the routing depends on visibility
 * and on where command focus lies. The chord swipe test goes through the manager's scroll steps
 * instead and also watches the Desktop underneath.
 */
#include "tests/Kestrune/Scratchpad/ScratchpadFixture.hpp"

#include <gtest/gtest.h>

// Ordinary commands on the shown shelf (visible frame 1440 × 875 at y 25):
// focus and moves along its strip, widths, float and tile, the commands that
// hide it first, and command focus on a window that is not on the shelf.

namespace kestrune {
namespace {

using K = CommandIdentity::Kind;

// Calls the router directly, so an empty result is seen as such and the command is not then run on
// the Desktop.
std::optional<bool> route(ScratchpadProgram& program, K kind) {
    return program.run([&](WindowManager& wm) { return wm.routeCommandToScratchpad(CommandIdentity(kind)); });
}

/// Shows the shelf and gives command focus to `wid`.
void showFocused(ScratchpadProgram& program, WindowNumber wid) {
    // A fatal assertion in a helper leaves only the helper. If the shelf cannot be shown, the
    // calling test goes on and fails at its own checks.
    ASSERT_TRUE(program.show());
    program.settle();
    program.run([&](WindowManager& wm) {
        // The window is looked up on the shelf's canvas. An id that is not there changes no focus,
        // so callers must add the member first.
        for (const auto& window : wm.scratchpad().canvas->windows)
            if (window->windowID == wid) wm.syncScratchpadFocus(window);
        return true;
    });
    // Settles a second time so that work started by the focus change is finished before the test
    // sends its command.
    program.settle();
}

std::int64_t focusedIndex(ScratchpadProgram& program) {
    return program.run([](WindowManager& wm) { return wm.scratchpad().canvas->focusedIndex; });
}

TEST(ScratchpadRouting, WhileHiddenEveryCommandPassesThrough) {
    ScratchpadProgram program;
    program.addMember(11, 600);
    for (const K kind : {K::scrollLeft, K::growWidth, K::toggleFloat, K::focusWindow, K::laneJumpUp, K::toggleMinimap})
        EXPECT_EQ(route(program, kind), std::nullopt) << CommandIdentity(kind).id();
}

TEST(ScratchpadRouting, ScrollingStopsAtTheEndUnlessAFloatingWindowHoldsFocus) {
    ScratchpadProgram program;
    program.addMember(11, 600);
    program.addMember(12, 600);  // focused, last
    showFocused(program, 12);
    // False and not empty: the shelf has taken the command although 12 is the last window, so the
    // Desktop's strip does not scroll in its place.
    EXPECT_EQ(route(program, K::scrollRight), std::optional(false));
    EXPECT_EQ(focusedIndex(program), 1);
    EXPECT_EQ(route(program, K::scrollLeft), std::optional(true));
    EXPECT_EQ(focusedIndex(program), 0);

    ScratchpadProgram floating;
    floating.addMember(11, 600);
    floating.addMember(12, 600);
    floating.addMember(21, 500, true);
    showFocused(floating, 21);
    EXPECT_EQ(route(floating, K::scrollRight), std::optional(true)) << "done at the end: the index stays";
    // The index belongs to the tiled strip and still points at 12 while the floating 21 has the
    // focus. Scrolling left therefore goes from 12 to 11, index 0.
    EXPECT_EQ(focusedIndex(floating), 1);
    EXPECT_EQ(route(floating, K::scrollLeft), std::optional(true));
    EXPECT_EQ(focusedIndex(floating), 0);
}

// A chord swipe of three steps over the shown shelf: three single steps
// along its strip, the first that moves nothing ending the rest; none reaches
// the Desktop's strip under it.
TEST(ScratchpadRouting, AChordSwipeStepsAlongTheShownShelfOneStepAtATime) {
    ScratchpadProgram program;
    program.addMember(11, 400);
    program.addMember(12, 400);
    program.addMember(13, 400);
    program.onDesktopCanvas(21, "photo");
    showFocused(program, 11);
    // A point inside the visible frame, so the swipe happens over the shown shelf and the display
    // it covers.
    program.world.state().pointer = Point{720, 450};
    const auto desktopFocus = [&] {
        return program.run([](WindowManager& wm) {
            const auto current = wm.currentCanvas(padDisplay);
            // With no current canvas the result is -1, which no real index can be.
            return current ? current->first->focusedIndex : -1;
        });
    };
    const std::int64_t before = desktopFocus();
    program.run([](WindowManager& wm) {
        // Two steps from index 0 reach 13 at index 2. The three steps back go 2, 1, 0, and the
        // last finds nothing further to the left.
        wm.performChordScrollSteps(2, true);
        return true;
    });
    EXPECT_EQ(focusedIndex(program), 2);
    program.run([](WindowManager& wm) {
        wm.performChordScrollSteps(-3, std::nullopt);
        return true;
    });
    EXPECT_EQ(focusedIndex(program), 0) << "stopped at the shelf's start";
    EXPECT_EQ(desktopFocus(), before);
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.scratchpad().visible(); }));
}

TEST(ScratchpadRouting, MovingSkipsFloatingAndMinimisedNeighbours) {
    ScratchpadProgram program;
    program.addMember(11, 400);
    program.addMember(12, 400, true);
    auto minimised = program.addMember(13, 400);
    program.addMember(21, 400);
    program.run([&](WindowManager&) {
        minimised->minimized = true;
        return true;
    });
    showFocused(program, 21);
    ASSERT_EQ(route(program, K::moveWindowLeft), std::optional(true));
    // The strip was 11, 12, 13, 21. Window 21 trades places with 11, the nearest tiled neighbour
    // that is not minimised, and the two that were skipped keep their positions 1 and 2.
    EXPECT_EQ(program.shelfIDs(), (std::vector<WindowNumber>{21, 12, 13, 11}));
    EXPECT_EQ(focusedIndex(program), 0);
    EXPECT_EQ(route(program, K::moveWindowLeft), std::optional(false)) << "nothing tiled to its left";
}

TEST(ScratchpadRouting, WidthsStepByATenthOfTheVisibleWidthWithinBounds) {
    // The starting width, an optional minimum width of the window and the requested width expected
    // after one step.
    struct Case {
        K kind;
        double width;
        std::optional<double> minimum;
        double expected;
    };
    // A step is 144, a tenth of 1440. So 800 shrinks to 656 and 600 grows to 744, while 250 - 144
    // = 106 is held at 200 and 1400 + 144 = 1544 at 1440. With a minimum of 500 the step starts
    // from the wider of 250 and 500, giving 500 - 144 = 356.
    for (const Case& c : {Case{K::shrinkWidth, 250, std::nullopt, 200}, Case{K::shrinkWidth, 800, std::nullopt, 656},
                          Case{K::shrinkWidth, 250, 500, 356}, Case{K::growWidth, 1400, std::nullopt, 1440},
                          Case{K::growWidth, 600, std::nullopt, 744}}) {
        SCOPED_TRACE(c.width);
        ScratchpadProgram program;
        auto window = program.addMember(11, c.width);
        program.run([&](WindowManager&) {
            window->minMain = c.minimum;
            return true;
        });
        showFocused(program, 11);
        EXPECT_EQ(route(program, c.kind), std::optional(true));
        EXPECT_DOUBLE_EQ(window->requestedWidth, c.expected);
    }
}

TEST(ScratchpadRouting, ToggleFloatFloatsATiledMemberCentredAndTilesItAgain) {
    ScratchpadProgram program;
    auto window = program.addMember(11, 600);
    program.addMember(12, 600);
    showFocused(program, 11);
    ASSERT_EQ(route(program, K::toggleFloat), std::optional(true));
    EXPECT_TRUE(window->isFloating());
    // The floating size is 0.6 of the visible width and 0.7 of its height, 864 by 612.5. Centring
    // gives x = (1440 - 864) / 2 = 288 and y = 25 + (875 - 612.5) / 2 = 156.25.
    EXPECT_EQ(window->lastManagedRect, Rect(288, 156.25, 864, 612.5));
    EXPECT_EQ(program.world.window(11).window->frame, Rect(288, 156.25, 864, 612.5));
    ASSERT_EQ(route(program, K::toggleFloat), std::optional(true));
    EXPECT_FALSE(window->isFloating());
    // Tiling again puts 11 back at its old place before 12 and not at the end of the strip.
    EXPECT_EQ(focusedIndex(program), 0);
}

TEST(ScratchpadRouting, LeavingCommandsAndForeignFocusHideTheShelfAtOnceAndPassThrough) {
    for (const K kind : {K::focusWindow, K::focusLaneUp, K::laneJumpDown}) {
        ScratchpadProgram program;
        program.addMember(11, 600);
        showFocused(program, 11);
        // Empty although the shelf was shown: it hides itself and leaves the command to the
        // Desktop.
        EXPECT_EQ(route(program, kind), std::nullopt);
        program.run([](WindowManager& wm) {
            EXPECT_FALSE(wm.scratchpad().visible());
            EXPECT_FALSE(wm.scratchpad().slideTimer) << "no slide";
            return true;
        });
    }
    ScratchpadProgram program;
    program.addMember(11, 600);
    auto desktop = program.onDesktopCanvas(21, "photo");
    showFocused(program, 11);
    // Command focus moves to a Desktop window while the shelf is still shown. A width command
    // meant for 21 must then not resize 11, so the router hides the shelf and passes the command
    // on.
    program.run([&](WindowManager& wm) { return wm.raiseAndFocus(*desktop).has_value(); });
    program.settle();
    EXPECT_EQ(route(program, K::growWidth), std::nullopt) << "runs on the Desktop";
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.scratchpad().visible(); }));
}

}  // namespace
}  // namespace kestrune
