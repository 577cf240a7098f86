/*
 * Drives a window manager that is already in the middle of dragging window 12 and checks what a
 * stack aim shows and what a release does. Each test builds a fresh program, bends the canvas on
 * Desktop 1 so that the drop fits, does not fit, is refused or changes nothing, and then asks for
 * the cue or performs the drop. Results are read back from the cue, the log and the canvas model.
 * Model changes and reads go through run, and they have to come before the cue or drop that
 * depends on them.
 */
#include "tests/Kestrune/DragSessions/ChordDragFixture.hpp"

#include <gtest/gtest.h>

// The cue over a drop target and the stack drop itself.

namespace kestrune {
namespace {

/// Strips "a" (11, 12) and "b" (13, 14) on Desktop 1 and a move of 12 with
/// drop zones on; 13 is seen at (1816, 25, 700, 600).
struct StackDropProgram : ChordDragStripProgram {
    StackDropProgram() {
        startZonedMoveAcrossStrips();
    }
    /// 12 and 13 too tall to share a column: a drop of 12 on 13 goes beside it.
    void overfull() {
        // The strip shows 13 at a height of 600, so two windows that each need at least 600 would
        // take 1200 before any gap, and no shared column can hold them.
        run([](WindowManager& wm) {
            for (const auto& w : wm.model.canvases.at(SpaceKey{hostDisplay, 1})->windows)
                if (w->windowID == 12 || w->windowID == 13) w->minCross = 600;
            return true;
        });
    }
    /// 13 and 14 grouped: no stack of 12 with 13 is planned.
    void refuse() {
        run([](WindowManager& wm) {
            Canvas& canvas = *wm.model.canvases.at(SpaceKey{hostDisplay, 1});
            canvas.groupOf[13] = GroupID("g");
            canvas.groupOf[14] = GroupID("g");
            return true;
        });
    }
    /// Strip "a" as the one stack 12 over 11: dropping 12 above 11 changes nothing.
    void stackStripA() {
        // A column lists its windows from top to bottom, so {12, 11} puts 12 above 11. The column
        // gets its identity from the host's process info.
        run([](WindowManager& wm) {
            Canvas& canvas = *wm.model.canvases.at(SpaceKey{hostDisplay, 1});
            ProcessInfo& info = wm.context().host().processInfo();
            canvas.applyColumns({{12, 11}}, LaneID("a"), std::nullopt, false, [&info] { return info.newUUID(); });
            return true;
        });
    }
    /// The cue's label and frame for `aim`; `vertical` shows the strip on a vertical main axis.
    std::pair<std::optional<std::string>, std::optional<Rect>> cue(const ChordDropZone::Outcome& aim,
                                                                   bool vertical = false) {
        // Needs a tile host for 12, since at() throws without one. Text and frame are read
        // straight after the cue is set, within the same run, and both are empty when no cue was
        // shown.
        return run([&](WindowManager& wm) {
            auto [canvas, display] = *wm.currentCanvas(hostDisplay);
            if (vertical) display.mainAxis = Axis::vertical;
            wm.showDropCue(aim, wm.model.tileHosts.at(12), *canvas, display);
            return std::pair{wm.dragCue().shownText, wm.dragCue().shownFrame};
        });
    }
    // Performs the drop without a release, so the drag stays in progress. The result is true when
    // the window was placed, beside the column included, and false when the plan would change
    // nothing. It dereferences the current drag, so it can't be called once a drag has finished.
    bool drop(WindowNumber target, bool above) {
        return run([&](WindowManager& wm) {
            auto [canvas, display] = *wm.currentCanvas(hostDisplay);
            return wm.performStackDrop(*wm.chordDrag(), target, above, *canvas, display);
        });
    }
    // Looks only at Desktop 1 and gives null for an id that is not there. The pointer is shared
    // with the model, so it shows the state after earlier drops.
    std::shared_ptr<ManagedWindow> window(WindowNumber id) {
        return run([&](WindowManager& wm) {
            for (const auto& w : wm.model.canvases.at(SpaceKey{hostDisplay, 1})->windows)
                if (w->windowID == id) return w;
            return std::shared_ptr<ManagedWindow>{};
        });
    }
};

TEST(StackDrop, TheCueCoversTheHalfOfTheTargetTheWindowWouldJoin) {
    StackDropProgram p;
    struct Case {
        bool above;
        bool vertical;
        const char* label;
        Rect frame;
    };
    // The target is 600 high, so each half is 300: the upper one starts at 25 and the lower one at
    // 25 + 300 = 325. Width and x stay those of the target.
    for (const Case& c : {Case{true, false, "\u2191\nStack above Title 13", {1816, 25, 700, 300}},
                          Case{false, false, "\u2193\nStack below Title 13", {1816, 325, 700, 300}}}) {
        const auto [label, frame] = p.cue(ChordDropZone::Stack{13, c.above}, c.vertical);
        EXPECT_EQ(label, std::optional<std::string>(c.label));
        EXPECT_EQ(frame, std::optional<Rect>(c.frame)) << c.label;
    }
    // A vertical main axis takes no stacks: no plan, no cue.
    EXPECT_FALSE(p.cue(ChordDropZone::Stack{13, true}, true).first);
    // Without a plan, or a target that cannot be seen, nothing is shown.
    p.refuse();
    EXPECT_FALSE(p.cue(ChordDropZone::Stack{13, true}).first);
}

// The title has 38 + 3 = 41 characters, one over the limit, so one accented letter goes. Those
// letters take two bytes each in UTF-8, so a cut at 40 bytes would keep only one of them; the
// expected label proves that characters are counted.
TEST(StackDrop, TheCueBesideAFullColumnKeepsTheWindowsWidthAfterTheGap) {
    StackDropProgram p;
    p.overfull();
    p.run([](WindowManager& wm) {
        for (const auto& w : wm.model.canvases.at(SpaceKey{hostDisplay, 1})->windows)
            if (w->windowID == 13) w->lastKnownTitle = std::string(38, 'x') + "\u00e9\u00e9\u00e9";
        // The minimum of 750 exceeds the 700 that 12 otherwise has, so the cue must show the width
        // the window will really take.
        for (const auto& w : wm.model.canvases.at(SpaceKey{hostDisplay, 1})->windows)
            if (w->windowID == 12) w->minMain = 750;
        return true;
    });
    const auto [label, frame] = p.cue(ChordDropZone::Stack{13, false});
    EXPECT_EQ(label, "Place beside " + std::string(38, 'x') + "\u00e9\u00e9 \u2014 windows cannot fit")
        << "cut to 40 characters";
    // Window 13 ends at 1816 + 700 = 2516; after the gap of 8 the cue starts at 2524, with the
    // height of the strip.
    EXPECT_EQ(frame, std::optional<Rect>(Rect{2516 + 8, 25, 750, 600}));
}

TEST(StackDrop, TheStripCueSaysWhetherTheStripCanHoldTheWindow) {
    StackDropProgram p;
    // Grouped with 11 in a strip taller than strip 2, the group may not move there.
    p.run([](WindowManager& wm) {
        Canvas& canvas = *wm.model.canvases.at(SpaceKey{hostDisplay, 1});
        canvas.laneHeight[LaneID("a")] = 0.6;
        canvas.laneHeight[LaneID("b")] = 0.3;
        canvas.groupOf[11] = GroupID("g");
        canvas.groupOf[12] = GroupID("g");
        return true;
    });
    EXPECT_EQ(p.cue(ChordDropZone::Strip{13, true}).first, std::optional<std::string>("Strip 2 can't hold this window"));
    // The strip heights stay as they were, so it is the group with 11 that made the difference.
    // Only 11 leaves it; 12 keeps its group entry and may move alone.
    p.run([](WindowManager& wm) { return wm.model.canvases.at(SpaceKey{hostDisplay, 1})->groupOf.erase(11); });
    // A strip aim covers the whole target, 700 by 600, where a stack aim covers half of it.
    EXPECT_EQ(p.cue(ChordDropZone::Strip{13, true}), (std::pair{std::optional<std::string>("Move to Strip 2 after Title 13"),
                                                                std::optional<Rect>(Rect{1816, 25, 700, 600})}));
    EXPECT_EQ(p.cue(ChordDropZone::Strip{13, false}).first,
              std::optional<std::string>("Move to Strip 2 before Title 13"));
}

TEST(StackDrop, AnUnchangedPlanIsNoDrop) {
    StackDropProgram p;
    p.stackStripA();
    // Window 12 already sits directly above 11, so the plan equals the present layout.
    EXPECT_FALSE(p.drop(11, true));
    EXPECT_TRUE(p.logged("chord-drag: stack drop wid=12 \u2014 unchanged"));
    EXPECT_FALSE(p.logged("chord-drag: placed"));
}

TEST(StackDrop, AFittingDropTakesTheColumnsWidthAcrossStrips) {
    StackDropProgram p;
    p.run([](WindowManager& wm) {
        for (const auto& w : wm.model.canvases.at(SpaceKey{hostDisplay, 1})->windows) {
            // The column's window asks for 900 but may not exceed 800, so 12 must come out at 800
            // rather than at 900 or its own width.
            if (w->windowID == 13) {
                w->requestedWidth = 900;
                w->maxMain = 800;
            }
            // A width saved from before would no longer match the new column, so the drop has to
            // clear it.
            if (w->windowID == 12) w->savedWidth = 500;
        }
        return true;
    });
    ASSERT_TRUE(p.drop(13, true));
    EXPECT_TRUE(p.logged("chord-drag: placed wid=12 above 13 (lane a \u2192 b)"));
    const auto dragged = p.window(12);
    EXPECT_EQ(dragged->requestedWidth, 800);
    EXPECT_FALSE(dragged->savedWidth);
    p.run([](WindowManager& wm) {
        const Canvas& canvas = *wm.model.canvases.at(SpaceKey{hostDisplay, 1});
        EXPECT_EQ(canvas.laneOf.at(12), LaneID("b"));
        EXPECT_TRUE(canvas.stackOf.count(12) && canvas.stackOf.count(13) &&
                    canvas.stackOf.at(12) == canvas.stackOf.at(13));
        EXPECT_EQ(canvas.focusedWindow()->windowID, 12u);
        return true;
    });
}

TEST(StackDrop, ADropThatCannotFitPlacesTheWindowBesideWithItsOwnWidth) {
    StackDropProgram p;
    p.overfull();
    ASSERT_TRUE(p.drop(13, false));
    // Beside the column the window is not bound to the width of 13, so it keeps 700.
    EXPECT_EQ(p.window(12)->requestedWidth, 700);
    EXPECT_EQ(p.run([](WindowManager& wm) { return wm.notes.lastActionNote; }),
              "Placed beside the column because these windows cannot fit");
    // The log names the side that was aimed at even when the window went beside, so the missing
    // stack entry below is what tells the two results apart.
    EXPECT_TRUE(p.logged("chord-drag: placed wid=12 below 13 (lane a \u2192 b)"));
    EXPECT_FALSE(p.run([](WindowManager& wm) {
        return wm.model.canvases.at(SpaceKey{hostDisplay, 1})->stackOf.count(12) != 0;
    }));
}

TEST(StackDrop, AReleaseOnAnUnchangedStackTargetEndsAsAPlainDrop) {
    StackDropProgram p;
    p.stackStripA();
    // This goes through the whole release instead of drop: the point has to resolve to the stack
    // that already exists, and the refusal must still end the drag.
    p.run([](WindowManager& wm) {
        wm.finishChordDrag({750, 60});
        return true;
    });
    EXPECT_TRUE(p.logged("chord-drag: stack drop wid=12 \u2014 unchanged"));
    EXPECT_TRUE(p.logged("chord-drag: dropped wid=12")) << "the plain drop follows";
    EXPECT_FALSE(p.drag());
}

}  // namespace
}  // namespace kestrune
