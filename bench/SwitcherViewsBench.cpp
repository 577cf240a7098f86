// The switcher's views. The card strip measured and placed for n cards of
// varied widths (`BM_ToScaleStrip`, /500 at most 12 times /50). The
// preference pass of the six frame keys over n desktop blocks of 12 cards in
// two strips, one card lifted: `ViewLayout::preferences` of the laid-out tree
// and every reader, the cards, strips and strip area of each block, its card
// boxes, the drop frames and the lifted card (`BM_PreferencePass`, /16 at
// most 5 times /4, and /16 within an eighth of a 120 Hz frame, 1.04 ms),
// beside one layout pass of the same tree (`BM_BlocksLayout`). Under
// callgrind with --instr-atstart=no only the loops' bodies are counted.
//
// The root's parts: one tick of the header's blinking caret, drawn again as
// a panel's content host draws it (the damage, then the redraw of those
// pixels at 2×) with no build (`BM_CaretTick`, within a sixteenth of a
// 120 Hz frame, 0.52 ms), beside one rebuild of the same header
// (`BM_HeaderRebuild`); and the card's monitor sections for one monitor of
// n desktops of three windows with two empty desktops, rebuilt, laid out and
// their preferences read by the root (`BM_MonitorSections`, /16 at most 5
// times /4). The card presentation of 2 monitors of n desktops of 6 windows
// each: rebuilt, laid out, preferences read and rendered at 2×
// (`BM_CardPresentation`, /8 at most 5 times /2 and within half a 120 Hz
// frame, 4.2 ms), and a pointer move inside a card that changes nothing
// (`BM_CardPointerMove`: no build, at most a tenth of one rebuild). One key
// typed into a desktop's name in that presentation of 8 desktops, from the
// model to the rendered card (`BM_RenameKey`, at most `BM_CardPresentation/8`
// plus a tenth), and one block whose header holds n minimized and n floating
// windows, rebuilt and laid out (`BM_BlockChips`, /40 at most 3 times /5).
//
// Card drags: one movement of a dragged card over another desktop whose
// boxes hold n cards (`BM_DragOverDesktop`, /500 at most 12 times /50), and
// one inside its own desktop of 4 strips of 12 cards, the lane drop decided
// (`BM_DragInStrips`, within a sixteenth of a 120 Hz frame, 0.52 ms),
// beside one rebuild of that block (`BM_StripBlockRebuild`).
//
// Card size and canvas: one movement of a drag on the card's trailing edge
// for 8 desktops, the model's size written and the card rebuilt, laid out
// and rendered at 2× (`BM_ResizeDragMove`, within half a 120 Hz frame,
// 4.2 ms, beside `BM_CardRebuild` and its rebuild alone, `BM_ResizeDragRebuild`;
// `BM_ResizeDragMoveRedraw` draws it as the
// panel's content host does, the damage redrawn with the host's kept
// pictures), and one selection followed on the canvas:
// the board frame looked up, revealed and the camera updated
// (`BM_CanvasFollowSelection`, at most a hundredth of `BM_CardRebuild`).
#include "Kestrune/SwitcherView/CardResize.hpp"
#include "Kestrune/SwitcherView/SwitcherPreferences.hpp"
#include "Kestrune/SwitcherView/SwitcherView.hpp"
#include "Kestrune/SwitcherView/ToScaleLayouts.hpp"
#include "Kestrune/Views/TextSystem.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewLayout.hpp"
#include "Kestrune/Views/ViewRenderBands.hpp"
#include "Kestrune/Views/ViewSurface.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace switcher_views_bench {

using namespace kestrune;

const ToScaleStrip cardStrip{.gap = 8, .rowGap = 8, .boxHeight = 56, .minBox = 96,
                             .maxScale = std::numeric_limits<double>::infinity()};
constexpr int cardsPerStrip = 6;
constexpr int stripsPerBlock = 2;
constexpr double boardWidth = 1100;

std::vector<PxSize> variedWidths(std::int64_t count) {
    std::vector<PxSize> sizes;
    for (std::int64_t i = 0; i < count; ++i) sizes.push_back({400.0 + static_cast<double>((i * 137) % 1400), 800});
    return sizes;
}

