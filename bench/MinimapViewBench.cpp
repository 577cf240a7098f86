// The minimap's strip board: a rebuild with layout and drawing at 2× from
// nothing kept, of lanes of 20 windows (`BM_LaneBoardRebuildAndDraw`; with
// two arguments, the lanes and the windows a lane: 10 of 50 at most 12 times
// 10 of 5), and of one strip of n windows given a new state of the same
// titles and widths (`BM_SingleStripRebuildAndDraw`, /500 at most 12 times
// /50); 3 lanes of 20 rebuilt with every pixel drawn again as the panel
// draws a new surface, from the pictures it keeps (`BM_LaneBoardWholeRedraw`,
// within a quarter of a 120 Hz frame); a pointer move over the single
// strip's tiles with its hover report, the rebuild and the drawing of what
// changed (`BM_BoardPointerMove`, /500 at most 12 times /50, and at most one
// single-strip rebuild-and-draw of the same board).
// Under its strip edits, lanes of 20 windows: one
// strip drag update with the preview it publishes and the rebuild and
// drawing it causes (`BM_StripDragUpdate`, 16 lanes at most 5 times 4, and
// one update at most one rebuild-and-draw of the same board), and one change
// of a lane-height drag and of a tile resize on 3 lanes (each at most one
// rebuild-and-draw, within a quarter of a 120 Hz frame). A tile drag's change
// report with the rebuild it causes, on one strip of n windows and on 10 lanes
// of n ÷ 10 (`BM_TileDragChange`, /500 at most 12 times /50), and one on the
// 3-lane board with its drawing (`BM_LaneTileDragChange`, at most one
// rebuild-and-draw of the same board). The header: a rebuild with drawing at
// 2× with the title and no chips (`BM_HeaderRebuildAndDraw`, /16 at most 5
// times /4), collapsed with the app-icon row (`BM_HeaderCollapsedIconRow`,
// /500 windows at most 12 times /50), and during a drag with the desktops of
// three other displays (`BM_DragTargetPanel`, /16 at most 5 times /4). Under
// callgrind with --instr-atstart=no only the loops' bodies are counted.
// The strip edges: one pointer move over a tile's resize zone with the flags
// it writes (`BM_EdgeHover`, within 83 µs and at most a tenth of
// `BM_LaneBoardRebuildAndDraw/3`), and one layout pass's preference merges of
// the header and pills (`BM_PreferenceSettle`, /16 at most 5 times /4).
// Every change draws as the panel does: only what it draws differently,
// onto the frame kept from the last draw; the rebuild-and-draw draws it all.
// The whole panel: a published state for a 600 × 104 panel with that many
// Desktops and an empty strip, rebuilt, laid out with its preferences
// settled and drawn at 2× (`BM_PanelRebuildAndDraw`, /16 at most 5 times /4
// and within 2.1 ms), and one change of a scrub of that panel with 4
// Desktops with the rebuild it causes and the drawing of what changed
// (`BM_ScrubEvent`, at most one `BM_PanelRebuildAndDraw/4`).
#include "Kestrune/MinimapView/MinimapView.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewLayout.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <memory>
#include <optional>
#include <vector>

namespace minimap_view_bench {

using namespace kestrune;

constexpr int windowsPerLane = 20;

/// What the panel draws after a rebuild: only what draws differently, onto the frame it keeps.
void drawDamage(ViewHost& host, ViewSurface& surface) {
    const auto damage = host.takeDamage();
    std::vector<ViewSurface::PixelRect> region;
    if (!damage)
        region.push_back({0, 0, surface.pixelWidth(), surface.pixelHeight()});
    else
        for (const Rect& r : *damage)
            if (const auto pixels = surface.pixelsOf(r); !pixels.empty()) region.push_back(pixels);
    if (!region.empty()) surface.redraw(region, [&host](cairo_t* cr) { host.draw(cr); });
    benchmark::DoNotOptimize(surface.cairo());
}

struct Board {
    TextSystem text;
    MinimapModel model;
    Size size{1000, 104};
    std::unique_ptr<MinimapView> view;
    std::unique_ptr<ViewHost> host;
    std::unique_ptr<ViewSurface> surface;
    Point pointer;

