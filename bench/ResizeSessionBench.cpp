// An edge-drag resize session on the simulated Mac.
// - One frame (the pointer tick, the growth write landing at once, the
//   presentation) on a strip of 40 hosted windows against 4: within 12x.
//   The dragged edge is between the first two windows; the pointer
//   alternates 40 points either way so every frame grows one window and
//   shrinks the other. The display-refresh pacing ("resizepace") is off, so
//   the frame lands in the same main-queue turn; between frames the clock
//   moves past the pointer throttle and the owed shrink write (untimed).

#include "bench/EditorStrip.hpp"

#include "Kestrune/Diagnostics/BenchSwitches.hpp"
#include "Sim/Scenario/Scenario.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <stdexcept>
#include <string>

namespace resize_session_bench {

using namespace kestrune;

constexpr double displayWidth = 1600;
constexpr double innerGap = 8;

void BM_ResizeSessionFrame(benchmark::State& state) {
    const int windows = static_cast<int>(state.range(0));
    bench::ManagerBenchProcess process(bench::editorStripScenario(windows, 27));
    const SpaceKey key{"BENCH-1", 1};
    bool started = false;
    // Each window in a container of its own, shown at its strip slot (most of them off the display).
    process.now([&](WindowManager& wm) {
        auto& canvas = wm.model.canvases[key];
        canvas = std::make_shared<Canvas>(key);
        const auto app = wm.context().host().workspace().application(501);
        SpaceMover& mover = wm.context().spaceMover();
        for (int i = 0; i < windows; ++i) {
            const WindowNumber wid = static_cast<WindowNumber>(100 + i);
            const AXElement element{501, static_cast<std::uint64_t>(1 + i), 0};
            canvas->windows.push_back(ManagedWindow::create(*app, element, wid, "w", 700));
            TileHost host;
            host.name = "com.example.editor.tile-host." + std::to_string(wid);
            host.space = mover.createTileHostSpace(host.name, {0, 0, displayWidth, 1000}).value_or(0);
            if (host.space == 0) continue;
            mover.addWindowsToSpace(wid, host.space);
            const Rect slot{innerGap + (700 + innerGap) * i, 60, 700, 600};
            host.key = key;
            host.clip = {0, 0, displayWidth, 1000};
            host.native = Rect{40, 60, 700, 600};
            host.presented = slot;
            mover.translate(host.space, slot.minX() - 40, 0);
            host.windowID = wid;
            host.pid = 501;
            host.element = element;
            host.admitted = true;
            wm.model.tileHosts.store(host);
        }
        wm.context().benchSwitches().set(BenchSwitch::resizepace, false);
        const auto placed = wm.canvasAndDisplay(key);
        if (!placed) return;
        ChordDragController::EdgeZone zone;
        zone.wid = 100;
        zone.leading = false;
        started = wm.beginResizeSession(zone, *placed->first, placed->second, Point{700, 500});
    });
    if (!started) {
        state.SkipWithError("no session");
        return;
    }
    double x = 700;
    for (auto _ : state) {
        x = x > 700 ? 660 : 740;
        CALLGRIND_START_INSTRUMENTATION;
        process.now([x](WindowManager& wm) { wm.updateResizeSession(Point{x, 500}); });
        CALLGRIND_STOP_INSTRUMENTATION;
        state.PauseTiming();
        process.world.advance(0.02);
        state.ResumeTiming();
    }
    std::int64_t drawn = 0;
    process.now([&](WindowManager& wm) {
        if (wm.resizeSession()) drawn = wm.resizeSession()->drawn;
    });
    if (drawn != static_cast<std::int64_t>(state.iterations())) state.SkipWithError("a pointer move drew no frame");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(resize_session_bench::BM_ResizeSessionFrame)
    ->Arg(4)
    ->Arg(40)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace resize_session_bench
