// One frame of a canvas scroll against a full apply of the same canvas, on
// the simulated Mac (LocalHost, journal off), with 40 windows tiled on one
// desktop. Each iteration moves the stored offset by a window's width and
// applies: with `tick` true and no read-back, as the scroll ticker does, or
// as a settle does. The tick should cost at most a third of the full apply.
// The hosted variants run the same forty windows on macOS 27, where each is
// shown through its own tile host: a hosted tick writes container
// translations only; it is held against the unhosted full apply of the same
// run, and reports the Accessibility calls it makes (none: with no event
// since the last full apply, it decides native full-screen ownership on that
// apply's answers).

#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "bench/ManagerBenchProcess.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <string>

namespace scroll_tick_bench {

using namespace kestrune;
using namespace kestrune::sim;

struct Program : bench::ManagerBenchProcess {
    explicit Program(bool hosted)
        : ManagerBenchProcess(bench::oneDesktopScenario(40, hosted ? std::optional(OSVersion{27, 0, 0}) : std::nullopt),
                              [](WindowManager& wm) { wm.awaitAccessibilityTrust(); }) {
        world.advanceUntil([&] { return manager && manager->startup.started; }, 5);
        world.advance(2.0);
    }

    /// Moves the offset one way or back, then applies as asked.
    void applyMoved(bool tick, bool forward) {
        now([&](WindowManager& wm) {
            auto [canvas, display] = wm.currentCanvases().front();
            canvas->setScrollOffset(canvas->scrollOffset() + (forward ? 700 : -700));
            wm.applyLayout(*canvas, display, {}, tick, !tick, std::nullopt);
        });
    }
    std::size_t tiled() {
        std::size_t count = 0;
        now([&](WindowManager& wm) { count = wm.currentCanvases().front().first->tiledWindows().size(); });
        return count;
    }
    std::size_t admittedHosts() {
        std::size_t count = 0;
        now([&](WindowManager& wm) {
            for (const auto& [window, host] : wm.model.tileHosts) count += host.admitted ? 1 : 0;
        });
        return count;
    }
    /// Accessibility calls (and of them, writes) of one tick each way, journalled
    /// apart, after a tick that follows the start's own window notices.
    std::pair<std::size_t, std::size_t> accessibilityCallsPerTick() {
        applyMoved(true, true);
        applyMoved(true, false);
        world.journal().setEnabled(true);
        const std::size_t from = world.journal().entries(host->pid()).size();
        applyMoved(true, true);
        applyMoved(true, false);
        std::size_t calls = 0;
        std::size_t writes = 0;
        const auto entries = world.journal().entries(host->pid());
        for (std::size_t i = from; i < entries.size(); ++i) {
            if (entries[i].method.rfind("ax.", 0) != 0) continue;
            ++calls;
            if (entries[i].method == "ax.setAttribute") ++writes;
        }
        world.journal().setEnabled(false);
        return {calls / 2, writes / 2};
    }
};

void scrollApply(benchmark::State& state, bool tick, bool hosted) {
    Program program(hosted);
    if (program.tiled() != 40) state.SkipWithError("the forty windows were not tiled");
    if (hosted) {
        if (program.admittedHosts() != 40) state.SkipWithError("the forty windows were not hosted");
        if (tick) {
            const auto [calls, writes] = program.accessibilityCallsPerTick();
            state.counters["axCalls"] = static_cast<double>(calls);
            state.counters["axWrites"] = static_cast<double>(writes);
        }
    }
    bool forward = true;
    // Each round starts the count again, so the profile holds the last round alone.
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state) {
        program.applyMoved(tick, forward);
        forward = !forward;
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    state.SetItemsProcessed(state.iterations());
}

// The hop onto the main lane and back that every iteration above pays around
// its apply, with nothing done there: what the CPU time holds beside the program.
void BM_HostedHop(benchmark::State& state) {
    Program program(true);
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state) program.now([](WindowManager&) {});
    CALLGRIND_STOP_INSTRUMENTATION;
    state.SetItemsProcessed(state.iterations());
}

void BM_ScrollTickApply(benchmark::State& state) { scrollApply(state, true, false); }
void BM_FullApply(benchmark::State& state) { scrollApply(state, false, false); }
void BM_HostedScrollTickApply(benchmark::State& state) { scrollApply(state, true, true); }
void BM_HostedFullApply(benchmark::State& state) { scrollApply(state, false, true); }
BENCHMARK(scroll_tick_bench::BM_ScrollTickApply)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(scroll_tick_bench::BM_FullApply)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(scroll_tick_bench::BM_HostedScrollTickApply)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(scroll_tick_bench::BM_HostedFullApply)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(scroll_tick_bench::BM_HostedHop)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace scroll_tick_bench
