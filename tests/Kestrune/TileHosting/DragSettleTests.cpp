/*
 * Moves hosted window 11 to a goal frame by timed ticks and checks where it is after them, when
 * the motion refuses to start and what cancels it. beginDragSettle stores the motion, and
 * advancing the world's clock by the motion's interval runs one tick. The glide length is set in
 * milliseconds before a settle begins, and together with the display's frame rate it decides the
 * number of steps. The pure functions stepCount and ease are also checked on their own.
 */
#include "tests/Kestrune/TileHosting/ManualHostsFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/TileHosting/DragSettle.hpp"

#include <gtest/gtest.h>

// The settle of a dropped hosted window: zero translation at once, then the
// window moved frame by frame to its planned frame.

namespace kestrune {
namespace {

/// The hosted strip on a display of `fps` frames a second.
std::string settleScenario(int fps) {
    // The rate is inserted right behind the first menuBar entry, so the scenario has to contain
    // exactly this text, and a display listed later keeps its own rate.
    std::string scenario = hostedStripScenario;
    const std::string at = R"("menuBar": 25,)";
    scenario.insert(scenario.find(at) + at.size(), " \"fps\": " + std::to_string(fps) + ",");
    return scenario;
}

struct SettleProgram : ManualHostsProgram {
    explicit SettleProgram(std::int64_t glideMs, int fps = 60)
        : ManualHostsProgram(settleScenario(fps), {{"KESTRUNE_DEV_LOG", "1"}}) {
        run([&](WindowManager& wm) {
            // Has to be set before begin, because the motion fixes its duration and interval when
            // it starts.
            wm.context().benchTuning().hostGlideOverride = glideMs;
            return true;
        });
        window = managed(11);
    }
    // Returns whether a settle started. The host handed over is a local copy, so tests read the
    // outcome back from the model through hostNow.
    bool begin(const Rect& goal) {
        return now([&](WindowManager& wm) {
            TileHost host = *wm.model.tileHosts.host(11);
            return wm.beginDragSettle(*window, host, shown, goal);
        });
    }
    // Reads that leave the pending ticks waiting for the test's clock.
    std::optional<TileDragSettle> motion() {
        return now([](WindowManager& wm) { return wm.tileHosting.dragSettleMotion; });
    }
    TileHost hostNow() {
        return now([](WindowManager& wm) { return *wm.model.tileHosts.host(11); });
    }
    Rect worldFrame() { return onLane([&] { return world.window(11).window->frame; }); }
    /// The window's frame moved `distance` along x, rightwards when that stays inside the visible frame.
    double towardsRoom(double distance) {
        // A goal outside the visible frame is refused, so the direction depends on where the
        // window stands. The leftward move is not checked for room, so the distance has to fit on
        // one side. Callers that compare positions must allow for either sign.
        return worldFrame().maxX() + distance <= shown.visibleFrame.maxX() ? distance : -distance;
    }

