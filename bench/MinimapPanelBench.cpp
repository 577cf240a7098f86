// The minimap panels' own upkeep on LocalHost (journal off), the program's
// controller on the main lane, each iteration one turn of the lane; callgrind
// counts the calls alone on the lane, without the hop to it, which costs
// more than the dodge itself (the timed figures include it):
// - one step of a panel drag (the clamp, the frame write, the stall check,
//   and the move notice it causes), at most a tenth of
//   `scroll_tick_bench::BM_FullApply`;
// - waking every display's hidden panel (its fade-in and the fade-out it
//   arms) for 16 displays against 4, at most 5×; between iterations, not
//   counted, the clock runs past the fade-out so each wake starts hidden;
// - the layout apply's dodge of the focused window, at most 1/50 of
//   `BM_FullApply`: with the focus where it was (/0), and moving on and off
//   the bar every time (/1).

#include "Kestrune/Minimap/MinimapController.hpp"
#include "Kestrune/Minimap/ScrollPanel.hpp"
#include "bench/ManagerBenchProcess.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <string>
#include <vector>

namespace minimap_panel_bench {

using namespace kestrune;
using namespace kestrune::sim;

std::string displayUUID(int index) { return "MINIMAP-PANEL-" + std::to_string(index); }

/// `displays` displays of 1440 × 900 side by side, each showing its one Desktop; no windows.
Scenario displaysScenario(int displays) {
    Scenario scenario;
    for (int i = 0; i < displays; ++i) {
        DisplayState display;
        display.id = static_cast<std::uint32_t>(i + 1);
        display.uuid = displayUUID(i);
        display.frame = Rect{1440.0 * i, 0, 1440, 900};
        const auto desktop = static_cast<SpaceId>(i + 1);
        display.desktops.push_back(sim::DesktopState{desktop, sim::SpaceType::user, {}});
        display.current = desktop;
        scenario.state.displays.push_back(display);
    }
    scenario.state.trust.accessibility.insert("org.kestrune.Kestrune");
    return scenario;
}

/// The controller with a published state, and so a hidden panel, for every display.
struct Panels : bench::ManagerBenchProcess {
    explicit Panels(int displays) : ManagerBenchProcess(displaysScenario(displays)), count(displays) {
        now([this](WindowManager& wm) {
            controller = std::make_shared<MinimapController>(wm.context());
            for (int i = 0; i < count; ++i) controller->update(MinimapState{}, displayUUID(i));
        });
        // The first pictures are handed.
        world.advance(0.5);
    }
    ~Panels() {
        now([this](WindowManager&) { controller.reset(); });
    }
    int count;
    std::shared_ptr<MinimapController> controller;
};

void BM_PanelDragStep(benchmark::State& state) {
    Panels program(1);
    const std::string display = displayUUID(0);
    program.now([&](WindowManager&) {
        program.controller->wakeIfEnabled(display);
        program.controller->handleMouseDown(eventType::leftMouseDown, 0, {500, 60});
    });
    MinimapModel& model = *program.controller->slots().at(display)->model;
    bool right = true;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        program.now([&](WindowManager&) {
            CALLGRIND_START_INSTRUMENTATION;
            model.onDragMouse({right ? 540.0 : 500.0, 60});
            CALLGRIND_STOP_INSTRUMENTATION;
        });
        right = !right;
    }
    if (!program.controller->slots().at(display)->userMoved) state.SkipWithError("the drag did not move the panel");
}

BENCHMARK(minimap_panel_bench::BM_PanelDragStep)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void BM_WakeEveryDisplay(benchmark::State& state) {
    Panels program(static_cast<int>(state.range(0)));
    std::int64_t shown = 0;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        program.now([&](WindowManager&) {
            CALLGRIND_START_INSTRUMENTATION;
            for (int i = 0; i < program.count; ++i) program.controller->fadeIn(displayUUID(i));
            CALLGRIND_STOP_INSTRUMENTATION;
        });
        state.PauseTiming();
        shown += static_cast<std::int64_t>(program.controller->shownSlots().size());
        // Past the delay of 2 s and the fade-out of 0.45 s: every panel hidden again.
        program.world.advance(3);
        state.ResumeTiming();
    }
    if (shown != state.iterations() * state.range(0)) state.SkipWithError("not every panel was shown");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(minimap_panel_bench::BM_WakeEveryDisplay)->Arg(4)->Arg(16)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void BM_AvoidFocusedWindow(benchmark::State& state) {
    Panels program(1);
    const std::string display = displayUUID(0);
    program.now([&](WindowManager&) { program.controller->wakeIfEnabled(display); });
    // Top-left: the visible frame below the menu bar, and a window over the bar at the bottom.
    const Rect visible{0, 25, 1440, 875};
    const Rect lowerHalf{0, 450, 1440, 450};
    const bool moving = state.range(0) != 0;
    program.now([&](WindowManager&) { program.controller->avoidFocusedWindow(lowerHalf, display, visible); });
    bool aside = true;
    std::int64_t moves = 0;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        if (moving) aside = !aside;
        program.now([&](WindowManager&) {
            CALLGRIND_START_INSTRUMENTATION;
            moves += program.controller->avoidFocusedWindow(aside ? std::optional(lowerHalf) : std::nullopt, display, visible);
            CALLGRIND_STOP_INSTRUMENTATION;
        });
    }
    if (moves != (moving ? state.iterations() : 0)) state.SkipWithError("the panel did not move as the focus asked");
}

BENCHMARK(minimap_panel_bench::BM_AvoidFocusedWindow)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace minimap_panel_bench