void BM_ToScaleStrip(benchmark::State& state) {
    const auto sizes = variedWidths(state.range(0));
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        const Size size = cardStrip.sizeThatFits(boardWidth, sizes);
        benchmark::DoNotOptimize(cardStrip.place({0, 0, size.width, size.height}, sizes));
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    state.counters["cards"] = double(state.range(0));
}
BENCHMARK(switcher_views_bench::BM_ToScaleStrip)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

struct Block {
    SpaceId space = 0;
    std::string scope;
    std::vector<SwitcherWindow> windows;
    std::vector<SwitcherLane> lanes;
};

struct Blocks {
    TextSystem text;
    std::vector<Block> blocks;
    std::map<SpaceId, std::vector<SwitcherLane>> lanes;
    std::map<WindowNumber, std::int64_t> previewLaneRows;
    ViewNode tree;
    DragBoxAnchors::Value looks;

    static ViewNode card(const std::string& scope, WindowNumber window, bool lifted) {
        ViewNode reader;
        reader.kind = ViewNode::Kind::spacer;
        reader.fillsWidth = true;
        reader.fillsHeight = true;
        reader.allowsHitTesting = false;
        BoxFrameKey::report(reader, scope, window);
        ViewNode node;
        node.kind = ViewNode::Kind::zstack;
        node.id = "switcher-window-" + std::to_string(window);
        ViewShape shape;
        shape.kind = ShapeKind::roundedRect;
        shape.cornerRadius = 8;
        shape.fill = ViewColor{1, 1, 1, 0.1};
        node.backgrounds = {shape};
        node.children = {std::move(reader)};
        if (lifted) node.scale = 1.03;
        DragBoxAnchors::report(node, window, lifted ? std::optional<double>(1.03) : std::nullopt);
        return node;
    }

    explicit Blocks(std::int64_t count) {
        ViewNode board;
        board.kind = ViewNode::Kind::vstack;
        board.alignment = ViewNode::Alignment::topLeading;
        board.spacing = 8;
        board.padding = {10, 10, 10, 10};
        SwitcherSpaces::declareCard(board);
        WindowNumber next = 1000;
        for (std::int64_t b = 0; b < count; ++b) {
            Block block;
            block.space = static_cast<SpaceId>(10 + b);
            block.scope = SwitcherSpaces::block(block.space, 1);
            ViewNode area;
            area.kind = ViewNode::Kind::vstack;
            area.alignment = ViewNode::Alignment::topLeading;
            area.spacing = 3;
            area.coordinateSpace = SwitcherSpaces::strip(block.space, "");
            SelfCardFrameKey::report(area, block.scope);
            for (int s = 0; s < stripsPerBlock; ++s) {
                SwitcherLane lane;
                lane.id = "lane-" + std::to_string(b) + "-" + std::to_string(s);
                std::vector<ViewNode> cards;
                for (int c = 0; c < cardsPerStrip; ++c) {
                    SwitcherWindow window;
                    window.windowID = next++;
                    window.width = 400.0 + 150.0 * c;
                    lane.windowIDs.push_back(window.windowID);
                    previewLaneRows[window.windowID] = s;
                    const bool lifted = b == 0 && s == 0 && c == 0;
                    cards.push_back(card(block.scope, window.windowID, lifted));
                    if (lifted)
                        looks.emplace(window.windowID,
                                      DragBoxAnchors::Box{{}, card("lifted", window.windowID, false), 1.03});
                    block.windows.push_back(std::move(window));
                }
                std::vector<PxSize> sizes;
                for (int c = 0; c < cardsPerStrip; ++c) sizes.push_back({400.0 + 150.0 * c, 800});
                ViewNode row = cardStrip.arranged(boardWidth, std::move(cards), sizes);
                LaneFrameKey::report(row, block.scope, s);
                area.children.push_back(std::move(row));
                block.lanes.push_back(std::move(lane));
            }
            ViewNode body;
            body.kind = ViewNode::Kind::vstack;
            body.alignment = ViewNode::Alignment::topLeading;
            body.children = {std::move(area)};
            DesktopDropFrameKey::reportBlock(body, block.space, false);
            board.children.push_back(std::move(body));
            lanes[block.space] = block.lanes;
            blocks.push_back(std::move(block));
        }
        tree.kind = ViewNode::Kind::zstack;
        tree.alignment = ViewNode::Alignment::topLeading;
        tree.children = {std::move(board)};
    }

