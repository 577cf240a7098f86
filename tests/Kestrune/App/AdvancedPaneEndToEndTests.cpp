/*
 * Works the Advanced settings pane of a launched program through its own controls, then measures
 * on the virtual clock that the behaviour follows the new value. One helper brings the program up
 * with the pane open and scrolled to its fine tuning, the other performs an action on a fresh
 * probe of the pane's view. Each test sets a value that way, then provokes the effect and times
 * it.
 */
#include "tests/Kestrune/App/AppDelegateFixture.hpp"
#include "tests/Kestrune/Pointer/EdgeWarpFixture.hpp"

#include "Kestrune/Preferences/GeneralSettingsView.hpp"
#include "Kestrune/Preferences/PreferencesRootView.hpp"
#include "Kestrune/Preferences/PreferencesWindowController.hpp"
#include "Kestrune/Views/ViewProbe.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// The Advanced tab's fine tuning on a launched program: the glide speed chosen
// in the pane is how long a navigation glide lasts, and the warp delay stepped
// there is how long the pointer must rest at an outer edge before it wraps.

namespace kestrune {
namespace {

// The order is fixed: the launch callbacks dereference the delegate that create() builds, and the
// pane is shown once the manager reports that it has started.
void advancedStarted(DelegateProgram& program) {
    program.create();
    program.world.scheduler().setRealWaitLimit(0.05);
    program.finishLaunching();
    program.world.advanceUntil([&] { return program.delegate->windowManager->startup.started; }, 5);
    program.world.advance(2.0);
    program.now([](AppDelegate& d) { d.preferences().show(PreferencesWindowController::Tab::advanced, std::nullopt); });
    program.world.advance(0.5);
    program.now([](AppDelegate& d) { d.preferences().rootView().generalPane().scrollTo("settings.advanced.fineTuning"); });
    program.world.advance(0.5);
}

// The action is captured by reference, which holds because now() runs the queued work before it
// returns.
void advancedAct(DelegateProgram& program, const std::function<void(ViewProbe&)>& action) {
    program.now([&](AppDelegate& d) {
        ViewProbe probe(d.preferences().hosting().view());
        action(probe);
    });
    program.world.advance(0.5);
}

TEST(AdvancedPaneEndToEnd, SlowChosenInThePaneMakesAFocusMoveGlideForPointThreeFiveSeconds) {
    DelegateProgram program({"kestrune"}, "[scrolling]\nnavigation-animation = \"glide\"\n");
    advancedStarted(program);
    // The third choice, index 2, is the one stored as 0.35.
    advancedAct(program, [](ViewProbe& probe) { EXPECT_TRUE(probe.select("settings.advanced.glideSpeed", 2)); });
    EXPECT_EQ(program.onLaneNow([&] {
        return program.context->sharedConfigStore()->value("scrolling.navigation-animation-seconds")->value;
    }), JSONValue(0.35));

    program.world.activate(501);
    program.world.advance(0.5);
    program.now([](AppDelegate& d) {
        d.windowManager->performCommand(CommandIdentity::fromID("scrollRight").value(), CommandOrigin::hotkey);
    });
    // Asking runs due work but moves no virtual time, so the loops below advance by whole frames
    // alone.
    const auto gliding = [&] { return program.onLaneNow([&] { return program.context->hostGlide().isActive(); }); };
    constexpr double frame = 1.0 / 60;
    int frames = 0;
    // The glide gets up to 30 frames, half a second, to begin. The assertion after the loop tells
    // a glide that did not start from one of the wrong length.
    while (!gliding() && frames < 30) {
        program.world.advance(frame);
        ++frames;
    }
    ASSERT_TRUE(gliding()) << "the focus move glides";
    // Both the start and the end are seen up to a frame late, hence the tolerance of two frames:
    // about 0.317 to 0.383 s passes. The 2 s bound turns an endless glide into a failure instead
    // of a hang.
    const double began = program.world.now();
    while (gliding() && program.world.now() - began < 2) program.world.advance(frame);
    EXPECT_NEAR(program.world.now() - began, 0.35, 2 * frame);
}

TEST(AdvancedPaneEndToEnd, TheWarpDelaySteppedToOneSecondHoldsThePointerAtTheEdgeThatLong) {
    using testing::edgeWarpOn;
    DelegateProgram program({"kestrune"}, edgeWarpOn + "delay = 0.95\n",
                            testing::edgeWarpScenario(testing::edgeWarpSideBySide()));
    advancedStarted(program);
    // One step up from the configured 0.95 gives 1.00, the text checked next.
    advancedAct(program, [](ViewProbe& probe) { EXPECT_TRUE(probe.step("settings.advanced.warpDelay.stepper", 1)); });
    program.now([](AppDelegate& d) {
        EXPECT_EQ(ViewProbe(d.preferences().hosting().view()).text("settings.advanced.warpDelay.value"), "1.00 s");
    });

    // B's far edge band is [3839, 3840): a push into it arms the warp.
    const auto move = [&](double x) {
        program.world.moveMouse(Point{x, 540});
        program.world.advance(0);
    };
    // 3800 lies short of the band and 3839.5 inside it, so the rest at the edge is counted from
    // the second move.
    move(3800);
    move(3839.5);
    // 0.97 s is past the old delay but short of the new one; the further 0.05 s makes 1.02 s, just
    // past the second.
    program.world.advance(0.97);
    EXPECT_EQ(program.world.state().pointer, (Point{3839.5, 540})) << "not at the old 0.95 s, nor before the second";
    program.world.advance(0.05);
    EXPECT_EQ(program.world.state().pointer, (Point{42, 540})) << "wrapped to A's left edge";
}

}  // namespace
}  // namespace kestrune
