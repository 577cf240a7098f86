// Settings getters run on hot paths (every layout pass reads several); each
// is one key lookup on the store's current configuration.

#include "Kestrune/Preferences/SettingReading.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"
#include "Platform/Queue/VirtualMainQueue.hpp"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace kestrune::settings_bench {

// Times configuration reads through one process-wide fixture. The constructor builds a logger, a
// store and a Settings object on top, then writes a few keys straight into the store's
// configuration. Each benchmark fetches that fixture before its loop, so setup stays out of the
// measurement, and repeats its reads without changing the configuration. Some reads go through
// Settings getters, others go to the configuration by key path.
struct SettingsWorld {
    SettingsWorld() {
        // Must be set before ConfigStore::create below, which is handed this environment.
        process.variables["KESTRUNE_CONFIG"] = "/nonexistent/kestrune-bench/config.toml";
        LoggerOptions options;
        options.stderrFD = nullFD;
        logger = std::make_unique<Logger>(options);
        store = ConfigStore::create(ConfigStoreServices{queue, *logger, notifications, process, {}});
        // A configuration that sets what the getters read, as a real file does.
        (void)ConfigKeyPath::set(store->config, "layout.inner-gap", JSONValue(12));
        (void)ConfigKeyPath::set(store->config, "mouse.edge-scroll.band", JSONValue(40));
        (void)ConfigKeyPath::set(store->config, "scrolling.centering", JSONValue("fill-to-edges"));
        (void)ConfigKeyPath::set(store->config, "displays.37D8832A-2D66-02CA-B9F7-8F30A301B230.axis",
                                 JSONValue("vertical"));
        // The defaults live in a memory backend, under the suite name "bench".
        settings = std::make_unique<Settings>(
            store, std::make_shared<UserDefaults>("bench", std::make_shared<MemoryDefaultsBackend>()));
    }
    ~SettingsWorld() { close(nullFD); }

    // Member initializers run before the constructor body, so the descriptor is already open when
    // the logger options take it.
    int nullFD = open("/dev/null", O_WRONLY | O_CLOEXEC);
    FixedProcessEnvironment process;
    VirtualMainQueue queue;
    NotificationCenter notifications;
    std::unique_ptr<Logger> logger;
    // Declared after the queue, notifications, environment and logger it is created with, so it is
    // destroyed before them.
    std::shared_ptr<ConfigStore> store;
    std::unique_ptr<Settings> settings;
};

SettingsWorld& world() {
    // Built on the first call and shared by every benchmark here, so a key changed by one would
    // alter what the others time.
    static SettingsWorld instance;
    return instance;
}

void BM_SettingsInnerGap(benchmark::State& state) {
    auto& settings = *world().settings;
    for (auto _ : state) benchmark::DoNotOptimize(settings.innerGap());
}
BENCHMARK(settings_bench::BM_SettingsInnerGap);

// The constructor sets no menu bar key, so this times a getter whose setting is absent, unlike the
// inner gap's.
void BM_SettingsUnsetBoolean(benchmark::State& state) {
    auto& settings = *world().settings;
    for (auto _ : state) benchmark::DoNotOptimize(settings.menuBarShowCount());
}
BENCHMARK(settings_bench::BM_SettingsUnsetBoolean);

void BM_SettingsCentering(benchmark::State& state) {
    auto& settings = *world().settings;
    for (auto _ : state) benchmark::DoNotOptimize(settings.centering());
}
BENCHMARK(settings_bench::BM_SettingsCentering);

void BM_SettingsDisplayAxis(benchmark::State& state) {
    auto& settings = *world().settings;
    // Must match the identifier in the key the constructor sets. Building the string outside the
    // loop keeps its allocation out of the timing.
    const std::string display = "37D8832A-2D66-02CA-B9F7-8F30A301B230";
    for (auto _ : state) benchmark::DoNotOptimize(settings.displayAxis(display));
}
BENCHMARK(settings_bench::BM_SettingsDisplayAxis);

void BM_SettingsLayoutPass(benchmark::State& state) {
    // What one layout pass reads.
    auto& settings = *world().settings;
    // One iteration is six getter calls, so compare it with six single reads. The constructor sets
    // keys for the gap, centering and band only.
    for (auto _ : state) {
        benchmark::DoNotOptimize(settings.innerGap());
        benchmark::DoNotOptimize(settings.centering());
        benchmark::DoNotOptimize(settings.peekTail());
        benchmark::DoNotOptimize(settings.newWindowPlacement());
        benchmark::DoNotOptimize(settings.windowSizePresets());
        benchmark::DoNotOptimize(settings.edgeScrollBand());
    }
}
BENCHMARK(settings_bench::BM_SettingsLayoutPass);

void BM_ReadKeyByPath(benchmark::State& state) {
    const auto& config = world().store->config;
    for (auto _ : state) benchmark::DoNotOptimize(ConfigKeyPath::get(config, "layout.inner-gap"));
}
BENCHMARK(settings_bench::BM_ReadKeyByPath);

// A Settings row's read of the same key by the reading rule (goal: within 2× of the path read).
void BM_SettingRead(benchmark::State& state) {
    const auto& config = world().store->config;
    // The constructor stored 12 at this path, so the key is present and 8.0 is not the stored
    // value. BM_ReadKeyByPath must read the same path for the two times to be comparable.
    for (auto _ : state) benchmark::DoNotOptimize(SettingReading::readNumber(config, "layout.inner-gap", 8.0));
}
BENCHMARK(settings_bench::BM_SettingRead);

}  // namespace kestrune::settings_bench
