/*
 * Sends presses straight to the manager and follows the chord drag they start until it is
 * cancelled, cleared or paused. The tests watch three kinds of evidence together: the manager's
 * drag state, the steps the fixture records while layout edits open and close, and the level of
 * the window's container. A press that starts an edge drag opens a layout edit and raises the
 * window, and ending the drag has to undo both. Timed parts, the settle and the native edge
 * marker, run on the simulated clock, so they move only when a test advances it.
 */
#include "tests/Kestrune/TileHosting/ManualHostsFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Minimap/MinimapController.hpp"

#include <gtest/gtest.h>

#include <algorithm>

// The manager's side of chord-drag presses: title-bar drags, edge-drag
// starts (plain edge resize and strip height), their cancels and clears, the
// drag settle scheduler and the native edge drag marker.

namespace kestrune {
namespace {

const SpaceKey desktop1{hostDisplay, 1};
using Zone = ChordDragController::EdgeZone;

// Adds the two collaborators these tests observe: a real minimap controller, which shows whether
// the minimap is hidden, and a counter for cancelled resize sessions.
struct PressProgram : ManualHostsProgram {
    PressProgram() {
        run([&](WindowManager& wm) {
            wm.collaborators.minimap = minimap;
            // The callback keeps a pointer to this object, so the program has to stay where it was
            // constructed for as long as the manager may call it.
            wm.collaborators.onResizeSessionCancelled = [this] { ++cancelledCalls; };
            return true;
        });
    }
    template <class F>
    auto at(F f) {
        return now([&](WindowManager& wm) { return f(wm); });
    }
    std::optional<ChordDragState> chordDrag() {
        return at([](WindowManager& wm) { return wm.chordDrag(); });
    }
    // Goes through the host's Space to its container, since the level belongs to the container. An
    // edge drag raises it from 0 to 1.
    std::int32_t level(WindowNumber window) {
        const SpaceId space = host(window)->space;
        return onLane([&] { return world.container(space)->level; });
    }
    // Steps accumulate over the whole test. Passing the number of steps recorded so far as `from`
    // restricts the search to what came afterwards, so an earlier identical step can't satisfy the
    // check.
    bool noted(std::string_view step, std::size_t from = 0) const {
        return std::find(steps.begin() + static_cast<std::ptrdiff_t>(from), steps.end(), step) != steps.end();
    }
    /// A point on the right edge of the window's presented frame. The hosts
    /// are drawn 700 wide in 800-wide slots, so no two stand the inner gap
    /// apart: a trailing edge has no neighbour a live resize session could
    /// take, and its press takes the plain chord resize.
    Point rightEdge(WindowNumber window) {
        // One point inside the right edge and halfway down, so the press lands on the window and
        // away from its corners.
        const Rect presented = host(window)->presented;
        return {presented.maxX() - 1, presented.midY()};
    }

    // Member initialisers run before the constructor's body, so the controller already exists when
    // it is handed to the manager.
    std::shared_ptr<MinimapController> minimap = std::make_shared<MinimapController>();
    int cancelledCalls = 0;
};

TEST(DragPress, AnEdgePressWithNoSessionTakesThePlainChordResizeAndItsCancelEndsTheLayoutEdit) {
    PressProgram program;
    // Taken before the press, because the drag state must record the frame the window had when it
    // was pressed.
    const Rect presented = program.host(11)->presented;
    const Point press = program.rightEdge(11);
    program.at([&](WindowManager& wm) {
        // In the zone, the second value is the window, the third says whether its leading edge is
        // held, and the last marks a strip boundary. The argument after the zone tells whether
        // this was a double click.
        wm.beginEdgeDragResize(Zone{{}, 11, false, false, false}, false, press);
        return true;
    });
    const auto state = program.chordDrag();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->wid, 11U);
    EXPECT_EQ(state->kind, ChordDragController::Kind::resize);
    EXPECT_TRUE(state->edgeResize);
    EXPECT_FALSE(state->leading);
    EXPECT_FALSE(state->laneResize);
    EXPECT_EQ(state->startPresented, presented);
    EXPECT_DOUBLE_EQ(state->startExtent, presented.width());
    // The plain chord resize and a live resize session are alternatives: this press must leave the
    // session empty.
    EXPECT_FALSE(program.at([](WindowManager& wm) { return wm.resizeSession().has_value(); }));
    EXPECT_TRUE(program.noted("beginLayoutEdit")) << "the recovery snapshot is taken";
    EXPECT_EQ(program.logLines("edge-drag: resize wid=11 leading=false").size(), 1U);
    EXPECT_EQ(program.level(11), 1);
    EXPECT_TRUE(program.minimap->gestureHidden()) << "kept hidden while the edge drag runs";

