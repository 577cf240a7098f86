/*
 * Seeds the manager's drag state by hand, schedules a settle on the home desktop and lets
 * simulated time pass, then judges the result by the log, the journal and the canvases. The order
 * matters: windows are moved and drag state is written first, the settle is scheduled next, and it
 * runs only once the world advances past its 0.1 s delay. State is read and written on the
 * manager's lane through `now`, which stops the world as soon as its function has returned, so a
 * pending settle normally stays pending between the steps.
 */
#include "tests/Kestrune/DragSessions/DragSessionsFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/DragSessions/DragSettlePass.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"

#include <gtest/gtest.h>

// The pass that ends a drag: it waits for the button, clears the desktop's
// drag bookkeeping, moves windows dropped on another display there, clamps
// pinned lanes and gives focus where the drop asks.

namespace kestrune {
namespace {

// Window 42 must already have been laid out, since the optional is dereferenced unchecked. The
// result is a copy: a rectangle taken before a settle still tells the old place afterwards.
Rect placed(DragProgram& program) { return *program.window(42)->lastManagedRect; }

// Only queues the pass, due in 0.1 s. Without a `window` the pass has no dropped window to go by
// and must find moved windows itself; `restore` marks the desktop for a plain layout.
void settleSoon(DragProgram& program, std::optional<WindowNumber> window, bool restore = false) {
    program.now([&](WindowManager& wm) {
        wm.scheduleDragSettle(program.home(), window, restore, 0.1);
        return true;
    });
}

/// A title drag of 42 that ended at `release`, 43 focused before the press.
void pressed(DragProgram& program, Point release, std::int64_t startSlot = 0) {
    program.now([&](WindowManager& wm) {
        // 43 and `startSlot` return in the drop's log line as `focus=43` and `from 0`, which is
        // how the tests tell that the pass read this press.
        wm.drag.nativePress = NativePress{program.home(), Point{100, 40}, 43, 42, startSlot, true, release};
        // Stamped with the current uptime, so the drag counts as having just happened when the
        // settle runs.
        wm.drag.userTitleDrag = DragState::TitleDrag{42, wm.context().host().processInfo().uptime()};
        return true;
    });
}

// The index counts tiled windows only, so it is looked up in `tiledWindows()` and not in the
// canvas's full list. A window that is not tiled leaves the focus as it was. The world's keyboard
// focus is not set here.
void focus(DragProgram& program, WindowNumber wid) {
    program.now([&](WindowManager& wm) {
        auto& canvas = *wm.model.canvases.at(program.home());
        const auto tiled = canvas.tiledWindows();
        for (std::size_t i = 0; i < tiled.size(); ++i)
            if (tiled[i]->windowID == wid) canvas.focusedIndex = static_cast<std::int64_t>(i);
        return true;
    });
}

// The button is down for 4.0 s, then for 1.2 s more, so the two checks fall on either side of the
// 5 s limit. Passing it gives up only the suppression; the settle itself still waits for the
// release.
TEST(DragSettlePass, AHeldButtonOnlyReschedulesAndEndsTheDragSuppressionAfterFiveSeconds) {
    DragProgram program;
    // The token is built from the desktop's key, display UUID and then space, so each desktop's
    // drag has a suppression of its own.
    const std::string token = DragSettlePass::suppressionToken(program.home());
    EXPECT_EQ(token, "drag:AAAAAAAA-1111:1");
    program.now([&](WindowManager& wm) {
        wm.suppressEnhancedUI(token, {501});
        // Seeded so that its survival shows the bookkeeping untouched while the button is held,
        // and its absence later shows that the settle cleared it.
        wm.drag.dragPinnedLanes[program.home()] = {LaneID::defaultLane()};
        return true;
    });
    program.press(Point{300, 300});
    settleSoon(program, std::nullopt, true);
    program.world.advance(4.0);
    EXPECT_FALSE(program.logged("resize settled:"));
    EXPECT_TRUE(program.now([&](WindowManager& wm) {
        return wm.drag.dragSettleWork.count(program.home()) == 1 && wm.drag.dragRestoreLayout.count(program.home()) == 1 &&
               wm.drag.dragPinnedLanes.count(program.home()) == 1 && wm.scrolling.gestureEUISession.count(token) == 1;
    })) << "only rescheduled";
    program.world.advance(1.2);
    EXPECT_TRUE(program.now([&](WindowManager& wm) { return wm.scrolling.gestureEUISession.count(token) == 0; }))
        << "past 5 s held";
    EXPECT_FALSE(program.logged("resize settled:"));
    program.release(Point{300, 300});
    // So short a wait suffices because the held pass keeps rescheduling itself; no new settle is
    // requested after the release.
    program.world.advance(0.03);
    EXPECT_TRUE(program.logged("resize settled: 3 managed"));
    EXPECT_TRUE(program.now([&](WindowManager& wm) {
        return wm.drag.dragSettleWork.empty() && wm.drag.dragRestoreLayout.empty() && wm.drag.dragPinnedLanes.empty();
    }));
}

TEST(DragSettlePass, UnderATabDragHoldOfTheDesktopNothingHappensAndNothingIsRescheduled) {
    DragProgram program;
    program.now([&](WindowManager& wm) {
        // The hold names the home desktop, the one the settle is scheduled for.
        wm.tileHosting.tabDrag = TabDragHold(501, {program.home()});
        return true;
    });
    settleSoon(program, 42);
    // Kept to compare identity later: a reschedule would put another work item under the same key.
    // The entry itself stays in the map even though its time has passed.
    const WorkItem scheduled = program.now([&](WindowManager& wm) { return wm.drag.dragSettleWork.at(program.home()); });
    program.world.advance(1);
    EXPECT_FALSE(program.logged("resize settled:"));
    EXPECT_TRUE(program.now([&](WindowManager& wm) { return wm.drag.dragSettleWork.at(program.home()) == scheduled; }))
        << "never rescheduled";
    // Once the hold is gone, nothing is left pending to settle.
    program.now([](WindowManager& wm) {
        wm.tileHosting.tabDrag.reset();
        return true;
    });
    // Longer than the 0.1 s delay, so a settle left over from the hold would have shown by now.
    program.world.advance(0.2);
    EXPECT_FALSE(program.logged("resize settled:"));
}

// The prior window is raised only when the focus is elsewhere. With 43 already focused the drop is
// still logged and the drag state still cleared, but no raise is sent.
TEST(DragSettlePass, ATitleDragBackOnItsStartSlotRefocusesThePriorWindow) {
    for (const bool priorFocused : {false, true}) {
        SCOPED_TRACE(priorFocused ? "prior already focused" : "the dragged window focused");
        DragProgram program;
        focus(program, priorFocused ? 43 : 42);
        const Rect at = placed(program);
        // The middle of 42's own rectangle, 10 points below its top, is a point over slot 0, where
        // the drag began.
        pressed(program, Point{at.midX(), at.minY() + 10});
        settleSoon(program, 42);
        // Marked after scheduling and before time moves on, so that raises made during setup are
        // not counted.
        const std::size_t first = program.journalSize();
        program.world.advance(0.15);
        EXPECT_TRUE(program.logged("title-drag: native drop wid=42 at slot 0 from 0 focus=43"));
        EXPECT_TRUE(program.logged("resize settled: 3 managed"));
        const bool raised = program.journalCount(first, "AXRaise") != 0;
        EXPECT_EQ(raised, !priorFocused);
        EXPECT_FALSE(program.manager->drag.nativePress);
        EXPECT_FALSE(program.manager->drag.userTitleDrag);
    }
}

TEST(DragSettlePass, AWindowDroppedMostlyOnTheOtherDisplayMovesToItsDesktop) {
    DragProgram program;
    // 43 sits at index 1 of 42, 43, 44. Once 42 has left it is at index 0, so keeping the focus on
    // it means moving the index, not leaving it alone.
    focus(program, 43);
    const Rect at = placed(program);
    // Wider than the 1440 points of the other display, so the cap has something to cut.
    program.window(42)->savedWidth = 5000;
    // The other display begins at x = 1440, so a left edge of 1500 puts none of the window on the
    // home display.
    const Rect dropped(1500, at.minY(), at.width(), at.height());
    ASSERT_TRUE(program.world.selfMove(42, dropped));
    pressed(program, Point{1600, at.minY() + 10}, 0);
    settleSoon(program, 42);
    program.world.advance(0.15);
    EXPECT_TRUE(program.logged("migrate wid=42 'Title' AAAAAAAA → BBBBBBBB"));
    EXPECT_EQ(program.order(program.home()), (std::vector<WindowNumber>{43, 44}));
    EXPECT_EQ(program.order(program.other()), std::vector<WindowNumber>{42});
    EXPECT_EQ(program.canvas(program.other()).focusedWindow()->windowID, 42u);
    EXPECT_EQ(program.canvas(program.home()).focusedWindow()->windowID, 43u) << "the source keeps its focus";
    EXPECT_LE(*program.window(42)->savedWidth, 1440.0) << "capped at the target's usable width";
    EXPECT_FALSE(program.logged("title-drag: native drop")) << "the migration laid both out";
}

// A window its application moves over joins the other display's strip. It
// takes that strip's focus, unless the keyboard is on the strip's focused
// window: the strip's focus stays with the window keys go to.
TEST(DragSettlePass, AWindowItsApplicationMovesOverLeavesTheKeyboardsWindowFocusedThere) {
    // The first round brings 42 over alone, which makes it the target strip's focused window. The
    // second brings 43 over while the keyboard is either on 42 or on 44, still at home, so only
    // the keyboard's place differs between the two runs.
    for (const bool keyboardThere : {false, true}) {
        SCOPED_TRACE(keyboardThere ? "keyboard on the target's focused window" : "keyboard elsewhere");
        DragProgram program;
        const Rect at = placed(program);
        ASSERT_TRUE(program.world.selfMove(42, Rect(1500, at.minY(), at.width(), at.height())));
        // No window is named and no press is recorded, so the pass has to notice the move from the
        // window's frame.
        settleSoon(program, std::nullopt);
        program.world.advance(0.15);
        ASSERT_EQ(program.order(program.other()), std::vector<WindowNumber>{42});
        ASSERT_TRUE(program.world.setFocusedWindow(501, keyboardThere ? 42 : 44));
        ASSERT_TRUE(program.world.selfMove(43, Rect(1600, at.minY(), at.width(), at.height())));
        settleSoon(program, std::nullopt);
        program.world.advance(0.15);
        ASSERT_TRUE(program.logged("migrate wid=43"));
        EXPECT_EQ(program.canvas(program.other()).focusedWindow()->windowID, keyboardThere ? 42u : 43u);
    }
}

// An application's move leaving the larger part of its window over the
// other display, but not half of it on any, keeps the window on its Desktop:
// it stays in its strip, which puts it back, and no refresh takes it back
// from the other strip.
TEST(DragSettlePass, AWindowItsApplicationMovesHalfwayOverStaysWithItsDesktop) {
    DragProgram program;
    // The frame spans x 1200 to 1900 and y 500 to 1100, of which 200 points hang below both
    // displays. The other display holds 460 x 400 = 184000 of 420000 square points, about 44 %,
    // and the home display 240 x 400, about 23 %: the larger part is over there, yet less than
    // half.
    ASSERT_TRUE(program.world.selfMove(42, Rect(1200, 500, 700, 600)));
    ASSERT_EQ(program.world.window(42).window->spaces, std::vector<SpaceId>{1}) << "the Mac keeps it on Desktop 1";
    settleSoon(program, std::nullopt);
    program.world.advance(0.15);
    EXPECT_FALSE(program.logged("migrate wid=42"));
    EXPECT_EQ(program.order(program.home()), (std::vector<WindowNumber>{42, 43, 44}));
    EXPECT_TRUE(program.order(program.other()).empty());
}

// A window sent to its Desktop (a new one opened elsewhere) carries a move
// recovery waits to see confirmed there; its application then moves it to the
// other display. The other strip's layout places it, not the stale move.
TEST(DragSettlePass, AWindowMovedOverWhileAMoveToItsOldDesktopIsPendingIsPlacedThere) {
    DragProgram program;
    const Rect at = placed(program);
    program.now([&](WindowManager& wm) {
        // The observation lists both desktops, so the one the window ends up on is as well known
        // to recovery as the one it was sent to.
        SpacesService::RecoveryObservation observation;
        for (const auto& [display, space] : {std::pair{dragHomeUUID, program.home().spaceID},
                                             std::pair{dragOtherUUID, program.other().spaceID}})
            observation.desktops.push_back(LayoutRecovery::Desktop{display, "", 0, space});
        wm.recovery.recoveryObservation = observation;
        wm.noteRecoveryMove(42, program.home().spaceID);
        return true;
    });
    // Without this the test could pass with no move pending at all, and would prove nothing about
    // a stale one.
    ASSERT_TRUE(program.now([](WindowManager& wm) { return wm.recovery.recoveryUserMoves.contains(42); }));
    ASSERT_TRUE(program.world.selfMove(42, Rect(1500, at.minY(), at.width(), at.height())));
    settleSoon(program, std::nullopt);
    program.world.advance(0.15);
    ASSERT_EQ(program.order(program.other()), std::vector<WindowNumber>{42});
    const Rect placedThere = placed(program);
    EXPECT_NE(placedThere, at) << "laid out by the other strip";
    EXPECT_GE(placedThere.minX(), 1440.0) << "on the other display";
}

TEST(DragSettlePass, WindowsThatMayNotLeaveStay) {
    // Each case gives one reason to stay and shares the frame and the pointer, so a migration can
    // be blamed on that reason alone.
    struct Case {
        const char* name;
        bool grouped;
        bool floating;
        bool restore;
        bool hidden = false;
        bool minimized = false;
    };
    for (const Case& c : {Case{"grouped", true, false, false}, Case{"floating", false, true, false},
                          Case{"restore mark", false, false, true},
                          Case{"its application hidden", false, false, false, true},
                          Case{"minimized", false, false, false, false, true}}) {
        SCOPED_TRACE(c.name);
        DragProgram program;
        const Rect at = placed(program);
        program.now([&](WindowManager& wm) {
            auto& canvas = *wm.model.canvases.at(program.home());
            // 42 shares the group with 43, which stays at home; moving 42 alone would split it.
            // This is the one case that logs the group message.
            if (c.grouped) canvas.groupOf = {{42, GroupID("g")}, {43, GroupID("g")}};
            for (const auto& w : canvas.windows)
                if (w->windowID == 42) {
                    if (c.floating) w->setFloating(true);
                    w->hiddenByApp = c.hidden;
                    w->minimized = c.minimized;
                }
            return true;
        });
        // The same left edge as in the migration test, where an ordinary window does move over.
        ASSERT_TRUE(program.world.selfMove(42, Rect(1500, at.minY(), at.width(), at.height())));
        pressed(program, Point{1600, at.minY() + 10});
        settleSoon(program, 42, c.restore);
        program.world.advance(0.15);
        EXPECT_FALSE(program.logged("migrate wid="));
        // `order` gives an empty list both for an empty canvas and for a desktop that has none, so
        // either passes.
        EXPECT_EQ(program.order(program.other()), std::vector<WindowNumber>{});
        EXPECT_EQ(program.logged("group: A group stays on its Desktop. Ungroup it to move these windows."), c.grouped);
        EXPECT_EQ(program.logged("title-drag: native drop"), !c.restore) << "a restore only lays out";
        EXPECT_TRUE(program.logged("resize settled:"));
    }
}

TEST(DragSettlePass, AWindowMovedToTheOtherAxisStartsAsANewWindowThere) {
    DragProgram program(true);
    program.window(42)->savedWidth = 900;
    // Computed for the other display before the move, from the application and title the window
    // has now, as the width a new window would get there.
    const double fresh = program.now([&](WindowManager& wm) {
        const auto window = wm.managedWindow(42, 501);
        return wm.initialWidth(window->app, window->lastKnownTitle,
                               *displayInfoForUUID(wm.context().displayModel(), dragOtherUUID));
    });
    // The portrait display covers x 1440 to 2340, so the frame from 1500 to 2200 lies wholly on
    // it.
    ASSERT_TRUE(program.world.selfMove(42, Rect(1500, 100, 700, 600)));
    pressed(program, Point{1700, 300});
    settleSoon(program, 42);
    program.world.advance(0.15);
    ASSERT_TRUE(program.logged("migrate wid=42"));
    EXPECT_DOUBLE_EQ(program.window(42)->requestedWidth, fresh);
    // The saved width of 900 was measured along the old strip's axis, so it must not come back on
    // the new one.
    EXPECT_FALSE(program.window(42)->savedWidth);
}

TEST(DragSettlePass, PinnedLanesAreClampedIntoTheirBounds) {
    for (const bool stored : {true, false}) {
        SCOPED_TRACE(stored ? "an offset beyond the bounds" : "no offset");
        DragProgram program(DragSecondDisplay::beside, "", true);
        // The layout applied after the clamp keeps the focused window in
        // view: focus the window the clamped offset shows.
        focus(program, stored ? 44 : 42);
        program.now([&](WindowManager& wm) {
            auto& canvas = *wm.model.canvases.at(program.home());
            canvas.lanesEnabled = true;
            canvas.laneOrder = {LaneID::defaultLane()};
            // 99999 should come down to the upper bound; with no entry, clamping starts from 0.
            if (stored) canvas.laneScroll[LaneID::defaultLane()] = 99999;
            else canvas.laneScroll.erase(LaneID::defaultLane());
            wm.drag.dragPinnedLanes[program.home()] = {LaneID::defaultLane()};
            return true;
        });
        settleSoon(program, std::nullopt);
        program.world.advance(0.15);
        const auto [offset, bounds] = program.now([&](WindowManager& wm) {
            auto& canvas = *wm.model.canvases.at(program.home());
            const auto display = *displayInfoForUUID(wm.context().displayModel(), dragHomeUUID);
            // `at` throws when the lane has no entry, so in the case without an offset the pass
            // must have stored one. The bounds are computed from the canvas as it stands after the
            // layout.
            return std::pair(canvas.laneScroll.at(LaneID::defaultLane()),
                             scrollBounds(canvas, display, LaneID::defaultLane(),
                                          currentLayoutConfiguration(wm.settings())));
        });
        EXPECT_DOUBLE_EQ(offset, bounds.clamp(stored ? 99999 : 0));
    }
}

}  // namespace
}  // namespace kestrune
