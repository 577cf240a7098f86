// The command bridge's reading and dispatch.
//
// Goals (bench/README.md): parsing the last form of the table ("tilingDump")
// at most 30× parsing the first ("preEnterMissionControl"): the forms are
// tried in order, one comparison each, and nothing is built before one
// matches; an unknown 4 KiB text at most 20× a 10-byte one; and "scrollLeft"
// through the bridge at most 1.2× `performCommand(scrollLeft)` called directly,
// on the program started on the simulated Mac.

#include "bench/ManagerBenchProcess.hpp"

#include "Kestrune/Diagnostics/BridgeCommandParser.hpp"
#include "Kestrune/Diagnostics/CommandBridge.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <string>

namespace command_bridge_bench {

using namespace kestrune;

void BM_ParseForm(benchmark::State& state) {
    const std::string command = state.range(0) == 0 ? "preEnterMissionControl" : "tilingDump";
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        auto parsed = parseBridgeCommand(command);
        CALLGRIND_STOP_INSTRUMENTATION;
        benchmark::DoNotOptimize(parsed);
    }
}
// 0: the first form, 1: the last.
BENCHMARK(command_bridge_bench::BM_ParseForm)->Arg(0)->Arg(1);

void BM_ParseUnknown(benchmark::State& state) {
    const std::string command(static_cast<std::size_t>(state.range(0)), 'q');
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        auto parsed = parseBridgeCommand(command);
        CALLGRIND_STOP_INSTRUMENTATION;
        benchmark::DoNotOptimize(parsed);
    }
}
BENCHMARK(command_bridge_bench::BM_ParseUnknown)->Arg(10)->Arg(4096);

/// The program started on six windows, with a bridge whose command handler
/// performs on it as the delegate's does.
struct BridgeProgram : bench::StartedProgram {
    BridgeProgram() : StartedProgram(6, OSVersion{27, 0, 0}) {
        host->mainQueue().async([this] {
            bridge = std::make_unique<CommandBridge>();
            std::weak_ptr<WindowManager> weak = manager;
            bridge->start(false, host->workspace(), context->logger(), [weak](const CommandIdentity& command) {
                if (auto strong = weak.lock()) strong->performCommand(command, CommandOrigin::bridge);
            });
        });
        world.runUntilIdle();
    }
    ~BridgeProgram() {
        host->mainQueue().async([this] { bridge.reset(); });
        world.advance(0.1);
    }
    std::unique_ptr<CommandBridge> bridge;
};

/// 0: `performCommand` directly; 1: the same command's text through the bridge.
void BM_ScrollLeft(benchmark::State& state) {
    BridgeProgram program;
    const bool throughBridge = state.range(0) == 1;
    const CommandIdentity left = *CommandIdentity::fromID("scrollLeft");
    const CommandIdentity right = *CommandIdentity::fromID("scrollRight");
    bool toLeft = true;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        program.now([&](WindowManager& wm) {
            CALLGRIND_START_INSTRUMENTATION;
            if (throughBridge) program.bridge->handle(std::string_view(toLeft ? "scrollLeft" : "scrollRight"));
            else wm.performCommand(toLeft ? left : right, CommandOrigin::bridge);
            CALLGRIND_STOP_INSTRUMENTATION;
        });
        state.PauseTiming();
        program.world.advance(0.5);
        toLeft = !toLeft;
        state.ResumeTiming();
    }
}
BENCHMARK(command_bridge_bench::BM_ScrollLeft)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace command_bridge_bench
