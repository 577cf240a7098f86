#include "tests/Kestrune/Navigation/NavigationFixture.hpp"

#include <gtest/gtest.h>

// Each pull reads the focus and asks the zoom overview whether the change is
// the echo of its own give-back: with one recorded for the editor, a pull
// leaves the raise echo. Focus events become one pull; with "navfocusdefer"
// on and an intent current, the pull waits for the navigation window;
// paused, nothing pulls.

namespace kestrune {
namespace {

TEST(FocusPull, ABurstGivesOnePullDeferredOnlyBehindAnOpenNavigationWindow) {
    NavigationProgram program;
    const AXEvent focused{AXEvent::FocusedWindowChanged{501, AXElement{501, 1, 0}}};
    const auto followEditor = [](WindowManager& wm) {
        wm.focus.raiseEcho.reset();
        wm.zoomOverview.activation.zoomActivationFollow = ZoomActivationState::Follow{
            *wm.context().host().workspace().application(501), 11, static_cast<int>(wm.focus.focusPinGeneration),
            wm.context().host().processInfo().uptime()};
    };
    program.run([&](WindowManager& wm) {
        followEditor(wm);
        for (int i = 0; i < 5; ++i) wm.handleWindowEvent(focused);
        EXPECT_TRUE(wm.focus.focusSyncQueued);
        EXPECT_EQ(wm.focusPullDelay(), 0) << "the switch is off at launch";
        return true;
    });
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.focus.raiseEcho && wm.focus.raiseEcho->pid == 501; }))
        << "the pull asked for the echo";

    const auto delays = program.run([](WindowManager& wm) {
        wm.context().benchSwitches().set(BenchSwitch::navfocusdefer, true);
        const double none = wm.focusPullDelay();
        wm.noteFocusIntent(12, 501, true);
        const double now = wm.context().host().processInfo().uptime();
        wm.context().deadlines().navigationActiveUntil = now + 0.3;
        const double open = wm.focusPullDelay();
        wm.context().deadlines().navigationActiveUntil = now + 0.01;
        const double closing = wm.focusPullDelay();
        wm.context().deadlines().navigationActiveUntil = now;
        return std::vector{none, open, closing, wm.focusPullDelay()};
    });
    const std::vector<double> expected{0, 0.3, 0.05, 0};
    ASSERT_EQ(delays.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(delays[i], expected[i], 1e-9) << i;

    program.steps.clear();
    program.run([&](WindowManager& wm) {
        followEditor(wm);
        wm.tileHosting.tilingPaused = true;
        wm.handleWindowEvent(focused);
        EXPECT_FALSE(wm.focus.focusSyncQueued);
        wm.tileHosting.tilingPaused = false;
        return true;
    });
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.focus.raiseEcho.has_value(); }));
}

}  // namespace
}  // namespace kestrune
