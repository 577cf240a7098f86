// The window preview popover's view: its rebuild with a fresh 860 × 538
// picture in a host that showed the stale one (1), against its first build
// and layout in a new host (0), within 2×. Each fresh picture is new, so its
// pixels are converted each time, as a capture's are.

#include "Kestrune/Previews/WindowPreviewPopover.hpp"
#include "Kestrune/Views/ViewHost.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace window_preview_popover_bench {

using namespace kestrune;

Image popoverBenchPicture(std::uint8_t shade) {
    return Image::rgba(860, 538, std::vector<std::uint8_t>(860 * 538 * 4, shade));
}

void BM_PopoverBuild(benchmark::State& state) {
    const bool rebuild = state.range(0) != 0;
    TextSystem text;
    ViewImageCache images;
    WindowPreviewPopover view;
    view.title = "notes.md";
    view.appName = "Editor";
    view.icon = Image::rgba(2, 2, std::vector<std::uint8_t>(16, 230));
    view.image = popoverBenchPicture(90);
    view.stale = true;
    ViewHost kept(text, [] { return 0.0; });
    kept.setRoot([&] { return view.build("popover", images, text); });
    std::uint8_t shade = 0;
    for (auto _ : state) {
        state.PauseTiming();
        view.image = popoverBenchPicture(++shade);
        view.stale = !rebuild;
        state.ResumeTiming();
        if (rebuild) {
            kept.rebuild();
            benchmark::DoNotOptimize(kept.tree().frame);
        } else {
            ViewHost first(text, [] { return 0.0; });
            first.setRoot([&] { return view.build("popover", images, text); });
            benchmark::DoNotOptimize(first.tree().frame);
        }
    }
}
BENCHMARK(window_preview_popover_bench::BM_PopoverBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace window_preview_popover_bench