    /// Every reader over one layout's published frames.
    std::size_t readAll(const ViewPreferences& found) const {
        CardBoxesKey::Value boxes;
        std::size_t read = 0;
        for (const Block& block : blocks) {
            const auto frames = BoxFrameKey::value(found, block.scope);
            read += LaneFrameKey::value(found, block.scope, block.lanes).size();
            const Rect area = SelfCardFrameKey::value(found, block.scope);
            auto entry =
                CardBoxesKey::blockEntry(block.space, false, block.windows, lanes, previewLaneRows, frames, area);
            boxes = CardBoxesKey::combine(std::move(boxes), entry);
            read += frames.size();
        }
        read += boxes.size() + DesktopDropFrameKey::value(found).size();
        read += DragBoxAnchors::value(found, looks).size();
        return read;
    }
};

void BM_PreferencePass(benchmark::State& state) {
    Blocks blocks(state.range(0));
    const PlacedNode laidOut = ViewLayout::layout(blocks.tree, boardWidth + 20, blocks.text);
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        const ViewPreferences found = ViewLayout::preferences(laidOut);
        benchmark::DoNotOptimize(blocks.readAll(found));
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    state.counters["blocks"] = double(state.range(0));
}
BENCHMARK(switcher_views_bench::BM_PreferencePass)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

void BM_BlocksLayout(benchmark::State& state) {
    Blocks blocks(state.range(0));
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        benchmark::DoNotOptimize(ViewLayout::layout(blocks.tree, boardWidth + 20, blocks.text));
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    state.counters["blocks"] = double(state.range(0));
}
BENCHMARK(switcher_views_bench::BM_BlocksLayout)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

/// A root over a model of one monitor with `desktops` desktops of three windows and two empty ones.
struct RootBench {
    TextSystem text;
    SwitcherModel model;
    SwitcherView view{model, "BENCH-DISPLAY"};
    double now = 0;
    ViewHost host{text, [this] { return now; }};

    explicit RootBench(std::int64_t desktops) {
        SwitcherMonitor monitor;
        monitor.index = 1;
        monitor.display.uuid = "BENCH-DISPLAY";
        monitor.display.displayID = 1;
        WindowNumber next = 100;
        for (std::int64_t d = 0; d < desktops + 2; ++d) {
            SwitcherDesktop desktop;
            desktop.spaceID = static_cast<SpaceId>(10 + d);
            desktop.index = d + 1;
            desktop.isCurrent = d == 0;
            for (int w = 0; w < 3 && d < desktops; ++w) {
                SwitcherWindow window;
                window.windowID = next++;
                window.appName = "App " + std::to_string(w);
                window.title = "Document " + std::to_string(window.windowID);
                desktop.windows.push_back(std::move(window));
            }
            monitor.desktops.push_back(std::move(desktop));
        }
        model.loadSnapshot(SwitcherSnapshot{{monitor}});
        host.onPreferences = [this](const ViewPreferences& found, bool initial) {
            return view.preferencesChanged(found, initial);
        };
    }
};

void BM_MonitorSections(benchmark::State& state) {
    RootBench bench(state.range(0));
    bench.host.setRoot([&] { return bench.view.body({1440, 900}); }, 1440);
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        bench.host.rebuild();
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    state.counters["desktops"] = double(state.range(0));
}
BENCHMARK(switcher_views_bench::BM_MonitorSections)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

/// The header alone, 960 wide, its caret blinking.
struct HeaderBench : RootBench {
    ViewSurface surface{{960, 60}, 2};
    HeaderBench() : RootBench(0) {
        model.insertQueryText("mail");
        host.wallClock = [this] { return Caret::referenceDate + now; };
        host.setRoot([this] { return view.header(); }, 960);
        surface.redraw({{0, 0, surface.pixelWidth(), surface.pixelHeight()}}, [this](cairo_t* cr) { host.draw(cr); });
        host.takeDamage();
    }
};

