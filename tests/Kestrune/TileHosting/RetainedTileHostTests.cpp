/*
 * Checks what becomes of tile hosts that were marked as kept for a Desktop switch: restored, left
 * waiting, forgotten, swept with a vanished Desktop, or torn down. RetainedProgram hosts the
 * strip, takes a hold and then drops that hold, so its tests start from hosts that are still
 * marked as kept. A test then changes the simulated World or the stored host records, calls into
 * WindowManager, and compares the model's host with the container the World reports. Hosting has
 * to come before the hold, because the hold marks hosts that already exist.
 */
#include "tests/Kestrune/TileHosting/HostedStripSetUp.hpp"

#include <gtest/gtest.h>

// Hosts kept through a Desktop switch, restored or forgotten afterwards, and
// hosts of vanished displays and Desktops.

namespace kestrune {
namespace {

// The hosted strip with a full-screen Space 3 beside Desktops 1 and 2.
const std::string& withFullScreenSpace() {
    // The static string keeps the returned reference valid and is edited on the first call alone.
    // Later calls see "fullScreen" and return early; searching again for the closed list `[1, 2]`
    // could find nothing, and replace would then throw on npos.
    static std::string scenario = hostedStripScenario;
    if (scenario.find("fullScreen") != std::string::npos) return scenario;
    const std::string desktops = "\"desktops\": [1, 2]";
    scenario.replace(scenario.find(desktops), desktops.size(),
                     "\"desktops\": [1, 2, { \"id\": 3, \"type\": \"fullScreen\" }]");
    return scenario;
}

struct RetainedProgram : HostedStripProgram {
    RetainedProgram() : HostedStripProgram(withFullScreenSpace()) {
        // Order matters here: without hosts in place, the hold below would have nothing to mark as
        // kept.
        hostStrip(*this);
        now([](WindowManager& wm) {
            wm.holdHostsForDesktopSwitch(hostDisplay, 2, false);
            // The display went nowhere; the hold is gone, its hosts stay kept.
            wm.mutateTileSpaceSwitches([](WindowManager::TileSpaceSwitches& holds) {
                holds.clear();
                return true;
            });
            return true;
        });
    }
    void restore(WindowNumber window, SpaceId current) {
        now([&](WindowManager& wm) {
            wm.restoreRetainedTile(window, current);
            return true;
        });
    }
    // Adds a Space and keeps the ones the window already has, so it ends up in its container and
    // on the other Space at once.
    void alsoOn(WindowNumber window, SpaceId space) { world.anyWindow(window)->spaces.push_back(space); }
    bool shown(WindowNumber window) {
        // Dereferences the host, so the window must still have one. A container the World no
        // longer knows counts as not shown.
        const auto* container = world.container(host(window)->space);
        return container && container->shown;
    }
};

TEST(RetainedTileHost, AWindowGoneToFullScreenOrAnotherDesktopLosesItsHost) {
    RetainedProgram program;
    // Read before restoring, since the host record that names the container is gone afterwards.
    const SpaceId container = program.host(11)->space;
    program.alsoOn(11, 3);
    program.alsoOn(12, 2);
    // Desktop 1 is passed as current, while 11 is also on the full-screen Space 3 and 12 on
    // Desktop 2. Both therefore count as gone elsewhere, and restoring forgets them instead of
    // showing them.
    program.restore(11, 1);
    program.restore(12, 1);
    for (WindowNumber window : {11, 12}) {
        EXPECT_FALSE(program.host(window)) << window;
        EXPECT_TRUE(program.logged("tileHost: forget wid=" + std::to_string(window) +
                                   " via restoreRetainedTile(_:current:)"));
    }
    EXPECT_EQ(program.world.container(container), nullptr);
}

TEST(RetainedTileHost, AWindowResizedMeanwhileIsShownAtItsNewFrame) {
    RetainedProgram program;
    const Rect resized{300, 200, 640, 480};
    program.run([](WindowManager& wm) {
        // Both windows get an accepted size but only 13 is resized below, so 11 shows that
        // restoring alone does not discard the entry.
        wm.tileHosting.tileSizeAccepted[13] = Size{700, 600};
        wm.tileHosting.tileSizeAccepted[11] = Size{700, 600};
        return true;
    });
    ASSERT_TRUE(program.world.selfMove(13, resized));
    program.restore(13, 1);
    program.restore(11, 1);
    const auto host = program.host(13);
    ASSERT_TRUE(host);
    // The host takes the frame the window has now, 640 by 480 at (300, 200), not the one recorded
    // when it was kept.
    EXPECT_EQ(host->native, resized);
    EXPECT_FALSE(host->retainedForSpaceSwitch);
    EXPECT_TRUE(program.shown(13));
    EXPECT_TRUE(program.logged("tileHost: show retained wid=13"));
    program.run([](WindowManager& wm) {
        EXPECT_FALSE(wm.tileHosting.tileSizeAccepted.count(13)) << "resized: the accepted size no longer stands";
        EXPECT_TRUE(wm.tileHosting.tileSizeAccepted.count(11)) << "unchanged";
        return true;
    });
}

TEST(RetainedTileHost, AStackHiddenHostIsNotShownAndAHostOffTheCurrentDesktopWaits) {
    RetainedProgram program;
    program.run([](WindowManager& wm) {
        // `auto` copies the record, so the change reaches the model only through store.
        auto host = wm.model.tileHosts.at(14);
        host.stackHidden = true;
        wm.model.tileHosts.store(host);
        return true;
    });
    program.restore(14, 1);
    EXPECT_FALSE(program.shown(14));
    // The kept mark is cleared even though nothing is shown; hiding by the stack outranks the
    // restore, but the switch is over for this host.
    EXPECT_FALSE(program.host(14)->retainedForSpaceSwitch);
    EXPECT_FALSE(program.logged("show retained wid=14"));

    // Host 12 belongs to Desktop 1 and 2 is named as current, so it keeps its mark for a later
    // restore.
    program.restore(12, 2);
    EXPECT_TRUE(program.host(12)->retainedForSpaceSwitch) << "its Desktop is not current";
    EXPECT_FALSE(program.shown(12));
}

TEST(RetainedTileHost, HostsOfVanishedDesktopsAndHoldsOfVanishedDisplaysGo) {
    // With overview false the prune forgets host 12. With overview true the sweep is called
    // directly and host 12 survives, yet the hold and the synthetic switch of the vanished display
    // go in both rounds.
    for (const bool overview : {false, true}) {
        SCOPED_TRACE(overview);
        HostedStripProgram program;
        hostStrip(program);
        program.run([&](WindowManager& wm) {
            auto host = wm.model.tileHosts.at(12);
            // Moves the record to a Desktop the display does not have. Host 11 keeps its real key
            // and must outlive both rounds.
            host.key = SpaceKey{hostDisplay, 99};
            wm.model.tileHosts.store(host);
            wm.mutateTileSpaceSwitches([](WindowManager::TileSpaceSwitches& holds) {
                holds["GONEGONE-0000"] = TileSpaceSwitchHold{5, {}, true, false};
                return true;
            });
            // Entered under the same display as the hold above, to show that both collections are
            // swept.
            wm.desktopTransition().syntheticSwitches.insert("GONEGONE-0000");
            wm.tileHosting.tileOverviewHeld = overview;
            // The prune sweeps them first; Mission Control's hold is seen by the sweep itself.
            if (overview)
                wm.releaseVanishedTileHosts();
            else
                wm.pruneTileHosts();
            EXPECT_TRUE(wm.tileSpaceSwitches().empty());
            EXPECT_TRUE(wm.desktopTransition().syntheticSwitches.empty());
            return true;
        });
        EXPECT_EQ(program.host(12).has_value(), overview) << "Mission Control holds the hosts";
        EXPECT_EQ(program.logged("tileHost: forget wid=12 via releaseVanishedTileHosts()"), !overview);
        EXPECT_TRUE(program.host(11));
    }
}

TEST(RetainedTileHost, TearingDownWithNothingKeptLeavesNoWindowInAContainer) {
    // Some hosts kept through a switch that is still under way, one stack-hidden.
    HostedStripProgram program;
    hostStrip(program);
    program.run([](WindowManager& wm) {
        auto host = wm.model.tileHosts.at(14);
        host.stackHidden = true;
        wm.model.tileHosts.store(host);
        return true;
    });
    program.now([](WindowManager& wm) {
        // Unlike in RetainedProgram, this hold is not cleared, so teardown meets a switch in
        // progress and has to drop the hold too.
        wm.holdHostsForDesktopSwitch(hostDisplay, 2, true);
        return true;
    });
    // The empty argument names nothing to keep, so the result must be empty as well.
    const auto left = program.now([](WindowManager& wm) { return wm.teardownTileHosts({}); });
    EXPECT_TRUE(left.empty());
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.tileSpaceSwitches().empty(); }));
    for (WindowNumber window : {11, 12, 13, 14}) {
        EXPECT_FALSE(program.host(window)) << window;
        // Looks at the Spaces the World itself lists for the window; removing the host record
        // alone would not satisfy this.
        for (SpaceId space : program.world.anyWindow(window)->spaces)
            EXPECT_EQ(program.world.container(space), nullptr) << window << " in " << space;
    }
}

}  // namespace
}  // namespace kestrune
