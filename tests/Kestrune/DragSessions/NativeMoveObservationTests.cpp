/*
 * Checks how a notice about a managed window's frame is sorted into an echo, a wait, a move or a
 * resize. The usual path is to change the window's frame in the simulated world, call observe, and
 * read the outcome from the log, the step counts and the window's record. Rechecks and settles run
 * later, so tests that need them advance the world's clock by just enough to pass the due time. A
 * changed frame alone does nothing here until observe reports it. The tests build a fresh program
 * for each case, because logs and step counts add up over a program's life.
 */
#include "tests/Kestrune/DragSessions/DragSessionsFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/DragSessions/NativeMoveObservation.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "KestruneRules/Support/LogNumber.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

// What a move or resize notice of a managed window comes to: echoes and
// waits are ignored with a reason, moves go to the strip's reorder, resizes
// become the window's width.

namespace kestrune {
namespace {

// The rectangle the layout last gave the window, returned as a copy so it can serve as the
// starting point after the window has moved. The window must have been placed already, as the
// value is dereferenced unchecked.
Rect placed(DragProgram& program, WindowNumber wid) { return *program.window(wid)->lastManagedRect; }

TEST(NativeMoveObservation, AnEchoCostsOneFrameReadAndNoWrite) {
    DragProgram program;
    const Rect at = placed(program, 42);
    // Half a point away from the placed frame still counts as the program's own placement coming
    // back.
    ASSERT_TRUE(program.world.selfMove(42, at.offsetBy(0.5, 0)));
    // Taken after the move, so that only the traffic caused by observe is counted.
    const std::size_t first = program.journalSize();
    program.observe(42);
    const Rect seen = at.offsetBy(0.5, 0);
    EXPECT_TRUE(program.logged("resize ignored wid=42 reason=frame-echo (" + logNumberText(seen.minX()) + ", " +
                               logNumberText(seen.minY()) + ", " + logNumberText(seen.width()) + ", " +
                               logNumberText(seen.height()) + ")"));
    EXPECT_EQ(program.journalCount(first, "AXPosition"), 1u) << "one frame read";
    EXPECT_EQ(program.journalCount(first, "ax.setAttribute"), 0u) << "no write";
    EXPECT_EQ(program.stepCount("nativeDragReorder"), 0u);

    // During an edge drag of the window the same frame is no echo.
    program.now([](WindowManager& wm) {
        // Nothing but the edge drag changes between the two notices; the frame stays half a point
        // off. The second result therefore comes from the drag alone, and as the width is
        // unchanged it counts as a move.
        wm.drag.nativeEdgeDrag = ChordDragController::EdgeZone{Rect{}, 42, false, false, false};
        return true;
    });
    program.observe(42);
    // Still the one line from the first notice; the second added none.
    EXPECT_EQ(program.loggedCount("reason=frame-echo"), 1u);
    EXPECT_EQ(program.stepCount("nativeDragReorder"), 1u) << "a move under the edge drag";
}

TEST(NativeMoveObservation, AChangeWithinTheEchoTimeIsLookedAtAgainJustAfterIt) {
    DragProgram program;
    const Rect at = placed(program, 42);
    // 200 points is far too much for a frame echo, so only the time stamp can hold this notice
    // back.
    ASSERT_TRUE(program.world.selfMove(42, at.offsetBy(200, 0)));
    const double deadline = program.uptime() + 0.3;
    program.window(42)->echoSuppressUntil = deadline;
    program.observe(42);
    EXPECT_TRUE(program.logged("resize ignored wid=42 reason=echo-stamp"));
    EXPECT_EQ(program.stepCount("nativeDragReorder"), 0u);
    // The clock stopped short of the recheck (running until a condition would
    // run the recheck itself, the next thing due).
    program.world.advance(deadline + 0.04 - program.uptime());
    EXPECT_EQ(program.stepCount("nativeDragReorder"), 0u);
    program.world.advance(0.02);
    EXPECT_EQ(program.stepCount("nativeDragReorder"), 1u) << "rechecked at the deadline + 0.05 s";
}

// An application moving its tiled window on its own, with the button up, just
// after the program placed it or a little later: the move is taken once the
// echo time is over, and the settle it schedules puts the window back. So it
// does when a neighbour is held out of the pass (recovery will place it on
// another Desktop): such a pass writes no window it takes as still where it
// was placed.
TEST(NativeMoveObservation, AWindowItsApplicationMovesIsPutBackAfterTheEchoTime) {
    // The pairs are: inside the echo time, after it, and inside it with a neighbour held.
    for (const auto& [insideEcho, heldNeighbour] : {std::pair{true, false}, {false, false}, {true, true}}) {
        SCOPED_TRACE(std::string(insideEcho ? "inside the echo time" : "after it") +
                     (heldNeighbour ? ", a neighbour held" : ""));
        DragProgram program;
        const Rect at = placed(program, 42);
        if (heldNeighbour)
            program.now([&](WindowManager& wm) {
                // An observation together with a user move of 44 to the other display's Desktop
                // keeps 44 out of the layout pass.
                wm.recovery.recoveryObservation = SpacesService::RecoveryObservation{};
                wm.recovery.recoveryUserMoves[44] =
                    RecoveryState::UserMove{LayoutRecovery::Desktop{dragOtherUUID, "O", 0, 2}, program.uptime()};
                return true;
            });
        const auto order = program.order(program.home());
        const double deadline = program.uptime() + 0.3;
        // A stamp of 0 lies in the past, so the notice is taken at once.
        program.window(42)->echoSuppressUntil = insideEcho ? deadline : 0;
        // 30 along the strip stays below the 60 a reorder needs, and with the size unchanged this
        // is a move, not a resize.
        ASSERT_TRUE(program.world.selfMove(42, at.offsetBy(30, 40)));
        program.observe(42);
        EXPECT_EQ(program.logged("resize ignored wid=42 reason=echo-stamp"), insideEcho);
        // Inside the echo time the clock must pass the deadline, then 0.05 s for the recheck and
        // 0.11 s for the settle: 0.46 s from the start. Otherwise the settle's 0.11 s is enough.
        program.world.advance(insideEcho ? deadline + 0.05 + 0.11 - program.uptime() : 0.11);
        EXPECT_EQ(program.stepCount("nativeDragReorder"), 1u);
        EXPECT_TRUE(program.logged("resize settled:"));
        // Read again after the settle, since the pass may have written a new rectangle; the window
        // has to match the current plan.
        const Rect planned = placed(program, 42);
        EXPECT_EQ(program.world.window(42).window->frame.origin, planned.origin) << "back at its planned place";
        EXPECT_EQ(program.order(program.home()), order) << "30 points along is no reorder";
    }
}

TEST(NativeMoveObservation, AMainExtentChangeOfThreeIsAMoveAndMoreIsAResizeWithinItsBounds) {
    struct Case {
        const char* name;
        double width;  // the new width asked of the window
        bool move;
        double taken;  // the requested width afterwards (0: the usable width)
    };
    // The cases sit on the borders: a change of 3 is still a move and 3.01 is a resize. Shrinking
    // by 600 stops at the least width of 240, and 5000 stops at what the display can use.
    for (const Case& c : {Case{"3 wider", 3, true, 0}, Case{"3.01 wider", 3.01, false, 0},
                          Case{"below the least width", -600, false, 240}, Case{"beyond the display", 5000, false, 0}}) {
        SCOPED_TRACE(c.name);
        DragProgram program;
        const Rect at = placed(program, 42);
        const double before = program.window(42)->requestedWidth;
        Rect frame = at;
        // A value above 1000 is the width itself; a smaller one is added to the placed width, so
        // 3.01 on a width of 700 gives 703.01.
        frame.size.width = c.width > 1000 ? c.width : at.width() + c.width;
        ASSERT_TRUE(program.world.selfMove(42, frame.offsetBy(0, 0)));
        program.observe(42);
        EXPECT_EQ(program.stepCount("nativeDragReorder"), c.move ? 1u : 0u);
        const auto window = program.window(42);
        // A move must leave the requested width untouched and mark a title drag; the resize checks
        // below do not apply to it.
        if (c.move) {
            EXPECT_EQ(window->requestedWidth, before);
            EXPECT_TRUE(program.manager->drag.userTitleDrag);
            continue;
        }
        // The widest a window may become: the display's visible width less the outer gap on both
        // sides.
        const double usable = program.now([](WindowManager& wm) {
            const DisplayInfo display = *displayInfoForUUID(wm.context().displayModel(), dragHomeUUID);
            return display.visibleFrame.width() - 2 * currentLayoutConfiguration(wm.settings()).outerGapHorizontal;
        });
        // A taken value of 0 has two readings: for 5000 the usable width is expected, for 3.01 the
        // placed width plus the change, which lies within the bounds.
        const double expected = c.taken > 0 ? c.taken : (c.width > 1000 ? usable : at.width() + c.width);
        EXPECT_DOUBLE_EQ(window->requestedWidth, expected);
        // A width the user has just set replaces one kept for going back to, so none may remain.
        EXPECT_FALSE(window->savedWidth);
        EXPECT_TRUE(program.now([&](WindowManager& wm) { return wm.drag.reflowThrottled.count(program.home()) == 1; }))
            << "the desktop reflowed around it";
        EXPECT_EQ(program.now([](WindowManager& wm) { return wm.drag.dragSettleWork.size(); }), 1u);
    }
}

// The user's resize focuses the window held; an application's own resize with
// the button up takes its width and leaves the focus where the system has it.
TEST(NativeMoveObservation, OnlyTheUsersResizeTakesTheFocus) {
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "button held" : "button up");
        DragProgram program;
        program.now([](WindowManager& wm) {
            // The focus starts on 43, the second window, so that a change of focus to 42 can be
            // seen.
            wm.model.canvases.at(SpaceKey{dragHomeUUID, 1})->focusedIndex = 1;
            return true;
        });
        const Rect at = placed(program, 42);
        // Two points outside the trailing edge, where a user would take hold to resize.
        if (held) program.press(Point{at.maxX() + 2, at.midY()});
        // 50 wider is well over the limit of 3, so both rounds count as a resize and differ only
        // in the button.
        ASSERT_TRUE(program.world.selfMove(42, Rect(at.origin, Size{at.width() + 50, at.height()})));
        program.observe(42);
        EXPECT_DOUBLE_EQ(program.window(42)->requestedWidth, at.width() + 50);
        EXPECT_EQ(program.canvas(program.home()).focusedWindow()->windowID, held ? 42u : 43u);
    }
}

