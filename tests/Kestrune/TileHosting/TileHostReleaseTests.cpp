/*
 * Hands hosted windows back to their desktop and checks where window, container and registry entry
 * end up. A successful release clears the admitted flag but keeps the host registered, while a
 * refused one leaves the window admitted in its container. Most tests refresh first, because that
 * is what creates the hosts, and then call releaseTileHost through the helper below. The last one
 * lets a whole hosting pass do the releasing.
 */
#include "tests/Kestrune/TileHosting/HostedStripFixture.hpp"

#include <gtest/gtest.h>

// The release of a tile host: the window handed back to its desktop, the
// container left registered, hidden and empty.

namespace kestrune {
namespace {

// True means that the window is no longer held by a container, which includes a window that had no
// host. The optional frame is passed on for the overview case tested further down.
bool release(HostedStripProgram& program, WindowNumber window, std::optional<Rect> expected = std::nullopt) {
    return program.run([&](WindowManager& wm) { return wm.releaseTileHost(window, expected); });
}

std::optional<std::vector<SpaceId>> spacesOf(HostedStripProgram& program, WindowNumber window) {
    return program.run([&](WindowManager& wm) { return wm.context().spaceMover().bridgedSpacesForWindow(window); });
}

TEST(TileHostRelease, AWindowWithoutAHostIsReleasedAtOnce) {
    HostedStripProgram program;
    // No refresh has run, so window 11 has no host and there is nothing to undo.
    EXPECT_TRUE(release(program, 11));
}

TEST(TileHostRelease, AReleasedWindowIsBackOnItsDesktopAndItsContainerStaysEmptyAndHidden) {
    HostedStripProgram program;
    program.refresh();
    // A copy from before the release, so that the container can still be looked up by its Space
    // number whatever the release changes in the entry.
    const TileHost before = *program.host(11);
    EXPECT_TRUE(release(program, 11));
    const auto after = program.host(11);
    ASSERT_TRUE(after) << "a released host stays registered";
    EXPECT_FALSE(after->admitted);
    // Released is not the same as hidden: the container is out of sight, yet the host's hidden
    // flag, which marks a hidden application, stays clear.
    EXPECT_FALSE(after->hidden);
    EXPECT_EQ(spacesOf(program, 11), std::optional(std::vector<SpaceId>{1}));
    const auto* container = program.world.container(before.space);
    ASSERT_TRUE(container);
    EXPECT_FALSE(container->shown);
    EXPECT_TRUE(program.run([&](WindowManager& wm) {
        return wm.context().skyLight().windowsOnSpace(before.space, true);
    })->empty());
    EXPECT_FALSE(program.logged("native release verified")) << "only exclusive hosts say so";
}

// A window the release moves back inside its display (its frame hangs off a
// display that shrank) is recorded where it now stands: a later placement at
// its old slot must write again, not take it for already there.
TEST(TileHostRelease, AWindowMovedBackOnItsDisplayIsRecordedWhereItNowStands) {
    HostedStripProgram program;
    program.refresh();
    program.run([&](WindowManager&) {
        // This frame ends at 1400 + 700 = 2100, which is 500 points past the display's right edge
        // at 1600.
        program.world.window(11).window->frame = Rect{1400, 60, 700, 600};
        return true;
    });
    EXPECT_TRUE(release(program, 11));
    const Rect now = program.run([&](WindowManager&) { return program.world.window(11).window->frame; });
    EXPECT_LE(now.maxX(), 1600) << "the release brings the window inside its display";
    const auto strip = program.canvas();
    const auto recorded = program.run([&](WindowManager&) {
        for (const auto& w : strip->windows)
            if (w->windowID == 11) return w->lastManagedRect;
        // Reached if the strip does not list window 11. The empty value then fails the comparison
        // below.
        return std::optional<Rect>();
    });
    // Compared with the frame read back after the release rather than with fixed numbers, so the
    // record has to follow wherever the window really went.
    EXPECT_EQ(recorded, std::optional(now));
}

TEST(TileHostRelease, AForeignMemberBlocksTheRelease) {
    // The viewer's window 21 turns up in the editor's container too.
    HostedStripProgram program(tileHostingScenario);
    program.refresh();
    const TileHost host = *program.host(11);
    // Window 21 is put into the container of window 11 from outside, so the release finds a member
    // there that it did not place.
    program.run([&](WindowManager& wm) { return wm.context().spaceMover().addWindowsToSpace(21, host.space); });
    EXPECT_FALSE(release(program, 11));
    EXPECT_TRUE(program.logged("WARN  tileHost: release found foreign member wid=11 member=21"));
    EXPECT_TRUE(program.host(11)->admitted) << "the window stays in its container";
}

TEST(TileHostRelease, TheFaultSwitchFailsEveryHostedRelease) {
    HostedStripProgram program(hostedStripScenario, {{"KESTRUNE_FAIL_TILE_RELEASE", "1"}});
    program.refresh();
    EXPECT_FALSE(release(program, 11));
    EXPECT_TRUE(program.host(11)->admitted);
    // Having no host is settled before the fault switch counts, so window 99 is released even with
    // the switch on.
    EXPECT_TRUE(release(program, 99)) << "a window without a host still goes";
}

TEST(TileHostRelease, AnExpectedFrameCountsOnlyInsideItsOverviewEpisodeAndWithinAPoint) {
    // With no episode held even an exact frame is refused. Within one, 0.9 points off is accepted
    // and 1.1 is not.
    const struct {
        bool held;
        double off;
        bool released;
    } cases[] = {{false, 0, false}, {true, 0.9, true}, {true, 1.1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.held << " " << c.off);
        HostedStripProgram program;
        program.refresh();
        const Rect frame = *program.run([](WindowManager& wm) {
            return wm.context().axClient().readFrame(wm.model.tileHosts.at(11).element);
        });
        program.run([&](WindowManager& wm) {
            wm.tileHosting.tileOverviewHeld = c.held;
            // The host gets the current generation, so it belongs to the present episode and the
            // outcome depends only on the held flag and the offset.
            wm.model.tileHosts.at(11).overviewGeneration = wm.missionControl.tileOverviewGeneration;
            return true;
        });
        // The origin is shifted on both axes from the frame really read, and the size is left
        // alone.
        const Rect expected{frame.minX() + c.off, frame.minY() + c.off, frame.width(), frame.height()};
        EXPECT_EQ(release(program, 11, expected), c.released);
    }
}

TEST(TileHostRelease, WithHostingOffEveryPassReleasesTheHostsFirst) {
    HostedStripProgram program;
    program.refresh();
    const std::vector<std::string> reasons = program.run([](WindowManager& wm) {
        wm.setTileHostFailed(true);
        // Emptied after hosting is switched off and before the pass, so the list returned holds
        // just the reasons that hostAll adds.
        wm.glidePass.glidePassReasons.clear();
        auto canvas = wm.model.canvases.at(SpaceKey{hostDisplay, 1});
        const auto display = *displayInfoForUUID(wm.context().displayModel(), hostDisplay);
        wm.hostAll(*canvas, display, {display}, {}, std::nullopt, false, false);
        return wm.glidePass.glidePassReasons;
    });
    EXPECT_EQ(reasons, std::vector<std::string>{"no-hosting"});
    // A single pass has to release all four hosts of the strip, and each window must be back on
    // Space 1 and nowhere else.
    for (WindowNumber window : {11, 12, 13, 14}) {
        EXPECT_FALSE(program.host(window)->admitted) << window;
        EXPECT_EQ(spacesOf(program, window), std::optional(std::vector<SpaceId>{1})) << window;
    }
}

}  // namespace
}  // namespace kestrune
