// One left-dragged event with no gesture under way, through the simulated
// Mac's input pipeline to delivery with the chord drag's taps installed,
// against the same event through a tap that passes everything at the same
// location. The engine's own cost: at most 1.5x.

#include "bench/ManagerBenchProcess.hpp"

#include "Kestrune/Pointer/ChordDragInput.hpp"
#include "Platform/Graphics/Graphics.hpp"

#include <benchmark/benchmark.h>

#include <limits>

namespace chord_drag_tap_bench {

using namespace kestrune;
using namespace kestrune::sim;
using kestrune::bench::ManagerBenchProcess;

// Times a left-dragged event from injection to delivery on a simulated desktop with one window,
// once with ChordDragInput's taps and once with a tap that returns the event unchanged. Both
// benchmarks load the same scenario and share the dragEvents loop, so they differ in the taps
// alone. Each one installs its tap, lets the world settle, notes the number of received events,
// runs the loop and reports an error unless the count grew by exactly one per iteration. The tap
// is torn down only after that check.
constexpr const char* scenarioText = R"({ "format": 1, "os": { "major": 27 },
  "displays": [ { "id": 1, "uuid": "HHHHHHHH-7777", "frame": [0, 0, 1600, 1000], "menuBar": 25,
                  "desktops": [1], "current": 1 } ],
  "apps": [ { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
              "windows": [ { "id": 11, "element": 1, "title": "notes.md", "frame": [0, 25, 800, 975],
                             "spaces": [1] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

// The result is dereferenced directly, so the literal above must remain decodable when edited.
Scenario scenario() { return *Scenario::decode(scenarioText, "bench.json"); }

/// Drags back and forth inside the window, away from every zone.
void dragEvents(ManagerBenchProcess& process, benchmark::State& state) {
    bool forward = true;
    for (auto _ : state) {
        // Alternating between x 300 and 310 gives every event a position different from the last.
        process.world.mouseInput(cgEventType::leftMouseDragged, Point{forward ? 300.0 : 310.0, 500});
        // Draining inside the timed loop makes delivery part of the cost and finishes one event
        // before the next is sent.
        process.world.runUntilIdle(1);
        forward = !forward;
    }
}

void BM_ChordDragTapDragged(benchmark::State& state) {
    ManagerBenchProcess process(scenario());
    std::shared_ptr<ChordDragInput> controller;
    std::size_t begun = 0;
    process.now([&](WindowManager&) {
        controller = ChordDragInput::create(*process.context, *process.settings);
        controller->onBegin = [&begun](ChordDragController::Kind, std::uint32_t, Point) { ++begun; };
        controller->hostingAvailable = true;
        // The uuid, desktop and frame repeat the scenario's display and must change together with
        // it.
        controller->setInputDisplays({{{"HHHHHHHH-7777", 1}, Rect{0, 0, 1600, 1000}, true}});
        // The zone spans x 795 to 805, straddling the window's right edge at 800, so drags at 300
        // and 310 stay far outside it.
        controller->setZones({ChordDragController::EdgeZone{Rect{795, 25, 10, 975}, 11, false, false, false}},
                             {{11, Rect{0, 25, 800, 975}}}, {}, {});
        // Comes last, once the callback, displays and zones are in place.
        controller->startTapThread();
    });
    process.world.runUntilIdle(1);
    // Taken after the world has settled, so only events from the loop enter the difference.
    const std::size_t before = process.world.receivedMouseEvents().size();
    dragEvents(process, state);
    if (process.world.receivedMouseEvents().size() - before != static_cast<std::size_t>(state.iterations()))
        state.SkipWithError("events lost");
    // No modifier is held here, so a drag that began would mean the loop had timed a gesture
    // instead of the idle path.
    if (begun != 0) state.SkipWithError("a drag began without the chord");
    // The controller is released through the same now call that created it, rather than on the
    // benchmark's own thread.
    process.now([&](WindowManager&) { controller.reset(); });
    process.world.runUntilIdle(1);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(chord_drag_tap_bench::BM_ChordDragTapDragged);

void BM_PassThroughDraggedTap(benchmark::State& state) {
    ManagerBenchProcess process(scenario());
    // The body never returns by itself, so the handle is kept until the events have been counted
    // and then reset.
    auto thread = process.host->executors().spawnThread("pass", 512 * 1024, [&](RunLoop& loop) {
        process.host->graphics().createTap(
            EventTapLocation::session, EventTapPlacement::headInsert, EventTapOptions::active,
            eventMaskBit(cgEventType::leftMouseDragged),
            [](std::uint32_t, const Event& event) { return std::optional<Event>(event); }, loop);
        while (true) loop.runOnce(std::numeric_limits<double>::infinity());
    });
    process.world.runUntilIdle(1);
    const std::size_t before = process.world.receivedMouseEvents().size();
    dragEvents(process, state);
    if (process.world.receivedMouseEvents().size() - before != static_cast<std::size_t>(state.iterations()))
        state.SkipWithError("events lost");
    thread.reset();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(chord_drag_tap_bench::BM_PassThroughDraggedTap);

}  // namespace chord_drag_tap_bench
