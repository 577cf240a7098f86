// The drag-destination cue on its stage (macOS 27, LocalHost, journal off):
// a present that only moves the cue (one translation of its Space) against
// one that changes the destination's size (a redraw inside an update hold,
// the wait for the window server included). The move must cost at most a
// fifth of the resize, compared in one run. Times are the CPU of the whole
// process: the program's main lane is a thread of its own.

#include "bench/ManagerBenchProcess.hpp"
#include "Kestrune/Overlays/DragDestinationCue.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <ctime>

namespace drag_cue_bench {

using namespace kestrune;

double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void present(benchmark::State& state, bool resize) {
    bench::ManagerBenchProcess process(bench::oneDesktopScenario(1, OSVersion{27, 0, 0}));
    process.now([](WindowManager& wm) { wm.dragCue().present("Move to B", 77, 0.6f, std::nullopt, {100, 100, 400, 300}); });
    int step = 0;
    // Each round starts the count again, so the profile holds the last round alone.
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        ++step;
        const Rect frame = resize ? Rect{100, 100, 400.0 + step % 2 * 20, 300}
                                  : Rect{100.0 + step % 40, 100, 400, 300};
        const double start = processSeconds();
        CALLGRIND_START_INSTRUMENTATION;
        process.now([frame](WindowManager& wm) { wm.dragCue().present("Move to B", 77, 0.6f, std::nullopt, frame); });
        CALLGRIND_STOP_INSTRUMENTATION;
        state.SetIterationTime(processSeconds() - start);
    }
}

void StagePresentMove(benchmark::State& state) { present(state, false); }
void StagePresentResize(benchmark::State& state) { present(state, true); }
BENCHMARK(drag_cue_bench::StagePresentMove)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(drag_cue_bench::StagePresentResize)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace drag_cue_bench
