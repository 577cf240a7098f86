/*
 * Checks closing all windows of a Desktop: which ones are listed, the confirmation, and which
 * close buttons get pressed. closeAllWindowsOnDesktop is the whole path with its alert;
 * windowIDsOnDesktop gives the list alone, and closeAll presses what it is handed and returns how
 * many closed, without asking. Some tests call these two directly to change the list or the model
 * before the pressing. Outcomes are read from the simulated World, the log and the alerts in the
 * journal.
 */
#include "tests/Kestrune/CloseAll/CloseAllFixture.hpp"

#include <algorithm>

namespace kestrune {
namespace {

// Keeps the order of the list, so comparing the result checks order and duplicates as well as
// membership.
std::vector<WindowNumber> ids(const std::vector<ClosableWindow>& windows) {
    std::vector<WindowNumber> out;
    for (const auto& window : windows) out.push_back(window.id);
    return out;
}

TEST_P(CloseAllTest, ClosingADesktopPressesEveryCloseButtonAfterConfirming) {
    CloseProgram program(GetParam());
    ASSERT_EQ(program.strip(), (std::vector<WindowNumber>{101, 102, 103, 201}));
    // The test keeps its own reference, so the pending wake can be read after the manager has run.
    auto minimap = std::make_shared<MinimapController>();
    program.run([&](WindowManager& wm) {
        wm.collaborators.minimap = minimap;
        // No answer is scripted, and the alert then counts as confirmed.
        wm.closeAllWindowsOnDesktop(closeDisplay, 2);
        return true;
    });
    const auto alerts = program.alerts();
    ASSERT_EQ(alerts.size(), 1u);
    // The inner quotes belong to the journal's text of a string argument, not to the alert's
    // wording.
    EXPECT_EQ(alerts[0].message, "\"Close all 4 windows?\"");
    EXPECT_FALSE(program.exists(101));
    EXPECT_FALSE(program.exists(102));
    EXPECT_FALSE(program.exists(201));
    EXPECT_TRUE(program.exists(103));
    EXPECT_TRUE(program.logged("WARN  closeAll: wid=103 has no close button — skipped"));
    // 103 counts as attempted though it has only a minimise button, hence 4 attempted and 3
    // closed.
    EXPECT_TRUE(program.logged("closeAllWindowsOnDesktop: display DDDDDDDD space 2 attempted 4 closed 3"));
    EXPECT_EQ(minimap->pendingWake(), std::set<std::string>{closeDisplay});
}

TEST_P(CloseAllTest, NothingIsPressedWithoutAConfirmationOrAClosableWindow) {
    {
        SCOPED_TRACE("cancelled");
        CloseProgram program(GetParam());
        // Must be scripted before the close runs, since the alert is answered within that call; 1
        // is the answer that cancels.
        program.world.scriptAlertAnswer(1);
        program.run([&](WindowManager& wm) {
            wm.closeAllWindowsOnDesktop(closeDisplay, 2);
            return true;
        });
        EXPECT_TRUE(program.logged("closeAllWindowsOnDesktop: cancelled by user (space 2)"));
        // Stronger than finding the windows still there: no accessibility action was performed on
        // anything.
        EXPECT_EQ(program.count("ax.performAction"), 0u);
        EXPECT_TRUE(program.exists(101));
    }
    {
        SCOPED_TRACE("a full-screen Space, and one whose type cannot be read");
        CloseProgram program(GetParam());
        program.run([&](WindowManager& wm) {
            // 5 is the scenario's full-screen Space and 77 is not in the scenario; both end before
            // an alert is shown.
            wm.closeAllWindowsOnDesktop(closeDisplay, 5);
            wm.closeAllWindowsOnDesktop(closeDisplay, 77);
            return true;
        });
        EXPECT_TRUE(program.logged("closeAllWindowsOnDesktop: nothing closable on space 5"));
        EXPECT_TRUE(program.logged("closeAllWindowsOnDesktop: nothing closable on space 77"));
        EXPECT_TRUE(program.alerts().empty());
    }
    {
        SCOPED_TRACE("not started");
        CloseProgram program(GetParam());
        // Counted after the constructor's refresh has logged its lines, so any increase comes from
        // the call below.
        const std::size_t lines = program.context->logger().tailSnapshot().size();
        program.run([&](WindowManager& wm) {
            // The constructor marks the manager as started, so that is taken back here.
            wm.startup.started = false;
            wm.closeAllWindowsOnDesktop(closeDisplay, 2);
            return true;
        });
        EXPECT_TRUE(program.alerts().empty());
        EXPECT_EQ(program.context->logger().tailSnapshot().size(), lines) << "and logs nothing";
    }
}

TEST_P(CloseAllTest, TheMinimapStaysClosedWhenNavigationDoesNotWakeIt) {
    CloseProgram program(GetParam(), "[minimap]\nwake-on-navigation = false\n");
    auto minimap = std::make_shared<MinimapController>();
    program.run([&](WindowManager& wm) {
        wm.collaborators.minimap = minimap;
        wm.closeAllWindowsOnDesktop(closeDisplay, 2);
        return true;
    });
    // Shows that the close went through, so the empty wake set is owed to the setting and not to a
    // close that never ran.
    EXPECT_FALSE(program.exists(101));
    EXPECT_TRUE(minimap->pendingWake().empty());
}

// The canvas's windows first, then the published content's, once each by
// id; minimised ones, ones without an element and quit applications' never.
TEST_P(CloseAllTest, ClosableWindowsComeFromTheCanvasAndThePublishedContent) {
    CloseProgram program(GetParam());
    const auto listed = program.run([&](WindowManager& wm) {
        Workspace& workspace = wm.context().host().workspace();
        const RunningApp editor = *workspace.application(501);
        const RunningApp drafts = *workspace.application(502);
        auto entry = [](const RunningApp& app, WindowNumber id, std::optional<AXElement> element, bool minimized) {
            SwitcherWindow window;
            window.app = app;
            window.windowID = id;
            window.element = element;
            window.minimized = minimized;
            return window;
        };
        DesktopContent content;
        // 101 repeats a canvas window with a different element, 302 is minimised and 303 has no
        // element, which leaves 301 and 304 to be added.
        content.windows = {entry(editor, 101, AXElement{501, 99, 0}, false),  // on the canvas already
                           entry(editor, 301, AXElement{501, 31, 0}, false),
                           entry(editor, 302, AXElement{501, 32, 0}, true),
                           entry(editor, 303, std::nullopt, false),
                           entry(drafts, 304, AXElement{502, 34, 0}, false)};
        wm.model.spaceContent[2] = content;
        return wm.windowIDsOnDesktop(closeDisplay, 2);
    });
    EXPECT_EQ(ids(listed), (std::vector<WindowNumber>{101, 102, 103, 201, 301, 304}));
    const auto first = std::find_if(listed.begin(), listed.end(), [](const auto& w) { return w.id == 101; });
    // The canvas has element 1 for window 101 and the published entry has 99, so the id tells
    // which source was kept.
    EXPECT_EQ(first->element.id, 1u) << "the canvas's element wins";

    ASSERT_TRUE(program.world.quit(502));
    // Lets the manager handle the quit before the list is asked for again.
    program.world.runUntilIdle();
    // Both windows of the quit application go: 201 from the canvas and 304 from the published
    // content.
    EXPECT_EQ(ids(program.run([&](WindowManager& wm) { return wm.windowIDsOnDesktop(closeDisplay, 2); })),
              (std::vector<WindowNumber>{101, 102, 103, 301}));
}

TEST_P(CloseAllTest, WindowsInFullScreenOrNoLongerTheirElementsAreSkippedSilently) {
    CloseProgram program(GetParam());
    const std::int64_t pressed = program.run([&](WindowManager& wm) {
        auto windows = wm.windowIDsOnDesktop(closeDisplay, 2);
        // 102 is suspended for full screen; 201's element now reads as another window.
        for (const auto& window : wm.model.canvases.at(SpaceKey{closeDisplay, 2})->windows)
            if (window->windowID == 102) window->nativeFullscreenSuspended = true;
        for (auto& window : windows)
            if (window.id == 201) window.element = AXElement{501, 1, 0};
        return wm.closeAll(windows);
    });
    // Of the four listed, only 101 closes: 102 is suspended, 103 has no close button and 201 no
    // longer matches its element.
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(program.exists(101));
    EXPECT_TRUE(program.exists(102));
    EXPECT_TRUE(program.exists(201));
    EXPECT_EQ(program.loggedCount("closeAll: wid="), 1u) << "only the window without a close button";
}

TEST_P(CloseAllTest, AWindowOnAFullScreenSpaceIsNotPressed) {
    CloseProgram program(GetParam());
    // Changes the World after the manager's refresh, so the manager's own canvas may still place
    // 101 on Desktop 2.
    program.world.window(101).window->spaces = {5};
    const std::int64_t pressed = program.run([&](WindowManager& wm) {
        // The element is the right one and has a close button, which leaves the Space as the
        // reason for not pressing.
        std::vector<ClosableWindow> one{{101, AXElement{501, 1, 0}}};
        return wm.closeAll(one);
    });
    EXPECT_EQ(pressed, 0);
    EXPECT_TRUE(program.exists(101));
}

}  // namespace
}  // namespace kestrune
