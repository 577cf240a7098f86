/*
 * Starts a switch hold on one display's tile hosts and checks which containers are retained, which
 * are hidden and when they show again. A hold is recorded per display with its target Desktop. It
 * ends when showArrivedContainers finds that Desktop on the display, or when
 * endTileSpaceSwitchHold is called. The tests change hosts in the model first, then start the
 * hold, and read the result from the model, from the simulated world's containers and from the
 * log.
 */
#include "tests/Kestrune/TileHosting/HostedStripSetUp.hpp"

#include <gtest/gtest.h>

// Tile hosts held across a Desktop switch: what is held and hidden when the
// switch starts, and what shows when the display arrives.

namespace kestrune {
namespace {

// False for a hidden container and for one the world does not have, so an expected false does not
// prove that the container still exists.
bool shown(HostedStripProgram& program, SpaceId space) {
    const auto* container = program.world.container(space);
    return container && container->shown;
}

// With deferredHide the hosts are held but those without a desktop copy stay visible; without it
// the held containers hide at once.
void hold(HostedStripProgram& program, SpaceId target, bool deferredHide) {
    program.now([&](WindowManager& wm) {
        wm.holdHostsForDesktopSwitch(hostDisplay, target, deferredHide);
        return true;
    });
}

// The change is made to a copy of the host, so it has no effect on the model until store puts it
// back.
void edit(HostedStripProgram& program, WindowNumber window, const std::function<void(TileHost&)>& change) {
    program.run([&](WindowManager& wm) {
        auto host = wm.model.tileHosts.at(window);
        change(host);
        wm.model.tileHosts.store(host);
        return true;
    });
}

// Being held and being hidden are separate: all four hosts are held, but only 11 and 14, whose
// copies stand in for them on the Desktop, lose their containers right away. Hiding 12 or 13 this
// early would leave nothing in their place.
TEST(DesktopSwitchHold, ADeferredHoldHidesOnlyDesktopCopiesWhenItBegins) {
    HostedStripProgram program;
    hostStrip(program);
    // 11 is focused and holds its copy; 14 is given one.
    ASSERT_TRUE(program.host(11)->desktopCopy);
    // The flag alone is set on the model's host, which is enough for the hold to treat 14 like 11.
    edit(program, 14, [](TileHost& host) { host.desktopCopy = true; });
    hold(program, 2, true);
    EXPECT_TRUE(program.logged("tileHost: switch hold on HHHHHHHH target=2 held=4 of 4"));
    for (WindowNumber window : {12, 13}) {
        EXPECT_TRUE(shown(program, program.host(window)->space)) << window;
        EXPECT_TRUE(program.host(window)->retainedForSpaceSwitch) << window;
        EXPECT_FALSE(program.host(window)->hidden) << window;
    }
    for (WindowNumber window : {11, 14}) {
        EXPECT_FALSE(shown(program, program.host(window)->space)) << window << ": its copy shows on the Desktop";
        EXPECT_TRUE(program.host(window)->hidden) << window;
    }
    // The record is kept under the display and lists all four hosts, including the two that are
    // still visible.
    const auto holds = program.run([](WindowManager& wm) { return wm.tileSpaceSwitches(); });
    ASSERT_TRUE(holds.count(hostDisplay));
    EXPECT_EQ(holds.at(hostDisplay).target, 2u);
    EXPECT_TRUE(holds.at(hostDisplay).deferredHide);
    EXPECT_EQ(holds.at(hostDisplay).hosts.size(), 4u);
    EXPECT_TRUE(program.run([&](WindowManager& wm) {
        return wm.isDeferredHiddenBySwitchHold(11, wm.model.tileHosts.at(11));
    }));

    // Without the deferral every held container goes at once.
    HostedStripProgram atOnce;
    hostStrip(atOnce);
    hold(atOnce, 2, false);
    for (WindowNumber window : {11, 12, 13, 14}) EXPECT_FALSE(shown(atOnce, atOnce.host(window)->space)) << window;
    // 11 is hidden here too, yet the answer is false: the question is whether a deferred hold hid
    // it, not whether it is hidden.
    EXPECT_FALSE(atOnce.run([&](WindowManager& wm) {
        return wm.isDeferredHiddenBySwitchHold(11, wm.model.tileHosts.at(11));
    }));
}

// The same three marked windows are tried under three conditions. With the button up, the drag and
// resize marks do not count and all 4 are held. With it down, 11 and 12 drop out, leaving 2. With
// host-all off and the button up, 14 drops out for its 10 pt, leaving 3.
TEST(DesktopSwitchHold, WindowsTheUserIsDraggingOrThatShowTooLittleAreNotHeld) {
    struct Case {
        const char* name;
        bool buttonDown;
        std::optional<bool> hostAll;
        std::size_t held;
    };
    for (const Case& c : {Case{"button up", false, std::nullopt, 4}, Case{"button down", true, std::nullopt, 2},
                          Case{"host-all off", false, false, 3}}) {
        SCOPED_TRACE(c.name);
        // A new program for each case, since marks, button state and holds would otherwise carry
        // over.
        HostedStripProgram program;
        hostStrip(program);
        // A dragged window holds no desktop copy: the pass takes it back.
        ASSERT_TRUE(program.run([](WindowManager& wm) { return wm.revokeDesktopCopy(11, "drag"); }));
        // 11 is dragged by its title, 12 is being resized, 14 shows 10 pt.
        edit(program, 12, [](TileHost& host) { host.resizing = true; });
        edit(program, 14, [](TileHost& host) { host.presented.origin.x = 1590; });
        program.run([&](WindowManager& wm) {
            wm.drag.userTitleDrag = DragState::TitleDrag{11, 0};
            // An empty hostAll leaves the switch at whatever the program started with.
            if (c.hostAll) wm.context().benchSwitches().set(BenchSwitch::hostall, *c.hostAll);
            return true;
        });
        if (c.buttonDown) program.world.setMouseButtons(1);
        // The hold comes last because it decides from the marks and the button as they are when it
        // starts.
        hold(program, 2, false);
        EXPECT_TRUE(program.logged("target=2 held=" + std::to_string(c.held) + " of 4"));
        EXPECT_EQ(program.host(11)->retainedForSpaceSwitch, !c.buttonDown);
        // The hide is not deferred, so a window that is held disappears at once. Visible and held
        // are therefore exact opposites for 11 in all three cases.
        EXPECT_EQ(shown(program, program.host(11)->space), c.buttonDown) << "a window not held stays shown";
    }
}

// The target is the Desktop already showing, so arrival is met without a switch. The hold
// remembers 12 with its old container, and since the model now names another one, the old
// container must be hidden while the other three are restored.
TEST(DesktopSwitchHold, OnArrivalTheDesktopsContainersShowAndThoseSwappedOutHideTogether) {
    HostedStripProgram program;
    hostStrip(program);
    // Back to Desktop 1 with the hide deferred; meanwhile 12 gets another container.
    hold(program, 1, true);
    // Read before the edit below, because afterwards the model no longer knows this container.
    const SpaceId old = program.host(12)->space;
    const SpaceId fresh = program.world.createContainer();
    edit(program, 12, [&](TileHost& host) { host.space = fresh; });
    // Taken just before the arrival step, so the comparison below counts that step's entries
    // alone.
    const std::size_t before = program.world.presentationLog().size();
    program.now([](WindowManager& wm) {
        wm.showArrivedContainers(hostDisplay);
        return true;
    });
    EXPECT_TRUE(program.logged("tileHost: showed 3 arrived containers together on HHHHHHHH (swapped out 1)"));
    EXPECT_FALSE(shown(program, old));
    for (WindowNumber window : {11, 13, 14}) {
        EXPECT_TRUE(shown(program, program.host(window)->space)) << window;
        EXPECT_FALSE(program.host(window)->retainedForSpaceSwitch) << "restored";
        EXPECT_TRUE(program.logged("tileHost: show retained wid=" + std::to_string(window)));
    }
    // Showing three containers and hiding one may add at most one entry; separate entries would
    // mean the changes could reach the screen one after another.
    EXPECT_LE(program.world.presentationLog().size(), before + 1) << "one screen-update hold";
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.tileSpaceSwitches().empty(); }));
}

