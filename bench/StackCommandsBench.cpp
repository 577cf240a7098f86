// Stacking on the simulated Mac (LocalHost, macOS 27, every window hosted,
// journal off, the windows in four strips, the focus in the second):
// - stacking the focused window into the column on its left (taking it out
//   again puts it back where it was), end to end, on
//   50 windows, against lane_bench::BM_LaneFullApply/50 (one applyLayout of
//   the same board) of the same run: at most 1.5 times;
// - the same on 500 windows against 50: at most 12 times;
// - the fit test of a three-window column, 500 windows against 50: at most 12
//   times;
// - the split note drawn at 2×, beside desktop_pills_bench::RenderPillsAt2x/4:
//   at most that.
// Under callgrind with --instr-atstart=no only the timed calls are counted,
// the last round alone.
#include "Kestrune/Stacks/SplitNoteView.hpp"
#include "Kestrune/Stacks/StackCommands.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "bench/StripsBenchProcess.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <string>
#include <vector>

namespace stack_commands_bench {

using namespace kestrune;
using bench::StripsProgram;

std::string lastNote(StripsProgram& program) {
    std::string note;
    program.now([&](WindowManager& wm) { note = wm.notes.lastActionNote.value_or(""); });
    return note;
}

bool stackLeft(StripsProgram& program) {
    bool stacked = false;
    program.now([&](WindowManager& wm) { stacked = wm.stackFocused(StackEdit::Side::left); });
    program.world.advance(0.05);
    return stacked;
}

bool unstack(StripsProgram& program) {
    bool unstacked = false;
    program.now([&](WindowManager& wm) { unstacked = wm.unstackFocused(); });
    program.world.advance(0.05);
    return unstacked;
}

void BM_StackFocused(benchmark::State& state) {
    StripsProgram program(static_cast<int>(state.range(0)));
    if (program.tiledCount != static_cast<std::size_t>(program.windowCount) || program.focused == 0)
        state.SkipWithError("the windows were not tiled in strips");
    program.reconcile();
    // Each round stacks and takes the window out again: both must work twice over.
    for (int round = 0; round < 2; ++round) {
        if (!stackLeft(program)) state.SkipWithError(("the window did not stack: " + lastNote(program)).c_str());
        if (!unstack(program)) state.SkipWithError(("the window did not unstack: " + lastNote(program)).c_str());
    }
    std::int64_t refused = 0;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        state.PauseTiming();
        program.reconcile();
        state.ResumeTiming();
        CALLGRIND_START_INSTRUMENTATION;
        const bool stacked = stackLeft(program);
        CALLGRIND_STOP_INSTRUMENTATION;
        state.PauseTiming();
        if (!stacked || !unstack(program)) ++refused;
        state.ResumeTiming();
    }
    if (refused) state.SkipWithError(("a stack or unstack was refused: " + lastNote(program)).c_str());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(stack_commands_bench::BM_StackFocused)
    ->Arg(50)
    ->Arg(500)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

void BM_StackFits(benchmark::State& state) {
    StripsProgram program(static_cast<int>(state.range(0)));
    if (program.tiledCount != static_cast<std::size_t>(program.windowCount) || program.focused == 0)
        state.SkipWithError("the windows were not tiled in strips");
    std::vector<WindowNumber> members;
    LaneID lane;
    program.now([&](WindowManager& wm) {
        const Canvas& canvas = *wm.currentCanvases().front().first;
        lane = canvas.laneOf.at(program.focused);
        const auto strip = canvas.laneMembers(lane);
        for (std::size_t i = 0; i + 1 < strip.size() && members.size() < 3; ++i)
            if (strip[i]->windowID == program.focused || !members.empty()) members.push_back(strip[i]->windowID);
    });
    if (members.size() != 3) state.SkipWithError("no three windows after the focused one");
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        program.now([&](WindowManager& wm) {
            const auto [canvas, display] = wm.currentCanvases().front();
            CALLGRIND_START_INSTRUMENTATION;
            benchmark::DoNotOptimize(wm.stackFits(members, lane, *canvas, display));
            CALLGRIND_STOP_INSTRUMENTATION;
        });
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(stack_commands_bench::BM_StackFits)
    ->Arg(50)
    ->Arg(500)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

void BM_SplitNoteRenderAt2x(benchmark::State& state) {
    TextSystem text;
    const std::string message = StackCommands::cannotFitNote;
    const Size size = SplitNoteView::contentSize(message, text);
    ViewHost host(text, [] { return 0.0; });
    host.setRoot([&] { return SplitNoteView::build(message, text); }, size.width);
    ViewSurface surface(size, 2);
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        host.rebuild();
        host.render(surface);
        CALLGRIND_STOP_INSTRUMENTATION;
        benchmark::DoNotOptimize(surface.cairo());
    }
}
BENCHMARK(stack_commands_bench::BM_SplitNoteRenderAt2x)->Unit(benchmark::kMicrosecond);

}  // namespace stack_commands_bench
