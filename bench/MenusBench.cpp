// The window context menu built with every section, a right press into a
// panel of many context-menu open reporters, and the status menu's
// quick-settings section refreshed.

#include "Kestrune/MenuBar/ContextMenuOpenReporter.hpp"
#include "Kestrune/MenuBar/MenuBox.hpp"
#include "Kestrune/MenuBar/MinimapLaneTag.hpp"
#include "Kestrune/MenuBar/StripMenuEntry.hpp"
#include "Kestrune/MenuBar/WindowItemMenu.hpp"
#include "Kestrune/Views/MenuPresenter.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewSurface.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <map>
#include <string>

namespace menus_bench {

using namespace kestrune;

// Supplies a callback or a fixed state for each group the benchmark wants in the window menu. The
// actions do nothing and the states are constants, so the figure holds the menu's own building and
// no work behind an action. `targets` sets only the length of the display list.
WindowMenuActions everySection(std::int64_t targets) {
    WindowMenuActions a;
    const auto none = [](WindowNumber) {};
    a.onToggleFloat = none;
    a.onMinimize = none;
    a.onSnooze = none;
    a.onClose = none;
    a.onQuit = none;
    a.ruleState = [](const std::string&, const std::string&) { return WindowRuleState{true, false, false, true}; };
    // Holds `targets` by value because the callback leaves this function inside the returned
    // actions; a reference would dangle. The list is made anew at each call, so its strings count
    // wherever the menu asks for it.
    a.displayTargets = [targets] {
        std::vector<WindowMenuDisplayTarget> out;
        // With 4 targets this gives DISPLAY-0 to DISPLAY-3, numbered 1 to 4, and the closing flag
        // is true for DISPLAY-0 alone.
        for (std::int64_t i = 0; i < targets; ++i)
            out.push_back({"DISPLAY-" + std::to_string(i), i + 1, "Display " + std::to_string(i + 1), i == 0});
        return out;
    };
    WindowMenuSelectionActions selection;
    selection.arrangeCount = 3;
    selection.fittingCount = 3;
    selection.hasSelection = true;
    selection.showsArrange = true;
    selection.canGroupVerticalSplit = [](WindowNumber) { return true; };
    WindowGroupMenuActions groups;
    groups.state = [](WindowNumber) { return WindowGroupMenuState{"Lock as Group", true, true}; };
    selection.groups = groups;
    a.selection = selection;
    a.stripMenu = [](WindowNumber) {
        StripMenuState state;
        state.name = "Work";
        state.storedName = "Work";
        return std::optional<StripMenuState>(state);
    };
    // The source "b" stands between two neighbours, so a step in either direction has a strip to
    // pass. With "a" or "c" as the source, one of the two requests would have nowhere to go.
    a.stripOrder = [](WindowNumber) {
        StripReorderRequest request;
        request.visible = {"a", "b", "c"};
        request.source = "b";
        return std::optional<StripOrderMenuState>(StripOrderMenuState{request.stepped(false), request.stepped(true)});
    };
    a.stripCentering = [](WindowNumber) {
        // `std::in_place` makes the optional hold a default state from the start, so `commit` can
        // be set through it and the optional returned as it is. An empty optional must not be
        // written through `->`.
        std::optional<StripCenteringMenuState> state(std::in_place);
        state->commit = [](std::optional<CenteringMode>) { return true; };
        return state;
    };
    a.stripHeight = [](WindowNumber) {
        StripHeightMenuState state;
        state.fraction = 1;
        state.presets = {0.5, 0.75, 1.0};
        state.commit = [](double) { return true; };
        return std::optional<StripHeightMenuState>(state);
    };
    return a;
}

/// The window menu of a window of "Editor" with every section, `range(0)` display targets.
void BM_WindowMenuBuild(benchmark::State& state) {
    const WindowMenuItem item{7, "Editor", std::string("com.example.editor"), "Notes.txt — a long enough title", false,
                              false};
    // The actions, like the item and the dialogs, are built once before the loop, so filling in
    // the callbacks stays out of the count.
    const WindowMenuActions actions = everySection(state.range(0));
    const StripMenuDialogs dialogs;
    // Clears what the setup has cost Callgrind's counters; the start and stop requests then
    // bracket the measured call on each pass. They steer Callgrind only: the library's own timer
    // still covers the whole loop body, whatever stands outside the bracket included.
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        // A result returned by value is destroyed at the end of this statement, still within the
        // bracket, so taking the menu down counts as well as building it.
        benchmark::DoNotOptimize(windowItemMenu(true, item, actions, nullptr, dialogs));
        CALLGRIND_STOP_INSTRUMENTATION;
    }
}