// Two ways to finish behave differently before the target is reached: showArrivedContainers leaves
// the hold in place, while endTileSpaceSwitchHold removes it, brings back all four containers and
// schedules a refresh.
TEST(DesktopSwitchHold, AHoldEndedOnTheOldDesktopCountsAsArrivedAndRefreshesLater) {
    HostedStripProgram program;
    hostStrip(program);
    hold(program, 2, true);
    // Still on Desktop 1: the arrival step waits for the target.
    program.now([](WindowManager& wm) {
        wm.showArrivedContainers(hostDisplay);
        return true;
    });
    EXPECT_EQ(program.now([](WindowManager& wm) { return wm.tileSpaceSwitches().size(); }), 1u);
    std::vector<SpaceId> containers;
    const auto [ended, deadline] = program.now([&](WindowManager& wm) {
        // The time is read in the same turn as the call that sets the deadline, so the difference
        // of 0.15 s can be checked to a microsecond.
        const double now = wm.context().host().processInfo().uptime();
        wm.endTileSpaceSwitchHold(hostDisplay);
        EXPECT_TRUE(wm.tileSpaceSwitches().empty());
        for (const auto& [window, host] : wm.model.tileHosts) containers.push_back(host.space);
        return std::pair{now, wm.refreshing.refreshDeadline};
    });
    ASSERT_TRUE(deadline);
    EXPECT_NEAR(*deadline - ended, 0.15, 1e-6);
    ASSERT_EQ(containers.size(), 4u);
    for (SpaceId space : containers) EXPECT_TRUE(shown(program, space)) << space;
    EXPECT_TRUE(program.logged("tileHost: show retained wid=11"));
}

