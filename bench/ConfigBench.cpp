// Settings reads go through ConfigKeyPath::get on every use, and the control
// socket's config.get without a key builds the effective configuration.

#include "KestruneControl/Config/ConfigKeyPath.hpp"
#include "KestruneControl/Config/ConfigMaterializer.hpp"
#include "KestruneControl/Config/ConfigRegistry.hpp"

#include <benchmark/benchmark.h>

namespace config_bench {

using namespace kestrune;

/// Every key set, a hundred key bindings, rules and two displays.
KestruneConfig fullConfiguration() {
    // All hundred command names differ, but i % 10 gives only ten chords, so each chord is shared
    // by ten commands: command3, command13 and command93 all get cmd-alt-3.
    ChordMap bindings;
    for (int i = 0; i < 100; ++i) bindings["command" + std::to_string(i)] = {"cmd-alt-" + std::to_string(i % 10)};
    std::vector<RuleEntry> rules(4);
    for (RuleEntry& rule : rules) rule.bundleID = "com.example.app";
    // Materializing starts from a default configuration, and the two calls below then add
    // per-display settings on top, one a string and one an array. Their results are dropped with a
    // cast, so a rejected path would only leave a smaller configuration.
    KestruneConfig config = ConfigMaterializer::materialize(KestruneConfig{}, bindings, rules);
    (void)ConfigKeyPath::set(config, "displays.5E1F0C3A-7B42-4D9E-A6C1-2F8B3D704E19.axis", "vertical");
    (void)ConfigKeyPath::set(config, "displays.0A1B2C3D-0000-4000-8000-000000000001.minimap-anchor",
                             JSONArray{10, 20});
    return config;
}

void BM_EffectiveOfFullConfiguration(benchmark::State& state) {
    // Built before the loop, so the timing covers the effective() call alone and not the setup.
    const KestruneConfig config = fullConfiguration();
    for (auto _ : state) benchmark::DoNotOptimize(ConfigKeyPath::effective(config));
}
BENCHMARK(config_bench::BM_EffectiveOfFullConfiguration);

void BM_GetSetKey(benchmark::State& state) {
    const KestruneConfig config = fullConfiguration();
    for (auto _ : state) benchmark::DoNotOptimize(ConfigKeyPath::get(config, "mouse.chord-scroll.nav-step"));
}
BENCHMARK(config_bench::BM_GetSetKey);

void BM_GetDefaultKey(benchmark::State& state) {
    // Nothing is set on this configuration, which makes the lookup the counterpart of
    // BM_GetSetKey.
    const KestruneConfig config;
    for (auto _ : state) benchmark::DoNotOptimize(ConfigKeyPath::get(config, "layout.window-size-presets"));
}
BENCHMARK(config_bench::BM_GetDefaultKey);

void BM_GetEveryKey(benchmark::State& state) {
    const KestruneConfig config = fullConfiguration();
    for (auto _ : state) {
        for (const ConfigKeyDescriptor& d : ConfigRegistry::scalarKeys()) {
            benchmark::DoNotOptimize(ConfigKeyPath::get(config, d.path));
        }
    }
    // Counting keys rather than passes makes the reported rate one per key read: 1,000 iterations
    // over 50 keys would count as 50,000 items.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ConfigRegistry::scalarKeys().size()));
}
BENCHMARK(config_bench::BM_GetEveryKey);

}  // namespace config_bench
