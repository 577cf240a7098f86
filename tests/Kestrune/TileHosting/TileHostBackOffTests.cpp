/*
 * Puts a simulated desktop's window manager through back-offs, pauses, prunes and forgets, then
 * checks what they leave in the host registry, the cooldown maps, the published pointer zones and
 * the log. A refresh of the program is what admits the windows to their containers, so most tests
 * here refresh first and then work on the manager inside a lambda passed to now(). Checks made
 * within that same lambda see the direct effect of a call, before any later placement or
 * publication can hide a difference. Backing off a window and pausing a desktop are recorded
 * separately, one keyed by window number and the other by display and Space.
 */
#include "tests/Kestrune/TileHosting/HostedByHandFixture.hpp"

#include "Kestrune/TileHosting/TileHostBackOff.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

// Forgetting and pruning tile hosts, pauses of a desktop and back-off of a window.

namespace kestrune {
namespace {

TEST(TileHostBackOff, TheStepDoublesFromTwoSecondsToAMinute) {
    std::optional<double> step;
    std::vector<double> steps;
    // The result is stored back into step before it is read, so each call gets the previous delay
    // and the first gets none. Doubling 32 would give 64, which is capped at 60, and the seventh
    // call shows that 60 stays 60.
    for (int i = 0; i < 7; ++i) steps.push_back(*(step = TileHostBackOff::nextDelay(step)));
    EXPECT_EQ(steps, (std::vector<double>{2, 4, 8, 16, 32, 60, 60}));
    // Doubling 0.5 gives 1, which is below the floor, so the answer is 2.
    EXPECT_EQ(TileHostBackOff::nextDelay(0.5), 2.0) << "at least 2 s";
}

TEST(TileHostBackOff, BackOffsOfOneWindowLogEachLongerRetry) {
    HostedStripProgram program;
    program.refresh();
    program.now([](WindowManager& wm) {
        // The calls come back to back, and each still lengthens the delay although the one before
        // has hardly begun. A desktop's pause behaves differently: a second pauseSpaceHosting
        // within it changes nothing.
        for (int i = 0; i < 6; ++i) wm.backOffUnconfirmedPlacement(11, "test");
        return true;
    });
    // The searched text holds the whole number between "retry=" and "s", so "retry=2s" is not also
    // counted in the line that says "retry=32s".
    for (const char* retry : {"retry=2s", "retry=4s", "retry=8s", "retry=16s", "retry=32s", "retry=60s"})
        EXPECT_EQ(program.loggedCount(std::string("backed off wid=11 reason=test ") + retry), 1u) << retry;
    program.now([](WindowManager& wm) {
        EXPECT_FALSE(wm.model.tileHosts.at(11).admitted) << "released";
        // The window's cooldown entry carries the latest delay, 60 after six back-offs, and a wake
        // is registered under the same window number.
        EXPECT_EQ(wm.tileHosting.tileWindowCooldown.at(11).delay, 60);
        EXPECT_TRUE(wm.tileHosting.tileBackoffWake.count(11));
        return true;
    });
}

// A window backed off shows no longer through its container: its pointer
// zones go with the release, not at some later publication.
TEST(TileHostBackOff, ABackedOffWindowKeepsNoPointerZone) {
    HostedStripProgram program;
    program.refresh();
    program.now([](WindowManager& wm) {
        // Published by hand so that the first check has zones to find. Nothing publishes
        // explicitly after the back-off, so the second check shows what the back-off itself took
        // away.
        wm.publishEdgeZones();
        // Looks in the three places that can name a window: the edge and title zones are searched
        // by their wid, while the chord areas are keyed by window number.
        const auto named = [&wm](WindowNumber window) {
            const auto of = [window](const auto& zone) { return zone.wid == window; };
            const auto& state = wm.tileHosting;
            return std::any_of(state.edgeZones.begin(), state.edgeZones.end(), of) ||
                   std::any_of(state.titleZones.begin(), state.titleZones.end(), of) ||
                   state.edgeChordWindows.count(window) != 0;
        };
        EXPECT_TRUE(named(11)) << "zoned while admitted";
        wm.backOffUnconfirmedPlacement(11, "test");
        EXPECT_FALSE(named(11));
        return true;
    });
}

TEST(TileHostBackOff, AHiddenApplicationsBackOffOnlyHidesItsContainer) {
    HostedStripProgram program;
    program.refresh();
    // 501 is the process that owns window 11. It is hidden after the refresh, so the host is
    // already admitted when the back-off finds its application hidden.
    program.world.hide(501);
    program.now([](WindowManager& wm) {
        wm.backOffUnconfirmedPlacement(11, "test");
        EXPECT_TRUE(wm.model.tileHosts.at(11).hidden);
        EXPECT_TRUE(wm.model.tileHosts.at(11).admitted) << "not released";
        // Neither a cooldown nor a wake may be left behind, or a window would have to wait out a
        // delay merely because its application was hidden.
        EXPECT_FALSE(wm.tileHosting.tileWindowCooldown.count(11));
        EXPECT_FALSE(wm.tileHosting.tileBackoffWake.count(11));
        return true;
    });
    EXPECT_FALSE(program.logged("backed off wid=11"));
}

TEST(TileHostBackOff, WithTheSessionInactiveNothingIsRecorded) {
    HostedStripProgram program;
    program.refresh();
    program.now([](WindowManager& wm) {
        // The planted answer says the session is inactive and bears the current uptime, so it is
        // as recent as it can be when the two calls below consult the session state.
        wm.startup.sessionActiveCache = StartupState::SessionAnswer{false, wm.context().host().processInfo().uptime()};
        wm.backOffUnconfirmedPlacement(11, "test");
        wm.pauseSpaceHosting(SpaceKey{hostDisplay, 1}, "test");
        EXPECT_FALSE(wm.model.tileHosts.at(11).admitted) << "the admission still goes";
        EXPECT_FALSE(wm.tileHosting.tileWindowCooldown.count(11));
        EXPECT_FALSE(wm.tileHosting.tileBackoffWake.count(11));
        // The desktop's pause is dropped as well. Of the two calls, only the release of window 11
        // leaves a trace in the state checked here.
        EXPECT_TRUE(wm.tileHosting.tileHostCooldown.empty());
        return true;
    });
}

TEST(TileHostBackOff, ASecondPauseWithinAPauseChangesNothing) {
    HostedStripProgram program;
    const auto pause = program.now([](WindowManager& wm) {
        wm.pauseSpaceHosting(SpaceKey{hostDisplay, 1}, "test");
        // A copy, not a reference: with a reference the comparison below would set the entry
        // against itself and could not notice a change by the second pause.
        const auto first = wm.tileHosting.tileHostCooldown.at(SpaceKey{hostDisplay, 1});
        wm.pauseSpaceHosting(SpaceKey{hostDisplay, 1}, "test");
        return std::pair{first, wm.tileHosting.tileHostCooldown.at(SpaceKey{hostDisplay, 1})};
    });
    EXPECT_EQ(pause.first, pause.second);
    // One line with the first step of 2 s: the second call neither logged again nor moved the
    // delay on to 4 s.
    EXPECT_EQ(program.loggedCount("paused hosting space=1 reason=test retry=2s"), 1u);
}

/// The windows the published edge, title and chord zones name.
std::set<WindowNumber> zonedWindows(HostedStripProgram& program) {
    // Collects into a set, so a window with several zones counts once and an empty result means
    // that no zone of the three kinds is left.
    return program.now([](WindowManager& wm) {
        std::set<WindowNumber> out;
        for (const auto& zone : wm.tileHosting.edgeZones) out.insert(zone.wid);
        for (const auto& zone : wm.tileHosting.titleZones) out.insert(zone.wid);
        for (const auto& [wid, rect] : wm.tileHosting.edgeChordWindows) out.insert(wid);
        return out;
    });
}

TEST(TileHostBackOff, PruneForgetsTheHostOfAWindowNoCanvasListsAndHidesOtherDesktops) {
    HostedStripProgram program;
    program.refresh();
    // Copied before the prune, because the registry entry is gone afterwards and the number of its
    // container Space is still needed to show that the container was destroyed.
    const TileHost gone = *program.host(12);
    program.now([](WindowManager& wm) {
        auto& windows = wm.model.canvases.at(SpaceKey{hostDisplay, 1})->windows;
        // Window 12 leaves the canvas while its host stays registered, which is the state the
        // prune has to clear up.
        std::erase_if(windows, [](const auto& w) { return w->windowID == 12; });
        // Window 13's host now belongs to Desktop 2, which is not current.
        auto moved = wm.model.tileHosts.at(13);
        moved.key = SpaceKey{hostDisplay, 2};
        wm.model.tileHosts.store(moved);
        auto& other = wm.model.canvases[SpaceKey{hostDisplay, 2}];
        other = std::make_shared<Canvas>(SpaceKey{hostDisplay, 2});
        // The window is added to Desktop 2 before it is erased from Desktop 1. The other way round
        // there would be no entry left to copy, and the prune would take 13 for a window without a
        // canvas and forget it like 12.
        for (const auto& w : wm.model.canvases.at(SpaceKey{hostDisplay, 1})->windows)
            if (w->windowID == 13) other->windows.push_back(w);
        std::erase_if(wm.model.canvases.at(SpaceKey{hostDisplay, 1})->windows,
                      [](const auto& w) { return w->windowID == 13; });
        wm.pruneTileHosts();
        return true;
    });
    EXPECT_FALSE(program.host(12)) << "forgotten: released and its container destroyed";
    EXPECT_TRUE(program.logged("tileHost: forget wid=12 via pruneTileHosts()"));
    EXPECT_EQ(program.world.container(gone.space), nullptr);
    ASSERT_TRUE(program.host(13));
    EXPECT_TRUE(program.host(13)->admitted) << "kept";
    // Being off the current desktop costs the host its visibility but not its admission, so the
    // window is still held in its container.
    EXPECT_FALSE(program.world.container(program.host(13)->space)->shown) << "hidden off its desktop";
}

// A window whose element does not name it is never retained for a Desktop
// switch: the prune hides its container off its Desktop, and the placement
// once that Desktop is current again must show it.
TEST(TileHostBackOff, AContainerPrunedOffItsDesktopIsShownByThePlacementOnItsReturn) {
    HostedStripProgram program;
    program.refresh();
    const SpaceId space = program.host(13)->space;
    // The window number of 13 now reads as 0, so the element does not name its window. The
    // assertion after the prune confirms that this kept the host from being retained.
    program.addFault(axFault("ax.windowNumber", {{"window", "13"}}, "value:0"));
    // Window 13 and its host now belong to Desktop 2, which is not current.
    const auto moveTo = [](WindowManager& wm, SpaceId from, SpaceId to) {
        auto host = wm.model.tileHosts.at(13);
        host.key = SpaceKey{hostDisplay, to};
        wm.model.tileHosts.store(host);
        auto& target = wm.model.canvases[SpaceKey{hostDisplay, to}];
        // A canvas is made only where there is none. On the way back Desktop 1 still has its
        // canvas with the other windows, and a new one would drop them.
        if (!target) target = std::make_shared<Canvas>(SpaceKey{hostDisplay, to});
        auto& source = wm.model.canvases.at(SpaceKey{hostDisplay, from})->windows;
        for (const auto& w : source)
            if (w->windowID == 13) target->windows.push_back(w);
        std::erase_if(source, [](const auto& w) { return w->windowID == 13; });
    };
    program.now([&](WindowManager& wm) {
        moveTo(wm, 1, 2);
        wm.pruneTileHosts();
        return true;
    });
    ASSERT_TRUE(program.host(13) && program.host(13)->admitted);
    ASSERT_FALSE(program.host(13)->retainedForSpaceSwitch);
    ASSERT_FALSE(program.world.container(space)->shown) << "hidden off its desktop";

    // The fault is lifted before the return, so the placement below works with a window number
    // that can be read again.
    program.world.faults().clear("ax.windowNumber");
    program.now([&](WindowManager& wm) {
        moveTo(wm, 2, 1);
        return true;
    });
    program.apply(false);
    EXPECT_TRUE(program.world.container(space)->shown) << "shown again where its window is tiled";
}

TEST(TileHostBackOff, ForgettingAWindowTakesItsPointerZonesAway) {
    // Its application quit, say, with no other tile placed afterwards.
    HostedStripProgram program;
    program.refresh();
    ASSERT_TRUE(zonedWindows(program).count(11));
    const auto zoned = program.now([](WindowManager& wm) {
        // The zones are read in the same lambda as the forgetting, so no refresh between the two
        // can be what removed them.
        wm.forgetTileHost(11, "test");
        std::set<WindowNumber> out;
        for (const auto& zone : wm.tileHosting.edgeZones) out.insert(zone.wid);
        for (const auto& zone : wm.tileHosting.titleZones) out.insert(zone.wid);
        return out;
    });
    EXPECT_FALSE(zoned.count(11));
}

TEST(TileHostBackOff, AForgottenWindowLogsItsFirstDesktopCopySkipAgain) {
    HostedStripProgram program;
    program.refresh();
    const std::string line = "tileHost: focus desktop copy skipped wid=11 reason=test";
    program.now([](WindowManager& wm) {
        wm.logDesktopCopySkipped(11, "test");
        wm.logDesktopCopySkipped(11, "test");
        return true;
    });
    EXPECT_EQ(program.loggedCount(line), 1u) << "a repeated reason is logged once";
    program.now([](WindowManager& wm) {
        wm.forgetTileHost(11, "test");
        // Forgetting also drops the remembered skip reason, which is why the same reason is logged
        // a second time below and the count goes from 1 to 2.
        EXPECT_FALSE(wm.tileHosting.desktopCopySkipReasons.count(11));
        wm.logDesktopCopySkipped(11, "test");
        return true;
    });
    EXPECT_EQ(program.loggedCount(line), 2u);
}

TEST(TileHostBackOff, ForgettingAWindowWithOnlyItsChordAreaTakesThatAway) {
    // 12 shows from 1108 with its trailing edge off the display, and 11, not
    // hosted, was last placed across its leading edge: no edge zone, no title
    // area, only the chord area names 12.
    HostedByHandProgram program({12});
    program.now([](WindowManager& wm) {
        for (const auto& window : wm.model.canvases.at(SpaceKey{hostDisplay, 1})->windows)
            if (window->windowID == 11) window->lastManagedRect = Rect{400, 25, 720, 600};
        TileHost& host = wm.model.tileHosts.at(12);
        host.titleAreas.clear();
        // The read size is set to the host's present native size along with the emptied list, so
        // that the publication below works with no title areas. The check on titleZones confirms
        // it.
        host.titleAreaReadSize = host.native.size;
        wm.publishEdgeZones();
        EXPECT_TRUE(wm.tileHosting.edgeZones.empty());
        EXPECT_TRUE(wm.tileHosting.titleZones.empty());
        return true;
    });
    // Confirms that the chord area exists before the window is forgotten. Without this the final
    // check for an empty set would pass even if nothing had been published.
    ASSERT_EQ(zonedWindows(program), std::set<WindowNumber>{12});
    program.now([](WindowManager& wm) {
        wm.forgetTileHost(12, "test");
        return true;
    });
    EXPECT_FALSE(program.host(12));
    EXPECT_TRUE(zonedWindows(program).empty());
}

TEST(TileHostBackOff, HidingTheOnlyApplicationTakesItsPointerZonesAway) {
    // With every window hidden no tile is placed after the prune that hides
    // the containers, so the prune itself must publish.
    HostedStripProgram program;
    program.refresh();
    // There must be zones at the start, or finding none after the hiding would prove nothing.
    ASSERT_FALSE(zonedWindows(program).empty());
    program.world.hide(501);
    program.refresh();
    EXPECT_TRUE(program.host(11)->hidden);
    EXPECT_TRUE(zonedWindows(program).empty());
}

}  // namespace
}  // namespace kestrune
