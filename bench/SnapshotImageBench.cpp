// The content measure of a 4000 × 3000 capture against a 400 × 300 one (goal:
// at most 4×, the sample reads a bounded number of source pixels), and a
// cached application icon against the first request, which loads the icon
// through the simulated workspace and draws it at 32 × 32 (goal: at most a
// tenth). The journal is off.

#include "Kestrune/Shell/AppIconCache.hpp"
#include "Kestrune/Shell/SnapshotImage.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "Sim/World/World.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace snapshot_image_bench {

using namespace kestrune;

Image capture(int width, int height) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>((i * 7) % 251);
    return Image::rgba(width, height, std::move(bytes));
}

void BM_ContentFraction(benchmark::State& state) {
    const Image image = capture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) benchmark::DoNotOptimize(snapshotContentFraction(image));
}

struct IconWorld {
    IconWorld() {
        sim::Scenario scenario;
        sim::AppState app;
        app.pid = 700;
        app.bundle = "com.example.paint";
        app.name = "Paint";
        scenario.state.apps.push_back(app);
        world = std::make_unique<sim::World>(scenario);
        world->journal().setEnabled(false);
        host = std::make_unique<sim::LocalHost>(*world);
        window.pid = 700;
        window.appKey = "com.example.paint";
    }
    std::unique_ptr<sim::World> world;
    std::unique_ptr<sim::LocalHost> host;
    AppIconWindow window;
};

void BM_IconFirstRequest(benchmark::State& state) {
    IconWorld icons;
    for (auto _ : state) {
        AppIconCache cache(icons.host->workspace());
        benchmark::DoNotOptimize(cache.icon(icons.window, false));
    }
}

void BM_IconCachedRequest(benchmark::State& state) {
    IconWorld icons;
    AppIconCache cache(icons.host->workspace());
    cache.icon(icons.window, false);
    for (auto _ : state) benchmark::DoNotOptimize(cache.icon(icons.window, false));
}

}  // namespace snapshot_image_bench

BENCHMARK(snapshot_image_bench::BM_ContentFraction)->Args({400, 300})->Args({4000, 3000})->Unit(benchmark::kMicrosecond);
BENCHMARK(snapshot_image_bench::BM_IconFirstRequest)->Unit(benchmark::kMicrosecond);
BENCHMARK(snapshot_image_bench::BM_IconCachedRequest)->Unit(benchmark::kMicrosecond);
