// Smart Strip rules against the size of their input: explaining a window
// against 50 rules of three rows each against 5 (goal: at most 12x, each
// distinct title pattern compiled once per matcher), and planning "Sort This
// Desktop" of 500 windows in 4 lanes against 50 (goal: at most 12x). Under
// callgrind with --instr-atstart=no only the timed calls of the last round
// are counted.
#include "KestruneRules/SmartStrips/SmartRoute.hpp"
#include "KestruneRules/SmartStrips/SmartStripSort.hpp"

#include <benchmark/benchmark.h>

#include <string>

#include <valgrind/callgrind.h>

namespace smart_strip_bench {

using namespace kestrune;
using C = SmartRoute::Condition;
using Title = SmartRoute::Observed<std::string>;

/// Rule k sends "app.k" windows to strip k by title, by title pattern or by
/// document folder: three rows, two conditions each.
std::vector<SmartRoute::Rule> rules(int count) {
    std::vector<SmartRoute::Rule> out;
    for (int k = 0; k < count; ++k) {
        // Two digits at every size, so that 5 rules and 50 cost alike each.
        const std::string n = (k < 10 ? "0" : "") + std::to_string(k);
        const std::string app = "app." + n;
        out.push_back({"strip-" + std::to_string(k % 4),
                       true,
                       {{{C::bundleID(app), C::titleContains("Inbox " + n)}, std::nullopt},
                        {{C::bundleID(app), C::titleRegex("^Report [0-9]+ " + n + "$")}, std::nullopt},
                        {{C::bundleID(app), C::documentFolder("~/Projects/" + n)}, std::nullopt}},
                       std::nullopt});
    }
    return out;
}

void BM_Explain(benchmark::State& state) {
    const auto list = rules(static_cast<int>(state.range(0)));
    // A window no rule takes: every rule is traced to the end.
    const SmartRoute::Observation window{"app.other", Title::of("Report 12 draft"),
                                         Title::of("file:///Users/a/Documents/x.txt")};
    // ICU builds its static sets at the first compile of the process.
    benchmark::DoNotOptimize(SmartRoute::explain(list, window, true, "/Users/a", "mac.local"));
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        auto explanation = SmartRoute::explain(list, window, true, "/Users/a", "mac.local");
        CALLGRIND_STOP_INSTRUMENTATION;
        benchmark::DoNotOptimize(explanation);
    }
    state.counters["rules"] = static_cast<double>(list.size());
}

void BM_SortPlan(benchmark::State& state) {
    const auto count = static_cast<uint32_t>(state.range(0));
    const auto list = rules(8);
    const std::map<std::string, ReturnPosition> edges{{"strip-0", ReturnPosition::bottom},
                                                      {"strip-1", ReturnPosition::top},
                                                      {"strip-2", ReturnPosition::bottom},
                                                      {"strip-3", ReturnPosition::bottom}};
    // Four lanes, two of them Smart Strip lanes already; windows of ten
    // applications, eight of which a rule routes, dealt round the lanes.
    LaneMembership membership;
    for (const char* lane : {"default", "strip-0", "work", "strip-2"}) membership.order.emplace_back(lane);
    std::vector<SmartStripSort::Window> windows;
    std::map<uint32_t, double> minCross;
    for (uint32_t w = 1; w <= count; ++w) {
        const std::string app = "0" + std::to_string(w % 10);
        membership.members[membership.order[w % 4]].push_back(w);
        windows.push_back({w,
                           {"app." + app, Title::of("Inbox " + app), Title::absent()},
                           w % 17 == 0 ? std::optional(SmartStripSort::Exclusion::floating) : std::nullopt});
        minCross[w] = 300;
    }
    for (const LaneID& lane : membership.order) membership.selected[lane] = membership.members[lane].front();

    std::size_t moved = 0;
    benchmark::DoNotOptimize(SmartRoute::explain(list, windows.front().observation, true, "/Users/a", "mac.local"));
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        auto plan = SmartStripSort::plan(windows, list, membership, edges, {}, minCross, 800,
                                         StripPlacement::PlacementMode::afterFocused, "/Users/a", "mac.local");
        CALLGRIND_STOP_INSTRUMENTATION;
        if (const auto* ready = std::get_if<SmartStripSort::Ready>(&plan)) moved = ready->assignments.size();
        benchmark::DoNotOptimize(plan);
    }
    state.counters["windows"] = count;
    state.counters["assigned"] = static_cast<double>(moved);
}

}  // namespace smart_strip_bench

BENCHMARK(smart_strip_bench::BM_Explain)->Arg(5)->Arg(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(smart_strip_bench::BM_SortPlan)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);
