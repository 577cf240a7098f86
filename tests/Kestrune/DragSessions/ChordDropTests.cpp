/*
 * Ends chord drags with finishChordDrag and checks which outcome was chosen. Pausing or an already
 * released resize session leaves the drag in place; otherwise the release ends a resize, sends the
 * window to another display, drops it into another strip or falls back to the plain drop. The
 * tests tell these apart by the log, where the plain drop writes its own "dropped" line. After a
 * completed move, expectAtRest verifies that neither the state nor the screen keeps a trace of the
 * drag. Window 12 starts at slot 1 of the strip in most of the moves, and mutate sets up
 * conditions that a simple press does not produce.
 */
#include "tests/Kestrune/DragSessions/ChordDragFixture.hpp"
#include "tests/Kestrune/DragSessions/DragSessionsFixture.hpp"

#include <gtest/gtest.h>

#include <limits>

// The end of a chord drag: what it drops where, the focus it leaves, and the
// drag's presentation put back at rest whatever the drop did.

namespace kestrune {
namespace {

// Looks through the canvases of all desktops and returns the first record with this number, or
// null if there is none. The caller here dereferences the result, so the window must be on some
// canvas.
std::shared_ptr<ManagedWindow> recordOn(WindowManager& wm, WindowNumber wid) {
    for (const auto& [key, canvas] : wm.model.canvases)
        for (const auto& w : canvas->windows)
            if (w->windowID == wid) return w;
    return nullptr;
}

struct DropProgram : ChordDragStripProgram {
    using ChordDragStripProgram::ChordDragStripProgram;

