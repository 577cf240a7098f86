/*
 * Tests the controller from two sides: by calling it directly, and by letting the simulated world
 * act on its window as a user or the system would. The world's actions reach the controller as
 * window events, delivered when the world runs. The controller then updates the model's visibility
 * and calls the republish callback, whose virtual times the scene records in `republished`. Tests
 * about timing use `post`, which leaves the clock where it is, while the others use `run` and let
 * the world go idle.
 */
#include "tests/Kestrune/Preferences/SettingsWindowScene.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

// The Settings window's controller on the simulated Mac: the window it
// makes, what `show` does to the tab and the scroll target, the descriptor
// it publishes and the raise it answers, the republish throttle on the
// virtual clock, and the model's visibility through the window's events.

namespace kestrune {
namespace {

using Tab = PreferencesWindowController::Tab;
using testing::SettingsWindowScene;

TEST(SettingsWindow, IsMadeHiddenAndCentredAndComesBackAsItWasLeft) {
    SettingsWindowScene scene;
    const sim::PanelState* state = scene.state();
    ASSERT_NE(state, nullptr);
    EXPECT_FALSE(state->visible) << "made hidden";
    EXPECT_EQ(state->window.title, "Kestrune Settings");
    EXPECT_EQ(state->styleMask, 15u);
    EXPECT_EQ(state->window.layer, 3);
    EXPECT_EQ(state->collection, 257u);
    // The window is closed and shown again below, so it must outlive its close. A window released
    // on closing could not come back under the same number.
    EXPECT_FALSE(state->releasedWhenClosed);
    EXPECT_EQ(state->minContentSize, (Size{840, 600}));
    const Rect frame = scene.run([&] { return scene.panels().frame(scene.controller->window()); });
    EXPECT_EQ(frame.size, (Size{920, 720}));
    // A window 920 wide, centred on a screen 1920 wide, runs from 500 to 1420, with its middle at
    // 960.
    EXPECT_DOUBLE_EQ(frame.midX(), 960) << "centred across the screen";

    scene.show(Tab::mouse);
    EXPECT_TRUE(scene.state()->visible);
    EXPECT_TRUE(scene.state()->key);
    const WindowNumber number = scene.number();
    // Moves the window off its first place, so the comparison after the close shows that `show`
    // does not centre it again.
    ASSERT_TRUE(scene.world.userMovePanel(number, {40, 60}));
    scene.world.runUntilIdle();
    const Rect moved = scene.run([&] { return scene.panels().frame(scene.controller->window()); });
    scene.run([&] {
        scene.controller->close();
        return true;
    });
    EXPECT_FALSE(scene.state()->visible);
    scene.show(std::nullopt);
    EXPECT_EQ(scene.number(), number) << "the same window";
    EXPECT_EQ(scene.run([&] { return scene.panels().frame(scene.controller->window()); }), moved);
    EXPECT_EQ(scene.tab(), Tab::mouse) << "no tab: the last one";
}

TEST(SettingsWindow, ShowSetsTheTabAndTheScrollTargetAsItsArgumentsSay) {
    // Each case starts on Layout, so an expected Layout means that `show` left the tab alone. The
    // exact names "border" and "limelight" lead to Focus, whatever tab is asked for. Another
    // target is stored when a tab comes with it, as "Border" is with About; alone, as "gaps" is,
    // it leaves the earlier target standing.
    const struct {
        const char* name;
        std::optional<std::string> earlierTarget;
        std::optional<Tab> tab;
        std::optional<std::string> target;
        bool bridge;
        Tab expectedTab;
        std::optional<std::string> expectedTarget;
    } cases[] = {
        {"border beats the tab", std::nullopt, Tab::about, "border", false, Tab::focus, "border"},
        {"letter case matters", std::nullopt, Tab::about, "Border", false, Tab::about, "Border"},
        {"limelight without a tab", std::nullopt, std::nullopt, "limelight", false, Tab::focus, "limelight"},
        {"developer without the bridge", std::nullopt, Tab::developer, std::nullopt, false, Tab::general, std::nullopt},
        {"developer with the bridge", std::nullopt, Tab::developer, std::nullopt, true, Tab::developer, std::nullopt},
        {"a tab clears an earlier target", "border", Tab::rules, std::nullopt, false, Tab::rules, std::nullopt},
        {"neither changes neither", "border", std::nullopt, std::nullopt, false, Tab::layout, "border"},
        {"another target alone changes neither", "border", std::nullopt, "gaps", false, Tab::layout, "border"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, std::string> environment;
        if (c.bridge) environment["KESTRUNE_BRIDGE"] = "1";
        // A new process for each case, because the environment is fixed when the process is made
        // and no tab or target may carry over.
        SettingsWindowScene scene(environment);
        scene.run([&] {
            scene.model().setTab(Tab::layout);
            scene.model().setScrollTarget(c.earlierTarget);
            // An application that is not running, put in so that a list left unrefreshed by `show`
            // would be noticed.
            scene.model().setRunningApps({{"com.example.gone", "Gone", std::nullopt}});
            return true;
        });
        const std::size_t before = scene.republished.size();
        // Read in the turn of the show: the pane serves a target of its tab on the next one.
        EXPECT_EQ(scene.run([&] {
            scene.controller->show(c.tab, c.target);
            return scene.model().scrollTarget();
        }),
                  c.expectedTarget);
        EXPECT_EQ(scene.tab(), c.expectedTab);
        EXPECT_EQ(scene.run([&] { return scene.model().runningApps(); }),
                  (std::vector<AppChoice>{{"com.example.editor", "Editor", std::nullopt},
                                          {"com.apple.finder", "Finder", std::nullopt}}))
            << "the running applications afresh every time";
        EXPECT_TRUE(scene.isVisible());
        EXPECT_TRUE(scene.state()->key);
        EXPECT_GT(scene.republished.size(), before);
        // Showing the window also brings the program itself to the front, ahead of the other
        // applications.
        EXPECT_EQ(scene.run([&] { return scene.host->workspace().frontmostApplication()->pid; }), scene.host->pid());
    }
}

TEST(SettingsWindow, TheDescriptorListsTheShownWindowInTopLeftCoordinates) {
    SettingsWindowScene scene;
    const auto descriptor = [&] { return scene.run([&] { return scene.controller->utilityWindowDescriptor(); }); };
    EXPECT_EQ(descriptor(), std::nullopt) << "not shown yet";
    scene.show(std::nullopt);
    scene.run([&] {
        // Panels measure y upwards from the bottom of the screen, the descriptor downwards from
        // the top. A bottom edge at 200 and a height of 720 put the top edge at 920, which is 160
        // below the top of a screen 1080 high.
        scene.panels().setFrame(scene.controller->window(), Rect{100, 200, 920, 720}, true);
        return true;
    });
    auto shown = descriptor();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->id, scene.number());
    EXPECT_EQ(shown->title, "Kestrune Settings");
    EXPECT_EQ(shown->appName, "Kestrune");
    EXPECT_TRUE(shown->icon) << "the program's icon";
    EXPECT_EQ(shown->frame, (Rect{100, 160, 920, 720})) << "1080 - 200 - 720";
    EXPECT_TRUE(shown->isFocused);
    // Losing the key state keeps the window in the descriptor and changes just `isFocused`.
    // Miniaturizing or closing it removes the descriptor altogether.
    scene.world.resignPanelKey(scene.number());
    scene.world.runUntilIdle();
    EXPECT_FALSE(descriptor()->isFocused);

    ASSERT_TRUE(scene.world.miniaturizePanel(scene.number()));
    scene.world.runUntilIdle();
    EXPECT_EQ(descriptor(), std::nullopt) << "miniaturized";
    ASSERT_TRUE(scene.world.deminiaturizePanel(scene.number()));
    scene.world.runUntilIdle();
    EXPECT_TRUE(descriptor());
    scene.world.closePanel(scene.number());
    scene.world.runUntilIdle();
    EXPECT_EQ(descriptor(), std::nullopt) << "closed";
}

TEST(SettingsWindow, RaiseAnswersOnlyForTheWindowsNumberNow) {
    SettingsWindowScene scene;
    // The window has its number from the start, so the refusal that follows comes from its not
    // being shown and not from a wrong number.
    const WindowNumber number = scene.number();
    const auto raise = [&](WindowNumber id) { return scene.run([&] { return scene.controller->raise(id); }); };
    EXPECT_FALSE(raise(number)) << "never shown";
    scene.show(std::nullopt);
    EXPECT_FALSE(raise(number + 1));
    // The key state is taken away first, so `raise` has to give it back. The count is read after
    // the world is idle, which keeps the republish for the lost key out of the comparison.
    scene.world.resignPanelKey(number);
    scene.world.runUntilIdle();
    const std::size_t before = scene.republished.size();
    EXPECT_TRUE(raise(number));
    EXPECT_TRUE(scene.state()->key);
    EXPECT_GT(scene.republished.size(), before);
    scene.run([&] {
        scene.controller->close();
        return true;
    });
    EXPECT_FALSE(raise(number)) << "a raise kept after the close";
    EXPECT_FALSE(scene.state()->visible);
}

// A republish at t; moves at t + 0.01 and t + 0.04 give one call, at t +
// 0.09; a move long after republishes at once; a key change cancels what
// is pending; a close republishes on the next turn and not before.
TEST(SettingsWindow, MovesRepublishAtMostOncePerIntervalWithATrailingCall) {
    SettingsWindowScene scene;
    scene.show(std::nullopt);
    const WindowNumber number = scene.number();
    scene.republished.clear();
    // Calls the handler directly through `post`, so the clock does not move and `t` is exactly the
    // time of the republish. The delays below are measured from it.
    scene.post([&] { scene.controller->windowDidResignKey(); });
    const double t = scene.now();
    ASSERT_EQ(scene.republished, (std::vector<double>{t}));
    // The closing `advance(0)` delivers the move at the time it was made, before the caller looks
    // at the count.
    const auto moveAfter = [&](double seconds, double x) {
        scene.world.advance(seconds);
        ASSERT_TRUE(scene.world.userMovePanel(number, {x, 60}));
        scene.world.advance(0);
    };
    moveAfter(0.01, 10);
    moveAfter(0.03, 20);
    EXPECT_EQ(scene.republished.size(), 1u) << "both moves wait";
    scene.world.advance(0.1);
    ASSERT_EQ(scene.republished.size(), 2u);
    // The wait is counted from the last republish, at t. Counted from the first waiting move it
    // would end at t + 0.10, and from the second at t + 0.13.
    EXPECT_NEAR(scene.republished[1], t + 0.09, 1e-9);

    moveAfter(0.2, 30);
    ASSERT_EQ(scene.republished.size(), 3u) << "the interval had passed";
    EXPECT_NEAR(scene.republished[2], scene.now(), 1e-9);

    // Comes 0.02 after the last republish, so it waits. The key change republishes at once and
    // takes its place, and the 0.2 that follows runs well past the time it was due.
    moveAfter(0.02, 40);
    scene.post([&] { scene.controller->windowDidBecomeKey(); });
    EXPECT_EQ(scene.republished.size(), 4u) << "the key change at once";
    scene.world.advance(0.2);
    EXPECT_EQ(scene.republished.size(), 4u) << "and the pending one cancelled";

    // A drag of 120 moves a second for half a second: at most one call per interval and one trailing.
    scene.world.advance(1);
    scene.republished.clear();
    for (int step = 0; step < 60; ++step) moveAfter(1.0 / 120, 50 + step);
    scene.world.advance(0.2);
    // 0.5 / 0.09 is about 5.6, cut to 5. Two more allow for the call at the first move and the
    // trailing one, so the limit is 7.
    EXPECT_LE(scene.republished.size(), static_cast<std::size_t>(0.5 / 0.09) + 2);
    for (std::size_t i = 1; i < scene.republished.size(); ++i)
        EXPECT_GE(scene.republished[i] - scene.republished[i - 1], 0.09 - 1e-9);

    // The interval has passed by now, so this move republishes at once and starts a new one. The
    // next move falls inside it and is left waiting for the close to cancel.
    moveAfter(0.01, 200);
    moveAfter(0.01, 210);  // pending
    scene.republished.clear();
    scene.post([&] { scene.controller->close(); });
    const std::size_t closed = scene.republished.size();
    EXPECT_GE(closed, 1u) << "the resign of key at once, the close on the next turn";
    scene.world.advance(0.2);
    EXPECT_EQ(scene.republished.size(), closed) << "the pending one cancelled";
    EXPECT_EQ(scene.run([&] { return scene.controller->utilityWindowDescriptor(); }), std::nullopt);
}

// The model's visibility through each event, and the application's hide
// and unhide with no click in between: the window shows again, and the
// model says so (the keyboard pane is enabled again).
TEST(SettingsWindow, VisibilityFollowsTheWindowsEventsAndTheApplicationsHideAndUnhide) {
    SettingsWindowScene scene;
    scene.show(Tab::keyboard);
    const WindowNumber number = scene.number();
    const std::string keyboardPane = PreferencesRootView::paneID(PreferencesRootView::Pane::keyboard);
    // Reads the placed tree and not the model, so it also shows that the view was brought up to
    // date after the event.
    const auto keyboardEnabled = [&] { return scene.run([&] { return scene.probe().enabled(keyboardPane); }); };
    EXPECT_TRUE(keyboardEnabled());

    ASSERT_TRUE(scene.world.miniaturizePanel(number));
    scene.world.runUntilIdle();
    EXPECT_FALSE(scene.isVisible());
    EXPECT_FALSE(keyboardEnabled()) << "miniaturized";
    ASSERT_TRUE(scene.world.deminiaturizePanel(number));
    scene.world.runUntilIdle();
    EXPECT_TRUE(scene.isVisible());

    ASSERT_TRUE(scene.world.hideClient(scene.host->pid()));
    scene.world.runUntilIdle();
    EXPECT_FALSE(scene.isVisible());
    EXPECT_FALSE(keyboardEnabled()) << "hidden";
    EXPECT_TRUE(scene.state()->hiddenWithApp);
    ASSERT_TRUE(scene.world.unhideClient(scene.host->pid()));
    scene.world.runUntilIdle();
    EXPECT_TRUE(scene.isVisible()) << "unhidden without a click";
    EXPECT_TRUE(keyboardEnabled());

    // Hidden while miniaturized: the unhide leaves it off screen.
    ASSERT_TRUE(scene.world.miniaturizePanel(number));
    // The world does not run between these steps, and the window is still miniaturized when the
    // application comes back. The unhide alone must not count as the window being visible.
    ASSERT_TRUE(scene.world.hideClient(scene.host->pid()));
    ASSERT_TRUE(scene.world.unhideClient(scene.host->pid()));
    scene.world.runUntilIdle();
    EXPECT_FALSE(scene.isVisible());
    ASSERT_TRUE(scene.world.deminiaturizePanel(number));
    scene.world.runUntilIdle();

    scene.world.closePanel(number);
    scene.world.runUntilIdle();
    EXPECT_FALSE(scene.isVisible()) << "closed by the user";
    // The handler is called by hand, with no `show` before it: becoming key is enough for the
    // model to count the window as visible again.
    scene.post([&] { scene.controller->windowDidBecomeKey(); });
    EXPECT_TRUE(scene.isVisible());
}

}  // namespace
}  // namespace kestrune
