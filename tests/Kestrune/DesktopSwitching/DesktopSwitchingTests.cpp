/*
 * Drives Desktop switching on a simulated two-display Mac and checks which Space each display ends
 * on, what is logged and what state is left behind. A request posted with now() runs with the
 * clock stopped, so the checks right after it see the switch started but not landed;
 * world.advance() then moves time until it lands, its queue runs or a bound expires. The fixture's
 * started and ended listeners tie the mover to the manager, which keeps its queue and holds per
 * display UUID. Most switches go by Dock gesture; two tests take away a bridged class to force the
 * key-press path, and the last two cover the poll that notices a changed Desktop order.
 */
#include "tests/Kestrune/DesktopSwitching/DesktopSwitchingFixture.hpp"
#include "tests/Kestrune/Motion/TransitionHold.hpp"

#include "Kestrune/SpaceMover/SpaceSwitcher.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace kestrune {
namespace {

// Ids 10 and 11 are left out because display B already owns them. Desktop number and Space id
// therefore part after 9: Desktop 10 is Space 12 and Desktop 16 is Space 18.
constexpr const char* sixteenDesktops = "1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 14, 15, 16, 17, 18";

// The count runs through display A and goes on into B, passing over full-screen Space 7. A has six
// Desktops, so number 7 is Space 10, the first on B, and 8 is Space 11. Zero, negative numbers and
// 9 give nothing instead of being clamped.
TEST(DesktopNumbers, CountUserDesktopsFromOneAcrossDisplaysInOrder) {
    struct Case {
        std::int64_t n;
        std::optional<SpaceId> space;
        std::string display;
    };
    DesktopSwitchProgram program;
    for (const Case& c : {Case{1, 1, deskA}, Case{3, 3, deskA}, Case{6, 6, deskA}, Case{7, 10, deskB},
                          Case{8, 11, deskB}, Case{9, std::nullopt, ""}, Case{0, std::nullopt, ""},
                          Case{-1, std::nullopt, ""}}) {
        SCOPED_TRACE(c.n);
        const auto found = program.onLane([&] { return program.manager->desktopByNumber(c.n); });
        // Both sides must agree on whether there is a Desktop before either optional is read; the
        // refused numbers then leave the loop at the next line.
        ASSERT_EQ(found.has_value(), c.space.has_value());
        if (!found) continue;
        EXPECT_EQ(found->first, *c.space);
        EXPECT_EQ(found->second.uuid, c.display);
    }
}

TEST(DesktopSwitching, PreviousAndNextMoveTheDisplayUnderThePointerThroughTheMover) {
    DesktopSwitchProgram program;
    program.now([](WindowManager& wm) { wm.switchSpaceByOffset(+1); });
    // The clock has not moved yet, so this line, the steps and the arrival window below belong to
    // the start of the switch and not to its landing.
    EXPECT_TRUE(program.logged("switch (Dock gesture, +1) AAAAAAAA space 1 → 2"));
    for (const char* step : {"limelightTransitionNotice", "noteDesktopSwitch AAAAAAAA-0001 2"})
        EXPECT_TRUE(program.stepped(step)) << step;
    EXPECT_EQ(program.arrival(), (std::pair<std::string, SpaceId>("AAAAAAAA-0001", 2)));
    program.world.advance(1);
    EXPECT_EQ(program.current(0), 2u);

    // The full-screen Space between is not a Desktop of the order.
    program.now([](WindowManager& wm) { wm.switchSpaceByOffset(+1); });
    program.world.advance(2);
    // Display A's order is 1, 2, 7, 3, so one press from 2 must pass Space 7 and reach 3, and the
    // press back must pass it again.
    EXPECT_EQ(program.current(0), 3u);
    program.now([](WindowManager& wm) { wm.switchSpaceByOffset(-1); });
    program.world.advance(2);
    EXPECT_EQ(program.current(0), 2u);

    // The pointer alone chooses the display: the same +1 now takes B from 10 to 11 and must leave
    // A on 2.
    program.pointAtB();
    program.now([](WindowManager& wm) { wm.switchSpaceByOffset(+1); });
    program.world.advance(2);
    EXPECT_EQ(program.current(1), 11u);
    EXPECT_EQ(program.current(0), 2u);

    // At the end nothing switches and nothing is refreshed.
    program.now([](WindowManager& wm) { wm.switchSpaceByOffset(+1); });
    EXPECT_TRUE(program.logged("switchSpace: no next Desktop on BBBBBBBB"));
    // Needs the refreshes of the earlier switches to be over by now, which the two simulated
    // seconds after each give them time for.
    EXPECT_FALSE(program.manager->refreshing.refreshDeadline.has_value());
    EXPECT_EQ(program.current(1), 11u);
}

TEST(DesktopSwitching, NumberedSwitchGoesToItsDisplayAndTheCurrentOneStillArrives) {
    DesktopSwitchProgram program;
    // The minimap has to be in place before the switches, since its wakes are how the test sees
    // that the arrival reached display B.
    program.onLane([&] {
        program.manager->collaborators.minimap = std::make_shared<MinimapController>();
        return true;
    });
    program.now([](WindowManager& wm) { wm.gotoSpace(8); });
    program.world.advance(2);
    // The pointer rests on A, yet Desktop 8 is Space 11 on B: a numbered request finds its display
    // from the number.
    EXPECT_TRUE(program.logged("switch (Dock gesture, +1) BBBBBBBB space 10 → 11"));
    EXPECT_EQ(program.current(1), 11u);
    EXPECT_EQ(program.current(0), 1u);

    program.steps.clear();
    // Counted beforehand because the first request has already logged one. Space 11 is current
    // now, so the second request must add no switch and still open the arrival window, move the
    // pointer, set a refresh and wake the minimap.
    const std::size_t switches = program.loggedCount("switch (Dock gesture");
    program.now([](WindowManager& wm) { wm.gotoSpace(8); });
    EXPECT_EQ(program.loggedCount("switch (Dock gesture"), switches);
    EXPECT_EQ(program.arrival(), (std::pair<std::string, SpaceId>("BBBBBBBB-0002", 11)));
    // Display B's frame starts at x 1600, directly right of A.
    EXPECT_GE(program.world.state().pointer.x, 1600) << "the pointer went to display B";
    EXPECT_TRUE(program.manager->refreshing.refreshDeadline.has_value());
    EXPECT_TRUE(program.manager->collaborators.minimap->wakes.count(deskB));
}

TEST(DesktopSwitching, ADesktopNumberThatNamesNoneIsRefused) {
    DesktopSwitchProgram program;
    // The two displays have 6 + 2 = 8 Desktops, so 9 is the first number past the end. The refusal
    // must come before any step is recorded, and it must not fall back to a key press.
    program.now([](WindowManager& wm) { wm.gotoSpace(9); });
    EXPECT_TRUE(program.logged("switchSpace: no Desktop 9"));
    EXPECT_TRUE(program.steps.empty());
    EXPECT_TRUE(program.keyDowns().empty());
    EXPECT_EQ(program.current(0), 1u);
}

TEST(DesktopSwitchQueue, NextPressesDuringASwitchQueueOnAndOneSwitchRunsWhenItLands) {
    DesktopSwitchProgram program;
    program.now([](WindowManager& wm) { wm.switchSpaceByOffset(+1); });
    // Short enough that the switch to 2 is still in flight when the three presses arrive.
    program.world.advance(0.05);
    for (int press = 0; press < 3; ++press) program.now([](WindowManager& wm) { wm.switchSpaceByOffset(+1); });
    // Each press counts on from the last queued target and not from the Desktop on screen: 2 in
    // flight gives 3, then 4, then 5.
    for (const char* line : {"switchSpace: queued 3 behind in-flight 2", "switchSpace: queued 4 behind in-flight 2",
                             "switchSpace: queued 5 behind in-flight 2"})
        EXPECT_TRUE(program.logged(line)) << line;
    // The queue holds a single target per display, so a later press replaces the earlier one.
    EXPECT_EQ(program.manager->desktops.desktopSwitchQueued.at(deskA), 5u);

    program.world.advance(4);
    EXPECT_EQ(program.current(0), 5u);
    // Four presses make two switches, 1 → 2 and then 2 → 5 directly; 3 and 4 are never switched to
    // on their own.
    EXPECT_EQ(program.loggedCount("switch (Dock gesture"), 2u);
    EXPECT_TRUE(program.logged("AAAAAAAA space 2 → 5"));
    EXPECT_TRUE(program.manager->desktops.desktopSwitchQueued.empty());
    EXPECT_TRUE(program.manager->desktops.desktopSwitchQueuedAt.empty());
}

TEST(DesktopSwitchQueue, NothingIsQueuedPastTheLastDesktop) {
    DesktopSwitchProgram program;
    program.world.switchDesktop(5);
    // This press starts the switch from 5 to 6. The next one counts on from that target, and since
    // 6 is the last Desktop of A it queues nothing, though the display still shows 5.
    program.now([](WindowManager& wm) { wm.switchSpaceByOffset(+1); });
    program.now([](WindowManager& wm) { wm.switchSpaceByOffset(+1); });
    EXPECT_TRUE(program.logged("switchSpace: no next Desktop past queued 6"));
    EXPECT_TRUE(program.manager->desktops.desktopSwitchQueued.empty());
}

TEST(DesktopSwitchQueue, ASwitchStartedElsewhereDropsTheQueue) {
    DesktopSwitchProgram program;
    program.now([](WindowManager& wm) { wm.switchSpaceByOffset(+1); });
    program.now([](WindowManager& wm) { wm.gotoSpace(5); });
    EXPECT_TRUE(program.logged("switchSpace: queued 5 behind in-flight 2"));
    // A queued request can leave entries in three maps under the same display: target, time and
    // carry. A drop has to clear them together, or a later switch would meet leftovers of this
    // one.
    EXPECT_TRUE(program.manager->desktops.desktopSwitchQueuedCarry.count(deskA));

    // As the switcher would.
    program.now([&](WindowManager&) { program.mover().switchSpace(deskA, 1, 4, true); });
    // The start of a switch to a Space other than the one in flight cancels the queue, so the
    // display is not pulled on to 5 after it has reached 4.
    EXPECT_TRUE(program.logged("switchSpace: queued switch dropped — superseded by a switch to 4"));
    EXPECT_TRUE(program.manager->desktops.desktopSwitchQueued.empty());
    EXPECT_TRUE(program.manager->desktops.desktopSwitchQueuedAt.empty());
    EXPECT_TRUE(program.manager->desktops.desktopSwitchQueuedCarry.empty());
    program.world.advance(4);
    EXPECT_FALSE(program.logged("→ 5"));
}

TEST(DesktopSwitchQueue, ASwitchThatNeverLandsHoldsTheQueueOnlyForItsBound) {
    DesktopSwitchProgram program(sixteenDesktops);
    // The simulated Dock ignores the gesture on display A, so the switch to 18 starts but its
    // landing never comes to release the queue.
    program.addFault(axFault("dock.gesture", {{"display", deskA}}, "drop"));
    program.now([](WindowManager& wm) { wm.gotoSpace(16); });
    program.world.advance(0.1);
    program.now([](WindowManager& wm) { wm.switchSpaceByOffset(-1); });
    // Desktop 16 is Space 18, and one back from that in-flight target is Space 17.
    EXPECT_TRUE(program.logged("switchSpace: queued 17 behind in-flight 18"));

    // Counted from the queueing, this stops 0.1 s short of the bound and the next advance ends 0.1
    // s past it, so the drop is caught on both sides.
    program.world.advance(WindowManager::queuedDesktopSwitchBound - 0.1);
    EXPECT_EQ(program.manager->desktops.desktopSwitchQueued.count(deskA), 1u);
    program.world.advance(0.2);
    EXPECT_TRUE(program.logged("switchSpace: queued switch to 17 dropped — switch to 18 still in flight after 5 s"));
    EXPECT_TRUE(program.manager->desktops.desktopSwitchQueued.empty());
    EXPECT_TRUE(program.manager->desktops.desktopSwitchQueuedAt.empty());
    // Time for a late release to show itself: the dropped target must not come back.
    program.world.advance(6);
    EXPECT_FALSE(program.logged("→ 17"));
}

TEST(DesktopSwitching, WithoutBridgedOperationsTheSystemDesktopKeysArePressed) {
    struct Case {
        const char* name;
        std::function<void(WindowManager&)> act;
        std::vector<std::uint16_t> keys;
    };
    std::vector<Case> cases{{"previous", [](WindowManager& wm) { wm.switchSpaceByOffset(-1); }, {123}},
                            {"next", [](WindowManager& wm) { wm.switchSpaceByOffset(+1); }, {124}},
                            {"Desktop 10 has no key", [](WindowManager& wm) { wm.gotoSpace(10); }, {}},
                            {"Desktop 0 has no key", [](WindowManager& wm) { wm.gotoSpace(0); }, {}}};
    // The expected key comes from the switcher's own table, at n - 1 because Desktop numbers start
    // at 1. Desktop 9 does not exist in this world and still gets its key: on this path the number
    // is not looked up first, unlike the gesture path, which refuses 9.
    for (std::int64_t n = 1; n <= 9; ++n)
        cases.push_back({"a digit", [n](WindowManager& wm) { wm.gotoSpace(n); },
                         {SpaceSwitcher::desktopKeys[static_cast<std::size_t>(n - 1)]}});
    // The cases above take their keys from the table under test, so a wrong table would still
    // agree with itself; this literal copy pins it. The codes do not simply rise with the digits:
    // Desktop 5 has 23 and Desktop 6 has 22.
    const std::vector<std::uint16_t> digits{18, 19, 20, 21, 23, 22, 26, 28, 25};
    EXPECT_TRUE(std::equal(digits.begin(), digits.end(), SpaceSwitcher::desktopKeys.begin()));

    DesktopSwitchProgram program;
    // With this class reported missing, the manager presses the system's Desktop keys instead of
    // sending the Dock gesture.
    program.addFault(axFault("bridge.classExists", {{"class", "SLSBridgedMoveWindowsToManagedSpaceOperation"}},
                             "missing"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Posted events pile up over the whole run, so each case looks only at those from this
        // index on.
        const std::size_t first = program.world.postedEvents().size();
        program.now(c.act);
        EXPECT_EQ(program.keyDowns(first), c.keys);
        // Covers every event the case posted, not just the key-downs, and asks for Control and no
        // other modifier.
        for (std::size_t i = first; i < program.world.postedEvents().size(); ++i)
            EXPECT_EQ(program.world.postedEvents()[i].event.flags, modifierFlag::control);
        // Lets the system finish this case's switch before the next case presses its key.
        program.world.advance(1);
    }
    EXPECT_EQ(program.loggedCount("switch (Dock gesture"), 0u);
    EXPECT_TRUE(program.manager->desktops.desktopSwitchQueued.empty());
}

TEST(DesktopSwitching, WithoutBridgedOperationsPreviousAndNextLandOnTheNeighbouringSpace) {
    DesktopSwitchProgram program;
    // Same missing class as in the test before, but here the outcome is followed through to the
    // Space that is shown.
    program.addFault(axFault("bridge.classExists", {{"class", "SLSBridgedMoveWindowsToManagedSpaceOperation"}},
                             "missing"));
    program.now([](WindowManager& wm) { wm.switchSpaceByOffset(+1); });
    program.world.advance(0.1);
    EXPECT_EQ(program.current(0), 1u) << "the switch's glide";
    program.world.advance(1);
    EXPECT_EQ(program.current(0), 2u);

    program.pointAtB();
    program.now([](WindowManager& wm) { wm.switchSpaceByOffset(+1); });
    program.world.advance(1);
    EXPECT_EQ(program.current(1), 11u);
    program.now([](WindowManager& wm) { wm.switchSpaceByOffset(-1); });
    program.world.advance(1);
    EXPECT_EQ(program.current(1), 10u);
    EXPECT_EQ(program.current(0), 2u) << "only the display under the pointer moves";
    // The world must have counted no Desktop key as a stray keystroke.
    EXPECT_EQ(program.world.hazards("strayKeystroke"), 0u);
}

// The three cases differ only in what the manager knows when the switch starts. A hotkey switch is
// marked as requested, a programmatic one gets no mark, and a running recovery turns even a hotkey
// origin into a system switch.
TEST(DesktopSwitchListeners, ASwitchRecordsItsOriginHoldsTheHostsAndEndsTheHold) {
    struct Case {
        const char* name;
        CommandOrigin origin;
        bool applyingRecovery;
        bool requested, system;
    };
    for (const Case& c : {Case{"a user's", CommandOrigin::hotkey, false, true, false},
                          Case{"the program's", CommandOrigin::programmatic, false, false, false},
                          Case{"a recovery's", CommandOrigin::hotkey, true, false, true}}) {
        SCOPED_TRACE(c.name);
        // On macOS 27, where Desktop switches hold the tile hosts.
        DesktopSwitchProgram program(defaultDesktopsOfA, "", 27);
        // Must be set before the switch, since the started listener reads both while the mover
        // begins.
        program.onLane([&] {
            program.manager->focus.commandOrigin = c.origin;
            program.manager->recovery.applyingRecovery = c.applyingRecovery;
            return true;
        });
        // Calls the mover directly, so what is recorded comes from the listeners and not from a
        // switch command.
        program.now([&](WindowManager&) { program.mover().switchSpace(deskA, 1, 2, false); });
        EXPECT_EQ(program.manager->recovery.recoveryRequestedDesktop.count(deskA), c.requested ? 1u : 0u);
        EXPECT_EQ(program.manager->recovery.recoverySystemSwitches.count(deskA), c.system ? 1u : 0u);
        EXPECT_TRUE(program.stepped("exitZoom space switch"));
        // No tile host exists here, hence 0 of 0; the hold is entered for the display all the
        // same.
        EXPECT_TRUE(program.logged("tileHost: switch hold on AAAAAAAA target=2 held=0 of 0"));
        EXPECT_TRUE(program.manager->tileSpaceSwitches().at(deskA).deferredHide);
        EXPECT_TRUE(program.manager->desktopTransition().syntheticSwitches.count(deskA));

        // The landing fires the ended listener, which must remove both entries; one left behind
        // would keep the display held.
        program.world.advance(1);
        EXPECT_TRUE(program.manager->tileSpaceSwitches().empty()) << "ended";
        EXPECT_TRUE(program.manager->desktopTransition().syntheticSwitches.empty());
    }

    // A transition running on the display keeps its own hold.
    DesktopSwitchProgram program(defaultDesktopsOfA, "", 27);
    program.onLane([&] {
        // The transition has to be running before the switch starts. The switch must then add no
        // hold of its own, so the map stays empty even while it is in flight.
        holdTransition(*program.manager, deskA);
        return true;
    });
    program.now([&](WindowManager&) { program.mover().switchSpace(deskA, 1, 2, false); });
    EXPECT_FALSE(program.logged("tileHost: switch hold on"));
    EXPECT_TRUE(program.manager->tileSpaceSwitches().empty());
}

TEST(DesktopOrderPoll, AChangedOrderIsNoticedAtTheNextPollUntilTheSignatureIsRenewed) {
    DesktopSwitchProgram program;
    const std::string line = "space order changed (MC reorder/create/destroy) → recompute";
    // Stores the present order as the known one, so the first poll has nothing to report and only
    // the swap below can.
    program.onLane([&] {
        program.manager->startup.lastSpaceOrderSignature = SpacesService::topologySignature(*program.context);
        return true;
    });
    program.now([](WindowManager& wm) { wm.scheduleDesktopOrderPoll(); });
    EXPECT_TRUE(program.stepped("runRecoveryPass"));
    EXPECT_FALSE(program.logged(line));

    auto& desktops = program.world.state().displays[0].desktops;
    // Index 2 is the full-screen Space, so 3 and 4 are Desktops 3 and 4. The reference is into the
    // live world, and the next poll sees the swap.
    std::swap(desktops[3], desktops[4]);
    // The polls are two seconds apart: 1.9 s is still quiet, and 2.1 s has passed the next one.
    program.world.advance(1.9);
    EXPECT_FALSE(program.logged(line));
    program.world.advance(0.2);
    EXPECT_EQ(program.loggedCount(line), 1u);
    EXPECT_TRUE(program.manager->model.contentWork.has_value());
    // While the content refresh waits out a quiet time the order stays stale and is told again.
    program.now([](WindowManager& wm) {
        wm.context().deadlines().pollQuietUntil = wm.context().host().processInfo().uptime() + 3;
    });
    // Reaches the next poll while the quiet time, three seconds from its setting, still holds back
    // the refresh that would renew the signature.
    program.world.advance(2);
    EXPECT_EQ(program.loggedCount(line), 2u);
    // The publication renews it.
    program.world.advance(4);
    EXPECT_EQ(program.loggedCount(line), 2u);
    EXPECT_TRUE(program.logged("space content: "));

    // Swapping back differs from the renewed signature, so an active poll would report it. Paused
    // tiling must keep it silent for the four seconds, which span two polls.
    std::swap(desktops[3], desktops[4]);
    program.now([](WindowManager& wm) { wm.tileHosting.tilingPaused = true; });
    program.world.advance(4);
    EXPECT_EQ(program.loggedCount(line), 2u);
}

TEST(DesktopOrderPoll, MenuBarDesktopsOffSilenceItUnlessAMinimapShows) {
    DesktopSwitchProgram program(defaultDesktopsOfA, "[menu-bar]\nshow-desktops = false\n");
    const std::string line = "space order changed (MC reorder/create/destroy) → recompute";
    // This test stores no signature, so the order already counts as changed, as the last check
    // shows; only the setting keeps this call quiet.
    program.now([](WindowManager& wm) { wm.checkDesktopOrder(); });
    EXPECT_FALSE(program.logged(line));

    program.now([](WindowManager& wm) {
        auto minimap = std::make_shared<MinimapController>();
        MinimapState state;
        // The minimap is given a state and woken for display A before the check, because the check
        // asks whether one is showing.
        minimap->update(state, deskA);
        minimap->wakeIfEnabled(deskA);
        wm.collaborators.minimap = minimap;
        wm.checkDesktopOrder();
    });
    EXPECT_TRUE(program.logged(line));
}

}  // namespace
}  // namespace kestrune
