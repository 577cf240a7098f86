// The Mission Control chips on the simulated Mac (LocalHost, macOS 27, journal
// off, every Desktop named, Mission Control open with the chips placed):
// - one tracking tick (the on-screen window list, the tree walk, the chips
//   rule, no panel moved) with 16 Desktops on each of two displays (the chips
//   of the visible part of each row), against 4 Desktops on one: at most 5×;
// - the same tick of 4 Desktops against one poll tick of the detector (the
//   window-list read alone): reported, aiming under 4×.
// Under callgrind with --instr-atstart=no only the timed calls of the last
// round are counted: divide by that round's iterations.

#include "bench/ManagerBenchProcess.hpp"

#include "Kestrune/MissionControlLabelOverlay/MissionControlLabelOverlay.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <memory>
#include <string>

namespace mission_control_chips_bench {

using namespace kestrune;

/// `displays` displays side by side (1440 × 900) with `desktops` Desktops each; the Dock and WindowManager run.
sim::Scenario overviewScenario(int displays, int desktops) {
    sim::Scenario scenario = bench::oneDesktopScenario(0, OSVersion{27, 0, 0});
    scenario.state.displays.clear();
    SpaceId next = 1;
    for (int d = 0; d < displays; ++d) {
        sim::DisplayState display;
        display.id = static_cast<std::uint32_t>(d + 1);
        display.uuid = "DISPLAY-" + std::to_string(d);
        display.frame = Rect{1440.0 * d, 0, 1440, 900};
        for (int i = 0; i < desktops; ++i) display.desktops.push_back(sim::DesktopState{next++, sim::SpaceType::user, {}});
        display.current = display.desktops.front().id;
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
    return scenario;
}

struct OverviewProcess : bench::ManagerBenchProcess {
    OverviewProcess(int displays, int desktops) : ManagerBenchProcess(overviewScenario(displays, desktops)) {
        host->mainQueue().async([this] {
            overlay = std::make_unique<MissionControlLabelOverlay>(*context);
            overlay->nameForSpace = [](SpaceId space) { return std::optional<std::string>("Desktop " + std::to_string(space)); };
            overlay->enabled = true;
            overlay->refreshObservation();
        });
        world.advance(0);
        world.exposeAwake();
        world.advance(1.6);
    }
    ~OverviewProcess() {
        host->mainQueue().async([this] { overlay.reset(); });
        world.advance(0);
    }
    std::unique_ptr<MissionControlLabelOverlay> overlay;
};

void BM_TrackTick(benchmark::State& state) {
    const int displays = static_cast<int>(state.range(0)), desktops = static_cast<int>(state.range(1));
    OverviewProcess process(displays, desktops);
    // From 27 only the thumbnails of the visible row get chips.
    if (process.overlay->chipPanels.empty()) state.SkipWithError("the chips are not placed");
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        process.now([&](WindowManager&) { process.overlay->trackTick(); });
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(mission_control_chips_bench::BM_TrackTick)->Args({1, 4})->Args({2, 16})->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void BM_PollRead(benchmark::State& state) {
    OverviewProcess process(1, 4);
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        process.now([&](WindowManager&) {
            benchmark::DoNotOptimize(MissionControlLabelOverlay::shieldOnScreen(*process.context));
        });
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(mission_control_chips_bench::BM_PollRead)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace mission_control_chips_bench
