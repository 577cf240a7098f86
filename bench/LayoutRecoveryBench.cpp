// Layout recovery's verification on the simulated Mac (LocalHost, macOS 27,
// journal off while timed), in the program started on 50 hosted windows: a
// verification pass with nothing frozen, which makes no Accessibility or
// window-server call, against one host-all pass of the same 50 windows in
// the same run: at most a hundredth.
// Under callgrind with --instr-atstart=no only the timed calls are counted.
#include "bench/ManagerBenchProcess.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

namespace layout_recovery_bench {

using namespace kestrune;

struct RecoveryProgram : bench::StartedProgram {
    RecoveryProgram() : StartedProgram(50, OSVersion{27, 0, 0}) {}
};

void BM_VerifyNothingFrozen(benchmark::State& state) {
    RecoveryProgram program;
    std::size_t frozen = 1;
    program.now([&](WindowManager& wm) { frozen = wm.sessionLayout().checkpoint.frozen.size(); });
    if (frozen != 0) state.SkipWithError("a Desktop is frozen");
    program.world.journal().setEnabled(true);
    const std::size_t from = program.journalSize();
    program.now([](WindowManager& wm) { wm.verifyLayoutRecovery(); });
    const std::size_t calls = program.platformCalls(from);
    program.world.journal().setEnabled(false);
    if (calls != 0) state.SkipWithError("the pass called the platform");
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        program.now([](WindowManager& wm) {
            CALLGRIND_START_INSTRUMENTATION;
            wm.verifyLayoutRecovery();
            CALLGRIND_STOP_INSTRUMENTATION;
        });
    }
    state.counters["platformCalls"] = static_cast<double>(calls);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(layout_recovery_bench::BM_VerifyNothingFrozen)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void BM_HostAll(benchmark::State& state) {
    RecoveryProgram program;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        program.now([](WindowManager& wm) {
            auto [canvas, display] = wm.currentCanvases().front();
            const auto displays = DisplayInfo::all(wm.context().displayModel());
            CALLGRIND_START_INSTRUMENTATION;
            wm.hostAll(*canvas, display, displays, {}, std::nullopt, false, false);
            CALLGRIND_STOP_INSTRUMENTATION;
        });
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(layout_recovery_bench::BM_HostAll)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace layout_recovery_bench
