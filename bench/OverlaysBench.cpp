// The overlays on the views' own tree, each drawn at 2× as its panel would:
// one modifier change of the shortcut-keys HUD (publish, rebuild, layout,
// and the drawing of what changed, as its panel's content host draws it: the
// changed rectangles cleared and drawn again under their clip), a note shown
// (content built, laid out and drawn) and the desktop-switch card shown. Compared with the Desktop pills' render of 4
// Desktops (desktop_pills_bench::RenderPillsAt2x/4) in the same run. The
// strip centering cue's hatching drawn at 2× for widths 600 and 2400: the
// wider one at most 5× the narrower (cost linear in width).
#include "Kestrune/MenuBar/StripCenteringCue.hpp"
#include "Kestrune/Overlays/ActionNotePanel.hpp"
#include "Kestrune/Overlays/DesktopSwitchOverlay.hpp"
#include "Kestrune/Overlays/GhostKeysHUD.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewPaintRecord.hpp"

#include <cairo.h>

#include <cmath>

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

namespace overlays_bench {

using namespace kestrune;

void GhostKeysModifierChange(benchmark::State& state) {
    TextSystem text;
    ViewHost host(text, [] { return 0.0; });
    GhostKeysView view;
    view.mods = GhostKeysView::standardMods();
    view.lastKeyCode = 0;
    host.setRoot([&] { return view.build(); }, GhostKeysView::panelWidth);
    ViewSurface surface({GhostKeysView::panelWidth, GhostKeysView::panelHeight}, 2);
    host.render(surface);
    bool held = false;
    std::size_t rects = 0;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        held = !held;
        view.held = held ? KeyModifiers{KeyModifiers::option, KeyModifiers::command} : KeyModifiers::command;
        const std::vector<ViewPaint> before = paintRecord(host.tree());
        host.rebuild();
        const auto region = changedRegion(before, paintRecord(host.tree()));
        cairo_t* cr = cairo_create(surface.cairo());
        const double scale = surface.scale();
        if (region) {
            for (const Rect& r : *region)
                cairo_rectangle(cr, std::floor(r.minX() * scale), std::floor(r.minY() * scale),
                                std::ceil(r.maxX() * scale) - std::floor(r.minX() * scale),
                                std::ceil(r.maxY() * scale) - std::floor(r.minY() * scale));
            cairo_clip(cr);
            rects = region->size();
        }
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_scale(cr, scale, scale);
        host.draw(cr);
        cairo_destroy(cr);
        surface.flush();
        CALLGRIND_STOP_INSTRUMENTATION;
        benchmark::DoNotOptimize(surface.cairo());
    }
    state.counters["rects"] = double(rects);
}
BENCHMARK(overlays_bench::GhostKeysModifierChange)->Unit(benchmark::kMicrosecond);

void ShowNote(benchmark::State& state) {
    TextSystem text;
    ViewHost host(text, [] { return 0.0; });
    ViewSurface surface({ActionNotePanel::width, ActionNotePanel::height}, 2);
    int n = 0;
    for (auto _ : state) {
        const std::string message = "A group stays on its Desktop. Ungroup it to move these windows. " + std::to_string(++n % 8);
        host.setRoot([&] { return ActionNotePanel::content(message, "Dismiss note", [](bool) {}, [] {}); },
                     ActionNotePanel::width);
        host.render(surface);
        benchmark::DoNotOptimize(surface.cairo());
    }
}
BENCHMARK(overlays_bench::ShowNote)->Unit(benchmark::kMicrosecond);

void ShowDesktopSwitchCard(benchmark::State& state) {
    TextSystem text;
    ViewHost host(text, [] { return 0.0; });
    std::int64_t number = 0;
    for (auto _ : state) {
        DesktopSwitchOverlayView view{++number % 8 + 1, "Mail", 560};
        host.setRoot([&] { return view.build(); });
        ViewSurface surface(host.tree().frame.size, 2);
        host.render(surface);
        benchmark::DoNotOptimize(surface.cairo());
    }
}
BENCHMARK(overlays_bench::ShowDesktopSwitchCard)->Unit(benchmark::kMicrosecond);

void DrawEdgePackedCue(benchmark::State& state) {
    TextSystem text;
    ViewHost host(text, [] { return 0.0; });
    const double width = static_cast<double>(state.range(0));
    host.setRoot([&] {
        ViewNode cue = StripCenteringCue{"Mail", CenteringMode::edgePacked, false}.build("cue", false);
        cue.fixedWidth = width;
        cue.fixedHeight = 40;
        return cue;
    });
    ViewSurface surface({width, 40}, 2);
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        host.render(surface);
        CALLGRIND_STOP_INSTRUMENTATION;
        benchmark::DoNotOptimize(surface.cairo());
    }
}
BENCHMARK(overlays_bench::DrawEdgePackedCue)->Arg(600)->Arg(2400)->Unit(benchmark::kMicrosecond);

}  // namespace overlays_bench
