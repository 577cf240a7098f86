// Sending windows to other desktops on the simulated Mac (LocalHost, the
// scenario's default macOS, journal off):
// - the display of a Space, with 16 Desktops against 4: at most 5 times;
// - the preparation every desktop send runs first (group check, send lock,
//   full-screen ownership, Space type, the host releases, the arrival record,
//   the Smart Strip claim), on 500 windows in groups of five against 50: at
//   most 12 times;
// - a bridged send of one window, from the command to the move issued,
//   against locating the window and one bridged move alone: at most 3 times.
// Under callgrind with --instr-atstart=no only the timed calls are counted,
// the last round alone.
#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Kestrune/WindowSending/DesktopSendPreparation.hpp"
#include "bench/ManagerBenchProcess.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <string>

namespace send_bench {

using namespace kestrune;

/// The program started on `windows` windows of Desktop 1, with `desktops`
/// Desktops on the display; the system's focus on the first window.
struct SendProgram : bench::ManagerBenchProcess {
    static sim::Scenario scenario(int windows, int desktops) {
        sim::Scenario s = bench::oneDesktopScenario(windows);
        for (int d = 2; d <= desktops; ++d)
            s.state.displays.front().desktops.push_back(sim::DesktopState{static_cast<SpaceId>(d), sim::SpaceType::user, {}});
        return s;
    }
    SendProgram(int windows, int desktops)
        : ManagerBenchProcess(scenario(windows, desktops), [](WindowManager& wm) { wm.awaitAccessibilityTrust(); }) {
        world.advanceUntil([&] { return manager && manager->startup.started; }, 5);
        world.advance(2.0);
        world.setFocusedWindow(600, first);
        world.activate(600);
        world.advance(1.0);
    }
    std::size_t tiled() {
        std::size_t count = 0;
        now([&](WindowManager& wm) {
            for (const auto& [canvas, display] : wm.currentCanvases()) count += canvas->tiledWindows().size();
        });
        return count;
    }

    WindowNumber first = 1000;
};

void BM_DisplayForSpace(benchmark::State& state) {
    const auto desktops = static_cast<int>(state.range(0));
    SendProgram program(4, desktops);
    const auto last = static_cast<SpaceId>(desktops);
    bool found = false;
    program.now([&](WindowManager& wm) { found = wm.displayForSpace(last).has_value(); });
    if (!found) state.SkipWithError("the last Desktop's display was not found");
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        program.now([&](WindowManager& wm) {
            CALLGRIND_START_INSTRUMENTATION;
            benchmark::DoNotOptimize(wm.displayForSpace(last));
            CALLGRIND_STOP_INSTRUMENTATION;
        });
    }
    state.counters["desktops"] = desktops;
}
BENCHMARK(send_bench::BM_DisplayForSpace)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

void BM_SendPreparation(benchmark::State& state) {
    const auto windows = static_cast<int>(state.range(0));
    SendProgram program(windows, 2);
    if (program.tiled() != static_cast<std::size_t>(windows)) state.SkipWithError("the windows were not tiled");
    // Every window but the sent one is in a group of five: the group check walks them all.
    program.now([&](WindowManager& wm) {
        Canvas& canvas = *wm.currentCanvases().front().first;
        for (int i = 1; i < windows; ++i)
            canvas.groupOf[program.first + static_cast<WindowNumber>(i)] = GroupID("group " + std::to_string(i / 5));
    });
    bool prepared = false;
    const auto prepare = [&](WindowManager& wm) {
        const auto located = wm.locateWindow(program.first);
        if (!located) return;
        DesktopSendPreparation preparation(wm);
        CALLGRIND_START_INSTRUMENTATION;
        prepared = preparation.prepare(*located->window, located->canvas->key, 2, std::nullopt);
        CALLGRIND_STOP_INSTRUMENTATION;
        preparation.undo(program.first);
    };
    program.now(prepare);
    if (!prepared) state.SkipWithError("the preparation refused the send");
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) program.now(prepare);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(send_bench::BM_SendPreparation)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

/// Sends the first window from Desktop 1 to Desktop 2 each round: `move`
/// answers whether the move was issued. Between rounds the World puts the
/// window back, and the program takes it onto Desktop 1's strip again.
template <class Move>
void sendFromTheStrip(benchmark::State& state, Move move) {
    SendProgram program(50, 2);
    if (program.tiled() != 50) state.SkipWithError("the windows were not tiled");
    const auto putBack = [&] {
        program.world.advance(1.0);
        program.world.moveWindowToManagedSpace(program.first, 1);
        program.now([](WindowManager& wm) { wm.refresh(true, true, std::nullopt); });
        program.world.advance(1.0);
    };
    const auto located = [&] {
        bool found = false;
        program.now([&](WindowManager& wm) { found = wm.locateWindow(program.first).has_value(); });
        return found;
    };
    for (int round = 0; round < 2; ++round) {
        bool issued = false;
        program.now([&](WindowManager& wm) { issued = move(wm, program.first, 2); });
        if (!issued) state.SkipWithError("the move was not issued");
        putBack();
        if (!located()) state.SkipWithError("the window did not come back onto the strip");
    }
    std::int64_t missed = 0;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        program.now([&](WindowManager& wm) {
            CALLGRIND_START_INSTRUMENTATION;
            benchmark::DoNotOptimize(move(wm, program.first, 2));
            CALLGRIND_STOP_INSTRUMENTATION;
        });
        state.PauseTiming();
        putBack();
        if (!located()) ++missed;
        state.ResumeTiming();
    }
    if (missed) state.SkipWithError("the window did not always come back onto the strip");
    state.SetItemsProcessed(state.iterations());
}

void BM_BridgedSend(benchmark::State& state) {
    sendFromTheStrip(state, [](WindowManager& wm, WindowNumber window, SpaceId space) {
        return wm.sendToSpace(window, space);
    });
}
BENCHMARK(send_bench::BM_BridgedSend)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void BM_LocateAndMove(benchmark::State& state) {
    sendFromTheStrip(state, [](WindowManager& wm, WindowNumber window, SpaceId space) {
        return wm.locateWindow(window).has_value() &&
               wm.context().spaceMover().moveWindowToSpace(static_cast<std::int32_t>(window), space);
    });
}
BENCHMARK(send_bench::BM_LocateAndMove)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace send_bench
