#include "tests/Kestrune/Scratchpad/ScratchpadFixture.hpp"

#include <gtest/gtest.h>

// Taking windows off the shelf: the return into the current Desktop's strip
// after its focused window, a minimised member's quiet return, the shown
// shelf hiding at once, a window whose application quit, returning all, the
// release at quit and a container that may still hold a window.

namespace kestrune {
namespace {

/// Desktop 1 holds 21 (focused) and 12.
void desktopOfTwo(ScratchpadProgram& program) {
    program.onDesktopCanvas(21, "photo");
    program.onDesktopCanvas(12, "two.md");
    const DisplayInfo display = program.display();
    program.run([&](WindowManager& wm) {
        wm.currentCanvas(display)->first->focusedIndex = 0;
        wm.setFlowAnchorID(21);
        return true;
    });
}

TEST(ScratchpadReturn, GoesInAfterTheFocusedWindowFocusedAndForgottenEverywhere) {
    ScratchpadProgram program;
    desktopOfTwo(program);
    auto window = program.addMember(11, 600);
    const SpaceId container = program.container(11);
    program.run([&](WindowManager& wm) {
        Scratchpad& pad = wm.scratchpad();
        window->lastKnownTitle = "one.md";
        pad.baseDX[11] = 4;
        pad.written[11] = Point{4, 0};
        pad.levels[11] = 3;
        pad.occlusionMuted.insert(11);
        pad.captureAttempts.insert(11);
        pad.attached[11] = 1;
        pad.transientBlocked.insert(11);
        pad.selectedOnDeactivate[501] = 11;
        pad.selectedOnDeactivate[502] = 21;
        pad.activationSelection = Scratchpad::ActivationSelection{501, 11, std::nullopt, 0};
        wm.recovery.recoveryUserMoves[11] = {};
        return true;
    });
    ASSERT_TRUE(program.run([](WindowManager& wm) { return wm.returnFromScratchpad(11); }));
    EXPECT_EQ(program.desktopIDs(), (std::vector<WindowNumber>{21, 11, 12}));
    const DisplayInfo display = program.display();
    EXPECT_EQ(program.run([&](WindowManager& wm) { return wm.currentCanvas(display)->first->focusedWindow()->windowID; }),
              11u);
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.flowAnchorID(); }), std::optional<WindowNumber>(11));
    EXPECT_TRUE(program.logged("INFO  scratchpad: -wid=11 'one.md' \u2192 Desktop 1"));
    EXPECT_TRUE(program.backOnDesktop(11, container));
    EXPECT_EQ(program.liveShelfContainers(), 0u) << "the container is destroyed";
    program.run([](WindowManager& wm) {
        const Scratchpad& pad = wm.scratchpad();
        EXPECT_TRUE(pad.members().empty());
        EXPECT_TRUE(pad.canvas->windows.empty());
        EXPECT_FALSE(pad.baseDX.count(11) || pad.written.count(11) || pad.levels.count(11) ||
                     pad.occlusionMuted.count(11) || pad.captureAttempts.count(11) || pad.attached.count(11) ||
                     pad.transientBlocked.count(11));
        EXPECT_EQ(pad.selectedOnDeactivate, (std::map<Pid, WindowNumber>{{502, 21}}));
        EXPECT_FALSE(pad.activationSelection);
        EXPECT_FALSE(wm.recovery.recoveryUserMoves.count(11));
        return true;
    });
    // Not a member any more, nor a window at all.
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.returnFromScratchpad(11); }));
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.returnFromScratchpad(99); }));
}

TEST(ScratchpadReturn, AMinimisedMemberGoesBackQuietlyAndTakesTheAnchorOnlyFromItself) {
    for (const bool anchored : {false, true}) {
        SCOPED_TRACE(anchored);
        ScratchpadProgram program;
        desktopOfTwo(program);
        program.addMember(11, 600);
        ASSERT_TRUE(program.world.setMinimized(11, true));
        if (anchored)
            program.run([](WindowManager& wm) {
                wm.setFlowAnchorID(11);
                return true;
            });
        const std::size_t first = program.journalSize();
        ASSERT_TRUE(program.run([](WindowManager& wm) { return wm.returnFromScratchpad(11); }));
        EXPECT_EQ(program.desktopIDs(), (std::vector<WindowNumber>{21, 11, 12}));
        EXPECT_TRUE(program.logged("INFO  scratchpad: minimized wid=11 \u2192 Desktop 1"));
        EXPECT_EQ(program.run([](WindowManager& wm) { return wm.flowAnchorID(); }), std::optional<WindowNumber>(21));
        EXPECT_EQ(program.count("ax.performAction", first), 0u) << "not raised";
        const DisplayInfo display = program.display();
        EXPECT_EQ(
            program.run([&](WindowManager& wm) { return wm.currentCanvas(display)->first->focusedWindow()->windowID; }),
            21u);
    }
}

