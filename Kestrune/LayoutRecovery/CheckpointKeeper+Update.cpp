#include "Kestrune/LayoutRecovery/CheckpointKeeper.hpp"

#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Recovery/LaunchRecovery.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace kestrune {

namespace {

// Every window a canvas names anywhere (its records, strips, stacks, groups,
// selections), ascending: all that cutting windows out of it asks about.
std::vector<std::uint32_t> windowsNamedIn(const LayoutRecovery::Canvas& canvas) {
    std::vector<std::uint32_t> ids;
    for (const auto& window : canvas.windows) ids.push_back(window.id);
    for (const auto& lane : canvas.board.lanes) {
        ids.insert(ids.end(), lane.windowIDs.begin(), lane.windowIDs.end());
        if (lane.stacks)
            for (const auto& stack : *lane.stacks) {
                ids.insert(ids.end(), stack.windowIDs.begin(), stack.windowIDs.end());
                if (stack.nativeFullscreenWindowIDs)
                    ids.insert(ids.end(), stack.nativeFullscreenWindowIDs->begin(),
                               stack.nativeFullscreenWindowIDs->end());
            }
    }
    for (const auto& [id, group] : canvas.groups) ids.push_back(id);
    ids.insert(ids.end(), canvas.selected.begin(), canvas.selected.end());
    for (const auto& [lane, id] : canvas.laneSelected) ids.push_back(id);
    for (const auto& [stack, id] : canvas.stackSelected) ids.push_back(id);
    for (const auto& [id, share] : canvas.stackSavedFraction) ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

}  // namespace

// Conservative: the values a user sets (scroll, widths, heights, float frames,
// selections) only change through edits; this adds Desktops, windows, lanes,
// stacks and fresh references.
void CheckpointKeeper::update(const Canvas& live) {
    const auto& recovery = manager_.recovery;
    if (recovery.applyingRecovery || recovery.recoverySleeping) return;
    if (!LaunchRecovery::sessionKnown(manager_.sessionLayout().epoch())) return;
    const auto& observation = recovery.recoveryObservation;
    if (!observation || !observation->separate || observation->uncertain.contains(live.key.displayUUID)) return;
    // A window's reference kept from its record is moved over below, not copied.
    auto captured = capture(live, References::adopt);
    if (!captured) return;
    LayoutRecovery::Checkpoint& saved = checkpoint();
    const LayoutRecovery::Desktop& desktop = captured->desktop;
    const std::string key = desktop.key();
    // A window belongs to the first Desktop that recorded it until it is moved or discarded.
    // Only the captured canvas's own windows are asked about below: the others
    // recorded elsewhere (every Desktop of the session) are left out of the set.
    // One walk of the session's canvases for both questions.
    // Named only when another Desktop is recorded: nothing else asks.
    std::optional<std::vector<std::uint32_t>> own;
    std::set<std::uint32_t> elsewhere;
    for (const auto& [otherKey, canvas] : saved.canvases) {
        // Recorded under another display (its own unplugged): it waits until that record changes.
        if (!desktop.uuid.empty() && canvas.desktop.uuid == desktop.uuid && canvas.desktop.display != desktop.display)
            return;
        if (otherKey == key) continue;
        if (!own) own = windowsNamedIn(*captured);
        for (const auto& window : canvas.windows)
            if (std::binary_search(own->begin(), own->end(), window.id)) elsewhere.insert(window.id);
    }
    const auto previous = saved.canvases.find(key);
    LayoutRecovery::Canvas* recorded = previous == saved.canvases.end() ? nullptr : &previous->second;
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
        std::vector<std::uint32_t> ids(next.windows.size());
        for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = next.windows[i].id;
        // Mostly in order already: a strip's windows mostly stand in the order they came.
        if (!std::is_sorted(ids.begin(), ids.end())) std::sort(ids.begin(), ids.end());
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
        // The first record of each id, by id: a search from the front per window made the update quadratic.
        std::vector<std::pair<std::uint32_t, LayoutRecovery::Window*>> recordedByID;
        recordedByID.reserve(recorded->windows.size());
        for (auto& window : recorded->windows) recordedByID.emplace_back(window.id, &window);
        const auto byID = [](const auto& a, const auto& b) { return a.first < b.first; };
        if (!std::is_sorted(recordedByID.begin(), recordedByID.end(), byID))
            std::stable_sort(recordedByID.begin(), recordedByID.end(), byID);
        // A frozen canvas keeps the records of its pending windows: theirs are copied.
        const bool replaced = !saved.frozen.contains(key);
        // The windows mostly come in the order of their records: the one
        // after the last found is tried before a search.
        auto hint = recordedByID.begin();
        for (std::size_t i = 0; i < next.windows.size(); ++i) {
            auto& window = next.windows[i];
            auto found = hint;
            if (!(found != recordedByID.end() && found->first == window.id &&
                  (found == recordedByID.begin() || std::prev(found)->first != window.id)))
                found = std::lower_bound(recordedByID.begin(), recordedByID.end(), window.id,
                                         [](const auto& entry, std::uint32_t id) { return entry.first < id; });
            if (found == recordedByID.end() || found->first != window.id) continue;
            hint = std::next(found);
            LayoutRecovery::Window& old = *found->second;
            // Only a window kept from its record has no reference of its own.
            if (window.reference.empty()) {
                if (!old.reference.empty()) {
                    window.reference = replaced ? std::move(old.reference) : old.reference;
                    if (replaced) old.reference.clear();
                } else {
                    // Taken already by a window of the same id before it.
                    for (std::size_t j = 0; j < i; ++j)
                        if (next.windows[j].id == window.id) {
                            window.reference = next.windows[j].reference;
                            break;
                        }
                }
            }
            if (old.process != window.process) continue;
            window.width = old.width;
            window.savedWidth = old.savedWidth;
            window.floatFrame = old.floatFrame;
        }
    }
    // The records replaced leave their block for a later capture, unless the
    // update reads them: a frozen canvas keeps its pending windows' records,
    // and a width that is not finite takes its previous record's.
    if (recorded && !saved.frozen.contains(key) &&
        std::all_of(next.windows.begin(), next.windows.end(),
                    [](const LayoutRecovery::Window& w) { return std::isfinite(w.width); }))
        spare(std::move(recorded->windows));
    saved.update(std::move(next), false);
}

}  // namespace kestrune
