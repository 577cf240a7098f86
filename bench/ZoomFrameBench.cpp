// The zoom overview's frame loop on the simulated Mac (LocalHost, journal
// off), with every window tiled on one desktop of macOS 27 and shown through
// its own tile host. A moving tick eases the camera, places the board, writes
// each container's transform, updates the overlay and counts the overlaps;
// each iteration turns the target the other way first, so every tick moves
// and none arrives. It is held against scroll_tick_bench's hosted tick of the
// same forty windows (which writes their translations), and the tick of 500
// windows against that of 50. Entry and exit are timed apart, the other half
// of the round trip paused, against scroll_tick_bench's hosted full apply.
// With 40 hosted windows and the overview open, each held against a 120 Hz
// frame: one gesture step while the camera already moves (1/20, and a
// quarter of the moving tick of the same run), one arrow key (1/100), a label
// refresh (1/40; /0 the overview's own labels, /1 Quick Jump's) and the
// main-thread part of a settle report (1/10: the reads gathered and the
// read-back started, and the lines of the frames it brings formatted).

#include "bench/ManagerBenchProcess.hpp"

#include "Kestrune/QuickJumpController/QuickJumpController.hpp"
#include "Kestrune/Store/ConfigStore.hpp"
#include "Kestrune/ZoomOverview/ZoomOverlayPanel.hpp"
#include "Kestrune/ZoomOverview/ZoomOverlayView.hpp"
#include "Kestrune/ZoomOverview/ZoomReadBack.hpp"
#include "KestruneRules/JSON/JSONValue.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <set>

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

/// The program of 40 hosted windows with the overview open and its camera
/// moving toward the board's fit.
struct OpenProgram : Program {
    OpenProgram() : Program(40) {
        ok = admittedHosts() == 40 && enter() && items() == 40;
        movingTick(true);
    }
    /// Turns the target away from the camera's scale, so it still moves.
    void keepMoving() {
        now([&](WindowManager& wm) {
            ZoomSession& session = *wm.zoom;
            const double fit = session.board.fitScale();
            session.targetScale = session.camera.scale > (fit + 1) / 2 ? fit : 1;
        });
    }
    bool ok = false;
};

void BM_ZoomGestureStep(benchmark::State& state) {
    OpenProgram program;
    if (!program.ok) state.SkipWithError("the overview did not open on 40 hosted windows");
    std::size_t turn = 0;
    int used = 0;
    program.now([](WindowManager& wm) { wm.zoomGesture("bench", std::nullopt, std::nullopt, -0.05, Point{702, 450}); });
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        state.PauseTiming();
        program.keepMoving();
        state.ResumeTiming();
        // Two points apart, so each step takes a new anchor.
        const bool out = turn++ % 2 == 0;
        const Point at{out ? 700.0 : 704.0, 450};
        program.now([&](WindowManager& wm) {
            CALLGRIND_START_INSTRUMENTATION;
            used += wm.zoomGesture("bench", std::nullopt, std::nullopt, out ? -0.05 : 0.05, at);
            CALLGRIND_STOP_INSTRUMENTATION;
        });
    }
    if (used != static_cast<int>(state.iterations())) state.SkipWithError("a gesture step was not used");
    if (program.items() == 0) state.SkipWithError("a step left the overview");
    state.SetItemsProcessed(state.iterations());
}

void BM_ZoomArrowKey(benchmark::State& state) {
    OpenProgram program;
    if (!program.ok) state.SkipWithError("the overview did not open on 40 hosted windows");
    std::size_t turn = 0;
    // Right, then left, then right again: two windows take turns. One pair
    // first, outside the count (the log's first lines).
    std::set<std::uint32_t> selected;
    program.now([](WindowManager& wm) {
        wm.zoomKey(ZoomNavigation::Right{});
        wm.zoomKey(ZoomNavigation::Left{});
    });
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        const ZoomNavigation::Key key =
            turn++ % 2 ? ZoomNavigation::Key{ZoomNavigation::Left{}} : ZoomNavigation::Key{ZoomNavigation::Right{}};
        program.now([&](WindowManager& wm) {
            CALLGRIND_START_INSTRUMENTATION;
            wm.zoomKey(key);
            CALLGRIND_STOP_INSTRUMENTATION;
            if (wm.zoom && wm.zoom->selection) selected.insert(*wm.zoom->selection);
        });
    }
    if (selected.size() < std::min<std::size_t>(2, state.iterations())) state.SkipWithError("no key moved the selection");
    state.SetItemsProcessed(state.iterations());
}

