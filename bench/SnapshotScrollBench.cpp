// A navigation step shown by a captured scene against a direct scroll tick of
// the same canvas, on the simulated Mac (LocalHost, journal off, macOS 27 with
// tile hosting unavailable, previews on), with 40 windows tiled on one
// desktop. Each iteration moves the offset by a window's width and offers it:
// to the scene (`SnapshotScrollController::begin`), or to the layout as the
// scroll ticker does. Goal: the served step costs at most a tenth of the tick.
// Also the scene's match against its canvas, for 40 windows against 4: linear
// (at most 12×).

#include "Kestrune/Diagnostics/BenchSwitches.hpp"
#include "Kestrune/Motion/SnapshotScrollController.hpp"
#include "Kestrune/Store/ConfigStore.hpp"
#include "bench/ManagerBenchProcess.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace snapshot_scroll_bench {

using namespace kestrune;
using namespace kestrune::sim;

Scenario tiledWindows(int count) {
    Scenario scenario;
    scenario.state.os = OSVersion{27, 0, 0};
    DisplayState display;
    display.id = 1;
    display.uuid = "DISPLAY-0";
    display.frame = Rect{0, 0, 1440, 900};
    display.scale = 1;
    display.desktops.push_back(sim::DesktopState{1, sim::SpaceType::user, {}});
    display.current = 1;
    scenario.state.displays.push_back(display);
    AppState app;
    app.pid = 600;
    app.bundle = "com.example.app";
    app.name = "App";
    for (int i = 0; i < count; ++i) {
        WindowState window;
        window.id = static_cast<WindowNumber>(1000 + i);
        window.element = static_cast<std::uint64_t>(i + 1);
        window.title = "Window " + std::to_string(i);
        window.frame = Rect{40, 60, 700, 600};
        window.spaces = {1};
        app.windows.push_back(window);
    }
    scenario.state.apps.push_back(app);
    scenario.state.trust.accessibility.insert("org.kestrune.Kestrune");
    scenario.state.trust.screenCapture.insert("org.kestrune.Kestrune");
    // No tile hosting: this runtime lacks the asynchronous perform.
    scenario.state.bridge.missing.insert("SLSAsynchronousBridgedWindowManagementOperation performWithWMBridgeDelegate");
    return scenario;
}

struct Program : bench::ManagerBenchProcess {
    explicit Program(int count)
        : ManagerBenchProcess(tiledWindows(count), [](WindowManager& wm) {
              wm.setTileHostFailed(true);
              wm.context().configStore().set("previews.enabled", JSONValue(true));
              wm.awaitAccessibilityTrust();
          }) {
        world.advanceUntil([&] { return manager && manager->startup.started; }, 5);
        world.advance(3.0);
    }

    /// Why no scene was made: the last snapshot scroll line.
    std::string lastSnapshotLine() {
        std::string found = "no scene was captured";
        for (const auto& line : context->logger().tailSnapshot())
            if (line.find("SNAPSHOTSCROLL") != std::string::npos || line.find("Snapshot scroll") != std::string::npos)
                found = line;
        return found;
    }
    bool sceneReady() {
        bool ready = false;
        now([&](WindowManager& wm) {
            auto [canvas, display] = wm.currentCanvases().front();
            ready = wm.snapshotScroll().sceneMatches(*canvas, display);
        });
        return ready;
    }
    void step(bool served, bool forward) {
        now([&](WindowManager& wm) {
            auto [canvas, display] = wm.currentCanvases().front();
            canvas->setScrollOffset(canvas->scrollOffset() + (forward ? 700 : -700));
            if (served) wm.snapshotScroll().begin(canvas, display, false);
            else wm.applyLayout(*canvas, display, {}, true, false, std::nullopt);
        });
    }
};

void navigationStep(benchmark::State& state, bool served) {
    Program program(40);
    if (!program.sceneReady()) {
        static std::string why;  // the message outlives the run
        why = program.lastSnapshotLine();
        state.SkipWithError(why.c_str());
    }
    // The tick's own offer to the scene would serve it: without snapshot
    // scrolling the offer is refused at once and the windows move.
    if (!served)
        program.now([](WindowManager& wm) {
            wm.context().benchSwitches().set(BenchSwitch::snapshot, false);
            wm.snapshotScroll().discardAll();
        });
    bool forward = true;
    for (auto _ : state) {
        program.step(served, forward);
        forward = !forward;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ServedBegin(benchmark::State& state) { navigationStep(state, true); }
void BM_DirectScrollTick(benchmark::State& state) { navigationStep(state, false); }

void BM_SceneMatches(benchmark::State& state) {
    Program program(static_cast<int>(state.range(0)));
    if (!program.sceneReady()) {
        static std::string why;  // the message outlives the run
        why = program.lastSnapshotLine();
        state.SkipWithError(why.c_str());
    }
    for (auto _ : state) {
        program.now([&](WindowManager& wm) {
            auto [canvas, display] = wm.currentCanvases().front();
            benchmark::DoNotOptimize(wm.snapshotScroll().sceneMatches(*canvas, display));
        });
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(snapshot_scroll_bench::BM_ServedBegin)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(snapshot_scroll_bench::BM_DirectScrollTick)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(snapshot_scroll_bench::BM_SceneMatches)->Arg(4)->Arg(40)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace snapshot_scroll_bench