/// One right press into a panel of `range(0)` reporters in a row of tiles, the press on the last.
void BM_ReporterRightPress(benchmark::State& state) {
    const TextSystem text;
    const std::int64_t count = state.range(0);
    std::int64_t opened = 0;
    ViewHost host(text, [] { return 0.0; });
    // The closure keeps a reference to `opened`, as do the reporters made in it. `text` and
    // `opened` are declared before `host`, so both outlive it.
    host.setRoot([count, &opened] {
        ViewNode row;
        row.kind = ViewNode::Kind::hstack;
        row.id = "tiles";
        row.children.reserve(static_cast<std::size_t>(count));
        for (std::int64_t i = 0; i < count; ++i) {
            ViewNode tile;
            tile.kind = ViewNode::Kind::zstack;
            tile.id = "tile-" + std::to_string(i);
            tile.fixedWidth = 4;
            tile.fixedHeight = 20;
            ContextMenuOpenReporter reporter{[&opened] { ++opened; }};
            // The reporter gets the same 4 by 20 as its tile, and an id derived from the tile's,
            // which keeps ids distinct along the row. It must be added before the tile is moved
            // into the row.
            tile.children.push_back(reporter.build(tile.id + "-menu-open", {4, 20}));
            // An empty menu is enough to give the tile a context menu callback; real entries would
            // mix the cost of building a menu into that of the press.
            tile.contextMenu = [] { return ViewMenu{}; };
            row.children.push_back(std::move(tile));
        }
        return row;
    });
    // Aims at the middle of the last tile, given tiles side by side without gaps: 50 tiles put x
    // at 198, within 196 to 200, and 500 put it at 1998. The 4 and the 10 follow from the tile's
    // width and height and must change with them.
    const PanelPointerEvent press{PanelPointerEvent::Kind::rightDown, {4.0 * static_cast<double>(count) - 2, 10}, 0, 1};
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        benchmark::DoNotOptimize(host.handle(press));
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    benchmark::DoNotOptimize(opened);
}

/// `count` strips' tags in a column, every other a Smart Strip, one hovered.
struct TagColumn {
    // Declared before `host`, which is constructed from it: members are initialised in order of
    // declaration and destroyed in reverse.
    TextSystem text;
    ViewHost host{text, [] { return 0.0; }};
    std::int64_t count;
    // -1 equals no index, so no tag is hovered until a benchmark sets one. A new value shows once
    // `host.rebuild()` has run the root closure again.
    std::int64_t hovered = -1;
    explicit TagColumn(std::int64_t strips) : count(strips) {
        // The closure captures `this` and reads `count` and `hovered` at each run, so a column
        // must stay where it was constructed; a copy or a move would leave the closure pointing at
        // the old object.
        host.setRoot([this] {
            ViewNode column;
            column.kind = ViewNode::Kind::vstack;
            column.id = "tags";
            column.alignment = ViewNode::Alignment::topLeading;
            column.spacing = 4;
            for (std::int64_t i = 0; i < count; ++i) {
                MinimapLaneTag tag;
                tag.state.name = "Strip " + std::to_string(i + 1);
                if (i % 2) tag.state.icon = "bolt";
                tag.maxWidth = 120;
                tag.hovered = i == hovered;
                column.children.push_back(tag.build("tag-" + std::to_string(i), nullptr));
            }
            return column;
        });
    }
};

/// The tags of `range(0)` strips built, laid out and drawn at 2x.
void BM_LaneTagsRenderAt2x(benchmark::State& state) {
    TagColumn tags(state.range(0));
    // Allows 18 points for each strip: 4 strips give a height of 72, the one BM_LaneTagHoverChange
    // writes out, and 16 give 288.
    ViewSurface surface({140, 18.0 * static_cast<double>(state.range(0))}, 2);
    // One render ahead of the count keeps first-time work, such as the first shaping of the names,
    // out of the figure.
    tags.host.render(surface);
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        tags.host.rebuild();
        tags.host.render(surface);
        CALLGRIND_STOP_INSTRUMENTATION;
        benchmark::DoNotOptimize(surface.cairo());
    }
}

/// One tag's hover coming and going among 4: the rebuild and the draw it causes.
void BM_LaneTagHoverChange(benchmark::State& state) {
    TagColumn tags(4);
    ViewSurface surface({140, 72}, 2);
    tags.host.render(surface);
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        // Switches between tag 1 and none, so each pass differs from the one before and no rebuild
        // meets an unchanged column. Tag 1 is one of those with an icon.
        tags.hovered = tags.hovered == 1 ? -1 : 1;
        tags.host.rebuild();
        tags.host.render(surface);
        CALLGRIND_STOP_INSTRUMENTATION;
        benchmark::DoNotOptimize(surface.cairo());
    }
}

