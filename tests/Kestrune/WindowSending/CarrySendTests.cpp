/*
 * Drives a send that, with the bridged move turned off, presses the mouse on the tile's title bar,
 * drags it a little, switches the Desktop by key and switches back. Each test starts the send on
 * the manager, then reads back what the simulated desktop saw: posted mouse events, key presses,
 * the window's Spaces and the pointer. Success and failure share the same end state: no button
 * held, no send in progress. The refusals are also checked for having posted nothing at all.
 */
#include "tests/Kestrune/WindowSending/SendFixture.hpp"

#include <gtest/gtest.h>

// Without the bridged move a tile is carried by its title bar through a
// Desktop switch, then the display switches back; nothing is clicked or
// held that the program did not check.

namespace kestrune {
namespace {

// Turning the bridge off in the constructor makes the carry the route for each send in this file;
// with it on, no mouse event would be posted.
struct CarryProgram : SendProgram {
    CarryProgram() { withoutBridge(); }
    std::vector<std::uint16_t> keys() const { return keyDowns(); }
};

TEST(CarrySend, TheTileTravelsWithTheSwitchAndTheDisplayComesBack) {
    CarryProgram p;
    const Point before = p.world.state().pointer;
    const auto focused = p.focused();
    ASSERT_TRUE(focused);
    const std::string wid = std::to_string(*focused);
    // No wait follows, although the checks below are about a finished carry: run has to let the
    // queued steps play out before it returns.
    ASSERT_TRUE(p.run([](WindowManager& wm) { return wm.sendToNeighbourDesktop(+1, false); }));
    EXPECT_TRUE(p.logged("send next follow=false wid=" + wid));
    const auto drags = p.mouse(cgEventType::leftMouseDragged);
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_EQ(drags[0].integerField(eventField::mouseDeltaX), 1);
    // The drag is one point to the right of the press, so a press at x = 300 gives a drag at 301,
    // in step with the delta of 1 above.
    EXPECT_EQ(drags[0].location.x, p.mouse(cgEventType::leftMouseDown)[0].location.x + 1);
    EXPECT_TRUE(p.logged("send: landed wid=" + wid));
    EXPECT_EQ(p.buttonHeld(), 0);
    // One key for the way out and one for the way back; a third would leave the user on another
    // Desktop.
    EXPECT_EQ(p.keys(), (std::vector<std::uint16_t>{124, 123})) << "and back to where the user was";
    // Desktops are listed as 1, 77, 3, so one step on from 1 is 77. The window stays there while
    // the display shows 1 again.
    EXPECT_EQ(p.spacesOf(*focused), std::vector<SpaceId>{77});
    EXPECT_EQ(p.shown(), 1u);
    EXPECT_FALSE(p.sending());
    EXPECT_EQ(p.suppressDepth(), 0);
    EXPECT_EQ(p.world.state().pointer, before) << "the pointer is put back";
}

TEST(CarrySend, AWindowTheApplicationLetsGoOfTimesOutWithTheButtonReleased) {
    CarryProgram p;
    const auto focused = p.focused();
    ASSERT_TRUE(focused);
    // Set before the send, so the application drops the window when the Desktop switches. The send
    // still returns true, because the carry did start; the failure shows only in the later log
    // line.
    p.world.window(*focused).app->behaviour["carriesThroughSwitch"] = JSONValue(false);
    ASSERT_TRUE(p.run([](WindowManager& wm) { return wm.sendToNeighbourDesktop(+1, false); }));
    p.wait(3.0);
    EXPECT_TRUE(p.logged("send: timed out \u2014 window may not have moved wid=" + std::to_string(*focused)));
    EXPECT_EQ(p.buttonHeld(), 0);
    EXPECT_EQ(p.spacesOf(*focused), std::vector<SpaceId>{1});
    EXPECT_FALSE(p.sending());
}

TEST(CarrySend, ACarryThatCannotStartIsNoSendAndLeavesNothingBehind) {
    struct Case {
        const char* name;
        std::function<void(CarryProgram&)> setUp;
        std::function<bool(WindowManager&)> send;
        std::string line;
    };
    const Case cases[] = {
        {"no key for a Desktop past 9", [](CarryProgram&) {},
         [](WindowManager& wm) {
             // This calls the layer below sendToDesktopNumber with a Space that exists, 3, so that
             // the missing key for Desktop 10 is what stops it.
             auto t = wm.commandTarget();
             return wm.sendFocusedToSpace(*t->canvas, t->display, *t->window, false, 3, t->display,
                                          DesktopSwitch::toDesktop(10), "D10");
         },
         "send D10: no Desktop key for 10 \u2014 abort"},
        {"Desktop shortcut off", [](CarryProgram&) {}, [](WindowManager& wm) { return wm.sendToDesktopNumber(2, false); },
         "send D2: desktop shortcut off \u2014 abort"},
        {"the grab point is on another window",
         [](CarryProgram& p) {
             // A window of another application stands over the title bar.
             p.world.window(201).window->frame = Rect{0, 0, 1440, 900};
             // The frame covers the whole display, so it covers whatever point is grabbed, and the
             // raised layer puts it in front of the ordinary windows.
             p.world.window(201).window->layer = 3;
         },
         [](WindowManager& wm) { return wm.sendToNeighbourDesktop(+1, false); }, "grab point is not on wid="},
    };
    // A new program for each case keeps events, records and the send lock of one refusal from
    // hiding or faking those of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CarryProgram p;
        c.setUp(p);
        const auto focused = p.focused();
        ASSERT_TRUE(focused);
        EXPECT_FALSE(p.run(c.send));
        EXPECT_TRUE(p.logged(c.line));
        EXPECT_FALSE(p.recorded(*focused));
        // Gives a step that was queued in spite of the refusal time to run, so the empty event
        // lists below mean something.
        p.wait(2.0);
        EXPECT_TRUE(p.mouse(cgEventType::leftMouseDown).empty());
        EXPECT_TRUE(p.keys().empty());
        EXPECT_FALSE(p.sending());
    }
}

// Floats are not on the strip: there is no title bar of theirs to carry.
TEST(CarrySend, AFloatIsNeverCarriedAndItsFloatHostRecordGoes) {
    CarryProgram p;
    EXPECT_FALSE(p.run([](WindowManager& wm) {
        // carrySend is called directly, so the refusal has to come from the carry itself and not
        // from a caller that chose another route.
        const auto located = wm.locateWindow(102);
        located->window->setFloating(true);
        // Planted by hand before the call: the refused carry must also clear this record, or the
        // float would still count as sent away.
        wm.floats.floatHostSentAway[102] = located->canvas->key;
        return wm.carrySend(*located->canvas, located->display, *located->window, false, "next",
                            DesktopSwitch::steps(1), DesktopSwitch::steps(-1));
    }));
    EXPECT_FALSE(p.recorded(102));
    EXPECT_TRUE(p.mouse(cgEventType::leftMouseDown).empty());
    EXPECT_TRUE(p.keys().empty());
    EXPECT_FALSE(p.sending());
}

// Desktop 2's shortcut serves the way out and Desktop 1's the way back. The two key codes differ
// from those of a neighbour send, which shows that both switches go by number.
TEST(CarrySend, ANumberedCarryNeedsItsShortcutAndReturnsByNumber) {
    CarryProgram p;
    p.desktopShortcutOn(2);
    p.desktopShortcutOn(1);
    ASSERT_TRUE(p.run([](WindowManager& wm) { return wm.sendToDesktopNumber(2, false); }));
    p.wait(2.0);
    EXPECT_EQ(p.keys(), (std::vector<std::uint16_t>{19, 18}));
    EXPECT_EQ(p.shown(), 1u);
    EXPECT_EQ(p.buttonHeld(), 0);
}

TEST(CarrySend, AManagerGoneMidCarryLeavesNoButtonHeldAndThePointerBack) {
    CarryProgram p;
    const Point before = p.world.state().pointer;
    // The manager goes while the title bar is held, between the drag and the switch key.
    p.onLane([&] {
        EXPECT_TRUE(p.manager->sendToNeighbourDesktop(+1, false));
        // The reset runs from the queue, after the send has returned true, so what is tested is a
        // carry under way and not a send that failed to start.
        p.host->mainQueue().after(0.04, [&p] { p.manager.reset(); });
        return true;
    });
    p.wait(2.0);
    // The single press proves the title bar had been grabbed before the manager went; without it,
    // the released button below would prove nothing.
    EXPECT_EQ(p.mouse(cgEventType::leftMouseDown).size(), 1u);
    EXPECT_EQ(p.buttonHeld(), 0);
    EXPECT_EQ(p.world.state().pointer, before);
}

}  // namespace
}  // namespace kestrune
