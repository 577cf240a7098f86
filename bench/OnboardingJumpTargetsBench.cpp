// The tour's survey of Desktops worth a jump (`OnboardingJumpTargets::counts`)
// runs once when the warm-up is entered and should grow with the rows and the
// listed windows alone. Goal, by ratio in one run: 500 rows over 16 Desktops
// against 50 rows over the same Desktops, at most 12x.
// Each round starts the instruction count again, so a callgrind run
// (--instr-atstart=no) holds the last round's loop alone.
#include "KestruneRules/Onboarding/OnboardingJumpTargets.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <map>
#include <set>
#include <unordered_map>
#include <vector>

namespace onboarding_jump_targets_bench {

using namespace kestrune;
using Row = OnboardingJumpTargets::Row;

constexpr std::uint64_t desktopCount = 16;

// A window list as the window server gives it: most windows at normal level,
// some menus and panels above it, a few of our own; half of them tiled by the
// manager, a fifth hosted in tile hosts, one in ten listed on two Desktops, and
// one Desktop whose order cannot be read.
struct Survey {
    std::vector<Row> rows;
    std::set<std::uint64_t> desktops;
    std::unordered_map<std::uint32_t, OnboardingJumpTargets::Tracked> tracked;
    std::unordered_map<std::uint32_t, std::uint64_t> hosted;
    std::map<std::uint64_t, std::vector<std::uint32_t>> orders;

    explicit Survey(int count) {
        for (std::uint64_t d = 1; d <= desktopCount; ++d) desktops.insert(d);
        for (std::uint64_t d = 1; d < desktopCount; ++d) orders[d];
        for (int i = 0; i < count; ++i) {
            const auto id = static_cast<std::uint32_t>(1000 + i * 7);
            const std::uint64_t desktop = 1 + static_cast<std::uint64_t>(i) % desktopCount;
            const std::int64_t layer = i % 9 == 0 ? 25 : 0;
            const std::int32_t pid = i % 25 == 0 ? 1 : 400 + i % 11;
            rows.push_back(Row{id, pid, layer, {i % 6 == 0 ? 120.0 : 900.0, 700}, "Window"});
            if (i % 2 == 0) tracked[id] = {true, desktop};
            if (i % 5 == 0) {
                hosted[id] = desktop;
            } else if (orders.contains(desktop)) {
                orders[desktop].push_back(id);
                if (i % 10 == 1) orders[1 + desktop % (desktopCount - 1)].push_back(id);
            }
        }
    }
};

void BM_JumpTargetCounts(benchmark::State& state) {
    const Survey survey(static_cast<int>(state.range(0)));
    const auto eligible = [](const Row& row) { return row.windowID % 3 != 0; };
    const auto orderedIn = [&](std::uint64_t desktop) -> std::optional<std::vector<std::uint32_t>> {
        const auto it = survey.orders.find(desktop);
        if (it == survey.orders.end()) return std::nullopt;
        return it->second;
    };
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state) {
        auto counts = OnboardingJumpTargets::counts(survey.rows, 1, -20, 1, survey.desktops, survey.tracked,
                                                    survey.hosted, eligible, orderedIn);
        benchmark::DoNotOptimize(counts);
    }
    CALLGRIND_STOP_INSTRUMENTATION;
}
BENCHMARK(onboarding_jump_targets_bench::BM_JumpTargetCounts)->Arg(50)->Arg(500);

}  // namespace onboarding_jump_targets_bench