TEST(NativeMoveObservation, DraggingTheLeadingEdgeMovesTheScrollWithTheGrowth) {
    DragProgram program;
    // The middle window, 600 wide, focused and laid out where the strip
    // scrolls both ways; then its leading edge is dragged 100 out.
    const double before = program.now([](WindowManager& wm) {
        auto& canvas = *wm.model.canvases.at(SpaceKey{dragHomeUUID, 1});
        const DisplayInfo display = *displayInfoForUUID(wm.context().displayModel(), dragHomeUUID);
        canvas.focusedIndex = 1;
        for (const auto& w : canvas.windows)
            if (w->windowID == 43) w->requestedWidth = 600;
        // The order matters: packing works the new width into the strip, the scroll then brings
        // the focused window into view, and the layout records the rectangle that the drag below
        // starts from.
        pack(canvas, currentLayoutConfiguration(wm.settings()), wm.context().logger());
        wm.scrollToFocus(canvas, display);
        wm.applyLayout(canvas, display, {}, false, true, std::nullopt);
        wm.drag.nativeEdgeDrag = ChordDragController::EdgeZone{Rect{}, 43, true, false, false};
        return canvas.scrollOffset();
    });
    const Rect at = placed(program, 43);
    ASSERT_DOUBLE_EQ(at.width(), 600);
    // The left edge goes out by 100 and the width grows from 600 to 700, so the right edge stays
    // where it was: minX - 100 + 700 is minX + 600.
    ASSERT_TRUE(program.world.selfMove(43, Rect(at.minX() - 100, at.minY(), 700, at.height())));
    program.observe(43);
    EXPECT_DOUBLE_EQ(program.window(43)->requestedWidth, 700);
    // On the strip a window grows from its slot to the right. Scrolling 100 further turns that
    // growth to the left on screen, which keeps the trailing edge under its old place.
    const auto [offset, bounds] = program.now([](WindowManager& wm) {
        auto& canvas = *wm.model.canvases.at(SpaceKey{dragHomeUUID, 1});
        const DisplayInfo display = *displayInfoForUUID(wm.context().displayModel(), dragHomeUUID);
        return std::pair(canvas.scrollOffset(),
                         scrollBounds(canvas, display, std::nullopt, currentLayoutConfiguration(wm.settings())));
    });
    // Without this room the offset could be cut off at its bound, and the exact comparison below
    // would fail for a reason unrelated to the drag.
    ASSERT_LT(before + 100, bounds.max) << "room for the whole shift";
    EXPECT_DOUBLE_EQ(offset, before + 100) << "the trailing edge stays put";
}

