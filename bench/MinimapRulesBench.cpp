// The minimap's per-draw and per-event rules, each timed at two sizes, the
// goal a ratio of one run:
// - BM_TitleResolve: `MinimapTitle.fit` of every tile's title and then
//   `resolve` over them, the measure a cached table look-up, titles sharing
//   their prefixes as real ones do (a tenth of them alike), 500 tiles against
//   50: within 12x;
// - BM_LaneDrag: one pointer event of a tile drag, `MinimapLanes.drop` with an
//   offered band and `magneticShift` for every tile, 500 tiles in 10 rows
//   against 50 in 1: within 12x;
// - BM_AppIconRun: `AppIconSlots.build` and `leadingFit` of one desktop,
//   500 windows against 50: within 12x;
// - BM_MenuBarFits: `menuBarFits` over 16 desktops' runs against 4: within 5x;
// - BM_MenuBarTokens: `MenuBarStrip.tokens` and `summary` for 3 displays of
//   16 desktops against 3 of 4: within 5x;
// - BM_ChipPlacement: `MissionControlChips.chips` and one suppressor
//   `advance` for 16 desktops against 4: within 5x;
// - BM_PreviewBoard: `DesktopPreviewBoard.cappedWindows` and `rowLengths`,
//   500 windows in 5 lanes against 50: within 12x.
// Each timed loop is marked for callgrind (`--instr-atstart=no`), whose
// instructions divided by the iterations hold on a loaded machine.

#include "KestruneRules/Minimap/AppIconSlots.hpp"
#include "KestruneRules/Minimap/DesktopPreviewBoard.hpp"
#include "KestruneRules/Minimap/MCChipSuppressor.hpp"
#include "KestruneRules/Minimap/MenuBarStrip.hpp"
#include "KestruneRules/Minimap/MissionControlChips.hpp"
#include "KestruneRules/Minimap/MinimapLanes.hpp"
#include "KestruneRules/Minimap/MinimapTitle.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace minimap_rules_bench {

using namespace kestrune;

// The minimap's own measure: widths kept by text, 7 points a byte here.
class WidthCache {
public:
    double operator()(std::string_view text) {
        auto at = widths_.find(std::string(text));
        if (at == widths_.end()) at = widths_.emplace(std::string(text), 7.0 * static_cast<double>(text.size())).first;
        return at->second;
    }

private:
    std::unordered_map<std::string, double> widths_;
};

std::string titleOf(int i) {
    static const char* const heads[] = {"Quarterly Report ", "Untitled ", "Meeting notes - ", "main.cpp - kestrune - ",
                                        "Inbox (", "Budget 2025 final "};
    if (i % 10 == 0) return "Untitled document";  // alike: no tail tells them apart
    return std::string(heads[i % 6]) + std::to_string(i) + (i % 3 == 0 ? ".pdf" : "");
}

void BM_TitleResolve(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    WidthCache cache;
    std::vector<std::string> titles;
    for (int i = 0; i < count; ++i) titles.push_back(titleOf(i));
    for (const std::string& title : titles) MinimapTitle::fit(title, 90, MinimapTitle::minChars, cache);  // warm the cache
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state) {
        std::map<int, MinimapTitle::Tile> tiles;
        for (int i = 0; i < count; ++i) {
            const auto& title = titles[static_cast<std::size_t>(i)];
            tiles.emplace(i, MinimapTitle::Tile{title, 90, MinimapTitle::fit(title, 90, MinimapTitle::minChars, cache).value_or("")});
        }
        auto resolved = MinimapTitle::resolve(tiles, MinimapTitle::minChars, cache);
        benchmark::DoNotOptimize(resolved);
    }
    CALLGRIND_STOP_INSTRUMENTATION;
}
BENCHMARK(minimap_rules_bench::BM_TitleResolve)->Arg(50)->Arg(500);

void BM_LaneDrag(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const int rowCount = count >= 500 ? 10 : 1;
    const int perRow = count / rowCount;
    std::vector<MinimapLanes::Row> rows;
    for (int r = 0; r < rowCount; ++r) {
        std::vector<MinimapLanes::Row::Item> items;
        for (int p = 0; p < perRow; ++p)
            items.push_back({static_cast<std::uint32_t>(r * perRow + p + 1), 10.0 + 20.0 * p});
        rows.emplace_back(r * 53.0, r * 53.0 + 50, std::nullopt, std::move(items));
    }
    const auto band = MinimapLanes::Preview::init(rowCount / 2, rows);
    const MinimapLanes::Position source{0, perRow / 2};
    // Over the last row, away from its boundaries, across its tiles.
    const double y = rows.back().minY + 16 + 25;
    double x = 0;
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state) {
        x = x > perRow * 20.0 ? 0 : x + 7;
        const auto drop = MinimapLanes::drop(x, y, rows, 1, 30, band);
        double total = 0;
        for (int r = 0; r < rowCount; ++r)
            for (int p = 0; p < perRow; ++p) total += MinimapLanes::magneticShift(r, p, source, drop, 20);
        benchmark::DoNotOptimize(total);
    }
    CALLGRIND_STOP_INSTRUMENTATION;
}
BENCHMARK(minimap_rules_bench::BM_LaneDrag)->Arg(50)->Arg(500);