    explicit Board(std::int64_t lanes, int perLane = windowsPerLane) {
        model.editState([&](MinimapState& state) {
            state.spaceKey = SpaceKey{"BENCH", 1};
            state.contentExtent = perLane * 400;
            state.viewportWidth = 1440;
            for (std::int64_t l = 0; l < lanes; ++l) {
                MinimapLane lane;
                lane.id = "lane-" + std::to_string(l);
                lane.name = "Strip " + std::to_string(l);
                lane.rowHeight = 50;
                lane.heightFraction = 0.5;
                lane.isActive = l == 0;
                lane.tagMode = LaneName::TagMode::nameOnly;
                for (int i = 0; i < perLane; ++i) {
                    MinimapItem item;
                    item.id = static_cast<WindowNumber>(1 + l * perLane + i);
                    item.canvasX = i * 400;
                    item.width = 400;
                    item.title = "Window " + std::to_string(item.id);
                    item.appName = "App";
                    lane.items.push_back(item);
                    state.items.push_back(item);
                }
                state.lanes.push_back(std::move(lane));
            }
        });
        size.height = model.state().stripContentHeight() + 54;
        view = std::make_unique<MinimapView>(model);
        view->readLanePointer = [this](const LaneDragPointer& lanes) -> std::optional<Point> {
            if (!lanes.view) return std::nullopt;
            return pointer;
        };
        host = std::make_unique<ViewHost>(text, [] { return 0.0; });
        host->onPreferences = [this](const ViewPreferences& found, bool initial) {
            return view->preferencesChanged(found, initial);
        };
        host->setRoot([this] { return view->body(size); }, size.width);
        surface = std::make_unique<ViewSurface>(size, 2);
        // The panel has been shown before a change comes: the first pass's
        // settling and the caches of text and images are behind it.
        draw();
        host->takeDamage();
    }
    /// The whole board built and drawn again, from nothing kept.
    void draw() {
        host->rebuild();
        host->render(*surface);
        benchmark::DoNotOptimize(surface->cairo());
    }
    /// The same rebuild, and every pixel drawn again as the panel draws a
    /// new surface or another shape of tree: from the pictures it keeps of
    /// what did not change.
    void redrawWhole() {
        host->rebuild();
        surface->redraw({{0, 0, surface->pixelWidth(), surface->pixelHeight()}},
                        [this](cairo_t* cr) { host->draw(cr); });
        benchmark::DoNotOptimize(surface->cairo());
    }
    /// What the panel does after a change: the rebuild, then only what
    /// draws differently drawn again onto the frame it keeps.
    void update() {
        host->rebuild();
        drawDamage(*host, *surface);
    }
};

/// `lanes` lanes of `perLane` windows of distinct titles, 400 points wide and side by side.
void laneBoardRebuildAndDraw(benchmark::State& state, std::int64_t lanes, int perLane) {
    Board board(lanes, perLane);
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        board.draw();
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    state.counters["windows"] = double(lanes * perLane);
}

void BM_LaneBoardRebuildAndDraw(benchmark::State& state) {
    laneBoardRebuildAndDraw(state, state.range(0), windowsPerLane);
}
BENCHMARK(minimap_view_bench::BM_LaneBoardRebuildAndDraw)->Arg(3)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);
// Under the same name, the lanes and the windows a lane.
[[maybe_unused]] benchmark::internal::Benchmark* const tenLanes =
    benchmark::RegisterBenchmark("minimap_view_bench::BM_LaneBoardRebuildAndDraw",
                                 [](benchmark::State& state) {
                                     laneBoardRebuildAndDraw(state, state.range(0), static_cast<int>(state.range(1)));
                                 })
        ->Args({10, 5})
        ->Args({10, 50})
        ->Unit(benchmark::kMicrosecond);

