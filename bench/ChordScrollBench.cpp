// One scroll event through the simulated Mac's input pipeline to delivery with
// chord scroll's tap installed, decided as a pan (the chord held, action
// "pan", the main thread's drain included), against the same event through a
// tap that passes everything at the same location. Goal: at most 1.5x.

#include "bench/ManagerBenchProcess.hpp"

#include "Kestrune/Pointer/ChordScrollController.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "Platform/Threads/Waits.hpp"

#include <benchmark/benchmark.h>

#include <fstream>
#include <limits>

namespace chord_scroll_bench {

using namespace kestrune;
using namespace kestrune::sim;
using kestrune::bench::ManagerBenchProcess;

// Times one scroll event through the simulated input pipeline, first with ChordScrollController
// turning it into a pan, then with a tap that returns it unchanged. Both benchmarks load the same
// scenario, hold the same modifiers and let the world go idle after each event, so the setups
// match apart from the tap. The pan run proves its work by the summed deltas reaching onScroll,
// the other by the number of events received.
constexpr const char* scenarioText = R"({ "format": 1, "os": { "major": 26 },
  "displays": [ { "id": 1, "uuid": "HHHHHHHH-7777", "frame": [0, 0, 1600, 1000], "menuBar": 25,
                  "desktops": [1], "current": 1 } ],
  "apps": [ { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
              "windows": [ { "id": 11, "element": 1, "title": "notes.md", "frame": [0, 25, 1600, 975],
                             "spaces": [1] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

Scenario scenario() { return *Scenario::decode(scenarioText, "bench.json"); }

void BM_ChordScrollPan(benchmark::State& state) {
    ManagerBenchProcess process(scenario());
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before reload reads it.
    std::ofstream(process.root + "/config.toml") << "[mouse.chord-scroll]\naction = \"pan\"\n";
    std::shared_ptr<ChordScrollController> controller;
    double panned = 0;
    process.now([&](WindowManager&) {
        // Reloading comes before the controller is created and enabled, so the pan action is
        // already in the configuration by then.
        process.context->configStore().reload();
        controller = ChordScrollController::create(*process.context, *process.settings);
        // Summing the deltas lets the check after the loop detect a missing or extra pan.
        controller->onScroll = [&panned](const SpaceKey&, double delta) { panned += delta; };
        controller->setInputDisplays({{{"HHHHHHHH-7777", 1}, Rect{0, 0, 1600, 1000}, true}});
        controller->applyEnabled();
    });
    process.world.runUntilIdle(1);
    // Held from before the first scroll to the end of the loop; the idle run that follows lets the
    // change take effect first.
    process.world.holdModifiers(256 | 2048);
    process.world.runUntilIdle(1);
    for (auto _ : state) {
        process.world.scroll(1, 0, false);
        // Waiting here puts the main thread's handling of the pan inside the measured time.
        process.world.runUntilIdle(1);
    }
    // Each event must pan by -16, so 1000 iterations must total -16000. Exact comparison works
    // because doubles represent such multiples of 16 without rounding.
    if (panned != -16.0 * static_cast<double>(state.iterations())) state.SkipWithError("pans lost");
    process.now([&](WindowManager&) { controller.reset(); });
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(chord_scroll_bench::BM_ChordScrollPan);

void BM_PassThroughTap(benchmark::State& state) {
    ManagerBenchProcess process(scenario());
    auto thread = process.host->executors().spawnThread("pass", 512 * 1024, [&](RunLoop& loop) {
        process.host->graphics().createTap(
            EventTapLocation::session, EventTapPlacement::headInsert, EventTapOptions::active,
            eventMaskBit(cgEventType::scrollWheel),
            [](std::uint32_t, const Event& event) { return std::optional<Event>(event); }, loop);
        while (true) loop.runOnce(std::numeric_limits<double>::infinity());
    });
    process.world.runUntilIdle(1);
    // This tap ignores modifiers, but holding the same ones keeps its input equal to that of the
    // pan run.
    process.world.holdModifiers(256 | 2048);
    process.world.runUntilIdle(1);
    // Read after setup has settled, so earlier events are left out: 3 before and 1003 after would
    // match 1000 iterations.
    const std::size_t before = process.world.receivedMouseEvents().size();
    for (auto _ : state) {
        process.world.scroll(1, 0, false);
        process.world.runUntilIdle(1);
    }
    if (process.world.receivedMouseEvents().size() - before != static_cast<std::size_t>(state.iterations()))
        state.SkipWithError("events lost");
    // Ends the tap's thread, whose loop has no exit of its own, after the delivered events have
    // been compared.
    thread.reset();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(chord_scroll_bench::BM_PassThroughTap);

}  // namespace chord_scroll_bench
