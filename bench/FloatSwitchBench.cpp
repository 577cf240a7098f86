// The float switch and the one window lookup on the simulated Mac (LocalHost,
// journal off, started on one Desktop):
// - `setFloating` of one tile (floated, then tiled again, alternately) on a
//   50-window canvas, against one `applyLayout` of that canvas: at most 1.5×;
// - the same at 500 windows against 50: at most 12×;
// - `locateWindow` of the last window over 16 desktops of 50 windows, against
//   4 desktops: at most 5×;
// - `groupForbidsLeavingDesktop` of 10 ids, each alone in its group, on
//   canvases of 500 windows, every other pair a group, against 50: at most 12×.
// Under callgrind with --instr-atstart=no only the timed calls are counted,
// the last round alone.
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Groups/GroupID.hpp"
#include "bench/ManagerBenchProcess.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <string>
#include <vector>

namespace float_switch_bench {

using namespace kestrune;

struct StartedProgram : bench::ManagerBenchProcess {
    explicit StartedProgram(int windows)
        : ManagerBenchProcess(bench::oneDesktopScenario(windows), [](WindowManager& wm) { wm.awaitAccessibilityTrust(); }) {
        world.advanceUntil([&] { return manager && manager->startup.started; }, 5);
        world.advance(2.0);
        now([this](WindowManager& wm) {
            const auto on = wm.currentCanvases();
            if (!on.empty()) tiled = on.front().first->tiledWindows().size();
        });
    }
    std::size_t tiled = 0;
};

void BM_SetFloating(benchmark::State& state) {
    StartedProgram program(static_cast<int>(state.range(0)));
    if (program.tiled != static_cast<std::size_t>(state.range(0))) state.SkipWithError("the windows were not tiled");
    bool floating = true;
    bool switched = true;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        program.now([&](WindowManager& wm) {
            auto [canvas, display] = wm.currentCanvases().front();
            const auto window = canvas->windows[canvas->windows.size() / 2];
            switched = wm.setFloating(*window, floating, *canvas, display, false) && switched;
        });
        CALLGRIND_STOP_INSTRUMENTATION;
        floating = !floating;
    }
    if (!switched) state.SkipWithError("a switch was refused");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(float_switch_bench::BM_SetFloating)->Arg(50)->Arg(500)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void BM_ApplyLayout(benchmark::State& state) {
    StartedProgram program(static_cast<int>(state.range(0)));
    if (program.tiled != static_cast<std::size_t>(state.range(0))) state.SkipWithError("the windows were not tiled");
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        program.now([](WindowManager& wm) {
            auto [canvas, display] = wm.currentCanvases().front();
            wm.applyLayout(*canvas, display, {}, false, true, std::nullopt);
        });
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(float_switch_bench::BM_ApplyLayout)->Arg(50)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

/// Canvases of `perDesktop` records each on "DISPLAY-0", keyed by Spaces from 1,
/// with every other pair of windows a group when asked (the windows between
/// them each alone in a group of its own).
void fillCanvases(WindowManager& wm, int desktops, int perDesktop, bool grouped) {
    auto app = wm.context().host().workspace().application(600);
    WindowNumber next = 50'000;
    wm.model.canvases.clear();
    for (int d = 0; d < desktops; ++d) {
        const SpaceKey key{"DISPLAY-0", static_cast<SpaceId>(d + 1)};
        auto canvas = std::make_shared<Canvas>(key);
        for (int i = 0; i < perDesktop; ++i) {
            const WindowNumber id = next++;
            canvas->windows.push_back(ManagedWindow::create(*app, AXElement{600, id, 0}, id, "w", 700));
            // Pairs, and between them windows left alone in groups of their own.
            if (grouped) canvas->groupOf[id] = GroupID("g" + std::to_string(i % 4 < 2 ? id - (i % 4) : id));
        }
        wm.model.canvases[key] = canvas;
    }
}

void BM_LocateWindow(benchmark::State& state) {
    StartedProgram program(1);
    const int desktops = static_cast<int>(state.range(0));
    program.now([&](WindowManager& wm) { fillCanvases(wm, desktops, 50, false); });
    const WindowNumber last = 50'000 + static_cast<WindowNumber>(desktops * 50 - 1);
    bool found = true;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        program.now([&](WindowManager& wm) { found = wm.locateWindow(last).has_value() && found; });
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    if (!found) state.SkipWithError("the window was not found");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(float_switch_bench::BM_LocateWindow)->Arg(4)->Arg(16)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void BM_GroupForbidsLeaving(benchmark::State& state) {
    StartedProgram program(1);
    const int windows = static_cast<int>(state.range(0));
    program.now([&](WindowManager& wm) { fillCanvases(wm, 1, windows, true); });
    // Windows alone in their groups: every id is checked in full.
    std::vector<WindowNumber> ids;
    for (int i = 0; static_cast<int>(ids.size()) < 10; ++i)
        if (i % 4 >= 2) ids.push_back(50'000 + static_cast<WindowNumber>(i % windows));
    bool forbidden = false;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        program.now([&](WindowManager& wm) { forbidden = wm.groupForbidsLeavingDesktop(ids) || forbidden; });
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    if (forbidden) state.SkipWithError("a window alone in its group was held");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(float_switch_bench::BM_GroupForbidsLeaving)->Arg(50)->Arg(500)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace float_switch_bench
