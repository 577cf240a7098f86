/*
 * Exercises sends that name a target Space, mostly through the bridged move, which posts no mouse
 * events. A send that starts takes the lock and raises the warp gate's suppression, notes the
 * window's arrival for the target canvas, and lets go of both shortly afterwards through the main
 * queue. Checks inside the lambda therefore see the send in flight, while checks after run see it
 * finished. Refused sends must leave neither lock nor record, and the window where it was.
 */
#include "tests/Kestrune/WindowSending/SendFixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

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
        // The lock belongs to the manager, not to a window: 102 is refused although only 101 is
        // moving, and the refusal must not note an arrival for it.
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

TEST(DesktopSend, TheLockForgetsSeveralSpaceSightingsAndHoldsRefreshesOffUntilItsOwn) {
    SendProgram p;
    p.run([](WindowManager& wm) {
        // Gives each window an old sighting on several Spaces. A window in transit may be seen on
        // two at once, and a time kept from before would make that look long-lasting.
        for (const auto& [key, canvas] : wm.model.canvases)
            for (const auto& window : canvas->windows) window->multiSpaceObservedSince = 1.0;
        RefreshState& r = wm.refreshing;
        // Clears what start-up had scheduled, so that a refresh found later can only come from
        // this send.
        if (r.refreshWork) r.refreshWork->cancel();
        r.refreshWork.reset();
        r.refreshDeadline.reset();
        r.refreshTilesNew = r.refreshSyncsFocus = false;
        EXPECT_TRUE(wm.sendToSpace(101, 77));
        for (const auto& [key, canvas] : wm.model.canvases)
            for (const auto& window : canvas->windows) EXPECT_FALSE(window->multiSpaceObservedSince);
        // Called with the lock held: the request is dropped, not put off, so the send has to ask
        // for a refresh itself when it ends.
        wm.scheduleRefresh(false, true, 0);
        EXPECT_FALSE(r.refreshWork) << "dropped while the send is in flight";
        // The end of the send asks for its own refresh with the new tiles, 0.18 s after.
        MainQueue& queue = wm.context().host().mainQueue();
        const double sent = queue.now();
        // 0.06 s falls between the two events: the lock goes at 0.05 s and the refresh is due 0.18
        // s after that. Looking earlier would find the lock held, and looking after 0.23 s could
        // find the refresh already run.
        queue.after(0.06, [&wm, sent] {
            EXPECT_FALSE(wm.desktops.isSendingWindow);
            EXPECT_EQ(wm.warpGate().state().suppressDepth, 0);
            ASSERT_TRUE(wm.refreshing.refreshDeadline);
            // With a send at 10.00 the lock goes at 10.05 and the deadline is 10.23.
            EXPECT_NEAR(*wm.refreshing.refreshDeadline, sent + 0.05 + 0.18, 1e-6);
            EXPECT_TRUE(wm.refreshing.refreshTilesNew);
            EXPECT_FALSE(wm.refreshing.refreshSyncsFocus) << "a send that does not follow syncs no focus";
        });
        return true;
    });
}

TEST(DesktopSend, RefusedSendsSayWhyAndLeaveNoRecord) {
    struct Case {
        const char* name;
        SpaceId space;
        bool bridge;
        bool overview;
        const char* line;  // empty: silent
    };
    // Each row breaks one condition and keeps the others good, so the log line names the cause.
    // The overview row has no line and is checked only by its lack of effects.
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
        // Set in a separate run before the send, as the flag is read when the send is asked for;
        // the other rows write false here.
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
    // Makes creating the bridged operation yield null, so the send gets as far as issuing the move
    // and fails there, after the earlier checks have passed.
    p.fault("bridge.init", {{"class", "SLSBridgedMoveWindowsToManagedSpaceOperation"}}, "null");
    EXPECT_FALSE(p.run([](WindowManager& wm) { return wm.sendToSpace(101, 77); }));
    EXPECT_TRUE(p.logged("wid=101 'one.md' \u2192 space 77 issued=false"));
    // The arrival has to be taken back on this path; left behind, it would have the target canvas
    // wait for a window that never comes.
    EXPECT_FALSE(p.recorded(101));
    EXPECT_FALSE(p.sending());
}

