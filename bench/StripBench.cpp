// Strip planning and packing across growing column counts; cost should grow linearly
// (1000 columns within 12 times the cost of 100).

#include "KestruneRules/Strip/StripLayout.hpp"

#include <benchmark/benchmark.h>

using namespace kestrune;

namespace {

StripLayout::Configuration configuration() {
    return StripLayout::Configuration{8, 0, 0, 40, 0.6, 0.05, 1, CenteringMode::fillToEdges, PeekTailMode::trim, 360};
}

// A strip on the middle of three displays, focused in its middle, so every path is taken:
// placed, clipped, trimmed at the neighbours and parked.
StripLayout::Input input(int columns) {
    std::vector<StripLayout::Display> displays;
    for (std::uint32_t d = 0; d < 3; ++d) {
        const double x = 1440.0 * d;
        displays.push_back({d + 1, Rect{x, 25, 1440, 875}, Rect{x, 0, 1440, 900}, Axis::horizontal});
    }
    StripLayout::Strip strip;
    for (int i = 0; i < columns; ++i) {
        StripLayout::Slot slot;
        slot.id = static_cast<std::uint32_t>(i + 1);
        slot.width = 500 + 37 * (i % 11);
        slot.minMain = 300;
        slot.wasParked = i % 3 == 0;
        strip.slots.push_back(slot);
    }
    strip.focusedID = static_cast<std::uint32_t>(columns / 2 + 1);
    strip = StripLayout::packStrip(strip, configuration());
    strip.scrollOffset = StripLayout::focusOffset(strip, displays[1], configuration());
    return StripLayout::Input{strip, displays[1], displays, configuration()};
}

void BM_StripPlan(benchmark::State& state) {
    const auto in = input(static_cast<int>(state.range(0)));
    const std::set<std::uint32_t> unpresented;
    for (auto _ : state) {
        benchmark::DoNotOptimize(StripLayout::plan(in, false, false, unpresented));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StripPlan)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);

void BM_StripPlanPresented(benchmark::State& state) {
    const auto in = input(static_cast<int>(state.range(0)));
    const std::set<std::uint32_t> unpresented;
    for (auto _ : state) {
        benchmark::DoNotOptimize(StripLayout::plan(in, true, false, unpresented));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StripPlanPresented)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);

void BM_PackStrip(benchmark::State& state) {
    const auto in = input(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(StripLayout::packStrip(in.strip, in.configuration));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PackStrip)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);

}  // namespace