TEST(NativeMoveObservation, AHeightChangeOnLanesIsRefusedAndTheLayoutComesBackOnceTheButtonIsUp) {
    DragProgram program;
    program.now([](WindowManager& wm) {
        auto& canvas = *wm.model.canvases.at(SpaceKey{dragHomeUUID, 1});
        // Two lanes, so that window heights belong to the layout and a window's own height is not
        // taken over.
        canvas.lanesEnabled = true;
        canvas.laneOrder = {LaneID::defaultLane(), LaneID("second")};
        return true;
    });
    const Rect at = placed(program, 42);
    // Only the height changes; a new width would also bring the resize path into play.
    ASSERT_TRUE(program.world.selfMove(42, Rect(at.origin, Size{at.width(), 412})));
    program.observe(42);
    EXPECT_TRUE(program.logged("lanes: native height change ignored wid=42 (412 pt)"));
    // The refusal marks the desktop for restoring; the layout itself returns with the settle, 0.11
    // s on.
    EXPECT_TRUE(program.now([&](WindowManager& wm) { return wm.drag.dragRestoreLayout.count(program.home()) == 1; }));
    program.world.advance(0.11);
    EXPECT_TRUE(program.logged("resize settled:"));
    EXPECT_EQ(program.world.window(42).window->frame.height(), at.height()) << "laid out again";
}

