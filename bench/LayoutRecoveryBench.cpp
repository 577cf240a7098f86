// Layout recovery on the simulated Mac (LocalHost, macOS 27, journal off
// while timed):
// - BM_VerifyNothingFrozen against BM_HostAll, in the program started on 50
//   hosted windows: a verification pass with nothing frozen, which makes no
//   Accessibility or window-server call, against one host-all pass of the
//   same 50 windows in the same run: at most a hundredth;
// - BM_EditBracket/500/16 against /50/4: `beginLayoutEdit` and
//   `endLayoutEdit` around one window move (the move itself not counted), N
//   windows dealt over D Desktops, every window recorded: at most 12x; the
//   counter "axCalls" is the Accessibility calls of one bracket (journal),
//   none but the frame reads of floating windows, of which there are none;
// - BM_FreezeObservation/16 against /4: the freeze observation a refresh
//   makes with the topology unchanged, 50 windows over D Desktops: at most 5x;
// - BM_UpdateKept against BM_UpdateFirst: `updateRecoveryCheckpoint` of a
//   canvas of 50 windows whose records are all kept (one identity check a
//   window, no token: the counters "identityChecks" and "tokens"), beside the
//   first update of the same windows, which makes a token for each;
// - BM_VerifyFrozen/50 against /5: a verification pass over one frozen,
//   shown Desktop of N windows whose restore has not landed (the first
//   window is wider than the display, so every pass seats the Desktop again
//   and its read-back stops at that window): at most 12x; "axCalls" is one
//   pass's Accessibility calls (journal);
// - BM_PlacedElsewhere/500/16 against /50/4: `windowsRecoveryPlacesElsewhere`
//   for a canvas of N windows with D frozen checkpoint canvases, every window
//   pending: at most 12x; "elsewhere" is the size of the answer.
// Under callgrind with --instr-atstart=no only the timed calls are counted.
#include "bench/ManagerBenchProcess.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include "Kestrune/Canvas/Canvas.hpp"
#include "KestruneControl/Commands/CommandIdentity.hpp"

#include <memory>
#include <string>
#include <string_view>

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

/// Started and run long enough for the prewarm to reach every Desktop and
/// the recovery passes to record every window.
struct SpreadProgram : bench::ManagerBenchProcess {
    SpreadProgram(int windows, int desktops) : SpreadProgram(bench::spreadScenario(windows, desktops, true)) {}
    explicit SpreadProgram(sim::Scenario scenario)
        : ManagerBenchProcess(std::move(scenario), [](WindowManager& wm) { wm.awaitAccessibilityTrust(); }) {
        world.advanceUntil([&] { return manager && manager->startup.started; }, 5);
        world.advance(10.0);
    }
    /// Windows recorded over all the checkpoint's canvases.
    std::size_t recorded() {
        std::size_t out = 0;
        now([&](WindowManager& wm) {
            for (const auto& [key, canvas] : wm.sessionLayout().checkpoint.canvases) out += canvas.windows.size();
        });
        return out;
    }
    std::size_t journalSize() const { return world.journal().entries(host->pid()).size(); }
    /// Journalled calls from entry `from` on whose method starts with `prefix`.
    std::size_t journalled(std::size_t from, std::string_view prefix) const {
        std::size_t count = 0;
        const auto entries = world.journal().entries(host->pid());
        for (std::size_t i = from; i < entries.size(); ++i)
            if (std::string_view(entries[i].method).starts_with(prefix)) ++count;
        return count;
    }
};

