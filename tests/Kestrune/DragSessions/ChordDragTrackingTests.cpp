/*
 * Drives a simulated window manager through chord drags and checks the drag state, the levels and
 * transforms of the containers, and the calls written to the journal and log. A typical test
 * presses with start and then sends pointer moves with moveTo; the first finite move lifts the
 * container, and later offsets are measured from the press, not from the previous move. The live
 * model is touched inside run, and call and reflow counts start from a baseline taken just before
 * the step under test. Some tests install a drag state by hand and call the manager directly,
 * which skips the press. The GroupFollow tests cover siblings that travel with the held window and
 * how they are put back.
 */
#include "tests/Kestrune/DragSessions/ChordDragFixture.hpp"

#include "KestruneRules/Lanes/LaneResizeZone.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <limits>

// A chord drag from its start to its last pointer move: the lift, the
// container carried by Space transforms, the live slot, the cue over another
// display, the paced body resize and the strip-height drag.

namespace kestrune {
namespace {

using DragKind = ChordDragController::Kind;

TEST(ChordDragTracking, TheLiftRaisesAndUnclipsTheContainerAndMovesWriteOnlySpaceTransforms) {
    ChordDragStripProgram p;
    p.start(11, {750, 300});
    EXPECT_TRUE(p.logged("chord-drag: move wid=11 'Title 11'"));
    ASSERT_TRUE(p.drag());
    EXPECT_EQ(p.drag()->startSlot, std::optional<std::int64_t>(0));
    EXPECT_FALSE(p.drag()->leading) << "pressed right of the middle";
    EXPECT_EQ(p.level(11), 0);

    // The offset is the pointer's travel since the press: (760, 310) minus (750, 300) gives (10,
    // 10). The same move also raises the container from level 0 to 1.
    p.moveTo({760, 310});
    EXPECT_TRUE(p.drag()->lifted);
    EXPECT_EQ(p.level(11), 1);
    EXPECT_EQ(p.host(11)->presented, slotOf(11).offsetBy(10, 10));

    // The baseline is taken after the lift, so the one-off calls that raise the container are left
    // out and the counts below belong to a single following move.
    const std::size_t first = p.journalSize();
    p.moveTo({790, 290});
    EXPECT_EQ(p.host(11)->presented, slotOf(11).offsetBy(40, -10));
    EXPECT_EQ(p.callsWith(first, "SLSBridgedSpaceSetTransformOperation, initWith"), 1u);
    EXPECT_EQ(p.callsWith(first, "ax.setAttribute"), 0u) << "the window itself is never written";
    EXPECT_EQ(p.callsWith(first, "\"AXPosition\""), 0u);
    EXPECT_EQ(p.order(), (std::vector<WindowNumber>{11, 12, 13, 14}));
    // The window's own frame stays where it was although its container is presented 40 points to
    // the right. Position on screen during a drag therefore has to be read from the container, not
    // from the window.
    EXPECT_EQ(p.onLane([&] { return p.world.window(11).window->frame; }), (Rect{40, 60, 700, 600}));
}

TEST(ChordDragTracking, AGroupFollowsOneTransformPerMovingContainerAndNothingElse) {
    ChordDragStripProgram p;
    p.run([](WindowManager& wm) {
        Canvas& canvas = *wm.model.canvases.at(SpaceKey{hostDisplay, 1});
        for (WindowNumber id : {11, 12, 13}) canvas.groupOf[id] = GroupID("g");
        return true;
    });
    p.start(12, {1200, 300});
    p.moveTo({1210, 300});
    // The follow exists once the held window has been moved, without any explicit begin here. The
    // window under the pointer is the mover and is not listed among its siblings, so a group of
    // three has two.
    const auto follow = p.run([](WindowManager& wm) { return wm.groupFollow(); });
    ASSERT_TRUE(follow);
    EXPECT_EQ(follow->mover, 12u);
    EXPECT_EQ(follow->siblings.size(), 2u);
    EXPECT_EQ(p.level(11), 1);
    EXPECT_EQ(p.level(13), 1);
    EXPECT_EQ(p.level(14), 0);

    const std::size_t first = p.journalSize();
    p.moveTo({1240, 300});
    // Three is the mover plus its two siblings, each written once. All of them shift by 40, the
    // travel from the press at 1200 to 1240, while 14 is outside the group and keeps its slot.
    EXPECT_EQ(p.callsWith(first, "SLSBridgedSpaceSetTransformOperation, initWith"), 3u);
    EXPECT_EQ(p.callsWith(first, "ax.setAttribute"), 0u);
    for (WindowNumber id : {11, 12, 13}) EXPECT_EQ(p.host(id)->presented, slotOf(id).offsetBy(40, 0)) << id;
    EXPECT_EQ(p.host(14)->presented, slotOf(14));
    // A group of three is never split while it moves.
    p.moveTo({1900, 300});
    const auto order = p.order();
    const auto at = std::find(order.begin(), order.end(), 11u) - order.begin();
    // Guards the iterator range below. With four windows the group can start at index 0 or 1 at
    // the latest; if 11 were not found, the index would be 4 and the test would stop here instead
    // of reading past the end.
    ASSERT_LE(at + 2, 3);
    EXPECT_EQ(std::vector<WindowNumber>(order.begin() + at, order.begin() + at + 3),
              (std::vector<WindowNumber>{11, 12, 13}));

    p.run([](WindowManager& wm) {
        // Ending without restoring the order still has to bring the siblings down to level 0,
        // since they were raised by the follow and not by a press of their own.
        wm.endGroupFollow(false);
        return true;
    });
    EXPECT_EQ(p.level(11), 0);
    EXPECT_EQ(p.level(13), 0);
}

TEST(ChordDragTracking, TheLiveSlotEngagesBeyondSixtyPointsAndStaysEngaged) {
    ChordDragStripProgram p;
    p.start(12, {1200, 300});
    p.moveTo({1260, 300});
    // The limit is exclusive: 1260 is exactly 60 from the press at 1200 and does not engage,
    // 1260.5 does. Once set, the flag is sticky, so returning to the press point neither clears it
    // nor changes the order.
    EXPECT_FALSE(p.drag()->reorderEngaged) << "exactly 60 is not enough";
    p.moveTo({1260.5, 300});
    EXPECT_TRUE(p.drag()->reorderEngaged);
    p.moveTo({1200, 300});
    EXPECT_TRUE(p.drag()->reorderEngaged) << "coming back keeps it";
    EXPECT_EQ(p.order(), (std::vector<WindowNumber>{11, 12, 13, 14}));

    const std::size_t steps = p.steps.size();
    // A travel of 720 carries 12 over the place of 13, so the two swap. Both reflow checks count
    // from the same baseline, which is why the second one still expects 1 after a further 10
    // points.
    p.moveTo({1200 + 720, 300});
    EXPECT_EQ(p.order(), (std::vector<WindowNumber>{11, 13, 12, 14}));
    EXPECT_TRUE(p.logged("chord-drag: live slot 1\u21922 wid=12"));
    EXPECT_EQ(p.reflows(steps), 1u) << "the new slot reflows the strip";
    // A reflow must skip the held window. If it placed 12 in its new slot, the container would
    // jump away from the pointer in the middle of the drag.
    EXPECT_EQ(p.host(12)->presented, slotOf(12).offsetBy(720, 0)) << "the reflow leaves the held window alone";
    p.moveTo({1200 + 730, 300});
    EXPECT_EQ(p.reflows(steps), 1u) << "no slot change, no reflow";
}

// The travel is the same 720 that swaps 12 and 13 in the test above, so the setting alone accounts
// for the unchanged order. The engaged flag stays false too, not just the slot.
TEST(ChordDragTracking, DragReorderOffNeverReordersLive) {
    ChordDragStripProgram p;
    p.run([](WindowManager& wm) {
        wm.settings().defaults()->setBool("dragReorder", false);
        return true;
    });
    p.start(12, {1200, 300});
    p.moveTo({1200 + 720, 300});
    EXPECT_EQ(p.order(), (std::vector<WindowNumber>{11, 12, 13, 14}));
    EXPECT_FALSE(p.drag()->reorderEngaged);
}

TEST(ChordDragTracking, OverAnotherDisplayTheContainerDimsAndTheCueOffersTheMove) {
    ChordDragStripProgram p(twoDisplayStripScenario);
    p.start(11, {750, 300});
    // Lifts the container first, so that the jump to the other display meets a drag already in
    // progress.
    p.moveTo({760, 300});
    p.moveTo({2400, 300});
    p.run([](WindowManager& wm) {
        const TileHost host = wm.model.tileHosts.at(11);
        EXPECT_TRUE(wm.drag.chordDragAway);
        EXPECT_EQ(wm.dragCue().shownText, std::optional<std::string>("Move to Side"));
        // The cue is tied to the Space that hosts the dragged window, which lets it follow the
        // container. No drop aim is held at the same time: over another display the offer is the
        // move itself.
        EXPECT_EQ(wm.dragCue().moverSpace, std::optional<SpaceId>(host.space));
        EXPECT_FLOAT_EQ(wm.dragCue().stage->alpha, 0.6f);
        EXPECT_FALSE(wm.chordDrag()->aim);
        return true;
    });
    // Held there, the cue rides with the container.
    p.moveTo({2410, 300});
    // 2410 minus the press at 750 gives 1660. Returning to 770 clears the away flag, the cue's
    // text and its Space, and leaves the container at the plain offset of 20.
    EXPECT_EQ(p.host(11)->presented, slotOf(11).offsetBy(1660, 0));
    p.moveTo({770, 300});
    p.run([](WindowManager& wm) {
        EXPECT_FALSE(wm.drag.chordDragAway);
        EXPECT_FALSE(wm.dragCue().shownText);
        EXPECT_FALSE(wm.dragCue().moverSpace);
        return true;
    });
    EXPECT_EQ(p.host(11)->presented, slotOf(11).offsetBy(20, 0));
}

TEST(ChordDragTracking, NoCueOverAnotherDisplayWhilePresentationIsNotAllowed) {
    ChordDragStripProgram p(twoDisplayStripScenario);
    p.start(11, {750, 300});
    p.moveTo({760, 300});
    p.run([](WindowManager& wm) {
        wm.context().missionControlPresence().isOpen = true;
        return true;
    });
    p.moveTo({2400, 300});
    p.run([](WindowManager& wm) {
        EXPECT_FALSE(wm.dragCue().shownText);
        EXPECT_TRUE(wm.drag.chordDragAway) << "the container still shows it may leave";
        return true;
    });
}

TEST(ChordDragTracking, NonFinitePointsMoveNothing) {
    ChordDragStripProgram p;
    p.start(11, {750, 300});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::size_t first = p.journalSize();
    // The bad value sits in x, in y and in both, so neither coordinate may be skipped by the
    // check. The drag itself survives: it is merely not lifted, and a later finite move could go
    // on with it.
    for (Point bad : {Point{nan, 300}, Point{750, inf}, Point{-inf, nan}}) p.moveTo(bad);
    EXPECT_FALSE(p.drag()->lifted);
    EXPECT_EQ(p.callsWith(first, "SLSBridgedSpaceSetTransformOperation"), 0u);
    EXPECT_EQ(p.host(11)->presented, slotOf(11));
    // Nor does a press at such a point start a drag.
    p.run([](WindowManager& wm) {
        // The first drag is still held at this point. It has to be cleared, or the last check
        // would find it and say nothing about the refused press.
        wm.setChordDrag(std::nullopt);
        return true;
    });
    p.start(11, {nan, 300});
    EXPECT_FALSE(p.drag());
}

TEST(ChordDragTracking, AMoveOffTheCurrentDesktopWaitsAndAGoneWindowHidesTheCue) {
    ChordDragStripProgram p;
    p.start(11, {750, 300});
    p.moveTo({760, 300});
    p.onLane([&] {
        p.world.switchDesktop(2);
        return true;
    });
    p.moveTo({900, 300});
    // The offset stays at 10 from the move before the desktop changed; the move to 900 would have
    // made it 150.
    EXPECT_EQ(p.host(11)->presented, slotOf(11).offsetBy(10, 0)) << "ignored until a drop or a cancel";
    p.run([](WindowManager& wm) {
        // The cue is put up by hand so that there is something to hide, then the window leaves the
        // canvas while the drag still names it. The update must cope with that missing window and
        // take the cue down.
        wm.dragCue().present("x", 0, std::nullopt, std::nullopt, {0, 0, 10, 10});
        wm.model.canvases.at(SpaceKey{hostDisplay, 1})->removeWindow(11);
        wm.updateChordDragTarget({910, 300});
        EXPECT_FALSE(wm.dragCue().shownText);
        return true;
    });
}

TEST(ChordDragTracking, ABodyResizeLiftsOnceAndResizesAtMostSixtyTimesASecond) {
    ChordDragStripProgram p;
    p.start(11, {450, 300}, DragKind::resize);
    ASSERT_TRUE(p.drag());
    EXPECT_TRUE(p.drag()->leading);
    EXPECT_EQ(p.drag()->startExtent, 700);
    EXPECT_TRUE(p.logged("chord-drag: resize wid=11 'Title 11'"));
    // A whole second passes before the first resize, far longer than one frame, so the press
    // cannot hold it back and only the two moves below compete for the same frame.
    p.world.advance(1);
    const auto resizes = [&] { return p.loggedCount("tileHost: managed resize wid=11 leading=true"); };
    const auto width = [&] { return p.onLane([&] { return p.world.window(11).window->frame.width(); }); };
    // Both moves within one frame: the second waits for the next.
    p.run([](WindowManager& wm) {
        wm.updateChordDragTarget({440, 300});
        wm.updateChordDragTarget({430, 300});
        return true;
    });
    EXPECT_EQ(p.level(11), 1);
    EXPECT_EQ(resizes(), 1u);
    // Pulling the leading edge left widens the window: 450 to 440 is a travel of 10, so 700
    // becomes 710. The move to 430 has not been applied yet.
    EXPECT_EQ(width(), 710) << "the leading edge pulled out by 10";
    p.world.advance(1.0 / 60);
    p.moveTo({420, 300});
    EXPECT_EQ(resizes(), 2u);
    // 450 to 420 is 30, so the width is 700 + 30. Because the travel counts from the press, the
    // move to 430 that was held back costs nothing; adding up only the applied steps would risk
    // losing it.
    EXPECT_EQ(width(), 730) << "the travel is measured from the press";
}

TEST(ChordDragTracking, AStripHeightDragEngagesAtFourPointsAndEndsWhenItsChecksFail) {
    ChordDragStripProgram p;
    ChordDragState state;
    state.wid = 11;
    state.key = SpaceKey{hostDisplay, 1};
    state.start = {700, 600};
    // The 0.5 is the strip height the drag started with and the value put back at the end of this
    // test. The last field is the engaged flag, still false.
    state.laneResize = ChordDragState::LaneResize{LaneID("a"), 25, {0, 25, 1600, 975}, 0.5, std::nullopt, false};
    const LaneID a("a");
    const auto height = [&] {
        return p.run([&](WindowManager& wm) { return wm.model.canvases.at(SpaceKey{hostDisplay, 1})->laneHeight; });
    };
    p.run([&](WindowManager& wm) {
        wm.setChordDrag(state);
        // This limit is inclusive, unlike the one for the live slot: from y 600, 603.5 is a travel
        // of 3.5 and does nothing, while 604 is exactly 4 and engages. The flag is read from the
        // manager's stored drag, as the local state is not changed by the update.
        wm.laneResizeUpdate(state, false, {700, 603.5});
        EXPECT_FALSE(wm.chordDrag()->laneResize->engaged);
        wm.laneResizeUpdate(state, false, {700, 604});
        EXPECT_TRUE(wm.chordDrag()->laneResize->engaged);
        return true;
    });
    EXPECT_FALSE(height().count(a)) << "lanes off: no strip takes the height";
    // Lanes off on the desktop: the next move ends the drag.
    p.moveTo({700, 650});
    EXPECT_FALSE(p.drag());

    // Two strips: moves go on moving the height until the window is stacked,
    // then the next move ends the drag with the starting height back.
    p.run([&](WindowManager& wm) {
        Canvas& canvas = *wm.model.canvases.at(SpaceKey{hostDisplay, 1});
        canvas.lanesEnabled = true;
        canvas.laneOrder = {a, LaneID("b")};
        for (WindowNumber id : {11, 12}) canvas.laneOf[id] = a;
        for (WindowNumber id : {13, 14}) canvas.laneOf[id] = LaneID("b");
        // Starts from a copy that is already engaged, so the next move changes the height at once
        // without having to pass the four points again.
        ChordDragState engaged = state;
        engaged.laneResize->engaged = true;
        wm.setChordDrag(engaged);
        return true;
    });
    p.moveTo({700, 660});
    ASSERT_TRUE(height().count(a));
    // The expected height comes from the same zone calculation with the same pointer and strip
    // area, so the exact comparison of doubles holds whatever the layout settings are.
    const double raw = p.run([&](WindowManager& wm) {
        return LaneResizeZone::drag({700, 660}, 25, {0, 25, 1600, 975}, currentLayoutConfiguration(wm.settings()))
            .rawFraction;
    });
    EXPECT_EQ(height().at(a), raw) << "the height follows the pointer, unsnapped";
    p.run([&](WindowManager& wm) {
        Canvas& canvas = *wm.model.canvases.at(SpaceKey{hostDisplay, 1});
        // Set to a value that is neither the starting height nor the pointer's. Finding 0.5
        // afterwards proves that the height was written back rather than left alone.
        canvas.laneHeight[a] = 0.7;
        canvas.stackOf[11] = StackID("s");
        canvas.stackOf[12] = StackID("s");
        return true;
    });
    p.moveTo({700, 670});
    EXPECT_FALSE(p.drag());
    EXPECT_EQ(height().at(a), 0.5);
}

TEST(ChordDragTracking, PresentationIsRefusedWhileAnythingHoldsTheDesktops) {
    const std::vector<std::pair<const char*, std::function<void(WindowManager&)>>> holds = {
        {"tiling paused", [](WindowManager& wm) { wm.tileHosting.tilingPaused = true; }},
        {"overview held", [](WindowManager& wm) { wm.tileHosting.tileOverviewHeld = true; }},
        {"Mission Control", [](WindowManager& wm) { wm.context().missionControlPresence().isOpen = true; }},
        {"desktop-switch hold",
         [](WindowManager& wm) { wm.setTileSpaceSwitches({{hostDisplay, TileSpaceSwitchHold{2, {}, false, false}}}); }},
    };
    for (const auto& [what, hold] : holds) {
        SCOPED_TRACE(what);
        ChordDragStripProgram p;
        p.start(11, {750, 300});
        // Each hold gets a fresh program, and presentation is first shown to be allowed there. The
        // refusal that follows can then come only from the hold just applied.
        EXPECT_TRUE(p.run([](WindowManager& wm) { return wm.chordDragPresentationAllowed(); }));
        EXPECT_FALSE(p.run([&](WindowManager& wm) {
            hold(wm);
            return wm.chordDragPresentationAllowed();
        }));
    }
}

TEST(ChordDragTracking, TheArrangementSnapshotKeepsTheStackAndTheStripAsTheyWere) {
    ChordDragStripProgram p;
    const auto arrangement = p.run([](WindowManager& wm) {
        Canvas& canvas = *wm.model.canvases.at(SpaceKey{hostDisplay, 1});
        // A drag with drop zones runs on a canvas whose windows have their lanes.
        for (const auto& window : canvas.windows) canvas.laneOf[window->windowID] = LaneID::defaultLane();
        canvas.stackOf[12] = StackID("s");
        canvas.stackOf[13] = StackID("s");
        canvas.stackWidth[StackID("s")] = 640;
        canvas.stackSelected[StackID("s")] = 13;
        canvas.stackFraction[12] = 0.4;
        return wm.captureMoveArrangement(12, canvas);
    });
    EXPECT_EQ(arrangement.lane, LaneID::defaultLane());
    // Windows that share a stack form one column in order, so 12 and 13 appear together between
    // the single columns of 11 and 14. The stack's width and selection are copied as well, and the
    // fractions list just 12 because 13 has none set.
    EXPECT_EQ(arrangement.columns, (std::vector<std::vector<WindowNumber>>{{11}, {12, 13}, {14}}));
    EXPECT_EQ(arrangement.managed, (std::set<WindowNumber>{11, 12, 13, 14}));
    EXPECT_EQ(arrangement.stackID, std::optional<StackID>(StackID("s")));
    EXPECT_EQ(arrangement.stackWidth, std::optional<double>(640));
    EXPECT_EQ(arrangement.stackSelected, std::optional<WindowNumber>(13));
    EXPECT_EQ(arrangement.stackFraction, (std::map<WindowNumber, double>{{12, 0.4}}));
    // Empty at capture; it is filled in only when the dragged window is later taken out of its
    // stack.
    EXPECT_FALSE(arrangement.unstackHolds);
}

}  // namespace
}  // namespace kestrune