TEST(NativeMoveObservation, AMoveDuringNavigationWaitsAtMostOneAndAHalfSecondsInARow) {
    DragProgram program;
    const Rect at = placed(program, 42);
    ASSERT_TRUE(program.world.selfMove(42, at.offsetBy(200, 0)));
    program.now([](WindowManager& wm) {
        // Navigation stays active for 10 s, far longer than the test runs. The last notice is
        // therefore taken because the wait has reached its limit, not because navigation ended.
        wm.context().deadlines().navigationActiveUntil = wm.context().host().processInfo().uptime() + 10;
        return true;
    });
    // The first refused notice starts the wait. At 1.0 s it is below the 1.5 s limit, and at 1.6 s
    // it is over it.
    program.observe(42);
    EXPECT_EQ(program.stepCount("nativeDragReorder"), 0u);
    program.world.advance(1.0);
    program.observe(42);
    EXPECT_EQ(program.stepCount("nativeDragReorder"), 0u) << "1 s in a row";
    program.world.advance(0.6);
    program.observe(42);
    EXPECT_EQ(program.stepCount("nativeDragReorder"), 1u) << "1.6 s: taken";
    // The start time is dropped once the move is taken, so a later wait begins from zero instead
    // of being over at once.
    EXPECT_TRUE(program.now([](WindowManager& wm) { return wm.drag.nativeMoveDeferredSince.empty(); }));
}

TEST(NativeMoveObservation, AFloatDraggedEndsItsDragOneTenthAfterTheRelease) {
    DragProgram program;
    program.window(42)->setFloating(true);
    // Read from the world, not from the record: a float stands where it is, not where the strip
    // would have it.
    const Rect at = program.world.window(42).window->frame;
    program.press(Point{at.midX(), at.minY() + 5});
    ASSERT_TRUE(program.world.selfMove(42, at.offsetBy(50, 0)));
    program.observe(42);
    EXPECT_TRUE(program.manager->drag.userTitleDrag);
    // The check for another display is made on a float's move even though 50 points do not leave
    // this one.
    EXPECT_EQ(program.stepCount("migrateFloatToDisplay 42"), 1u);
    // Three times the delay of one tenth, so a drag that ended by time alone would have ended by
    // now.
    program.world.advance(0.3);
    EXPECT_FALSE(program.logged("float drag ended")) << "the button is held";
    program.release(Point{at.midX() + 50, at.minY() + 5});
    program.world.advance(0.11);
    EXPECT_TRUE(program.logged("float drag ended wid=42: no strip layout"));
    EXPECT_FALSE(program.manager->drag.userTitleDrag);
    EXPECT_EQ(program.stepCount("nativeDragReorder"), 0u) << "no strip layout for a float";
}