void BM_CaretTick(benchmark::State& state) {
    HeaderBench bench;
    const std::uint64_t builds = bench.host.builds();
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        bench.now += Caret::tick;
        std::vector<ViewSurface::PixelRect> region;
        if (const auto damage = bench.host.takeDamage())
            for (const Rect& rect : *damage) region.push_back(bench.surface.pixelsOf(rect));
        bench.surface.redraw(region, [&](cairo_t* cr) { bench.host.draw(cr); });
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    if (bench.host.builds() != builds) state.SkipWithError("a tick built the tree");
}
BENCHMARK(switcher_views_bench::BM_CaretTick)->Unit(benchmark::kMicrosecond);

void BM_HeaderRebuild(benchmark::State& state) {
    HeaderBench bench;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        bench.host.rebuild();
        CALLGRIND_STOP_INSTRUMENTATION;
    }
}
BENCHMARK(switcher_views_bench::BM_HeaderRebuild)->Unit(benchmark::kMicrosecond);

/// An application's icon as the program's lists carry one: premultiplied
/// RGBA, a disc of colour fading out at its rim, of `side` pixels.
Image appIcon(int app, int side) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4);
    const double middle = (side - 1) / 2.0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double d = std::hypot(x - middle, y - middle) / (side / 2.0);
            const double a = std::clamp((1 - d) * 6, 0.0, 1.0);
            const double shade = 0.55 + 0.45 * (side - y) / side;
            const double r = ((app * 71) % 256) / 255.0 * shade, g = ((app * 149 + 60) % 256) / 255.0 * shade,
                         b = ((x * 3 + app * 37) % 256) / 255.0;
            for (const double c : {r * a, g * a, b * a, a}) bytes.push_back(static_cast<std::uint8_t>(std::lround(c * 255)));
        }
    return Image::rgba(side, side, std::move(bytes));
}

/// Two monitors of `desktops` desktops of six windows each, in a 1440 × 900
/// card; each window shows its application's icon, one of a few.
struct CardBench {
    TextSystem text;
    SwitcherModel model;
    SwitcherView view{model, "BENCH-1"};
    ViewHost host{text, [] { return 0.0; }};
    ViewSurface surface{{1440, 900}, 2};

    explicit CardBench(std::int64_t desktops) {
        std::vector<Image> icons;
        for (int app = 0; app < 6; ++app) icons.push_back(appIcon(app, app % 2 ? 64 : 128));
        SwitcherSnapshot snapshot;
        WindowNumber next = 100;
        for (std::int64_t m = 0; m < 2; ++m) {
            SwitcherMonitor monitor;
            monitor.index = m + 1;
            monitor.display.uuid = "BENCH-" + std::to_string(m + 1);
            monitor.display.displayID = static_cast<DisplayId>(m + 1);
            for (std::int64_t d = 0; d < desktops; ++d) {
                SwitcherDesktop desktop;
                desktop.spaceID = static_cast<SpaceId>(10 + m * 100 + d);
                desktop.index = m * desktops + d + 1;
                desktop.isCurrent = d == 0;
                for (int w = 0; w < 6; ++w) {
                    SwitcherWindow window;
                    window.windowID = next++;
                    window.appName = "App " + std::to_string(w);
                    window.title = "Document " + std::to_string(window.windowID);
                    window.width = 600 + 150 * w;
                    window.icon = icons[static_cast<std::size_t>(w)];
                    desktop.windows.push_back(std::move(window));
                }
                monitor.desktops.push_back(std::move(desktop));
            }
            snapshot.monitors.push_back(std::move(monitor));
        }
        model.loadSnapshot(std::move(snapshot));
        view.textSystem = &text;
        host.onPreferences = [this](const ViewPreferences& found, bool initial) {
            return view.preferencesChanged(found, initial);
        };
        host.setRoot([this] { return view.body({1440, 900}); }, 1440);
    }
    /// The threads the host draws the surface's render by (in bands side by side).
    double renderThreads() const {
        return ViewRenderBands::pays(surface.pixelWidth(), surface.pixelHeight()) ? ViewRenderBands::defaultCount : 1;
    }
};

