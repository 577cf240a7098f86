/*
 * Issues sends by command, by neighbour and by Desktop number, then compares three views of the
 * result: the manager's log, its own state, and the Spaces and displays of the simulated world.
 * Follows are tested when the window lands, when the move can't be issued and when it is dropped,
 * and in each of these the display must still end on the target. Refused sends must return false
 * and leave the strip's focus where it was. Waits run on the simulated clock, so the timings in
 * these tests are exact.
 */
#include "tests/Kestrune/WindowSending/SendFixture.hpp"

#include "KestruneControl/Commands/CommandIdentity.hpp"

#include <gtest/gtest.h>

// The keyboard's send commands, and the follow that takes the display along.

namespace kestrune {
namespace {

TEST(SendCommands, SendNextWithFollowMovesOnceSwitchesTheDisplayAndFocusesTheWindow) {
    SendProgram p;
    const auto focused = p.focused();
    ASSERT_TRUE(focused);
    const std::string wid = std::to_string(*focused);
    p.run([&](WindowManager& wm) {
        EXPECT_TRUE(wm.performCommand(CommandIdentity::sendNextSpace(true), CommandOrigin::hotkey));
        // Checked inside the same lane call as the command, while the arrival is still waiting;
        // later the landing would have used it up. The next Desktop after 1 is Space 77, because
        // the display's order is 1, 77, 3.
        EXPECT_TRUE(wm.model.moveArrivals[*focused].followTarget == (SpaceKey{sendDisplay, 77}));
        return true;
    });
    EXPECT_TRUE(p.logged("send next (bridged) follow=true wid=" + wid));
    EXPECT_TRUE(p.logged("send follow: landed wid=" + wid));
    EXPECT_TRUE(p.logged("send follow focus: arrived wid=" + wid));
    EXPECT_EQ(p.shown(), 77u);
    EXPECT_EQ(p.spacesOf(*focused), std::vector<SpaceId>{77});
    EXPECT_FALSE(p.sending());
    // The bridged move needs no title bar drag, so no left press may have been posted.
    EXPECT_TRUE(p.mouse(cgEventType::leftMouseDown).empty());
}

TEST(SendCommands, AFollowWhoseMoveNeverIssuedStillTakesTheDisplayThere) {
    SendProgram p;
    // A null from the operation's init means there is no move to issue. The send therefore returns
    // false, yet the follow still has to run, which is why the return value alone doesn't tell
    // whether the display will change.
    p.fault("bridge.init", {{"class", "SLSBridgedMoveWindowsToManagedSpaceOperation"}}, "null");
    const auto focused = p.focused();
    ASSERT_TRUE(focused);
    EXPECT_FALSE(p.run([](WindowManager& wm) { return wm.sendToNeighbourDesktop(+1, true); }));
    p.wait(3.0);
    EXPECT_TRUE(p.logged("send follow: move never issued \u2014 following anyway wid=" + std::to_string(*focused)));
    EXPECT_EQ(p.shown(), 77u);
    EXPECT_FALSE(p.sending());
    EXPECT_FALSE(p.recorded(*focused));
}

// The move issued but never seen on the target: six more looks, then the
// display goes there all the same.
TEST(SendCommands, AFollowThatNeverSeesTheWindowArriveFollowsAfterItsLastLook) {
    SendProgram p;
    // Unlike a failed init, a dropped operation looks issued to the sender: the send returns true
    // and the window simply stays on Space 1.
    p.fault("bridge.performAsync", {{"class", "SLSBridgedMoveWindowsToManagedSpaceOperation"}}, "drop");
    const auto focused = p.focused();
    ASSERT_TRUE(focused);
    const std::string wid = std::to_string(*focused);
    p.run([&](WindowManager& wm) {
        // The probe is queued in the same lane call as the send, so its 0.34 s count from the
        // send. The prefix it looks for begins both the landed and the timed-out line, so it rules
        // out either ending.
        EXPECT_TRUE(wm.sendToNeighbourDesktop(+1, true));
        // Still looking just before the last look is due.
        wm.context().host().mainQueue().after(0.34, [&] { EXPECT_FALSE(p.logged("send follow: ")); });
        return true;
    });
    p.wait(3.0);
    EXPECT_TRUE(p.logged("send follow: timed out \u2014 following anyway wid=" + wid));
    EXPECT_TRUE(p.logged("send follow focus: arrived wid=" + wid));
    EXPECT_EQ(p.shown(), 77u);
    EXPECT_EQ(p.spacesOf(*focused), std::vector<SpaceId>{1}) << "the move was dropped";
    EXPECT_FALSE(p.sending());
    EXPECT_TRUE(p.run([&](WindowManager& wm) { return wm.model.moveArrivals.count(*focused) == 1; }))
        << "a dropped move keeps its arrival";
}

TEST(SendCommands, RefusalsNameWhatIsMissing) {
    struct Case {
        const char* name;
        std::function<bool(WindowManager&)> send;
        const char* line;
    };
    // Numbers run on across displays: Spaces 1, 77 and 3 are Desktops 1 to 3 and Space 12 is
    // Desktop 4. So 0 and 9 lie outside the range, and Desktop 1, the one shown, has nothing
    // before it.
    const Case cases[] = {
        {"no previous from the first", [](WindowManager& wm) { return wm.sendToNeighbourDesktop(-1, false); },
         "send: no previous Desktop on this display"},
        {"no Desktop 9", [](WindowManager& wm) { return wm.sendToDesktopNumber(9, false); }, "send: no Desktop 9"},
        {"no Desktop 0", [](WindowManager& wm) { return wm.sendToDesktopNumber(0, true); }, "send: no Desktop 0"},
        {"already there", [](WindowManager& wm) { return wm.sendToDesktopNumber(1, false); },
         "send: window already on Desktop 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new program for each case starts with an empty log, so a line from an earlier case
        // can't satisfy this one.
        SendProgram p;
        EXPECT_FALSE(p.run(c.send));
        EXPECT_TRUE(p.logged(c.line));
        EXPECT_FALSE(p.sending());
    }
    // An empty desktop has no tile to send.
    SendProgram empty;
    // 3 is a Space id here, the display's third Desktop, where the scenario puts no window. The
    // refresh lets the manager take in the switch before it is asked to send.
    empty.world.switchDesktop(3);
    empty.run([](WindowManager& wm) {
        wm.refresh(true, true, std::nullopt);
        return true;
    });
    EXPECT_FALSE(empty.run([](WindowManager& wm) { return wm.sendToNeighbourDesktop(+1, false); }));
    EXPECT_FALSE(empty.logged("(bridged)"));
}

// A scroll parks the focused window and hands the strip's focus to the one it
// centres; the system's focus stays behind. A send of that window that is then
// refused leaves the strip's focus with the centred window, not the parked one.
TEST(SendCommands, ARefusedSendOfAParkedWindowLeavesTheStripFocusInView) {
    struct Case {
        const char* name;
        std::function<bool(WindowManager&)> send;
        // False takes the bridged move away, since a send to Desktop 4 on the other display is
        // refused for lack of it. The other cases are refused with the bridge present.
        bool bridged;
    };
    const Case cases[] = {
        {"no previous", [](WindowManager& wm) { return wm.sendToNeighbourDesktop(-1, false); }, true},
        {"no Desktop 9", [](WindowManager& wm) { return wm.sendToDesktopNumber(9, true); }, true},
        {"already there", [](WindowManager& wm) { return wm.sendToDesktopNumber(1, false); }, true},
        {"another display", [](WindowManager& wm) { return wm.sendToDesktopNumber(4, false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SendProgram p;
        if (!c.bridged) p.withoutBridge();
        const auto key = p.world.keyWindow();
        ASSERT_TRUE(key);
        // Which way parks the key window depends on its place in the strip, so one direction is
        // tried and then the other. A delta of 3000 is more than two display widths of 1440.
        for (const double delta : {-3000.0, 3000.0}) {
            p.run([&](WindowManager& wm) {
                wm.scrollCanvasBy(sendDisplay, delta);
                return true;
            });
            if (p.window(*key)->parked) break;
        }
        // Without these preconditions the test would prove nothing: system focus and strip focus
        // must name different windows before the refusal.
        ASSERT_TRUE(p.window(*key)->parked);
        const auto centred = p.focused();
        ASSERT_TRUE(centred);
        ASSERT_NE(*centred, *key);
        EXPECT_FALSE(p.run(c.send));
        EXPECT_EQ(p.focused(), centred);
        EXPECT_EQ(p.world.keyWindow(), key);
    }
}

TEST(SendCommands, AFollowOntoAnotherDisplayWakesItsMinimapAndWithoutTheBridgedMoveIsRefused) {
    {
        SendProgram p;
        ASSERT_TRUE(p.run([](WindowManager& wm) { return wm.sendToDesktopNumber(4, true); }));
        EXPECT_TRUE(p.run([](WindowManager& wm) { return wm.collaborators.minimap->wakes.count(otherDisplay) == 1; }));
        p.wait(3.0);
        EXPECT_EQ(p.shown(1), 12u);
        EXPECT_FALSE(p.sending());
        // The pointer went to the middle of the target's visible frame first.
        const Rect visible = p.run([](WindowManager& wm) {
            return displayInfoForUUID(wm.context().displayModel(), otherDisplay)->visibleFrame;
        });
        // The first warp is the one that matters, as later ones may follow. The search compares
        // the x coordinate alone, cut to a whole number, against the call's text.
        const auto warps = p.calls("graphics.warpCursor");
        ASSERT_FALSE(warps.empty());
        EXPECT_NE(warps.front().find(std::to_string(static_cast<int>(visible.midX()))), std::string::npos)
            << warps.front();
    }
    SendProgram p;
    p.withoutBridge();
    const auto focused = p.focused();
    ASSERT_TRUE(focused);
    EXPECT_FALSE(p.run([](WindowManager& wm) { return wm.sendToDesktopNumber(4, false); }));
    EXPECT_TRUE(p.logged("send D4: cross-display send needs the macOS bridged API (absent here)"));
    EXPECT_FALSE(p.recorded(*focused));
}

}  // namespace
}  // namespace kestrune
