// The stack chrome's update with unchanged hosted items, on the simulated Mac
// (LocalHost, journal off, macOS 27): every stack's card and scrollbar are
// hosted in their containers by a first update, then each iteration hands
// the same items again. Goals: 16 stacks at most 5x of 4 (linear in the
// stacks, with no per-update cost that grows faster); 4 stacks at most a
// tenth of `scroll_tick_bench::BM_FullApply` of the same run. An unchanged
// update writes no frame and sends no transform (the placement tests show it).
//
// The card and the scrollbar of one stack in a 700-point column built, laid
// out and drawn at 2× (each at most desktop_pills_bench::RenderPillsAt2x/4 of
// the same run and a tenth of a 120 Hz frame); `riders(for:)` and
// `observations()` with 16 stacks against 4, and `followerTick` with 8
// followed stacks against 2 (each at most 5×: one window-server query either
// way).

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/StackChrome/CardView.hpp"
#include "Kestrune/StackChrome/ScrollbarView.hpp"
#include "Kestrune/StackChrome/StackBackdropController.hpp"
#include "Kestrune/Views/ViewLayout.hpp"
#include "Kestrune/Views/ViewRenderer.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
#include "KestruneRules/Stack/StackScrollbar.hpp"
#include "bench/ManagerBenchProcess.hpp"
#include "Sim/Scenario/Scenario.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace stack_chrome_bench {

using namespace kestrune;

constexpr const char* displayUUID = "BENCH-CHROME";
constexpr Rect displayFrame{0, 0, 1600, 1000};

sim::Scenario oneDisplay() {
    auto scenario = sim::Scenario::decode(R"({ "format": 1, "os": { "major": 27 },
      "displays": [ { "id": 1, "uuid": "BENCH-CHROME", "frame": [0, 0, 1600, 1000], "desktops": [1] } ],
      "apps": [], "trust": { "accessibility": ["org.kestrune.Kestrune"] } })",
                                          "bench.json");
    if (!scenario) throw std::runtime_error(scenario.error().text());
    return *scenario;
}

/// `count` overflowing stacks side by side, 95 points apart.
std::vector<StackBackdropItem> stacks(std::int64_t count, std::optional<SpaceId> glideSpace = std::nullopt) {
    std::vector<StackBackdropItem> items;
    for (std::int64_t i = 0; i < count; ++i) {
        StackBackdropItem item;
        item.id = StackID("stack-" + std::to_string(i));
        item.displayUUID = displayUUID;
        item.column = Rect{10 + 95.0 * static_cast<double>(i), 40, 90, 900};
        item.backdrop = StackScrollbar::backdrop(item.column);
        item.bounds = displayFrame;
        const auto placement = StackScrollbar::placement(item.column, displayFrame);
        item.gutter = placement->gutter;
        item.track = placement->track;
        item.content = 1800;
        item.viewport = 900;
        item.thumb = StackScrollbar::thumb(*item.track, 0, item.content, item.viewport, StackScrollbar::minThumb,
                                           StackScrollbar::thumbWidth);
        item.tops = {0, 450, 900};
        item.glideSpace = glideSpace;
        items.push_back(std::move(item));
    }
    return items;
}

void BM_UnchangedHostedUpdate(benchmark::State& state) {
    bench::ManagerBenchProcess process(oneDisplay());
    const std::vector<StackBackdropItem> items = stacks(state.range(0));
    std::size_t hosted = 0;
    process.now([&](WindowManager& wm) {
        StackBackdropController& chrome = wm.stackBackdrops();
        chrome.update(items, displayUUID);
        for (const auto& [id, entry] : chrome.entries) hosted += entry.card && entry.bar ? 1 : 0;
    });
    if (hosted != items.size()) state.SkipWithError("the stacks' chrome was not hosted");
    process.now([&](WindowManager& wm) {
        StackBackdropController& chrome = wm.stackBackdrops();
        CALLGRIND_ZERO_STATS;
        CALLGRIND_START_INSTRUMENTATION;
        for (auto _ : state) chrome.update(items, displayUUID);
        CALLGRIND_STOP_INSTRUMENTATION;
    });
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(stack_chrome_bench::BM_UnchangedHostedUpdate)
    ->Arg(4)
    ->Arg(16)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

/// One stack's chrome in a 700 × 860 column: its card, and its scrollbar wide with the thumb.
const Rect benchColumn{40, 20, 700, 860};

void BM_CardRenderAt2x(benchmark::State& state) {
    const TextSystem text;
    CardView card;
    const Rect backdrop = StackScrollbar::backdrop(benchColumn);
    const Size size = backdrop.size;
    card.setCard(Rect{Point{}, size});
    ViewSurface surface(size, 2);
    bool dark = false;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        ViewRenderer::render(surface, ViewLayout::place(card.body(size, dark, 2.0), Rect{Point{}, size}, text), text);
        CALLGRIND_STOP_INSTRUMENTATION;
        dark = !dark;
        benchmark::DoNotOptimize(surface.cairo());
    }
}
BENCHMARK(stack_chrome_bench::BM_CardRenderAt2x)->Unit(benchmark::kMicrosecond);

