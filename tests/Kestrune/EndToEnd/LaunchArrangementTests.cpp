#include "tests/Kestrune/WindowManager/WindowManagerFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Motion/DesktopTransition.hpp"
#include "tests/TestPaths.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The arrangement the program reaches by itself after its launch on the
// default simulated Mac: two displays, tile hosting on.

namespace kestrune {
namespace {

constexpr const char* builtIn = "37D8832A-2D66-02CA-B9F7-8F30A301B230";

// The strip lays its last tiles out past the built-in display's right edge,
// over the second display, where their containers clip them; one of them
// ("Paper Tape", 402) refuses the strip's height. Nobody moved a window: each
// stays on the desktop it started on.
TEST(EndToEnd, AfterTheLaunchEveryWindowStaysOnItsDisplayThoughTheStripLaysTilesOverTheOther) {
    std::ifstream in(testSourceDir() + "/Sim/Scenarios/default.json");
    const std::string scenario((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ManagerProgram program("", {}, scenario);
    program.run([](WindowManager& wm) {
        // An idle transition driver would only poll: no Desktop changes here.
        wm.desktopTransition().suspended = true;
        wm.awaitAccessibilityTrust();
        return true;
    });
    program.world.advanceUntil([&] { return program.manager->startup.started; }, 5);
    ASSERT_TRUE(program.manager->startup.started);
    program.world.advance(2.0);
    ASSERT_TRUE(program.logged("tileHost: native resize wid=402")) << "the height refused";
    const auto [order, presented] = program.run([](WindowManager& wm) {
        std::vector<WindowNumber> ids;
        const auto& canvas = *wm.model.canvases.at(SpaceKey{builtIn, 3});
        for (const auto& w : canvas.windows) ids.push_back(w->windowID);
        const auto host = wm.model.tileHosts.host(402);
        return std::pair(ids, host ? host->presented.minX() : 0.0);
    });
    EXPECT_FALSE(program.logged("migrate wid="));
    EXPECT_EQ(order, (std::vector<WindowNumber>{101, 102, 301, 401, 402}));
    EXPECT_GE(presented, 1512.0) << "laid out past the display's edge";
}

}  // namespace
}  // namespace kestrune