void BM_LaneBoardWholeRedraw(benchmark::State& state) {
    Board board(state.range(0));
    // Drawn so twice before: the pictures, and what they made of the pixels under them, are kept.
    board.redrawWhole();
    board.redrawWhole();
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        board.redrawWhole();
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    state.counters["windows"] = double(state.range(0) * windowsPerLane);
}
BENCHMARK(minimap_view_bench::BM_LaneBoardWholeRedraw)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_SingleStripRebuildAndDraw(benchmark::State& state) {
    Board board(1, static_cast<int>(state.range(0)));
    // A new state of the same titles and widths each time: nothing is measured again.
    const MinimapState published = board.model.state();
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        board.model.setState(published);
        board.draw();
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    state.counters["windows"] = double(state.range(0));
}
BENCHMARK(minimap_view_bench::BM_SingleStripRebuildAndDraw)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_BoardPointerMove(benchmark::State& state) {
    Board board(1, static_cast<int>(state.range(0)));
    std::int64_t reports = 0;
    board.model.onWindowPreviewHover = [&](const MinimapItem&, bool) { ++reports; };
    // Over the trailing edges of two tiles far apart, in turn: every move
    // leaves the tiles under one point and enters those under the other,
    // and hides one edge's hint and shows another's (at 500 the tiles
    // overlap, and every point of the strip lies on some tile's edge).
    const auto& items = board.model.state().items;
    const PlacedNode* first = board.host->find(MinimapView::tileID(items[items.size() / 4].id) + "-edge-trailing");
    const PlacedNode* second = board.host->find(MinimapView::tileID(items[3 * items.size() / 4].id) + "-edge-trailing");
    if (!first || !second) {
        state.SkipWithError("no tile edges");
        return;
    }
    const Point points[2] = {{first->frame.midX(), first->frame.midY()}, {second->frame.midX(), second->frame.midY()}};
    std::size_t next = 0;
    // The event rebuilds the tree; the panel then draws what changed.
    const auto move = [&] {
        board.host->handle({PanelPointerEvent::Kind::moved, points[next]});
        next = 1 - next;
        drawDamage(*board.host, *board.surface);
    };
    move();
    reports = 0;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        move();
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    if (reports < 2 * static_cast<std::int64_t>(state.iterations())) state.SkipWithError("a move reported no hover");
    state.counters["windows"] = double(state.range(0));
}
BENCHMARK(minimap_view_bench::BM_BoardPointerMove)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_StripDragUpdate(benchmark::State& state) {
    Board board(state.range(0));
    const auto spans = minimapLaneRowSpans(board.model.state().lanes);
    const double top = spans.front().minY;
    const double bottom = spans.back().endY;
    bool down = false;
    const auto update = [&] {
        // Alternate ends of the board, so every update publishes a new preview.
        board.pointer = Point{100, down ? bottom - 2 : top + 2};
        down = !down;
        board.view->updateStripReorder("lane-0", spans, 976);
        board.update();
    };
    // The drag is under way: its first update, which takes the snapshot, is behind it.
    update();
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        update();
        CALLGRIND_STOP_INSTRUMENTATION;
    }
}
BENCHMARK(minimap_view_bench::BM_StripDragUpdate)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

void BM_LaneHeightChange(benchmark::State& state) {
    Board board(3);
    board.model.canEditLaneHeight = [](const SpaceKey&) { return true; };
    const MinimapLane lane = board.model.state().lanes[1];
    bool taller = false;
    const auto change = [&] {
        board.view->laneHeightChanged(taller ? 12 : -12, lane);
        taller = !taller;
        board.update();
    };
    // The drag is under way: its first report, which publishes the drag, is behind it.
    change();
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        change();
        CALLGRIND_STOP_INSTRUMENTATION;
    }
}
BENCHMARK(minimap_view_bench::BM_LaneHeightChange)->Unit(benchmark::kMicrosecond);

void BM_TileResizeChange(benchmark::State& state) {
    Board board(3);
    const MinimapItem item = board.model.state().items[3];
    bool wider = false;
    const auto change = [&] {
        board.view->resizeChanged(false, 3, item, wider ? 30 : 10, 0.122);
        wider = !wider;
        board.update();
    };
    // The resize is under way: its first report, which starts it, is behind it.
    change();
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        change();
        CALLGRIND_STOP_INSTRUMENTATION;
    }
}
BENCHMARK(minimap_view_bench::BM_TileResizeChange)->Unit(benchmark::kMicrosecond);

/// Change reports of a drag of the board's fourth tile, alternating between two points.
void tileDragLoop(benchmark::State& state, Board& board, bool draw) {
    MinimapModel& model = board.model;
    const MinimapItem item = model.state().items[3];
    const double scale = board.view->boardScale(976);
    std::optional<LaneDragContext> context;
    if (model.state().lanes.size() > 1) {
        context.emplace();
        const auto spans = minimapLaneRowSpans(model.state().lanes);
        for (std::size_t l = 0; l < model.state().lanes.size(); ++l) {
            std::vector<MinimapLanes::Row::Item> items;
            for (const auto& each : model.state().lanes[l].items)
                items.push_back({each.id, scale * (each.canvasX + each.width / 2)});
            context->rows.emplace_back(spans[l].minY, spans[l].maxY, spans[l].endY, std::move(items));
            context->laneIDs.push_back(model.state().lanes[l].id);
        }
        context->sourcePosition = 3;
        context->sourceActive = true;
    }
    bool right = false;
    const auto change = [&] {
        const double dx = right ? 160 : 40;
        right = !right;
        board.pointer = Point{scale * (item.canvasX + item.width / 2) + dx, 25};
        board.view->tileDragChanged(ViewDragValue{{10, 25}, {10 + dx, 25}, {dx, 0}}, context, item, 3, true,
                                    Size{976, 50}, scale);
        if (draw)
            board.update();
        else
            board.host->rebuild();
    };
    // The drag is under way: its first change, which prepares the drop
    // targets and shows the header's zones, is behind it.
    change();
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        change();
        CALLGRIND_STOP_INSTRUMENTATION;
    }
}