    // Releases without a pointer move first, so tests that skip moveTo show what the release point
    // decides on its own.
    void finish(Point point) {
        run([&](WindowManager& wm) {
            wm.finishChordDrag(point);
            return true;
        });
    }
    // Needs a drag in progress, because the optional is dereferenced before the change is applied.
    void mutate(const std::function<void(ChordDragState&)>& change) {
        run([&](WindowManager& wm) {
            wm.mutateChordDrag([&](std::optional<ChordDragState>& drag) {
                change(*drag);
                return true;
            });
            return true;
        });
    }
    /// Nothing of the drag is left on screen or in the state.
    void expectAtRest(WindowNumber window) {
        EXPECT_FALSE(drag());
        EXPECT_EQ(level(window), 0);
        run([&](WindowManager& wm) {
            EXPECT_FALSE(wm.dragCue().shownText);
            EXPECT_FALSE(wm.drag.resizeTint);
            EXPECT_FALSE(wm.drag.chordDragAway);
            EXPECT_FALSE(wm.groupFollow());
            return true;
        });
        const SpaceId space = run([&](WindowManager& wm) { return wm.model.tileHosts.at(window).space; });
        // Read from the simulated desktop and not from the model, so a dimmed container would be
        // noticed even if the model believed it was restored.
        const sim::ContainerState* container = world.container(space);
        ASSERT_TRUE(container);
        EXPECT_EQ(container->alpha, 1) << "not dimmed";
    }
};

TEST(ChordDrop, ASmallMoveDropsWhereTrackingLeftItAndPutsEverythingBack) {
    DropProgram p;
    p.start(12, {1200, 300});
    // A travel of 50 is enough to lift the container but stays under the 60 points that engage
    // live reordering. The drop therefore starts and ends at slot 1.
    p.moveTo({1250, 300});
    ASSERT_EQ(p.level(12), 1) << "lifted";
    p.finish({1250, 300});
    EXPECT_TRUE(p.logged("chord-drag: dropped wid=12 at slot 1 from 1 unstacked=0 raise=none focused=11"));
    EXPECT_EQ(p.order(), (std::vector<WindowNumber>{11, 12, 13, 14}));
    p.expectAtRest(12);
}

TEST(ChordDrop, AReleaseWhileTilingIsPausedChangesNothing) {
    DropProgram p;
    p.start(12, {1200, 300});
    const auto before = p.drag();
    p.run([](WindowManager& wm) {
        wm.tileHosting.tilingPaused = true;
        return true;
    });
    p.finish({1250, 300});
    // The whole state is compared, not just its presence: a release during a pause may neither end
    // nor alter the drag. Ending it for a pause is done by abandonDragsForPause.
    EXPECT_EQ(p.drag(), before);
    EXPECT_FALSE(p.logged("chord-drag: dropped"));
}

TEST(ChordDrop, AResizeSessionOrAStripHeightDragEndsBeforeTheDrag) {
    DropProgram p;
    p.start(12, {1200, 300});
    // A session already released is left alone and the drag with it.
    p.run([](WindowManager& wm) {
        ResizeSession session;
        session.id = 7;
        session.released = true;
        wm.setResizeSession(session);
        return true;
    });
    p.finish({1250, 300});
    EXPECT_TRUE(p.drag());
    p.run([](WindowManager& wm) {
        // The released session would stop the next release as well, so it is cleared before the
        // strip-height part.
        wm.setResizeSession(std::nullopt);
        return true;
    });
    // A strip-height drag whose window is in no strip any more puts the height back.
    p.mutate([](ChordDragState& drag) {
        ChordDragState::LaneResize resize;
        // No strip has this name, so the height drag can no longer be carried on. It still has to
        // end the drag, and without falling through to a window drop.
        resize.lane = LaneID("gone");
        drag.laneResize = resize;
    });
    p.finish({1250, 300});
    EXPECT_FALSE(p.drag());
    EXPECT_FALSE(p.logged("chord-drag: dropped"));
}

TEST(ChordDrop, OnlyAFrameMostlyOnTheOtherDisplayUnderThePointerIsSent) {
    struct Case {
        Point start;
        Point release;
        bool sent;
    };
    // 12 is drawn at x 1108 to 1808; "Side" starts at 1600.
    for (const Case& c : {Case{{1200, 300}, {2200, 300}, true}, Case{{1800, 300}, {1610, 300}, false}}) {
        DropProgram p(twoDisplayStripScenario);
        p.start(12, c.start);
        p.moveTo(c.release);
        p.finish(c.release);
        // Adds up two wordings of the send's log line, so exactly one of them must appear once
        // when the window is sent and neither when it is not.
        EXPECT_EQ(p.loggedCount("sendToDisplay wid=12 ") + p.loggedCount("sendToDisplay: wid 12"), c.sent ? 1u : 0u);
        // The send held edge warps off while it ran, and let them go after.
        EXPECT_EQ(p.run([](WindowManager& wm) { return wm.warpGate().state().suppressDepth; }), 0);
        EXPECT_EQ(p.logged("chord-drag: dropped wid=12"), !c.sent);
        p.expectAtRest(12);
    }
}

TEST(ChordDrop, AFailedSendFallsBackToThePlainDrop) {
    DropProgram p(twoDisplayStripScenario);
    p.start(12, {1200, 300});
    // The frame cannot be read when the send needs it: the window stays.
    p.fault("ax.copyAttribute", {{"attribute", "AXPosition"}, {"window", "12"}}, "error:-25204");
    p.fault("ax.copyMultipleAttributes", {{"window", "12"}}, "error:-25204");
    p.finish({2200, 300});
    EXPECT_FALSE(p.logged("sendToDisplay wid=12"));
    EXPECT_TRUE(p.logged("chord-drag: dropped wid=12"));
}

TEST(ChordDrop, AReleaseThatIsNoPointDropsWithoutAimOrSend) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    DropProgram p(twoDisplayStripScenario);
    p.start(12, {1200, 300});
    p.moveTo({1250, 300});
    p.finish({nan, 300});
    EXPECT_FALSE(p.logged("sendToDisplay"));
    // With no usable point there is neither an aim nor a display under the pointer. The drop
    // relies on the slot that tracking last recorded, which is still 1 after a travel of 50.
    EXPECT_TRUE(p.logged("chord-drag: dropped wid=12 at slot 1 from 1"));
    p.expectAtRest(12);
}

TEST(ChordDrop, ADropBackOnTheStartSlotRefocusesThePriorWindow) {
    DropProgram p;
    p.run([](WindowManager& wm) {
        wm.model.canvases.at(SpaceKey{hostDisplay, 1})->focusedIndex = 1;
        return true;
    });
    p.start(12, {1200, 300});
    // The window that had the focus before the drag. A drop on the starting slot amounts to no
    // move, so the focus returns to 14 instead of staying on 12.
    p.mutate([](ChordDragState& drag) { drag.prior = 14; });
    p.finish({1210, 300});
    EXPECT_TRUE(p.logged("chord-drag: dropped wid=12 at slot 1 from 1 unstacked=0 raise=14 focused=14"));

    // An unstacked window takes focus wherever it landed.
    DropProgram q;
    q.start(12, {1200, 300});
    // Start and landing slot are both 1 again, but leaving a stack is a change in itself. The flag
    // therefore wins over the rule above, and 12 is raised.
    q.mutate([](ChordDragState& drag) { drag.unstacked = true; });
    q.finish({1210, 300});
    EXPECT_TRUE(q.logged("chord-drag: dropped wid=12 at slot 1 from 1 unstacked=1 raise=12 focused=12"));
}

TEST(ChordDrop, AnUnhostedResizeTakesTheTravelIntoItsWidth) {
    // 43 of a strip laid out for real, its leading edge dragged 30 to the left.
    DragProgram p;
    const auto before = p.now([&](WindowManager& wm) {
        if (auto host = wm.model.tileHosts.host(43)) {
            // Without an admitted host there is no container to resize during the drag, so the
            // width has to be worked out at the release. The changed host takes effect through
            // store.
            host->admitted = false;
            wm.model.tileHosts.store(*host);
        }
        const auto w = recordOn(wm, 43);
        ChordDragState state;
        state.wid = 43;
        state.key = p.home();
        state.kind = ChordDragController::Kind::resize;
        // Five points inside the left edge, which matches the leading flag set below. The record
        // must have been laid out once, as its last managed rectangle is dereferenced.
        state.start = Point{w->lastManagedRect->minX() + 5, w->lastManagedRect->midY()};
        state.startPresented = *w->lastManagedRect;
        state.startExtent = w->clampedRequestedWidth();
        state.leading = true;
        state.startSlot = 1;
        wm.setChordDrag(state);
        wm.finishChordDrag(Point{state.start.x - 30, state.start.y});
        return state.startExtent;
    });
    p.world.advance(0.3);
    // The leading edge goes 30 to the left, which adds 30 to the starting width. A resize ends
    // without the "dropped" line of a move.
    EXPECT_EQ(p.window(43)->requestedWidth, before + 30);
    EXPECT_FALSE(p.logged("chord-drag: dropped"));
    EXPECT_FALSE(p.now([](WindowManager& wm) { return wm.chordDrag().has_value(); }));
}

TEST(ChordDrop, ACrossStripDropMovesTheWindowWithItsGroupOrFallsBack) {
    const Point besideEndOf13{2466, 300};
    struct Case {
        const char* what;
        bool grouped;
        bool dragReorder;
        const char* expected;
        const char* lane;
    };
    const std::string refusal = "group: A group moves only between strips of the same height.";
    // With room for it, 12 lands after 13, which is at slot 0 of strip "b", hence slot 1. In the
    // other two cases the release point is the same, yet 12 stays in "a" and the plain drop takes
    // over.
    for (const Case& c : {Case{"fits", false, true, "chord-drag: strip drop wid=12 lane=b slot=1", "b"},
                          Case{"the group refused", true, true, "chord-drag: dropped wid=12", "a"},
                          Case{"drag reorder off", false, false, "chord-drag: dropped wid=12", "a"}}) {
        SCOPED_TRACE(c.what);
        DropProgram p;
        p.twoStrips();
        p.run([&](WindowManager& wm) {
            wm.settings().defaults()->setBool("dragReorder", c.dragReorder);
            Canvas& canvas = *wm.model.canvases.at(SpaceKey{hostDisplay, 1});
            if (c.grouped) {
                // Strip "a" is taller than "b": the group may not move between them.
                canvas.laneHeight[LaneID("a")] = 0.6;
                canvas.laneHeight[LaneID("b")] = 0.3;
                canvas.groupOf[11] = GroupID("g");
                canvas.groupOf[12] = GroupID("g");
            }
            return true;
        });
        p.start(12, {1200, 300});
        // The press in this program does not go through the zoned setup of the drop target tests,
        // so zones are switched on by hand before the release looks for a strip.
        p.mutate([](ChordDragState& drag) { drag.zones = true; });
        p.finish(besideEndOf13);
        EXPECT_TRUE(p.logged(c.expected)) << c.expected;
        const LaneID lane = p.run([](WindowManager& wm) { return wm.model.canvases.at(SpaceKey{hostDisplay, 1})->lane(12); });
        EXPECT_EQ(lane, LaneID(c.lane));
        // A refused move is explained, and only then.
        EXPECT_EQ(p.logged(refusal), c.grouped);
        p.expectAtRest(12);
    }
}

}  // namespace
}  // namespace kestrune
