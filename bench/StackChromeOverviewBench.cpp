// What the stack chrome costs beside its update, on the simulated Mac
// (LocalHost, journal off, macOS 27): the stack covers chord scrolling asks
// for, read from the on-screen window list (goal: 200 windows at most 12x of
// 20); the overview's placement of unchanged hosted stacks under a zoomed
// camera (goals: 16 stacks at most 5x of 4, and 4 at most a tenth of a
// 120 Hz frame, 0.83 ms); and the group chrome of a twelve-tile strip with
// three groups, built and drawn at 2x (goal: at most
// `desktop_pills_bench::RenderPillsAt2x/4`).

#include "Kestrune/GroupChrome/GroupChrome.hpp"
#include "Kestrune/StackChrome/StackBackdropController.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "KestruneRules/Stack/StackScrollbar.hpp"
#include "bench/ManagerBenchProcess.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <set>
#include <string>
#include <vector>

namespace stack_chrome_overview_bench {

using namespace kestrune;

/// `count` windows of one application spread over the display, every other one laid out by the program.
sim::Scenario windowsOnScreen(int count) {
    sim::Scenario scenario = bench::oneDesktopScenario(count, OSVersion{27, 0, 0});
    for (int i = 0; i < count; ++i)
        scenario.state.apps[0].windows[static_cast<std::size_t>(i)].frame =
            Rect{static_cast<double>(i % 20) * 60, 40 + static_cast<double>(i / 20) * 40, 400, 300};
    scenario.state.trust.accessibility.clear();
    return scenario;
}

void BM_StackCovers(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    bench::ManagerBenchProcess process(windowsOnScreen(count));
    std::set<WindowNumber> excluded;
    for (int i = 0; i < count; i += 2) excluded.insert(static_cast<WindowNumber>(1000 + i));
    std::size_t covers = 0;
    process.now([&](WindowManager& wm) {
        StackBackdropController& chrome = wm.stackBackdrops();
        CALLGRIND_ZERO_STATS;
        CALLGRIND_START_INSTRUMENTATION;
        for (auto _ : state) {
            // The answer itself is kept: a count handed alone to DoNotOptimize did not reach the check at -O2.
            auto found = chrome.stackCovers(excluded);
            benchmark::DoNotOptimize(found);
            covers = found ? found->size() : 0;
        }
        CALLGRIND_STOP_INSTRUMENTATION;
    });
    if (covers != static_cast<std::size_t>(count / 2))
        state.SkipWithError(("the covers are not the windows left: " + std::to_string(covers)).c_str());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(stack_chrome_overview_bench::BM_StackCovers)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

constexpr const char* displayUUID = "DISPLAY-0";
constexpr Rect displayFrame{0, 0, 1440, 900};

/// `count` overflowing stacks side by side, 85 points apart.
std::vector<StackBackdropItem> stacks(std::int64_t count) {
    std::vector<StackBackdropItem> items;
    for (std::int64_t i = 0; i < count; ++i) {
        StackBackdropItem item;
        item.id = StackID("stack-" + std::to_string(i));
        item.displayUUID = displayUUID;
        item.column = Rect{10 + 85.0 * static_cast<double>(i), 40, 80, 800};
        item.backdrop = StackScrollbar::backdrop(item.column);
        item.bounds = displayFrame;
        const auto placement = StackScrollbar::placement(item.column, displayFrame);
        item.gutter = placement->gutter;
        item.track = placement->track;
        item.content = 1600;
        item.viewport = 800;
        item.thumb = StackScrollbar::thumb(*item.track, 0, item.content, item.viewport, StackScrollbar::minThumb,
                                           StackScrollbar::thumbWidth);
        items.push_back(std::move(item));
    }
    return items;
}

void BM_OverviewPlacement(benchmark::State& state) {
    bench::ManagerBenchProcess process(bench::oneDesktopScenario(0, OSVersion{27, 0, 0}));
    const std::vector<StackBackdropItem> items = stacks(state.range(0));
    const ZoomOverview::Camera camera{0.5, {-100, -50}};
    const Rect visible{0, 25, 1440, 875};
    std::size_t hosted = 0;
    process.now([&](WindowManager& wm) {
        StackBackdropController& chrome = wm.stackBackdrops();
        chrome.update(items, displayUUID);
        for (const auto& [id, entry] : chrome.entries) hosted += entry.card && entry.bar ? 1 : 0;
        // The first placement grows nothing (the mask keeps the panels) but sets every clip and transform.
        chrome.placeForOverview(items, 0.25, camera, visible);
    });
    if (hosted != items.size()) state.SkipWithError("the stacks' chrome was not hosted");
    int resizes = 0;
    process.now([&](WindowManager& wm) {
        StackBackdropController& chrome = wm.stackBackdrops();
        CALLGRIND_ZERO_STATS;
        CALLGRIND_START_INSTRUMENTATION;
        for (auto _ : state) resizes += chrome.placeForOverview(items, 0.25, camera, visible).resizes;
        CALLGRIND_STOP_INSTRUMENTATION;
    });
    if (resizes != 0) state.SkipWithError("an unchanged placement resized a panel");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(stack_chrome_overview_bench::BM_OverviewPlacement)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

/// Twelve tiles 44 wide in a minimap lane; tiles 1-3, 5-8 and 10-11 are three groups.
GroupChrome twelveTiles() {
    GroupChrome chrome;
    const GroupID groups[] = {GroupID("A"), GroupID("B"), GroupID("C")};
    const WindowGroups::Location here{displayUUID, 1, std::nullopt};
    const auto groupOf = [](int i) { return i >= 1 && i <= 3 ? 0 : i >= 5 && i <= 8 ? 1 : i >= 10 && i <= 11 ? 2 : -1; };
    for (int i = 0; i < 12; ++i) {
        GroupLinkLayout::Tile tile;
        tile.id = static_cast<std::uint32_t>(100 + i);
        tile.frame = Rect{4 + 48.0 * i, 4, 44, 60};
        tile.location = here;
        const int g = groupOf(i);
        if (g >= 0) {
            const bool last = groupOf(i + 1) != g;
            tile.member = WindowGroups::Member{groups[g], tile.id,
                                               last ? std::nullopt : std::optional<std::uint32_t>(tile.id + 1)};
        }
        chrome.tiles.push_back(tile);
        chrome.names[tile.id] = "Window " + std::to_string(i);
    }
    chrome.identifierPrefix = "minimap";
    chrome.controlsEnabled = true;
    chrome.onSplit = [](const WindowGroups::Boundary&) {};
    return chrome;
}

void BM_GroupChromeRenderAt2x(benchmark::State& state) {
    TextSystem text;
    const GroupChrome chrome = twelveTiles();
    const Size size{600, 68};
    ViewHost host(text, [] { return 0.0; });
    host.setRoot(
        [&] {
            ViewNode root = chrome.body();
            root.fixedWidth = size.width;
            root.fixedHeight = size.height;
            return root;
        },
        size.width);
    ViewSurface surface(size, 2);
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        host.rebuild();
        host.render(surface);
        CALLGRIND_STOP_INSTRUMENTATION;
        benchmark::DoNotOptimize(surface.cairo());
    }
}
BENCHMARK(stack_chrome_overview_bench::BM_GroupChromeRenderAt2x)->Unit(benchmark::kMicrosecond);

}  // namespace stack_chrome_overview_bench
