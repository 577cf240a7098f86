/*
 * Each test opens and closes a simulated Mission Control and compares snapshots of the shelf taken
 * in between. Every notification handled raises an epoch, so opening gives 1 and closing gives 2,
 * and a delayed retry can tell whether it is out of date. The focus at closing time decides the
 * outcome, so tests that care about it set the focus, or make it unreadable, between the two
 * calls.
 */
#include "tests/Kestrune/Scratchpad/ScratchpadFixture.hpp"

#include "Kestrune/FloatingWindows/FloatPollTick.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"

#include <gtest/gtest.h>

// The shelf around Mission Control: hidden and held while it is open, back
// in place when it closes with a member (or nothing) focused, hidden for
// good when the user picked another window, one retry when focus cannot be
// read, and nothing at all with the Labs switch off.

namespace kestrune {
namespace {

// The world changes before the handler is told, so a handler that looks at the world finds the
// state it was notified about.
void missionControl(ScratchpadProgram& program, bool open) {
    program.world.setMissionControlOpen(open);
    program.now([&](WindowManager& wm) {
        wm.handleMissionControlOpened(open);
        return true;
    });
}

// A copy of the values at one moment, so a snapshot taken during Mission Control stays valid after
// the shelf changes.
struct Shelf {
    bool visible = false;
    bool held = false;
    double slideDY = 0;
    std::int64_t epoch = 0;
};

Shelf shelf(ScratchpadProgram& program) {
    return program.now([](WindowManager& wm) {
        const Scratchpad& pad = wm.scratchpad();
        return Shelf{pad.visible(), pad.heldForOverview, pad.slideDY, pad.overviewEpoch};
    });
}

TEST(ScratchpadMissionControl, AShownShelfIsHeldAndComesBackInPlaceWithItsFocusedMember) {
    ScratchpadProgram program;
    program.addMember(11, 600, true);  // floating: above the tiled members unless focused
    program.addMember(12, 600);
    ASSERT_TRUE(program.show());
    program.settle();
    missionControl(program, true);
    Shelf during = shelf(program);
    EXPECT_FALSE(during.visible);
    EXPECT_TRUE(during.held);
    EXPECT_EQ(during.epoch, 1);
    EXPECT_EQ(program.now([](WindowManager& wm) { return wm.scratchpad().levels.at(11); }), SpaceMover::tileHostLevel)
        << "hidden containers keep the tile level";
    // Focus goes to tiled member 12, so float 11 is unfocused and has to get the float level back
    // on return.
    program.focusWindow(501, 12);
    missionControl(program, false);
    const Shelf after = shelf(program);
    EXPECT_TRUE(after.visible);
    EXPECT_FALSE(after.held);
    EXPECT_EQ(after.slideDY, 0) << "no slide";
    EXPECT_EQ(after.epoch, 2);
    program.now([](WindowManager& wm) {
        const Scratchpad& pad = wm.scratchpad();
        EXPECT_FALSE(pad.slideTimer.has_value());
        EXPECT_EQ(pad.lastFocused, std::optional<WindowNumber>(12));
        // A member without an entry counts as level 0, which keeps at() from throwing.
        EXPECT_EQ(pad.levels.count(11) ? pad.levels.at(11) : 0, SpaceMover::floatHostLevel);
        // Every member in front of the backdrop.
        const auto list = FloatPollTick::WindowList::read(wm.context());
        EXPECT_TRUE(list && pad.backdrop);
        // An EXPECT does not stop the callback, and ASSERT cannot be used in a lambda that returns
        // a value. This return therefore protects the dereferences below.
        if (!list || !pad.backdrop) return true;
        const auto& order = list->frontToBack;
        const auto at = [&](WindowNumber number) { return std::find(order.begin(), order.end(), number); };
        const auto backdrop = at(wm.context().host().panels().windowNumber(pad.backdrop->panel));
        // The list runs from front to back, so an earlier position is nearer the user. A member
        // missing from it yields end(), which is never less than the backdrop's position, and the
        // check fails.
        EXPECT_LT(at(11), backdrop);
        EXPECT_LT(at(12), backdrop);
        return true;
    });
}

TEST(ScratchpadMissionControl, PickingAnotherApplicationsWindowKeepsTheShelfHidden) {
    ScratchpadProgram program;
    program.addMember(11, 600);
    ASSERT_TRUE(program.show());
    program.settle();
    missionControl(program, true);
    // Window 21 belongs to pid 502 and is no member, so it counts as the user's choice.
    program.focusWindow(502, 21);
    missionControl(program, false);
    const Shelf after = shelf(program);
    EXPECT_FALSE(after.visible);
    // The hold ends even though the shelf stays hidden; a leftover hold would carry over into the
    // next close.
    EXPECT_FALSE(after.held);
    EXPECT_TRUE(program.logged("INFO  scratchpad: stays hidden after Mission Control picked wid=21"));
}

TEST(ScratchpadMissionControl, UnreadableFocusIsTriedOnceMoreAndANewerNotificationDropsTheRetry) {
    for (const bool newer : {false, true}) {
        ScratchpadProgram program;
        program.addMember(11, 600);
        ASSERT_TRUE(program.show());
        program.settle();
        missionControl(program, true);
        // The error stays in force, so the retry cannot read the focus either and has to give up.
        program.fault("ax.copyAttribute", {{"attribute", "AXFocusedWindow"}}, "error:-25204");
        missionControl(program, false);
        EXPECT_TRUE(shelf(program).held) << "held for the retry";
        // Mission Control opens again before the retry: the retry finds a newer epoch.
        if (newer) missionControl(program, true);
        // Long enough for the retry to fire. Without a newer notification it gives up, logs and
        // releases the hold. With one it does nothing, so there is no log line and the hold
        // remains.
        program.world.advance(0.3);
        const Shelf after = shelf(program);
        EXPECT_FALSE(after.visible) << newer;
        EXPECT_EQ(program.logged("INFO  scratchpad: stays hidden after Mission Control (focus unreadable)"), !newer);
        EXPECT_EQ(after.held, newer) << "the next close decides";
    }
}

TEST(ScratchpadMissionControl, OpeningWhileHiddenCleansUpAndTheLabsSwitchOffTouchesNothing) {
    ScratchpadProgram program;
    program.addMember(11, 600);
    // Plants leftovers of an earlier hide and activation, so the checks below can show that
    // opening clears them even with no shelf on screen.
    program.now([](WindowManager& wm) {
        Scratchpad& pad = wm.scratchpad();
        pad.captureAttempts.insert(11);
        pad.returnTarget = Scratchpad::ReturnTarget{padDisplay, 1, 501, 11, 0};
        pad.activationSelection = Scratchpad::ActivationSelection{501, 11, 502, 0};
        return true;
    });
    missionControl(program, true);
    program.now([](WindowManager& wm) {
        const Scratchpad& pad = wm.scratchpad();
        EXPECT_TRUE(pad.captureAttempts.empty());
        EXPECT_FALSE(pad.returnTarget);
        EXPECT_FALSE(pad.activationSelection);
        // Nothing was shown, so nothing is held, and the close below must not bring up a shelf.
        EXPECT_FALSE(pad.heldForOverview);
        EXPECT_EQ(pad.overviewEpoch, 1);
        return true;
    });
    missionControl(program, false);
    EXPECT_EQ(shelf(program).epoch, 2);
    EXPECT_FALSE(shelf(program).visible);

    ASSERT_TRUE(program.now([](WindowManager& wm) { return wm.setLabsScratchpad(false); }));
    // Planted after the switch is off, so the entry can only disappear if the handler still acts.
    // It must survive, and the epoch must stay at 2.
    program.now([](WindowManager& wm) {
        wm.scratchpad().captureAttempts.insert(11);
        return true;
    });
    missionControl(program, true);
    EXPECT_EQ(shelf(program).epoch, 2);
    EXPECT_EQ(program.now([](WindowManager& wm) { return wm.scratchpad().captureAttempts.size(); }), 1u);
}

}  // namespace
}  // namespace kestrune
