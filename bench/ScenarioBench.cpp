// Loading a scenario grows with its windows, no faster than linearly: compare
// the per-window times of the two sizes in one run.

#include "Sim/Scenario/Scenario.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace scenario_bench {

using namespace kestrune::sim;

// Two displays with three Desktops each, and `windows` windows spread over
// twenty applications, each window with a title, limits, Spaces, an attribute
// and a close button.
std::string scenarioText(int windows) {
    std::string text = R"({"format": 1, "displays": [
        {"id": 1, "frame": [0, 0, 1512, 982], "menuBar": 37, "desktops": [1, 2, 3]},
        {"id": 2, "frame": [1512, -98, 1920, 1080], "desktops": [4, 5, 6]}], "apps": [)";
    const int apps = 20;
    int next = 1;
    for (int app = 0; app < apps; ++app) {
        text += (app ? ", " : "") + std::string(R"({"bundle": "com.example.app)") + std::to_string(app) +
                R"(", "latency": 0.004, "windows": [)";
        const int count = windows / apps + (app < windows % apps ? 1 : 0);
        for (int w = 0; w < count; ++w, ++next) {
            const std::string id = std::to_string(next);
            text += (w ? ", " : "") + std::string(R"({"id": )") + id + R"(, "title": "Document )" + id +
                    R"(.txt", "frame": [)" + std::to_string(next % 1400) + R"(, 40, 640, 480], "min": [200, 100],)" +
                    R"( "spaces": [)" + std::to_string(1 + next % 6) +
                    R"(], "attributes": {"AXDocument": "file:///tmp/)" + id + R"("},)" +
                    R"( "children": [{"role": "AXButton", "subrole": "AXCloseButton"}]})";
        }
        text += "]}";
    }
    return text + "]}";
}

void BM_LoadScenario(benchmark::State& state) {
    const std::string text = scenarioText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto scenario = Scenario::decode(text, "bench.json");
        if (!scenario) std::abort();
        benchmark::DoNotOptimize(scenario);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(scenario_bench::BM_LoadScenario)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace scenario_bench
