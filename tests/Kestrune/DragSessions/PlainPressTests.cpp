/*
 * Feeds left presses, releases and native-press reports to a window manager and reads back its
 * drag, recovery and focus state. PlainProgram runs the steps and derives press points from a
 * window's presented frame; HandOverProgram adds the condition a chord resize needs, a window
 * presented exactly at its native frame. A press has to be noted before the report that identifies
 * it. In the hand-over the marked press follows after a delay, so those tests advance the
 * simulated clock between the request and its events.
 */
#include "tests/Kestrune/TileHosting/ManualHostsFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"

#include <gtest/gtest.h>

// Plain presses: the press recorded and identified by the native-press
// report, Mission Control's drag confirmation, the strip following a native
// click, and a chord resize handed to the application's own edge resize.

namespace kestrune {
namespace {

const SpaceKey plainPressDesktop{hostDisplay, 1};

struct PlainProgram : ManualHostsProgram {
    template <class F>
    auto at(F f) {
        return now([&](WindowManager& wm) { return f(wm); });
    }
    std::optional<NativePress> press() {
        // Returned by value, so the result can still be examined after later steps have changed
        // the manager's own record.
        return at([](WindowManager& wm) { return wm.drag.nativePress; });
    }
    /// A point inside the window where it is drawn.
    Point inside(WindowNumber window) {
        // Uses the presented frame, not the native one, because the two can differ while a window
        // is hosted. Thirty points from the corner keeps the small sideways offsets of the first
        // test away from the edge.
        const Rect presented = host(window)->presented;
        return {presented.minX() + 30, presented.minY() + 30};
    }
};

TEST(PlainPress, ANativePressReportIdentifiesOnlyAPressWithinOnePoint) {
    PlainProgram program;
    const Point start = program.inside(11);
    struct Case {
        double distance;
        // The limit is inclusive: a report exactly 1 point away still identifies the press, one
        // 1.5 points away does not.
        bool identified;
    } cases[] = {{0, true}, {1, true}, {1.5, false}};
    for (const Case& c : cases) {
        program.at([&](WindowManager& wm) {
            wm.noteLeftPress(start);
            // The report is shifted along x alone, so the distance is exactly the number in the
            // table.
            wm.noteNativePress(11, Point{start.x + c.distance, start.y});
            return true;
        });
        const auto press = program.press();
        ASSERT_EQ(press.has_value(), c.identified) << c.distance;
        if (!press) continue;
        EXPECT_EQ(press->wid, 11U);
        EXPECT_EQ(press->startSlot, 0);
        EXPECT_EQ(press->prior, std::optional<WindowNumber>(11));
        EXPECT_EQ(press->key, plainPressDesktop);
    }
    program.at([&](WindowManager& wm) {
        wm.noteNativePress(11, start);
        return true;
    });
    EXPECT_FALSE(program.press()) << "a second report clears the press";
}

TEST(PlainPress, AReleaseMoreThanThreePointsFromMissionControlsPressConfirmsADrag) {
    PlainProgram program;
    // The limit is exclusive here: a travel of 3.0 is still a click and 3.5 is a drag.
    for (auto [travel, confirmed] : {std::pair{3.0, false}, std::pair{3.5, true}}) {
        // Both rounds share one program, so the steps are counted from this mark; without it the
        // second round would also count the first one's endLayoutEdit.
        const std::size_t mark = program.steps.size();
        program.at([&](WindowManager& wm) {
            wm.context().missionControlPresence().isOpen = true;
            wm.noteLeftPress({500, 500});
            wm.noteLeftRelease({500 + travel, 500});
            return true;
        });
        EXPECT_EQ(program.at([](WindowManager& wm) { return wm.recovery.recoveryMCDragConfirmed; }), confirmed);
        // Whether or not the drag is confirmed, the release forgets the press and closes the
        // layout edit once. The flag is what differs between the rounds.
        EXPECT_FALSE(program.at([](WindowManager& wm) { return wm.recovery.recoveryMCPress.has_value(); }));
        EXPECT_EQ(program.stepsStarting("endLayoutEdit", mark).size(), 1U);
    }
}

TEST(PlainPress, ANativeClickAnnouncesFocusOnlyWhenTheStripMustFollow) {
    PlainProgram program;
    program.onLane([&] { return program.world.activate(501); });
    // The strip rests where its focused window is in view: nothing to refresh.
    program.run([&](WindowManager& wm) {
        Canvas& canvas = *program.strip;
        const auto current = currentLayoutConfiguration(wm.settings());
        // Packing comes first because the lane and the focus offset are worked out from the packed
        // canvas. The same configuration goes into all the steps, so the gaps and widths they use
        // agree.
        pack(canvas, current, wm.context().logger());
        const auto lane = activeLaneDisplay(canvas, program.shown, current);
        canvas.setScrollOffset(StripLayout::focusOffset(lane.strip, lane.display,
                                                        laneConfiguration(canvas, canvas.activeLane(), current)));
        return true;
    });
    const auto click = [&](WindowNumber window) {
        const Point at = program.inside(window);
        program.at([&](WindowManager& wm) {
            // The system focus already names the clicked window when the press is noted, so what
            // the clicks below compare is whether the strip's own focus follows.
            wm.focus.lastObservedSystemFocus = FocusWindowIdentity{window, 501};
            wm.noteLeftPress(at);
            wm.noteNativePress(window, at);
            return true;
        });
    };
    click(11);
    EXPECT_EQ(program.strip->focusedIndex, 0) << "the focused window, no refresh and no pending raise";
    // Window 11 is at index 0 and already focused, so its click changes nothing; the click on 12
    // has to move the index to 1.
    click(12);
    EXPECT_EQ(program.strip->focusedIndex, 1);
    // Reads 12, the window the click helper stored as the observed system focus, although the
    // strip's focus stood at 11 until this click.
    EXPECT_EQ(program.press()->prior, std::optional<WindowNumber>(12));
}

struct HandOverProgram : PlainProgram {
    HandOverProgram() {
        // Window 11 is focused and its container shows it where it really is.
        run([&](WindowManager& wm) {
            TileHost& host = wm.model.tileHosts.at(11);
            // The record and the real container have to change together: the host's presented
            // frame becomes its native one, and the container's translation goes back to zero.
            // With one of them alone, the model and the screen would disagree about where window
            // 11 is.
            host.presented = host.native;
            wm.context().spaceMover().translate(host.space, 0, 0);
            return true;
        });
    }
    // The caller names the rectangle where the window is drawn and the press point, but not the
    // edge; the manager picks the edge from the point.
    bool handOver(const Rect& drawn, Point at) {
        return now([&](WindowManager& wm) {
            return wm.beginNativeChordResize(managed(11), *strip, false, drawn, at);
        });
    }
};

TEST(PlainPress, AChordResizeIsHandedToTheApplicationWhichResizesItsWindow) {
    HandOverProgram program;
    const Rect native = program.host(11)->native;  // (40, 60, 700, 600)
    // The press is 20 points from the left of a 700-point window, so the leading edge is chosen.
    // Its y is only 10 points below the top, which is too near the corner for the cross
    // coordinate.
    ASSERT_TRUE(program.handOver(native, {native.minX() + 20, native.minY() + 10}));
    EXPECT_EQ(program.logLines("chord-drag: native resize wid=11 leading=true").size(), 1U);
    // The top is at 60, so a press at 70 is moved to 120.
    EXPECT_EQ(program.at([](WindowManager& wm) { return wm.drag.nativeChordCross; }),
              std::optional<double>(native.minY() + 60))
        << "the cross coordinate stays 60 points inside the span";
    const auto edge = program.at([](WindowManager& wm) { return wm.drag.nativeEdgeDrag; });
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->wid, 11U);
    EXPECT_TRUE(edge->leading);

