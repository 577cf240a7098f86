// An application's own title drag of a tiled window on the simulated Mac.
// - One drag frame as the program sees it: the window's move notice through
//   `observeNativeMoveOrResize` into the native drag reorder, on a strip of
//   40 windows against 4: within 12x, so a frame grows linearly with the
//   strip. The user holds the button on the second window's title bar and
//   the application moves the window (untimed) across the first window's
//   centre and back, so every frame moves it between the first two slots,
//   both on the screen. The strip is packed first: left unpacked, every
//   window has one canvas position, the first frame carries the window past
//   them all into the last slot, off the screen, and the reflow parks it
//   there, writing its frame; later frames are echoes of that write, then a
//   parked window's, and take no slot. Frames are 0.03 s apart, past the
//   reflow's throttle, so each one reflows at once.
//   The strip is placed natively (no tile hosting), where a title drag is
//   the application's and the program only follows it.

#include "bench/EditorStrip.hpp"

#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace native_title_drag_bench {

using namespace kestrune;

void BM_NativeTitleDragFrame(benchmark::State& state) {
    const auto windows = state.range(0);
    bench::ManagerBenchProcess process(bench::editorStripScenario(windows, 26));
    const SpaceKey key = bench::editorStripKey;
    bench::placeEditorStrip(process, windows);
    // Packed and placed again, so each window has a slot of its own.
    process.now([&](WindowManager& wm) {
        Canvas& canvas = *wm.model.canvases.at(key);
        pack(canvas, currentLayoutConfiguration(wm.settings()), wm.context().logger());
        wm.applyLayout(canvas, *displayInfoForUUID(wm.context().displayModel(), key.displayUUID), {}, false, true,
                       std::nullopt);
    });
    // Past the echo time of the layout's own writes.
    process.world.advance(1);
    process.world.runUntilIdle();

    const WindowNumber dragged = 101;
    const Rect start = process.world.window(dragged).window->frame;
    // Far enough left to pass the first window's centre; back near where it started.
    const double swing = start.width() + 200;
    process.world.setMouseButtons(1);
    std::shared_ptr<ManagedWindow> window;
    process.now([&](WindowManager& wm) {
        const auto canvas = wm.model.canvases.at(key);
        for (const auto& w : canvas->windows)
            if (w->windowID == dragged) window = w;
    });
    if (!window) {
        state.SkipWithError("no window to drag");
        return;
    }
    const AXElement element = window->element;

    bool left = false;
    std::int64_t moved = 0;
    std::int64_t reflowed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        left = !left;
        process.world.selfMove(dragged, start.offsetBy(left ? -swing : 10, 0));
        state.ResumeTiming();
        process.now([&](WindowManager& wm) {
            const auto& canvas = wm.model.canvases.at(key);
            const auto before = canvas->tiledIndex(window);
            wm.observeNativeMoveOrResize(element, false);
            moved += canvas->tiledIndex(window) != before;
            // A reflow that ran arms the desktop's throttle.
            reflowed += static_cast<std::int64_t>(wm.drag.reflowThrottled.count(key));
        });
        state.PauseTiming();
        process.world.advance(0.03);
        state.ResumeTiming();
    }
    process.world.setMouseButtons(0);
    // Both 1: every frame moved the window to another slot and reflowed.
    state.counters["moved"] = static_cast<double>(moved) / static_cast<double>(state.iterations());
    state.counters["reflowed"] = static_cast<double>(reflowed) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(native_title_drag_bench::BM_NativeTitleDragFrame)->Arg(4)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace native_title_drag_bench
