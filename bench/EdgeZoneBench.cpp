// Tile hosting's pointer zones and tab-drag holds on the simulated Mac.
// - `publishEdgeZones` over 40 hosted tiles, all shown side by side, against
//   4: within 12x while the neighbour walk (every other tile's rectangle for
//   each tile's two edges, which grows with the square of the tiles) is not
//   what dominates. `BM_EdgeNeighbourWalk` times that whole walk through the
//   edge rule; the publication itself hands each tile only the neighbours
//   within the rule's reach. A call that finds nothing changed reads nothing
//   (a unit test shows it).
// - A tab-drag engagement over 20 hosted windows of the application against
//   2: within 12x.

#include "bench/EditorStrip.hpp"

#include "KestruneRules/Pointer/ResizeEdgeZone.hpp"
#include "Sim/Scenario/Scenario.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace edge_zone_bench {

using namespace kestrune;

constexpr double displayWidth = 1600;
constexpr double gap = 8;

/// `tiles` tiles side by side across the display, each with an admitted host
/// whose title areas are already read.
struct ZonesProcess : bench::ManagerBenchProcess {
    explicit ZonesProcess(int tiles) : ManagerBenchProcess(bench::editorStripScenario(tiles, 27)) {
        now([&](WindowManager& wm) {
            const SpaceKey key{"BENCH-1", 1};
            auto& canvas = wm.model.canvases[key];
            canvas = std::make_shared<Canvas>(key);
            const auto app = wm.context().host().workspace().application(501);
            const double width = (displayWidth - gap * (tiles + 1)) / tiles;
            for (int i = 0; i < tiles; ++i) {
                const WindowNumber wid = static_cast<WindowNumber>(100 + i);
                const AXElement element{501, static_cast<std::uint64_t>(1 + i), 0};
                auto window = ManagedWindow::create(*app, element, wid, "w", width);
                const Rect frame{gap + i * (width + gap), 25, width, 967};
                window->lastManagedRect = frame;
                canvas->windows.push_back(window);
                TileHost host;
                host.space = 1000 + static_cast<SpaceId>(i);
                host.key = key;
                host.clip = {0, 0, displayWidth, 1000};
                host.native = host.presented = frame;
                host.windowID = wid;
                host.pid = 501;
                host.element = element;
                host.admitted = true;
                host.titleAreas = {Rect{0, 0, width, 28}};
                host.titleAreaReadSize = frame.size;
                wm.model.tileHosts.store(host);
            }
            wm.publishEdgeZones();
            zones = wm.tileHosting.edgeZones.size();
        });
    }
    std::size_t zones = 0;
};

void BM_PublishEdgeZones(benchmark::State& state) {
    const int tiles = static_cast<int>(state.range(0));
    ZonesProcess process(tiles);
    if (process.zones != static_cast<std::size_t>(2 * tiles)) state.SkipWithError("not every tile has two edges");
    process.now([&](WindowManager& wm) {
        CALLGRIND_START_INSTRUMENTATION;
        for (auto _ : state) wm.publishEdgeZones();
        CALLGRIND_STOP_INSTRUMENTATION;
    });
    state.SetItemsProcessed(state.iterations() * tiles);
}
BENCHMARK(edge_zone_bench::BM_PublishEdgeZones)->Arg(4)->Arg(40)->Unit(benchmark::kMicrosecond);

// The neighbour walk of one publication alone: for each tile, the other
// tiles' rectangles, then its two edges through the edge rule.
void BM_EdgeNeighbourWalk(benchmark::State& state) {
    const int tiles = static_cast<int>(state.range(0));
    const double width = (displayWidth - gap * (tiles + 1)) / tiles;
    std::vector<Rect> frames;
    for (int i = 0; i < tiles; ++i) frames.push_back(Rect{gap + i * (width + gap), 25, width, 967});
    const Rect display{0, 0, displayWidth, 1000};
    for (auto _ : state) {
        for (int i = 0; i < tiles; ++i) {
            std::vector<Rect> neighbors;
            neighbors.reserve(frames.size());
            for (int j = 0; j < tiles; ++j)
                if (j != i) neighbors.push_back(frames[j].intersection(display));
            for (const bool leading : {true, false})
                benchmark::DoNotOptimize(
                    ResizeEdgeZone::mainEdge(frames[i], std::nullopt, Axis::horizontal, leading, display, neighbors));
        }
    }
    state.SetItemsProcessed(state.iterations() * tiles);
}
BENCHMARK(edge_zone_bench::BM_EdgeNeighbourWalk)->Arg(4)->Arg(40)->Unit(benchmark::kMicrosecond);

// One engagement over the application's hosted windows, then the hold let go
// by hand, so that each iteration engages afresh.
void BM_TabDragEngagement(benchmark::State& state) {
    const int windows = static_cast<int>(state.range(0));
    bench::ManagerBenchProcess process(bench::editorStripScenario(windows, 27));
    // Each window in a container of its own, shown at its strip slot (most of them off the display).
    process.now([&](WindowManager& wm) {
        const SpaceKey key{"BENCH-1", 1};
        auto& canvas = wm.model.canvases[key];
        canvas = std::make_shared<Canvas>(key);
        const auto app = wm.context().host().workspace().application(501);
        SpaceMover& mover = wm.context().spaceMover();
        for (int i = 0; i < windows; ++i) {
            const WindowNumber wid = static_cast<WindowNumber>(100 + i);
            const AXElement element{501, static_cast<std::uint64_t>(1 + i), 0};
            auto window = ManagedWindow::create(*app, element, wid, "w", 700);
            const Rect slot{400 + 708.0 * i, 25, 700, 600};
            window->lastManagedRect = slot;
            canvas->windows.push_back(window);
            TileHost host;
            host.name = "com.example.editor.tile-host." + std::to_string(wid);
            host.space = mover.createTileHostSpace(host.name, {0, 0, displayWidth, 1000}).value_or(0);
            if (host.space == 0) continue;
            mover.addWindowsToSpace(wid, host.space);
            host.key = key;
            host.clip = {0, 0, displayWidth, 1000};
            host.native = Rect{40, 60, 700, 600};
            host.presented = slot;
            mover.translate(host.space, slot.minX() - 40, slot.minY() - 60);
            host.windowID = wid;
            host.pid = 501;
            host.element = element;
            host.admitted = true;
            wm.model.tileHosts.store(host);
        }
    });
    process.world.activate(501);
    process.world.mouseDown(0);
    std::size_t hosted = 0;
    std::size_t engaged = 0;
    process.now([&](WindowManager& wm) {
        hosted = wm.model.tileHosts.size();
        for (auto _ : state) {
            CALLGRIND_START_INSTRUMENTATION;
            wm.engageTabDrag(501, 0, "tear-off", true, std::nullopt);
            CALLGRIND_STOP_INSTRUMENTATION;
            state.PauseTiming();
            if (auto& hold = wm.tileHosting.tabDrag) {
                ++engaged;
                if (hold->updatesHeld) wm.context().skyLight().endUpdateHold();
                hold.reset();
            }
            wm.endGestureSuppression("tab-drag");
            state.ResumeTiming();
        }
    });
    if (hosted != static_cast<std::size_t>(windows)) state.SkipWithError("not every window hosted");
    if (engaged != static_cast<std::size_t>(state.iterations())) state.SkipWithError("an engagement did not hold");
    state.SetItemsProcessed(state.iterations() * windows);
}
BENCHMARK(edge_zone_bench::BM_TabDragEngagement)
    ->Arg(2)
    ->Arg(20)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace edge_zone_bench