// A switch away and back, as the Desktop switch drives it: each Desktop's
// containers show on their own Desktop only.
TEST(DesktopSwitchHold, SwitchingAwayAndBackShowsEachDesktopsContainersOnItsOwnDesktop) {
    // Windows 11, 12 and 21 belong to Desktop 1 and 13 to Desktop 2, so each switch has containers
    // to hide and others to show.
    HostedStripProgram program(tileHostingScenario);
    hostStrip(program, {11, 12, 21});
    const auto switchTo = [&](SpaceId target) {
        // The hold starts before the display changes and ends after it. Ended earlier, it would
        // count the old Desktop as the arrived one and show that Desktop's containers.
        hold(program, target, true);
        program.world.switchDesktop(target);
        program.now([](WindowManager& wm) {
            wm.endTileSpaceSwitchHold(hostDisplay);
            return true;
        });
        // The refresh that follows: the Desktop shown is laid out, then the hosts pruned.
        hostStrip(program, {13}, 2);
        program.now([](WindowManager& wm) {
            wm.pruneTileHosts();
            return true;
        });
    };
    // Stricter than shown alone: the window must still have a host and that host must be admitted.
    const auto shownOf = [&](WindowNumber window) {
        const auto host = program.host(window);
        return host && host->admitted && shown(program, host->space);
    };
    ASSERT_TRUE(shownOf(11) && shownOf(12) && shownOf(21));
    switchTo(2);
    EXPECT_TRUE(shownOf(13));
    // The hosts are dereferenced without a check, so this line also relies on pruning to keep the
    // hosts of the Desktop that is not showing.
    for (WindowNumber window : {11, 12, 21}) EXPECT_FALSE(shown(program, program.host(window)->space)) << window;
    switchTo(1);
    for (WindowNumber window : {11, 12, 21}) EXPECT_TRUE(shownOf(window)) << window;
    EXPECT_FALSE(shown(program, program.host(13)->space));
    // All three containers of Desktop 1 return in one step, and none was exchanged during the
    // hold, hence 0 swapped out.
    EXPECT_TRUE(program.logged("tileHost: showed 3 arrived containers together on HHHHHHHH (swapped out 0)"));
}

}  // namespace
}  // namespace kestrune
