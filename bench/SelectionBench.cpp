// Selections and window groups on the simulated Mac (LocalHost, macOS 27,
// every window hosted, journal off):
// - a shift-click selection (`extend`) from the first tiled window to the
//   last, 500 windows against 50: at most 12 times;
// - the group member map of a 500-window canvas with 20 groups against 50
//   windows with 2: at most 12 times;
// - the group presentation over 16 Desktops against 4: at most 5 times;
// - arranging three selected columns evenly on a 50-window canvas, end to
//   end, against one applyLayout of that canvas in the same run: at most 1.5
//   times.
// Under callgrind with --instr-atstart=no only the timed calls are counted.
#include "Kestrune/Groups/GroupOperations.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "bench/StripsBenchProcess.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <memory>
#include <string>
#include <vector>

namespace selection_bench {

using namespace kestrune;
using bench::StripsProgram;

void BM_ApplySelectionExtend(benchmark::State& state) {
    StripsProgram program(static_cast<int>(state.range(0)), 1);
    if (program.tiledCount != static_cast<std::size_t>(program.windowCount))
        state.SkipWithError("the windows were not tiled");
    std::size_t selected = 0;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        program.now([&](WindowManager& wm) {
            auto [canvas, display] = wm.currentCanvases().front();
            const auto tiled = canvas->tiledWindows();
            canvas->selection.clear();
            wm.applySelection(*canvas, tiled.front()->windowID, SelectionIntent::toggle, display);
            CALLGRIND_START_INSTRUMENTATION;
            wm.applySelection(*canvas, tiled.back()->windowID, SelectionIntent::extend, display);
            CALLGRIND_STOP_INSTRUMENTATION;
            selected = canvas->selection.ids().size();
        });
    }
    if (selected != program.tiledCount) state.SkipWithError("the extend did not select the whole strip");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(selection_bench::BM_ApplySelectionExtend)
    ->Arg(50)
    ->Arg(500)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

std::shared_ptr<ManagedWindow> groupedWindow(std::uint32_t id) {
    RunningApp app;
    app.pid = 500 + static_cast<int>(id % 7);
    return ManagedWindow::create(app, AXElement{app.pid, id, 0}, id, "window " + std::to_string(id), 640);
}

/// `windows` windows, one column each but every seventh stacked on the one
/// before, with `groups` groups of five consecutive windows spread along it.
std::shared_ptr<Canvas> groupedCanvas(std::uint32_t windows, std::uint32_t groups, std::uint32_t firstID,
                                      SpaceId space) {
    auto canvas = std::make_shared<Canvas>(SpaceKey{bench::stripsDisplay, space});
    for (std::uint32_t i = 0; i < windows; ++i) {
        const std::uint32_t id = firstID + i;
        canvas->windows.push_back(groupedWindow(id));
        if (i % 7 == 6) {
            canvas->stackOf[id - 1] = StackID(std::to_string(id - 1));
            canvas->stackOf[id] = StackID(std::to_string(id - 1));
        }
    }
    const std::uint32_t stride = windows / groups;
    for (std::uint32_t g = 0; g < groups; ++g)
        for (std::uint32_t k = 0; k < 5 && g * stride + k < windows; ++k)
            canvas->groupOf[firstID + g * stride + k] = GroupID("group " + std::to_string(firstID + g));
    return canvas;
}

void BM_GroupMemberMap(benchmark::State& state) {
    const auto windows = static_cast<std::uint32_t>(state.range(0));
    const auto canvas = groupedCanvas(windows, windows == 500 ? 20 : 2, 1, 1);
    std::size_t members = 0;
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state) {
        const auto map = GroupOperations::memberMap(*canvas);
        members = map.size();
        benchmark::DoNotOptimize(map);
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    if (members == 0) state.SkipWithError("no group member was found");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(selection_bench::BM_GroupMemberMap)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_GroupPresentation(benchmark::State& state) {
    StripsProgram program(50, 1);
    const auto desktops = static_cast<std::uint32_t>(state.range(0));
    // Further Desktops of 50 windows with two groups each, beside the shown
    // one, which gets two groups as well.
    program.now([&](WindowManager& wm) {
        Canvas& shown = *wm.currentCanvases().front().first;
        const auto tiled = shown.tiledWindows();
        for (std::size_t i = 0; i < 5; ++i) {
            shown.groupOf[tiled[i]->windowID] = GroupID("shown a");
            shown.groupOf[tiled[25 + i]->windowID] = GroupID("shown b");
        }
        for (std::uint32_t d = 1; d < desktops; ++d) {
            auto canvas = groupedCanvas(50, 2, 10'000 * d, 100 + d);
            wm.model.canvases[canvas->key] = canvas;
        }
    });
    std::size_t members = 0;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        program.now([&](WindowManager& wm) {
            CALLGRIND_START_INSTRUMENTATION;
            const auto presented = wm.groupPresentation();
            CALLGRIND_STOP_INSTRUMENTATION;
            members = presented.size();
            benchmark::DoNotOptimize(presented);
        });
    }
    if (members < desktops * 10) state.SkipWithError("the groups of every Desktop were not presented");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(selection_bench::BM_GroupPresentation)
    ->Arg(4)
    ->Arg(16)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

/// Selects the focused window's column and the two after it.
void selectThreeColumns(StripsProgram& program) {
    program.now([&](WindowManager& wm) {
        auto [canvas, display] = wm.currentCanvases().front();
        canvas->selection.clear();
        const auto tiled = canvas->tiledWindows();
        const auto focused = canvas->focusedIndex;
        for (std::int64_t i = focused; i < focused + 3 && i < static_cast<std::int64_t>(tiled.size()); ++i)
            canvas->selection.toggle(tiled[static_cast<std::size_t>(i)]->windowID);
    });
}

void BM_ArrangeThreeColumns(benchmark::State& state) {
    StripsProgram program(50, 1);
    if (program.tiledCount != 50) state.SkipWithError("the windows were not tiled");
    std::int64_t refused = 0;
    std::string note;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        state.PauseTiming();
        selectThreeColumns(program);
        program.reconcile();
        state.ResumeTiming();
        program.now([&](WindowManager& wm) {
            auto [canvas, display] = wm.currentCanvases().front();
            CALLGRIND_START_INSTRUMENTATION;
            const bool arranged = wm.arrangeStrip(*canvas, display);
            CALLGRIND_STOP_INSTRUMENTATION;
            if (!arranged) ++refused, note = wm.notes.lastActionNote.value_or("");
        });
    }
    if (refused) state.SkipWithError(("an arrange was refused: " + note).c_str());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(selection_bench::BM_ArrangeThreeColumns)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void BM_ApplyLayout(benchmark::State& state) {
    StripsProgram program(50, 1);
    if (program.tiledCount != 50) state.SkipWithError("the windows were not tiled");
    bool forward = true;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        program.now([&](WindowManager& wm) {
            auto [canvas, display] = wm.currentCanvases().front();
            canvas->setScrollOffset(canvas->scrollOffset() + (forward ? 700 : -700));
            CALLGRIND_START_INSTRUMENTATION;
            wm.applyLayout(*canvas, display, {}, false, true, std::nullopt);
            CALLGRIND_STOP_INSTRUMENTATION;
        });
        forward = !forward;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(selection_bench::BM_ApplyLayout)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace selection_bench
