#include "tests/Kestrune/Startup/StartupFixture.hpp"

#include <gtest/gtest.h>

#include <string>

// A move or resize notice goes to its observation and asks nothing more; a
// window whose application refuses its planned height is placed and then
// left alone, not placed again on every notice its refusal sends.

namespace kestrune {
namespace {

TEST(WindowEvents, AMoveOrResizeAsksForNoRefreshAndAVisibilityChangeForOneAfterFiftyMilliseconds) {
    StartupProgram program;
    program.startNow();
    program.world.runUntilIdle();
    std::size_t first = program.steps.size();
    program.now([](WindowManager& wm) {
        wm.handleWindowEvent(AXEvent{AXEvent::WindowResized{editorPid, AXElement{editorPid, 1, 0}}});
    });
    program.world.advance(0.2);
    EXPECT_TRUE(program.stepsStarting("refresh ", first).empty());

    first = program.steps.size();
    const double at = program.world.now();
    program.now([](WindowManager& wm) {
        wm.handleWindowEvent(AXEvent{AXEvent::WindowVisibilityChanged{editorPid, AXElement{editorPid, 1, 0}}});
    });
    program.world.advance(0.2);
    ASSERT_FALSE(program.stepsStarting("refresh ", first).empty());
    EXPECT_NEAR(program.stepTimes("refresh ", first).front() - at, 0.05, 1e-9);
}

TEST(WindowEvents, AWindowThatRefusesItsPlannedHeightIsPlacedOnceAndNotOverAndOver) {
    // Alone on the second display, whose strip plans it taller than 700.
    StartupProgram program(true, "",
                           R"({ "id": 41, "element": 1, "title": "photo", "frame": [1700, 60, 700, 600],
                                "spaces": [2], "max": [1000, 700] })");
    const auto writes = [&](std::size_t from) {
        std::size_t n = 0;
        for (const auto& call : program.calls("ax.setAttribute", from))
            n += call.find("element(502, 1)") != std::string::npos;
        return n;
    };
    program.startNow();
    program.world.advance(3.0);
    ASSERT_GT(writes(0), 0u) << "placed";
    ASSERT_EQ(program.world.window(41).window->frame.height(), 700.0) << "its application kept it at 700";
    const std::size_t first = program.journalSize();
    program.world.advance(2.0);
    EXPECT_EQ(writes(first), 0u) << "left where its application keeps it";
}

}  // namespace
}  // namespace kestrune
