// The Mission Control detector's poll and the desktop names store on the
// simulated Mac (LocalHost, journal off, macOS 27, one display):
// - one poll tick that reads an on-screen window list of 200 windows and
//   finds no shield, against the same tick skipped as idle (the idle-skip
//   switch on, Mission Control closed, the last read 0.5 s ago, no input for
//   3 s): the skip under a twentieth;
// - the read tick on 200 windows against 20: at most 12×;
// - one user rename in the names store (`setName`, persisted whole with
//   synchronize) with 16 names stored against 4: at most 5×.
// Under callgrind with --instr-atstart=no only the timed calls of the last
// round are counted: divide by that round's iterations.

#include "bench/ManagerBenchProcess.hpp"

#include "Kestrune/DesktopNaming/DesktopNamesStore.hpp"
#include "Kestrune/MissionControlLabelOverlay/MissionControlLabelOverlay.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <memory>

namespace mission_control_poll_bench {

using namespace kestrune;

struct PollProgram : bench::ManagerBenchProcess {
    explicit PollProgram(int windows) : ManagerBenchProcess(bench::oneDesktopScenario(windows, OSVersion{27, 0, 0})) {
        now([this](WindowManager&) { overlay = std::make_unique<MissionControlLabelOverlay>(*context); });
    }
    ~PollProgram() {
        now([this](WindowManager&) { overlay.reset(); });
    }
    /// The tick's conditions: idle-skipped or reading.
    void prepare(bool idle) {
        world.setIdle(3);
        now([this, idle](WindowManager&) {
            context->benchSwitches().set(BenchSwitch::mcpollidle, idle);
            context->deadlines().missionControlPollQuietUntil = 0;
            overlay->lastBackdropRead = host->processInfo().uptime() - 0.5;
        });
    }
    std::unique_ptr<MissionControlLabelOverlay> overlay;
};

void BM_PollTick(benchmark::State& state) {
    PollProgram program(static_cast<int>(state.range(0)));
    const bool idle = state.range(1) != 0;
    program.prepare(idle);
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        program.now([&](WindowManager&) { program.overlay->pollBackdrop(); });
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    if (program.overlay->missionControlOpen) state.SkipWithError("a shield was seen");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(mission_control_poll_bench::BM_PollTick)
    ->ArgNames({"windows", "idle"})
    ->Args({200, 0})
    ->Args({20, 0})
    ->Args({200, 1})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

void BM_StoreSetName(benchmark::State& state) {
    bench::ManagerBenchProcess program(bench::oneDesktopScenario(1));
    const auto stored = static_cast<SpaceId>(state.range(0));
    program.now([&](WindowManager& wm) {
        for (SpaceId space = 1; space <= stored; ++space)
            wm.desktopNames->setName("Desktop name " + std::to_string(space), space, DesktopNameSource::user);
    });
    bool flip = false;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        flip = !flip;
        CALLGRIND_START_INSTRUMENTATION;
        program.now([&](WindowManager& wm) { wm.desktopNames->setName(flip ? "Atlas" : "Bronze", 1, DesktopNameSource::user); });
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(mission_control_poll_bench::BM_StoreSetName)->Arg(4)->Arg(16)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace mission_control_poll_bench
