// The hand-back on quit, on the simulated Mac (LocalHost, macOS 27, the
// virtual clock, no application latency, journal off while timed), in the
// program started on N windows spread over the 16 Desktops of one display:
// - BM_HandBackForExit: handBackForExit(false) with every window the start
//   hosted, 500 against 50: within 12x; the counters give the hosts it met
//   and the milliseconds its "exit: returned " line logs;
// - BM_ExitHandBackFrames: the frame pass over N windows all inside their
//   display, 500 against 50: within 12x, with one frame read a window and no
//   write (the counters "reads" and "writes", read from the journal of one
//   pass before the timing).
// Under callgrind with --instr-atstart=no only the timed calls are counted.

#include "bench/ManagerBenchProcess.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Sim/Scenario/Scenario.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <memory>
#include <string>
#include <vector>

namespace exit_hand_back_bench {

using namespace kestrune;

constexpr int desktops = 16;

struct Program : bench::ManagerBenchProcess {
    explicit Program(int windows)
        : ManagerBenchProcess(bench::spreadScenario(windows, desktops, false), [](WindowManager& wm) { wm.awaitAccessibilityTrust(); }) {
        world.advanceUntil([&] { return manager && manager->startup.started; }, 5);
        // The prewarm reaches the Desktops not shown.
        world.advance(10.0);
    }
    std::vector<std::shared_ptr<Canvas>> canvases() {
        std::vector<std::shared_ptr<Canvas>> out;
        now([&](WindowManager& wm) {
            for (const auto& [key, canvas] : wm.model.canvases) out.push_back(canvas);
        });
        return out;
    }
    std::size_t journalled(std::size_t from, std::string_view method) const {
        std::size_t count = 0;
        const auto entries = world.journal().entries(host->pid());
        for (std::size_t i = from; i < entries.size(); ++i)
            if (entries[i].method == method) ++count;
        return count;
    }
    std::size_t journalled(std::size_t from, std::initializer_list<std::string_view> methods) const {
        std::size_t count = 0;
        for (const std::string_view method : methods) count += journalled(from, method);
        return count;
    }
    std::size_t journalSize() const { return world.journal().entries(host->pid()).size(); }
};

/// The milliseconds of the last "exit: returned " line; -1 without one.
double loggedMilliseconds(WindowManager& wm) {
    double out = -1;
    for (const std::string& line : wm.context().logger().tailSnapshot()) {
        const auto in = line.rfind(" in ");
        if (line.find("exit: returned ") == std::string::npos || in == std::string::npos) continue;
        out = std::stod(line.substr(in + 4));
    }
    return out;
}

void BM_HandBackForExit(benchmark::State& state) {
    const int windows = static_cast<int>(state.range(0));
    double hosts = 0;
    double milliseconds = 0;
    bool confirmed = true;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        state.PauseTiming();
        auto program = std::make_unique<Program>(windows);
        program->now([&](WindowManager& wm) { hosts = static_cast<double>(wm.model.tileHosts.size()); });
        state.ResumeTiming();
        program->now([&](WindowManager& wm) {
            CALLGRIND_START_INSTRUMENTATION;
            confirmed = wm.handBackForExit(false) && confirmed;
            CALLGRIND_STOP_INSTRUMENTATION;
        });
        state.PauseTiming();
        program->now([&](WindowManager& wm) { milliseconds = loggedMilliseconds(wm); });
        program.reset();
        state.ResumeTiming();
    }
    if (!confirmed) state.SkipWithError("the hand-back was not confirmed");
    state.counters["hosts"] = hosts;
    state.counters["loggedMs"] = milliseconds;
    state.SetItemsProcessed(state.iterations() * windows);
}
BENCHMARK(exit_hand_back_bench::BM_HandBackForExit)
    ->Arg(50)
    ->Arg(500)
    ->MeasureProcessCPUTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

void BM_ExitHandBackFrames(benchmark::State& state) {
    const int windows = static_cast<int>(state.range(0));
    Program program(windows);
    const auto canvases = program.canvases();
    std::size_t managed = 0;
    for (const auto& canvas : canvases) managed += canvas->windows.size();
    // One pass with the journal on: what it reads and writes.
    program.world.journal().setEnabled(true);
    const std::size_t from = program.journalSize();
    program.now([&](WindowManager& wm) { (void)wm.exitHandBackFrames(canvases, false, false); });
    state.counters["managed"] = static_cast<double>(managed);
    state.counters["reads"] =
        static_cast<double>(program.journalled(from, {"ax.copyAttribute", "ax.copyMultipleAttributes"}));
    state.counters["writes"] = static_cast<double>(program.journalled(from, "ax.setAttribute"));
    program.world.journal().setEnabled(false);
    WindowManager::HandBackCount counts;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        program.now([&](WindowManager& wm) {
            CALLGRIND_START_INSTRUMENTATION;
            counts = wm.exitHandBackFrames(canvases, false, false);
            CALLGRIND_STOP_INSTRUMENTATION;
        });
    }
    if (counts.returned != 0 || counts.unconfirmed != 0 || counts.leftInPlace != 0)
        state.SkipWithError("a window inside its display was counted");
    state.SetItemsProcessed(state.iterations() * windows);
}
BENCHMARK(exit_hand_back_bench::BM_ExitHandBackFrames)
    ->Arg(50)
    ->Arg(500)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace exit_hand_back_bench
