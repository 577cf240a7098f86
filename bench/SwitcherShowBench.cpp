// The switcher opening and closing on an in-process simulated Mac: the
// program started on one display of 4 or 16 Desktops with 50 or 500 windows
// dealt over them, a switcher controller as the window manager's.
// - BM_ShowHide: from hidden through the dispatcher's `toggleSwitcher` (focus
//   captured, settings read, the snapshot captured and the model rebuilt, the
//   panel made once and ordered front, the mode ranked), then a hide without
//   restoring focus; 500 windows at most 12× 50, 16 Desktops at most 5× 4.
// - BM_SwitcherModeCapture: the capture alone, in the switcher's mode, of the
//   same World. The show's own share (BM_ShowHide less it, same run) is at
//   most a third of it.
// - BM_ShowCommitHide: the show's commit point reached while the panel is
//   shown (its views built and drawn), then the hide; reported.
// Both run on the program's main lane, so the times are wall times. The
// panel is made and drawn by one show before the timed ones, so that a single
// round under callgrind (`--instr-atstart=no`, the instructions of the timed
// part alone) counts a steady show.

#include "bench/ManagerBenchProcess.hpp"
#include "Kestrune/Switcher/SwitcherController.hpp"
#include "Kestrune/SwitcherSnapshot/SwitcherCaptureModes.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <memory>

namespace switcher_show_bench {

using namespace kestrune;
using namespace kestrune::bench;

// The spread World on the default macOS, where tiles are not hosted: the
// switcher lists the windows themselves.
sim::Scenario showScenario(int windows, int desktops) {
    sim::Scenario scenario = spreadScenario(windows, desktops, true);
    scenario.state.os = sim::Scenario{}.state.os;
    return scenario;
}

struct ShownProgram : ManagerBenchProcess {
    ShownProgram(int windows, int desktops)
        : ManagerBenchProcess(showScenario(windows, desktops),
                              [](WindowManager& wm) { wm.awaitAccessibilityTrust(); }) {
        world.advanceUntil([&] { return manager && manager->startup.started; }, 10);
        world.advance(2.0);
        now([this](WindowManager& wm) {
            switcher = SwitcherController::make(context.get());
            wm.collaborators.switcher = switcher;
        });
    }
    ~ShownProgram() {
        now([this](WindowManager& wm) {
            wm.collaborators.switcher = nullptr;
            switcher.reset();
        });
    }
    ShownProgram(const ShownProgram&) = delete;
    ShownProgram& operator=(const ShownProgram&) = delete;

    std::shared_ptr<SwitcherController> switcher;
};

void BM_ShowHide(benchmark::State& state) {
    ShownProgram program(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::size_t targets = 0;
    // The panel is made and first drawn once, before the timed shows.
    program.now([&](WindowManager& wm) {
        (void)wm.performCommand(CommandIdentity(CommandIdentity::Kind::toggleSwitcher), CommandOrigin::hotkey);
    });
    program.now([&](WindowManager&) { program.switcher->hide(false, true); });
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        program.now([&](WindowManager& wm) {
            (void)wm.performCommand(CommandIdentity(CommandIdentity::Kind::toggleSwitcher), CommandOrigin::hotkey);
            targets += program.switcher->model.targets.size();
            program.switcher->hide(false, true);
        });
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    state.counters["targets"] = static_cast<double>(targets) / static_cast<double>(state.iterations());
}
BENCHMARK(switcher_show_bench::BM_ShowHide)
    ->Args({50, 4})
    ->Args({500, 4})
    ->Args({500, 16})
    ->Unit(benchmark::kMicrosecond);

// A show that stays up to its commit point: the panel's views built and
// drawn where they changed, then the hide (an ordered-out panel's views wait
// for its next show).
void BM_ShowCommitHide(benchmark::State& state) {
    ShownProgram program(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        program.now([&](WindowManager& wm) {
            (void)wm.performCommand(CommandIdentity(CommandIdentity::Kind::toggleSwitcher), CommandOrigin::hotkey);
        });
        program.now([&](WindowManager&) { program.switcher->hide(false, true); });
    }
}
BENCHMARK(switcher_show_bench::BM_ShowCommitHide)->Args({50, 4})->Unit(benchmark::kMicrosecond);

void BM_SwitcherModeCapture(benchmark::State& state) {
    ShownProgram program(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::size_t listed = 0;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        program.now([&](WindowManager&) {
            const SwitcherSnapshot snapshot =
                SwitcherSnapshot::capture(*program.context, SwitcherCaptureModes::switcher(program.switcher));
            for (const auto& monitor : snapshot.monitors)
                for (const auto& desktop : monitor.desktops) listed += desktop.windows.size();
            benchmark::DoNotOptimize(snapshot);
        });
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    state.counters["listed"] = static_cast<double>(listed) / static_cast<double>(state.iterations());
}
BENCHMARK(switcher_show_bench::BM_SwitcherModeCapture)
    ->Args({50, 4})
    ->Args({500, 4})
    ->Args({500, 16})
    ->Unit(benchmark::kMicrosecond);

}  // namespace switcher_show_bench
