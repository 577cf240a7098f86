// The minimap's header chips and the infinite-canvas view: the header rebuilt
// and laid out with 20 floats and 20 minimized windows, alone and drawn whole
// at 2× as the panel draws every pixel, against the Desktop pills' build in
// the same run (at most 1/8 of a 120 Hz frame as drawn);
// one chip-drag change (at most 1/100 of a frame); the strip gap over 500
// items against 50 (at most 12×); the infinite canvas drawn with 16 desktop
// tracks against 4 (at most 5×) and one pan of its camera: update, rebuild
// and drawing (within half a 120 Hz frame).
#include "Kestrune/InfiniteCanvasView/InfiniteCanvasTrack.hpp"
#include "Kestrune/InfiniteCanvasView/InfiniteCanvasView.hpp"
#include "Kestrune/MinimapView/MinimapView.hpp"
#include "Kestrune/Views/ViewHost.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <memory>

namespace minimap_chips_bench {

using namespace kestrune;

// Four bytes a pixel, 2704 in all, each 200. That includes the alpha, so the icon is partly
// transparent and not a plain opaque copy when drawn.
Image benchIcon() {
    std::vector<std::uint8_t> bytes(26 * 26 * 4, 200);
    return Image::rgba(26, 26, std::move(bytes));
}

// A minimap view on a filled model, hosted without a panel. The members' order matters: the view
// is made from the model, and the host, whose closures call the view, is declared last and so
// destroyed first. The closures capture `this`, so a header must not be moved.
struct Header {
    TextSystem text;
    MinimapModel model;
    Size size{1000, 104};
    std::unique_ptr<MinimapView> view;
    std::unique_ptr<ViewHost> host;

    // `items` sets the number of windows in the strip only; the 20 floats and 20 minimized windows
    // are there whatever its value.
    explicit Header(std::int64_t items = 4) {
        const Image icon = benchIcon();
        model.editState([&](MinimapState& state) {
            // The ids keep to separate ranges: floats 1 to 20, minimized windows 101 to 120, strip
            // items from 1000, which is up to 1499 for 500 items.
            for (WindowNumber i = 1; i <= 20; ++i) {
                MinimapFloat f;
                f.id = i;
                f.title = "Float " + std::to_string(i);
                f.icon = icon;
                state.floats.push_back(f);
                MinimapMinimized m;
                m.id = 100 + i;
                m.title = "Minimized " + std::to_string(i);
                m.icon = icon;
                state.minimized.push_back(m);
            }
            MinimapDesktop d;
            d.index = 0;
            d.number = 1;
            d.isCurrent = true;
            d.spaceID = 3;
            state.desktops = {d};
            // The extent ends where the last item does: 500 items give 50000, and the last one
            // runs from 49900 to 50000. The 100 here, the step of `canvasX` and the width belong
            // together.
            state.contentExtent = 100.0 * static_cast<double>(items);
            for (std::int64_t i = 0; i < items; ++i) {
                MinimapItem item;
                item.id = static_cast<WindowNumber>(1000 + i);
                item.canvasX = 100.0 * static_cast<double>(i);
                item.width = 100;
                state.items.push_back(item);
            }
        });
        view = std::make_unique<MinimapView>(model);
        host = std::make_unique<ViewHost>(text, [] { return 0.0; });
        // Set before the root, so the view gets its preferences from the very first pass,
        // whichever call runs it.
        host->onPreferences = [this](const ViewPreferences& found, bool initial) {
            return view->preferencesChanged(found, initial);
        };
        host->setRoot([this] { return view->body(size); }, size.width);
    }
};

/// Every pixel drawn, as the panel draws a new surface or another shape of tree.
void drawWhole(Header& header, ViewSurface& surface) {
    // One rectangle over the whole surface, counted in pixels and not in points: at 2× a header of
    // 1000 by 104 is 2000 by 208.
    surface.redraw({{0, 0, surface.pixelWidth(), surface.pixelHeight()}},
                   [&header](cairo_t* cr) { header.host->draw(cr); });
}

void HeaderWithFortyChipsAt2x(benchmark::State& state) {
    Header header;
    ViewSurface surface(header.size, 2);
    // The panel has been shown before: the first pass's settling and the caches are behind it.
    header.host->rebuild();
    drawWhole(header, surface);
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        header.host->rebuild();
        drawWhole(header, surface);
        CALLGRIND_STOP_INSTRUMENTATION;
        benchmark::DoNotOptimize(surface.cairo());
    }
}
BENCHMARK(minimap_chips_bench::HeaderWithFortyChipsAt2x)->Unit(benchmark::kMicrosecond);

/// The same rebuild and layout, not drawn.
void HeaderWithFortyChipsBuilt(benchmark::State& state) {
    Header header;
    header.host->rebuild();
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        header.host->rebuild();
        CALLGRIND_STOP_INSTRUMENTATION;
        // Reading the tree after the stop keeps the result in use without adding to the count.
        benchmark::DoNotOptimize(header.host->tree());
    }
}
BENCHMARK(minimap_chips_bench::HeaderWithFortyChipsBuilt)->Unit(benchmark::kMicrosecond);