/// The strip menu's entries for a Smart Strip of `range(0)` windows of five apps.
void BM_StripMenuEntries(benchmark::State& state) {
    StripMenuState strip;
    strip.name = "Work";
    strip.icon = "bolt";
    // The app repeats every five windows: 5 windows give one of each, 50 give ten of each. Between
    // the two runs only the repeats grow, not the number of different apps.
    for (std::int64_t i = 0; i < state.range(0); ++i)
        strip.apps.push_back({"com.example.app" + std::to_string(i % 5), "App " + std::to_string(i % 5)});
    const StripMenuDialogs dialogs;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        benchmark::DoNotOptimize(StripMenuEntry::entries(strip, nullptr, dialogs));
        CALLGRIND_STOP_INSTRUMENTATION;
    }
}

// Everything but `limelight` is constant, so two calls with the same argument describe the same
// state and two with different arguments differ in that one field. One of two minimap targets is
// enabled, so the counts are neither none nor all.
MenuBoxInputs boxInputs(bool limelight) {
    MenuBoxInputs inputs;
    inputs.displays = 2;
    inputs.minimapTargets = 2;
    inputs.minimapEnabledTargets = 1;
    inputs.minimapEnabledDisplays = 1;
    inputs.minimapMode = MinimapMenuMode::peek;
    inputs.focused = MenuBoxInputs::FocusedWindow{"Notes.txt — a long enough title", false};
    inputs.limelight = limelight;
    return inputs;
}

/// The 0.5-s refresh of the open section with inputs as they were.
void BM_MenuBoxUpdateUnchanged(benchmark::State& state) {
    const TextSystem text;
    Menu menu;
    MenuBox box;
    box.install(menu, text);
    const MenuBoxInputs inputs = boxInputs(false);
    // Gives the box these very inputs before the count starts, so that even the first `update`
    // meets the state it already has.
    box.reload(inputs);
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        box.update(inputs);
        CALLGRIND_STOP_INSTRUMENTATION;
        benchmark::DoNotOptimize(box.applied());
    }
}

/// The section as the menu opens, with the same inputs.
void BM_MenuBoxReload(benchmark::State& state) {
    const TextSystem text;
    Menu menu;
    MenuBox box;
    box.install(menu, text);
    const MenuBoxInputs inputs = boxInputs(false);
    // No reload comes before this, so the first counted pass also fills the section for the first
    // time; the passes after it repeat the same inputs.
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        box.reload(inputs);
        CALLGRIND_STOP_INSTRUMENTATION;
        benchmark::DoNotOptimize(box.applied());
    }
}

/// One input change as the open menu shows it: the model's, the rows that
/// read it built again, and the menu described again with every hosted
/// row's picture at 2× (drawn again only where it changed).
void BM_MenuBoxInputChangeRedraw(benchmark::State& state) {
    const TextSystem text;
    auto menu = std::make_shared<Menu>();
    MenuBox box;
    box.install(*menu, text);
    // The ids and the last one given out live across the passes, so a later description can find
    // the items it has met before. A fresh map on each pass would make every item new.
    std::map<const MenuItem*, std::uint64_t> ids;
    std::uint64_t lastId = 0;
    bool limelight = false;
    box.reload(boxInputs(limelight));
    // Describes the menu once before the count, so the first drawing of the rows' pictures is not
    // taken for the cost of a change.
    benchmark::DoNotOptimize(MenuPresenter::describe(*menu, ids, lastId));
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        // Flipped before the update: the reload above used false, so the passes run true, false,
        // true, and each one is a real change. Building the inputs is counted here, unlike in
        // BM_MenuBoxUpdateUnchanged.
        limelight = !limelight;
        box.update(boxInputs(limelight));
        benchmark::DoNotOptimize(MenuPresenter::describe(*menu, ids, lastId));
        CALLGRIND_STOP_INSTRUMENTATION;
    }
}

// The macro registers the benchmark under the text of its argument, so results and filters show
// the name with its namespace. Each Arg is a run of its own, here ending in /4 and /16.
BENCHMARK(menus_bench::BM_LaneTagsRenderAt2x)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(menus_bench::BM_LaneTagHoverChange)->Unit(benchmark::kMicrosecond);
BENCHMARK(menus_bench::BM_StripMenuEntries)->Arg(5)->Arg(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(menus_bench::BM_WindowMenuBuild)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(menus_bench::BM_ReporterRightPress)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(menus_bench::BM_MenuBoxUpdateUnchanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(menus_bench::BM_MenuBoxReload)->Unit(benchmark::kMicrosecond);
BENCHMARK(menus_bench::BM_MenuBoxInputChangeRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace menus_bench