void BM_CardPresentation(benchmark::State& state) {
    CardBench bench(state.range(0));
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        bench.host.rebuild();
        bench.host.render(bench.surface);
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    state.counters["desktops"] = double(state.range(0));
    state.counters["threads"] = bench.renderThreads();
}
// Wall time: the render is drawn in bands on several threads.
BENCHMARK(switcher_views_bench::BM_CardPresentation)->Arg(2)->Arg(8)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_CardPointerMove(benchmark::State& state) {
    CardBench bench(8);
    const PlacedNode* card = bench.host.find("switcher-window-101");
    if (!card) {
        state.SkipWithError("no card");
        return;
    }
    const Rect frame = card->frame;
    bench.host.handle({PanelPointerEvent::Kind::moved, {frame.midX(), frame.midY()}});
    const std::uint64_t builds = bench.host.builds();
    double x = frame.midX();
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        x = x + 1 < frame.maxX() - 2 ? x + 1 : frame.midX();
        bench.host.handle({PanelPointerEvent::Kind::moved, {x, frame.midY()}});
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    if (bench.host.builds() != builds) state.SkipWithError("a move built the tree");
}
BENCHMARK(switcher_views_bench::BM_CardPointerMove)->Unit(benchmark::kMicrosecond);

void BM_CardRebuild(benchmark::State& state) {
    CardBench bench(8);
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        bench.host.rebuild();
        CALLGRIND_STOP_INSTRUMENTATION;
    }
}
BENCHMARK(switcher_views_bench::BM_CardRebuild)->Unit(benchmark::kMicrosecond);

void BM_RenameKey(benchmark::State& state) {
    CardBench bench(8);
    bench.model.beginRename(10, std::string("Work"));
    bench.host.rebuild();
    bool typed = false;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        // One key, then its undoing the next time, so the draft stays short.
        if (typed) bench.model.handleKey(SwitcherKey{SwitcherKey::Backspace{}});
        else bench.model.handleKey(SwitcherKey{SwitcherKey::Text{"s"}});
        typed = !typed;
        bench.host.rebuild();
        bench.host.render(bench.surface);
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    state.counters["threads"] = bench.renderThreads();
}
BENCHMARK(switcher_views_bench::BM_RenameKey)->UseRealTime()->Unit(benchmark::kMicrosecond);

/// One desktop block whose header holds `n` minimized and `n` floating windows.
void BM_BlockChips(benchmark::State& state) {
    const auto count = static_cast<WindowNumber>(state.range(0));
    TextSystem text;
    SwitcherModel model;
    std::map<SpaceId, Rect> drops;
    std::map<SpaceId, BlockBoxes> boxes;
    bool dragActive = false;
    DesktopBlock block{model, drops, boxes, dragActive};
    block.label = "Desktop 1";
    block.spaceID = 10;
    block.displayUUID = "BENCH-1";
    block.width = 1100;
    block.text = &text;
    for (WindowNumber i = 0; i < 4; ++i) {
        SwitcherWindow window;
        window.windowID = 10 + i;
        window.title = "Tile " + std::to_string(i);
        block.windows.push_back(window);
    }
    for (WindowNumber i = 0; i < count; ++i) {
        SwitcherWindow minimized;
        minimized.windowID = 100 + i;
        minimized.title = "Minimized " + std::to_string(i);
        minimized.minimized = true;
        block.minimized.push_back(minimized);
        SwitcherWindow floating;
        floating.windowID = 1000 + i;
        floating.title = "Floating " + std::to_string(i);
        block.floating.push_back(floating);
    }
    ViewHost host{text, [] { return 0.0; }};
    host.setRoot([&] { return block.body("switcher-desktop-10", 1); }, 1100);
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        host.rebuild();
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    state.counters["windows"] = double(count);
}
BENCHMARK(switcher_views_bench::BM_BlockChips)->Arg(5)->Arg(40)->Unit(benchmark::kMicrosecond);

/// A block whose card 1 is dragged: `others` boxes on desktop 20 beside it, or
/// `strips` strips of 12 cards of its own with the frozen frames a layout gives.
struct DragBench {
    SwitcherModel model;
    std::map<SpaceId, Rect> drops;
    std::map<SpaceId, BlockBoxes> boxes;
    bool dragActive = false;
    DesktopBlockState state;
    DesktopBlock block{model, drops, boxes, dragActive};