void ChipDragChange(benchmark::State& state) {
    Header header;
    // The frame is written by hand because no drag or layout in this benchmark is relied on to set
    // it. It spans x 100 to 500 and y 50 to 90, so the pointer at y 60 is over the strip.
    header.view->state.stripFrame = Rect{100, 50, 400, 40};
    double x = 120;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        // 5 is the id of one of the floats the header was filled with.
        header.view->floatingChipDragChanged(ViewDragValue{{0, 0}, {x, 60}, {x, 60}}, 5);
        CALLGRIND_STOP_INSTRUMENTATION;
        // Steps from 120 by 7 up to 484, the first value above 480, then starts over. Each change
        // thus brings a new position, and all of them lie within the strip's 100 to 500.
        x = x > 480 ? 120 : x + 7;
    }
}
BENCHMARK(minimap_chips_bench::ChipDragChange)->Unit(benchmark::kMicrosecond);

void StripDropGap(benchmark::State& state) {
    Header header(state.range(0));
    header.view->state.stripFrame = Rect{100, 50, 400, 40};
    double x = 100;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        benchmark::DoNotOptimize(header.view->stripDropGap({x, 60}));
        CALLGRIND_STOP_INSTRUMENTATION;
        // Sweeps the strip from 100 to 496 by 3 and starts over, so the figure averages positions
        // near its start and near its end instead of resting on a single lucky one.
        x = x > 495 ? 100 : x + 3;
    }
    state.counters["items"] = double(state.range(0));
}
// Without a Unit this one reports in nanoseconds, unlike the others here.
BENCHMARK(minimap_chips_bench::StripDropGap)->Arg(50)->Arg(500);

struct Canvas {
    TextSystem text;
    InfiniteCanvasCameraModel camera;
    // Constructed from `camera`, so it must stay below it; the benchmarks move the camera and the
    // view takes it up at the next rebuild.
    InfiniteCanvasView view{camera};
    Size size{1440, 900};
    ViewHost host{text, [] { return 0.0; }};
    AccentColor accent;

    explicit Canvas(std::int64_t tracks) {
        view.onCancel = [] {};
        // `tracks` is captured by value because the constructor's parameter is gone by the time
        // later rebuilds call the board; `this` is there for `accent`.
        view.board = [this, tracks](double width) {
            ViewNode column;
            column.kind = ViewNode::Kind::vstack;
            column.alignment = ViewNode::Alignment::topLeading;
            column.spacing = 16;
            for (std::int64_t i = 0; i < tracks; ++i) {
                ViewNode block;
                block.kind = ViewNode::Kind::hstack;
                block.id = "track-" + std::to_string(i);
                block.spacing = 12;
                block.padding = {12, 12, 12, 12};
                block.fixedWidth = width;
                // Four plates in each track: 4 tracks make 16 and 16 make 64, so plates grow in
                // step with tracks.
                for (int w = 0; w < 4; ++w) {
                    ViewNode window;
                    window.kind = ViewNode::Kind::box;
                    window.minWidth = 160;
                    window.minHeight = 100;
                    ViewShape plate;
                    plate.kind = ShapeKind::roundedRect;
                    plate.cornerRadius = 6;
                    plate.fill = ViewColor{0.8, 0.8, 0.85, 1};
                    window.backgrounds = {plate};
                    block.children.push_back(std::move(window));
                }
                InfiniteCanvasTrack track{true, static_cast<SpaceId>(10 + i), "Desktop " + std::to_string(i), i == 0, 4};
                // The block is moved into `apply`, so it must be complete by now and is not to be
                // read afterwards.
                column.children.push_back(track.apply(std::move(block), accent));
            }
            return column;
        };
        host.onPreferences = [this](const ViewPreferences& found, bool initial) {
            return view.preferencesChanged(found, initial);
        };
        host.setRoot([this] { return view.body(size); }, size.width);
        // The camera changes after the root is set, so the rebuild below is what brings the 0.4
        // scale into the tree.
        camera.updateCamera(ZoomOverview::Camera{0.4, {0, 0}});
        host.rebuild();
    }
};

void RenderInfiniteCanvas(benchmark::State& state) {
    Canvas canvas(state.range(0));
    ViewSurface surface(canvas.size, 1);
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        // Nothing has changed between passes, yet the tree is built again so that the figure
        // includes the board's nodes and their layout as well as the rendering.
        canvas.host.rebuild();
        canvas.host.render(surface);
        CALLGRIND_STOP_INSTRUMENTATION;
        benchmark::DoNotOptimize(surface.cairo());
    }
    state.counters["tracks"] = double(state.range(0));
}
BENCHMARK(minimap_chips_bench::RenderInfiniteCanvas)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

void PanInfiniteCanvas(benchmark::State& state) {
    Canvas canvas(16);
    ViewSurface surface(canvas.size, 1);
    double dx = 1;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        // Read before the update: the new camera is put together in full from `shown` before
        // `updateCamera` runs. After that call `shown` may already give the new position.
        const auto& shown = canvas.camera.camera();
        canvas.camera.updateCamera(ZoomOverview::Camera{shown.scale, {shown.origin.x + dx, shown.origin.y}});
        canvas.host.rebuild();
        canvas.host.render(surface);
        CALLGRIND_STOP_INSTRUMENTATION;
        // Turns the pan round after each pass, so the origin's x goes 0, 1, 0, 1. A steady
        // direction would carry the tracks away from the view as passes add up, and the work would
        // depend on their number.
        dx = -dx;
        benchmark::DoNotOptimize(surface.cairo());
    }
}
BENCHMARK(minimap_chips_bench::PanInfiniteCanvas)->Unit(benchmark::kMicrosecond);

}  // namespace minimap_chips_bench