    std::shared_ptr<ManagedWindow> window;
};

// A glide of 0 gives a single step with no waiting time, and advance(0) is enough to run it.
// Between begin and that step the host already presents the window at its native frame, so the
// translation is gone before the window itself moves.
TEST(DragSettle, WithoutAGlideOneStepWritesTheWholeFrameAtOnce) {
    SettleProgram program(0);
    const Rect goal{300, 25, 640, 975};
    ASSERT_TRUE(program.begin(goal));
    const TileHost host = program.hostNow();
    EXPECT_EQ(host.presented, host.native) << "zero translation at once";
    program.world.advance(0);
    EXPECT_FALSE(program.motion());
    EXPECT_EQ(program.worldFrame(), goal);
    EXPECT_EQ(program.hostNow().native, goal);
    EXPECT_TRUE(program.logged("DRAGSETTLE wid=11 steps=1 ms=0 from="));
    EXPECT_TRUE(program.logged("to=(300,25) endOffset=(0,0)"));
}

// 0.22 s × 120 = 26.4, which gives 26 steps. The interval is the duration divided by the steps,
// about 8.46 ms rather than a display frame's 8.33 ms, so that the last step falls exactly at the
// end of the glide.
TEST(DragSettle, A220MillisecondSettleAt120HzStartsWith26StepsOnTheEasedCurve) {
    SettleProgram program(220, 120);
    const Rect start = program.worldFrame();
    const double dx = program.towardsRoom(520);
    ASSERT_TRUE(program.begin(start.offsetBy(dx, 0)));
    const auto motion = program.motion();
    ASSERT_TRUE(motion);
    EXPECT_DOUBLE_EQ(motion->interval, 0.22 / 26);
    // offsetBy keeps the size, so this settle moves the window without resizing it.
    EXPECT_FALSE(motion->resize);
    program.world.advance(motion->interval);
    // At t = 1/26 the curve gives 0.001479 × 2.923 = 0.004324, and times 520 that is 2.249. The
    // absolute value is needed because the window may go left.
    EXPECT_NEAR(std::abs(program.worldFrame().minX() - start.minX()), 2.249, 0.001) << "the first step";
    // Offsets along x, tick by tick: t²(3 − 2t) × 520 at t = k / 26.
    const double expected[] = {2.249,   8.757,   19.172,  33.136,  50.296,  70.296,  92.781,  117.396, 143.787,
                               171.598, 200.473, 230.059, 260.000, 289.941, 319.527, 348.402, 376.213, 402.604,
                               427.219, 449.704, 469.704, 486.864, 500.828, 511.243, 517.751};
    // Stops at 25 since step 26 is the goal itself.
    for (int k = 1; k <= 25; ++k) EXPECT_NEAR(DragSettle::ease(k / 26.0) * 520, expected[k - 1], 0.001) << k;
}

// 0.22 × 60 = 13.2 gives 13 steps. At 30 frames a second the product would be 6.6, but the count
// is 13 as well, the same as for zero, NaN and infinity: such rates are handled like 60. A
// duration of 0 still yields one step, so the goal is written.
TEST(DragSettle, StepCountsAndTheEasedCurve) {
    const struct {
        double duration;
        double fps;
        int steps;
    } cases[] = {
        {0, 60, 1}, {0.22, 120, 26}, {0.22, 60, 13}, {0.22, 30, 13}, {0.22, 0, 13},
        {0.22, std::numeric_limits<double>::quiet_NaN(), 13}, {0.22, std::numeric_limits<double>::infinity(), 13},
    };
    for (const auto& c : cases) EXPECT_EQ(DragSettle::stepCount(c.duration, c.fps), c.steps) << c.duration << " " << c.fps;
    EXPECT_DOUBLE_EQ(DragSettle::ease(0), 0);
    EXPECT_DOUBLE_EQ(DragSettle::ease(0.5), 0.5);
    EXPECT_DOUBLE_EQ(DragSettle::ease(1), 1);
    // 0.25² × (3 - 0.5) = 0.0625 × 2.5 = 0.15625, well below the linear quarter: the motion starts
    // slowly.
    EXPECT_DOUBLE_EQ(DragSettle::ease(0.25), 0.15625);
}

// The goal's right edge lies 0.4 or 0.6 pt beyond the visible frame. Less than half a point passes
// as rounding, more refuses the settle.
TEST(DragSettle, AGoalHalfAPointOutsideTheVisibleFrameDecidesTheStart) {
    for (const double outside : {0.4, 0.6}) {
        SCOPED_TRACE(outside);
        SettleProgram program(220);
        const Rect visible = program.shown.visibleFrame;
        const Rect start = program.worldFrame();
        EXPECT_EQ(program.begin({visible.maxX() - start.width() + outside, visible.minY(), start.width(), start.height()}),
                  outside < 0.5);
    }
}

// One tick passes first, so the motion is known to be running. The cause then appears between two
// ticks and is noticed when the next one runs.
TEST(DragSettle, TheHeldButtonOrAClosedWindowCancelsAtTheNextTick) {
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close);
        SettleProgram program(220);
        const Rect start = program.worldFrame();
        ASSERT_TRUE(program.begin(start.offsetBy(program.towardsRoom(300), 0)));
        const double interval = program.motion()->interval;
        program.world.advance(interval);
        ASSERT_TRUE(program.motion());
        if (close) {
            program.now([&](WindowManager&) {
                auto& windows = program.strip->windows;
                // Removes the window from the strip only. The world still has window 11 and the
                // fixture still holds the object, so the cancel must come from its absence in the
                // strip.
                std::erase_if(windows, [](const auto& w) { return w->windowID == 11; });
                return true;
            });
        } else {
            program.world.setMouseButtons(1);
        }
        program.world.advance(interval);
        EXPECT_FALSE(program.motion());
    }
}

// While a settle runs, a layout pass may place the same window again. A frame within 0.8 pt of the
// goal is reported as placed and leaves the motion alone; one 40 pt away ends it.
TEST(DragSettle, APlacementAtTheGoalWritesNothingAndAnotherCancels) {
    SettleProgram program(220);
    const auto strip = program.strip;
    const Rect start = program.worldFrame();
    const Rect goal = start.offsetBy(program.towardsRoom(300), 0);
    ASSERT_TRUE(program.begin(goal));
    const auto place = [&](const Rect& logical) {
        return program.now([&](WindowManager& wm) {
            return wm.placeTile(*program.window, logical, logical, *strip, {}, program.shown, {program.shown}, true,
                                false, true);
        });
    };
    // Marks the journal after begin, so that calls made earlier are not counted against the
    // placement.
    const std::size_t first = program.journalSize();
    // No tick has passed, so the window is still about 300 pt from its goal: the placement is
    // compared with the goal, not with where the window is now.
    EXPECT_TRUE(place(goal.offsetBy(0.8, 0)));
    EXPECT_TRUE(program.calls("ax.setAttribute", first).empty());
    EXPECT_TRUE(program.motion());
    place(goal.offsetBy(40, 0));
    EXPECT_FALSE(program.motion());
}

}  // namespace
}  // namespace kestrune