TEST(ScratchpadReturn, TheShownShelfHidesAtOnce) {
    for (const int members : {1, 2}) {
        SCOPED_TRACE(members);
        ScratchpadProgram program;
        program.addMember(11, 600);
        if (members == 2) program.addMember(12, 600);
        ASSERT_TRUE(program.show());
        program.settle();
        ASSERT_TRUE(program.run([](WindowManager& wm) { return wm.returnFromScratchpad(11); }));
        program.run([](WindowManager& wm) {
            EXPECT_FALSE(wm.scratchpad().visible());
            EXPECT_FALSE(wm.scratchpad().slideTimer) << "no slide";
            return true;
        });
        EXPECT_EQ(program.run([](WindowManager& wm) { return wm.flowAnchorID(); }), std::optional<WindowNumber>(11))
            << "then focused";
        const auto desktop = program.desktopIDs();
        EXPECT_NE(std::find(desktop.begin(), desktop.end(), 11u), desktop.end());
    }
}

TEST(ScratchpadReturn, AWindowWhoseApplicationQuitStaysAndReturningAllTriesEveryOne) {
    ScratchpadProgram program;
    program.addMember(11, 600);
    program.addMember(21, 500);
    program.addMember(12, 600);
    ASSERT_TRUE(program.world.quit(502));
    const std::size_t warnings = program.loggedCount("WARN  scratchpad:");
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.returnFromScratchpad(21); }));
    EXPECT_EQ(program.loggedCount("WARN  scratchpad:"), warnings) << "silently";
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.returnAllFromScratchpad(); }));
    EXPECT_EQ(program.shelfIDs(), std::vector<WindowNumber>{21}) << "left to the reconcile";
    const auto desktop = program.desktopIDs();
    EXPECT_NE(std::find(desktop.begin(), desktop.end(), 11u), desktop.end());
    EXPECT_NE(std::find(desktop.begin(), desktop.end(), 12u), desktop.end());
}

TEST(ScratchpadReturn, AContainerThatMayStillHoldAWindowStaysRecordedButTheReturnCompletes) {
    ScratchpadProgram program;
    desktopOfTwo(program);
    program.addMember(11, 600);
    const SpaceId container = program.container(11);
    const std::string name = program.run([](WindowManager& wm) { return wm.scratchpad().members().at(11).name; });
    // The container's list names a window the window server cannot say
    // anything about: it may still be listed there.
    program.fault("ws.copyWindowsWithOptionsAndTags", {{"options", "7"}}, "value:[99]", 2);
    program.fault("graphics.windowList", {{"options", "8"}}, "null", 2);
    ASSERT_TRUE(program.run([](WindowManager& wm) { return wm.returnFromScratchpad(11); }));
    EXPECT_TRUE(program.logged("WARN  scratchpad: return to Desktop 1 unconfirmed wid=11"));
    EXPECT_EQ(program.desktopIDs(), (std::vector<WindowNumber>{21, 11, 12}));
    EXPECT_TRUE(program.shelfIDs().empty()) << "no longer a member";
    EXPECT_TRUE(program.backOnDesktop(11, container));
    const auto names = program.ledgerNames();
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << "left for the orphan cleanup";
    EXPECT_TRUE(program.run([&](WindowManager& wm) { return wm.context().skyLight().spaceName(container).has_value(); }))
        << "not destroyed";
}

TEST(ScratchpadQuit, EveryMemberGoesBackAndABackdropDesktopStillHoldingAWindowIsKept) {
    {
        ScratchpadProgram program;
        program.addMember(11, 600);
        program.addMember(12, 600, true);
        ASSERT_TRUE(program.show());
        program.settle();
        program.run([](WindowManager& wm) {
            wm.hideScratchpad(false, false);
            return true;
        });
        const SpaceId first = program.container(11), second = program.container(12);
        EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.releaseScratchpadForQuit(); }));
        EXPECT_EQ(program.liveShelfContainers(), 0u);
        EXPECT_TRUE(program.backOnDesktop(11, first));
        EXPECT_TRUE(program.backOnDesktop(12, second));
        program.run([](WindowManager& wm) {
            EXPECT_TRUE(wm.scratchpad().members().empty());
            EXPECT_FALSE(wm.scratchpad().backdrop);
            return true;
        });
    }
    ScratchpadProgram program;
    program.addMember(11, 600);
    const SpaceId container = program.container(11);
    ASSERT_TRUE(program.show());
    program.settle();
    const SpaceId backdrop = program.run([](WindowManager& wm) { return *wm.scratchpad().backdrop->space; });
    program.run([&](WindowManager& wm) { return wm.context().spaceMover().addWindowsToSpace(21, backdrop); });
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.releaseScratchpadForQuit(); }));
    EXPECT_TRUE(program.backOnDesktop(11, container)) << "the member still went back";
    EXPECT_EQ(program.liveShelfContainers(), 1u) << "the backdrop's Desktop is left for the next launch";
    const auto names = program.ledgerNames();
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [](const std::string& name) { return name.find(".backdrop.") != std::string::npos; }),
              1) << "and stays recorded";
}

}  // namespace
}  // namespace kestrune
