#include "tests/Kestrune/WindowSending/SendFixture.hpp"

#include <gtest/gtest.h>

// Sending a window to another desktop by id: the bridged mover, the send
// lock, the off-space mover and what a refused send leaves behind.

namespace kestrune {
namespace {

TEST(DesktopSend, ABridgedSendHoldsTheLockBrieflyAndRefusesASecondSendMeanwhile) {
    SendProgram p;
    p.run([](WindowManager& wm) {
        EXPECT_TRUE(wm.sendToSpace(101, 77));
        EXPECT_TRUE(wm.desktops.isSendingWindow);
        EXPECT_EQ(wm.warpGate().state().suppressDepth, 1);
        EXPECT_TRUE(wm.model.moveArrivals.count(101)) << "the arrival waits for the target's canvas";
        EXPECT_TRUE(wm.model.removedState.empty())
            << "the display still shows the source desktop, whose pass lets the window go";
        EXPECT_FALSE(wm.sendToSpace(102, 77));
        EXPECT_FALSE(wm.model.moveArrivals.count(102));
        return true;
    });
    EXPECT_TRUE(p.logged("send drag\u2192D2 (bridged) follow=false wid=101 'one.md' \u2192 space 77 issued=true"));
    EXPECT_TRUE(p.logged("send: already in progress \u2014 ignoring"));
    EXPECT_EQ(p.spacesOf(101), std::vector<SpaceId>{77});
    EXPECT_EQ(p.spacesOf(102), std::vector<SpaceId>{1});
    EXPECT_FALSE(p.sending());
    EXPECT_EQ(p.suppressDepth(), 0);
    EXPECT_TRUE(p.mouse(cgEventType::leftMouseDown).empty()) << "the bridged move clicks nothing";
}

TEST(DesktopSend, RefusedSendsSayWhyAndLeaveNoRecord) {
    struct Case {
        const char* name;
        SpaceId space;
        bool bridge;
        bool overview;
        const char* line;  // empty: silent
    };
    const Case cases[] = {
        {"already there", 1, true, false, "sendWindow(drag): wid=101 already on space 1"},
        {"no such desktop", 999, true, false, "sendWindow(drag): unknown target space 999"},
        {"overview holds the tiles", 77, true, true, ""},
        {"another display without the bridged move", 12, false, false,
         "send drag\u2192D4: cross-display send needs the macOS bridged API (absent here) \u2014 drag-carry can't "
         "cross screens"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SendProgram p;
        if (!c.bridge) p.withoutBridge();
        p.run([&](WindowManager& wm) { return wm.tileHosting.tileOverviewHeld = c.overview; });
        EXPECT_FALSE(p.run([&](WindowManager& wm) { return wm.sendToSpace(101, c.space); }));
        if (*c.line) {
            EXPECT_TRUE(p.logged(c.line));
        }
        EXPECT_FALSE(p.logged("(bridged)"));
        EXPECT_FALSE(p.recorded(101));
        EXPECT_FALSE(p.sending());
        EXPECT_EQ(p.spacesOf(101), std::vector<SpaceId>{1});
    }
}

TEST(DesktopSend, AMoveTheWindowServerDoesNotIssueForgetsTheArrival) {
    SendProgram p;
    p.fault("bridge.init", {{"class", "SLSBridgedMoveWindowsToManagedSpaceOperation"}}, "null");
    EXPECT_FALSE(p.run([](WindowManager& wm) { return wm.sendToSpace(101, 77); }));
    EXPECT_TRUE(p.logged("wid=101 'one.md' \u2192 space 77 issued=false"));
    EXPECT_FALSE(p.recorded(101));
    EXPECT_FALSE(p.sending());
}

TEST(DesktopSend, AWindowNoCanvasHoldsGoesByTheBridgedMoveAlone) {
    {
        SendProgram p;
        ASSERT_TRUE(p.run([](WindowManager& wm) { return !wm.locateWindow(103); }));
        EXPECT_TRUE(p.run([](WindowManager& wm) { return wm.sendToSpace(103, 3) && wm.desktops.isSendingWindow; }));
        EXPECT_TRUE(p.logged("send drag\u2192space 3 (bridged, off-space) wid=103 issued=true"));
        EXPECT_EQ(p.spacesOf(103), std::vector<SpaceId>{3});
        EXPECT_FALSE(p.sending()) << "released a moment later";
    }
    struct Case {
        const char* name;
        SpaceId space;
        bool bridge;
        const char* line;
    };
    const Case cases[] = {
        {"no bridged move", 3, false,
         "sendWindow(off-space): bridged mover unavailable \u2014 can't move wid=103 without a live element"},
        {"no such desktop", 999, true, "sendWindow(off-space): unknown target space 999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SendProgram p;
        if (!c.bridge) p.withoutBridge();
        EXPECT_FALSE(p.run([&](WindowManager& wm) { return wm.sendToSpace(103, c.space); }));
        EXPECT_TRUE(p.logged(c.line));
        EXPECT_FALSE(p.recorded(103));
        EXPECT_EQ(p.spacesOf(103), std::vector<SpaceId>{77});
    }
}

TEST(DesktopSend, ADropAtASlotParksTheOrderOnlyWhenTheSendStarted) {
    SendProgram p;
    p.run([](WindowManager& wm) {
        EXPECT_TRUE(wm.dropAtSlot(101, 77, {103, 101, 102}));
        EXPECT_FALSE(wm.dropAtSlot(102, 3, {102, 201})) << "refused while the first send is in flight";
        return true;
    });
    EXPECT_TRUE(p.logged("drop-at-slot wid=101 \u2192 space 77 (3 ids parked)"));
    const SpaceKey target{sendDisplay, 77};
    EXPECT_EQ(p.run([&](WindowManager& wm) { return wm.refreshing.pendingArrangement[target]; }),
              (std::vector<WindowNumber>{103, 101, 102}));
    EXPECT_FALSE(p.run([](WindowManager& wm) { return wm.refreshing.pendingArrangement.count({sendDisplay, 3}) != 0; }));
}

}  // namespace
}  // namespace kestrune
