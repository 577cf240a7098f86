// The end of a Mission Control curtain on the simulated Mac (LocalHost,
// macOS 27, journal off): a generation with its curtain Space, a cover and a
// plate on each display, cleaned up (panels out of the screen and the Space,
// plates closed, the Space destroyed and looked up by name), with 4 displays
// against 1: at most 5×. Only `cleanUp` is timed; the curtain is built again
// before each call. Under callgrind with --instr-atstart=no only the timed
// calls of the last round are counted: divide by that round's iterations.

#include "bench/ManagerBenchProcess.hpp"

#include "Kestrune/MissionControl/JQX246MissionControlCurtain.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace curtain_cleanup_bench {

using namespace kestrune;
using Curtain = JQX246MissionControlCurtain;

/// `displays` displays side by side (1440 × 900), one Desktop each.
sim::Scenario curtainScenario(int displays) {
    sim::Scenario scenario = bench::oneDesktopScenario(0, OSVersion{27, 0, 0});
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
    return scenario;
}

/// What a preparation leaves: the Space, then a plate and a cover a display inside it.
void raiseCurtain(ProcessContext& context, Curtain& curtain, std::uint64_t generation) {
    curtain.begin(generation);
    const std::string name = "org.kestrune.Kestrune.mc-curtain.BENCH";
    SpaceMover& mover = context.spaceMover();
    curtain.space = mover.createFloatHostSpace(name);
    curtain.spaceName = name;
    const Image picture = Image::rgba(4, 4, std::vector<std::uint8_t>(64, 40));
    for (const auto& display : DisplayInfo::all(context.displayModel())) {
        auto plate = Curtain::makePlatePanel(context, "Activating Mission Control…", display.screen.frame,
                                             display.frameFull.width());
        if (plate) {
            curtain.plates.push_back({display.uuid, display.frameFull, 1, plate->panel, plate->windowID});
            if (curtain.space) mover.addWindowsToSpace(plate->windowID, *curtain.space);
        }
        auto cover = Curtain::makeCoverPanel(context, "Activating Mission Control…", picture, display.frameFull,
                                             display.screen.frame);
        curtain.covers.push_back({display.uuid, cover.panel, cover.windowID});
        if (curtain.space) mover.addWindowsToSpace(cover.windowID, *curtain.space);
    }
}

void BM_CleanUp(benchmark::State& state) {
    bench::ManagerBenchProcess process(curtainScenario(static_cast<int>(state.range(0))));
    Curtain curtain;
    std::uint64_t generation = 0;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        ++generation;
        process.now([&](WindowManager&) { raiseCurtain(*process.context, curtain, generation); });
        if (curtain.covers.size() != static_cast<std::size_t>(state.range(0)) || !curtain.space)
            state.SkipWithError("the curtain did not go up");
        double seconds = 0;
        process.now([&](WindowManager&) {
            const auto start = std::chrono::steady_clock::now();
            CALLGRIND_START_INSTRUMENTATION;
            curtain.cleanUp(*process.context, generation, false);
            CALLGRIND_STOP_INSTRUMENTATION;
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        });
        state.SetIterationTime(seconds);
    }
    process.now([&](WindowManager&) { curtain.cleanUp(*process.context, 0, true); });
    state.SetItemsProcessed(state.iterations());
}
// Each round draws its covers afresh (a display's worth of pixels), so the rounds are counted.
BENCHMARK(curtain_cleanup_bench::BM_CleanUp)->Arg(1)->Arg(4)->Iterations(40)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace curtain_cleanup_bench
