// Chord drag frames on the simulated Mac.
// - One drag frame with a live-slot change and its reflow
//   (`updateChordDragTarget`, whose live slot asks for the drag reflow) on a
//   desktop of 40 hosted windows against 4: within 12x, so a frame grows
//   linearly with the strip. The pointer swings the second window across its
//   neighbour's centre, so every frame moves it to another slot; frames are
//   0.03 s apart, past the reflow's throttle, so each slot change reflows at
//   once.

#include "bench/EditorStrip.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace chord_drag_bench {

using namespace kestrune;

void BM_DragFrameWithSlotChange(benchmark::State& state) {
    const auto windows = state.range(0);
    bench::ManagerBenchProcess process(bench::editorStripScenario(windows, 27));
    const SpaceKey key = bench::editorStripKey;
    bench::placeEditorStrip(process, windows);
    process.world.runUntilIdle();
    bool ready = false;
    Point press;
    double swing = 0;
    std::shared_ptr<ManagedWindow> dragged;
    process.now([&](WindowManager& wm) {
        const auto canvas = wm.model.canvases.at(key);
        const DisplayInfo display = *displayInfoForUUID(wm.context().displayModel(), "BENCH-1");
        const auto host = wm.model.tileHosts.host(101);
        if (!host || !host->admitted) return;
        press = Point{host->presented.midX(), 300};
        swing = host->presented.width() + 200;
        dragged = canvas->windows[1];
        wm.startChordDrag(ChordDragController::Kind::move, ChordDragHit{canvas, display, dragged, host->presented},
                          press);
        ready = wm.chordDrag().has_value();
    });
    if (!ready) {
        state.SkipWithError("no hosted window to drag");
        return;
    }
    bool right = false;
    std::int64_t moved = 0;
    std::int64_t reflowed = 0;
    for (auto _ : state) {
        right = !right;
        process.now([&](WindowManager& wm) {
            const auto& canvas = wm.model.canvases.at(key);
            const auto before = canvas->tiledIndex(dragged);
            wm.updateChordDragTarget({press.x + (right ? swing : -10), press.y});
            moved += canvas->tiledIndex(dragged) != before;
            // A reflow that ran arms the desktop's throttle.
            reflowed += static_cast<std::int64_t>(wm.drag.reflowThrottled.count(key));
        });
        state.PauseTiming();
        process.world.advance(0.03);
        state.ResumeTiming();
    }
    if (moved != state.iterations() || reflowed != state.iterations())
        state.SkipWithError("a frame moved no slot or ran no reflow");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(chord_drag_bench::BM_DragFrameWithSlotChange)->Arg(4)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace chord_drag_bench
