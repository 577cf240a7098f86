// The snooze picker and the hand-back, in the program started on 50 windows
// on the simulated Mac (LocalHost):
// - one keystroke in the picker's field (the text read again, the date
//   picker, the message, the tree rebuilt, laid out and drawn at 2×): at most
//   a quarter of a 120 Hz frame, reported beside the minimap's Desktop pills
//   drawn at 2× for 4 Desktops in the same run;
// - the whole picker made, built, laid out and drawn at 2×: at most half a
//   frame;
// - `recoverSnoozes()` over 200 records against 20 (records of a process that
//   quit, each deleted without touching a window): at most 12 times.
// Under callgrind with --instr-atstart=no only the timed calls are counted.
#include "Kestrune/Snooze/WindowSnoozeController.hpp"
#include "Kestrune/Snooze/WindowSnoozePicker.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
#include "bench/ManagerBenchProcess.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <chrono>
#include <memory>
#include <string>

namespace snooze_picker_bench {

using namespace kestrune;
using namespace std::chrono_literals;

struct PickerProgram : bench::StartedProgram {
    PickerProgram() : StartedProgram(50) {}
    std::unique_ptr<WindowSnoozePicker> make() {
        auto picker = std::make_unique<WindowSnoozePicker>(*context, std::chrono::system_clock::now() + 1h, "notes.md",
                                                           std::nullopt, true);
        picker->viewHost().rebuild();
        return picker;
    }
};

void BM_Keystroke(benchmark::State& state) {
    PickerProgram program;
    std::unique_ptr<WindowSnoozePicker> picker;
    program.now([&](WindowManager&) { picker = program.make(); });
    ViewSurface surface(WindowSnoozePicker::contentSize, 2);
    // Each keystroke makes the text the next of a cycle, as typing and erasing the last character do.
    const std::string texts[] = {"2h3", "2h30", "2h30m", "2h30"};
    std::size_t next = 0;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        program.now([&](WindowManager&) {
            CALLGRIND_START_INSTRUMENTATION;
            picker->textChanged(texts[next]);
            picker->viewHost().render(surface);
            CALLGRIND_STOP_INSTRUMENTATION;
        });
        next = (next + 1) % std::size(texts);
        benchmark::DoNotOptimize(surface.cairo());
    }
    program.now([&](WindowManager&) { picker.reset(); });
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(snooze_picker_bench::BM_Keystroke)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void BM_BuildAndRenderAt2x(benchmark::State& state) {
    PickerProgram program;
    ViewSurface surface(WindowSnoozePicker::contentSize, 2);
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        program.now([&](WindowManager&) {
            CALLGRIND_START_INSTRUMENTATION;
            auto picker = program.make();
            picker->viewHost().render(surface);
            CALLGRIND_STOP_INSTRUMENTATION;
        });
        benchmark::DoNotOptimize(surface.cairo());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(snooze_picker_bench::BM_BuildAndRenderAt2x)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void BM_RecoverSnoozes(benchmark::State& state) {
    PickerProgram program;
    const int count = static_cast<int>(state.range(0));
    bool recovered = true;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        state.PauseTiming();
        program.now([&](WindowManager& wm) {
            const double deadline = WindowSnoozeController::seconds(std::chrono::system_clock::now()) + 7 * 86400;
            for (int i = 0; i < count; ++i) {
                WindowSnoozeRecord record;
                record.id = UUID::random();
                record.identity = WindowSnoozeIdentity{"boot", "session", 9999, 1, 0,
                                                       static_cast<WindowNumber>(5000 + i), {1, 2, 3}};
                record.deadline = deadline;
                wm.snoozes().insertForTesting(std::move(record), AXElement{9999, static_cast<std::uint64_t>(5000 + i), 0});
            }
        });
        state.ResumeTiming();
        program.now([&](WindowManager& wm) {
            CALLGRIND_START_INSTRUMENTATION;
            recovered = wm.snoozes().recoverSnoozes() && recovered;
            CALLGRIND_STOP_INSTRUMENTATION;
        });
    }
    if (!recovered) state.SkipWithError("a recovery left records pending");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(snooze_picker_bench::BM_RecoverSnoozes)->Arg(20)->Arg(200)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace snooze_picker_bench