void BM_EditBracket(benchmark::State& state) {
    const int windows = static_cast<int>(state.range(0));
    SpreadProgram program(windows, static_cast<int>(state.range(1)));
    if (program.recorded() != static_cast<std::size_t>(windows)) state.SkipWithError("not every window is recorded");
    const CommandIdentity right = *CommandIdentity::fromID("moveWindowRight");
    const CommandIdentity left = *CommandIdentity::fromID("moveWindowLeft");
    std::vector<LayoutRecovery::Canvas> before;
    // One bracket with the journal on: its Accessibility calls, the move's left out.
    program.world.journal().setEnabled(true);
    std::size_t from = program.journalSize();
    program.now([&](WindowManager& wm) { before = wm.beginLayoutEdit(); });
    std::size_t axCalls = program.journalled(from, "ax.");
    program.now([&](WindowManager& wm) { wm.performCommand(right, CommandOrigin::programmatic); });
    from = program.journalSize();
    program.now([&](WindowManager& wm) { wm.endLayoutEdit(before); });
    axCalls += program.journalled(from, "ax.");
    program.world.journal().setEnabled(false);
    program.world.advance(0.3);
    const std::size_t snapshots = before.size();
    bool toRight = false;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        program.now([&](WindowManager& wm) {
            CALLGRIND_START_INSTRUMENTATION;
            before = wm.beginLayoutEdit();
            CALLGRIND_STOP_INSTRUMENTATION;
        });
        state.PauseTiming();
        program.now([&](WindowManager& wm) { wm.performCommand(toRight ? right : left, CommandOrigin::programmatic); });
        state.ResumeTiming();
        program.now([&](WindowManager& wm) {
            CALLGRIND_START_INSTRUMENTATION;
            wm.endLayoutEdit(before);
            CALLGRIND_STOP_INSTRUMENTATION;
        });
        state.PauseTiming();
        program.world.advance(0.3);
        toRight = !toRight;
        state.ResumeTiming();
    }
    state.counters["axCalls"] = static_cast<double>(axCalls);
    state.counters["snapshots"] = static_cast<double>(snapshots);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(layout_recovery_bench::BM_EditBracket)
    ->Args({50, 4})
    ->Args({500, 16})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

void BM_FreezeObservation(benchmark::State& state) {
    const int desktops = static_cast<int>(state.range(0));
    SpreadProgram program(50, desktops);
    std::size_t recordedDesktops = 0;
    program.now([&](WindowManager& wm) { recordedDesktops = wm.sessionLayout().checkpoint.canvases.size(); });
    if (recordedDesktops != static_cast<std::size_t>(desktops)) state.SkipWithError("not every Desktop is recorded");
    std::uint64_t generation = 0;
    program.now([&](WindowManager& wm) { generation = wm.sessionLayout().checkpoint.generation; });
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        program.now([](WindowManager& wm) {
            CALLGRIND_START_INSTRUMENTATION;
            wm.freezeRecoveryCheckpoint(false, "observation-changed");
            CALLGRIND_STOP_INSTRUMENTATION;
        });
    }
    program.now([&](WindowManager& wm) {
        if (wm.sessionLayout().checkpoint.generation != generation) state.SkipWithError("an observation froze");
    });
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(layout_recovery_bench::BM_FreezeObservation)
    ->Arg(4)
    ->Arg(16)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

/// The canvas of the shown Desktop of a program started on 50 windows, all of them on it.
struct UpdateProgram : SpreadProgram {
    UpdateProgram() : SpreadProgram(50, 1) {}
    std::shared_ptr<Canvas> canvas() {
        std::shared_ptr<Canvas> out;
        now([&](WindowManager& wm) { out = wm.currentCanvases().front().first; });
        return out;
    }
    /// The identity checks and tokens of one update, read from the journal.
    void countOne(benchmark::State& state, const Canvas& canvas, bool first) {
        world.journal().setEnabled(true);
        const std::size_t from = journalSize();
        now([&](WindowManager& wm) {
            if (first) wm.sessionLayout().checkpoint.canvases.clear();
            wm.updateRecoveryCheckpoint(canvas);
        });
        state.counters["identityChecks"] = static_cast<double>(journalled(from, "ax.windowNumber"));
        state.counters["tokens"] = static_cast<double>(journalled(from, "ax.remoteTokenCreate"));
        world.journal().setEnabled(false);
    }
};

