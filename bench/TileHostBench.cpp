// Tile hosting on the simulated Mac.
// - Writing an admitted plain host's translation without a glide
//   (`writeHostTransform`) against a bare `SpaceMover::translate`: within
//   1.5x, so the checks around the write (empty-clip unpin, the glide's
//   pending target, the registry store, the clip restore) add little.
// - Recording one owned host with 500 names in the ledger against 50: within
//   12x. The write carries the whole ledger, so it grows with it, no faster.

#include "bench/ManagerBenchProcess.hpp"

#include "Sim/Scenario/Scenario.hpp"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

namespace tile_host_bench {

using namespace kestrune;

// The scenario every benchmark here starts from: one 1600 x 1000 display holding Desktop 1, and
// window 11 of pid 501 on it. `HostProcess` repeats these ids and frames by hand, so a change here
// has to be made there too.
sim::Scenario oneDisplay() {
    auto scenario = sim::Scenario::decode(R"({ "format": 1, "os": { "major": 27 },
      "displays": [ { "id": 1, "uuid": "BENCH-1", "frame": [0, 0, 1600, 1000], "desktops": [1] } ],
      "apps": [ { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
        "windows": [ { "id": 11, "element": 1, "title": "a", "frame": [40, 60, 800, 600], "spaces": [1] } ] } ],
      "trust": { "accessibility": ["org.kestrune.Kestrune"] } })",
                                          "bench.json");
    // A scenario that fails to decode throws, so no benchmark runs on an empty world.
    if (!scenario) throw std::runtime_error(scenario.error().text());
    return *scenario;
}

// Builds a tile host around window 11 directly, field by field, instead of through a layout pass,
// and keeps copies of what the benchmarks pass back to the manager.
struct HostProcess : bench::ManagerBenchProcess {
    HostProcess() : ManagerBenchProcess(oneDisplay()) {
        now([&](WindowManager& wm) {
            SpaceMover& mover = wm.context().spaceMover();
            // A failed creation leaves space 0. The constructor has no benchmark state to report
            // to, so the two translation benchmarks test for 0 before they loop.
            host.space = mover.createTileHostSpace("bench.tile-host", {0, 0, 1600, 1000}).value_or(0);
            mover.addWindowsToSpace(11, host.space);
            host.key = {"BENCH-1", 1};
            host.clip = {0, 0, 1600, 1000};
            host.native = {40, 60, 800, 600};
            // Presented equals native and the clip covers the whole display, so the host starts
            // unmoved and with a clip that isn't empty.
            host.presented = host.native;
            host.windowID = 11;
            host.pid = 501;
            host.admitted = true;
            // Stored last, once every field above is set.
            wm.model.tileHosts.store(host);
            // The result is dereferenced unchecked: the UUID must be the one `oneDisplay` gives
            // its display.
            display = *displayInfoForUUID(wm.context().displayModel(), "BENCH-1");
        });
    }
    TileHost host;
    DisplayInfo display;
};

void BM_WriteHostTransform(benchmark::State& state) {
    HostProcess process;
    if (process.host.space == 0) state.SkipWithError("no tile host");
    // The loop runs inside one `now` call, so the cost of entering the manager is not paid per
    // iteration.
    process.now([&](WindowManager& wm) {
        double x = 0;
        for (auto _ : state) {
            // Taken before the increment, so each write goes one point on from the last: 0 to 1,
            // then 1 to 2. No write asks for the place the host already has.
            const Point current{x, 0};
            x += 1;
            benchmark::DoNotOptimize(wm.writeHostTransform(11, process.host, false, process.display, {x, 0}, current));
        }
    });
}
BENCHMARK(tile_host_bench::BM_WriteHostTransform)->Unit(benchmark::kMicrosecond);

void BM_BareTranslate(benchmark::State& state) {
    HostProcess process;
    if (process.host.space == 0) state.SkipWithError("no tile host");
    process.now([&](WindowManager& wm) {
        SpaceMover& mover = wm.context().spaceMover();
        double x = 0;
        // Steps x through 1, 2, 3 as the host write does, so both benchmarks ask for the same
        // translations.
        for (auto _ : state) benchmark::DoNotOptimize(mover.translate(process.host.space, x += 1, 0));
    });
}
BENCHMARK(tile_host_bench::BM_BareTranslate)->Unit(benchmark::kMicrosecond);

void BM_RecordOwnedTileHost(benchmark::State& state) {
    HostProcess process;
    const auto recorded = state.range(0);
    process.now([&](WindowManager& wm) {
        OwnedTileHostLedger ledger = wm.ownedTileHostLedger();
        // Fills the ledger before timing starts. The windows number from 100, clear of the 11
        // recorded in the loop.
        for (std::int64_t i = 0; i < recorded; ++i)
            ledger.recordOwnedTileHost("org.kestrune.Kestrune.tile-host." + std::to_string(i), std::string("BENCH-1"),
                                       1, static_cast<WindowNumber>(100 + i), 501);
        // The name ends in "bench", which no numbered entry has, and is the same in every
        // iteration.
        for (auto _ : state)
            benchmark::DoNotOptimize(ledger.recordOwnedTileHost("org.kestrune.Kestrune.tile-host.bench",
                                                                std::string("BENCH-1"), 1, 11, 501));
    });
}
BENCHMARK(tile_host_bench::BM_RecordOwnedTileHost)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace tile_host_bench
