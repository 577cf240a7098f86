/*
 * Exercises the marker panels by which desktop transitions read where a Desktop is on screen. Each
 * test builds a simulated host and calls the transition code through `now`, then checks either the
 * World's panel or the transition's own marker records. A marker for the current Desktop is
 * available at once, while one for another Desktop goes from pending to placed or skipped over
 * repeated `ensure` calls. Those answers depend on the virtual clock, so the order and size of the
 * `advance` steps matter.
 */
#include "tests/Kestrune/Motion/HostGlideFixture.hpp"

#include "Kestrune/Motion/DesktopTransition.hpp"

#include <gtest/gtest.h>

// Desktop motion markers on display H: Desktop 1 current, Desktop 2 beside it.

namespace kestrune {
namespace {

struct MarkerProgram : HostGlideProgram {
    MarkerProgram() : HostGlideProgram(0) {
        // Looked up once and reused by every call in a test. The result is dereferenced unchecked,
        // so the host display must already be in the display model here.
        display = now([&](WindowManager&) { return *displayInfoForUUID(context->displayModel(), hostDisplay); });
    }
    MarkerPlacement ensure(SpaceId space) {
        return now([&](WindowManager& wm) { return wm.desktopTransition().ensureMarker(display, space); });
    }
    DesktopTransition& transition() { return manager->desktopTransition(); }
    DisplayInfo display;
};

TEST(DesktopMarker, TheCurrentDesktopsMarkerIsANearlyInvisibleStripOfTheDisplay) {
    MarkerProgram program;
    const auto marker = program.now([&](WindowManager& wm) {
        // Desktop 2 is not current, so asking for its marker this way yields nothing.
        EXPECT_FALSE(wm.desktopTransition().currentMarker(program.display, 2));
        return wm.desktopTransition().currentMarker(program.display, 1);
    });
    ASSERT_TRUE(marker);
    const WindowNumber number = program.now([&](WindowManager&) { return program.host->panels().windowNumber(*marker); });
    const auto* panel = program.world.panel(number);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->window.title, DesktopTransition::markerTitle);
    EXPECT_EQ(panel->window.layer, 0);
    EXPECT_EQ(panel->window.alpha, 0.01);
    EXPECT_EQ(panel->collection, 72u);
    EXPECT_TRUE(panel->ignoresMouse);
    EXPECT_FALSE(panel->joinsAllSpaces);
    EXPECT_EQ(panel->window.spaces, std::vector<SpaceId>{1});
    // Full display width but one point high. Its left edge at x = 0 is what the first reading
    // below returns.
    EXPECT_EQ(panel->window.frame, (Rect{0, 27, 1600, 1}));
    // The same marker next time; the readings give its left edge on screen.
    EXPECT_EQ(program.now([&](WindowManager& wm) { return wm.desktopTransition().currentMarker(program.display, 1); }),
              marker);
    const auto readings = program.now([&](WindowManager&) {
        // No panel has number 9999: it must be absent from the result, not reported with a default
        // position.
        const WindowNumber asked[] = {number, 9999};
        return DesktopTransition::windowPositions(program.host->graphics(), asked);
    });
    EXPECT_EQ(readings, (std::map<WindowNumber, DesktopTransition::Reading>{{number, {0, true}}}));
    // Read again in the room of the last reading: what moved since reads where it is now.
    program.world.panel(number)->window.frame.origin.x = 40;
    const auto again = program.now([&](WindowManager&) {
        // The unknown number now comes first, so a reading matched by its place in the list
        // instead of by window number would fail.
        const WindowNumber asked[] = {9999, number};
        return DesktopTransition::windowPositions(program.host->graphics(), asked);
    });
    EXPECT_EQ(again, (std::map<WindowNumber, DesktopTransition::Reading>{{number, {40, true}}}));
    program.world.panel(number)->window.frame.origin.x = 0;
    // Closed by the teardown: no longer read.
    program.now([&](WindowManager& wm) {
        wm.desktopTransition().endAll();
        return true;
    });
    EXPECT_EQ(program.world.panel(number), nullptr);
}

TEST(DesktopMarker, AnotherDesktopsMarkerIsPendingFirstAndPlacedOnceReadBack) {
    MarkerProgram program;
    EXPECT_EQ(program.ensure(1), MarkerPlacement::skipped);  // the current desktop
    const SpaceId fullScreen = program.world.addFullscreenSpace(0);
    EXPECT_EQ(program.ensure(fullScreen), MarkerPlacement::skipped);
    // Neither skipped request may leave a marker behind.
    EXPECT_TRUE(program.now([&](WindowManager& wm) { return wm.desktopTransition().markers.empty(); }));
    EXPECT_EQ(program.ensure(2), MarkerPlacement::pending);
    program.world.advance(0.1);
    EXPECT_EQ(program.ensure(2), MarkerPlacement::pending);  // before its time: nothing checked
    // 0.1 + 0.15 reaches the 0.25 s at which the first check is due.
    program.world.advance(0.15);
    EXPECT_EQ(program.ensure(2), MarkerPlacement::placed);
    // Being placed also removes the pending record, so no further retry is due.
    EXPECT_TRUE(program.now([&](WindowManager& wm) { return wm.desktopTransition().pendingMarkers.empty(); }));
}

// A marker whose move never lands is moved six times, 0.25 to 4 s apart, then
// skipped for 60 s with one line.
TEST(DesktopMarker, AMarkerThatNeverLandsBacksOffThenIsSkipped) {
    MarkerProgram program;
    program.addFault(axFault("bridge.performAsync", {}, "drop"));
    std::vector<double> waits;
    EXPECT_EQ(program.ensure(2), MarkerPlacement::pending);
    for (int attempt = 0; attempt < 6; ++attempt) {
        // Copies the record out. `begin()` is valid because every pass starts after a pending
        // answer, which keeps the single entry in the map.
        const auto record = program.now([&](WindowManager& wm) { return wm.desktopTransition().pendingMarkers.begin()->second; });
        // `nextAt` is an absolute uptime, so the difference is the time left, and advancing by it
        // lands on the due moment.
        const double wait = record.nextAt - program.uptime();
        waits.push_back(wait);
        program.world.advance(wait);
        const MarkerPlacement answer = program.ensure(2);
        // Attempts 0 to 4 schedule another wait; the sixth, at 11.75 s in total, gives up.
        EXPECT_EQ(answer, attempt < 5 ? MarkerPlacement::pending : MarkerPlacement::skipped) << attempt;
    }
    // The wait doubles until it reaches 4 s, then stays there.
    const std::vector<double> expected{0.25, 0.5, 1, 2, 4, 4};
    ASSERT_EQ(waits.size(), expected.size());
    for (std::size_t i = 0; i < waits.size(); ++i) EXPECT_NEAR(waits[i], expected[i], 1e-6) << i;
    EXPECT_TRUE(program.logged("desktop transition: marker for space 2 never read back, skipping it for 60 s"));
    program.world.advance(59);
    // Asking during the skip must not extend it: one second later, at exactly 60 s, the marker is
    // tried afresh.
    EXPECT_EQ(program.ensure(2), MarkerPlacement::skipped);
    program.world.advance(1);
    EXPECT_EQ(program.ensure(2), MarkerPlacement::pending);
}

}  // namespace
}  // namespace kestrune
