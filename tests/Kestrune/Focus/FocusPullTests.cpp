#include "tests/Kestrune/Navigation/NavigationFixture.hpp"

#include <gtest/gtest.h>

// Each pull reads the focus once, which the zoom hook's step marks.
// Focus events become one pull; with "navfocusdefer" on and an intent
// current, the pull waits for the navigation window; paused, nothing pulls.

namespace kestrune {
namespace {

TEST(FocusPull, ABurstGivesOnePullDeferredOnlyBehindAnOpenNavigationWindow) {
    NavigationProgram program;
    const AXEvent focused{AXEvent::FocusedWindowChanged{501, AXElement{501, 1, 0}}};
    program.run([&](WindowManager& wm) {
        for (int i = 0; i < 5; ++i) wm.handleWindowEvent(focused);
        EXPECT_TRUE(wm.focus.focusSyncQueued);
        EXPECT_EQ(wm.focusPullDelay(), 0) << "the switch is off at launch";
        return true;
    });
    EXPECT_EQ(program.stepCount("renewZoomActivationEcho"), 1u);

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
        wm.tileHosting.tilingPaused = true;
        wm.handleWindowEvent(focused);
        EXPECT_FALSE(wm.focus.focusSyncQueued);
        wm.tileHosting.tilingPaused = false;
        return true;
    });
    EXPECT_EQ(program.stepCount("renewZoomActivationEcho"), 0u);
}

}  // namespace
}  // namespace kestrune
