/*
 * Checks how a glide is paced, which driver steps it, and how staged moves are planned, by running
 * glides against a virtual clock. Two tests call the pacing and the frame callback directly. The
 * others stage a move and commit it, then advance the clock frame by frame until no glide is
 * active. Results are read from the container's transform, the glide's own state and its log
 * lines. Switches, tuning and faults are set before the glide they affect is started, and glide
 * state is reached inside `now`.
 */
#include "tests/Kestrune/Motion/HostGlideFixture.hpp"

#include "Kestrune/Motion/HostGlideDrivers.hpp"

#include <gtest/gtest.h>

#include <cstdio>

// Pacing, the drivers' clock fallback, the parked driver's life and planning.

namespace kestrune {
namespace {

TEST(HostGlideDriver, PacingFollowsTheScreensRateFrom60Hz) {
    struct Row {
        double fps;
        double interval;
        std::uint32_t phase;
    };
    // The expected phase is six tenths of the interval in whole microseconds, rounded down: at 144
    // Hz, 6944.4 × 0.6 = 4166.7 gives 4166. A rate below 60 and one that is not a number both get
    // the 60 Hz pacing.
    for (const Row row : {Row{60, 1.0 / 60, 10000}, Row{120, 1.0 / 120, 5000}, Row{144, 1.0 / 144, 4166},
                          Row{165, 1.0 / 165, 3636}, Row{30, 1.0 / 60, 10000}, Row{std::nan(""), 1.0 / 60, 10000}}) {
        const auto pacing = HostGlide::Pacing::forRate(row.fps, std::nullopt);
        EXPECT_DOUBLE_EQ(pacing.interval, row.interval) << row.fps;
        EXPECT_EQ(pacing.phase, row.phase) << row.fps;
    }
    // A phase given explicitly replaces the derived one, which would be 5000 here.
    EXPECT_EQ(HostGlide::Pacing::forRate(120, 2000).phase, 2000u);
}

// A callback 2.5 frames after its target steps for the deadline three frames
// after it; a second callback for a deadline already served steps nothing.
TEST(HostGlideDriver, ALateFrameStepsForTheNextDeadlineOnce) {
    HostGlideProgram program(1);
    const double f = HostGlideProgram::frame;
    program.now([&](WindowManager&) {
        HostGlide& glide = program.glide();
        const double began = program.host->processInfo().uptime();
        {
            // The locked state is let go at the end of this block, before `vsyncFrame` needs the
            // same state.
            auto state = glide.locked();
            state->moves[program.spaces[0]] = HostGlide::Move{{0, 0}, {-1000, 0}};
            state->began = began;
            // With a duration of 1 s, progress equals the seconds elapsed since `began`.
            state->duration = 1;
        }
        const double media = program.host->processInfo().mediaTime();
        // Targets are in media time while `began` is in uptime, so the callback has to relate the
        // two clocks.
        const double target = media - 2.5 * f;
        HostGlide::Frame frame;
        HostGlide::TickStats stats;
        glide.vsyncFrame(frame, target - f, target, HostGlide::Pacing{}, stats);
        EXPECT_EQ(stats.ticks, 1);
        EXPECT_NEAR(frame.lastDeadline, target + 3 * f, 1e-9);
        // This target is only 0.4 of a frame after the first, so the deadline it leads to counts
        // as the one already served and the tick count stays at 1.
        glide.vsyncFrame(frame, target - 0.6 * f, target + 0.4 * f, HostGlide::Pacing{}, stats);
        EXPECT_EQ(stats.ticks, 1);
        return true;
    });
    // The deadline stepped for is 2.5 frames before now plus 3, so half a frame ahead. That gives
    // p = 1/120 and an offset of about -0.207.
    const double p = 0.5 * f;
    EXPECT_NEAR(program.offset(0).x, -1000 * p * p * (3 - 2 * p), 1e-6);
}

// A link whose frames never come: the run steps by the clock, four intervals
// apart, and every step is a clock step.
TEST(HostGlideDriver, ALinkThatNeverFiresFallsBackToTheClock) {
    HostGlideProgram program(1);
    program.addFault(axFault("displayLink.tick", {}, "drop"));
    program.stageAndGlide({{0, program.plain({0, 0}, {-800, 0})}});
    const int frames = program.advanceUntilLanded();
    // The glide's 0.22 s is 13.2 frames, and the first multiple of four at or past that is 16.
    EXPECT_NEAR(frames, 16, 2);
    // The two counts start out unequal, so a missing or unparsed log line fails the comparison
    // below instead of passing it.
    int ticks = -1;
    int clockTicks = -2;
    int vsync = 0;
    for (const auto& line : program.context->logger().tailSnapshot())
        if (auto at = line.find("HOSTGLIDE done"); at != std::string::npos)
            std::sscanf(line.c_str() + at, "HOSTGLIDE done ticks=%d clockTicks=%d vsync=%d", &ticks, &clockTicks, &vsync);
    EXPECT_EQ(ticks, clockTicks);
    EXPECT_GE(ticks, 3);
    EXPECT_LE(ticks, 5);
    // The run still reports itself as paced by the link, although no tick arrived.
    EXPECT_EQ(vsync, 1);
    EXPECT_EQ(program.offset(0), (Point{-800, 0}));
}

// Without a display link the run paces itself by sleeps; without the parked
// driver each glide has a thread of its own.
TEST(HostGlideDriver, SleepPacedAndPerRunDriversLandToo) {
    for (const bool vsync : {false, true}) {
        HostGlideProgram program(1);
        program.now([&](WindowManager&) {
            program.context->benchSwitches().set(BenchSwitch::glidevsync, vsync);
            program.context->benchSwitches().set(BenchSwitch::glidepersist, false);
            return true;
        });
        program.stageAndGlide({{0, program.plain({0, 0}, {-400, 0})}});
        // A glide lasts 13.2 frames, so this bound leaves less than three frames for starting and
        // landing.
        EXPECT_LE(program.advanceUntilLanded(), 16) << vsync;
        EXPECT_EQ(program.offset(0), (Point{-400, 0}));
        EXPECT_FALSE(program.now([&](WindowManager&) { return program.glide().parkedDisplay(); }));
        // Steps paced by sleeps are not counted as clock ticks; that count stays zero in both
        // modes.
        EXPECT_TRUE(program.logged(vsync ? "clockTicks=0 vsync=1" : "clockTicks=0 vsync=0")) << vsync;
    }
}

// A screen change retires the parked driver; the glide it runs still lands,
// and the next glide makes a new driver.
TEST(HostGlideDriver, AScreenChangeRetiresTheParkedDriverAfterItsRuns) {
    HostGlideProgram program(1);
    program.now([&](WindowManager&) {
        program.context->benchSwitches().set(BenchSwitch::benchlog, true);
        return true;
    });
    program.stageAndGlide({{0, program.plain({0, 0}, {-800, 0})}});
    program.world.advance(3 * HostGlideProgram::frame);
    program.world.setDisplayFps(1, 120);
    // No time passes here, so the driver is seen retired while about ten frames of the glide
    // remain.
    program.world.advance(0);
    EXPECT_FALSE(program.now([&](WindowManager&) { return program.glide().parkedDisplay(); }));
    program.advanceUntilLanded();
    EXPECT_EQ(program.offset(0), (Point{-800, 0}));
    EXPECT_TRUE(program.logged("BENCH glide ticks="));
    // The run in flight keeps the 60 Hz interval it began with, though the screen now runs at 120.
    EXPECT_TRUE(program.logged("refresh_ms=16.67 stackgroup=1 stackhold=0"));
    program.stageAndGlide({{0, program.plain({-800, 0}, {0, 0})}});
    EXPECT_EQ(program.now([&](WindowManager&) { return program.glide().parkedDisplay(); }), DisplayId{1});
    program.advanceUntilLanded();
    EXPECT_EQ(program.offset(0), (Point{0, 0}));
}

TEST(HostGlidePlanning, TravelOverTheCapIsCutAndNeverWithCapZero) {
    struct Row {
        std::int64_t cap;
        double travel;
        bool cut;
    };
    // The cap itself is still allowed: 2600 glides and 2601 is cut. A cap of 0 turns the limit
    // off, so 5000 glides too.
    for (const Row row : {Row{2600, 2600, false}, Row{2600, 2601, true}, Row{0, 5000, false}}) {
        HostGlideProgram program(1);
        program.now([&](WindowManager&) {
            program.context->benchTuning().glideMax = row.cap;
            return true;
        });
        program.stageAndGlide({{0, program.plain({0, 0}, {-row.travel, 0})}});
        // Read before the clock advances: a cut move is already at its target, while a gliding one
        // has not got there.
        EXPECT_EQ(program.offset(0).x == -row.travel, row.cut) << row.travel;
        EXPECT_EQ(program.logged("HOSTGLIDE cut dx=2601 (over cap)"), row.cut);
        program.advanceUntilLanded();
        EXPECT_EQ(program.offset(0), (Point{-row.travel, 0}));
        // A cut move counts as a commit just as a gliding one does.
        EXPECT_EQ(program.now([&](WindowManager&) { return program.glide().commits(); }), 1u);
    }
}

// A re-stage within 1 pt keeps the move and commits nothing; a re-target
// starts from the last written offset; a second call starts no second driver.
TEST(HostGlidePlanning, ReStagesKeepOrRebaseTheMoveInFlight) {
    HostGlideProgram program(1);
    program.stageAndGlide({{0, program.plain({0, 0}, {-800, 0})}});
    program.world.advance(5 * HostGlideProgram::frame);
    // Each axis is off by 0.5, about 0.71 pt in all, so the first target stands.
    program.stageAndGlide({{0, program.plain({0, 0}, {-800.5, 0.5})}});
    EXPECT_EQ(program.now([&](WindowManager&) { return program.glide().commits(); }), 1u);
    const Point written = program.offset(0);
    EXPECT_LT(written.x, 0);
    program.stageAndGlide({{0, program.plain({0, 0}, {-100, 0})}});
    const auto flight = program.now([&](WindowManager&) { return program.glide().inFlightFrame(program.spaces[0]); });
    ASSERT_TRUE(flight);
    // The staged start of (0, 0) is overridden by the offset on screen, so the host doesn't jump
    // back. No time passes between the two reads, which lets them be compared exactly.
    EXPECT_EQ(flight->first, written);
    EXPECT_EQ(program.now([&](WindowManager&) { return program.glide().commits(); }), 2u);
    program.advanceUntilLanded();
    EXPECT_EQ(program.offset(0), (Point{-100, 0}));
    // One finished run for two commits shows that the running driver took over the new target.
    EXPECT_EQ(program.loggedCount("HOSTGLIDE done"), 1u);
}

// With navigation animation off the glide is committed with duration 0 and
// its first frame writes the targets.
TEST(HostGlidePlanning, AnimationOffLandsOnTheFirstFrame) {
    HostGlideProgram program(1);
    program.now([&](WindowManager&) {
        program.context->benchTuning().hostGlideOverride = 0;
        return true;
    });
    program.stageAndGlide({{0, program.plain({0, 0}, {-300, 0})}});
    EXPECT_LE(program.advanceUntilLanded(), 2);
    EXPECT_EQ(program.offset(0), (Point{-300, 0}));
    // The space after the 1 keeps counts such as 10 from matching.
    EXPECT_TRUE(program.logged("HOSTGLIDE done ticks=1 "));
}

// The viewport box of a stack child starts at the carrying rider's origin + (8, 8).
TEST(HostGlidePlanning, TheViewportStartsAtTheRidersOrigin) {
    HostGlideProgram program(1);
    HostGlide::Staged child = program.plain({0, 0}, {-200, 0});
    // This number ties the child to the rider whose `window` is 55 below.
    child.viewportWindow = 55;
    child.wid = 11;
    StackLayout::ChildViewport viewport;
    viewport.box = Rect{100, 100, 500, 500};
    child.child = StackLayout::ChildPlan(11, {40, 60, 800, 600}, std::nullopt, {40, 60, 800, 600}, std::nullopt,
                                         {0, 0, 1600, 1000}, viewport);
    child.shape = Rect{100, 100, 500, 500};
    program.now([&](WindowManager&) {
        // Planning asks this source for the riders of each host, keyed by Space; with one host
        // staged, the first span is the only one.
        program.glide().riderSource = [](const std::map<SpaceId, HostGlide::Span>& spans) {
            std::map<SpaceId, std::vector<HostGlide::Rider>> riders;
            HostGlide::Rider card;
            card.window = 55;
            card.origin = {192, 92};
            riders[spans.begin()->first].push_back(card);
            return riders;
        };
        program.glide().stage(program.spaces[0], child, program.screen);
        program.glide().glide();
        auto state = program.glide().locked();
        // (192, 92) + (8, 8) = (200, 100). The box's own origin is (100, 100), so the differing x
        // shows that the rider's place was used.
        EXPECT_EQ(state->moves.at(program.spaces[0]).viewportFrom, (Point{200, 100}));
        EXPECT_EQ(state->moves.at(program.spaces[0]).riders.size(), 1u);
        return true;
    });
    program.advanceUntilLanded();
    EXPECT_EQ(program.offset(0), (Point{-200, 0}));
}

}  // namespace
}  // namespace kestrune
