#include "tests/Kestrune/Startup/StartupFixture.hpp"

#include <gtest/gtest.h>

#include <string>

// A move or resize notice goes to its observation and asks nothing more; a
// window whose application refuses its planned height is placed and then
// left alone, not placed again on every notice its refusal sends. A window
// not managed that its application moves onto a shown Desktop is adopted.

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

// The viewer's window, managed on display B's Desktop 2, is sent to Desktop 4
// behind it. Its application moving it there asks no refresh; moving it onto
// display A makes it join Desktop 1, shown there, where it is tiled.
TEST(WindowEvents, AWindowItsApplicationMovesOntoAShownDesktopIsAdopted) {
    StartupProgram program(true, "",
                           R"({ "id": 41, "element": 1, "title": "photo", "frame": [1700, 60, 700, 600], "spaces": [2] })");
    program.startNow();
    program.world.advance(3.0);
    const auto managedOn = [&](WindowNumber wid) {
        return program.run([wid](WindowManager& wm) -> SpaceId {
            for (const auto& [key, canvas] : wm.model.canvases)
                if (canvas->containsWindow(wid)) return key.spaceID;
            return 0;
        });
    };
    ASSERT_EQ(managedOn(41), 2u);
    ASSERT_TRUE(program.run([](WindowManager& wm) { return wm.sendToSpace(41, 4); }));
    program.world.advance(3.0);
    ASSERT_EQ(program.world.window(41).window->spaces, std::vector<SpaceId>{4});
    ASSERT_NE(managedOn(41), 2u);

    const std::size_t first = program.steps.size();
    ASSERT_TRUE(program.world.selfMove(41, Rect(1750, 80, 700, 600)));
    program.world.advance(0.5);
    EXPECT_TRUE(program.stepsStarting("refresh ", first).empty()) << "still on a Desktop not shown";

    ASSERT_TRUE(program.world.selfMove(41, Rect(100, 80, 700, 600)));
    ASSERT_EQ(program.world.window(41).window->spaces, std::vector<SpaceId>{1}) << "joined display A's Desktop";
    program.world.advance(1.0);
    EXPECT_EQ(managedOn(41), 1u);
}

}  // namespace
}  // namespace kestrune
