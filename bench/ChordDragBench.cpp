// Chord drag frames on the simulated Mac.
// - One drag frame with a live-slot change and its reflow
//   (`updateChordDragTarget`, whose live slot asks for the drag reflow) on a
//   desktop of 40 hosted windows against 4: within 12x, so a frame grows
//   linearly with the strip. The pointer swings the second window across its
//   neighbour's centre, so every frame moves it to another slot; frames are
//   0.03 s apart, past the reflow's throttle, so each slot change reflows at
//   once.

#include "bench/ManagerBenchProcess.hpp"

#include "Sim/Scenario/Scenario.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace chord_drag_bench {

using namespace kestrune;

sim::Scenario hostedStrip(std::int64_t windows) {
    std::string list;
    for (std::int64_t i = 0; i < windows; ++i) {
        if (i) list += ",";
        list += R"({ "id": )" + std::to_string(100 + i) + R"(, "element": )" + std::to_string(i + 1) +
                R"(, "title": "w)" + std::to_string(i) + R"(", "frame": [40, 60, 700, 600], "spaces": [1] })";
    }
    auto scenario = sim::Scenario::decode(R"({ "format": 1, "os": { "major": 27 },
      "displays": [ { "id": 1, "uuid": "BENCH-1", "frame": [0, 0, 1600, 1000], "menuBar": 25, "desktops": [1],
        "current": 1 } ],
      "apps": [ { "pid": 501, "bundle": "com.example.editor", "name": "Editor", "windows": [ )" +
                                              list + R"( ] } ],
      "trust": { "accessibility": ["org.kestrune.Kestrune"] } })",
                                          "bench.json");
    if (!scenario) throw std::runtime_error(scenario.error().text());
    return *scenario;
}

void BM_DragFrameWithSlotChange(benchmark::State& state) {
    const auto windows = state.range(0);
    bench::ManagerBenchProcess process(hostedStrip(windows));
    const SpaceKey key{"BENCH-1", 1};
    process.now([&](WindowManager& wm) {
        auto& canvas = wm.model.canvases[key];
        canvas = std::make_shared<Canvas>(key);
        const auto app = wm.context().host().workspace().application(501);
        for (std::int64_t i = 0; i < windows; ++i)
            canvas->windows.push_back(ManagedWindow::create(*app, AXElement{501, static_cast<std::uint64_t>(i + 1), 0},
                                                            static_cast<WindowNumber>(100 + i), "", 700));
        const DisplayInfo display = *displayInfoForUUID(wm.context().displayModel(), "BENCH-1");
        wm.applyLayout(*canvas, display, {}, false, true, std::nullopt);
    });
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
