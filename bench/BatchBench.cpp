// Acting on a selection on the simulated Mac (LocalHost, journal off, started
// on one Desktop):
// - `batchTargets` of a selection of every window of a 500-window canvas,
//   against 50: at most 12×;
// - `setFloatingBatch` of 10 windows on one Desktop (floated, then tiled
//   again, alternately) on a 50-window canvas, against one `setFloating` of
//   one window of the same canvas: at most 2× (one layout apply, not ten);
// - `canGroupSelectedVerticalSplit` for a 20-window selection of one lane on
//   a 500-window canvas, against 50: at most 12×.
// Under callgrind with --instr-atstart=no only the timed calls are counted,
// the last round alone.
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "bench/ManagerBenchProcess.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <memory>
#include <vector>

namespace batch_bench {

using namespace kestrune;

struct StartedProgram : bench::ManagerBenchProcess {
    explicit StartedProgram(int windows)
        : ManagerBenchProcess(bench::oneDesktopScenario(windows, OSVersion{27, 0, 0}),
                              [](WindowManager& wm) { wm.awaitAccessibilityTrust(); }) {
        world.advanceUntil([&] { return manager && manager->startup.started; }, 5);
        world.advance(2.0);
        now([this](WindowManager& wm) {
            const auto on = wm.currentCanvases();
            if (!on.empty()) tiled = on.front().first->tiledWindows().size();
        });
    }
    /// The first `count` tiled windows selected, the last of them the anchor.
    WindowNumber select(std::size_t count) {
        WindowNumber anchor = 0;
        now([&](WindowManager& wm) {
            Canvas& canvas = *wm.currentCanvases().front().first;
            canvas.selection.clear();
            const auto windows = canvas.tiledWindows();
            for (std::size_t i = 0; i < count && i < windows.size(); ++i) {
                canvas.selection.toggle(windows[i]->windowID);
                anchor = windows[i]->windowID;
            }
        });
        return anchor;
    }
    std::size_t tiled = 0;
};

void BM_BatchTargets(benchmark::State& state) {
    const auto windows = static_cast<int>(state.range(0));
    StartedProgram program(windows);
    if (program.tiled != static_cast<std::size_t>(windows)) state.SkipWithError("the windows were not tiled");
    const WindowNumber anchor = program.select(static_cast<std::size_t>(windows));
    std::size_t targets = 0;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        program.now([&](WindowManager& wm) { targets = wm.batchTargets(anchor).size(); });
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    if (targets != static_cast<std::size_t>(windows)) state.SkipWithError("not every selected window was a target");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(batch_bench::BM_BatchTargets)->Arg(50)->Arg(500)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

/// `range(0)` windows of the 50 switched per iteration: 1 by `setFloating`, more by `setFloatingBatch`.
void BM_SetFloatingBatch(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    StartedProgram program(50);
    if (program.tiled != 50) state.SkipWithError("the windows were not tiled");
    bool floating = true;
    bool switched = true;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        program.now([&](WindowManager& wm) {
            auto [canvas, display] = wm.currentCanvases().front();
            std::vector<std::shared_ptr<ManagedWindow>> windows(canvas->windows.begin() + 20,
                                                                canvas->windows.begin() + 20 + count);
            if (count == 1)
                switched = wm.setFloating(*windows.front(), floating, *canvas, display, false) && switched;
            else
                switched = wm.setFloatingBatch(windows, floating, *canvas, display) ==
                               static_cast<std::int64_t>(count) && switched;
        });
        CALLGRIND_STOP_INSTRUMENTATION;
        floating = !floating;
    }
    if (!switched) state.SkipWithError("a switch was refused");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(batch_bench::BM_SetFloatingBatch)->Arg(1)->Arg(10)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void BM_CanGroupSelectedVerticalSplit(benchmark::State& state) {
    const auto windows = static_cast<int>(state.range(0));
    StartedProgram program(windows);
    if (program.tiled != static_cast<std::size_t>(windows)) state.SkipWithError("the windows were not tiled");
    program.now([](WindowManager& wm) {
        Canvas& canvas = *wm.currentCanvases().front().first;
        canvas.lanesEnabled = true;
        canvas.laneOrder = {LaneID::defaultLane()};
        for (const auto& window : canvas.windows) canvas.laneOf[window->windowID] = LaneID::defaultLane();
    });
    const WindowNumber anchor = program.select(20);
    bool offered = true;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        program.now([&](WindowManager& wm) {
            offered = wm.canGroupSelectedVerticalSplit(anchor, std::optional<std::string>("DISPLAY-0")) && offered;
        });
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    if (!offered) state.SkipWithError("the grouping was not offered");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(batch_bench::BM_CanGroupSelectedVerticalSplit)
    ->Arg(50)
    ->Arg(500)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace batch_bench