void BM_UpdateKept(benchmark::State& state) {
    UpdateProgram program;
    if (program.recorded() != 50) state.SkipWithError("not every window is recorded");
    const auto canvas = program.canvas();
    program.countOne(state, *canvas, false);
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        program.now([&](WindowManager& wm) {
            CALLGRIND_START_INSTRUMENTATION;
            wm.updateRecoveryCheckpoint(*canvas);
            CALLGRIND_STOP_INSTRUMENTATION;
        });
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(layout_recovery_bench::BM_UpdateKept)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void BM_UpdateFirst(benchmark::State& state) {
    UpdateProgram program;
    const auto canvas = program.canvas();
    program.countOne(state, *canvas, true);
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        state.PauseTiming();
        program.now([](WindowManager& wm) { wm.sessionLayout().checkpoint.canvases.clear(); });
        state.ResumeTiming();
        program.now([&](WindowManager& wm) {
            CALLGRIND_START_INSTRUMENTATION;
            wm.updateRecoveryCheckpoint(*canvas);
            CALLGRIND_STOP_INSTRUMENTATION;
        });
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(layout_recovery_bench::BM_UpdateFirst)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

/// Every recorded Desktop frozen as a sleep leaves it, the session awake again.
void freezeAsSlept(SpreadProgram& program) {
    program.now([](WindowManager& wm) {
        wm.freezeRecoverySession("sleep");
        wm.recovery.recoverySleeping = false;
    });
}

void BM_VerifyFrozen(benchmark::State& state) {
    const int windows = static_cast<int>(state.range(0));
    sim::Scenario scenario = bench::spreadScenario(windows, 1, true);
    // Wider than the display: the read-back of the first window disagrees.
    scenario.state.apps.front().windows.front().min = Size{1500, 300};
    SpreadProgram program(std::move(scenario));
    if (program.recorded() != static_cast<std::size_t>(windows)) state.SkipWithError("not every window is recorded");
    freezeAsSlept(program);
    std::string key;
    program.now([&](WindowManager& wm) { key = *wm.sessionLayout().checkpoint.frozen.begin(); });
    const auto again = [&] {
        program.now([](WindowManager& wm) { wm.recovery.recoveryPlacements.clear(); });
    };
    // Two passes first: the full restore, then the first seating with its report.
    for (int pass = 0; pass < 2; ++pass) {
        again();
        program.now([](WindowManager& wm) { wm.verifyLayoutRecovery(); });
    }
    again();
    program.world.journal().setEnabled(true);
    const std::size_t from = program.journalSize();
    program.now([](WindowManager& wm) { wm.verifyLayoutRecovery(); });
    const std::size_t axCalls = program.journalled(from, "ax.");
    program.world.journal().setEnabled(false);
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        state.PauseTiming();
        again();
        state.ResumeTiming();
        program.now([](WindowManager& wm) {
            CALLGRIND_START_INSTRUMENTATION;
            wm.verifyLayoutRecovery();
            CALLGRIND_STOP_INSTRUMENTATION;
        });
    }
    program.now([&](WindowManager& wm) {
        const auto& saved = wm.sessionLayout().checkpoint;
        if (!saved.frozen.contains(key) || saved.pendingWindows.size() != static_cast<std::size_t>(windows))
            state.SkipWithError("the Desktop was released");
    });
    state.counters["axCalls"] = static_cast<double>(axCalls);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(layout_recovery_bench::BM_VerifyFrozen)
    ->Arg(5)
    ->Arg(50)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

void BM_PlacedElsewhere(benchmark::State& state) {
    const int windows = static_cast<int>(state.range(0));
    const int desktops = static_cast<int>(state.range(1));
    SpreadProgram program(windows, desktops);
    if (program.recorded() != static_cast<std::size_t>(windows)) state.SkipWithError("not every window is recorded");
    freezeAsSlept(program);
    // The shown Desktop's canvas holding every window of the display.
    std::unique_ptr<Canvas> all;
    program.now([&](WindowManager& wm) {
        all = std::make_unique<Canvas>(wm.currentCanvases().front().first->key);
        for (const auto& [key, canvas] : wm.model.canvases)
            for (const auto& window : canvas->windows) all->windows.push_back(window);
    });
    std::size_t elsewhere = 0;
    program.now([&](WindowManager& wm) { elsewhere = wm.windowsRecoveryPlacesElsewhere(*all).size(); });
    if (elsewhere == 0) state.SkipWithError("no window is placed elsewhere");
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        program.now([&](WindowManager& wm) {
            CALLGRIND_START_INSTRUMENTATION;
            benchmark::DoNotOptimize(wm.windowsRecoveryPlacesElsewhere(*all));
            CALLGRIND_STOP_INSTRUMENTATION;
        });
    }
    program.now([&](WindowManager&) { all.reset(); });
    state.counters["elsewhere"] = static_cast<double>(elsewhere);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(layout_recovery_bench::BM_PlacedElsewhere)
    ->Args({50, 4})
    ->Args({500, 16})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace layout_recovery_bench
