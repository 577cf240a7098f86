#include "Kestrune/LayoutRecovery/CheckpointKeeper.hpp"

#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Recovery/LaunchRecovery.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace kestrune {

// Conservative: the values a user sets (scroll, widths, heights, float frames,
// selections) only change through edits; this adds Desktops, windows, lanes,
// stacks and fresh references.
void CheckpointKeeper::update(const Canvas& live) {
    const auto& recovery = manager_.recovery;
    if (recovery.applyingRecovery || recovery.recoverySleeping) return;
    if (!LaunchRecovery::sessionKnown(manager_.sessionLayout().epoch())) return;
    const auto& observation = recovery.recoveryObservation;
    if (!observation || !observation->separate || observation->uncertain.contains(live.key.displayUUID)) return;
    auto captured = capture(live, true);
    if (!captured) return;
    LayoutRecovery::Checkpoint& saved = checkpoint();
    const LayoutRecovery::Desktop& desktop = captured->desktop;
    const std::string key = desktop.key();
    // Recorded under another display (its own unplugged): it waits until that record changes.
    if (!desktop.uuid.empty() && std::any_of(saved.canvases.begin(), saved.canvases.end(), [&](const auto& entry) {
            return entry.second.desktop.uuid == desktop.uuid && entry.second.desktop.display != desktop.display;
        }))
        return;

    // A window belongs to the first Desktop that recorded it until it is moved or discarded.
    std::set<std::uint32_t> elsewhere;
    for (const auto& [otherKey, canvas] : saved.canvases)
        if (otherKey != key)
            for (const auto& window : canvas.windows) elsewhere.insert(window.id);
    const auto previous = saved.canvases.find(key);
    const LayoutRecovery::Canvas* recorded = previous == saved.canvases.end() ? nullptr : &previous->second;
    const bool takesOthers = std::any_of(captured->windows.begin(), captured->windows.end(),
                                         [&](const LayoutRecovery::Window& w) { return elsewhere.contains(w.id); });
    // Nothing recorded to take the board from: it loses those windows too.
    LayoutRecovery::Canvas next =
        takesOthers && !recorded ? captured->excludingWindows(elsewhere) : std::move(*captured);
    if (takesOthers && recorded) {
        std::erase_if(next.windows, [&](const LayoutRecovery::Window& w) { return elsewhere.contains(w.id); });
        next.board = recorded->board;
        next.groups = recorded->groups;
    }

    if (recorded) {
        std::vector<std::uint32_t> ids;
        ids.reserve(next.windows.size());
        for (const auto& window : next.windows) ids.push_back(window.id);
        std::sort(ids.begin(), ids.end());
        const auto kept = [&](std::uint32_t window) { return std::binary_search(ids.begin(), ids.end(), window); };
        next.laneSelected.clear();
        for (const auto& [lane, window] : recorded->laneSelected)
            if (kept(window)) next.laneSelected[lane] = window;
        next.stackSelected.clear();
        for (const auto& [stack, window] : recorded->stackSelected)
            if (kept(window)) next.stackSelected[stack] = window;
        next.scrollOffset = recorded->scrollOffset;
        next.verticalOffset = recorded->verticalOffset;
        next.activeLane = recorded->activeLane;
        for (const auto& [stack, width] : recorded->stackWidth) next.stackWidth[stack] = width;
        for (const auto& [window, fraction] : recorded->stackSavedFraction) next.stackSavedFraction[window] = fraction;
        for (auto& lane : next.board.lanes) {
            const auto old = std::find_if(recorded->board.lanes.begin(), recorded->board.lanes.end(),
                                          [&](const LaneBoardRecord::Lane& l) { return l.id == lane.id; });
            if (old == recorded->board.lanes.end()) continue;
            lane.scrollOffset = old->scrollOffset;
            lane.heightFraction = old->heightFraction;
        }
        for (auto& window : next.windows) {
            const auto old = std::find_if(recorded->windows.begin(), recorded->windows.end(),
                                          [&](const LayoutRecovery::Window& w) { return w.id == window.id; });
            if (old == recorded->windows.end() || old->process != window.process) continue;
            window.width = old->width;
            window.savedWidth = old->savedWidth;
            window.floatFrame = old->floatFrame;
        }
    }
    saved.update(next, false);
}

}  // namespace kestrune
