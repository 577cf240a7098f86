// One mouse move through the simulated Mac's input pipeline to delivery with
// edge warp's listen-only tap installed (two displays, the pointer away from
// every edge), against the same move through a listen-only tap that only
// passes it at the same location. Goal: at most 1.5x.

#include "bench/ManagerBenchProcess.hpp"

#include "Kestrune/Pointer/EdgeWarpController.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "Platform/Threads/Waits.hpp"

#include <benchmark/benchmark.h>

#include <fstream>
#include <limits>

namespace edge_warp_bench {

using namespace kestrune;
using namespace kestrune::sim;
using kestrune::bench::ManagerBenchProcess;

// The displays meet at x = 1600, and the only window fills the first one below its menu bar.
constexpr const char* scenarioText = R"({ "format": 1, "os": { "major": 26 },
  "displays": [ { "id": 1, "uuid": "AAAAAAAA-1111", "frame": [0, 0, 1600, 1000], "menuBar": 25,
                  "desktops": [1], "current": 1 },
                { "id": 2, "uuid": "BBBBBBBB-2222", "frame": [1600, 0, 1600, 1000], "menuBar": 25,
                  "desktops": [2], "current": 2 } ],
  "apps": [ { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
              "windows": [ { "id": 11, "element": 1, "title": "notes.md", "frame": [0, 25, 1600, 975],
                             "spaces": [1] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

Scenario scenario() { return *Scenario::decode(scenarioText, "bench.json"); }

/// Back and forth in the middle of the first display.
void moveOnce(World& world, std::int64_t i) {
    // x alternates between 800 and 801, so each move changes the location while staying at least
    // 799 points from the first display's left and right edges.
    world.moveMouse(Point{800.0 + static_cast<double>(i % 2), 500});
    // Draining the world here puts the delivery inside the timed iteration and keeps moves from
    // piling up.
    world.runUntilIdle(0);
}

void BM_EdgeWarpMove(benchmark::State& state) {
    ManagerBenchProcess process(scenario());
    // The temporary stream closes at the end of this statement, so the file is complete before
    // reload() below reads it.
    std::ofstream(process.root + "/config.toml") << "[mouse.edge-warp]\nenabled = true\n";
    std::shared_ptr<EdgeWarpController> controller;
    process.now([&](WindowManager& manager) {
        process.context->configStore().reload();
        controller = EdgeWarpController::create(*process.context, *process.settings, manager.warpGate());
        controller->applyEnabled();
    });
    // Setup work settles before the baseline is taken, so it is neither timed nor counted.
    process.world.runUntilIdle(1);
    const std::size_t before = process.world.receivedMouseEvents().size();
    std::int64_t i = 0;
    for (auto _ : state) moveOnce(process.world, i++);
    // One move is sent per iteration, so 1000 iterations must add exactly 1000 received events; a
    // lost move would make the time look better than it is.
    if (process.world.receivedMouseEvents().size() - before != static_cast<std::size_t>(state.iterations()))
        state.SkipWithError("events lost");
    // The controller is released through now(), as it was created, while the process it refers to
    // still exists.
    process.now([&](WindowManager&) { controller.reset(); });
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(edge_warp_bench::BM_EdgeWarpMove);

void BM_PassThroughListenTap(benchmark::State& state) {
    ManagerBenchProcess process(scenario());
    // The tap gets a thread and run loop of its own; the body has no exit, and each runOnce waits
    // without a time limit.
    auto thread = process.host->executors().spawnThread("pass", 512 * 1024, [&](RunLoop& loop) {
        // The callback returns the event unchanged, leaving only the cost of passing through a
        // tap.
        process.host->graphics().createTap(
            EventTapLocation::session, EventTapPlacement::headInsert, EventTapOptions::listenOnly,
            eventMaskBit(cgEventType::mouseMoved) | eventMaskBit(cgEventType::leftMouseDragged),
            [](std::uint32_t, const Event& event) { return std::optional<Event>(event); }, loop);
        while (true) loop.runOnce(std::numeric_limits<double>::infinity());
    });
    // The new thread gets to install its tap before the first timed move, which would otherwise go
    // past it.
    process.world.runUntilIdle(1);
    const std::size_t before = process.world.receivedMouseEvents().size();
    std::int64_t i = 0;
    for (auto _ : state) moveOnce(process.world, i++);
    if (process.world.receivedMouseEvents().size() - before != static_cast<std::size_t>(state.iterations()))
        state.SkipWithError("events lost");
    thread.reset();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(edge_warp_bench::BM_PassThroughListenTap);

}  // namespace edge_warp_bench
