// The zoom overview's overlay on the simulated Mac (LocalHost, journal off,
// one 1440 × 900 display at scale 2 on macOS 27), 40 placed windows with
// one-key labels and a selection; each iteration shows the other of two
// layouts a camera step apart, so every rectangle and badge moves:
// - BM_ZoomOverlayUpdate: `updateZoomOverlay` (rectangles, badges and the
//   selection with their invalidation; nothing drawn), within 1/40 of a
//   120 Hz frame (208 us);
// - BM_ZoomOverlayRedraw: the redraw that follows (the content host's
//   commit of the old and new selection and the 40 old and new badges),
//   within a quarter of a frame (2.1 ms), and with the badge images cached
//   (/1) within a third of the same redraw with "zoombadgecache" off (/0);
// - BM_ZoomOverlapCount: the overlap count of 500 placed windows against 50
//   on the overview's board of ten lanes (few overlaps), within 12x.

#include "bench/ManagerBenchProcess.hpp"

#include "Kestrune/Diagnostics/BenchSwitches.hpp"
#include "Kestrune/Views/PanelContentHost.hpp"
#include "Kestrune/ZoomOverview/ZoomBadges.hpp"
#include "Kestrune/ZoomOverview/ZoomOverlayPanel.hpp"
#include "Kestrune/ZoomOverview/ZoomOverlayView.hpp"
#include "Kestrune/ZoomOverview/ZoomReadBack.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <cairo.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zoom_overlay_bench {

using namespace kestrune;
using Z = ZoomOverview;

constexpr int windowCount = 40;
constexpr std::uint32_t firstWindow = 1000;

sim::Scenario overlayScenario() {
    sim::Scenario scenario = bench::oneDesktopScenario(0, OSVersion{27, 0, 0});
    scenario.state.displays.front().scale = 2;
    return scenario;
}

/// `count` windows in ten lanes, each lane a little to the right of the one
/// above and reaching 4 pt into it, at a camera scale about `scale`.
Z::Layout boardLayout(int count, double scale) {
    constexpr int lanes = 10;
    const int perLane = (count + lanes - 1) / lanes;
    const double width = 1100 * scale / perLane;
    const double height = 850.0 / lanes;
    Z::Layout layout;
    layout.scale = scale;
    for (int i = 0; i < count; ++i) {
        const int lane = i / perLane;
        const int slot = i % perLane;
        const Rect drawn{20 + lane * 12 + slot * (width + 6), 30 + lane * (height - 4), width, height};
        layout.items.push_back(Z::Placed(firstWindow + static_cast<std::uint32_t>(i), LaneID(), drawn));
    }
    return layout;
}

/// The first 36 windows get one-key labels, the rest two keys.
std::map<std::uint32_t, std::string> labelsFor(int count) {
    const std::string keys = "ASDFGHJKLQWERTYUIOPZXCVBNM1234567890";
    std::map<std::uint32_t, std::string> labels;
    for (int i = 0; i < count; ++i) {
        const auto n = static_cast<std::size_t>(i);
        labels[firstWindow + static_cast<std::uint32_t>(i)] =
            n < keys.size() ? std::string(1, keys[n]) : std::string{keys[n % keys.size()], keys[n / keys.size()]};
    }
    return labels;
}

struct Program : bench::ManagerBenchProcess {
    Program() : ManagerBenchProcess(overlayScenario()) {
        now([&](WindowManager& wm) { display = displayInfoForUUID(wm.context().displayModel(), "DISPLAY-0"); });
    }
    ~Program() {
        host->mainQueue().async([this] {
            drawing.reset();
            view.reset();
            if (overlay) overlay->close();
            overlay.reset();
        });
        world.advance(0);
    }

    /// The overlay panel made and hosted as an entry makes it.
    bool makeOverlay(const Z::Layout& layout) {
        now([&](WindowManager& wm) {
            auto [space, panel] = wm.makeZoomOverlay(*display, layout);
            if (panel && wm.hostZoomOverlay(*panel, space)) overlay = panel;
        });
        return overlay != nullptr;
    }