    // Marks the end of the steps caused by the press, so the end of the edit is looked for among
    // the cancel's steps.
    const std::size_t mark = program.steps.size();
    program.at([](WindowManager& wm) {
        wm.cancelChordDrag("edge input lost");
        return true;
    });
    EXPECT_FALSE(program.chordDrag());
    // The clock hasn't moved since the cancel, so the settle is still waiting in the map under its
    // desktop.
    EXPECT_TRUE(program.at([](WindowManager& wm) { return wm.drag.dragSettleWork.count(desktop1) == 1; }))
        << "a settle 0.1 s later";
    EXPECT_EQ(program.level(11), 0);
    EXPECT_TRUE(program.noted("endLayoutEdit 0", mark)) << "the edit ends with the drag's snapshot";
    EXPECT_EQ(program.cancelledCalls, 1);
    EXPECT_FALSE(program.minimap->gestureHidden());
}

TEST(DragPress, AnEdgePressRefusedShowsTheMinimapAgainAndAPauseEndsAPlainResizesEdit) {
    PressProgram program;
    // Window 99 has no host: refused, and the minimap is back at once.
    program.at([](WindowManager& wm) {
        wm.beginEdgeDragResize(Zone{{}, 99, false, false, false}, false, {10, 10});
        return true;
    });
    // The refusal has to leave no trace: neither a hidden minimap nor a drag state that a later
    // event could pick up.
    EXPECT_FALSE(program.minimap->gestureHidden());
    EXPECT_FALSE(program.chordDrag());

    const Point press = program.rightEdge(11);
    program.at([&](WindowManager& wm) {
        wm.beginEdgeDragResize(Zone{{}, 11, false, false, false}, false, press);
        return true;
    });
    ASSERT_TRUE(program.chordDrag());
    const std::size_t mark = program.steps.size();
    program.at([](WindowManager& wm) {
        // The paused flag is already up when the drags are ended, so closing the edit and lowering
        // the window must work while tiling is paused.
        wm.tileHosting.tilingPaused = true;
        wm.endDragsForPause();
        return true;
    });
    EXPECT_FALSE(program.chordDrag());
    EXPECT_TRUE(program.noted("endLayoutEdit 0", mark));
    EXPECT_EQ(program.level(11), 0);
}

TEST(DragPress, CancellingDuringABodyMoveLeavesTheMove) {
    PressProgram program;
    ChordDragState move;
    move.wid = 12;
    move.key = desktop1;
    move.kind = ChordDragController::Kind::move;
    // A body move of 12 and a resize session of 13 are put on the same desktop. The cancel drops
    // the session and leaves the move exactly as it was.
    program.at([&](WindowManager& wm) {
        wm.setChordDrag(move);
        ResizeSession session;
        session.key = desktop1;
        session.wid = 13;
        wm.setResizeSession(session);
        wm.cancelChordDrag("focus");
        return true;
    });
    EXPECT_EQ(program.chordDrag(), move);
    EXPECT_FALSE(program.at([](WindowManager& wm) { return wm.resizeSession().has_value(); }));
}

TEST(DragPress, ATitleDragNeedsTitleAreasReadAtTheWindowsSize) {
    PressProgram program;
    const Rect presented = program.host(12)->presented;
    const Point press{presented.minX() + 50, presented.minY() + 10};
    // The press point is the same in both calls, and at 50 across and 10 down it lies within the
    // 28-point title area. Only the recorded read size differs, so that alone decides the outcome.
    const auto pressWith = [&](Size readAt) {
        program.at([&](WindowManager& wm) {
            TileHost& host = wm.model.tileHosts.at(12);
            host.titleAreas = {Rect{0, 0, host.native.width(), 28}};
            host.titleAreaReadSize = readAt;
            wm.beginChordDragPress(12, press);
            return true;
        });
    };
    const Size native = program.host(12)->native.size;
    // A read size 10 points too wide means the title areas describe an older window size, so the
    // press is ignored.
    pressWith(Size{native.width + 10, native.height});
    EXPECT_FALSE(program.chordDrag());
    pressWith(native);
    const auto started = program.chordDrag();
    ASSERT_TRUE(started);
    EXPECT_EQ(started->wid, 12U);
    EXPECT_EQ(started->kind, ChordDragController::Kind::move);
    EXPECT_EQ(started->startPresented, presented);
}

TEST(DragPress, ThePendingSettleOfADesktopIsReplacedByTheNewest) {
    PressProgram program;
    program.at([](WindowManager& wm) {
        // The settle work is keyed by desktop, so the second request takes the first one's place
        // although it names another window. The restore mark is kept separately, and passing false
        // does not remove it.
        wm.scheduleDragSettle(desktop1, 11, true, 0.1);
        wm.scheduleDragSettle(desktop1, 12, false, 0.05);
        return true;
    });
    EXPECT_TRUE(program.at([](WindowManager& wm) { return wm.drag.dragRestoreLayout.count(desktop1) == 1; }))
        << "the older request's restore mark stays";
    program.world.advance(0.06);
    EXPECT_EQ(program.logLines("resize settled: ").size(), 1U) << "the newest ran, 0.05 s after it was asked";
    // Running the settle empties both maps, so the sum is zero only if the work and the restore
    // mark are both gone.
    EXPECT_FALSE(program.at([](WindowManager& wm) {
        return wm.drag.dragSettleWork.count(desktop1) + wm.drag.dragRestoreLayout.count(desktop1) != 0;
    }));
    // This brings the clock to 0.16 s, past the 0.1 s at which the replaced request would have
    // run.
    program.world.advance(0.1);
    EXPECT_EQ(program.logLines("resize settled: ").size(), 1U) << "the older one never runs";
}

// Sets up a canvas with two strips, a default one and "lower", so that a press on the boundary has
// a height to change. The height of 0.6 and the vertical offset of 40 are distinct values that the
// test can recognise later.
struct LanesProgram : PressProgram {
    LanesProgram() {
        // Window 11 leads the lower strip and is focused.
        run([&](WindowManager& wm) {
            Canvas& canvas = *strip;
            canvas.lanesEnabled = true;
            canvas.laneOrder = {LaneID::defaultLane(), lower};
            canvas.laneOf[11] = lower;
            canvas.verticalOffset = 40;
            canvas.laneHeight[lower] = 0.6;
            canvas.focusedIndex = 0;
            (void)wm;
            return true;
        });
    }
    void press(bool doubleClick) {
        const Point point = rightEdge(11);
        at([&](WindowManager& wm) {
            wm.beginEdgeDragResize(Zone{{}, 11, false, false, true}, doubleClick, point);
            return true;
        });
    }
    const LaneID lower{"lower"};
};

TEST(DragPress, AStripBoundaryDoubleClickResetsTheHeightAndAPressStartsAHeightDrag) {
    LanesProgram program;
    // The double click acts at once: the height goes from 0.6 to 1.0 and no drag begins.
    program.press(true);
    EXPECT_FALSE(program.chordDrag());
    EXPECT_EQ(program.strip->laneHeight.at(program.lower), 1.0);

    // Puts the height back to 0.6, so the fraction the drag records can be told apart from the
    // reset value.
    program.run([&](WindowManager&) {
        program.strip->laneHeight[program.lower] = 0.6;
        return true;
    });
    program.press(false);
    const auto state = program.chordDrag();
    ASSERT_TRUE(state);
    ASSERT_TRUE(state->laneResize);
    EXPECT_EQ(state->laneResize->lane, program.lower);
    EXPECT_EQ(state->laneResize->startingFraction, 0.6);
    EXPECT_FALSE(state->laneResize->engaged);
    // The canvas's vertical offset of 40 is held here from the press on, before the drag has
    // engaged.
    EXPECT_EQ(program.strip->laneHeightDragOffset, std::optional<double>(40));

    // Cleared before it engaged: heights stay, the frozen offset and the suppression go.
    program.at([](WindowManager& wm) {
        // The key is made of the display and the desktop the drag is on. It has to have this form
        // for clearing the drag to find the entry and remove it.
        wm.suppressEnhancedUI("drag:HHHHHHHH-7777:1", {501});
        wm.clearChordDrag(true);
        return true;
    });
    EXPECT_FALSE(program.chordDrag());
    EXPECT_EQ(program.strip->laneHeight.at(program.lower), 0.6);
    EXPECT_FALSE(program.strip->laneHeightDragOffset);
    EXPECT_FALSE(program.at([](WindowManager& wm) { return wm.scrolling.gestureEUISession.count("drag:HHHHHHHH-7777:1") == 1; }));
}

TEST(DragPress, ANativeEdgeDragEnds300MillisecondsAfterItsLastEnd) {
    PressProgram program;
    const Zone zone{{}, 12, true, false, false};
    program.at([&](WindowManager& wm) {
        // The begin and end both happen at time 0, which leaves an end pending for 0.3 s.
        wm.setNativeEdgeDrag(zone);
        wm.setNativeEdgeDrag(std::nullopt);
        return true;
    });
    EXPECT_EQ(program.logLines("edge-drag: native resize wid=12 leading=true").size(), 1U);
    program.world.advance(0.2);
    // A newer begin makes the pending end do nothing.
    program.at([&](WindowManager& wm) {
        wm.setNativeEdgeDrag(zone);
        return true;
    });
    // The clock now stands at 0.4 s, beyond the 0.3 s at which the first end was due. The marker
    // is still set, so the begin at 0.2 s cancelled that end.
    program.world.advance(0.2);
    EXPECT_EQ(program.at([](WindowManager& wm) { return wm.drag.nativeEdgeDrag; }), std::optional(zone));
    program.at([](WindowManager& wm) {
        wm.setNativeEdgeDrag(std::nullopt);
        return true;
    });
    // The second end was asked for at 0.4 s and is due at 0.7 s. At 0.69 s the marker is still
    // there, and at 0.71 s it is gone.
    program.world.advance(0.29);
    EXPECT_TRUE(program.at([](WindowManager& wm) { return wm.drag.nativeEdgeDrag.has_value(); }));
    program.world.advance(0.02);
    EXPECT_FALSE(program.at([](WindowManager& wm) { return wm.drag.nativeEdgeDrag.has_value(); }));
}

}  // namespace
}  // namespace kestrune
