// Strip planning and packing across growing column counts; cost should grow linearly
// (1000 columns within 12 times the cost of 100).

#include "KestruneRules/Strip/StripLayout.hpp"

#include <benchmark/benchmark.h>

namespace strip_bench {

using namespace kestrune;

StripLayout::Configuration configuration() {
    // The values are positional, so their order must match the field order of
    // StripLayout::Configuration. The strip inputs and BM_StackScrolling both take this one set,
    // so a change here shifts all of their figures.
    return StripLayout::Configuration{8, 0, 0, 40, 0.6, 0.05, 1, CenteringMode::fillToEdges, PeekTailMode::trim, 360};
}

// A strip on the middle of three displays, focused in its middle, so every path is taken:
// placed, clipped, trimmed at the neighbours and parked.
StripLayout::Input input(int columns) {
    std::vector<StripLayout::Display> displays;
    for (std::uint32_t d = 0; d < 3; ++d) {
        const double x = 1440.0 * d;
        // The displays get ids 1 to 3 and start at x 0, 1440 and 2880. Within each, the first
        // rectangle starts 25 lower than the second, and both end at y 900.
        displays.push_back({d + 1, Rect{x, 25, 1440, 875}, Rect{x, 0, 1440, 900}, Axis::horizontal});
    }
    StripLayout::Strip strip;
    for (int i = 0; i < columns; ++i) {
        StripLayout::Slot slot;
        slot.id = static_cast<std::uint32_t>(i + 1);
        // Widths run from 500 to 870 and repeat every 11 columns: i = 10 gives 870, i = 11 gives
        // 500 again.
        slot.width = 500 + 37 * (i % 11);
        slot.minMain = 300;
        slot.wasParked = i % 3 == 0;
        strip.slots.push_back(slot);
    }
    // Slot ids are the index plus one, so 10 columns focus id 6, the slot at index 5.
    strip.focusedID = static_cast<std::uint32_t>(columns / 2 + 1);
    // Packing comes before the offset, because focusOffset is handed the packed strip and must see
    // the slots as the plan will.
    strip = StripLayout::packStrip(strip, configuration());
    strip.scrollOffset = StripLayout::focusOffset(strip, displays[1], configuration());
    return StripLayout::Input{strip, displays[1], displays, configuration()};
}

void BM_StripPlan(benchmark::State& state) {
    // Built once outside the loop, so packing and offset are not part of the timed plan.
    const auto in = input(static_cast<int>(state.range(0)));
    const std::set<std::uint32_t> unpresented;
    for (auto _ : state) {
        benchmark::DoNotOptimize(StripLayout::plan(in, false, false, unpresented));
    }
    // Hands the column count to the linear fit that Complexity(oN) makes over the three sizes.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(strip_bench::BM_StripPlan)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);

void BM_StripPlanPresented(benchmark::State& state) {
    const auto in = input(static_cast<int>(state.range(0)));
    const std::set<std::uint32_t> unpresented;
    for (auto _ : state) {
        // Differs from BM_StripPlan only in the first flag, so the gap between the two results is
        // the cost of that flag.
        benchmark::DoNotOptimize(StripLayout::plan(in, true, false, unpresented));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(strip_bench::BM_StripPlanPresented)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);

void BM_PackStrip(benchmark::State& state) {
    const auto in = input(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The strip was already packed by input(), so this times packing it again. The input is
        // const, so each round starts from the same slots.
        benchmark::DoNotOptimize(StripLayout::packStrip(in.strip, in.configuration));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(strip_bench::BM_PackStrip)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);

}  // namespace strip_bench

// The stack rules for one 20-child stack column.
#include "KestruneRules/Stack/StackLayout.hpp"
#include "KestruneRules/Stack/StackScrollbar.hpp"

namespace strip_bench {

// Child list, ids and height answers are all sized from this, which keeps them matched index by
// index.
constexpr int kStackChildren = 20;

std::vector<StackLayout::Child> stackChildren() {
    std::vector<StackLayout::Child> children;
    for (int i = 0; i < kStackChildren; ++i) {
        std::optional<double> fraction;
        // Children 0, 4, 8, 12 and 16 get a fraction, 1.0 in sum; the other fifteen have none.
        if (i % 4 == 0) fraction = 0.2;
        // The last value cycles through 120, 127, 134, 141 and 148, so the five children with a
        // fraction each get a different one.
        children.push_back({static_cast<std::uint32_t>(i + 1), fraction, 120.0 + 7 * (i % 5)});
    }
    return children;
}

void BM_StackHeights(benchmark::State& state) {
    const auto children = stackChildren();
    for (auto _ : state) {
        benchmark::DoNotOptimize(StackLayout::fitChildHeights(children, 875, 8));
    }
}
BENCHMARK(strip_bench::BM_StackHeights);

void BM_StackFittingPrefix(benchmark::State& state) {
    const auto children = stackChildren();
    // Twenty empty optionals: no child has a height answer yet.
    const std::vector<std::optional<StackLayout::HeightAnswer>> real(kStackChildren);
    for (auto _ : state) {
        benchmark::DoNotOptimize(StackLayout::fittingPrefix(children, 875, 8, real));
    }
}
BENCHMARK(strip_bench::BM_StackFittingPrefix);

void BM_StackScrolling(benchmark::State& state) {
    const auto heights = StackLayout::fitChildHeights(stackChildren(), 875, 8);
    const auto config = configuration();
    for (auto _ : state) {
        // One iteration covers every focus position, so the reported time is for 20 calls, not
        // one.
        for (int focused = 0; focused < kStackChildren; ++focused) {
            benchmark::DoNotOptimize(StackLayout::snappedOffset(heights, focused, 300, 875, config));
        }
    }
}
BENCHMARK(strip_bench::BM_StackScrolling);

void BM_StackHostedPlan(benchmark::State& state) {
    const auto heights = StackLayout::fitChildHeights(stackChildren(), 875, 8);
    std::vector<std::uint32_t> ids;
    // The same ids, in the same order, as stackChildren() gives, so ids[i] belongs to heights[i].
    for (int i = 0; i < kStackChildren; ++i) ids.push_back(static_cast<std::uint32_t>(i + 1));
    const Rect box = StackLayout::contentBox(Rect{100, 25, 600, 875}, true);
    const Rect screen{0, 0, 1440, 900};
    for (auto _ : state) {
        benchmark::DoNotOptimize(StackLayout::hostedPlan(ids, heights, box, 900, 8, screen, screen,
                                                         StackLayout::shadowMargin,
                                                         StackLayout::ShadowPolicy::shipped(), std::nullopt));
    }
}
BENCHMARK(strip_bench::BM_StackHostedPlan);

void BM_StackGlideFrame(benchmark::State& state) {
    const auto heights = StackLayout::fitChildHeights(stackChildren(), 875, 8);
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < kStackChildren; ++i) ids.push_back(static_cast<std::uint32_t>(i + 1));
    const Rect column{100, 25, 600, 875};
    const Rect box = StackLayout::contentBox(column, true);
    const Rect screen{0, 0, 1440, 900};
    // The plans are made once, before the loop; only the work repeated for each frame of a glide
    // is timed.
    const auto plans = StackLayout::hostedPlan(ids, heights, box, 900, 8, screen, screen, StackLayout::shadowMargin,
                                               StackLayout::ShadowPolicy::shipped(), std::nullopt);
    const Rect rest = StackScrollbar::track(column, StackScrollbar::thickness);
    double step = 0;
    for (auto _ : state) {
        // The position moves on by one each iteration, so no two frames get the same input: the
        // third has x 3.
        step += 1;
        const Point current{step, 0};
        // Clips are computed once per plan, while the three calls below run once per frame.
        for (const auto& plan : plans) {
            benchmark::DoNotOptimize(StackLayout::glideClip(plan, current, Point{}, box.origin, screen));
        }
        benchmark::DoNotOptimize(StackLayout::rideOrigin(Point{}, Point{200, 0}, Point{}, Point{200, 0}, current));
        // The column moves by the same step as the content, while the track stays the one measured
        // at rest.
        benchmark::DoNotOptimize(StackScrollbar::ridePlacement(column.offsetBy(step, 0), rest));
        benchmark::DoNotOptimize(StackScrollbar::thumb(rest, 900, 3000, 851, 24, 8));
    }
}
BENCHMARK(strip_bench::BM_StackGlideFrame);

}  // namespace strip_bench
