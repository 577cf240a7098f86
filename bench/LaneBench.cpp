// Planning a desktop with lanes: 1, 4 and 16 lanes of 50 windows each.
#include "KestruneRules/Lanes/LaneLayout.hpp"

#include <benchmark/benchmark.h>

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

}  // namespace lane_bench
