// Window capture on the simulated Mac and the corner fit: a capture by id
// with 200 shareable windows against 20 (capture latency 0), within 12x as
// the enumeration is linear; the pixel analysis of a 64 x 64 corner patch
// against the fit alone on its 64 rows (both reported); the fit on 64 rows
// against 32, within 5x (10 n candidates of n rows); and a thumbnail store
// into a full cache against one into an empty cache, within 3x; and a
// hover's cached picture against a look among the captures in flight,
// within 5x.

#include "bench/ManagerBenchProcess.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Previews/WindowCaptureService.hpp"
#include "Kestrune/Previews/WindowThumbnailCache.hpp"
#include "Kestrune/Store/ConfigStore.hpp"
#include "KestruneRules/Previews/WindowCornerRadius.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace window_capture_bench {

using namespace kestrune;

struct Program : bench::ManagerBenchProcess {
    explicit Program(int windows) : ManagerBenchProcess(scenario(windows)) { world.knobs().captureLatency = 0; }
    static sim::Scenario scenario(int windows) {
        sim::Scenario made = bench::oneDesktopScenario(windows, OSVersion{27, 0, 0});
        made.state.trust.screenCapture.insert("org.kestrune.Kestrune");
        return made;
    }
};

void BM_CaptureWindowById(benchmark::State& state) {
    Program program(static_cast<int>(state.range(0)));
    std::int64_t captured = 0;
    for (auto _ : state) {
        std::shared_ptr<Task<std::optional<Image>>> capture;
        program.now([&](WindowManager& wm) {
            capture = std::make_shared<Task<std::optional<Image>>>(wm.windowCaptureService().captureWindow(1000, 64, false));
            capture->start(wm.context().host().mainQueue());
        });
        program.world.runUntilIdle();
        captured += capture->isDone() && capture->value() && *capture->value();
    }
    state.counters["captured"] = benchmark::Counter(static_cast<double>(captured), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CaptureWindowById)->Arg(20)->Arg(200);

// The notch a 13-point corner leaves at 2 pixels a point, `rows` rows.
std::vector<int> cornerBoundary(int rows) {
    std::vector<int> boundary(static_cast<std::size_t>(rows), 0);
    const double r = 26;
    for (int i = 0; i < rows; ++i) {
        const double y = i + 0.5;
        if (y < r) boundary[static_cast<std::size_t>(i)] = static_cast<int>(std::ceil(r - std::sqrt(r * r - (r - y) * (r - y)) - 0.5));
    }
    return boundary;
}

Image cornerPatch(int side) {
    const std::vector<int> boundary = cornerBoundary(side);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(side) * side * 4, 0);
    for (int y = 0; y < side; ++y)
        for (int x = boundary[static_cast<std::size_t>(y)]; x < side; ++x) {
            std::uint8_t* p = &bytes[(static_cast<std::size_t>(y) * side + x) * 4];
            p[0] = p[1] = p[2] = 200;
            p[3] = 255;
        }
    return Image::rgba(side, side, std::move(bytes));
}

void BM_CornerFit(benchmark::State& state) {
    const std::vector<int> boundary = cornerBoundary(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(WindowCornerRadius::fit(boundary, 2));
}
BENCHMARK(BM_CornerFit)->Arg(32)->Arg(64);

void BM_CornerPixelAnalysis(benchmark::State& state) {
    Program program(0);
    const Image patch = cornerPatch(64);
    Logger& logger = program.context->logger();
    for (auto _ : state) benchmark::DoNotOptimize(WindowCaptureService::measureCornerRadius(patch, "bench", 2, logger));
}
BENCHMARK(BM_CornerPixelAnalysis);

void BM_ThumbnailStore(benchmark::State& state) {
    Program program(0);
    const bool full = state.range(0) != 0;
    const Image image = Image::rgba(1, 1, {1, 2, 3, 255});
    WindowThumbnailCache cache(program.host->processInfo());
    if (full)
        for (WindowNumber w = 1; w <= WindowThumbnailCache::capacity; ++w) cache.store(image, w);
    WindowNumber next = 10000;
    for (auto _ : state) {
        // Into a full cache each store evicts the oldest; into an empty one it is removed again.
        cache.store(image, ++next);
        if (!full) cache.remove(next);
    }
}
BENCHMARK(BM_ThumbnailStore)->Arg(0)->Arg(1);

// A capture that never ends while the benchmark runs: the clock stays.
Task<std::optional<Image>> endlessCapture() {
    co_await task::sleep(1e9);
    co_return std::nullopt;
}

// A hover's cached picture, previews on and a cache hit (1), against a look
// for the same window among the captures in flight (0), where its own runs.
void BM_CachedPreviewImage(benchmark::State& state) {
    Program program(20);
    const bool cached = state.range(0) != 0;
    Task<std::optional<Image>> waiting;
    program.now([&](WindowManager& wm) {
        wm.context().configStore().config.previews = PreviewsSection{};
        wm.context().configStore().config.previews->enabled = true;
        wm.thumbnailCache().store(Image::rgba(1, 1, {1, 2, 3, 255}), 1000);
        waiting = wm.captureTasks().join(1000, wm.context().host().mainQueue(), [] { return endlessCapture(); });
        waiting.start(wm.context().host().mainQueue());
    });
    program.now([&](WindowManager& wm) {
        if (!wm.captureTasks().running(1000)) return state.SkipWithError("no capture in flight");
        for (auto _ : state) {
            if (cached) benchmark::DoNotOptimize(wm.cachedPreviewImage(1000, true));
            else benchmark::DoNotOptimize(wm.captureTasks().running(1000));
        }
        wm.captureTasks().cancelAll();
    });
    program.world.advance(0);
}
BENCHMARK(BM_CachedPreviewImage)->Arg(0)->Arg(1);

}  // namespace window_capture_bench
