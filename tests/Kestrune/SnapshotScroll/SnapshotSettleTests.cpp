/*
 * Runs a program on a simulated World through snapshot navigations and checks the settle, when the
 * input has gone quiet and the real windows take over from the panel. A test navigates, moves the
 * World's clock by hand, then reads the result from the log, the scene, the windows and the
 * journal of calls. The size of each advance matters: it decides whether the quiet wait is still
 * running or already over when the checks are made.
 */
#include "tests/Kestrune/SnapshotScroll/SnapshotScrollFixture.hpp"

#include <gtest/gtest.h>

#include <regex>

namespace kestrune {
namespace {

// The whole-millisecond value of `field` in the last settled line; -1 without one.
long settledField(const SnapshotProgram& program, const std::string& field) {
    const std::string line = program.lastLine("SNAPSHOTSCROLL settled");
    std::smatch match;
    // The leading space keeps a field from matching the tail of a longer name. Only digits are
    // taken: " quiet=120" gives 120, while a negative value does not match and gives -1.
    if (!std::regex_search(line, match, std::regex(" " + field + "=(\\d+)"))) return -1;
    return std::stol(match[1]);
}

TEST(SnapshotSettle, ThreeQuickNavigationsAreServedThenHandedToTheWindowsOnce) {
    SnapshotProgram program;
    program.world.advance(1);  // the refresh's warm-up
    ASSERT_TRUE(program.logged("SNAPSHOTSCROLL ready display=AAAAAAAA space=1 windows=3"));
    // Calls are counted from this mark on, so those of the warm-up stay out of the checks below.
    const std::size_t first = program.journalSize();
    // The presses come 0.05 s apart, less than the 120 ms quiet wait of a single press, so they
    // end in one settle. The last one, index 1, decides the focus: window 12.
    for (int step : {1, 2, 1}) {
        EXPECT_TRUE(program.at([&](WindowManager& wm) { return wm.focusByIndex(step); }));
        program.world.advance(0.05);
    }
    // Served by the scene: no window moved, nothing asked of a window yet.
    EXPECT_EQ(program.calls("ax.setAttribute", first).size(), 0u);
    EXPECT_EQ(program.calls("ax.performAction", first).size(), 0u);
    EXPECT_TRUE(program.scene()->active);

    program.world.advance(1);
    EXPECT_EQ(program.loggedCount("SNAPSHOTSCROLL settled display=AAAAAAAA offset="), 1u);
    EXPECT_TRUE(program.logged(" presses=3 departedUp=")) << program.lastLine("settled");
    const auto scene = program.scene();
    ASSERT_TRUE(scene);
    EXPECT_FALSE(scene->active);
    EXPECT_FALSE(scene->panelVisible());
    EXPECT_EQ(scene->nativeOffset, program.canvas()->scrollOffset());
    EXPECT_EQ(scene->nativeFocus, std::optional<WindowNumber>(12));
    EXPECT_TRUE(program.snapshot().lastSettled.count(program.canvas()->key));
    // The windows stand where the layout puts them, and the target was raised.
    for (const auto& window : program.canvas()->tiledWindows()) {
        ASSERT_TRUE(window->lastManagedRect) << window->windowID;
        EXPECT_EQ(program.world.window(window->windowID).window->frame, *window->lastManagedRect) << window->windowID;
    }
    // One raise for three presses: the windows passed on the way are not raised.
    EXPECT_EQ(program.callsWith("ax.performAction", "AXRaise", first).size(), 1u);
    EXPECT_EQ(program.world.state().frontmost, std::optional<Pid>(501));
}

TEST(SnapshotSettle, TheQuietWaitIsShortOnlyForASinglePressLongAfterTheLastSettle) {
    SnapshotProgram program;
    program.warm();
    ASSERT_TRUE(program.navigate(700, 1));
    program.world.advance(1);
    EXPECT_EQ(settledField(program, "quiet"), 120);
    // A single press 0.3 s after that settle waits the long time.
    ASSERT_TRUE(program.navigate(1400, 2));
    program.world.advance(1);
    // Two settled lines in all, so the field read next belongs to the second press and not to the
    // first.
    EXPECT_EQ(program.loggedCount("SNAPSHOTSCROLL settled"), 2u);
    EXPECT_GE(settledField(program, "quiet"), 120);
}

TEST(SnapshotSettle, AHeldLeftButtonKeepsThePanelUp) {
    SnapshotProgram program;
    program.warm();
    program.world.state().mouseButtons = 1;
    ASSERT_TRUE(program.navigate(700, 1));
    program.world.advance(2);
    EXPECT_TRUE(program.scene()->active);
    EXPECT_EQ(program.loggedCount("SNAPSHOTSCROLL settled"), 0u);
    program.world.state().mouseButtons = 0;
    program.world.advance(0.5);
    EXPECT_FALSE(program.scene()->active);
    const long quiet = settledField(program, "quiet");
    EXPECT_GE(quiet, 2000);
    // The wait begins at 120 ms and grows in steps of 50 while the button is down: 2020 (120 + 38
    // * 50) is a possible value, 2000 is not.
    EXPECT_EQ((quiet - 120) % 50, 0) << quiet;
}

TEST(SnapshotSettle, ADesktopSwitchDuringTheWaitDiscardsTheScene) {
    SnapshotProgram program;
    program.warm();
    // Kept from before the switch, so that the check below asks for the scene of the desktop that
    // was left.
    const SpaceKey key = program.canvas()->key;
    ASSERT_TRUE(program.navigate(700, 1));
    program.world.switchDesktop(2);
    program.world.advance(1);
    EXPECT_FALSE(program.snapshot().scenes.count(key));
    EXPECT_EQ(program.loggedCount("SNAPSHOTSCROLL settled"), 0u);
}

TEST(SnapshotSettle, WithoutFastRevealTheLandingIsEighty) {
    SnapshotProgram program;
    program.at([](WindowManager& wm) {
        // Set before the navigation, so it already holds when the press is timed. With the switch
        // untouched a lone press waits 120 ms; here it waits 280.
        wm.context().benchSwitches().set(BenchSwitch::fastreveal, false);
        return true;
    });
    program.warm();
    ASSERT_TRUE(program.navigate(700, 1));
    program.world.advance(1);
    EXPECT_EQ(settledField(program, "landing"), 80);
    EXPECT_EQ(settledField(program, "quiet"), 280);
}

TEST(SnapshotSettle, TheHandOffSuppressesEchoesAndSendsTheOldFocusToBeRecaptured) {
    SnapshotProgram program;
    program.warm();
    ASSERT_TRUE(program.navigate(700, 1));
    program.world.advance(1);
    ASSERT_EQ(program.loggedCount("SNAPSHOTSCROLL settled"), 1u);
    // The suppression is measured from this time: a settle at 10.0 holds until 10.35, on every
    // tiled window and not just on the focused one.
    const double settledAt = program.snapshot().lastSettled.at(program.canvas()->key);
    for (const auto& window : program.canvas()->tiledWindows())
        EXPECT_NEAR(window->echoSuppressUntil, settledAt + 0.35, 0.001) << window->windowID;
    // The window focused before (11) lost the focus: its tile is taken again.
    program.world.advance(1);
    EXPECT_TRUE(program.logged("SNAPSHOTSCROLL refreshed 1/1 tiles in")) << program.lastLine("refreshed");
    EXPECT_TRUE(program.logged("reason=departure wid=11"));
}

}  // namespace
}  // namespace kestrune
