// The Settings window's root: the sidebar of three sections, the title and
// the five stacked panes (General's empty form current) rebuilt, laid out
// and drawn at 2× across the window's 920 × 720, as a model change draws
// it from nothing kept; against desktop_pills_bench::RenderPillsAt2x/16 in
// the same run (goal: at most 3×).
#include "Kestrune/Preferences/PreferencesModel.hpp"
#include "Kestrune/Preferences/PreferencesRootView.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "Sim/World/World.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <memory>

namespace preferences_root_bench {

using namespace kestrune;

constexpr const char* rootBenchScenario = R"({"format": 1, "os": {"major": 15, "minor": 0},
  "displays": [{"id": 1, "uuid": "A", "frame": [0, 0, 1920, 1080], "menuBar": 25, "desktops": [1]}]})";

void RenderRootAt2x(benchmark::State& state) {
    auto scenario = sim::Scenario::decode(rootBenchScenario, "bench.json");
    sim::World world(*scenario);
    world.journal().setEnabled(false);
    sim::LocalHost host(world, sim::ClientSetup{});
    host.mainQueue().async([&] {
        TextSystem text;
        PreferencesModel model;
        PreferencesRootView root(nullptr, nullptr, {}, {}, PreferenceHooks{}, model, host.processInfo());
        ViewHost view(text, [] { return 0.0; });
        const Size size = PreferencesWindowController::contentSize;
        view.setRoot(
            [&] {
                ViewNode node = root.body(ViewEnvironment{});
                node.fixedHeight = size.height;
                return node;
            },
            size.width);
        ViewSurface surface(size, 2);
        CALLGRIND_ZERO_STATS;
        for (auto _ : state) {
            CALLGRIND_START_INSTRUMENTATION;
            view.rebuild();
            view.render(surface);
            CALLGRIND_STOP_INSTRUMENTATION;
            benchmark::DoNotOptimize(surface.cairo());
        }
    });
    world.runUntilIdle();
}
BENCHMARK(preferences_root_bench::RenderRootAt2x)->Unit(benchmark::kMicrosecond);

}  // namespace preferences_root_bench
