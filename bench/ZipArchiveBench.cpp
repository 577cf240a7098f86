// The diagnostics archive: a 4 MiB log text archived against a plain copy of
// the same bytes (for scale); four logs of 40 MiB in all against one of 4 MiB,
// whose cost should grow linearly (goal: at most 12×); and the export's
// collection of four 4 MiB session logs against the same archive made from
// bytes already in memory (goal: within 2×, the reads adding little).

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Diagnostics/DiagnosticsExport.hpp"
#include "KestruneRules/Archive/ZipArchive.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "Sim/Scenario/Scenario.hpp"
#include "Sim/World/World.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zip_archive_bench {

using namespace kestrune;

constexpr std::size_t mebibyte = 1024 * 1024;

// Log lines as the program writes them, varied enough that DEFLATE has work to do.
std::string logText(std::size_t bytes, unsigned seed) {
    static const char* const components[] = {"reconcile", "layout", "tileHost", "focus", "control", "config"};
    std::mt19937 random(seed);
    std::string text;
    text.reserve(bytes + 200);
    double time = 0;
    while (text.size() < bytes) {
        time += (random() % 5000) / 1000.0;
        text += "[" + std::to_string(time) + "] INFO  " + components[random() % 6] + ": window " +
                std::to_string(4200000 + random() % 90) + " frame (" + std::to_string(random() % 1512) + ", " +
                std::to_string(random() % 982) + ", 700, 600) on Desktop " + std::to_string(1 + random() % 4) + "\n";
    }
    text.resize(bytes);
    return text;
}

const ZipDate benchMoment{2024, 3, 5, 13, 7, 59};

void BM_ArchiveLog(benchmark::State& state) {
    const std::vector<ZipArchive::Entry> entries{{"logs/kestrune.log", logText(4 * mebibyte, 1)}};
    for (auto _ : state) benchmark::DoNotOptimize(ZipArchive::archive(entries, benchMoment));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * entries[0].data.size()));
}
BENCHMARK(zip_archive_bench::BM_ArchiveLog)->Unit(benchmark::kMillisecond);

void BM_CopyLog(benchmark::State& state) {
    const std::string text = logText(4 * mebibyte, 1);
    for (auto _ : state) {
        std::string copy = text;
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(zip_archive_bench::BM_CopyLog)->Unit(benchmark::kMillisecond);

// Four logs of Arg/4 MiB each: 4 MiB and 40 MiB in all.
void BM_ArchiveLogs(benchmark::State& state) {
    const auto total = static_cast<std::size_t>(state.range(0)) * mebibyte;
    std::vector<ZipArchive::Entry> entries;
    for (unsigned i = 0; i < 4; ++i)
        entries.push_back({"logs/" + std::to_string(i) + ".log", logText(total / 4, i + 1)});
    for (auto _ : state) benchmark::DoNotOptimize(ZipArchive::archive(entries, benchMoment));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total));
}
BENCHMARK(zip_archive_bench::BM_ArchiveLogs)->Arg(4)->Arg(40)->Unit(benchmark::kMillisecond);

// A process of the program on an in-process simulated Mac, its session log and
// its three archives 4 MiB each in a folder of its own.
struct ExportBench {
    ExportBench()
        : world([] {
              auto scenario = sim::Scenario::decode(
                  R"({"format": 1, "finder": false, "displays": [{"id": 1, "uuid": "A", "frame": [0, 0, 1512, 982],
                      "desktops": [1]}], "apps": []})",
                  "bench.json");
              return *scenario;
          }()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "kestrune-zip-bench-XXXXXX").string();
        directory = ::mkdtemp(pattern.data()) ? pattern : std::string();
        devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        const SessionLogSettings logs = SessionLogSettings::inDirectory(directory);
        std::vector<std::string> paths{logs.path};
        paths.insert(paths.end(), logs.archives.begin(), logs.archives.end());
        for (unsigned i = 0; i < paths.size(); ++i) {
            std::ofstream(paths[i], std::ios::binary) << logText(4 * mebibyte, i + 1);
            ::chmod(paths[i].c_str(), 0600);
        }
        sim::ClientSetup setup;
        setup.home = directory;
        setup.environment["KESTRUNE_CONFIG"] = directory + "/config.toml";
        host = std::make_unique<sim::LocalHost>(world, setup);
        world.journal().setEnabled(false);
        ProcessContextOptions options;
        options.sessionLog = logs;
        options.sessionLog->installCrashMarker = false;
        options.sessionLog->rotateOnLaunch = false;
        options.stderrFD = devNull;
        host->mainQueue().async([&, options] {
            context = std::make_unique<ProcessContext>(*host, options);
            exporter = std::make_unique<DiagnosticsExport>(*context);
        });
        world.runUntilIdle();
    }
    ~ExportBench() {
        host->mainQueue().async([&] {
            exporter.reset();
            context.reset();
        });
        world.runUntilIdle();
        host.reset();
        ::close(devNull);
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
    sim::World world;
    std::string directory;
    int devNull = -1;
    std::unique_ptr<sim::LocalHost> host;
    std::unique_ptr<ProcessContext> context;
    std::unique_ptr<DiagnosticsExport> exporter;
};

// Read from the files and archived, on the program's main lane.
void BM_CollectAndArchive(benchmark::State& state) {
    ExportBench bench;
    const DiagnosticsExport::Moment moment{benchMoment, 3600};
    for (auto _ : state) {
        bench.host->mainQueue().async([&] {
            const auto entries = bench.exporter->collectEntries({}, moment);
            benchmark::DoNotOptimize(ZipArchive::archive(entries, moment.local));
        });
        bench.world.runUntilIdle();
    }
}
BENCHMARK(zip_archive_bench::BM_CollectAndArchive)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same entries, collected once, archived again each round.
void BM_ArchiveCollected(benchmark::State& state) {
    ExportBench bench;
    const DiagnosticsExport::Moment moment{benchMoment, 3600};
    std::vector<ZipArchive::Entry> entries;
    bench.host->mainQueue().async([&] { entries = bench.exporter->collectEntries({}, moment); });
    bench.world.runUntilIdle();
    for (auto _ : state) benchmark::DoNotOptimize(ZipArchive::archive(entries, moment.local));
}
BENCHMARK(zip_archive_bench::BM_ArchiveCollected)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace zip_archive_bench
