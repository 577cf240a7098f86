// The order the reconcile pass takes from a Desktop's pending arrangement
// when windows it expected have arrived: the strip holds every window, the
// pending order names them in reverse, and a tenth of them have just arrived.
// Run with 50 and 500 windows; each iteration is 100 calls on the program's
// main lane, the pending order and its arrivals put back before each.

#include "bench/ManagerBenchProcess.hpp"

#include <benchmark/benchmark.h>

#include <set>
#include <vector>

namespace pending_arrangement_bench {

using namespace kestrune;
using namespace kestrune::sim;

constexpr const char* displayUUID = "DISPLAY-A";
constexpr int callsPerIteration = 100;

Scenario oneDisplay() {
    Scenario scenario;
    DisplayState display;
    display.id = 1;
    display.uuid = displayUUID;
    display.frame = Rect{0, 0, 1440, 900};
    display.desktops.push_back(sim::DesktopState{1, sim::SpaceType::user, {}});
    display.current = 1;
    scenario.state.displays = {display};
    AppState app;
    app.pid = 600;
    app.bundle = "com.example.app";
    app.name = "App";
    scenario.state.apps.push_back(app);
    scenario.state.trust.accessibility.insert("org.kestrune.Kestrune");
    return scenario;
}

void BM_PendingArrangementToApply(benchmark::State& state) {
    const auto windows = static_cast<WindowNumber>(state.range(0));
    bench::ManagerBenchProcess program(oneDisplay());
    const SpaceKey key{displayUUID, 1};
    std::vector<WindowNumber> pending;
    std::set<WindowNumber> arrived;
    std::shared_ptr<Canvas> canvas = std::make_shared<Canvas>(key);
    program.now([&](WindowManager& wm) {
        const RunningApp app = *wm.context().host().workspace().application(600);
        for (WindowNumber id = 1; id <= windows; ++id) {
            canvas->windows.push_back(ManagedWindow::create(app, AXElement{600, id, 0}, id, "", 700));
            pending.insert(pending.begin(), id);
            if (id % 10 == 0) arrived.insert(id);
        }
        wm.model.canvases[key] = canvas;
    });
    std::size_t applied = 0;
    for (auto _ : state) {
        program.now([&](WindowManager& wm) {
            for (int i = 0; i < callsPerIteration; ++i) {
                wm.refreshing.pendingArrangement[key] = pending;
                wm.refreshing.pendingArrivals[key] = arrived;
                const auto order = wm.pendingArrangementToApply(*canvas);
                // The const overload: with the read-write one on `applied`, the
                // -O2 build read it back as 0 after the run, though every call
                // gave the whole order.
                benchmark::DoNotOptimize(order);
                applied = order ? order->size() : 0;
            }
        });
    }
    if (applied != windows) state.SkipWithError("the order to apply lost windows");
    state.SetItemsProcessed(state.iterations() * callsPerIteration);
}
BENCHMARK(pending_arrangement_bench::BM_PendingArrangementToApply)
    ->Arg(50)
    ->Arg(500)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace pending_arrangement_bench