    // Two steps around the 0.05 s delay: at 0.049 s nothing may have been sent, at 0.051 s the
    // press is there.
    program.world.advance(0.049);
    EXPECT_TRUE(program.world.receivedMouseEvents().empty());
    program.world.advance(0.002);
    ASSERT_EQ(program.world.receivedMouseEvents().size(), 1U) << "the marked press, 0.05 s later";
    // The press lands 3 points outside the leading edge, at (37, 120), where the application
    // offers its own resize.
    EXPECT_EQ(program.world.receivedMouseEvents()[0].location, (Point{native.minX() - 3, native.minY() + 60}));

    // The pointer drags: the application moves its leading edge. It stays on
    // the display, where the release reaches the window again.
    program.onLane([&] {
        program.world.mouseInput(cgEventType::leftMouseDragged, {native.minX() - 33, native.minY() + 60});
        return true;
    });
    // The pointer went from x 37 to x 7, 30 points left, so the frame starts at 10 and is 730
    // wide. The trailing edge stays at 740.
    EXPECT_EQ(program.world.window(11).window->frame, (Rect{native.minX() - 30, native.minY(), 730, native.height()}));
    program.at([](WindowManager& wm) {
        // The point passed here is not where the release goes: the event is expected at the last
        // dragged position, (7, 120).
        wm.endNativeChordResize({0, 0}, true);
        return true;
    });
    EXPECT_EQ(program.world.receivedMouseEvents().back().type, cgEventType::leftMouseUp) << "the marked release";
    EXPECT_EQ(program.world.receivedMouseEvents().back().location, (Point{native.minX() - 33, native.minY() + 60}));
    EXPECT_FALSE(program.at([](WindowManager& wm) { return wm.drag.nativeChordSource.has_value(); }));
}

TEST(PlainPress, TheHandOverNeedsItsWindowShownInPlaceAndAValidSourceAtThePress) {
    HandOverProgram program;
    const Rect native = program.host(11)->native;
    // An offset of 2 points is already enough to refuse, since the application would grab its edge
    // at the native place and not at the drawn one.
    EXPECT_FALSE(program.handOver(native.offsetBy(2, 0), native.origin)) << "drawn away from its native place";

    // A short span: the cross coordinate is its minimum plus 60 wherever the press is.
    const Rect shortSpan{native.minX(), native.minY(), native.width(), 100};
    // The span runs from 60 to 160, so 60 points from its end would be 100 and 60 from its start
    // is 120. The two limits cross and the start wins, for a press at 65 as well as at 155.
    for (double y : {native.minY() + 5, native.minY() + 95}) {
        ASSERT_TRUE(program.handOver(shortSpan, {native.minX() + 10, y}));
        EXPECT_EQ(program.at([](WindowManager& wm) { return wm.drag.nativeChordCross; }),
                  std::optional<double>(native.minY() + 60));
    }
    // Paused before the press: it ends without one.
    program.at([](WindowManager& wm) {
        // No time has passed since the last hand-over, so its press is still due when tiling is
        // paused.
        wm.tileHosting.tilingPaused = true;
        return true;
    });
    // Twice the delay, so the missing event means the press was dropped and is not merely late.
    // The source and the edge drag must be gone too, or the manager would still believe a resize
    // is running.
    program.world.advance(0.1);
    EXPECT_TRUE(program.world.receivedMouseEvents().empty());
    EXPECT_FALSE(program.at([](WindowManager& wm) { return wm.drag.nativeChordSource.has_value(); }));
    EXPECT_FALSE(program.at([](WindowManager& wm) { return wm.drag.nativeEdgeDrag.has_value(); }));
}

}  // namespace
}  // namespace kestrune