void BM_TileDragChange(benchmark::State& state) {
    const auto windows = static_cast<int>(state.range(0));
    const std::int64_t lanes = state.range(1);
    Board board(lanes, windows / static_cast<int>(lanes));
    if (lanes == 1) board.model.editState([](MinimapState& s) { s.lanes.clear(); });
    board.host->rebuild();
    tileDragLoop(state, board, false);
}
BENCHMARK(minimap_view_bench::BM_TileDragChange)
    ->Args({50, 1})
    ->Args({500, 1})
    ->Args({50, 10})
    ->Args({500, 10})
    ->Unit(benchmark::kMicrosecond);

void BM_LaneTileDragChange(benchmark::State& state) {
    Board board(3);
    tileDragLoop(state, board, true);
}
BENCHMARK(minimap_view_bench::BM_LaneTileDragChange)->Unit(benchmark::kMicrosecond);

struct HeaderBench {
    TextSystem text;
    MinimapModel model;
    Size size{600, 104};
    std::unique_ptr<MinimapView> view;
    std::unique_ptr<ViewHost> host;

    /// `focused`: the strip holds one focused window, whose name the header shows.
    explicit HeaderBench(std::int64_t desktops, bool focused = true) {
        model.editState([&](MinimapState& edited) {
            for (std::int64_t i = 0; i < desktops; ++i) {
                MinimapDesktop d;
                d.index = i;
                d.number = i + 1;
                d.isCurrent = i == 0;
                d.spaceID = static_cast<SpaceId>(100 + i);
                d.windowCount = i % 3;
                edited.desktops.push_back(d);
            }
            if (!focused) return;
            MinimapItem window;
            window.id = 1;
            window.appName = "Mail";
            window.width = 800;
            window.isFocused = true;
            edited.items.push_back(window);
        });
        view = std::make_unique<MinimapView>(model);
        host = std::make_unique<ViewHost>(text, [] { return 0.0; });
        host->onPreferences = [this](const ViewPreferences& found, bool initial) {
            return view->preferencesChanged(found, initial);
        };
        host->setRoot([this] { return view->body(size); }, size.width);
    }
    void run(benchmark::State& state) {
        ViewSurface surface(size, 2);
        CALLGRIND_ZERO_STATS;
        for (auto _ : state) {
            CALLGRIND_START_INSTRUMENTATION;
            host->rebuild();
            host->render(surface);
            CALLGRIND_STOP_INSTRUMENTATION;
            benchmark::DoNotOptimize(surface.cairo());
        }
    }
};

void BM_HeaderRebuildAndDraw(benchmark::State& state) {
    HeaderBench header(state.range(0));
    header.run(state);
    state.counters["desktops"] = double(state.range(0));
}
BENCHMARK(minimap_view_bench::BM_HeaderRebuildAndDraw)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

void BM_HeaderCollapsedIconRow(benchmark::State& state) {
    HeaderBench header(4);
    header.size = {600, 40};
    header.host->setRoot([&header] { return header.view->body(header.size); }, header.size.width);
    AppIconSlots slots;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        AppIconWindow window;
        window.id = static_cast<std::uint32_t>(10 + i);
        window.appKey = "app" + std::to_string(i % 7);
        window.appName = "App " + std::to_string(i % 7);
        window.title = "Window " + std::to_string(i);
        window.lane = i / 100;
        AppIconSlot slot;
        slot.representative = window;
        slot.members = {window.id};
        slot.lane = window.lane;
        slots.windows[window.id] = window;
        slots.slots.push_back(slot);
    }
    header.model.editState([&](MinimapState& edited) {
        edited.appIconSlots = std::move(slots);
        edited.focusedID = static_cast<std::uint32_t>(10 + state.range(0) / 2);
    });
    header.model.setCollapsed(true);
    header.run(state);
    state.counters["windows"] = double(state.range(0));
}
BENCHMARK(minimap_view_bench::BM_HeaderCollapsedIconRow)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_DragTargetPanel(benchmark::State& state) {
    HeaderBench header(4);
    for (std::int64_t display = 2; display <= 4; ++display) {
        MinimapDragTargets::Group group;
        group.displayUUID = "display-" + std::to_string(display);
        group.index = display;
        group.name = "Display " + std::to_string(display);
        for (std::int64_t i = 0; i < state.range(0); ++i)
            group.desktops.push_back({static_cast<std::uint64_t>(display * 1000 + i), i + 1, i % 3, i == 0});
        header.view->state.dragGroups.push_back(group);
    }
    header.view->state.draggingFloatID = 5;
    header.run(state);
    state.counters["desktops"] = double(state.range(0));
}
BENCHMARK(minimap_view_bench::BM_DragTargetPanel)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

