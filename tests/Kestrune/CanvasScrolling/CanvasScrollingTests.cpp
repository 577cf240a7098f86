/*
 * Drives canvas scrolling on a simulated display and checks the offset, the frame ticks and the
 * settle work that follow from it. Scrolls are sent through onMain, which leaves the clock where
 * it is; world.advance then moves time so that ticks and timers can run. Results are read from the
 * manager's tables through at, or from the journal by taking entries() as a start index and
 * counting from there. That index must be taken before the entries of interest are written, or the
 * counts miss them.
 */
#include "ScrollFixture.hpp"

#include <cmath>
#include <functional>
#include <limits>

namespace kestrune {
namespace {

// Seconds per frame at the scenario's 60 fps; the timing checks below use it as their margin.
constexpr double frame = 1.0 / 60;

TEST(CanvasScrolling, ScrollingClampsIntoTheBoundsAndAScrollPastTheEndSchedulesNothing) {
    ScrollProgram program;
    const auto bounds = program.bounds();
    // Asks for over 100 points of travel, since with equal bounds the clamp checks would pass
    // without any movement.
    ASSERT_LT(bounds.min + 100, bounds.max);

    program.onMain([](WindowManager& wm) { wm.scrollCanvasBy(scrollDisplay, 1e6); });
    EXPECT_DOUBLE_EQ(program.offset(), bounds.max);
    // One second lets the first scroll's ticks and its settle finish, so the empty tables checked
    // below tell of the second scroll alone.
    program.world.advance(1.0);

    const double at = program.world.now();
    const std::size_t first = program.entries();
    // The offset is already at the end, so the clamp leaves it unchanged and there is nothing to
    // apply or settle.
    program.onMain([](WindowManager& wm) { wm.scrollCanvasBy(scrollDisplay, 500); });
    EXPECT_DOUBLE_EQ(program.offset(), bounds.max);
    program.at([&](WindowManager& wm) {
        EXPECT_TRUE(wm.scrolling.scrollSettleWork.empty());
        EXPECT_TRUE(wm.scrolling.scrollPending.empty());
        // What a scroll does before its clamp still happened.
        EXPECT_GE(wm.context().deadlines().pollQuietUntil, at + 0.4);
        EXPECT_DOUBLE_EQ(wm.focus.lastCanvasPanAt, at);
        return true;
    });
    // A second covers sixty frames, so a display link started by the clamped scroll would show in
    // the counts.
    program.world.advance(1.0);
    EXPECT_EQ(program.countFrom(first, "displayLink.start"), 0U);
    EXPECT_EQ(program.countFrom(first, "displayLink.tick"), 0U);

    // scrubCanvas takes an absolute offset where scrollCanvasBy takes a delta; both clamp.
    program.onMain([](WindowManager& wm) { wm.scrubCanvas(scrollDisplay, -1e6); });
    EXPECT_DOUBLE_EQ(program.offset(), bounds.min);
}

TEST(CanvasScrolling, CanScrollAnswersFalseWithinOnePointOfABound) {
    ScrollProgram program;
    const auto bounds = program.bounds();
    struct Row {
        double offset;
        bool towardEnd;
        bool expected;
    };
    // Each bound is tried at, half a point from and one and a half points from it. At max - 0.5
    // only 0.5 is left toward the end and the answer is false; at max - 1.5 there is 1.5 left and
    // it is true. Looking away from the bound is true even when standing on it.
    for (const Row row : {Row{bounds.max, true, false}, Row{bounds.max - 0.5, true, false},
                          Row{bounds.max - 1.5, true, true}, Row{bounds.max, false, true},
                          Row{bounds.min, false, false}, Row{bounds.min + 0.5, false, false},
                          Row{bounds.min + 1.5, false, true}, Row{bounds.min, true, true}}) {
        program.at([&](WindowManager& wm) {
            // Places the offset on the canvas directly, so no scroll entry runs before the
            // question is asked.
            ScrollProgram::canvasIn(wm)->setScrollOffset(row.offset);
            EXPECT_EQ(wm.canScrollCanvas(scrollDisplay, row.towardEnd), row.expected)
                << row.offset << (row.towardEnd ? " toward end" : " toward start");
            return true;
        });
    }
    program.at([](WindowManager& wm) {
        // A display id that matches nothing answers false rather than failing.
        EXPECT_FALSE(wm.canScrollCanvas("no-such-display", true));
        return true;
    });
}

// Window centres are measured with the width the window can take; on a tie
// the window earlier in navigation order takes the focus.
TEST(CanvasScrolling, FocusFollowsTheWindowNearestTheMiddleOfTheViewport) {
    struct Row {
        const char* shows;
        std::function<void(Canvas&)> setup;
        /// The viewport's middle from the window list packed after setup.
        std::function<double(const Canvas::WindowList&)> middle;
        /// Into the tiled windows.
        std::size_t focused;
    };
    // clampedRequestedWidth is the asked width raised to the window's minimum: 300 asked with a
    // minimum of 700 counts as 700, which puts the centre 350 past canvasX.
    const auto centre = [](const Canvas::WindowRef& w) { return w->canvasX + w->clampedRequestedWidth() / 2; };
    const std::vector<Row> rows{
        {"the nearest centre", [](Canvas&) {}, [&](const auto& tiled) { return centre(tiled[2]) + 20; }, 2},
        {"a tie goes to the earlier window", [](Canvas&) {},
         [&](const auto& tiled) { return (centre(tiled[1]) + centre(tiled[2])) / 2; }, 1},
        // The second window asks for 300 but takes at least 700: by its asked
        // width the third would be nearer.
        {"the minimum width counts",
         [](Canvas& canvas) {
             for (const auto& w : canvas.tiledWindows()) w->requestedWidth = 300;
             // Raised on the second window alone, so that its asked and its taken width disagree.
             canvas.tiledWindows()[1]->minMain = 700;
         },
         [](const auto& tiled) {
             const double x = tiled[1]->canvasX;
             const double next = tiled[2]->canvasX + 150;
             // With x at 0 and the third window's left edge at 700, the centres are 350 and 850,
             // and the middle becomes 350 + 250 - 10 = 590. That is 240 from the second and 260
             // from the third. Measured by the asked 300, the second's centre would be 150, 440
             // away, and the third would win.
             return x + 350 + (next - (x + 350)) / 2 - 10;  // nearer the second's true centre
         },
         1},
    };
    for (const Row& row : rows) {
        ScrollProgram program;
        double target = 0;
        WindowNumber expected = 0;
        program.at([&](WindowManager& wm) {
            auto canvas = ScrollProgram::canvasIn(wm);
            row.setup(*canvas);
            // Packing has to follow the setup, because the middle is computed from canvasX and the
            // setup may have changed the widths.
            pack(*canvas, currentLayoutConfiguration(wm.settings()), wm.context().logger());
            const DisplayInfo display = ScrollProgram::displayIn(wm);
            const auto tiled = canvas->tiledWindows();
            // The offset is where the viewport begins, so half its extent comes off the wanted
            // middle: with an extent of 1000, a middle of 900 needs the offset 400.
            target = row.middle(tiled) - display.mainAxis.mainExtent(display.visibleFrame) / 2;
            expected = tiled.at(row.focused)->windowID;
            return true;
        });
        const auto bounds = program.bounds();
        // A target outside the bounds would be clamped, and the viewport's middle would no longer
        // be where the row put it.
        ASSERT_TRUE(target > bounds.min && target < bounds.max) << row.shows;
        program.onMain([&](WindowManager& wm) { wm.scrubCanvas(scrollDisplay, target); });
        EXPECT_DOUBLE_EQ(program.offset(), target) << row.shows;
        EXPECT_EQ(program.focusedID(), expected) << row.shows;
    }
}

TEST(CanvasScrolling, ScrollEventsWithinOneFrameGiveOneApplyAsOneEventDoes) {
    const auto writesForSteps = [](int steps) {
        ScrollProgram program;
        const std::size_t first = program.entries();
        program.onMain([&](WindowManager& wm) {
            // The steps add up to 300 whatever their number, and they run in one call with the
            // clock still, so all of them fall within one frame.
            for (int i = 0; i < steps; ++i) wm.scrollCanvasBy(scrollDisplay, 300.0 / steps);
        });
        // A scroll changes the model and moves no window itself.
        EXPECT_EQ(program.countFrom(first, "ax.setAttribute", "AXPosition"), 0U);
        // Stops at the first tick, so the count returned covers that frame's apply and not later
        // ones.
        program.untilTicks(first, 1);
        return program.countFrom(first, "ax.setAttribute", "AXPosition");
    };
    const std::size_t one = writesForSteps(1);
    // Without this, two runs that write nothing would also count as equal.
    EXPECT_GT(one, 0U);
    EXPECT_EQ(writesForSteps(10), one);
}

TEST(CanvasScrolling, TheTickerPausesAfterNineIdleTicksAndTheNextScrollStartsIt) {
    ScrollProgram program;
    const std::size_t first = program.entries();
    program.onMain([](WindowManager& wm) { wm.scrollCanvasBy(scrollDisplay, 200); });
    // Ten ticks at 60 fps take about 0.17 seconds, so a ticker that failed to pause would go well
    // past ten here.
    program.world.advance(1.0);
    EXPECT_EQ(program.countFrom(first, "displayLink.tick"), 10U);  // one apply, nine idle
    EXPECT_EQ(program.countFrom(first, "displayLink.pause"), 1U);
    program.at([](WindowManager& wm) {
        // The ticker object outlives its pause, so it can be dereferenced; what ends is its
        // running state and its last refresh.
        EXPECT_FALSE(wm.scrolling.scrollCadenceTicker->isRunning());
        EXPECT_FALSE(wm.scrolling.scrollCadenceTicker->lastRefresh());
        return true;
    });

    // A fresh index keeps the first run's create, start and ticks out of the counts below.
    const std::size_t second = program.entries();
    program.onMain([](WindowManager& wm) { wm.scrollCanvasBy(scrollDisplay, 200); });
    program.world.advance(1.0);
    EXPECT_EQ(program.countFrom(second, "displayLink.create"), 0U);  // the paused link is reused
    EXPECT_EQ(program.countFrom(second, "displayLink.start"), 1U);
    EXPECT_EQ(program.countFrom(second, "displayLink.tick"), 10U);
}

TEST(CanvasScrolling, TheSettleComesAQuarterSecondAfterTheLastStepAndEndsTheSuppression) {
    ScrollProgram program;
    const double start = program.world.now();
    program.onMain([](WindowManager& wm) { wm.scrollCanvasBy(scrollDisplay, 100); });
    // Less than the quarter second of the settle, so the second scroll arrives while the first
    // one's settle is still waiting.
    program.world.advance(0.1);
    program.onMain([](WindowManager& wm) { wm.scrollCanvasBy(scrollDisplay, 100); });
    const double last = program.world.now();
    program.at([&](WindowManager& wm) {
        EXPECT_GE(wm.context().deadlines().pollQuietUntil, last + 0.4);
        // The second scroll moved the deadline: the first alone would settle at start + 0.25, and
        // now it is start + 0.35.
        EXPECT_NEAR(wm.scrolling.scrollSettleWork.at(scrollDisplay).deadline(), last + 0.25, 1e-9);
        // Both applications have windows tiled on this canvas, so the scroll suppresses both under
        // the display's key.
        EXPECT_EQ(wm.scrolling.gestureEUISession.at(scrollDisplay), (std::set<Pid>{501, 502}));
        // Begun by the first frame's apply; the later frames leave it.
        const double begun = wm.scrolling.gestureSuppressBegunAt.at(scrollDisplay);
        EXPECT_GT(begun, start);
        EXPECT_LE(begun, start + frame + 1e-9);
        return true;
    });
    EXPECT_FALSE(program.euiOn(501));
    EXPECT_FALSE(program.euiOn(502));
    // Ends one frame short of the deadline, about 0.233 seconds after the last scroll; the two
    // frames added next carry the clock past it to about 0.267.
    program.world.advance(0.25 - frame);
    EXPECT_FALSE(program.euiOn(501));
    program.world.advance(2 * frame);
    EXPECT_TRUE(program.euiOn(501));
    EXPECT_TRUE(program.euiOn(502));
    program.at([](WindowManager& wm) {
        EXPECT_TRUE(wm.scrolling.scrollSettleWork.empty());
        EXPECT_TRUE(wm.scrolling.gestureEUISession.empty());
        EXPECT_TRUE(wm.scrolling.gestureSuppressBegunAt.empty());
        return true;
    });
}

TEST(CanvasScrolling, AHeldButtonKeepsTheSettleWaitingButEndsTheSuppressionAfterFiveSeconds) {
    ScrollProgram program;
    // Set before the scroll, so the button already counts as held when the settle first comes due.
    program.world.state().mouseButtons = 1;
    program.onMain([](WindowManager& wm) { wm.scrubCanvas(scrollDisplay, 400); });
    // The suppression begins with the first apply, a frame at most after the scroll. At 4.5
    // seconds it is under the five-second limit; one second more takes it over.
    program.world.advance(4.5);
    EXPECT_FALSE(program.euiOn(501));
    program.world.advance(1.0);
    EXPECT_TRUE(program.euiOn(501));
    program.at([](WindowManager& wm) {
        EXPECT_TRUE(wm.scrolling.gestureEUISession.empty());
        // Ending the suppression does not end the settle: its entry stays until the button is
        // released.
        EXPECT_EQ(wm.scrolling.scrollSettleWork.count(scrollDisplay), 1U);
        return true;
    });
    program.world.state().mouseButtons = 0;
    // Longer than a quarter second, so a settle that was put off just before the release still
    // gets its turn.
    program.world.advance(0.3);
    program.at([](WindowManager& wm) {
        EXPECT_TRUE(wm.scrolling.scrollSettleWork.empty());
        return true;
    });
}

TEST(CanvasScrolling, ATickReadsNoTitleIconOrDesktopList) {
    ScrollProgram program;
    program.onMain([](WindowManager& wm) { wm.scrollCanvasBy(scrollDisplay, 300); });
    // Taken after the scroll call, so what is examined is the tick's work and not the scroll's own
    // calls.
    const std::size_t first = program.entries();
    ASSERT_TRUE(program.untilTicks(first, 1));
    std::size_t applied = 0;
    for (const auto& entry : program.entriesFrom(first)) {
        const std::string text = entry.text();
        applied += entry.method == "ax.setAttribute";
        EXPECT_EQ(text.find("AXTitle"), std::string::npos) << text;
        EXPECT_NE(entry.method, "ws.copyManagedDisplaySpaces") << text;
        EXPECT_NE(entry.method, "ws.spaceCopyName") << text;
        EXPECT_NE(entry.method, "workspace.icon") << text;
    }
    // A tick that applied nothing would meet the checks above without proving anything, so at
    // least one write is required.
    EXPECT_GT(applied, 0U);
}

// The bridge marks the meter before it looks for a canvas, so a scroll that
// goes through must not add the scroll's own mark.
TEST(CanvasScrolling, EachScrollMarksTheFrameMeterOnce) {
    struct Row {
        const char* scroll;
        bool paused;
        std::function<void(WindowManager&)> run;
        std::size_t marks;
    };
    const std::vector<Row> rows{
        {"bridge by", false, [](WindowManager& wm) { wm.bridgeScrollBy(250); }, 1},
        {"bridge by with tiling paused", true, [](WindowManager& wm) { wm.bridgeScrollBy(250); }, 1},
        {"scroll by", false, [](WindowManager& wm) { wm.scrollCanvasBy(scrollDisplay, 250); }, 1},
        {"scroll by with tiling paused", true, [](WindowManager& wm) { wm.scrollCanvasBy(scrollDisplay, 250); }, 0},
    };
    for (const Row& row : rows) {
        ScrollProgram program;
        // The bridge calls name no display, so the pointer is put inside the only one, which spans
        // 1000 by 800.
        program.world.state().pointer = Point{500, 400};
        const double before = program.offset();
        const auto marks = program.at([&](WindowManager& wm) {
            wm.tileHosting.tilingPaused = row.paused;
            // Capturing has to be on before the scroll runs, and the marks are read in the same
            // call, before a tick can come between.
            wm.context().tileFrameMeter().setCapturing(true);
            row.run(wm);
            return wm.context().tileFrameMeter().marks();
        });
        EXPECT_EQ(marks.size(), row.marks) << row.scroll;
        for (const auto& mark : marks) EXPECT_EQ(mark.kind, "scroll") << row.scroll;
        // A paused scroll leaves the offset alone, so the marks expected of a paused row do not
        // depend on movement: the bridge still makes one, the direct scroll none.
        EXPECT_EQ(program.offset() != before, !row.paused) << row.scroll;
    }
}

TEST(CanvasScrolling, ANonFiniteOffsetOrDeltaIsDroppedAtEveryEntry) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::pair<const char*, std::function<void(WindowManager&)>>> entries{
        {"scrub NaN", [&](WindowManager& wm) { wm.scrubCanvas(scrollDisplay, nan); }},
        {"scroll by +inf", [&](WindowManager& wm) { wm.scrollCanvasBy(scrollDisplay, inf); }},
        {"chord scroll NaN",
         [&](WindowManager& wm) { wm.chordScrollBy(nan, SpaceKey{scrollDisplay, 1}); }},
        {"bridge to -inf", [&](WindowManager& wm) { wm.bridgeScrollTo(-inf); }},
        {"bridge by NaN", [&](WindowManager& wm) { wm.bridgeScrollBy(nan); }},
        {"canvas to NaN",
         [&](WindowManager& wm) {
             // This entry takes the canvas itself instead of a display id, so the current one is
             // looked up first.
             auto current = wm.currentCanvas(*displayInfoForUUID(wm.context().displayModel(), scrollDisplay));
             wm.scrollCanvas(*current->first, current->second, nan);
         }},
    };
    for (const auto& [name, scroll] : entries) {
        ScrollProgram program;
        program.world.state().pointer = Point{500, 400};
        const double before = program.offset();
        program.onMain(scroll);
        // NaN compares unequal even to itself, so this also fails if a NaN was stored as the
        // offset.
        EXPECT_EQ(program.offset(), before) << name;
        program.at([&](WindowManager& wm) {
            EXPECT_TRUE(wm.scrolling.scrollPending.empty()) << name;
            EXPECT_TRUE(wm.scrolling.scrollSettleWork.empty()) << name;
            return true;
        });
        EXPECT_TRUE(program.logged("scroll: dropped a scroll amount that is not a finite number")) << name;
    }
    // The same entries move the canvas with a finite amount.
    ScrollProgram program;
    program.world.state().pointer = Point{500, 400};
    // Gives a known start: 0 if the bounds allow it, otherwise the lower bound, which is the
    // std::max in the expectation below.
    program.onMain([](WindowManager& wm) { wm.scrubCanvas(scrollDisplay, 0); });
    const auto bounds = program.bounds();
    // Leaves room for 250 + 50, so that the sum is not cut short by the clamp.
    ASSERT_GT(bounds.max, 300);
    program.onMain([](WindowManager& wm) { wm.bridgeScrollBy(250); });
    program.onMain([](WindowManager& wm) { wm.chordScrollBy(50, SpaceKey{scrollDisplay, 1}); });
    EXPECT_DOUBLE_EQ(program.offset(), std::max(bounds.min, 0.0) + 300);
    const double reached = program.offset();
    // Differs from the chord scroll above in the Space of its key alone: 1 is the display's
    // current one, 99 is not.
    program.onMain([](WindowManager& wm) { wm.chordScrollBy(50, SpaceKey{scrollDisplay, 99}); });  // not current
    EXPECT_DOUBLE_EQ(program.offset(), reached);
}

}  // namespace
}  // namespace kestrune
