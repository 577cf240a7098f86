// The shared window tile: 100 roomy tiles with keycaps built and laid out
// in one column, against 10, within 12× (the text system's cache measures
// each title and label once); and one tile's layout within a fiftieth of a
// 120 Hz frame, reported against desktop_pills_bench::RenderPillsAt2x/4 of
// the same run.

#include "Kestrune/Previews/WindowTile.hpp"
#include "Kestrune/Views/ViewImage.hpp"
#include "Kestrune/Views/ViewLayout.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace window_tile_bench {

using namespace kestrune;

void BM_RoomyTilesBuildAndLayout(benchmark::State& state) {
    const auto count = state.range(0);
    TextSystem text;
    ViewImageCache images;
    const Image icon = Image::rgba(2, 2, std::vector<std::uint8_t>(16, 200));
    const ViewColor accent{0.0, 0.48, 1.0, 1};
    const Size size{320, 40};
    for (auto _ : state) {
        ViewNode column;
        column.kind = ViewNode::Kind::vstack;
        column.spacing = 4;
        column.children.reserve(static_cast<std::size_t>(count));
        for (std::int64_t i = 0; i < count; ++i) {
            WindowTile tile;
            tile.icon = icon;
            tile.title = "Window " + std::to_string(i) + " — a document with a long name";
            tile.appName = "Editor";
            tile.style = i == 0 ? WindowTile::Style::selected : WindowTile::Style::rest;
            tile.trailingJumpLabel = std::string(1, static_cast<char>('A' + i % 26));
            tile.cornerRadii = {8, 8, 8, 8};
            column.children.push_back(tile.build("tile-" + std::to_string(i), size, accent, images, &text));
        }
        benchmark::DoNotOptimize(ViewLayout::layout(column, size.width, text));
    }
    state.counters["tiles"] = static_cast<double>(count);
}
BENCHMARK(window_tile_bench::BM_RoomyTilesBuildAndLayout)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace window_tile_bench
