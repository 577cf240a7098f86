// The scratchpad on the simulated Mac (LocalHost, macOS 27, journal off while
// timed, the Labs switch on), in the program started on 50 hosted windows:
// - the scratchpad's sync with no member and the shelf hidden, which makes no
//   Accessibility or window-server call; with 40 members against 4: at most
//   12 times;
// - the scratchpad's routing of a command with the shelf hidden, against the
//   whole dispatch of that command in the same run: at most a hundredth;
// - returning every member, 40 against 4: at most 12 times;
// - Mission Control opening over the shown shelf, 40 members against 4: at
//   most 12 times.
// Under callgrind with --instr-atstart=no only the timed calls are counted.
#include "Kestrune/Scratchpad/ScratchpadShelf.hpp"
#include "KestruneControl/Commands/CommandIdentity.hpp"
#include "bench/ManagerBenchProcess.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <string>
#include <vector>

namespace scratchpad_bench {

using namespace kestrune;

struct PadProgram : bench::StartedProgram {
    PadProgram() : StartedProgram(50, OSVersion{27, 0, 0}) {
        now([](WindowManager& wm) { wm.setLabsScratchpad(true); });
    }
    /// Sends the first `count` windows to the scratchpad; how many went.
    int send(int count) {
        int sent = 0;
        for (int i = 0; i < count; ++i) {
            now([&](WindowManager& wm) { sent += wm.sendToScratchpad(static_cast<WindowNumber>(1000 + i)); });
            world.advance(0.05);
        }
        world.advance(1.0);
        return sent;
    }
    std::size_t members() {
        std::size_t out = 0;
        now([&](WindowManager& wm) { out = wm.scratchpad().members().size(); });
        return out;
    }
};

void BM_SyncScratchpad(benchmark::State& state) {
    PadProgram program;
    const int count = static_cast<int>(state.range(0));
    if (count > 0 && program.send(count) != count) state.SkipWithError("not every window went to the scratchpad");
    if (program.members() != static_cast<std::size_t>(count)) state.SkipWithError("the members are not all held");
    if (count == 0) {
        program.world.journal().setEnabled(true);
        const std::size_t from = program.journalSize();
        program.now([](WindowManager& wm) { wm.syncScratchpad(); });
        const std::size_t calls = program.platformCalls(from);
        program.world.journal().setEnabled(false);
        state.counters["platformCalls"] = static_cast<double>(calls);
        if (calls != 0) state.SkipWithError("the empty sync called the platform");
    }
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        program.now([](WindowManager& wm) {
            CALLGRIND_START_INSTRUMENTATION;
            wm.syncScratchpad();
            CALLGRIND_STOP_INSTRUMENTATION;
        });
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(scratchpad_bench::BM_SyncScratchpad)
    ->Arg(0)
    ->Arg(4)
    ->Arg(40)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

const CommandIdentity& routedCommand() {
    static const CommandIdentity command = *CommandIdentity::fromID("scrollRight");
    return command;
}

void BM_RouteCommand(benchmark::State& state) {
    PadProgram program;
    bool routed = false;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        program.now([&](WindowManager& wm) {
            CALLGRIND_START_INSTRUMENTATION;
            routed = wm.routeCommandToScratchpad(routedCommand()).has_value();
            CALLGRIND_STOP_INSTRUMENTATION;
        });
    }
    if (routed) state.SkipWithError("the hidden shelf took the command");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(scratchpad_bench::BM_RouteCommand)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void BM_CommandDispatch(benchmark::State& state) {
    PadProgram program;
    // Back and forth between two windows, so every dispatch moves the focus.
    const CommandIdentity left = *CommandIdentity::fromID("scrollLeft");
    bool right = true;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        program.now([&](WindowManager& wm) {
            CALLGRIND_START_INSTRUMENTATION;
            wm.performCommand(right ? routedCommand() : left, CommandOrigin::hotkey);
            CALLGRIND_STOP_INSTRUMENTATION;
        });
        state.PauseTiming();
        program.world.advance(0.3);
        right = !right;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(scratchpad_bench::BM_CommandDispatch)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void BM_ReturnAll(benchmark::State& state) {
    PadProgram program;
    const int count = static_cast<int>(state.range(0));
    std::int64_t failed = 0;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        state.PauseTiming();
        if (program.send(count) != count) ++failed;
        state.ResumeTiming();
        program.now([&](WindowManager& wm) {
            CALLGRIND_START_INSTRUMENTATION;
            if (!wm.returnAllFromScratchpad()) ++failed;
            CALLGRIND_STOP_INSTRUMENTATION;
        });
        state.PauseTiming();
        program.world.advance(1.0);
        if (program.members() != 0) ++failed;
        state.ResumeTiming();
    }
    if (failed) state.SkipWithError("a send or a return did not complete");
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(scratchpad_bench::BM_ReturnAll)
    ->Arg(4)
    ->Arg(40)
    ->MeasureProcessCPUTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// Mission Control opening over the shown shelf: every member's container is
// hidden and the shelf held. The shelf is shown again, untimed, between calls.
void BM_MissionControlHide(benchmark::State& state) {
    PadProgram program;
    const int count = static_cast<int>(state.range(0));
    if (program.send(count) != count) state.SkipWithError("not every window went to the scratchpad");
    const CommandIdentity toggle = *CommandIdentity::fromID("toggleScratchpad");
    std::int64_t failed = 0;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        state.PauseTiming();
        program.now([&](WindowManager& wm) {
            if (!wm.scratchpad().visible()) wm.performCommand(toggle, CommandOrigin::hotkey);
        });
        program.world.advance(1.0);
        program.now([&](WindowManager& wm) { failed += !wm.scratchpad().visible(); });
        state.ResumeTiming();
        program.now([&](WindowManager& wm) {
            CALLGRIND_START_INSTRUMENTATION;
            wm.scratchpadMissionControlChanged(true, true);
            CALLGRIND_STOP_INSTRUMENTATION;
        });
        state.PauseTiming();
        program.now([&](WindowManager& wm) {
            failed += wm.scratchpad().visible();
            wm.scratchpadMissionControlChanged(false, true);
        });
        program.world.advance(1.0);
        state.ResumeTiming();
    }
    if (failed) state.SkipWithError("the shelf was not shown, or not hidden by Mission Control");
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(scratchpad_bench::BM_MissionControlHide)
    ->Arg(4)
    ->Arg(40)
    ->MeasureProcessCPUTime()
    ->Iterations(5)
    ->Unit(benchmark::kMicrosecond);

}  // namespace scratchpad_bench