void BM_EdgeHover(benchmark::State& state) {
    Board board(3);
    board.host->rebuild();
    const PlacedNode* edge = board.host->find(MinimapView::tileID(2) + "-edge-trailing");
    if (!edge) {
        state.SkipWithError("no edge");
        return;
    }
    const Rect zone = edge->frame;
    bool upper = false;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        // Two places in the zone: every move tells the hover again.
        board.host->handle({PanelPointerEvent::Kind::moved, {zone.midX(), upper ? zone.minY() + 4 : zone.maxY() - 4}});
        upper = !upper;
        CALLGRIND_STOP_INSTRUMENTATION;
        benchmark::DoNotOptimize(board.model.resizeEdgeHovered);
    }
}
BENCHMARK(minimap_view_bench::BM_EdgeHover)->Unit(benchmark::kMicrosecond);

void BM_PanelRebuildAndDraw(benchmark::State& state) {
    HeaderBench panel(state.range(0), false);
    // Two publications in turn, the current Desktop moving between the first two.
    MinimapState published[2] = {panel.model.state(), panel.model.state()};
    published[1].desktops[0].isCurrent = false;
    published[1].desktops[1].isCurrent = true;
    ViewSurface surface(panel.size, 2);
    panel.host->rebuild();
    std::size_t next = 1;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        panel.model.setState(published[next]);
        panel.host->rebuild();
        panel.host->render(surface);
        CALLGRIND_STOP_INSTRUMENTATION;
        next = 1 - next;
        benchmark::DoNotOptimize(surface.cairo());
    }
    state.counters["desktops"] = double(state.range(0));
}
BENCHMARK(minimap_view_bench::BM_PanelRebuildAndDraw)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

void BM_ScrubEvent(benchmark::State& state) {
    HeaderBench panel(4, false);
    double scrolledTo = 0;
    panel.model.onScrub = [&](double offset) { scrolledTo = offset; };
    ViewSurface surface(panel.size, 2);
    panel.host->rebuild();
    panel.host->render(surface);
    panel.host->takeDamage();
    const PlacedNode* thumb = panel.host->find(MinimapView::scrubThumbID);
    if (!thumb) {
        state.SkipWithError("no scrub thumb");
        return;
    }
    // The thumb pressed, then dragged between two places along the bar:
    // each change scrolls and moves the thumb.
    const Point start{thumb->frame.midX(), thumb->frame.midY()};
    panel.host->handle({PanelPointerEvent::Kind::leftDown, start});
    drawDamage(*panel.host, surface);
    bool right = true;
    const auto change = [&] {
        panel.host->handle({PanelPointerEvent::Kind::leftDragged, {start.x + (right ? 60 : 20), start.y}});
        right = !right;
        drawDamage(*panel.host, surface);
    };
    change();
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        change();
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    if (!(scrolledTo > 0)) state.SkipWithError("the scrub scrolled nothing");
}
BENCHMARK(minimap_view_bench::BM_ScrubEvent)->Unit(benchmark::kMicrosecond);

void BM_PreferenceSettle(benchmark::State& state) {
    HeaderBench header(state.range(0));
    header.host->rebuild();
    const PlacedNode& laidOut = header.host->tree();
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        const ViewPreferences merged = ViewLayout::preferences(laidOut);
        benchmark::DoNotOptimize(header.view->preferencesChanged(merged, false));
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    state.counters["desktops"] = double(state.range(0));
}
BENCHMARK(minimap_view_bench::BM_PreferenceSettle)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace minimap_view_bench
