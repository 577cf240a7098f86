// The switcher's rebuild from a prepared snapshot (the capture not
// included): the program's utility windows, snoozes, hosted placement, each
// desktop's lanes, preview rows, floats, closable count and strip order, the
// drag sets, group locations and the model's full load, with every callback
// answering from tables. BM_RebuildFromSnapshot/W/D: W windows over D
// desktops of two displays.
// - /500/4 against /50/4: within 12x;
// - /500/16 against /500/4 (the same windows over more desktops): within 5x.
// BM_ReorderWindow/N: a selected block of three dropped before the first
// window of one desktop of N windows (of an N-window snapshot), with the
// target rebuild and the cursor-keeping rank; BM_SendWindow/N: the same block
// sent to another desktop. Each /500 against /50: within 12x.

#include "Kestrune/Switcher/SwitcherController.hpp"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace switcher_model_bench {

using namespace kestrune;

struct Tables {
    std::map<SpaceKey, std::vector<WindowNumber>> order;
    std::map<SpaceKey, std::vector<WindowNumber>> floats;
    std::map<SpaceKey, std::vector<SwitcherLane>> lanes;
    std::map<WindowNumber, WindowGroups::Location> groups;
};

SwitcherSnapshot prepared(std::int64_t windows, std::int64_t desktops, Tables& tables) {
    SwitcherSnapshot snapshot;
    for (std::int64_t m = 0; m < 2; ++m) {
        SwitcherMonitor monitor;
        monitor.index = m + 1;
        monitor.display.uuid = m == 0 ? "LEFT" : "RIGHT";
        monitor.display.frameFull = Rect{m * 1440.0 - 1440, 0, 1440, 900};
        for (std::int64_t d = 0; d < desktops / 2; ++d) {
            SwitcherDesktop desktop;
            desktop.spaceID = static_cast<SpaceId>(m * 100 + d + 1);
            desktop.index = m * desktops / 2 + d + 1;
            desktop.isCurrent = d == 0;
            monitor.desktops.push_back(std::move(desktop));
        }
        snapshot.monitors.push_back(std::move(monitor));
    }
    for (std::int64_t i = 0; i < windows; ++i) {
        SwitcherMonitor& monitor = snapshot.monitors[static_cast<std::size_t>(i % 2)];
        SwitcherDesktop& desktop = monitor.desktops[static_cast<std::size_t>((i / 2) % (desktops / 2))];
        SwitcherWindow window;
        window.windowID = static_cast<WindowNumber>(i + 1);
        window.app.pid = static_cast<Pid>(500 + i % 12);
        window.appName = "App " + std::to_string(i % 12);
        window.title = "Window " + std::to_string(i);
        window.minimized = i % 17 == 0;
        const SpaceKey key{monitor.display.uuid, desktop.spaceID};
        (window.minimized ? desktop.minimized : desktop.windows).push_back(window);
        if (window.minimized) continue;
        // The strip order reverses the listed one; every seventh window floats; lanes of five.
        auto& order = tables.order[key];
        order.insert(order.begin(), window.windowID);
        if (i % 7 == 0) tables.floats[key].push_back(window.windowID);
        auto& lanes = tables.lanes[key];
        if (lanes.empty() || lanes.back().windowIDs.size() == 5) {
            SwitcherLane lane;
            lane.id = "lane " + std::to_string(lanes.size());
            lane.name = "Lane";
            lanes.push_back(std::move(lane));
        }
        lanes.back().windowIDs.push_back(window.windowID);
        if (i % 9 == 0) tables.groups[window.windowID] = WindowGroups::Location{key.displayUUID, key.spaceID, std::nullopt};
    }
    return snapshot;
}

