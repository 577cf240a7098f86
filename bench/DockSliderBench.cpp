// One value of the Dock reveal delay's slider during a drag: the two writes
// (the delay, then instant Dock) and the "macOS tweaks" section built again.
// Goal: within a tenth of a 120 Hz frame (0.83 ms), and no access to the
// Dock's domain until the release.

#include "bench/ManagerBenchProcess.hpp"

#include "Kestrune/Preferences/GeneralSettingsView.hpp"
#include "Kestrune/Preferences/PreferencesModel.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace kestrune::dock_slider_bench {

void BM_DockSliderValue(benchmark::State& state) {
    bench::ManagerBenchProcess process(bench::oneDesktopScenario(0));
    PreferencesModel model;
    std::unique_ptr<GeneralSettingsView> pane;
    process.host->mainQueue().async([&] {
        pane = std::make_unique<GeneralSettingsView>([] {}, PreferenceHooks{}, model, process.context.get());
        pane->dockDelayEditingChanged(true);
    });
    process.world.runUntilIdle();
    const auto dockAccesses = [&] {
        int count = 0;
        for (const auto& entry : process.world.journal().entries(process.host->pid()))
            count += entry.text().find("com.apple.dock") != std::string::npos;
        return count;
    };
    const int before = dockAccesses();
    process.host->mainQueue().async([&] {
        int step = 0;
        for (auto _ : state) {
            // The drag runs back and forth over the track's steps.
            pane->dockDelayChanged(0.05 * (1 + step++ % 40));
            benchmark::DoNotOptimize(pane->macOSTweaksSection(ViewEnvironment{}));
        }
    });
    process.world.advance(0);
    state.counters["dockAccessesDuringDrag"] = static_cast<double>(dockAccesses() - before);
    process.host->mainQueue().async([&] { pane.reset(); });
    process.world.runUntilIdle();
}
BENCHMARK(BM_DockSliderValue)->Unit(benchmark::kMicrosecond);

}  // namespace kestrune::dock_slider_bench
