// Normalising and packing a canvas: 10, 100 and 1000 windows with lanes off and
// 4 lanes of 50 windows with stacks (linear: 1000 windows at most 12 times the
// cost of 100); a one-column edit on 100 windows against normalisation alone
// (within 3 times).
#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <utility>

namespace canvas_layout_bench {

using namespace kestrune;

// Builds canvases of synthetic windows and times normalizeArrangement, pack and applyColumns on
// them. Each benchmark makes its canvas before its loop and keeps it for every iteration, so
// construction is not timed and each pass starts from what the previous one left. Window ids run
// from 1 in insertion order, and the group, stack and lane maps are keyed by those ids, while
// focusedIndex is a zero-based position.
StripLayout::Configuration benchConfiguration() {
    StripLayout::Configuration c;
    c.innerGap = 8;
    c.minVisibleMain = 40;
    c.neighborMinHomeFraction = 0.6;
    c.neighborHysteresis = 0.05;
    c.parkSliver = 1;
    c.minLaneCross = 360;
    return c;
}

std::shared_ptr<ManagedWindow> benchWindow(std::uint32_t id) {
    RunningApp app;
    // The remainder spreads the windows over seven pids, 500 to 506: ids 1 and 8 both land on 501.
    app.pid = 500 + static_cast<int>(id % 7);
    // The last argument uses the same remainder as the pid, so it runs from 500 to 722; id 10
    // gives 500 + 37 * 3 = 611.
    auto w = ManagedWindow::create(app, AXElement{app.pid, id, 0}, id, "window " + std::to_string(id),
                                   500 + 37.0 * (id % 7));
    if (id % 5 == 0) w->minMain = 450;
    if (id % 9 == 0) w->setFloating(true);
    return w;
}

// Lanes off: every window one column, one group of three near the middle.
std::shared_ptr<Canvas> plainCanvas(std::uint32_t count) {
    auto canvas = std::make_shared<Canvas>(SpaceKey{"5A1F0C3E-DISPLAY", 42});
    for (std::uint32_t id = 1; id <= count; ++id) canvas->windows.push_back(benchWindow(id));
    // A count of 10 groups ids 5, 6 and 7. The second condition keeps a very small count from
    // grouping an id that has no window.
    for (std::uint32_t id = count / 2; id < count / 2 + 3 && id <= count; ++id) canvas->groupOf[id] = GroupID("g");
    // This is a position, not an id: with 10 windows it is 3, the window with id 4.
    canvas->focusedIndex = count / 3;
    return canvas;
}

// Lanes on, `lanes` lanes of `perLane` windows; every fifth and sixth window form a stack.
std::shared_ptr<Canvas> laneCanvas(std::uint32_t lanes, std::uint32_t perLane) {
    auto canvas = std::make_shared<Canvas>(SpaceKey{"5A1F0C3E-DISPLAY", 42});
    canvas->lanesEnabled = true;
    for (std::uint32_t l = 0; l < lanes; ++l) {
        const LaneID lane("lane " + std::to_string(l));
        canvas->laneOrder.push_back(lane);
        for (std::uint32_t i = 0; i < perLane; ++i) {
            // Numbering continues across lanes, so no id repeats: lane 2, i 3 with 50 per lane
            // gives 104.
            const std::uint32_t id = l * perLane + i + 1;
            canvas->windows.push_back(benchWindow(id));
            canvas->laneOf[id] = lane;
            // The stack is named after the first id of its run of six, which both members share:
            // ids 5 and 6 give "1", and ids 55 and 56 in the second lane of 50 give "51". Names
            // therefore never collide between lanes.
            if (i % 6 == 4 || i % 6 == 5) canvas->stackOf[id] = StackID(std::to_string(id - i % 6));
        }
    }
    // Four lanes of 50 give index 100, the first window of the third lane.
    canvas->focusedIndex = static_cast<std::int64_t>(lanes * perLane / 2);
    return canvas;
}

struct QuietLogger {
    QuietLogger() : fd(open("/dev/null", O_WRONLY | O_CLOEXEC)), logger(options(fd)) {}
    ~QuietLogger() { close(fd); }
    static LoggerOptions options(int fd) {
        LoggerOptions o;
        o.stderrFD = fd;
        return o;
    }
    // Must stay declared before logger: members are initialised in declaration order, and logger
    // is built from this descriptor.
    int fd;
    Logger logger;
};

void normalizeAndPack(benchmark::State& state, std::shared_ptr<Canvas> canvas) {
    QuietLogger quiet;
    const auto configuration = benchConfiguration();
    for (auto _ : state) {
        canvas->normalizeArrangement();
        pack(*canvas, configuration, quiet.logger);
        // The results stay inside the canvas, so this barrier makes the compiler treat those
        // writes as observed.
        benchmark::ClobberMemory();
    }
    state.counters["windows"] = static_cast<double>(canvas->windows.size());
}

void normalizeAndPackLanesOff(benchmark::State& state) {
    normalizeAndPack(state, plainCanvas(static_cast<std::uint32_t>(state.range(0))));
}
BENCHMARK(canvas_layout_bench::normalizeAndPackLanesOff)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void normalizeAndPackFourLanesWithStacks(benchmark::State& state) { normalizeAndPack(state, laneCanvas(4, 50)); }
BENCHMARK(canvas_layout_bench::normalizeAndPackFourLanesWithStacks)->Unit(benchmark::kMicrosecond);

void normalizeAlone100(benchmark::State& state) {
    // The same canvas shape as in applyOneColumnChange100, so the two timings can be compared.
    auto canvas = laneCanvas(1, 100);
    for (auto _ : state) {
        canvas->normalizeArrangement();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(canvas_layout_bench::normalizeAlone100)->Unit(benchmark::kMicrosecond);

// Swaps two neighbouring columns back and forth: one column moves per edit.
void applyOneColumnChange100(benchmark::State& state) {
    auto canvas = laneCanvas(1, 100);
    // Runs once outside the loop, so the edits start from a normalised arrangement and its first
    // cost is not timed.
    canvas->normalizeArrangement();
    const LaneID lane = canvas->laneOrder.front();
    std::uint8_t counter = 0;
    // Ids are deterministic and differ only in the last byte; the counter lives outside the
    // lambda, so numbering carries on across iterations.
    const Canvas::MakeUUID newID = [&counter] {
        UUID id;
        id.bytes[15] = ++counter;
        return id;
    };
    for (auto _ : state) {
        // Read afresh each pass, so the swap acts on the current order and the next pass undoes
        // it. The swap changes only this local value until applyColumns hands it back, and it
        // needs at least twelve columns.
        auto columns = canvas->columns(lane);
        std::swap(columns[10], columns[11]);
        canvas->applyColumns(columns, lane, std::nullopt, false, newID);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(canvas_layout_bench::applyOneColumnChange100)->Unit(benchmark::kMicrosecond);

}  // namespace canvas_layout_bench
