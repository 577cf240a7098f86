// Planning a desktop with lanes: 1, 4 and 16 lanes of 50 windows each. Then
// the window manager's strip commands on the simulated Mac (LocalHost, macOS
// 27, every window hosted, journal off), with the windows in 4 strips:
// - a lane focus step on 50 windows, held against focus_move_bench's
//   BM_FocusMove/50 of the same run: at most 2 times;
// - moving the focused window to the adjacent strip and back, on 500 windows
//   against 50: at most 12 times;
// - the drag preview's silent admission (asked on every drag event) on 50
//   windows, against a full apply of the same board: at most a tenth;
// - replaying a saved board after a relaunch, 16 strips of 480 windows
//   against 4 strips of 48: at most 12 times;
// - one live event of a strip-height drag (pack and the throttled reflow)
//   on 50 windows, against a full apply of the same board: at most a quarter;
// - the canvas query's lane records and the fit check of a strip order,
//   16 strips of 30 windows against 4 strips of 30: at most 5 times.
// Under callgrind with --instr-atstart=no only the timed calls are counted,
// the last round alone.
#include "KestruneRules/Lanes/LaneLayout.hpp"
#include "Kestrune/Recovery/WindowStateMemory.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "bench/StripsBenchProcess.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <string>

namespace lane_bench {

using namespace kestrune;

StripLayout::Configuration configuration() {
    StripLayout::Configuration c;
    c.innerGap = 8;
    c.minVisibleMain = 40;
    c.neighborMinHomeFraction = 0.6;
    c.neighborHysteresis = 0.05;
    c.parkSliver = 1;
    c.centeringMode = CenteringMode::alwaysCenter;
    c.peekTailMode = PeekTailMode::park;
    c.minLaneCross = 360;
    return c;
}

void planLanes(benchmark::State& state) {
    const auto laneCount = static_cast<uint32_t>(state.range(0));
    constexpr uint32_t windowsPerLane = 50;
    const StripLayout::Display main{1, Rect(0, 25, 1440, 875), Rect(0, 0, 1440, 900), Axis::horizontal};
    const StripLayout::Display side{2, Rect(1440, 0, 1920, 1080), Rect(1440, 0, 1920, 1080), Axis::horizontal};
    const auto c = configuration();

    LaneBoard board;
    for (uint32_t l = 0; l < laneCount; ++l) {
        StripLayout::Strip strip;
        for (uint32_t w = 0; w < windowsPerLane; ++w) {
            StripLayout::Slot slot;
            slot.id = l * windowsPerLane + w + 1;
            slot.width = 500 + 37.0 * (w % 7);
            slot.minMain = 200;
            slot.minCross = w % 11 == 0 ? 500 : 150;
            slot.wasParked = w % 3 == 0;
            if (slot.wasParked) slot.parkedOrigin = Point{-2000, 100};
            strip.slots.push_back(slot);
        }
        strip.focusedID = l * windowsPerLane + windowsPerLane / 2;
        strip = StripLayout::packStrip(std::move(strip), c);
        board.lanes.push_back({LaneID("lane " + std::to_string(l)), std::move(strip), 1.0 / laneCount, std::nullopt});
    }
    board.activeLaneID = board.lanes[laneCount / 2].id;

    for (auto _ : state) {
        auto plan = LaneLayout::plan(board, main, {main, side}, c, true, false, {}, std::nullopt);
        benchmark::DoNotOptimize(plan);
    }
    state.SetItemsProcessed(state.iterations() * laneCount * windowsPerLane);
    state.counters["windows"] = laneCount * windowsPerLane;
}

BENCHMARK(lane_bench::planLanes)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

using bench::StripsProgram;
using bench::stripsDisplay;

void BM_FocusLane(benchmark::State& state) {
    StripsProgram program(static_cast<int>(state.range(0)));
    if (program.tiledCount != static_cast<std::size_t>(program.windowCount) || program.focused == 0)
        state.SkipWithError("the windows were not tiled in strips");
    program.reconcile();
    const std::string first = program.activeLane();
    bool moved = false;
    program.now([&](WindowManager& wm) { moved = wm.focusLane(+1, true); });
    program.world.advance(0.05);
    if (!moved || program.activeLane() == first) state.SkipWithError("the lane focus did not move");
    std::int64_t direction = -1;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        state.PauseTiming();
        program.reconcile();
        state.ResumeTiming();
        CALLGRIND_START_INSTRUMENTATION;
        program.now([direction](WindowManager& wm) { wm.focusLane(direction, true); });
        // The raise is handed to the worker a moment behind, as the focus move's is.
        program.world.advance(0.05);
        CALLGRIND_STOP_INSTRUMENTATION;
        direction = -direction;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(lane_bench::BM_FocusLane)->Arg(50)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_MoveToAdjacentStrip(benchmark::State& state) {
    StripsProgram program(static_cast<int>(state.range(0)));
    if (program.tiledCount != static_cast<std::size_t>(program.windowCount) || program.focused == 0)
        state.SkipWithError("the windows were not tiled in strips");
    program.reconcile();
    const auto laneOfFocused = [&] {
        std::string out;
        program.now([&](WindowManager& wm) {
            const Canvas& c = *wm.currentCanvases().front().first;
            if (const auto lane = c.laneOf.find(program.focused); lane != c.laneOf.end()) out = lane->second.raw;
        });
        return out;
    };
    const std::string before = laneOfFocused();
    bool moved = false;
    program.now([&](WindowManager& wm) { moved = wm.moveFocusedWindowToAdjacentStrip(+1); });
    program.world.advance(0.05);
    if (!moved || laneOfFocused() == before) {
        std::string note;
        program.now([&](WindowManager& wm) { note = wm.notes.lastActionNote.value_or(""); });
        state.SkipWithError(("the window did not change strips: " + note).c_str());
    }
    std::int64_t direction = -1;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        state.PauseTiming();
        program.reconcile();
        state.ResumeTiming();
        CALLGRIND_START_INSTRUMENTATION;
        program.now([direction](WindowManager& wm) { wm.moveFocusedWindowToAdjacentStrip(direction); });
        program.world.advance(0.05);
        CALLGRIND_STOP_INSTRUMENTATION;
        direction = -direction;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(lane_bench::BM_MoveToAdjacentStrip)->Arg(50)->Arg(500)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_LaneDragPreview(benchmark::State& state) {
    StripsProgram program(static_cast<int>(state.range(0)));
    if (program.tiledCount != static_cast<std::size_t>(program.windowCount) || program.focused == 0)
        state.SkipWithError("the windows were not tiled in strips");
    // The focused window (second strip) dragged over the last strip, at slots across it.
    const LaneLayout::Destination destination = LaneLayout::ToLane{LaneID("strip 3"), 0};
    bool admitted = false;
    program.now([&](WindowManager& wm) {
        admitted = wm.laneDragPreview(stripsDisplay, 1, true, program.focused, destination, 2);
    });
    if (!admitted) state.SkipWithError("the drag preview refused the strip");
    std::int64_t index = 0;
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state) {
        program.now([&](WindowManager& wm) {
            benchmark::DoNotOptimize(wm.laneDragPreview(stripsDisplay, 1, true, program.focused, destination, index));
        });
        index = (index + 1) % 8;
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(lane_bench::BM_LaneDragPreview)->Arg(50)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

/// The board the preview asks about, applied whole as a settle does.
void BM_LaneFullApply(benchmark::State& state) {
    StripsProgram program(static_cast<int>(state.range(0)));
    if (program.tiledCount != static_cast<std::size_t>(program.windowCount) || program.focused == 0)
        state.SkipWithError("the windows were not tiled in strips");
    bool forward = true;
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state) {
        program.now([forward](WindowManager& wm) {
            auto [canvas, display] = wm.currentCanvases().front();
            canvas->setScrollOffset(canvas->scrollOffset() + (forward ? 700 : -700));
            wm.applyLayout(*canvas, display, {}, false, true, std::nullopt);
        });
        forward = !forward;
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(lane_bench::BM_LaneFullApply)->Arg(50)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

/// The board of the program's strips as a relaunch finds it saved: every
/// window vouched for by a fresh state record of its application, every
/// strip's first two windows stacked.
LaneBoardRecord savedBoard(WindowManager& wm, const Canvas& canvas, double now) {
    LaneBoardRecord board;
    for (const LaneID& id : canvas.laneOrder) {
        LaneBoardRecord::Lane lane;
        lane.id = id.raw;
        lane.heightFraction = 0.75;
        for (const auto& window : canvas.laneMembers(id)) {
            const std::string bundle = window->app.bundleIdentifier.value_or("");
            lane.windowIDs.push_back(window->windowID);
            lane.bundleIDs.push_back(bundle);
            WindowStateRecord record;
            record.bundleID = bundle;
            record.updatedAt = now - 10;
            wm.stateMemory().entries[window->windowID] = record;
        }
        if (lane.windowIDs.size() >= 2)
            lane.stacks = std::vector<LaneBoardRecord::Stack>{
                {"stack " + id.raw, {lane.windowIDs[0], lane.windowIDs[1]}, {0.5, 0.5}, 0, std::nullopt}};
        board.lanes.push_back(std::move(lane));
    }
    return board;
}

void BM_ReplayLaneBoard(benchmark::State& state) {
    const int strips = static_cast<int>(state.range(0));
    StripsProgram program(static_cast<int>(state.range(1)), strips);
    if (program.tiledCount != static_cast<std::size_t>(program.windowCount))
        state.SkipWithError("the windows were not tiled in strips");
    LaneBoardRecord board;
    std::size_t replayed = 0;
    program.now([&](WindowManager& wm) {
        Canvas& canvas = *wm.currentCanvases().front().first;
        board = savedBoard(wm, canvas, wm.wallSeconds());
        // Shuffled first, so the replay has an order to restore.
        std::reverse(canvas.laneOrder.begin(), canvas.laneOrder.end());
        wm.replayLaneBoard(board, canvas);
        replayed = canvas.laneOrder.size() == static_cast<std::size_t>(strips) ? canvas.stackOf.size() : 0;
    });
    if (replayed != 2 * static_cast<std::size_t>(strips)) state.SkipWithError("the board was not replayed");
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        state.PauseTiming();
        program.now([](WindowManager& wm) {
            Canvas& canvas = *wm.currentCanvases().front().first;
            std::reverse(canvas.laneOrder.begin(), canvas.laneOrder.end());
        });
        state.ResumeTiming();
        CALLGRIND_START_INSTRUMENTATION;
        program.now([&](WindowManager& wm) { wm.replayLaneBoard(board, *wm.currentCanvases().front().first); });
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(lane_bench::BM_ReplayLaneBoard)
    ->Args({4, 48})
    ->Args({16, 480})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

/// One pointer event of a strip-height drag. Past the throttle (second
/// argument 1) each event packs the canvas and moves the strips on screen;
/// inside it (0) an event packs and marks the trailing reflow only.
void BM_LaneHeightDragEvent(benchmark::State& state) {
    StripsProgram program(static_cast<int>(state.range(0)));
    const bool pastThrottle = state.range(1) != 0;
    if (program.tiledCount != static_cast<std::size_t>(program.windowCount) || program.focused == 0)
        state.SkipWithError("the windows were not tiled in strips");
    const LaneID lane("strip 1");
    SpaceKey key;
    bool moved = false;
    program.now([&](WindowManager& wm) {
        Canvas& canvas = *wm.currentCanvases().front().first;
        key = canvas.key;
        canvas.laneHeightDragOffset = canvas.verticalOffset;
        moved = wm.resizeLane(lane, key, std::nullopt, false, 0.6, 1.0);
    });
    if (!moved) state.SkipWithError("the strip's height did not move");
    bool shorter = false;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        if (pastThrottle) {
            state.PauseTiming();
            program.world.advance(0.03);
            state.ResumeTiming();
        }
        CALLGRIND_START_INSTRUMENTATION;
        program.now([&](WindowManager& wm) {
            benchmark::DoNotOptimize(wm.resizeLane(lane, key, std::nullopt, false, shorter ? 0.6 : 0.64, 1.0));
        });
        CALLGRIND_STOP_INSTRUMENTATION;
        shorter = !shorter;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(lane_bench::BM_LaneHeightDragEvent)
    ->Args({50, 0})
    ->Args({50, 1})
    ->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

/// The canvas query's lane records (argument 2 = 0) or the fit of the
/// reversed strip order (1), for `strips` strips of 30 windows.
void BM_LaneRecordsAndFit(benchmark::State& state) {
    const int strips = static_cast<int>(state.range(0));
    const bool fit = state.range(1) != 0;
    StripsProgram program(30 * strips, strips);
    if (program.tiledCount != static_cast<std::size_t>(program.windowCount))
        state.SkipWithError("the windows were not tiled in strips");
    std::size_t records = 0;
    program.now([&](WindowManager& wm) {
        const auto [canvas, display] = wm.currentCanvases().front();
        records = wm.laneInfos(*canvas, display).value_or(std::vector<LaneInfo>{}).size();
    });
    if (records != static_cast<std::size_t>(strips)) state.SkipWithError("not a record for every strip");
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        program.now([&](WindowManager& wm) {
            const auto [canvas, display] = wm.currentCanvases().front();
            if (fit) {
                std::vector<LaneID> order(canvas->laneOrder.rbegin(), canvas->laneOrder.rend());
                benchmark::DoNotOptimize(wm.stripOrderFits(order, *canvas, display));
            } else {
                benchmark::DoNotOptimize(wm.laneInfos(*canvas, display));
            }
        });
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(lane_bench::BM_LaneRecordsAndFit)
    ->Args({4, 0})
    ->Args({16, 0})
    ->Args({4, 1})
    ->Args({16, 1})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace lane_bench