namespace kestrune {
namespace {

TEST(GroupFollow, EndingWithTheOrderRestoredPutsTheCanvasBackAndKeepsFocus) {
    ChordDragStripProgram p;
    p.run([](WindowManager& wm) {
        Canvas& canvas = *wm.model.canvases.at(SpaceKey{hostDisplay, 1});
        canvas.groupOf[12] = GroupID("g");
        canvas.groupOf[13] = GroupID("g");
        canvas.focusedIndex = 2;
        wm.beginGroupFollow(*canvas.windows[1], canvas, slotOf(12));
        EXPECT_TRUE(wm.groupFollow());
        // Something reorders the canvas meanwhile.
        std::swap(canvas.windows[0], canvas.windows[3]);
        canvas.focusedIndex = 2;
        wm.endGroupFollow(true);
        EXPECT_FALSE(wm.groupFollow());
        std::vector<WindowNumber> order;
        for (const auto& window : canvas.tiledWindows()) order.push_back(window->windowID);
        EXPECT_EQ(order, (std::vector<WindowNumber>{11, 12, 13, 14}));
        EXPECT_EQ(canvas.focusedWindow()->windowID, 13u);
        return true;
    });
    EXPECT_EQ(p.level(13), 0);
}

TEST(GroupFollow, APauseDuringAGroupDragPutsTheStripBackAndLeavesNothingLifted) {
    ChordDragStripProgram p;
    p.run([](WindowManager& wm) {
        Canvas& canvas = *wm.model.canvases.at(SpaceKey{hostDisplay, 1});
        canvas.groupOf[11] = GroupID("g");
        canvas.groupOf[12] = GroupID("g");
        canvas.focusedIndex = 2;
        return true;
    });
    const auto container = [&](WindowNumber id) {
        const SpaceId space = p.host(id)->space;
        return p.onLane([&] { return *p.world.container(space); });
    };
    std::map<WindowNumber, sim::ContainerState> before;
    // Records every container at rest, before the press, so that its shape can be compared once
    // the drag is abandoned. Level and alpha have fixed resting values and are checked directly.
    for (const WindowNumber id : {11u, 12u, 13u, 14u}) before.emplace(id, container(id));
    p.start(12, {1200, 300});
    p.moveTo({1200 + 1100, 300});
    ASSERT_TRUE(p.run([](WindowManager& wm) { return wm.groupFollow().has_value(); }));
    EXPECT_EQ(p.order(), (std::vector<WindowNumber>{13, 14, 11, 12})) << "the group moved past 13 and 14 whole";
    EXPECT_EQ(p.level(11), 1);
    EXPECT_EQ(p.level(12), 1);
    // Remembered as a window number and read after the group has moved. Putting the order back
    // shifts the indices, so an unchanged index would point at a different window.
    const WindowNumber focused =
        p.run([](WindowManager& wm) { return wm.model.canvases.at(SpaceKey{hostDisplay, 1})->focusedWindow()->windowID; });

    p.run([](WindowManager& wm) {
        // The paused flag is set before the drags are abandoned, so the strip has to be put back
        // even though tiling is already off.
        wm.tileHosting.tilingPaused = true;
        wm.abandonDragsForPause();
        return true;
    });
    EXPECT_FALSE(p.drag());
    EXPECT_FALSE(p.run([](WindowManager& wm) { return wm.groupFollow().has_value(); }));
    EXPECT_EQ(p.order(), (std::vector<WindowNumber>{11, 12, 13, 14}));
    EXPECT_EQ(p.run([](WindowManager& wm) {
                  return wm.model.canvases.at(SpaceKey{hostDisplay, 1})->focusedWindow()->windowID;
              }),
              focused);
    for (const WindowNumber id : {11u, 12u, 13u, 14u}) {
        const sim::ContainerState after = container(id);
        EXPECT_EQ(after.level, 0) << id;
        EXPECT_EQ(after.shape, before.at(id).shape) << id;
        EXPECT_EQ(after.alpha, 1) << id;
    }
    // The settle the pause asked for finds tiling paused and leaves the strip as the pause put it.
    p.world.advance(0.3);
    EXPECT_TRUE(p.run([](WindowManager& wm) { return wm.drag.dragSettleWork.empty(); }));
    EXPECT_EQ(p.order(), (std::vector<WindowNumber>{11, 12, 13, 14}));
    EXPECT_FALSE(p.drag());
}

TEST(GroupFollow, NoFollowWithoutAnAdmittedShownSibling) {
    ChordDragStripProgram p;
    p.run([](WindowManager& wm) {
        Canvas& canvas = *wm.model.canvases.at(SpaceKey{hostDisplay, 1});
        canvas.groupOf[12] = GroupID("g");
        canvas.groupOf[13] = GroupID("g");
        // 13 is the only other member of the group, so hiding its host leaves nothing to follow.
        // No follow is created, and the hidden window is not raised either.
        wm.model.tileHosts.at(13).hidden = true;
        wm.beginGroupFollow(*canvas.windows[1], canvas, slotOf(12));
        EXPECT_FALSE(wm.groupFollow());
        return true;
    });
    EXPECT_EQ(p.level(13), 0);
}

}  // namespace
}  // namespace kestrune
