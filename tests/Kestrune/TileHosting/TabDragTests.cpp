/*
 * Exercises the hold that lets hosted windows serve as drop targets while the mouse button is
 * down. Engaging stores the hold in tileHosting.tabDrag and asks visible windows to move to where
 * they are presented. A landing poll then shifts arrived windows from `landing` to `touched` and
 * lets screen updates flow, and a poll after the button goes up ends the hold and returns windows
 * to their containers. The tests engage it directly or through a simulated tear-off, then step
 * time with World.advance and read the state again.
 */
#include "tests/Kestrune/TileHosting/HostedByHandFixture.hpp"

#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/TileHosting/TabDrag.hpp"

#include <gtest/gtest.h>

// Tab-drag holds: what engages one, what it writes, how moved windows land
// and how the hold ends when the button goes up.

namespace kestrune {
namespace {

// Hosts 11, 12 and 13 and leaves 14 as it is, so that one window of the strip can be skipped for
// its host state.
struct TabDragProgram : HostedByHandProgram {
    explicit TabDragProgram(std::string_view scenario = hostedStripScenario)
        : HostedByHandProgram({11, 12, 13}, scenario) {
        world.activate(501);
    }
    // Window 0 stands for no particular window, as in a plain tear-off. A window and frame are
    // passed when the application moves a window of its own.
    void engage(std::string_view reason = "tear-off", WindowNumber window = 0, std::optional<Rect> frame = {}) {
        now([&](WindowManager& wm) {
            wm.engageTabDrag(501, window, reason, true, frame);
            return true;
        });
    }
    // Reads take only the work due now: the hold's polls keep the World from going idle.
    std::optional<TabDragHold> hold() {
        // Returns a copy of the hold as it is now. After advancing time, call it again; an earlier
        // copy does not show what the polls changed.
        return now([](WindowManager& wm) { return wm.tileHosting.tabDrag; });
    }
    std::optional<TileHost> host(WindowNumber window) {
        // Also a copy, so a host read before engaging can serve as the reference for later
        // positions.
        return now([&](WindowManager& wm) { return wm.model.tileHosts.host(window); });
    }
    std::optional<std::vector<SpaceId>> spaces(WindowNumber window) {
        return now([&](WindowManager& wm) { return wm.context().spaceMover().bridgedSpacesForWindow(window); });
    }
    int depth() { return now([&](WindowManager&) { return context->skyLight().updateHoldDepth(); }); }
    bool adopted(WindowNumber window) {
        // Asks the canvas of Desktop 1, which must exist because the result of the lookup is
        // dereferenced.
        return now([&](WindowManager& wm) { return wm.model.canvases.at(SpaceKey{hostDisplay, 1})->containsWindow(window); });
    }
    template <class F>
    void step(F f) {
        now([&](WindowManager& wm) {
            f(wm);
            return true;
        });
    }
    std::size_t tabDragLines() { return logLines("tab-drag: ").size(); }
};

TEST(TabDrag, NothingEngagesWithoutTheButtonOrWhileSomethingElseIsGoingOn) {
    // Each entry sets up one obstacle after the button has been pressed, so that obstacle alone
    // explains why nothing engages.
    const std::vector<std::pair<const char*, std::function<void(TabDragProgram&)>>> cases = {
        {"button up", [](TabDragProgram& p) { p.world.mouseUp(0); }},
        {"tiling paused", [](TabDragProgram& p) { p.run([](WindowManager& wm) { return wm.tileHosting.tilingPaused = true; }); }},
        {"native edge drag",
         [](TabDragProgram& p) {
             // The comma expression does the assignment and gives `run` a plain bool to return.
             p.run([](WindowManager& wm) { return (wm.drag.nativeEdgeDrag = ChordDragController::EdgeZone{}, true); });
         }},
        {"sending a window",
         [](TabDragProgram& p) { p.run([](WindowManager& wm) { return wm.desktops.isSendingWindow = true; }); }},
        {"overview held",
         [](TabDragProgram& p) { p.run([](WindowManager& wm) { return wm.tileHosting.tileOverviewHeld = true; }); }},
        {"hosting failed",
         [](TabDragProgram& p) { p.run([](WindowManager& wm) { return wm.tileHosting.tileHostFailed = true; }); }},
        {"session inactive", [](TabDragProgram& p) {
             p.world.lock();
             // The cached answer is dropped so that the lock is noticed; a cached "active" from
             // before it could otherwise let the hold engage.
             p.run([](WindowManager& wm) { return (wm.startup.sessionActiveCache.reset(), true); });
         }},
        {"desktop not current", [](TabDragProgram& p) { p.world.switchDesktop(2); }},
    };
    for (const auto& [what, arrange] : cases) {
        SCOPED_TRACE(what);
        TabDragProgram program;
        // Pressed before `arrange`, since the "button up" case has to release it again.
        program.world.mouseDown(0);
        arrange(program);
        program.engage();
        EXPECT_FALSE(program.hold());
        // A refusal is silent: not even a skip line appears, which shows that engaging stops
        // before it looks at the windows.
        EXPECT_EQ(program.tabDragLines(), 0u);
    }
}

TEST(TabDrag, AHoldMovesVisibleWindowsToWhereTheyAreSeenAndLandsThem) {
    TabDragProgram program;
    // Both hosts are read before engaging, because the hold changes where the native windows are.
    const auto before11 = *program.host(11);
    const auto before12 = *program.host(12);
    program.world.mouseDown(0);
    program.engage();
    auto hold = program.hold();
    ASSERT_TRUE(hold);
    EXPECT_EQ(hold->pid, 501);
    // The hold covers Desktop 1 of this display; the layout call further down is turned away
    // because its canvas has this key.
    EXPECT_EQ(hold->keys, (std::set<SpaceKey>{SpaceKey{hostDisplay, 1}}));
    EXPECT_TRUE(hold->updatesHeld);
    EXPECT_EQ(program.depth(), 1);
    // 11 shows whole and 12 70 % on the only display: both are drop targets; 13 is off screen, 14 not hosted.
    ASSERT_EQ(hold->landing.size(), 2u);
    // The target frame is where the window is seen, and the translation is the way there from the
    // native position. A native x of 900 presented at 100 would give -800.
    const TabDragTarget& target = hold->landing.at(11);
    EXPECT_EQ(target.frame, before11.presented);
    EXPECT_EQ(target.translation, (Point{before11.presented.minX() - before11.native.minX(),
                                         before11.presented.minY() - before11.native.minY()}));
    EXPECT_EQ(target.space, before11.space);
    // The Desktop the window joins once it has landed, as the Spaces read back below confirm.
    EXPECT_EQ(target.home, 1u);
    EXPECT_TRUE(program.logged("tab-drag: skip wid=13 home=0.00 neighbor=0.00"));
    EXPECT_TRUE(program.logged("tab-drag: skip wid=14 host-state"));
    // At engagement both windows are still landing and none is touched. The check stops at
    // "writes=" and leaves the number open.
    EXPECT_TRUE(program.logged("tab-drag: engaged pid=501 reason=tear-off touched=[] landing=[11, 12] writes="));

    // The first landing poll finds both moved: they join their desktop and screen updates flow.
    program.world.advance(TabDrag::landingInterval);
    hold = program.hold();
    ASSERT_TRUE(hold);
    // With the last target landed, the hold on updates ends as well: the set empties, updatesHeld
    // turns false and the depth drops to 0.
    EXPECT_TRUE(hold->landing.empty());
    EXPECT_EQ(hold->touched, (std::set<WindowNumber>{11, 12}));
    EXPECT_FALSE(hold->updatesHeld);
    EXPECT_EQ(program.depth(), 0);
    // The real window now lies under its picture, while the presented frame is unchanged, as the
    // next line checks for 12.
    EXPECT_EQ(program.host(11)->native, before11.presented);
    EXPECT_EQ(program.host(12)->presented, before12.presented);
    const auto spaces = program.spaces(11);
    ASSERT_TRUE(spaces);
    // Joining the Desktop adds to the membership and does not replace the container. Sets are
    // compared because the order of the list does not matter.
    EXPECT_EQ(std::set<SpaceId>(spaces->begin(), spaces->end()), (std::set<SpaceId>{1, before11.space}));
    EXPECT_EQ(program.logLines("additive membership mismatch").size(), 0u);

    // Held canvases are neither laid out nor scrolled, and commands are refused.
    const std::size_t first = program.journalSize();
    program.step([](WindowManager& wm) {
        auto [canvas, display] = *wm.currentCanvas(hostDisplay);
        wm.applyLayout(*canvas, display, {}, false, true, std::nullopt);
    });
    EXPECT_EQ(program.count("ax.setAttribute", first), 0u);

    // Release: every touched window back in its container alone (which clears
    // a desktop copy), the hold gone.
    program.step([](WindowManager& wm) {
        // Set directly in the model, so that the two "cleared" lines after the release have
        // something to clear.
        for (WindowNumber window : {11, 12}) wm.model.tileHosts.at(window).desktopCopy = true;
    });
    // Raising the button does not end the hold by itself; the poll after releaseInterval notices
    // it and does the work.
    program.world.mouseUp(0);
    program.world.advance(TabDrag::releaseInterval);
    EXPECT_FALSE(program.hold());
    EXPECT_EQ(program.logLines("tab-drag: released after ").size(), 1u);
    EXPECT_TRUE(program.logged("tileHost: focus desktop copy cleared wid=11 reason=tab drag release"));
    EXPECT_TRUE(program.logged("tileHost: focus desktop copy cleared wid=12 reason=tab drag release"));
    EXPECT_EQ(program.logLines("exclusive membership mismatch").size(), 0u);
}

TEST(TabDrag, AMissingReenableHoldsNoScreenUpdates) {
    std::string scenario = hostedStripScenario;
    // Inserted before the outermost closing brace, so that the re-enable function cannot be found
    // while the disable function still can.
    scenario.insert(scenario.rfind('}'), R"(, "symbols": { "missing": ["SLSReenableUpdate"] })");
    TabDragProgram program(scenario);
    program.world.mouseDown(0);
    const std::size_t first = program.journalSize();
    program.engage();
    const auto hold = program.hold();
    ASSERT_TRUE(hold) << "the hold engages regardless";
    EXPECT_FALSE(hold->updatesHeld);
    EXPECT_EQ(program.depth(), 0);
    EXPECT_EQ(program.count("ws.disableUpdate", first), 0u) << "no hold that could not be ended";
    // Lets the windows land first, so that the release runs its full course without an update hold
    // ever having been taken.
    program.world.advance(TabDrag::landingInterval);
    program.world.mouseUp(0);
    program.world.advance(TabDrag::releaseInterval);
    EXPECT_FALSE(program.hold());
    EXPECT_EQ(program.depth(), 0) << "later holds still nest from zero";
}

TEST(TabDrag, ATargetThatNeverLandsLetsUpdatesFlowAtTheDeadlineAndIsReadmittedAfterRelease) {
    TabDragProgram program;
    program.world.mouseDown(0);
    // The editor ignores moves of 11 from now on.
    program.fault("ax.setAttribute", {{"window", "11"}, {"attribute", "AXPosition"}}, "refuse:silent");
    // The refusal is silent, so the write reports no error and 11 simply stays where it was. Only
    // comparing its position shows that it has not landed.
    program.engage();
    ASSERT_TRUE(program.hold());
    program.world.advance(0.2);
    // One window that has not landed keeps updates held for the whole hold: 12 is already out of
    // `landing`, 11 is the one left.
    EXPECT_TRUE(program.hold()->updatesHeld) << "still inside the deadline";
    EXPECT_EQ(program.hold()->landing.size(), 1u);
    // 0.2 s plus 0.06 s makes 0.26 s, so the deadline falls between these two looks. It gives up
    // on holding updates, not on the target or the hold.
    program.world.advance(0.06);
    EXPECT_FALSE(program.hold()->updatesHeld);
    EXPECT_EQ(program.depth(), 0);
    EXPECT_EQ(program.hold()->landing.size(), 1u) << "still polled until release";
    program.world.mouseUp(0);
    program.world.advance(TabDrag::releaseInterval);
    EXPECT_FALSE(program.hold());
    // Since 11 never arrived, it cannot be treated as a touched window; the release hands it back
    // for a new admission.
    EXPECT_TRUE(program.logged("tab-drag: target move not landed by release wid=11; re-admit"));
}

TEST(TabDrag, AButtonHeldLongLogsAboutEveryFiveSeconds) {
    TabDragProgram program;
    program.world.mouseDown(0);
    program.engage();
    // The lines come at 4 s and 9 s, five seconds apart. The next would follow at about 14 s,
    // beyond the 12 s that pass here, so exactly two are expected.
    program.world.advance(12);
    const auto lines = program.logLines("tab-drag: still held after ");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("still held after 4 s nsevent=1"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("still held after 9 s nsevent=1"), std::string::npos) << lines[1];
}

TEST(TabDrag, TheApplicationsOwnMoveKeepsItsHostInStepAndOtherMovesAreIgnored) {
    TabDragProgram program;
    program.world.mouseDown(0);
    const Rect moved{300, 40, 700, 600};
    // The frame passed in is adopted for both native and presented, which leaves no offset between
    // the window and its picture while the application moves it.
    program.engage("app-move", 11, moved);
    const auto hold = program.hold();
    ASSERT_TRUE(hold);
    EXPECT_EQ(hold->movingWindowID, std::optional<WindowNumber>(11));
    EXPECT_FALSE(hold->landing.count(11)) << "the moving window is not a target";
    EXPECT_EQ(program.host(11)->native, moved);
    EXPECT_EQ(program.host(11)->presented, moved);
    // The application moves it again: the host follows.
    program.world.selfMove(11, Rect{320, 40, 700, 600});
    program.step([](WindowManager& wm) {
        // Element 1 is window 11 and element 2 is window 12. Both reports are refused as resizes,
        // but for the moving window 11 the host still takes the new origin (320, 40).
        wm.observeNativeMoveOrResize(AXElement{501, 1, 0}, false);
        wm.observeNativeMoveOrResize(AXElement{501, 2, 0}, false);
    });
    EXPECT_EQ(program.host(11)->native.origin, (Point{320, 40}));
    EXPECT_EQ(program.host(11)->presented.origin, (Point{320, 40}));
    EXPECT_TRUE(program.logged("resize ignored wid=11 reason=tab-drag"));
    EXPECT_TRUE(program.logged("resize ignored wid=12 reason=tab-drag"));
}

TEST(TabDrag, ATearOffInTheWorldEngagesAndItsReleaseRefreshesAndAdoptsItsWindow) {
    TabDragProgram program;
    sim::WindowState torn;
    torn.id = 50;
    torn.title = "tab";
    torn.frame = Rect{70, 90, 700, 600};
    torn.spaces = {1};
    // The World presses the button itself and drops window 50 at (600, 300) after 0.5 s, so no
    // mouseDown is needed here.
    ASSERT_TRUE(program.world.tearOff(11, torn, Point{600, 300}, 0.5));
    // Finds the element of window 50 by comparing window numbers, because the World assigns it.
    // The qualified ProgramOnWorld::host is needed since host(window) in TabDragProgram hides that
    // member.
    const AXElement element = program.now([&](WindowManager& wm) {
        const auto windows = wm.context().axClient().classifiedWindows(*program.ProgramOnWorld::host->workspace().application(501),
                                                                        {}, false);
        for (const auto& w : *windows)
            if (axWindowNumber(program.ProgramOnWorld::host->accessibility(), w.element) == std::optional<WindowNumber>(50))
                return w.element;
        return AXElement{};
    });
    program.now([&](WindowManager& wm) {
        // Delivers the window's creation by hand; handling this event is what engages the hold.
        wm.routeWindowEvent(AXEvent{AXEvent::WindowCreated{501, element}});
        return true;
    });
    const auto hold = program.hold();
    ASSERT_TRUE(hold);
    EXPECT_TRUE(program.logged("tab-drag: engaged pid=501 reason=tear-off"));
    EXPECT_FALSE(program.adopted(50)) << "left alone while held";
    // Past the drop at 0.5 s, with 0.06 s more for the release poll to see the button up.
    program.world.advance(0.56);
    EXPECT_FALSE(program.hold()) << "the drop let the button go";
    // The refresh that takes up the torn-off window is asked for, with both flags.
    EXPECT_TRUE(program.now([](WindowManager& wm) {
        // All three are read before time moves on, because the refresh would then run and the
        // request could no longer be seen.
        return wm.refreshing.refreshWork && wm.refreshing.refreshTilesNew && wm.refreshing.refreshSyncsFocus;
    }));
    // That refresh adopts the torn-off window into the strip it was dropped on.
    program.world.advance(0.5);
    EXPECT_TRUE(program.adopted(50));
}

}  // namespace
}  // namespace kestrune
