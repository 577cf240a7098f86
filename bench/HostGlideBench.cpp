// Host glide frames on the simulated Mac.
// - One glide frame (`HostGlide::step`) of 40 moving hosts against 4: within
//   12x, so a frame's planning, ordering and writes grow linearly with the
//   hosts that move. Every frame writes each host (no snapping, a leg that
//   never ends).

#include "bench/ManagerBenchProcess.hpp"

#include "Kestrune/Motion/HostGlide.hpp"
#include "Sim/Scenario/Scenario.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <stdexcept>
#include <string>

namespace host_glide_bench {

using namespace kestrune;

// A scenario that fails to decode throws here, so the benchmark stops with the decoder's message
// before anything is timed.
sim::Scenario glideDisplay() {
    auto scenario = sim::Scenario::decode(R"({ "format": 1, "os": { "major": 27 },
      "displays": [ { "id": 1, "uuid": "BENCH-1", "frame": [0, 0, 1600, 1000], "desktops": [1] } ],
      "trust": { "accessibility": ["org.kestrune.Kestrune"] } })",
                                          "bench.json");
    if (!scenario) throw std::runtime_error(scenario.error().text());
    return *scenario;
}

// Setup and the timed loop share one `now` call, so every frame steps the same set of moves.
void BM_GlideFrame(benchmark::State& state) {
    bench::ManagerBenchProcess process(glideDisplay());
    const auto hosts = state.range(0);
    process.now([&](WindowManager& wm) {
        ProcessContext& context = wm.context();
        HostGlide& glide = context.hostGlide();
        {
            std::vector<SpaceId> spaces;
            for (std::int64_t i = 0; i < hosts; ++i)
                spaces.push_back(context.spaceMover()
                                     .createTileHostSpace("bench.glide." + std::to_string(i), {0, 0, 1600, 1000})
                                     .value_or(0));
            // The lock lives until the inner block closes, so it is released before the first
            // `step`.
            auto locked = glide.locked();
            for (std::size_t i = 0; i < spaces.size(); ++i) {
                HostGlide::Move move;
                move.to = Point{-2000, 0};
                // Positions lie 400 apart: the first host gets x = 40, the fourth 1240 and the
                // fortieth 15640, well past the 1600-wide display.
                move.native = Point{40.0 + 400.0 * static_cast<double>(i), 60};
                move.bounds = Rect{0, 0, 1600, 1000};
                locked->moves[spaces[i]] = move;
            }
            locked->began = context.host().processInfo().uptime();
            // Time advances by 1e4 a frame, so this leg lasts about 1e8 frames.
            locked->duration = 1e12;
        }
        HostGlide::TickStats stats;
        double at = context.host().processInfo().uptime();
        // Drops the costs Callgrind gathered during setup; outside Valgrind these macros have no
        // effect.
        CALLGRIND_ZERO_STATS;
        for (auto _ : state) {
            at += 1e4;
            // Collection is switched on around the step alone, which keeps the loop's own
            // bookkeeping out of Callgrind's counts.
            CALLGRIND_START_INSTRUMENTATION;
            benchmark::DoNotOptimize(glide.step(HostGlide::Pacing{}, stats, at, 1.0 / 60));
            CALLGRIND_STOP_INSTRUMENTATION;
        }
    });
}
// The qualified name is legal inside its own namespace and becomes the reported one, as in
// `host_glide_bench::BM_GlideFrame/40`.
BENCHMARK(host_glide_bench::BM_GlideFrame)->Arg(4)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace host_glide_bench
