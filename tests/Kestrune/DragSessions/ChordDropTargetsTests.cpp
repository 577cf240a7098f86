/*
 * Asks the window manager which drop a given point would lead to during a move of window 12
 * between two strips. The aim is found in two steps: chordDropAim turns the point into a
 * candidate, and droppableAim turns down candidates that could not be carried out. updateDropAim
 * then stores the result, logs a change and reflows the strip when the aim is lost. The last test
 * takes the dragged window out of its stack and checks what is remembered for putting it back.
 */
#include "tests/Kestrune/DragSessions/ChordDragFixture.hpp"

#include <gtest/gtest.h>

// What a chord move with drop zones aims at, and the unstack of the dragged
// window.

namespace kestrune {
namespace {

/// Strips "a" (11, 12) and "b" (13, 14) on Desktop 1; a move of 12 with drop
/// zones on. 13 is seen at (1816, 25, 700, 600).
struct TargetsProgram : ChordDragStripProgram {
    TargetsProgram() {
        startZonedMoveAcrossStrips();
    }
    /// The aim a drop at `point` would have.
    std::optional<ChordDropZone::Outcome> aimAt(Point point) {
        // Empty can mean either that nothing lies under the point or that the candidate was
        // refused; the tests tell the two apart by changing one condition at a fixed point. The
        // host display must have a current canvas, as the result is dereferenced directly.
        return run([&](WindowManager& wm) -> std::optional<ChordDropZone::Outcome> {
            auto [canvas, display] = *wm.currentCanvas(hostDisplay);
            const auto hit = wm.chordDropAim(*canvas, display, point);
            if (!hit) return std::nullopt;
            return wm.droppableAim(*hit, *canvas, display);
        });
    }
    void aim(const std::optional<ChordDropZone::Outcome>& outcome) {
        run([&](WindowManager& wm) {
            wm.updateDropAim(outcome, *wm.model.canvases.at(SpaceKey{hostDisplay, 1}));
            return true;
        });
    }
};

// 13 spans x 1816 to 2516 and y 25 to 625. This point is 50 in from its right edge, which means
// the slot after it.
const Point besideEndOf13{2466, 300};
// Horizontally the middle of 13 (1816 + 350) and 35 below its top edge, which means stacking above
// it. At the same x but y 300 there is no aim at all.
const Point topBandOf13{2166, 60};
const Point besideStartOf11{420, 300};

TEST(ChordDropTargets, AnotherStripsSlotIsAnAimTheOwnStripsIsNot) {
    TargetsProgram p;
    EXPECT_EQ(p.aimAt(besideEndOf13), std::optional<ChordDropZone::Outcome>(ChordDropZone::Strip{13, true}));
    // 11 shares strip "a" with the dragged window. Places within the own strip are handled by live
    // reordering during the move, so they must not become drop aims as well.
    EXPECT_EQ(p.aimAt(besideStartOf11), std::nullopt) << "the live slot's";
    EXPECT_EQ(p.aimAt({2166, 300}), std::nullopt) << "the middle of a window is no drop";
}

TEST(ChordDropTargets, DragReorderOffKeepsStackAimsOnly) {
    TargetsProgram p;
    p.run([](WindowManager& wm) {
        // Switched off after the drag has begun and still honoured, so the setting is read when
        // the aim is judged. Slots in a strip need reordering; stacking does not depend on it.
        wm.settings().defaults()->setBool("dragReorder", false);
        return true;
    });
    EXPECT_EQ(p.aimAt(besideEndOf13), std::nullopt);
    EXPECT_EQ(p.aimAt(topBandOf13), std::optional<ChordDropZone::Outcome>(ChordDropZone::Stack{13, true}));
}

TEST(ChordDropTargets, AStackAimNeedsAPlan) {
    TargetsProgram p;
    // 13 grouped with 14: a stack of 12 with 13 would split the group.
    p.run([](WindowManager& wm) {
        Canvas& canvas = *wm.model.canvases.at(SpaceKey{hostDisplay, 1});
        canvas.groupOf[13] = GroupID("g");
        canvas.groupOf[14] = GroupID("g");
        return true;
    });
    EXPECT_EQ(p.aimAt(topBandOf13), std::nullopt) << "refused plan";
    p.run([](WindowManager& wm) {
        wm.model.canvases.at(SpaceKey{hostDisplay, 1})->groupOf.clear();
        return true;
    });
    // The point is unchanged and only the groups are gone, so the earlier refusal came from the
    // plan and not from the position.
    EXPECT_EQ(p.aimAt(topBandOf13), std::optional<ChordDropZone::Outcome>(ChordDropZone::Stack{13, true}));
}

TEST(ChordDropTargets, NoAimOnAVerticalStripWithLanesOffOrForAGroupFollowSibling) {
    const std::vector<std::pair<const char*, std::function<void(WindowManager&)>>> cases = {
        {"lanes off", [](WindowManager& wm) { wm.model.canvases.at(SpaceKey{hostDisplay, 1})->lanesEnabled = false; }},
        {"zones off",
         [](WindowManager& wm) {
             wm.mutateChordDrag([](std::optional<ChordDragState>& drag) {
                 drag->zones = false;
                 return true;
             });
         }},
        {"tiling paused", [](WindowManager& wm) { wm.tileHosting.tilingPaused = true; }},
        {"follow sibling",
         [](WindowManager& wm) { wm.setGroupFollow(GroupFollow{SpaceKey{hostDisplay, 1}, 12, {}, {{13, {}}}, {}}); }},
    };
    for (const auto& [what, change] : cases) {
        SCOPED_TRACE(what);
        TargetsProgram p;
        p.run([&](WindowManager& wm) {
            change(wm);
            return true;
        });
        // This very point gives a strip aim in an unchanged program, so each case proves that its
        // one change is enough to take the aim away.
        EXPECT_EQ(p.aimAt(besideEndOf13), std::nullopt);
    }
    TargetsProgram p;
    EXPECT_FALSE(p.run([](WindowManager& wm) {
        auto [canvas, display] = *wm.currentCanvas(hostDisplay);
        display.mainAxis = Axis::vertical;
        // The vertical axis is refused already by chordDropAim, so droppableAim is not needed to
        // get the empty result.
        return wm.chordDropAim(*canvas, display, besideEndOf13).has_value();
    }));
}

TEST(ChordDropTargets, EachChangeOfAimLogsOnceAndLosingItReflows) {
    TargetsProgram p;
    const std::size_t steps = p.steps.size();
    p.aim(ChordDropZone::Strip{13, true});
    // Repeats the same aim on purpose: pointer moves arrive far more often than the aim changes,
    // and an equal aim must not log again. Going straight from a strip aim to a stack aim logs the
    // new one but causes no reflow.
    p.aim(ChordDropZone::Strip{13, true});
    p.aim(ChordDropZone::Stack{14, false});
    EXPECT_EQ(p.loggedCount("chord-drag: strip target wid=13 lane=b after=1"), 1u);
    EXPECT_EQ(p.loggedCount("chord-drag: stack target wid=14 below"), 1u);
    EXPECT_EQ(p.reflows(steps), 0u);
    p.aim(std::nullopt);
    EXPECT_EQ(p.reflows(steps), 1u) << "the strip settles back";
    EXPECT_FALSE(p.drag()->aim);
}

TEST(ChordDropTargets, OnlyAStackedWindowOutsideALiveGroupIsUnstacked) {
    TargetsProgram p;
    const auto stack = [](WindowManager& wm) {
        Canvas& canvas = *wm.model.canvases.at(SpaceKey{hostDisplay, 1});
        canvas.stackOf[11] = StackID("s");
        canvas.stackOf[12] = StackID("s");
        canvas.stackFraction[12] = 0.5;
    };
    EXPECT_FALSE(p.run([](WindowManager& wm) { return wm.unstackDraggedWindow(12, SpaceKey{hostDisplay, 1}); }))
        << "no stack";
    EXPECT_FALSE(p.run([&](WindowManager& wm) {
        stack(wm);
        Canvas& canvas = *wm.model.canvases.at(SpaceKey{hostDisplay, 1});
        // 12 is stacked with 11 and grouped with 14, both on the canvas. Unstacking it alone would
        // pull it away from its group, so the call is refused until the groups are cleared.
        canvas.groupOf[12] = GroupID("g");
        canvas.groupOf[14] = GroupID("g");
        return wm.unstackDraggedWindow(12, SpaceKey{hostDisplay, 1});
    })) << "a live group's member";
    p.run([](WindowManager& wm) {
        wm.model.canvases.at(SpaceKey{hostDisplay, 1})->groupOf.clear();
        wm.mutateChordDrag([&](std::optional<ChordDragState>& drag) {
            // Captured while 12 is still stacked. The unstack below records its holds in this
            // arrangement, so the capture has to come first.
            drag->arrangement = wm.captureMoveArrangement(12, *wm.model.canvases.at(SpaceKey{hostDisplay, 1}));
            return true;
        });
        return true;
    });
    EXPECT_TRUE(p.run([](WindowManager& wm) { return wm.unstackDraggedWindow(12, SpaceKey{hostDisplay, 1}); }));
    p.run([](WindowManager& wm) {
        const Canvas& canvas = *wm.model.canvases.at(SpaceKey{hostDisplay, 1});
        EXPECT_FALSE(canvas.stackOf.count(12));
        EXPECT_FALSE(canvas.stackFraction.count(12));
        const auto& holds = wm.chordDrag()->arrangement->unstackHolds;
        EXPECT_TRUE(holds);
        // The check above does not stop the test when it fails, and the ASSERT forms cannot be
        // used in a lambda that returns a value. The condition keeps an empty optional from being
        // dereferenced.
        if (holds) {
            // The column is kept as it was before the split, with both windows in it, although 12
            // has already left the stack.
            EXPECT_EQ(holds->columns, (std::vector<std::vector<WindowNumber>>{{11, 12}}));
        }
        return true;
    });
    EXPECT_TRUE(p.logged("chord-drag: unstacked wid=12 to move it"));
}

}  // namespace
}  // namespace kestrune
