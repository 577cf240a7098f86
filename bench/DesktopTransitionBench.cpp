// Desktop transition frames on the simulated Mac.
// - One active frame (`DesktopTransitionDriver::step`) over 40 inputs against
//   4: within 12x, so a frame's shape, transform and show writes grow linearly
//   with the hosts that slide. Every frame moves each host (its marker's
//   reading changes), so every write is sent.

#include "bench/ManagerBenchProcess.hpp"

#include "Kestrune/Motion/DesktopTransitionDriver.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Sim/Scenario/Scenario.hpp"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

namespace desktop_transition_bench {

using namespace kestrune;

sim::Scenario transitionDisplay() {
    auto scenario = sim::Scenario::decode(R"({ "format": 1, "os": { "major": 27 },
      "displays": [ { "id": 1, "uuid": "BENCH-1", "frame": [0, 0, 1600, 1000], "desktops": [1, 2] } ],
      "trust": { "accessibility": ["org.kestrune.Kestrune"] } })",
                                          "bench.json");
    if (!scenario) throw std::runtime_error(scenario.error().text());
    return *scenario;
}

void BM_TransitionFrame(benchmark::State& state) {
    bench::ManagerBenchProcess process(transitionDisplay());
    const auto hosts = state.range(0);
    process.now([&](WindowManager& wm) {
        ProcessContext& context = wm.context();
        constexpr WindowNumber marker = 5000;
        std::vector<DesktopTransitionDriver::Input> inputs;
        for (std::int64_t i = 0; i < hosts; ++i) {
            const SpaceId space = context.spaceMover()
                                      .createTileHostSpace("bench.transition." + std::to_string(i), {0, 0, 1600, 1000})
                                      .value_or(0);
            inputs.push_back({space, static_cast<WindowNumber>(100 + i), 1, marker, {400.0 * static_cast<double>(i % 4), 0},
                              std::nullopt});
        }
        DesktopTransitionDriver driver(context, std::move(inputs), {}, Rect{0, 0, 1600, 1000}, marker, 1.0 / 60, true);
        std::vector<SpaceId> copies;
        std::set<SpaceId> shown;
        double x = 0;
        for (auto _ : state) {
            x = x <= -1500 ? 0 : x - 7;
            const std::map<WindowNumber, MarkerReading> positions{{marker, {x, true}}};
            driver.step(copies, positions, shown);
        }
    });
}
BENCHMARK(desktop_transition_bench::BM_TransitionFrame)->Arg(4)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace desktop_transition_bench
