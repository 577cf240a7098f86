// The portrait peeks' refresh after a layout: on a vertical strip of 40
// windows that will not be shorter than 500 points, the two parked beside
// the focused one peek; a refresh that reuses their panels, against one
// apply of the same canvas (the manager's, moved and back, which places
// every window), at most a fifth; with no parked window, at most a
// twentieth. A reused panel only has its frame set; its view is built again
// only when what it draws changed.

#include "bench/ManagerBenchProcess.hpp"

#include "Kestrune/DisplayModel/DisplayInfo.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace portrait_peek_bench {

using namespace kestrune;

sim::Scenario portraitWindows() {
    sim::Scenario scenario = bench::oneDesktopScenario(40, OSVersion{27, 0, 0});
    sim::DisplayState& display = scenario.state.displays.front();
    display.frame = Rect{0, 0, 900, 1440};
    display.menuBar = 25;
    for (sim::WindowState& window : scenario.state.apps.front().windows) window.min = Size{100, 500};
    return scenario;
}

struct PortraitProgram : bench::ManagerBenchProcess {
    PortraitProgram() : ManagerBenchProcess(portraitWindows(), [](WindowManager& wm) { wm.awaitAccessibilityTrust(); }) {
        world.advanceUntil([&] { return manager && manager->startup.started; }, 5);
        world.advance(2.0);
        now([](WindowManager& wm) { wm.setTileHostFailed(true); });
        apply(20);
        apply(1);
        apply(-1);
    }
    /// The canvas moved by `step` windows' focus and laid out again.
    void apply(int step) {
        now([step](WindowManager& wm) {
            auto [canvas, display] = wm.currentCanvases().front();
            canvas->focusedIndex = std::max<std::int64_t>(0, canvas->focusedIndex + step);
            wm.applyLayout(*canvas, display, {}, false, true, std::nullopt);
        });
    }
    std::size_t peeks() const { return manager->portraitPeeks().panels.size(); }
};

void BM_RefreshPortraitPeeks(benchmark::State& state) {
    PortraitProgram program;
    const bool parked = state.range(0) != 0;
    if (parked && program.peeks() == 0) return state.SkipWithError("no neighbour peeks");
    program.now([&](WindowManager& wm) {
        auto [canvas, display] = wm.currentCanvases().front();
        if (!parked)
            for (const auto& window : canvas->windows) window->parked = false;
        for (auto _ : state) wm.refreshPortraitPeeks(*canvas, display);
    });
    state.counters["peeks"] = static_cast<double>(program.peeks());
}
BENCHMARK(portrait_peek_bench::BM_RefreshPortraitPeeks)->Arg(0)->Arg(1)->MeasureProcessCPUTime();

void BM_PortraitApply(benchmark::State& state) {
    PortraitProgram program;
    int step = 1;
    for (auto _ : state) {
        program.apply(step);
        step = -step;
    }
    state.counters["peeks"] = static_cast<double>(program.peeks());
}
BENCHMARK(portrait_peek_bench::BM_PortraitApply)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace portrait_peek_bench
