// The window list of every window (option 0) through a LocalHost grows with
// the windows no faster than linearly: compare the per-window times of 50 and
// 500 windows in one run (500 within 12x the cost of 50).

#include "Sim/Host/LocalHost.hpp"

#include <benchmark/benchmark.h>

namespace window_list_bench {

using namespace kestrune;
using namespace kestrune::sim;

// One display with two Desktops and `windows` windows over ten applications,
// every third on the other Desktop and every fifth at layer 3.
Scenario scenarioOf(int windows) {
    Scenario scenario;
    DisplayState display;
    display.id = 1;
    display.frame = Rect{0, 0, 1512, 982};
    display.desktops = {sim::DesktopState{1, sim::SpaceType::user, {}}, sim::DesktopState{2, sim::SpaceType::user, {}}};
    display.current = 1;
    scenario.state.displays.push_back(display);
    const int apps = 10;
    for (int a = 0; a < apps; ++a) {
        AppState app;
        app.pid = 100 + a;
        app.bundle = "com.example.app" + std::to_string(a);
        app.name = "App " + std::to_string(a);
        scenario.state.apps.push_back(app);
    }
    for (int w = 0; w < windows; ++w) {
        WindowState window;
        window.id = static_cast<WindowNumber>(w + 1);
        window.title = "Document " + std::to_string(w);
        window.frame = Rect{10.0 * (w % 50), 40.0 + (w % 30), 800, 600};
        window.spaces = {w % 3 == 0 ? SpaceId{2} : SpaceId{1}};
        window.layer = w % 5 == 0 ? 3 : 0;
        scenario.state.apps[static_cast<std::size_t>(w % apps)].windows.push_back(window);
    }
    return scenario;
}

void windowListAll(benchmark::State& state) {
    const int windows = static_cast<int>(state.range(0));
    World world(scenarioOf(windows));
    LocalHost host(world);
    Graphics& graphics = host.graphics();
    for (auto _ : state) {
        auto list = graphics.windowList(windowListOption::all, 0);
        benchmark::DoNotOptimize(list);
    }
    state.SetItemsProcessed(state.iterations() * windows);
}

BENCHMARK(window_list_bench::windowListAll)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace window_list_bench