std::vector<AppIconWindow> desktopWindows(int count) {
    std::vector<AppIconWindow> windows;
    for (int i = 0; i < count; ++i) {
        AppIconWindow window;
        window.id = static_cast<std::uint32_t>(i + 1);
        window.appKey = "app." + std::to_string(i % 12);
        window.appName = "App " + std::to_string(i % 12);
        window.title = "Window " + std::to_string(i);
        // Every third column a stack of two; the last tenth floats.
        window.columnID = static_cast<std::uint32_t>(i - (i % 3 == 1 ? 1 : 0));
        window.isFloating = i >= count - count / 10;
        window.inView = i < count / 4 ? std::optional<bool>(false) : std::optional<bool>(true);
        windows.push_back(window);
    }
    return windows;
}

void BM_AppIconRun(benchmark::State& state) {
    const auto windows = desktopWindows(static_cast<int>(state.range(0)));
    const auto mark = [](std::int64_t hidden) { return hidden < 10 ? 18.0 : 24.0; };
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state) {
        const auto slots = AppIconSlots::build(windows, 7, false, true);
        benchmark::DoNotOptimize(slots.leadingFit(8, 120, mark));
    }
    CALLGRIND_STOP_INSTRUMENTATION;
}
BENCHMARK(minimap_rules_bench::BM_AppIconRun)->Arg(50)->Arg(500);

void BM_MenuBarFits(benchmark::State& state) {
    const int desktops = static_cast<int>(state.range(0));
    std::vector<AppIconSlots::MenuBarRun> runs;
    for (int d = 0; d < desktops; ++d)
        runs.push_back({AppIconSlots::build(desktopWindows(12), std::nullopt, false, true), 16, d == 1});
    const auto mark = [](std::int64_t hidden) { return hidden < 10 ? 18.0 : 24.0; };
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state) benchmark::DoNotOptimize(AppIconSlots::menuBarFits(runs, 120, 6, mark));
    CALLGRIND_STOP_INSTRUMENTATION;
}
BENCHMARK(minimap_rules_bench::BM_MenuBarFits)->Arg(4)->Arg(16);

void BM_MenuBarTokens(benchmark::State& state) {
    const int desktops = static_cast<int>(state.range(0));
    std::vector<MenuBarStrip::Segment> segments;
    for (int d = 0; d < 3; ++d) {
        MenuBarStrip::Segment segment{"display-" + std::to_string(d), {}, {}};
        for (int i = 0; i < desktops; ++i) {
            const bool current = i == desktops / 2;
            segment.desktops.push_back({i + 1, d * desktops + i + 1, current, i % 4,
                                        current ? std::optional<std::string>("Project notes and mail") : std::nullopt,
                                        static_cast<std::uint64_t>(d * 100 + i), std::nullopt});
        }
        segments.push_back(std::move(segment));
    }
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state) {
        benchmark::DoNotOptimize(MenuBarStrip::tokens(segments));
        benchmark::DoNotOptimize(MenuBarStrip::summary(segments));
    }
    CALLGRIND_STOP_INSTRUMENTATION;
}
BENCHMARK(minimap_rules_bench::BM_MenuBarTokens)->Arg(4)->Arg(16);

void BM_ChipPlacement(benchmark::State& state) {
    const int desktops = static_cast<int>(state.range(0));
    std::vector<Rect> tiles;
    std::vector<std::uint64_t> spaces;
    std::map<std::uint64_t, std::string> names;
    for (int i = 0; i < desktops; ++i) {
        tiles.push_back(Rect{20.0 + 110.0 * i, 30, 100, 60});
        spaces.push_back(static_cast<std::uint64_t>(i + 1));
        if (i % 3 != 2) names.emplace(i + 1, "Desktop name " + std::to_string(i));
    }
    const auto name = [&](std::uint64_t space) -> std::optional<std::string> {
        const auto at = names.find(space);
        return at == names.end() ? std::nullopt : std::optional<std::string>(at->second);
    };
    const Rect visible{0, 0, 110.0 * desktops, 200};
    MCChipSuppressor suppressor(0.4);
    double now = 1;
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state) {
        now += 0.016;
        benchmark::DoNotOptimize(suppressor.advance(now, false, spaces));
        benchmark::DoNotOptimize(MissionControlChips::chips(tiles, spaces, visible, name));
    }
    CALLGRIND_STOP_INSTRUMENTATION;
}
BENCHMARK(minimap_rules_bench::BM_ChipPlacement)->Arg(4)->Arg(16);

struct PreviewWindow {
    std::uint32_t id = 0;
    std::optional<std::int64_t> lane;
    double width = 0;
};

void BM_PreviewBoard(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<PreviewWindow> windows;
    for (int i = 0; i < count; ++i)
        windows.push_back({static_cast<std::uint32_t>(i + 1), i % 5, 400.0 + 37.0 * (i % 11)});
    const auto lane = [](const PreviewWindow& w) { return w.lane; };
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state) {
        const auto capped = DesktopPreviewBoard::cappedWindows(windows, 10, lane);
        std::vector<std::vector<double>> lengths;
        for (const auto& row : DesktopPreviewBoard::rows(windows, lane)) {
            lengths.emplace_back();
            lengths.back().reserve(row.size());
            for (const PreviewWindow& w : row) lengths.back().push_back(w.width);
        }
        benchmark::DoNotOptimize(capped);
        benchmark::DoNotOptimize(DesktopPreviewBoard::rowLengths(lengths, 560, 150, 40));
    }
    CALLGRIND_STOP_INSTRUMENTATION;
}
BENCHMARK(minimap_rules_bench::BM_PreviewBoard)->Arg(50)->Arg(500);

}  // namespace minimap_rules_bench