    DragBench(std::int64_t others, std::int64_t strips) {
        SwitcherSnapshot snapshot;
        SwitcherMonitor monitor;
        monitor.index = 1;
        monitor.display.uuid = "BENCH-1";
        SwitcherDesktop own;
        own.spaceID = 10;
        own.index = 1;
        std::vector<SwitcherLane> lanes;
        for (std::int64_t l = 0; l < std::max<std::int64_t>(strips, 1); ++l) {
            SwitcherLane lane;
            lane.id = "lane-" + std::to_string(l);
            for (std::int64_t c = 0; c < 12; ++c) {
                const auto id = static_cast<WindowNumber>(1 + l * 12 + c);
                SwitcherWindow window;
                window.windowID = id;
                own.windows.push_back(window);
                lane.windowIDs.push_back(id);
                const Rect frame{8 + 90.0 * static_cast<double>(c), 4 + 60.0 * static_cast<double>(l), 82, 52};
                state.frames[id] = frame;
            }
            state.laneFrames[lane.id] = Rect{0, 60.0 * static_cast<double>(l), 1100, 60};
            lanes.push_back(std::move(lane));
        }
        monitor.desktops.push_back(own);
        SwitcherDesktop other;
        other.spaceID = 20;
        other.index = 2;
        monitor.desktops.push_back(other);
        snapshot.monitors.push_back(std::move(monitor));
        model.loadSnapshot(std::move(snapshot));
        if (strips > 0) model.lanes[10] = lanes;
        model.laneDropAdmission = [](const std::string&, SpaceId, WindowNumber, const LaneLayout::Destination&,
                                     std::int64_t) { return LaneDropAdmission::allowed; };
        const double area = 60.0 * static_cast<double>(std::max<std::int64_t>(strips, 1));
        state.selfCardFrame = Rect{18, 40, 1100, area};
        drops[10] = Rect{18, 0, 1100, area + 60};
        drops[20] = Rect{18, area + 80, 1100, 200 + 60.0 * static_cast<double>(others / 12 + 1)};
        BlockBoxes target;
        for (std::int64_t i = 0; i < others; ++i)
            target.boxes.push_back({static_cast<WindowNumber>(10000 + i),
                                    Rect{26 + 90.0 * static_cast<double>(i % 12),
                                         area + 120 + 60.0 * static_cast<double>(i / 12), 82, 52}});
        boxes[20] = std::move(target);
        block.spaceID = 10;
        block.displayUUID = "BENCH-1";
        block.windows = own.windows;
        block.width = 1100;
        block.state = &state;
        // The drag starts on card 1.
        block.dragChanged(ViewDragValue{{50, 30}, {60, 40}, {10, 10}}, 1);
    }
};

/// One movement of a card over another desktop whose boxes hold n cards.
void BM_DragOverDesktop(benchmark::State& state) {
    DragBench bench(state.range(0), 0);
    const double top = bench.drops[20].minY() - bench.state.selfCardFrame.minY();
    const double depth = 60.0 * static_cast<double>(state.range(0) / 12);
    double step = 0;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        step = step + 7 < depth ? step + 7 : 0;
        bench.block.dragChanged(ViewDragValue{{50, 30}, {500, top + 60 + step}, {450, top + 30 + step}}, 1);
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    if (bench.model.dropTargetSpaceID() != std::optional<SpaceId>(20)) state.SkipWithError("not over desktop 20");
    state.counters["cards"] = double(state.range(0));
}
BENCHMARK(switcher_views_bench::BM_DragOverDesktop)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

/// One movement of a card inside its own desktop of 4 strips of 12 cards: the lane drop decided.
void BM_DragInStrips(benchmark::State& state) {
    DragBench bench(0, 4);
    double step = 0;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        step = step + 3 < 230 ? step + 3 : 0;
        bench.block.dragChanged(ViewDragValue{{50, 30}, {300 + step, 30 + step}, {250 + step, step}}, 1);
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    state.counters["cards"] = 48;
}
BENCHMARK(switcher_views_bench::BM_DragInStrips)->Unit(benchmark::kMicrosecond);

