// Stacks on the simulated Mac (LocalHost, macOS 27, every window hosted,
// journal off, the windows in four strips), the strips' first columns made
// stacks of three whose last child is planned out of view in its hidden
// container:
// - the hidden stack audit's candidates of the canvas, 500 windows with 20
//   stacks against 50 with 2: at most 12 times;
// - the minimap decoration of every window of the canvas, the same two
//   against each other: at most 12 times.
// A pass that is not quiet makes only the window-list and input reads (a
// journal test, not a timing). Under callgrind with --instr-atstart=no only
// the timed calls are counted, the last round alone.
#include "Kestrune/Stacks/HiddenStackAudit.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "bench/StripsBenchProcess.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <vector>

namespace stack_audit_bench {

using namespace kestrune;
using bench::StripsProgram;

/// Makes `stacks` stacks of three from the strips' leading columns; each
/// stack's last child hidden. Answers the stacks made.
std::size_t makeStacks(StripsProgram& program, std::size_t stacks) {
    std::size_t made = 0;
    program.now([&](WindowManager& wm) {
        auto [canvas, display] = wm.currentCanvases().front();
        Canvas& c = *canvas;
        const std::size_t perStrip = (stacks + c.laneOrder.size() - 1) / c.laneOrder.size();
        for (const LaneID& lane : c.laneOrder) {
            StackEdit::Columns columns = c.columns(lane);
            StackEdit::Columns merged;
            std::size_t i = 0;
            for (std::size_t s = 0; s < perStrip && made < stacks && i + 2 < columns.size(); ++s, ++made, i += 3)
                merged.push_back({columns[i][0], columns[i + 1][0], columns[i + 2][0]});
            for (; i < columns.size(); ++i) merged.push_back(columns[i]);
            c.applyColumns(merged, lane, std::nullopt, false, [&wm] { return wm.context().host().processInfo().newUUID(); });
        }
        for (const auto& [window, stack] : c.stackOf) {
            const auto members = c.windowsInStack(stack);
            if (members.empty() || members.back()->windowID != window) continue;
            StackLayout::ChildPlan plan;
            plan.id = window;
            members.back()->stackPresentation = plan;
            if (auto host = wm.model.tileHosts.find(window); host != wm.model.tileHosts.end()) {
                host->second.admitted = host->second.hidden = host->second.stackHidden = true;
                host->second.key = c.key;
                host->second.element = members.back()->element;
            }
        }
    });
    return made;
}

void BM_HiddenStackAuditCandidates(benchmark::State& state) {
    StripsProgram program(static_cast<int>(state.range(0)));
    const std::size_t stacks = static_cast<std::size_t>(state.range(1));
    if (makeStacks(program, stacks) != stacks) state.SkipWithError("the stacks were not made");
    std::size_t found = 0;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        program.now([&](WindowManager& wm) {
            const auto [canvas, display] = wm.currentCanvases().front();
            CALLGRIND_START_INSTRUMENTATION;
            const auto candidates = wm.hiddenStackAuditCandidates(canvas, display);
            CALLGRIND_STOP_INSTRUMENTATION;
            found = candidates.size();
        });
    }
    if (found != stacks) state.SkipWithError("not every hidden child was found");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(stack_audit_bench::BM_HiddenStackAuditCandidates)
    ->Args({50, 2})
    ->Args({500, 20})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

void BM_DecorateMinimapItems(benchmark::State& state) {
    StripsProgram program(static_cast<int>(state.range(0)));
    const std::size_t stacks = static_cast<std::size_t>(state.range(1));
    if (makeStacks(program, stacks) != stacks) state.SkipWithError("the stacks were not made");
    std::vector<MinimapItem> items;
    program.now([&](WindowManager& wm) {
        for (const auto& window : wm.currentCanvases().front().first->tiledWindows()) {
            MinimapItem item;
            item.id = window->windowID;
            items.push_back(item);
        }
    });
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        program.now([&](WindowManager& wm) {
            const auto [canvas, display] = wm.currentCanvases().front();
            CALLGRIND_START_INSTRUMENTATION;
            benchmark::DoNotOptimize(wm.decorateMinimapItems(items, *canvas, display));
            CALLGRIND_STOP_INSTRUMENTATION;
        });
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(stack_audit_bench::BM_DecorateMinimapItems)
    ->Args({50, 2})
    ->Args({500, 20})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace stack_audit_bench
