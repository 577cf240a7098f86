// The Advanced tab's "Config file" section built from a store holding 100
// diagnostics (broken smart strips, two warnings each, and more): its rows,
// notes and buttons as nodes. Goal: within a tenth of a 120 Hz frame (0.83 ms).

#include "bench/ManagerBenchProcess.hpp"

#include "Kestrune/Preferences/GeneralSettingsView.hpp"
#include "Kestrune/Preferences/PreferencesModel.hpp"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>

namespace kestrune::config_file_section_bench {

void BM_ConfigFileSectionBuild(benchmark::State& state) {
    bench::ManagerBenchProcess process(bench::oneDesktopScenario(0));
    {
        std::ofstream file(process.root + "/config.toml");
        for (int i = 0; i < 50; ++i) file << "[[smart-strips]]\nid = \"NOT-A-UUID-" << i << "\"\nname = \"\"\n";
    }
    PreferencesModel model;
    std::unique_ptr<GeneralSettingsView> pane;
    std::size_t diagnostics = 0;
    process.host->mainQueue().async([&] {
        (void)process.context->configStore().reload();
        diagnostics = process.context->configStore().diagnostics().size();
        pane = std::make_unique<GeneralSettingsView>([] {}, PreferenceHooks{}, model, process.context.get());
    });
    process.world.runUntilIdle();
    process.host->mainQueue().async([&] {
        for (auto _ : state) benchmark::DoNotOptimize(pane->configFileSection(ViewEnvironment{}));
        pane.reset();
    });
    process.world.runUntilIdle();
    state.counters["diagnostics"] = static_cast<double>(diagnostics);
}
BENCHMARK(BM_ConfigFileSectionBuild)->Unit(benchmark::kMicrosecond);

}  // namespace kestrune::config_file_section_bench
