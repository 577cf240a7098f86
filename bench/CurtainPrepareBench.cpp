// A Mission Control curtain at work on the simulated Mac (LocalHost, macOS
// 27, capture latency 0, journal off, screen capture granted):
// - one `prepare` (plates in a fresh curtain Space, the shareable content,
//   one screenshot a display, the covers) on 4 displays against 1: at most
//   5× once the screenshots are taken out. The screenshots are sequential by
//   design, so their share is reported apart: BM_Capture takes the same
//   screenshots alone, and the ratio is of (prepare − capture);
// - one plate readiness round (the overview's groups read, `isReady` for
//   each waiting plate, none of them ready) with 4 plates against 1: at most 5×.
// Each prepared curtain is cleaned up outside the measurement. Under
// callgrind with --instr-atstart=no only the timed calls of the last round
// are counted: divide by that round's iterations.

#include "bench/ManagerBenchProcess.hpp"

#include "Kestrune/MissionControl/JQX246MissionControlCurtain.hpp"
#include "Platform/Capture/ScreenCapture.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace curtain_prepare_bench {

using namespace kestrune;
using Curtain = JQX246MissionControlCurtain;

/// `displays` displays side by side (1440 × 900), one Desktop each; the Dock
/// and WindowManager run; screen capture granted.
sim::Scenario curtainScenario(int displays) {
    sim::Scenario scenario = bench::oneDesktopScenario(1, OSVersion{27, 0, 0});
    scenario.state.displays.clear();
    for (int d = 0; d < displays; ++d) {
        sim::DisplayState display;
        display.id = static_cast<std::uint32_t>(d + 1);
        display.uuid = "DISPLAY-" + std::to_string(d);
        display.frame = Rect{1440.0 * d, 0, 1440, 900};
        display.desktops.push_back(sim::DesktopState{static_cast<SpaceId>(d + 1), sim::SpaceType::user, {}});
        display.current = static_cast<SpaceId>(d + 1);
        scenario.state.displays.push_back(display);
    }
    for (const auto& [pid, bundle] : {std::pair<Pid, const char*>{90, "com.apple.dock"}, {91, "com.apple.WindowManager"}}) {
        sim::AppState app;
        app.pid = pid;
        app.bundle = bundle;
        app.name = bundle;
        app.policy = ActivationPolicy::accessory;
        scenario.state.apps.push_back(app);
    }
    scenario.state.trust.screenCapture.insert("org.kestrune.Kestrune");
    return scenario;
}

struct CurtainProcess : bench::ManagerBenchProcess {
    explicit CurtainProcess(int displays) : ManagerBenchProcess(curtainScenario(displays)) {
        world.knobs().captureLatency = 0;
    }
    std::vector<DisplayInfo> displays() {
        std::vector<DisplayInfo> out;
        now([&](WindowManager&) { out = DisplayInfo::all(context->displayModel()); });
        return out;
    }
    /// Runs one preparation to its answer; its wall time.
    double prepare(std::uint64_t generation, const std::vector<DisplayInfo>& all) {
        curtain.begin(generation);
        Task<bool> task = curtain.prepare(*context, generation, all, {1000}, true, false, Curtain::Mode::missionControl,
                                          [] { return true; });
        const auto start = std::chrono::steady_clock::now();
        CALLGRIND_START_INSTRUMENTATION;
        host->mainQueue().async([&] { task.start(host->mainQueue()); });
        world.advanceUntil([&] { return task.isDone(); }, 1);
        CALLGRIND_STOP_INSTRUMENTATION;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ready = task.isDone() && *task.value();
        return seconds;
    }
    void cleanUp() {
        now([&](WindowManager&) { curtain.cleanUp(*context, 0, true); });
    }
    Curtain curtain;
    bool ready = false;
};

void BM_Prepare(benchmark::State& state) {
    CurtainProcess process(static_cast<int>(state.range(0)));
    const auto all = process.displays();
    std::uint64_t generation = 0;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        state.SetIterationTime(process.prepare(++generation, all));
        if (!process.ready) state.SkipWithError("the curtain was not ready");
        process.cleanUp();
    }
    state.SetItemsProcessed(state.iterations());
}
// Each preparation draws its covers (a display's worth of pixels): the rounds are counted.
BENCHMARK(curtain_prepare_bench::BM_Prepare)->Arg(1)->Arg(4)->Iterations(20)->UseManualTime()->Unit(benchmark::kMicrosecond);

/// The screenshots a preparation takes, alone: one a display, one after another.
void BM_Capture(benchmark::State& state) {
    CurtainProcess process(static_cast<int>(state.range(0)));
    const auto all = process.displays();
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        std::size_t answered = 0;
        const auto start = std::chrono::steady_clock::now();
        CALLGRIND_START_INSTRUMENTATION;
        process.host->mainQueue().async([&] {
            for (const auto& display : all)
                process.host->capture().captureDisplay(
                    display.displayID, Rect{0, 0, display.frameFull.width(), display.frameFull.height()},
                    static_cast<int>(display.frameFull.width() * 2), static_cast<int>(display.frameFull.height() * 2),
                    {}, process.host->mainQueue(), [&](Result<Image, CaptureError>) { ++answered; });
        });
        process.world.advanceUntil([&] { return answered == all.size(); }, 1);
        CALLGRIND_STOP_INSTRUMENTATION;
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(curtain_prepare_bench::BM_Capture)->Arg(1)->Arg(4)->Iterations(20)->UseManualTime()->Unit(benchmark::kMicrosecond);

/// One readiness round over the plates of a prepared curtain while Mission
/// Control is open but no display is ready yet.
void BM_ReadinessRound(benchmark::State& state) {
    CurtainProcess process(static_cast<int>(state.range(0)));
    process.world.knobs().readyDelay = 3600;
    process.prepare(1, process.displays());
    if (!process.ready) state.SkipWithError("the curtain was not ready");
    process.world.exposeAwake();
    process.world.advance(0.3);
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        process.now([&](WindowManager&) {
            benchmark::DoNotOptimize(process.curtain.readinessRound(*process.context, 1, Curtain::Mode::missionControl));
        });
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    if (!process.curtain.fadingPlates.empty()) state.SkipWithError("a plate was ready");
    process.cleanUp();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(curtain_prepare_bench::BM_ReadinessRound)->Arg(1)->Arg(4)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace curtain_prepare_bench