void BM_ScrollbarRenderAt2x(benchmark::State& state) {
    const TextSystem text;
    ScrollbarView view;
    StackBackdropItem item;
    item.column = benchColumn;
    const auto placement = StackScrollbar::placement(benchColumn, displayFrame);
    item.gutter = placement->gutter;
    item.track = placement->track;
    item.content = 1800;
    item.viewport = 860;
    item.thumb = StackScrollbar::thumb(*item.track, 300, item.content, item.viewport, StackScrollbar::minThumb,
                                       StackScrollbar::thumbWidth);
    view.panel = item.gutter;
    view.item = item;
    view.hovering = true;
    const Size size = item.gutter.size;
    ViewSurface surface(size, 2);
    bool dark = true;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        ViewRenderer::render(surface, ViewLayout::place(view.body(dark, 0), Rect{Point{}, size}, text), text);
        CALLGRIND_STOP_INSTRUMENTATION;
        dark = !dark;
        benchmark::DoNotOptimize(surface.cairo());
    }
}
BENCHMARK(stack_chrome_bench::BM_ScrollbarRenderAt2x)->Unit(benchmark::kMicrosecond);

constexpr SpaceId benchGlideSpace = 9001;

/// The riders of `range(0)` hosted stacks gliding in one container; each
/// round starts with no stack riding, as a glide's first frame does.
void BM_RidersFor(benchmark::State& state) {
    bench::ManagerBenchProcess process(oneDisplay());
    const std::vector<StackBackdropItem> items = stacks(state.range(0), benchGlideSpace);
    const std::map<SpaceId, HostGlide::Span> spans{{benchGlideSpace, {Point{0, 0}, Point{-200, 0}}}};
    std::size_t riders = 0;
    process.now([&](WindowManager& wm) {
        StackBackdropController& chrome = wm.stackBackdrops();
        chrome.update(items, displayUUID);
        for (const auto& [space, list] : chrome.riders(spans)) riders += list.size();
        chrome.riding.clear();
    });
    if (riders != 2 * items.size()) state.SkipWithError("every stack should ride with its card and bar");
    process.now([&](WindowManager& wm) {
        StackBackdropController& chrome = wm.stackBackdrops();
        CALLGRIND_ZERO_STATS;
        for (auto _ : state) {
            CALLGRIND_START_INSTRUMENTATION;
            benchmark::DoNotOptimize(chrome.riders(spans));
            CALLGRIND_STOP_INSTRUMENTATION;
            chrome.riding.clear();
        }
    });
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(stack_chrome_bench::BM_RidersFor)->Arg(4)->Arg(16)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

/// One observation of `range(0)` hosted stacks at rest.
void BM_Observations(benchmark::State& state) {
    bench::ManagerBenchProcess process(oneDisplay());
    const std::vector<StackBackdropItem> items = stacks(state.range(0));
    std::size_t observed = 0;
    process.now([&](WindowManager& wm) {
        StackBackdropController& chrome = wm.stackBackdrops();
        chrome.update(items, displayUUID);
        observed = chrome.observations().size();
    });
    if (observed != items.size()) state.SkipWithError("one observation per stack");
    process.now([&](WindowManager& wm) {
        StackBackdropController& chrome = wm.stackBackdrops();
        CALLGRIND_ZERO_STATS;
        CALLGRIND_START_INSTRUMENTATION;
        for (auto _ : state) benchmark::DoNotOptimize(chrome.observations());
        CALLGRIND_STOP_INSTRUMENTATION;
    });
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(stack_chrome_bench::BM_Observations)->Arg(4)->Arg(16)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

/// One follower frame with `range(0)` frame-based stacks following a glide
/// near its middle: each is placed along it, 10 points from the last frame.
void BM_FollowerTick(benchmark::State& state) {
    bench::ManagerBenchProcess process(oneDisplay());
    const std::vector<StackBackdropItem> items = stacks(state.range(0), benchGlideSpace);
    const HostGlide::Span span{Point{0, 0}, Point{-200, 0}};
    const auto follow = [&](StackBackdropController& chrome) {
        for (const StackBackdropItem& item : items)
            chrome.following[item.id] = {benchGlideSpace, span, Point{item.backdrop.minX() + 100, item.backdrop.minY()},
                                         item.backdrop.origin};
    };
    process.now([&](WindowManager& wm) {
        process.context->chromeHostingRefused = true;
        StackBackdropController& chrome = wm.stackBackdrops();
        chrome.update(items, displayUUID);
        auto glide = process.context->hostGlide().locked();
        glide->moves[benchGlideSpace] = HostGlide::Move{span.from, span.to};
        glide->current[benchGlideSpace] = Point{-100, 0};
    });
    process.now([&](WindowManager& wm) {
        StackBackdropController& chrome = wm.stackBackdrops();
        follow(chrome);
        CALLGRIND_ZERO_STATS;
        double at = -100;
        for (auto _ : state) {
            // The glide moves on between two frames.
            at = at == -100 ? -120 : -100;
            process.context->hostGlide().locked()->current[benchGlideSpace] = Point{at, 0};
            CALLGRIND_START_INSTRUMENTATION;
            chrome.followerTick();
            CALLGRIND_STOP_INSTRUMENTATION;
        }
        if (chrome.following.size() != items.size()) state.SkipWithError("every stack should still follow");
        chrome.following.clear();
        process.context->hostGlide().locked()->moves.clear();
    });
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(stack_chrome_bench::BM_FollowerTick)->Arg(2)->Arg(8)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace stack_chrome_bench