void BM_RebuildFromSnapshot(benchmark::State& state) {
    Tables tables;
    const SwitcherSnapshot snapshot = prepared(state.range(0), state.range(1), tables);
    const auto controller = SwitcherController::make(nullptr);
    const auto rows = [&tables](const std::vector<SwitcherWindow>& windows, const SpaceKey& key) {
        std::map<WindowNumber, std::int64_t> out;
        const auto lanes = tables.lanes.find(key);
        if (lanes == tables.lanes.end()) return out;
        for (std::size_t row = 0; row < lanes->second.size(); ++row)
            for (WindowNumber window : lanes->second[row].windowIDs) out.emplace(window, static_cast<std::int64_t>(row));
        (void)windows;
        return out;
    };
    const auto fromTable = [](const auto& table) {
        return [&table](const SpaceKey& key) {
            const auto at = table.find(key);
            return at == table.end() ? typename std::decay_t<decltype(table)>::mapped_type{} : at->second;
        };
    };
    controller->canvasOrder = fromTable(tables.order);
    controller->canvasFloats = fromTable(tables.floats);
    controller->canvasLanes = fromTable(tables.lanes);
    controller->previewLaneRows = rows;
    controller->closableWindowCount = [](const std::string&, SpaceId space) -> std::int64_t {
        return static_cast<std::int64_t>(space % 3);
    };
    controller->groupLocation = [&tables](WindowNumber window) -> std::optional<WindowGroups::Location> {
        const auto at = tables.groups.find(window);
        if (at == tables.groups.end()) return std::nullopt;
        return at->second;
    };
    controller->snoozedDeadline = [](WindowNumber window, Pid) -> std::optional<std::chrono::system_clock::time_point> {
        if (window % 2 == 0) return std::nullopt;
        return std::chrono::system_clock::time_point(std::chrono::seconds(window));
    };
    controller->canvasHome = [](WindowNumber) -> std::optional<SpaceKey> { return std::nullopt; };
    KestruneUtilityWindow utility;
    utility.id = 900000;
    utility.frame = Rect{100, 100, 600, 400};
    controller->utilityWindows = [utility] { return std::vector<KestruneUtilityWindow>{utility}; };
    for (auto _ : state) {
        state.PauseTiming();
        SwitcherSnapshot copy = snapshot;
        state.ResumeTiming();
        controller->rebuild(std::move(copy), false);
        benchmark::DoNotOptimize(controller->model.navigable.data());
    }
}
BENCHMARK(BM_RebuildFromSnapshot)->Args({50, 4})->Args({500, 4})->Args({500, 16});

// One desktop holding every window but the last, which the second desktop holds.
SwitcherSnapshot dropSnapshot(std::int64_t windows) {
    SwitcherMonitor monitor;
    monitor.index = 1;
    monitor.display.uuid = "MAIN";
    for (const SpaceId space : {SpaceId{1}, SpaceId{2}}) {
        SwitcherDesktop desktop;
        desktop.spaceID = space;
        desktop.index = static_cast<std::int64_t>(space);
        desktop.isCurrent = space == 1;
        monitor.desktops.push_back(std::move(desktop));
    }
    for (std::int64_t i = 0; i < windows; ++i) {
        SwitcherWindow window;
        window.windowID = static_cast<WindowNumber>(i + 1);
        window.app.pid = static_cast<Pid>(500 + i % 12);
        window.appName = "App " + std::to_string(i % 12);
        window.title = "Window " + std::to_string(i);
        monitor.desktops[i + 1 < windows ? 0u : 1u].windows.push_back(std::move(window));
    }
    SwitcherSnapshot snapshot;
    snapshot.monitors.push_back(std::move(monitor));
    return snapshot;
}

// The last three windows of the first desktop, selected, with the cursor on one of them.
void selectDropBlock(SwitcherModel& model, std::int64_t windows) {
    const auto last = static_cast<WindowNumber>(windows - 1);
    model.replaceSelection({last - 2, last - 1, last});
    model.moveCursor(last - 1);
}

void BM_ReorderWindow(benchmark::State& state) {
    const SwitcherSnapshot snapshot = dropSnapshot(state.range(0));
    const auto last = static_cast<WindowNumber>(state.range(0) - 1);
    SwitcherModel model;
    for (auto _ : state) {
        state.PauseTiming();
        model.loadSnapshot(snapshot);
        selectDropBlock(model, state.range(0));
        state.ResumeTiming();
        model.reorderWindow(last, "MAIN", 1, WindowNumber{1});
        benchmark::DoNotOptimize(model.navigable.data());
    }
}
BENCHMARK(BM_ReorderWindow)->Arg(50)->Arg(500);

void BM_SendWindow(benchmark::State& state) {
    const SwitcherSnapshot snapshot = dropSnapshot(state.range(0));
    const auto last = static_cast<WindowNumber>(state.range(0) - 1);
    SwitcherModel model;
    model.onSendToDesktopBatch = [](const SwitcherModel::WindowIDs&, SpaceId, const SwitcherModel::WindowIDs&) {
        return true;
    };
    for (auto _ : state) {
        state.PauseTiming();
        model.loadSnapshot(snapshot);
        selectDropBlock(model, state.range(0));
        state.ResumeTiming();
        model.sendWindow(last, 2, std::nullopt);
        benchmark::DoNotOptimize(model.navigable.data());
    }
}
BENCHMARK(BM_SendWindow)->Arg(50)->Arg(500);

}  // namespace switcher_model_bench
