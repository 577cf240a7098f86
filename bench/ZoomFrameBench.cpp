// The zoom overview's frame loop on the simulated Mac (LocalHost, journal
// off), with every window tiled on one desktop of macOS 27 and shown through
// its own tile host. A moving tick eases the camera, places the board, writes
// each container's transform, updates the overlay and counts the overlaps;
// each iteration turns the target the other way first, so every tick moves
// and none arrives. It is held against scroll_tick_bench's hosted tick of the
// same forty windows (which writes their translations), and the tick of 500
// windows against that of 50. Entry and exit are timed apart, the other half
// of the round trip paused, against scroll_tick_bench's hosted full apply.

#include "bench/ManagerBenchProcess.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

namespace zoom_frame_bench {

using namespace kestrune;
using namespace kestrune::sim;

struct Program : bench::ManagerBenchProcess {
    explicit Program(int windows)
        : ManagerBenchProcess(bench::oneDesktopScenario(windows, OSVersion{27, 0, 0}),
                              [](WindowManager& wm) { wm.awaitAccessibilityTrust(); }) {
        world.advanceUntil([&] { return manager && manager->startup.started; }, 5);
        world.advance(2.0);
    }

    std::size_t admittedHosts() {
        std::size_t count = 0;
        now([&](WindowManager& wm) {
            for (const auto& [window, host] : wm.model.tileHosts) count += host.admitted ? 1 : 0;
        });
        return count;
    }
    /// Opens the overview at once: the program is made the active application
    /// first, so entry needs no activation round trip.
    bool enter() {
        bool open = false;
        now([&](WindowManager& wm) {
            Workspace& workspace = wm.context().host().workspace();
            workspace.activate(workspace.currentApplication().pid, 2);
            open = wm.enterZoom(true) && wm.zoom.has_value();
        });
        return open;
    }
    bool exit() {
        bool closed = false;
        now([&](WindowManager& wm) {
            wm.exitZoom("toggle");
            closed = !wm.zoom.has_value();
        });
        return closed;
    }
    std::size_t items() {
        std::size_t count = 0;
        now([&](WindowManager& wm) { count = wm.zoom ? wm.zoom->layout.items.size() : 0; });
        return count;
    }
    /// One display refresh of the open overview, the target turned toward
    /// `out` (the board's fit) or twice that; a refresh's time has passed
    /// since the last tick.
    void movingTick(bool out) {
        now([&](WindowManager& wm) {
            ZoomSession& session = *wm.zoom;
            const double fit = session.board.fitScale();
            session.targetScale = out ? fit : std::min(1.0, fit * 2);
            session.lastTick = wm.context().host().processInfo().uptime() - 1.0 / 120;
            wm.zoomTick();
        });
    }
};

void BM_ZoomMovingTick(benchmark::State& state) {
    Program program(static_cast<int>(state.range(0)));
    if (program.admittedHosts() != static_cast<std::size_t>(state.range(0)))
        state.SkipWithError("not every window was hosted");
    if (!program.enter()) state.SkipWithError("the overview did not open");
    if (program.items() != static_cast<std::size_t>(state.range(0)))
        state.SkipWithError("the board does not hold every window");
    bool out = false;
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state) {
        program.movingTick(out);
        out = !out;
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    if (program.items() == 0) state.SkipWithError("a tick left the overview");
    state.SetItemsProcessed(state.iterations());
}

/// Times entry (`entry` true) or exit, the other paused and out of the
/// instruction count.
void roundTrip(benchmark::State& state, bool entry) {
    Program program(40);
    if (program.admittedHosts() != 40) state.SkipWithError("the forty windows were not hosted");
    // The first entry makes the overlay's panel and the chords' taps, kept
    // for the rounds after it: a round trip first, outside the count.
    if (!program.enter() || !program.exit()) state.SkipWithError("the first round trip failed");
    program.world.advance(0.5);
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        if (!entry) {
            state.PauseTiming();
            const bool open = program.enter();
            state.ResumeTiming();
            if (!open) state.SkipWithError("the overview did not open");
        }
        CALLGRIND_START_INSTRUMENTATION;
        const bool done = entry ? program.enter() : program.exit();
        CALLGRIND_STOP_INSTRUMENTATION;
        if (!done) state.SkipWithError(entry ? "the overview did not open" : "the overview did not close");
        if (entry) {
            state.PauseTiming();
            program.exit();
            state.ResumeTiming();
        }
        // The exit's work that comes later (its verification, the border's
        // return) runs between rounds, outside the count.
        state.PauseTiming();
        program.world.advance(0.5);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ZoomEntry(benchmark::State& state) { roundTrip(state, true); }
void BM_ZoomExit(benchmark::State& state) { roundTrip(state, false); }

BENCHMARK(zoom_frame_bench::BM_ZoomMovingTick)
    ->Arg(40)
    ->Arg(50)
    ->Arg(500)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(zoom_frame_bench::BM_ZoomEntry)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(zoom_frame_bench::BM_ZoomExit)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace zoom_frame_bench
