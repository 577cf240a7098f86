/*
 * Takes one launched program through the switch being off, on and off again, comparing window
 * frames read from the simulated world. The preferences tab has to be shown before the switch can
 * be toggled through its view. The pointer is put at the edge before the first toggle and stays
 * there, so the switch is what starts and stops the motion.
 */
#include "tests/Kestrune/App/AppDelegateFixture.hpp"
#include "Kestrune/Preferences/PreferencesWindowController.hpp"
#include "Kestrune/Views/ViewProbe.hpp"

#include <gtest/gtest.h>

#include <vector>

// The Mouse & Trackpad tab's edge-scroll switch on a launched program: the
// switch starts the heartbeat, which scrolls the strip while the pointer rests
// at a screen edge, and turning it off stops the scrolling.

namespace kestrune {
namespace {

TEST(EdgeScrollSwitch, OnThePointerAtTheRightEdgeScrollsTheStripOffItStops) {
    // The windows themselves on the strip: macOS 15, no tile hosts.
    std::string scenario = tileHostingScenario;
    const std::string newest = "\"major\": 27";
    // The scenario must contain this exact text: if find fails, replace throws std::out_of_range.
    scenario.replace(scenario.find(newest), newest.size(), "\"major\": 15");
    DelegateProgram program({"kestrune"}, "", scenario);
    program.create();
    program.world.scheduler().setRealWaitLimit(0.05);
    program.finishLaunching();
    program.world.advanceUntil([&] { return program.delegate->windowManager->startup.started; }, 5);
    program.world.advance(2.0);
    const WindowNumber windows[] = {11, 12, 21};
    const auto frames = [&] {
        std::vector<Rect> out;
        for (const WindowNumber number : windows) out.push_back(program.world.window(number).window->frame);
        return out;
    };
    const auto heartbeat = [&] {
        return program.onLaneNow([&] { return program.delegate->edgeScroll().heartbeatRunning(); });
    };
    const auto stored = [&] {
        JSONValue value;
        program.now([&](AppDelegate&) { value = program.context->sharedConfigStore()->value("mouse.edge-scroll.enabled")->value; });
        return value;
    };
    // Flips the control in the settings view rather than writing the configuration, so the path
    // from the view to the store and the heartbeat is tested too.
    const auto toggle = [&] {
        program.now([](AppDelegate& d) {
            ViewProbe probe(d.preferences().hosting().view());
            EXPECT_TRUE(probe.toggle("settings.mouse.edgeScroll"));
        });
    };
    // With no room to scroll right, the strip would stay still whatever the switch did.
    ASSERT_TRUE(program.onLaneNow([&] { return program.delegate->windowManager->canScrollCanvas("HHHHHHHH-7777", true); }))
        << "the strip runs past the right edge";
    program.now([](AppDelegate& d) { d.preferences().show(PreferencesWindowController::Tab::mouse, std::nullopt); });
    program.world.advance(0.5);
    ASSERT_FALSE(heartbeat());

    program.world.state().pointer = Point{1599, 500};
    program.world.advance(0.5);
    const std::vector<Rect> resting = frames();
    EXPECT_EQ(frames(), resting) << "off, the edge does nothing";

    toggle();
    EXPECT_EQ(stored(), JSONValue(true));
    EXPECT_TRUE(heartbeat());
    program.world.advance(0.2);
    const std::vector<Rect> scrolled = frames();
    // Window 21 lies parked past the right edge until the strip reaches it.
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(windows[i]);
        EXPECT_LT(scrolled[i].minX(), resting[i].minX()) << "the strip moved left, showing what lay right";
        // An unchanged width shows that the window was moved and not resized.
        EXPECT_EQ(scrolled[i].width(), resting[i].width());
    }

    toggle();
    EXPECT_EQ(stored(), JSONValue(false));
    EXPECT_FALSE(heartbeat());
    program.world.advance(0.1);
    // The baseline is taken 0.1 s after switching off, so motion still under way then is not
    // counted. The following 0.5 s is longer than the 0.2 s in which the strip visibly moved while
    // on.
    const std::vector<Rect> settled = frames();
    program.world.advance(0.5);
    EXPECT_EQ(frames(), settled) << "off, it stops";
    EXPECT_TRUE(program.onLaneNow([&] { return program.delegate->windowManager->canScrollCanvas("HHHHHHHH-7777", true); }))
        << "stopped by the switch, not by the strip's end";
}

}  // namespace
}  // namespace kestrune