/// One rebuild and layout of that block of 4 strips of 12 cards.
void BM_StripBlockRebuild(benchmark::State& state) {
    DragBench bench(0, 4);
    bench.model.setDraggingWindow(std::nullopt);
    bench.block.resetLaneDrag();
    TextSystem text;
    bench.block.text = &text;
    ViewHost host{text, [] { return 0.0; }};
    host.setRoot([&] { return bench.block.body("switcher-desktop-10", 1); }, 1100);
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        host.rebuild();
        CALLGRIND_STOP_INSTRUMENTATION;
    }
}
BENCHMARK(switcher_views_bench::BM_StripBlockRebuild)->Unit(benchmark::kMicrosecond);

/// A drag on the card's trailing edge of 8 desktops, moved in and out by turns.
struct ResizeDragBench {
    CardBench bench{8};
    CardResizeDrag drag;
    const CardResizeEdge edge{bench.model, CardResizeEdge::Edge::trailing, Size{1360, 820}, drag, {}, ViewColor{}};
    double step = 0;
    /// The next movement: the model's size written, nothing rebuilt.
    void move() {
        step = step < 40 ? step + 1 : -40;
        edge.dragChanged(Size{step, 0});
    }
};

/// One movement of a drag on the card's trailing edge, in and out by turns.
void BM_ResizeDragMove(benchmark::State& state) {
    ResizeDragBench resize;
    CardBench& bench = resize.bench;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        resize.move();
        bench.host.rebuild();
        bench.host.render(bench.surface);
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    state.counters["desktops"] = 8;
    state.counters["threads"] = bench.renderThreads();
}
BENCHMARK(switcher_views_bench::BM_ResizeDragMove)->UseRealTime()->Unit(benchmark::kMicrosecond);

/// The rebuild of that movement alone: the model's size written, the card rebuilt and laid out.
void BM_ResizeDragRebuild(benchmark::State& state) {
    ResizeDragBench resize;
    CardBench& bench = resize.bench;
    const std::uint64_t shaped = bench.text.shapedLayouts();
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        resize.move();
        bench.host.rebuild();
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    state.counters["layouts"] = benchmark::Counter(double(bench.text.shapedLayouts() - shaped),
                                                   benchmark::Counter::kAvgIterations);
}
BENCHMARK(switcher_views_bench::BM_ResizeDragRebuild)->Unit(benchmark::kMicrosecond);

/// The same movement drawn as the panel's content host draws it: the host's
/// damage, then a redraw of those pixels with the pictures the host keeps.
void BM_ResizeDragMoveRedraw(benchmark::State& state) {
    ResizeDragBench resize;
    CardBench& bench = resize.bench;
    const ViewSurface::PixelRect all{0, 0, bench.surface.pixelWidth(), bench.surface.pixelHeight()};
    bench.surface.redraw({all}, [&](cairo_t* cr) { bench.host.draw(cr); });
    bench.host.takeDamage();
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        resize.move();
        bench.host.rebuild();
        std::vector<ViewSurface::PixelRect> region;
        if (const auto damage = bench.host.takeDamage())
            for (const Rect& rect : *damage) region.push_back(bench.surface.pixelsOf(rect));
        else
            region.push_back(all);
        bench.surface.redraw(region, [&](cairo_t* cr) { bench.host.draw(cr); });
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    state.counters["desktops"] = 8;
}
BENCHMARK(switcher_views_bench::BM_ResizeDragMoveRedraw)->Unit(benchmark::kMicrosecond);

/// The selection followed on the canvas, between a card of the first desktop and one of the last.
void BM_CanvasFollowSelection(benchmark::State& state) {
    CardBench bench(8);
    bench.model.setPresentation(SwitcherPresentation::canvas);
    bench.host.rebuild();
    bench.host.rebuild();
    const std::array<SwitcherItemID, 2> items{SwitcherItemID::window(100), SwitcherItemID::window(100 + 2 * 8 * 6 - 1)};
    const auto first = bench.model.camera.camera();
    bench.view.followSelectionOnCanvas(items[1]);
    if (bench.model.camera.camera().origin == first.origin) {
        state.SkipWithError("the camera did not follow");
        return;
    }
    std::size_t next = 0;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        bench.view.followSelectionOnCanvas(items[next]);
        CALLGRIND_STOP_INSTRUMENTATION;
        next ^= 1;
    }
}
BENCHMARK(switcher_views_bench::BM_CanvasFollowSelection)->Unit(benchmark::kMicrosecond);

}  // namespace switcher_views_bench
