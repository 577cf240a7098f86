// A batched read of five attributes of each of 500 windows through LocalHost,
// against the same values read straight from the World's tables; and with
// the journal on against off. Latency 0: the reads keep the baton.

#include "Sim/Host/LocalHost.hpp"
#include "Sim/World/World.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace accessibility_bench {

using namespace kestrune;
using namespace kestrune::sim;

constexpr int windowCount = 500;

Scenario manyWindows() {
    Scenario scenario;
    DisplayState display;
    display.id = 1;
    display.frame = Rect{0, 0, 1440, 900};
    display.desktops.push_back(sim::DesktopState{1, sim::SpaceType::user, {}});
    display.current = 1;
    scenario.state.displays.push_back(display);
    AppState app;
    app.pid = 600;
    app.bundle = "com.example.many";
    app.name = "Many";
    for (int i = 0; i < windowCount; ++i) {
        WindowState window;
        window.id = static_cast<WindowNumber>(i + 1);
        window.title = "Window " + std::to_string(i);
        window.frame = Rect{double(i), 30, 400, 300};
        window.spaces = {1};
        app.windows.push_back(window);
    }
    scenario.state.apps.push_back(app);
    scenario.state.trust.accessibility.insert("org.kestrune.Kestrune");
    return scenario;
}

const std::vector<std::string> fiveNames{"AXRole", "AXSubrole", "AXTitle", "AXPosition", "AXSize"};

void batchedRead(benchmark::State& state, bool journal) {
    World world(manyWindows());
    world.journal().setEnabled(journal);
    LocalHost host(world);
    Accessibility& ax = host.accessibility();
    const auto windows = *ax.copyAttribute(ax.application(600), "AXWindows").value->array();
    for (auto _ : state) {
        for (const auto& window : windows) {
            auto batch = ax.copyMultipleAttributes(*window.element(), fiveNames);
            benchmark::DoNotOptimize(batch);
        }
    }
    state.SetItemsProcessed(state.iterations() * windowCount);
}

void BM_BatchedReadThroughLocalHost(benchmark::State& state) { batchedRead(state, true); }
void BM_BatchedReadThroughLocalHostJournalOff(benchmark::State& state) { batchedRead(state, false); }

void BM_BatchedReadStraightFromTables(benchmark::State& state) {
    World world(manyWindows());
    for (auto _ : state) {
        for (const auto& window : world.state().apps[0].windows) {
            std::vector<AXValue> values{AXValue(window.role), AXValue(window.subrole), AXValue(window.title),
                                        AXValue(window.frame.origin), AXValue(window.frame.size)};
            benchmark::DoNotOptimize(values);
        }
    }
    state.SetItemsProcessed(state.iterations() * windowCount);
}

// The journal keeps every call, about a dozen bytes each here, so a run of
// the usual length keeps tens of megabytes; a run bounded to 400 iterations
// took a twentieth of a second, short enough for other load to decide it.
BENCHMARK(accessibility_bench::BM_BatchedReadStraightFromTables);
BENCHMARK(accessibility_bench::BM_BatchedReadThroughLocalHost);
BENCHMARK(accessibility_bench::BM_BatchedReadThroughLocalHostJournalOff);

}  // namespace accessibility_bench
