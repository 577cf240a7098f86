// Tile size verification on the simulated Mac: one pass over 40 hosted
// windows that took the size asked against one over 4 (each read through
// Accessibility, settled and offered its empty-clip pin). Within 12x: the
// pass grows with the windows checked, no faster.

#include "bench/ManagerBenchProcess.hpp"

#include "Sim/Scenario/Scenario.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace tile_size_verify_bench {

using namespace kestrune;
using namespace kestrune::sim;

Scenario hostedStrip(int windows) {
    Scenario scenario;
    scenario.state.os.major = 27;
    DisplayState display;
    display.id = 1;
    display.uuid = "VERIFY-1";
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
    explicit Program(int windows) : ManagerBenchProcess(hostedStrip(windows)) {
        now([](WindowManager& wm) { wm.refresh(true, true, std::nullopt); });
        world.runUntilIdle();
    }
};

void BM_VerifyTileSize(benchmark::State& state) {
    Program program(static_cast<int>(state.range(0)));
    std::int64_t checked = 0;
    for (auto _ : state) {
        program.now([&](WindowManager& wm) {
            checked = 0;
            for (const auto& [window, host] : wm.model.tileHosts.all()) {
                wm.tileHosting.tileSizeChecks.insert(window);
                checked += 1;
            }
            wm.verifyTileSize();
        });
    }
    state.counters["checked"] = static_cast<double>(checked);
}
BENCHMARK(tile_size_verify_bench::BM_VerifyTileSize)
    ->Arg(4)
    ->Arg(40)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace tile_size_verify_bench