TEST(NativeMoveObservation, AFrameThatIsNotFiniteOrHasANegativeSizeIsUnreadable) {
    // NaN compares false with every number, so limits alone would not catch it; it has to be
    // refused before widths are compared.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Rect bad : {Rect(nan, 10, 700, 600), Rect(10, 10, 700, std::numeric_limits<double>::infinity()),
                           Rect(10, 10, -5, 600)}) {
        DragProgram program;
        const double before = program.window(42)->requestedWidth;
        // Written straight into the window, so that the bad frame is what the next read returns.
        program.world.window(42).window->frame = bad;
        program.observe(42);
        EXPECT_TRUE(program.logged("resize ignored wid=42 reason=frame-read-failed"));
        EXPECT_EQ(program.window(42)->requestedWidth, before);
        EXPECT_EQ(program.stepCount("nativeDragReorder"), 0u);
    }
    // A display to the left or above gives negative origins, and a height of 0 is readable as
    // well; only a size below zero is refused.
    EXPECT_TRUE(NativeMoveObservation::readable(Rect(-1440, -30, 10, 0))) << "negative origins are ordinary";
}

// A window on a Desktop not shown is not learned from; one its application
// moved there is written again by the next placement, an echo is not.
TEST(NativeMoveObservation, AMoveOnADesktopNotShownLeavesTheWindowToBePlacedAgain) {
    struct Case {
        double dx;
        bool forgotten;
    };
    // A move of 300 makes the program forget where it placed the window; half a point is an echo
    // and leaves that record alone.
    for (const Case& c : {Case{300, true}, Case{0.5, false}}) {
        SCOPED_TRACE(c.dx);
        DragProgram program;
        const Rect at = placed(program, 42);
        const SpaceId away = program.world.addDesktop(0);
        ASSERT_TRUE(program.world.switchDesktop(away));
        program.world.advance(1);
        ASSERT_TRUE(program.world.selfMove(42, at.offsetBy(c.dx, 0)));
        program.observe(42);
        EXPECT_TRUE(program.logged("resize ignored wid=42 reason=off-space-ownership-unconfirmed"));
        EXPECT_EQ(program.stepCount("nativeDragReorder"), 0u);
        // Forgetting means that the last managed rectangle is empty. Were it kept after a real
        // move, a later pass could take the window as already in place and write nothing.
        EXPECT_EQ(!program.window(42)->lastManagedRect.has_value(), c.forgotten);
        if (!c.forgotten) continue;
        // Back on its Desktop, the next placement puts it where the strip has it.
        ASSERT_TRUE(program.world.switchDesktop(program.home().spaceID));
        program.world.advance(1);
        // No observe is made here: the layout pass alone has to put the window back.
        program.now([](WindowManager& wm) {
            auto& canvas = *wm.model.canvases.at(SpaceKey{dragHomeUUID, 1});
            const DisplayInfo display = *displayInfoForUUID(wm.context().displayModel(), dragHomeUUID);
            wm.applyLayout(canvas, display, {}, false, true, std::nullopt);
            return true;
        });
        // The pass must fill in the rectangle again, and the window's real origin must agree with
        // it.
        const auto planned = program.window(42)->lastManagedRect;
        ASSERT_TRUE(planned.has_value());
        EXPECT_EQ(program.world.window(42).window->frame.origin, planned->origin);
    }
}


// A parked window its application moves back into sight (a torn-off tab
// dropped there, say) is parked again by the settle, not left where it went.
TEST(NativeMoveObservation, AParkedWindowItsApplicationMovesIsParkedAgain) {
    DragProgram program;
    // Which window is parked depends on how the strip fits the display, so it is looked up and not
    // assumed; the assertion below stops the test if there is none.
    const auto parked = program.now([](WindowManager& wm) -> std::optional<WindowNumber> {
        for (const auto& window : wm.model.canvases.at(SpaceKey{dragHomeUUID, 1})->windows)
            if (window->parked) return window->windowID;
        return std::nullopt;
    });
    ASSERT_TRUE(parked.has_value()) << "the strip parks one of its windows";
    const Rect spot = placed(program, *parked);
    // The size is kept, so the notice is a move and no new width is learned from it.
    ASSERT_TRUE(program.world.selfMove(*parked, Rect(Point{300, 200}, spot.size)));
    program.observe(*parked);
    program.world.advance(0.2);
    EXPECT_TRUE(program.logged("resize settled:"));
    // Moving into sight must not clear the parked state; the settle then places the window by it.
    EXPECT_TRUE(program.window(*parked)->parked);
    const Rect planned = placed(program, *parked);
    EXPECT_EQ(program.world.window(*parked).window->frame.origin, planned.origin) << "parked again";
}

}  // namespace
}  // namespace kestrune
