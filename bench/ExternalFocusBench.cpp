// An external focus report that centres a window on the simulated Mac
// (LocalHost, journal off): the system's focus moves to a window far from the
// strip's focus, and the report's handling reads it, tells it from an echo,
// scrolls the strip to it and lays the strip out, on a desktop of 50 and of
// 500 windows. The larger may cost at most 12 times the smaller. Times are the
// CPU of the whole process: the program's main lane is a thread of its own.

#include "bench/ManagerBenchProcess.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace external_focus_bench {

using namespace kestrune;
using namespace kestrune::sim;

Scenario stripOf(int windows) {
    Scenario scenario;
    DisplayState display;
    display.id = 1;
    display.uuid = "DISPLAY-0";
    display.frame = Rect{0, 0, 1440, 900};
    display.desktops.push_back(sim::DesktopState{1, sim::SpaceType::user, {}});
    display.current = 1;
    scenario.state.displays.push_back(display);
    AppState app;
    app.pid = 600;
    app.bundle = "com.example.app";
    app.name = "App";
    for (int i = 0; i < windows; ++i) {
        WindowState window;
        window.id = static_cast<WindowNumber>(1000 + i);
        window.element = static_cast<std::uint64_t>(i + 1);
        window.title = "Window " + std::to_string(i);
        window.frame = Rect{40, 60, 700, 600};
        window.spaces = {1};
        app.windows.push_back(window);
    }
    scenario.state.apps.push_back(app);
    scenario.state.frontmost = 600;
    scenario.state.trust.accessibility.insert("org.kestrune.Kestrune");
    return scenario;
}

struct Program : bench::ManagerBenchProcess {
    explicit Program(int windows)
        : ManagerBenchProcess(stripOf(windows), [](WindowManager& wm) { wm.awaitAccessibilityTrust(); }) {
        world.advanceUntil([&] { return manager && manager->startup.started; }, 5);
        world.advance(2.0);
    }
};

void BM_ExternalFocusReport(benchmark::State& state) {
    const int windows = static_cast<int>(state.range(0));
    Program program(windows);
    // Between the strip's two ends, so every report scrolls the strip.
    const WindowNumber ends[] = {1000, static_cast<WindowNumber>(1000 + windows - 1)};
    int next = 1;
    for (auto _ : state) {
        state.PauseTiming();
        program.world.app(600)->focusedWindow = ends[next];
        next = 1 - next;
        // The previous report's echo has passed.
        program.world.advance(1.0);
        state.ResumeTiming();
        program.now([](WindowManager& wm) { benchmark::DoNotOptimize(wm.handleFocusChanged(false)); });
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(external_focus_bench::BM_ExternalFocusReport)->Arg(50)->Arg(500)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

}  // namespace external_focus_bench
