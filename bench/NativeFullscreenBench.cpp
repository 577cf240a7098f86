// The per-refresh pass over windows in native full screen on the simulated
// Mac: 200 managed windows, two of them in full screen, against 20 with two.
// Within 12x. The counter "axCalls" is the Accessibility calls of one pass
// (journal); every window here is on the shown Desktop.

#include "bench/ManagerBenchProcess.hpp"

#include "Sim/Scenario/Scenario.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace native_fullscreen_bench {

using namespace kestrune;
using namespace kestrune::sim;

Scenario strip(int windows) {
    Scenario scenario;
    DisplayState display;
    display.id = 1;
    display.uuid = "FULLSCREEN-1";
    display.frame = Rect{0, 0, 1600, 1000};
    display.desktops.push_back(sim::DesktopState{1, sim::SpaceType::user, {}});
    display.current = 1;
    scenario.state.displays.push_back(display);
    AppState app;
    app.pid = 501;
    app.bundle = "com.example.editor";
    app.name = "Editor";
    for (int i = 0; i < windows; ++i) {
        WindowState window;
        window.id = static_cast<WindowNumber>(100 + i);
        window.element = static_cast<std::uint64_t>(i + 1);
        window.title = "Window " + std::to_string(i);
        window.frame = Rect{40, 60, 780, 600};
        window.spaces = {1};
        app.windows.push_back(window);
    }
    scenario.state.apps.push_back(app);
    scenario.state.trust.accessibility.insert("org.kestrune.Kestrune");
    return scenario;
}

struct Program : bench::ManagerBenchProcess {
    explicit Program(int windows) : ManagerBenchProcess(strip(windows)) {
        now([](WindowManager& wm) { wm.refresh(true, true, std::nullopt); });
        world.runUntilIdle();
        world.setFullScreen(100, true);
        world.setFullScreen(101, true);
        world.switchDesktop(1);
        now([](WindowManager& wm) { wm.reconcileNativeFullscreenWindows(); });
        world.runUntilIdle();
    }
};

void BM_ReconcileNativeFullscreenWindows(benchmark::State& state) {
    Program program(static_cast<int>(state.range(0)));
    // One pass counted with the journal on, outside the timing.
    program.world.journal().setEnabled(true);
    const std::size_t from = program.world.journal().entries(program.host->pid()).size();
    program.now([](WindowManager& wm) { wm.reconcileNativeFullscreenWindows(); });
    std::size_t axCalls = 0;
    const auto entries = program.world.journal().entries(program.host->pid());
    for (std::size_t i = from; i < entries.size(); ++i) axCalls += entries[i].method.starts_with("ax.");
    program.world.journal().setEnabled(false);
    for (auto _ : state) program.now([](WindowManager& wm) { wm.reconcileNativeFullscreenWindows(); });
    state.counters["axCalls"] = static_cast<double>(axCalls);
    int suspended = 0;
    program.now([&](WindowManager& wm) {
        for (const auto& [key, canvas] : wm.model.canvases)
            for (const auto& window : canvas->windows) suspended += window->nativeFullscreenSuspended ? 1 : 0;
    });
    state.counters["suspended"] = suspended;
}
BENCHMARK(native_fullscreen_bench::BM_ReconcileNativeFullscreenWindows)
    ->Arg(20)
    ->Arg(200)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace native_fullscreen_bench
