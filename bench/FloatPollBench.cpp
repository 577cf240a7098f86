// The float poll on the simulated Mac (LocalHost, journal off, started on one
// Desktop of one application):
// - a settled tick (the float host active, two floats hosted and on top, a
//   tile focused, no limelight) on 50 windows, against the tick context's own
//   reads done alone (one window-list read, one focus read, one list of the
//   current canvases): at most 2×;
// - the same tick on 500 windows against 50: at most 12×;
// - one dim pass (`refreshFloatDim`, past the throttle) with 10 floats in
//   front of the limelight's sheet, against one where the same 10 floats stand
//   behind it: at most 3×. The float host is off there, so the floats keep
//   their places in the order.
// Under callgrind with --instr-atstart=no only the timed calls of the last
// round are counted: divide by that round's iterations.

#include "bench/ManagerBenchProcess.hpp"

#include "Kestrune/FloatingWindows/FloatPollTick.hpp"
#include "Kestrune/Overlays/LimelightController.hpp"
#include "KestruneRules/JSON/JSONValue.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <memory>
#include <vector>

namespace float_poll_bench {

using namespace kestrune;

/// The program started on `windows` tiles; `floats` of them (from the second
/// on) switched to floats, the first tile focused.
struct FloatsProgram : bench::StartedProgram {
    FloatsProgram(int windows, int floats, bool hosted) : StartedProgram(windows) {
        now([&](WindowManager& wm) {
            wm.floats.floatHostCreateFailed = !hosted;
            auto [canvas, display] = wm.currentCanvases().front();
            const auto all = canvas->windows;
            for (int i = 1; i <= floats && i < static_cast<int>(all.size()); ++i)
                wm.setFloating(*all[static_cast<std::size_t>(i)], true, *canvas, display, false);
        });
        world.activate(600);
        world.setFocusedWindow(600, 1000);
        // The poll runs meanwhile: it hosts the floats or raises them.
        world.advance(2.0);
    }
    std::vector<WindowNumber> floatIDs() {
        std::vector<WindowNumber> out;
        now([&](WindowManager& wm) {
            for (const auto& window : wm.currentCanvases().front().first->windows)
                if (FloatPollTick::isVisibleFloat(*window)) out.push_back(window->windowID);
        });
        return out;
    }
};

void BM_SettledTick(benchmark::State& state) {
    FloatsProgram program(static_cast<int>(state.range(0)), 2, true);
    const std::vector<WindowNumber> ids = program.floatIDs();
    bool settled = false;
    program.now([&](WindowManager& wm) {
        settled = wm.floatHostActive() && wm.floats.floatHostFallback.empty();
        for (WindowNumber id : ids) settled = settled && wm.floats.floatHostState.isSettled(id);
    });
    if (!settled || ids.size() != 2) state.SkipWithError("the two floats are not hosted");
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        program.now([](WindowManager& wm) { wm.floatPollTick(); });
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(float_poll_bench::BM_SettledTick)->Arg(50)->Arg(500)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void BM_TickReadsAlone(benchmark::State& state) {
    FloatsProgram program(static_cast<int>(state.range(0)), 2, true);
    std::size_t listed = 0;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        program.now([&](WindowManager& wm) {
            FloatPollTick tick(wm);
            const FloatPollTick::WindowList* list = tick.windowList();
            benchmark::DoNotOptimize(tick.focusedWindow());
            benchmark::DoNotOptimize(tick.contexts().size());
            listed = list ? list->frontToBack.size() : 0;
        });
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    if (listed == 0) state.SkipWithError("no window list");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(float_poll_bench::BM_TickReadsAlone)->Arg(50)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

/// Arg 1: the floats raised in front of the sheet; 0: left behind it.
void BM_DimPass(benchmark::State& state) {
    constexpr int floats = 10;
    const bool inFront = state.range(0) != 0;
    FloatsProgram program(50, floats, false);
    const std::vector<WindowNumber> ids = program.floatIDs();
    program.now([&](WindowManager& wm) {
        wm.context().configStore().set("limelight.intensity", JSONValue(0.5));
        // Scrims only while the limelight dims with panels.
        wm.context().configStore().set("limelight.method", JSONValue("backdrop"));
        wm.collaborators.limelight = std::make_shared<LimelightController>(wm.context());
        wm.collaborators.limelight->focusCandidates = [&wm] { return wm.limelightFocusCandidates(); };
        // The sheet comes in front of everything; nothing is highlighted.
        wm.collaborators.limelight->setEffectiveSelection({{"DISPLAY-0"}, {}, {}, false});
        if (inFront)
            for (const auto& window : wm.currentCanvases().front().first->windows)
                if (FloatPollTick::isVisibleFloat(*window)) wm.context().axClient().raise(window->element);
    });
    program.world.advance(0.5);
    std::size_t scrims = 0;
    program.now([&](WindowManager& wm) {
        wm.refreshFloatDim();
        scrims = wm.floats.floatDimOverlays.size();
    });
    if (ids.size() != floats || scrims != (inFront ? floats : 0u))
        state.SkipWithError("the floats are not where the pass wants them");
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        program.now([](WindowManager& wm) { wm.refreshFloatDim(); });
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    program.now([](WindowManager& wm) {
        wm.tearDownFloatScrims(true);
        wm.collaborators.limelight.reset();
    });
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(float_poll_bench::BM_DimPass)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace float_poll_bench