    /// A view drawn through a content host of its own (no hand-off
    /// interval), on a panel of the display's frame, as the overlay draws.
    bool makeDrawnView(const Z::Layout& layout) {
        now([&](WindowManager& wm) {
            Panels& panels = wm.context().host().panels();
            PanelOptions options;
            options.frame = display->frameFull;
            options.level = ZoomOverlayPanel::level;
            options.opaque = false;
            const PanelId panel = panels.create(options);
            panels.orderFront(panel);
            wm.zoomBadges();
            const Rect full = display->frameFull;
            view = std::make_shared<ZoomOverlayView>(Rect{0, 0, full.width(), full.height()}, wm.zoomOverview.badges,
                                                     &wm.context().benchSwitches());
            view->origin = full.origin;
            view->scale = [&panels, panel] { return panels.backingScale(panel); };
            for (const auto& item : layout.items) view->rects.emplace(item.id, item.drawn);
            std::weak_ptr<ZoomOverlayView> weak = view;
            drawing = std::make_unique<PanelContentHost>(wm.context().viewCommits(), wm.context().logger(), panel,
                                                         [weak](cairo_t* cr) {
                                                             const auto self = weak.lock();
                                                             if (!self) return;
                                                             double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                                                             cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
                                                             self->drawRect(cr, Rect{x1, y1, x2 - x1, y2 - y1});
                                                         });
            PanelContentHost* content = drawing.get();
            view->setNeedsDisplay = [content](const Rect& rect) { content->invalidate(rect); };
            drawing->invalidate();
            drawing->commit();
        });
        return drawing && drawing->surface();
    }

    std::optional<DisplayInfo> display;
    std::shared_ptr<ZoomOverlayPanel> overlay;
    std::shared_ptr<ZoomOverlayView> view;
    std::unique_ptr<PanelContentHost> drawing;
};

/// Two layouts a camera step apart, and a selection that moves between them.
struct Steps {
    Z::Layout layouts[2] = {boardLayout(windowCount, 0.5), boardLayout(windowCount, 0.53)};
    std::uint32_t selections[2] = {firstWindow + 11, firstWindow + 12};
};

void BM_ZoomOverlayUpdate(benchmark::State& state) {
    Program program;
    const Steps steps;
    if (!program.makeOverlay(steps.layouts[0])) state.SkipWithError("no overlay");
    // Both layouts once, outside the count: every label's badge measured, the overlay drawn.
    program.now([&](WindowManager& wm) {
        program.overlay->view->labels = labelsFor(windowCount);
        for (const std::size_t at : {1, 0}) wm.updateZoomOverlay(steps.layouts[at], steps.selections[at], *program.overlay);
    });
    program.world.advance(ZoomOverlayPanel::handOffInterval);
    std::size_t turn = 0;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        const std::size_t at = turn++ % 2;
        double seconds = 0;
        program.now([&](WindowManager& wm) {
            const auto start = std::chrono::steady_clock::now();
            CALLGRIND_START_INSTRUMENTATION;
            wm.updateZoomOverlay(steps.layouts[at], steps.selections[at], *program.overlay);
            CALLGRIND_STOP_INSTRUMENTATION;
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        });
        state.SetIterationTime(seconds);
        // The redraw the update asked for, outside the count.
        program.world.advance(ZoomOverlayPanel::handOffInterval);
    }
    if (program.overlay->view->badges.size() != windowCount) state.SkipWithError("not every window has a badge");
    state.SetItemsProcessed(state.iterations());
}

/// /1 with the badge images cached (the default), /0 drawn directly.
void BM_ZoomOverlayRedraw(benchmark::State& state) {
    Program program;
    const Steps steps;
    program.context->benchSwitches().set(BenchSwitch::zoombadgecache, state.range(0) != 0);
    if (!program.makeDrawnView(steps.layouts[0])) state.SkipWithError("no drawn view");
    std::size_t turn = 0;
    // The first round renders the images the cache keeps, outside the count.
    const auto show = [&](std::size_t at) {
        ZoomOverlayView& view = *program.view;
        view.rects.clear();
        for (const auto& item : steps.layouts[at].items) view.rects.emplace(item.id, item.drawn);
        view.labels = labelsFor(windowCount);
        view.rebuildBadges();
        view.setSelected(view.rects.at(steps.selections[at]));
    };
    program.now([&](WindowManager&) {
        for (const std::size_t at : {1, 0, 1}) {
            show(at);
            program.drawing->commit();
        }
    });
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        const std::size_t at = turn++ % 2;
        double seconds = 0;
        program.now([&](WindowManager&) {
            show(at);
            const auto start = std::chrono::steady_clock::now();
            CALLGRIND_START_INSTRUMENTATION;
            program.drawing->commit();
            CALLGRIND_STOP_INSTRUMENTATION;
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        });
        state.SetIterationTime(seconds);
    }
    if (program.view->badges.size() != windowCount) state.SkipWithError("not every window has a badge");
    state.SetItemsProcessed(state.iterations());
}

void BM_ZoomOverlapCount(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    const Z::Layout layout = boardLayout(count, 0.5);
    const int overlaps = zoomOverlapCount(layout.items);
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        benchmark::DoNotOptimize(zoomOverlapCount(layout.items));
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    state.counters["overlaps"] = overlaps;
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(zoom_overlay_bench::BM_ZoomOverlayUpdate)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(zoom_overlay_bench::BM_ZoomOverlayRedraw)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(zoom_overlay_bench::BM_ZoomOverlapCount)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace zoom_overlay_bench
