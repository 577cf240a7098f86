// The zoom overview's rules on boards of N windows in 10 lanes, every fourth
// column a stack of three, the camera halfway unfolded:
// - BM_ZoomPlace: one placement, 500 against 50: within 12x (the lane sort keeps
//   it near linear); at 40 windows, the overview's cost per frame, within 1/40
//   of a 120 Hz frame (208 us), reported against strip_bench::BM_StripPlan/100;
// - BM_ZoomNeighbor: one neighbour search over the placed windows, a direction
//   each call, 500 against 50: within 12x.

#include "KestruneRules/Zoom/ZoomOverview.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace zoom_rules_bench {

using namespace kestrune;
using Z = ZoomOverview;

constexpr int laneCount = 10;
const Rect visible{0, 25, 1512, 920};

std::vector<Z::Item> items(int count) {
    std::vector<Z::Item> out;
    const int perLane = (count + laneCount - 1) / laneCount;
    for (int i = 0; i < count; ++i) {
        const int lane = i / perLane;
        const int slot = i % perLane;
        const double laneTop = lane * 700.0;
        const int column = slot / 3;
        const bool stacked = column % 4 == 0;
        const double x = (stacked ? column : slot) * 620.0 - lane * 150.0;
        Z::Item item{static_cast<std::uint32_t>(i + 1), LaneID("lane " + std::to_string(lane)),
                     Rect{x, laneTop, 600, 680}, std::nullopt, lane * 40.0};
        if (stacked) {
            // Three windows of 400 in a viewport of 680, scrolled by 150.
            const int child = slot % 3;
            item.board = Rect{x, laneTop + child * 400.0 - 150, 600, 400};
            item.column = Z::Column{{x, laneTop, 600, 680}, 150, 1200,
                                    StackID("stack " + std::to_string(lane) + "-" + std::to_string(column))};
        }
        out.push_back(item);
    }
    return out;
}

struct Scene {
    Z::Board board;
    Z::Camera camera;
};

Scene scene(int count) {
    auto board = *Z::Board::init(items(count), 8, visible, Z::margin);
    const double halfway = (1 + board.fitScale()) / 2;
    return {board, Z::Camera{halfway, {0, 0}}};
}

void BM_ZoomPlace(benchmark::State& state) {
    const auto s = scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(Z::place(s.board, s.camera, visible));
    }
    state.counters["unfold"] = s.board.unfold(s.camera.scale);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(zoom_rules_bench::BM_ZoomPlace)->Arg(40)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_ZoomNeighbor(benchmark::State& state) {
    const auto s = scene(static_cast<int>(state.range(0)));
    const auto layout = Z::place(s.board, s.camera, visible);
    const std::uint32_t from = static_cast<std::uint32_t>(state.range(0) / 2);
    constexpr Z::Direction directions[] = {Z::Direction::left, Z::Direction::right, Z::Direction::up,
                                           Z::Direction::down};
    std::size_t turn = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Z::neighbor(from, directions[turn++ % 4], layout.items));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(zoom_rules_bench::BM_ZoomNeighbor)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace zoom_rules_bench
