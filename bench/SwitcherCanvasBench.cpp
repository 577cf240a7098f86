// The switcher's canvas board and its quick-jump map.
// - BM_BoardEvent: one Command wheel line over the canvas panel, zooming in
//   and out by turns, handled and the camera published, with the commit
//   point after it; on a started program of 50 windows over 4 Desktops.
//   Within 1 % of a 120 Hz frame (83 µs).
// - BM_SwitcherSpatialJumpMap: the label map of a shown switcher's desktop
//   of 10 or 100 windows every one of which the quick-jump check keeps; 100
//   at most 12× 10, and at most 2× menu_bar_bench::BM_QuickJumpTargets of
//   the same size in the same run.

#include "bench/ManagerBenchProcess.hpp"
#include "Kestrune/Switcher/KeyablePanel.hpp"
#include "Kestrune/Switcher/SwitcherController.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <set>

namespace switcher_canvas_bench {

using namespace kestrune;
using namespace kestrune::bench;

sim::Scenario canvasBenchScenario() {
    sim::Scenario scenario = spreadScenario(50, 4, true);
    scenario.state.os = sim::Scenario{}.state.os;
    return scenario;
}

struct CanvasProgram : ManagerBenchProcess {
    CanvasProgram()
        : ManagerBenchProcess(canvasBenchScenario(), [](WindowManager& wm) { wm.awaitAccessibilityTrust(); }) {
        world.advanceUntil([&] { return manager && manager->startup.started; }, 10);
        world.advance(2.0);
        now([this](WindowManager& wm) {
            switcher = SwitcherController::make(context.get());
            wm.collaborators.switcher = switcher;
            switcher->show(false, false, true);
            panel = switcher->panels.begin()->second;
            switcher->model.camera.board = Size{6000, 4000};
            switcher->model.camera.visible = Rect{0, 0, 1440, 900};
        });
    }
    ~CanvasProgram() {
        now([this](WindowManager& wm) {
            switcher->hide(false, false);
            wm.collaborators.switcher = nullptr;
            panel.reset();
            switcher.reset();
        });
    }
    CanvasProgram(const CanvasProgram&) = delete;
    CanvasProgram& operator=(const CanvasProgram&) = delete;

    std::shared_ptr<SwitcherController> switcher;
    std::shared_ptr<KeyablePanel> panel;
};

void BM_BoardEvent(benchmark::State& state) {
    CanvasProgram program;
    PanelEvent event;
    event.kind = PanelEvent::Kind::scrollWheel;
    event.location = Point{700, 450};
    event.modifierFlags = 0x100000;
    double line = 1;
    for (auto _ : state) {
        event.scrollingDeltaY = line;
        line = -line;
        program.now([&](WindowManager&) { benchmark::DoNotOptimize(program.switcher->handleBoardEvent(event, program.panel)); });
    }
}
BENCHMARK(switcher_canvas_bench::BM_BoardEvent)->Unit(benchmark::kMicrosecond);

void BM_SwitcherSpatialJumpMap(benchmark::State& state) {
    const auto windows = static_cast<WindowNumber>(state.range(0));
    const auto controller = SwitcherController::make(nullptr);
    SwitcherDesktop desktop;
    desktop.spaceID = 1;
    desktop.index = 1;
    desktop.isCurrent = true;
    for (WindowNumber i = 0; i < windows; ++i) {
        SwitcherWindow window;
        window.windowID = 1000 + i;
        window.app.pid = 600;
        window.appName = "Editor";
        window.title = "Window " + std::to_string(i);
        desktop.windows.push_back(window);
    }
    SwitcherMonitor monitor;
    monitor.index = 1;
    monitor.display.uuid = "BENCH-0000";
    monitor.desktops = {desktop};
    SwitcherSnapshot snapshot;
    snapshot.monitors = {monitor};
    controller->model.loadSnapshot(snapshot);
    controller->visible = true;
    controller->quickJumpTargetIsValid = [](const SwitcherTarget&) { return true; };
    std::set<int> every;
    for (int key = 0; key < 30; ++key) every.insert(key);
    for (auto _ : state) benchmark::DoNotOptimize(controller->spatialJumpMap("BENCH-0000", 1, every));
}
BENCHMARK(switcher_canvas_bench::BM_SwitcherSpatialJumpMap)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace switcher_canvas_bench
