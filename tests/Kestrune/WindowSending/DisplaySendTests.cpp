/*
 * Covers two ways for a window to reach another display. A direct send sets the window's frame on
 * the target and needs neither the send lock nor an arrival record. The edge-warp carry instead
 * posts one drag event at the new pointer position, so that the user's own title drag goes on
 * there, and it does so only if the setting is on and the drag is recent and of the focused,
 * managed window. The refusals are read from the log and from what did not move.
 */
#include "tests/Kestrune/WindowSending/SendFixture.hpp"

#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// Windows sent to another display, and carried there by the edge warp
// during the user's own title drag.

namespace kestrune {
namespace {

TEST(DisplaySend, TheWindowIsCentredOnTheTargetUnclampedAndTheSendLockIsNotAsked) {
    SendProgram p;
    // Holds the lock by hand, in the state in which a send to a Desktop would be refused; the
    // display send must go through all the same.
    p.run([](WindowManager& wm) { return wm.desktops.isSendingWindow = true; });
    p.run([](WindowManager& wm) {
        wm.sendToAdjacentDisplay(101, +1);
        return true;
    });
    EXPECT_TRUE(p.logged("sendToDisplay wid=101 'one.md' 1A2B3C4D \u2192 5E6F7A8B"));
    const auto target = p.run([](WindowManager& wm) {
        return *displayInfoForUUID(wm.context().displayModel(), otherDisplay);
    });
    const Rect frame = p.world.window(101).window->frame;
    EXPECT_DOUBLE_EQ(frame.midX(), target.nativeVisibleFrame.midX());
    EXPECT_FALSE(p.recorded(101)) << "no arrival: the target's current desktop adopts it";

    // Wider than the display: the origin lies left of it.
    p.world.window(102).window->frame = Rect{0, 30, 2000, 600};
    EXPECT_TRUE(p.run([](WindowManager& wm) { return wm.sendToDisplay(102, otherDisplay); }));
    EXPECT_LT(p.world.window(102).window->frame.minX(), target.nativeVisibleFrame.minX());
}

TEST(DisplaySend, RefusalsNameTheDisplay) {
    struct Case {
        const char* name;
        std::function<bool(WindowManager&)> send;
        const char* line;
    };
    const Case cases[] = {
        {"nothing left of the leftmost",
         [](WindowManager& wm) {
             // The false below is the lambda's own, so this row rests on the log line and the
             // unchanged frame.
             wm.sendToAdjacentDisplay(101, -1);
             return false;
         },
         "sendToDisplay: no monitor left of 1A2B3C4D"},
        {"already there", [](WindowManager& wm) { return wm.sendToDisplay(101, sendDisplay); },
         "sendToDisplay: wid 101 already on 1A2B3C4D \u2014 no-op"},
        {"no such display", [](WindowManager& wm) { return wm.sendToDisplay(101, "FFFFFFFF-0000"); },
         "sendToDisplay: unknown display FFFFFFFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SendProgram p;
        // Taken before the call, so a refusal that still shifts the window is caught even when it
        // returns false.
        const Rect before = p.world.window(101).window->frame;
        EXPECT_FALSE(p.run(c.send));
        EXPECT_TRUE(p.logged(c.line));
        EXPECT_EQ(p.world.window(101).window->frame, before);
    }
}

// Displays are ordered by their left edges, not by the order they are listed in.
TEST(DisplaySend, TheDisplayToTheLeftIsTheOneWhoseLeftEdgeComesFirst) {
    std::string scenario = sendScenario;
    const std::string frame = R"("frame": [1440, 0, 1440, 900])";
    // Moves the second display to the left of the first without changing its place in the list, so
    // sorting by list order would still find it on the right.
    scenario.replace(scenario.find(frame), frame.size(), R"("frame": [-1440, 0, 1440, 900])");
    SendProgram p("", scenario);
    p.run([](WindowManager& wm) {
        wm.sendToAdjacentDisplay(101, +1);
        return true;
    });
    EXPECT_TRUE(p.logged("sendToDisplay: no monitor right of 1A2B3C4D"));
    p.run([](WindowManager& wm) {
        wm.sendToAdjacentDisplay(101, -1);
        return true;
    });
    EXPECT_TRUE(p.logged("sendToDisplay wid=101 'one.md' 1A2B3C4D \u2192 5E6F7A8B"));
    // The display now spans -1440 to 0, so a window centred on it has its middle near -720.
    EXPECT_LT(p.world.window(101).window->frame.midX(), 0);
}

TEST(EdgeWarpCarry, OnlyARecentTitleDragOfAManagedWindowIsCarried) {
    // Lies on the second display, which starts at x = 1440.
    const Point to{1700, 300};
    {
        SendProgram p;
        p.run([&](WindowManager& wm) {
            // A drag stamped with the present uptime is as recent as can be, so age cannot be what
            // stops this carry.
            wm.drag.userTitleDrag = DragState::TitleDrag{101, wm.context().host().processInfo().uptime()};
            wm.edgeWarpCarry(2, to);
            return true;
        });
        EXPECT_FALSE(p.logged("edge-warp carry"));
        EXPECT_TRUE(p.mouse(cgEventType::leftMouseDragged).empty()) << "off unless the file turns it on";
    }
    SendProgram p("[mouse.edge-warp]\ndrag-carries-window = true\n");
    // A point that is not finite ends it silently; the focused window of a
    // Desktop not shown is no managed window.
    p.run([](WindowManager& wm) {
        wm.edgeWarpCarry(2, Point{std::nan(""), 300});
        return true;
    });
    EXPECT_FALSE(p.logged("edge-warp carry"));
    // 103 is on a Desktop that is not shown, so no canvas manages it. The application is activated
    // as well, because the carry goes by the frontmost one.
    p.world.setFocusedWindow(501, 103);
    p.world.activate(501);
    p.run([&](WindowManager& wm) {
        wm.edgeWarpCarry(2, to);
        return true;
    });
    EXPECT_TRUE(p.logged("edge-warp carry: no managed window for the drag \u2014 ignoring"));
    p.world.setFocusedWindow(501, 101);
    // The drag is the frontmost application's focused window's.
    const auto focused = p.run([](WindowManager& wm) {
        // Asks the same accessibility route for the window number instead of assuming 101, so the
        // drag stamped below matches the window the carry will find.
        const auto window = wm.context().axClient().frontmostFocusedWindow();
        return window ? axWindowNumber(wm.context().host().accessibility(), window->window) : std::nullopt;
    });
    ASSERT_TRUE(focused);
    const std::string wid = std::to_string(*focused);
    p.run([&](WindowManager& wm) {
        // The right window, but with a drag 0.6 s old: only its age is wrong, which puts the limit
        // somewhere below 0.6 s.
        wm.drag.userTitleDrag = DragState::TitleDrag{*focused, wm.context().host().processInfo().uptime() - 0.6};
        wm.edgeWarpCarry(2, to);
        return true;
    });
    EXPECT_TRUE(p.logged("edge-warp carry: " + wid + " is not a recent user title-bar drag \u2014 ignoring"));
    EXPECT_TRUE(p.mouse(cgEventType::leftMouseDragged).empty());

    p.run([&](WindowManager& wm) {
        wm.drag.userTitleDrag = DragState::TitleDrag{*focused, wm.context().host().processInfo().uptime()};
        wm.edgeWarpCarry(2, to);
        return true;
    });
    EXPECT_TRUE(p.logged("edge-warp carry-through wid=" + wid));
    EXPECT_TRUE(p.logged("1A2B3C4D \u2192 2 @1700,300"));
    const auto drags = p.mouse(cgEventType::leftMouseDragged);
    // Counts over the whole program, so it also confirms that none of the refused carries above
    // posted a drag.
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_EQ(drags[0].location, to);
    EXPECT_EQ(drags[0].integerField(eventField::mouseDeltaX), 1);
    EXPECT_EQ(p.world.state().pointer, to);
    // The carry moves the pointer itself, so the gate must be marked as warping for at least 0.1 s
    // beyond the present uptime.
    EXPECT_GE(p.run([](WindowManager& wm) { return wm.warpGate().state().wmWarpUntil; }),
              p.run([](WindowManager& wm) { return wm.context().host().processInfo().uptime(); }) + 0.1);
}

}  // namespace
}  // namespace kestrune
