// The stack chrome's update with unchanged hosted items, on the simulated Mac
// (LocalHost, journal off, macOS 27): every stack's card and scrollbar are
// hosted in their containers by a first update, then each iteration hands
// the same items again. Goals: 16 stacks at most 5x of 4 (linear in the
// stacks, with no per-update cost that grows faster); 4 stacks at most a
// tenth of `scroll_tick_bench::BM_FullApply` of the same run. An unchanged
// update writes no frame and sends no transform (the placement tests show it).

#include "Kestrune/StackChrome/StackBackdropController.hpp"
#include "KestruneRules/Stack/StackScrollbar.hpp"
#include "bench/ManagerBenchProcess.hpp"
#include "Sim/Scenario/Scenario.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace stack_chrome_bench {

using namespace kestrune;

constexpr const char* displayUUID = "BENCH-CHROME";
constexpr Rect displayFrame{0, 0, 1600, 1000};

sim::Scenario oneDisplay() {
    auto scenario = sim::Scenario::decode(R"({ "format": 1, "os": { "major": 27 },
      "displays": [ { "id": 1, "uuid": "BENCH-CHROME", "frame": [0, 0, 1600, 1000], "desktops": [1] } ],
      "apps": [], "trust": { "accessibility": ["org.kestrune.Kestrune"] } })",
                                          "bench.json");
    if (!scenario) throw std::runtime_error(scenario.error().text());
    return *scenario;
}

/// `count` overflowing stacks side by side, 95 points apart.
std::vector<StackBackdropItem> stacks(std::int64_t count) {
    std::vector<StackBackdropItem> items;
    for (std::int64_t i = 0; i < count; ++i) {
        StackBackdropItem item;
        item.id = StackID("stack-" + std::to_string(i));
        item.displayUUID = displayUUID;
        item.column = Rect{10 + 95.0 * static_cast<double>(i), 40, 90, 900};
        item.backdrop = StackScrollbar::backdrop(item.column);
        item.bounds = displayFrame;
        const auto placement = StackScrollbar::placement(item.column, displayFrame);
        item.gutter = placement->gutter;
        item.track = placement->track;
        item.content = 1800;
        item.viewport = 900;
        item.thumb = StackScrollbar::thumb(*item.track, 0, item.content, item.viewport, StackScrollbar::minThumb,
                                           StackScrollbar::thumbWidth);
        item.tops = {0, 450, 900};
        items.push_back(std::move(item));
    }
    return items;
}

void BM_UnchangedHostedUpdate(benchmark::State& state) {
    bench::ManagerBenchProcess process(oneDisplay());
    const std::vector<StackBackdropItem> items = stacks(state.range(0));
    std::size_t hosted = 0;
    process.now([&](WindowManager& wm) {
        StackBackdropController& chrome = wm.stackBackdrops();
        chrome.update(items, displayUUID);
        for (const auto& [id, entry] : chrome.entries) hosted += entry.card && entry.bar ? 1 : 0;
    });
    if (hosted != items.size()) state.SkipWithError("the stacks' chrome was not hosted");
    process.now([&](WindowManager& wm) {
        StackBackdropController& chrome = wm.stackBackdrops();
        CALLGRIND_ZERO_STATS;
        CALLGRIND_START_INSTRUMENTATION;
        for (auto _ : state) chrome.update(items, displayUUID);
        CALLGRIND_STOP_INSTRUMENTATION;
    });
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(stack_chrome_bench::BM_UnchangedHostedUpdate)
    ->Arg(4)
    ->Arg(16)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace stack_chrome_bench