/// /0: Quick Jump switched off, the overview labels the board itself;
/// /1: Quick Jump's labels of the desktop, as the delegate's snapshot gives them.
void BM_ZoomLabelRefresh(benchmark::State& state) {
    OpenProgram program;
    if (!program.ok) state.SkipWithError("the overview did not open on 40 hosted windows");
    const bool quickJump = state.range(0) != 0;
    std::size_t labels = 0;
    program.now([&](WindowManager& wm) {
        wm.collaborators.onZoomChordsReserved = [](const std::set<KeyChord>&) {};
        if (!quickJump) wm.context().configStore().set("general.quick-jump-enabled", JSONValue(false));
        std::weak_ptr<WindowManager> weak = wm.weak_from_this();
        wm.quickJump().snapshot = [weak](const SpaceKey& key, const std::set<int>& available) {
            const auto self = weak.lock();
            return self ? self->quickJumpTargets(key.displayUUID, key.spaceID, available, nullptr, [] { return true; })
                        : std::nullopt;
        };
        // The first refresh measures every label's badge, outside the count.
        wm.refreshQuickJumpLabels();
    });
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        program.now([&](WindowManager& wm) {
            CALLGRIND_START_INSTRUMENTATION;
            wm.refreshQuickJumpLabels();
            CALLGRIND_STOP_INSTRUMENTATION;
            labels = wm.zoom->overlay->view->labels.size();
        });
    }
    if (labels == 0) state.SkipWithError("no labels");
    state.counters["labels"] = static_cast<double>(labels);
    state.SetItemsProcessed(state.iterations());
}

void BM_ZoomSettleReport(benchmark::State& state) {
    OpenProgram program;
    if (!program.ok) state.SkipWithError("the overview did not open on 40 hosted windows");
    std::map<std::uint32_t, Rect> frames;
    program.now([&](WindowManager& wm) {
        std::vector<ZoomObservedRead> reads;
        for (const auto& [window, saved] : wm.zoom->saved)
            if (auto read = zoomObservedRead(saved, wm.model.tileHosts)) reads.push_back(*read);
        frames = observedZoomFrames(wm.context().spaceMover(), reads);
    });
    if (frames.size() != 40) state.SkipWithError("not every container read back");
    program.now([&](WindowManager& wm) { wm.logZoomSettled(*wm.zoom, frames, false); });
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        program.now([&](WindowManager& wm) {
            ZoomSession& session = *wm.zoom;
            const ZoomSession copy = session;
            CALLGRIND_START_INSTRUMENTATION;
            wm.reportZoomSettled(session, true, true);
            wm.logZoomSettled(copy, frames, false);
            CALLGRIND_STOP_INSTRUMENTATION;
        });
        // The read-back and the lines it brings back, off the count.
        state.PauseTiming();
        program.world.advance(0);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(zoom_frame_bench::BM_ZoomGestureStep)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(zoom_frame_bench::BM_ZoomArrowKey)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(zoom_frame_bench::BM_ZoomLabelRefresh)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(zoom_frame_bench::BM_ZoomSettleReport)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(zoom_frame_bench::BM_ZoomMovingTick)
    ->Arg(40)
    ->Arg(50)
    ->Arg(500)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(zoom_frame_bench::BM_ZoomEntry)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(zoom_frame_bench::BM_ZoomExit)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace zoom_frame_bench