TEST(DesktopSend, AWindowNoCanvasHoldsGoesByTheBridgedMoveAlone) {
    {
        SendProgram p;
        // The precondition of the whole test: 103 lives on Space 77, which is not shown, so no
        // canvas has it and the send must take the off-space route.
        ASSERT_TRUE(p.run([](WindowManager& wm) { return !wm.locateWindow(103); }));
        // The lock is read in the same lambda as the send, because by the time run returns it has
        // been released.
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
    // Without a canvas there is no live element to drag, so a missing bridge ends the send here
    // instead of falling back on the carry.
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

// A window whose only Space is a full-screen one stays with it, silently.
TEST(DesktopSend, AWindowOfAFullScreenSpaceIsNotSentOffSpace) {
    // Edits a copy of the shared scenario: a full-screen Space 50 is added, then a window 104 that
    // is on it alone. If the searched text is changed in the scenario, replace throws instead of
    // testing the wrong set-up.
    std::string scenario = sendScenario;
    const std::string desktops = R"("desktops": [1, 77, 3], "current": 1)";
    scenario.replace(scenario.find(desktops), desktops.size(),
                     R"("desktops": [1, 77, 3, { "id": 50, "type": "fullScreen" }], "current": 1)");
    const std::string spaces = R"("spaces": [77] })";
    // Only the first match is replaced, so the new window goes in straight after the first one
    // listed on Space 77 alone.
    scenario.replace(scenario.find(spaces), spaces.size(),
                     std::string(spaces) +
                         R"(,
        { "id": 104, "element": 4, "title": "four.md", "frame": [0, 0, 1440, 900], "spaces": [50] })");
    SendProgram p("", scenario);
    ASSERT_FALSE(p.run([](WindowManager& wm) { return wm.locateWindow(104).has_value(); }));
    EXPECT_FALSE(p.run([](WindowManager& wm) { return wm.sendToSpace(104, 3); }));
    // Silence is part of the rule: no line may mention the window, not even a refusal.
    EXPECT_FALSE(p.logged("wid=104"));
    EXPECT_FALSE(p.recorded(104));
    EXPECT_FALSE(p.sending());
    EXPECT_EQ(p.spacesOf(104), std::vector<SpaceId>{50});
}

// A bridged send from a Desktop its display has left takes the window off
// that canvas itself, with the state it takes along; a command's send never
// does: the source canvas's next pass lets the window go.
TEST(DesktopSend, ASendFromADesktopNoLongerShownTakesTheWindowOffItsCanvas) {
    SendProgram p;
    const SpaceKey source{sendDisplay, 1};
    // Looks in the source canvas by key rather than through locateWindow, which would also find
    // the window on another canvas.
    const auto holdsNow = [&](WindowManager& wm, WindowNumber id) {
        const auto& windows = wm.model.canvases.at(source)->windows;
        return std::any_of(windows.begin(), windows.end(), [&](const auto& w) { return w->windowID == id; });
    };
    const auto holds = [&](WindowNumber id) { return p.run([&](WindowManager& wm) { return holdsNow(wm, id); }); };
    const auto focused = p.focused();
    ASSERT_TRUE(focused);
    p.run([&](WindowManager& wm) {
        // The display still shows the source Desktop here, so the window stays on the canvas and
        // no state is set aside.
        EXPECT_TRUE(wm.sendToNeighbourDesktop(+1, false));
        EXPECT_TRUE(holdsNow(wm, *focused)) << "a command's send";
        EXPECT_FALSE(wm.model.removedState.count(*focused));
        return true;
    });

    // The focused window has just been sent, so the second send needs another one still on the
    // source canvas.
    const WindowNumber other = *focused == 102 ? 201 : 102;
    // Read before the send: afterwards no canvas holds the window and locateWindow would come back
    // empty.
    const double width = p.run([&](WindowManager& wm) { return wm.locateWindow(other)->window->clampedRequestedWidth(); });
    // The display moves on before the program has looked again.
    p.world.switchDesktop(3);
    // The model still has the window on Desktop 1 while the display shows 3, so no later pass over
    // that canvas can be counted on to let it go.
    ASSERT_TRUE(p.run([&](WindowManager& wm) { return wm.sendToSpace(other, 77); }));
    EXPECT_FALSE(holds(other));
    // at throws if nothing was kept, so a lost state fails here and does not pass as default
    // values.
    const auto kept = p.run([&](WindowManager& wm) { return wm.model.removedState.at(other); });
    EXPECT_DOUBLE_EQ(kept.width, width);
    EXPECT_FALSE(kept.isFloating);
    EXPECT_FALSE(kept.canvas);
    EXPECT_EQ(p.spacesOf(other), std::vector<SpaceId>{77});
}

TEST(DesktopSend, ADropAtASlotParksTheOrderOnlyWhenTheSendStarted) {
    SendProgram p;
    p.run([](WindowManager& wm) {
        // The order names the windows as they should stand on the target, the sent one among them;
        // it is parked under the target's key.
        EXPECT_TRUE(wm.dropAtSlot(101, 77, {103, 101, 102}));
        EXPECT_FALSE(wm.dropAtSlot(102, 3, {102, 201})) << "refused while the first send is in flight";
        return true;
    });
    EXPECT_TRUE(p.logged("drop-at-slot wid=101 \u2192 space 77 (3 ids parked)"));
    const SpaceKey target{sendDisplay, 77};
    EXPECT_EQ(p.run([&](WindowManager& wm) { return wm.refreshing.pendingArrangement[target]; }),
              (std::vector<WindowNumber>{103, 101, 102}));
    // Uses count, since operator[] would create the very entry whose absence is checked. An order
    // parked for a refused send would later rearrange a Desktop that received nothing.
    EXPECT_FALSE(p.run([](WindowManager& wm) { return wm.refreshing.pendingArrangement.count({sendDisplay, 3}) != 0; }));
}

// The window server copies out its whole list of Desktops at every reading:
// the sends keep what they read while the Space ids stand as they were.
TEST(DesktopSend, TheDesktopsAreReadOnceForManySendsAndADesktopMadeSinceIsFound) {
    SendProgram p;
    using Where = std::pair<std::int64_t, std::string>;
    // Gives the Desktop's number and its display, with 0 and an empty name for a Space that is not
    // found.
    const auto where = [&](SpaceId space) {
        return p.run([&](WindowManager& wm) {
            const auto found = wm.displayForSpace(space);
            return found ? Where{found->first, found->second.uuid} : Where{0, ""};
        });
    };
    EXPECT_EQ(where(77), (Where{2, sendDisplay}));
    // Counting starts after the first lookup, which may have to read the list; the two that follow
    // must be answered from what was kept.
    const std::size_t from = p.journalSize();
    EXPECT_EQ(where(3), (Where{3, sendDisplay}));
    EXPECT_EQ(where(12), (Where{4, otherDisplay}));
    EXPECT_EQ(p.count("ws.copyManagedDisplaySpaces", from), 0u) << "kept between looks";

    // Made since, with nothing said: the Space ids differ, so the list is read again.
    const SpaceId made = p.world.addDesktop(0);
    ASSERT_NE(made, 0u);
    // Numbers run on across displays: 1, 77 and 3 are Desktops 1 to 3 and 12 is the fourth. The
    // new one on the first display takes 4 and pushes 12 to 5, so a stale list would give a wrong
    // number even for an old Space.
    EXPECT_EQ(where(made), (Where{4, sendDisplay}));
    EXPECT_EQ(where(12), (Where{5, otherDisplay})) << "numbered after the new one";
    EXPECT_EQ(where(999), (Where{0, ""}));
}

}  // namespace
}  // namespace kestrune
