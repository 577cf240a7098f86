// Building one display's minimap model (a fresh publication's build, titles
// cached) for 1 lane of 25 windows and for 4 lanes of 25: the model is linear
// in the windows, so 4 lanes may cost at most about 5 times one. Times are the
// CPU of the whole process; the program's main lane is a thread of its own.

#include "bench/ManagerBenchProcess.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace minimap_state_bench {

using namespace kestrune;
using namespace kestrune::sim;

constexpr int windowsPerLane = 25;
constexpr const char* benchDisplay = "MINIMAP-BENCH";

Scenario oneDisplay(int lanes) {
    Scenario scenario;
    DisplayState display;
    display.id = 1;
    display.uuid = benchDisplay;
    display.frame = Rect{0, 0, 1440, 900};
    display.desktops.push_back(sim::DesktopState{1, sim::SpaceType::user, {}});
    display.desktops.push_back(sim::DesktopState{2, sim::SpaceType::user, {}});
    display.current = 1;
    scenario.state.displays.push_back(display);
    AppState app;
    app.pid = 600;
    app.bundle = "com.example.app";
    app.name = "App";
    for (int i = 0; i < lanes * windowsPerLane; ++i) {
        WindowState window;
        window.id = static_cast<WindowNumber>(1000 + i);
        window.element = static_cast<std::uint64_t>(i + 1);
        window.title = "Window " + std::to_string(i);
        window.frame = Rect{40, 60, 700, 600};
        window.spaces = {1};
        app.windows.push_back(window);
    }
    scenario.state.apps.push_back(app);
    scenario.state.trust.accessibility.insert("org.kestrune.Kestrune");
    return scenario;
}

struct Program : bench::ManagerBenchProcess {
    explicit Program(int lanes) : ManagerBenchProcess(oneDisplay(lanes)) {
        now([lanes, this](WindowManager& wm) {
            auto [canvas, info] = *wm.currentCanvas(*displayInfoForUUID(wm.context().displayModel(), benchDisplay));
            const auto app = *host->workspace().application(600);
            canvas->lanesEnabled = true;
            for (int l = 0; l < lanes; ++l) canvas->laneOrder.push_back(l == 0 ? LaneID::defaultLane() : LaneID("lane " + std::to_string(l)));
            for (int i = 0; i < lanes * windowsPerLane; ++i) {
                const auto id = static_cast<WindowNumber>(1000 + i);
                auto window = ManagedWindow::create(app, AXElement{600, static_cast<std::uint64_t>(i + 1), 0}, id,
                                                    "Window " + std::to_string(i), 700);
                window->canvasX = 710.0 * (i % windowsPerLane);
                window->lastKnownTitle = "Window " + std::to_string(i);
                canvas->windows.push_back(window);
                canvas->laneOf[id] = canvas->laneOrder[static_cast<std::size_t>(i / windowsPerLane)];
            }
            // A floating window and a minimized one, for the chips.
            canvas->windows[1]->setFloating(true);
            canvas->windows[2]->minimized = true;
            display = info;
        });
    }
    DisplayInfo display;
};

void BM_MinimapState(benchmark::State& state) {
    Program program(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        program.now([&](WindowManager& wm) {
            auto canvas = wm.currentCanvas(program.display)->first;
            // Titles stay cached: the build, not the Accessibility reads, is measured.
            for (const auto& window : canvas->windows) window->titleReadAt = wm.context().host().processInfo().uptime();
            benchmark::DoNotOptimize(wm.buildMinimapModel(*canvas, program.display, false, false));
        });
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * windowsPerLane);
}

BENCHMARK(minimap_state_bench::BM_MinimapState)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace minimap_state_bench
