// The controls of the program's windows: the control gallery form (about 30
// controls in a sidebar and a grouped form) rebuilt, laid out and drawn at
// 2×, to be read against desktop_pills_bench::RenderPillsAt2x/16 in the same
// run; and one toggle's change rebuilt with the damage its host hands, which
// must be the toggle's patch and not the window.
#include "Kestrune/Views/ViewHost.hpp"
#include "tests/Kestrune/Views/ControlGallery.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <memory>

namespace controls_bench {

using namespace kestrune;

struct Gallery {
    TextSystem text;
    testing::ControlGallery gallery;
    ViewEnvironment environment;
    std::unique_ptr<ViewHost> host;

    Gallery() {
        environment.dark = true;
        host = std::make_unique<ViewHost>(text, [] { return 0.0; });
        host->setRoot([this] { return gallery.body(environment); }, testing::ControlGallery::size.width);
    }
};

void RenderGalleryAt2x(benchmark::State& state) {
    Gallery gallery;
    ViewSurface surface(testing::ControlGallery::size, 2);
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        gallery.host->rebuild();
        gallery.host->render(surface);
        CALLGRIND_STOP_INSTRUMENTATION;
        benchmark::DoNotOptimize(surface.cairo());
    }
}
BENCHMARK(controls_bench::RenderGalleryAt2x)->Unit(benchmark::kMicrosecond);

void RebuildAfterOneToggle(benchmark::State& state) {
    Gallery gallery;
    gallery.host->takeDamage();
    double damaged = 0;
    for (auto _ : state) {
        gallery.gallery.sounds = !gallery.gallery.sounds;
        gallery.host->rebuild();
        const auto region = gallery.host->takeDamage();
        damaged = 0;
        if (region)
            for (const Rect& rect : *region) damaged += rect.width() * rect.height();
        else
            damaged = testing::ControlGallery::size.width * testing::ControlGallery::size.height;
    }
    // The share of the window a toggle draws again.
    state.counters["damagedShare"] = damaged / (testing::ControlGallery::size.width * testing::ControlGallery::size.height);
}
BENCHMARK(controls_bench::RebuildAfterOneToggle)->Unit(benchmark::kMicrosecond);

}  // namespace controls_bench
