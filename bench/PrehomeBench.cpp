// Prehome on the simulated Mac: one run over 40 hosted windows scrolled off
// the display against one over 4 (two shown windows in both), each window's
// native frame away from home so that every one is moved, its transform
// changed and its frame read back (the counter "moved" says how many). Within 12x: the run's work grows with the
// windows it moves, no faster.

#include "bench/ManagerBenchProcess.hpp"

#include "Sim/Scenario/Scenario.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <stdexcept>
#include <string>

namespace prehome_bench {

using namespace kestrune;
using namespace kestrune::sim;

// Two windows of the strip show (with a part of a third, not moved).
constexpr int shownWindows = 3;

Scenario hostedStrip(int offScreen) {
    Scenario scenario;
    scenario.state.os.major = 27;
    DisplayState display;
    display.id = 1;
    display.uuid = "PREHOME-1";
    display.frame = Rect{0, 0, 1600, 1000};
    display.desktops.push_back(sim::DesktopState{1, sim::SpaceType::user, {}});
    display.current = 1;
    scenario.state.displays.push_back(display);
    AppState app;
    app.pid = 501;
    app.bundle = "com.example.editor";
    app.name = "Editor";
    for (int i = 0; i < shownWindows + offScreen; ++i) {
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
    explicit Program(int offScreen) : ManagerBenchProcess(hostedStrip(offScreen)) {
        now([](WindowManager& wm) { wm.refresh(true, true, std::nullopt); });
        world.runUntilIdle();
    }
    /// Moves every off-screen host's recorded native frame away from home.
    int makeStale() {
        int stale = 0;
        now([&](WindowManager& wm) {
            for (auto& [window, host] : wm.model.tileHosts) {
                if (host.presented.intersects(host.clip)) continue;
                host.native = host.native.offsetBy(-300, 0);
                stale += 1;
            }
        });
        return stale;
    }
};

void BM_PrehomeRun(benchmark::State& state) {
    Program program(static_cast<int>(state.range(0)));
    const SpaceKey key{"PREHOME-1", 1};
    int moved = 0;
    for (auto _ : state) {
        state.PauseTiming();
        moved = program.makeStale();
        state.ResumeTiming();
        CALLGRIND_START_INSTRUMENTATION;
        program.now([&](WindowManager& wm) { wm.prehome(key); });
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    state.counters["moved"] = moved;
}
BENCHMARK(prehome_bench::BM_PrehomeRun)->Arg(4)->Arg(40)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace prehome_bench
