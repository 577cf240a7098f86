// The physical overview-key tap: a user key event with no shortcut held,
// through the simulated Mac's input pipeline to delivery with the tap
// installed (against the chord-drag tap's dragged event in the same run:
// within 2×, and against the same keys through a tap that passes
// everything), and one more event held with 127 held already against one held
// after the shortcut's own key down (within 2×: holding is O(1)).

#include "bench/ManagerBenchProcess.hpp"

#include "Kestrune/MissionControl/PhysicalOverviewTapEngine.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "Platform/Graphics/InputEvents.hpp"

#include <benchmark/benchmark.h>

#include <limits>

namespace physical_overview_tap_bench {

using namespace kestrune;
using namespace kestrune::sim;
using kestrune::bench::ManagerBenchProcess;

constexpr const char* scenarioText = R"({ "format": 1, "os": { "major": 27 },
  "displays": [ { "id": 1, "uuid": "HHHHHHHH-7777", "frame": [0, 0, 1600, 1000], "menuBar": 25,
                  "desktops": [1], "current": 1 } ],
  "apps": [ { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
              "windows": [ { "id": 11, "element": 1, "title": "notes.md", "frame": [0, 25, 800, 975],
                             "spaces": [1] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"], "inputMonitoring": ["org.kestrune.Kestrune"] } })";

constexpr std::uint16_t upArrow = 126;
constexpr std::uint64_t controlFn = modifierFlag::control | modifierFlag::function;

const std::vector<PhysicalOverviewBinding> overviewBindings{{false, upArrow, controlFn}, {true, 125, controlFn}};

void BM_OverviewTapPassThroughKey(benchmark::State& state) {
    ManagerBenchProcess process(*Scenario::decode(scenarioText, "bench.json"));
    std::shared_ptr<PhysicalOverviewTapEngine> engine;
    std::size_t shortcuts = 0;
    process.now([&](WindowManager&) {
        engine = PhysicalOverviewTapEngine::make(*process.host, process.context->logger());
        engine->onShortcut = [&shortcuts](bool, std::uint64_t) { ++shortcuts; };
        engine->start(overviewBindings);
    });
    process.world.runUntilIdle(1);
    // The "a" key, down and up in turn.
    bool down = true;
    for (auto _ : state) {
        down ? process.world.keyDown(0) : process.world.keyUp(0);
        process.world.runUntilIdle(1);
        down = !down;
    }
    if (shortcuts != 0) state.SkipWithError("a key was taken for a shortcut");
    process.now([&](WindowManager&) {
        engine->stop();
        engine.reset();
    });
    process.world.runUntilIdle(1);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(physical_overview_tap_bench::BM_OverviewTapPassThroughKey);

/// The same keys through a tap at the same place that passes everything:
/// what the pipeline costs without the engine.
void BM_PassThroughKeyTap(benchmark::State& state) {
    ManagerBenchProcess process(*Scenario::decode(scenarioText, "bench.json"));
    auto thread = process.host->executors().spawnThread("pass", 512 * 1024, [&](RunLoop& loop) {
        process.host->graphics().createTap(
            EventTapLocation::session, EventTapPlacement::headInsert, EventTapOptions::active,
            eventMaskBit(cgEventType::keyDown) | eventMaskBit(cgEventType::keyUp),
            [](std::uint32_t, const Event& event) { return std::optional<Event>(event); }, loop);
        while (true) loop.runOnce(std::numeric_limits<double>::infinity());
    });
    process.world.runUntilIdle(1);
    bool down = true;
    for (auto _ : state) {
        down ? process.world.keyDown(0) : process.world.keyUp(0);
        process.world.runUntilIdle(1);
        down = !down;
    }
    thread.reset();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(physical_overview_tap_bench::BM_PassThroughKeyTap);

/// One trigger repeat held into an attempt holding `range(0)` events already;
/// a fresh engine is made for each, untimed.
void BM_OverviewTapHoldOne(benchmark::State& state) {
    ManagerBenchProcess process(*Scenario::decode(scenarioText, "bench.json"));
    Event repeat;
    repeat.type = cgEventType::keyDown;
    repeat.keyCode = upArrow;
    repeat.flags = controlFn;
    repeat.integerFields[8] = 1;
    const auto held = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = PhysicalOverviewTapEngine::make(*process.host, process.context->logger());
        engine->bindings = overviewBindings;
        for (std::size_t i = 0; i < held; ++i) engine->handleEvent(cgEventType::keyDown, repeat);
        state.ResumeTiming();
        benchmark::DoNotOptimize(engine->handleEvent(cgEventType::keyDown, repeat));
        state.PauseTiming();
        if (engine->attempt()->events.size() != held + 1) state.SkipWithError("not held");
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(physical_overview_tap_bench::BM_OverviewTapHoldOne)->Arg(1)->Arg(127)->Iterations(20000);

}  // namespace physical_overview_tap_bench
