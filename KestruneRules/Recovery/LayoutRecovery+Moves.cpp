/*
 * These operations edit the saved canvases of a checkpoint when a window changes desktop, is
 * reordered or is given up. A move takes the record out of each other canvas that holds the window
 * and appends it to the destination, while a reorder builds an edited copy of each canvas and
 * hands both versions to applyEdits. A discard rebuilds canvases through excludingWindows and
 * stores those that come out different. Per-window lists in lanes and stacks run parallel by
 * position, so the helpers work out the kept positions once and cut each list with them. A move or
 * discard that changes something raises the generation by one.
 */
#include <algorithm>

#include "KestruneRules/Recovery/CheckpointOrder.hpp"
#include "KestruneRules/Recovery/LayoutRecovery.hpp"

namespace kestrune {

namespace {

using Canvas = LayoutRecovery::Canvas;
using Window = LayoutRecovery::Window;
using Lane = LaneBoardRecord::Lane;

bool holdsWindow(const Canvas& canvas, uint32_t id) {
    return std::any_of(canvas.windows.begin(), canvas.windows.end(), [&](const Window& w) { return w.id == id; });
}

// Takes the window out of a canvas it left: its record, its group, its place in
// the lanes. Stacks, selections and the per-stack settings stay as saved.
void removeMoved(Canvas& canvas, uint32_t id) {
    std::erase_if(canvas.windows, [&](const Window& w) { return w.id == id; });
    canvas.groups.erase(id);
    std::set<std::string> emptied;
    for (Lane& lane : canvas.board.lanes) {
        auto at = std::find(lane.windowIDs.begin(), lane.windowIDs.end(), id);
        if (at == lane.windowIDs.end()) continue;
        const auto position = static_cast<std::size_t>(at - lane.windowIDs.begin());
        lane.windowIDs.erase(at);
        // The bundle list may be shorter than the window list, so a position past its end has no
        // entry to take out.
        if (position < lane.bundleIDs.size()) {
            lane.bundleIDs.erase(lane.bundleIDs.begin() + static_cast<std::ptrdiff_t>(position));
        }
        if (lane.windowIDs.empty()) emptied.insert(lane.id);
    }
    if (emptied.empty()) return;
    auto& lanes = canvas.board.lanes;
    // Only lanes emptied by this removal go; a lane that was saved empty stays. Checking the list
    // as well as the id spares a lane that shares an emptied lane's id but still has windows.
    std::erase_if(lanes, [&](const Lane& lane) { return lane.windowIDs.empty() && emptied.contains(lane.id); });
    for (const std::string& lane : emptied) canvas.laneSelected.erase(lane);
    if (canvas.activeLane && emptied.contains(*canvas.activeLane)) {
        // Losing the active lane moves the choice to the first lane left, or to none when the
        // board is empty.
        canvas.activeLane = lanes.empty() ? std::nullopt : std::optional(lanes.front().id);
    }
}

// Keeps the elements of `list` at the kept positions; absent past its end.
template <class T>
std::vector<std::optional<T>> atPositions(const std::vector<std::optional<T>>& list,
                                          const std::vector<std::size_t>& positions) {
    std::vector<std::optional<T>> result;
    result.reserve(positions.size());
    // The result is as long as the list of positions even when the input was short. With kept
    // positions 0 and 2, a list of two entries a, b becomes a, absent.
    for (std::size_t at : positions) result.push_back(at < list.size() ? list[at] : std::nullopt);
    return result;
}

// Returns positions rather than ids so that several parallel lists can be cut alike: ids 4, 5, 6
// without 5 give 0 and 2.
std::vector<std::size_t> keptPositions(const std::vector<uint32_t>& ids, const std::set<uint32_t>& excluded) {
    std::vector<std::size_t> kept;
    for (std::size_t k = 0; k < ids.size(); ++k) {
        if (!excluded.contains(ids[k])) kept.push_back(k);
    }
    return kept;
}

std::vector<uint32_t> idsAt(const std::vector<uint32_t>& ids, const std::vector<std::size_t>& positions) {
    std::vector<uint32_t> result;
    result.reserve(positions.size());
    // There is no range check here, so the positions must have been computed from this same list.
    for (std::size_t at : positions) result.push_back(ids[at]);
    return result;
}

}  // namespace

void LayoutRecovery::Checkpoint::confirmMove(uint32_t windowID, const Desktop& to) {
    const std::string destination = to.key();
    // The keys are collected before anything is removed, since the removal changes the very
    // records this search looks at.
    std::vector<std::string> sources;
    for (const auto& [key, canvas] : canvases) {
        if (key != destination && holdsWindow(canvas, windowID)) sources.push_back(key);
    }
    // When no canvas but the destination holds the window, nothing changes: it stays pending if it
    // was, and the generation stands still.
    if (sources.empty()) return;

    // The record comes from the source with the smallest key, so the result does
    // not depend on how the canvases happen to be held.
    const Canvas& first = canvases.at(sources.front());
    // This has to be a copy, because removeMoved erases the record it is taken from.
    const Window moved =
        *std::find_if(first.windows.begin(), first.windows.end(), [&](const Window& w) { return w.id == windowID; });
    const Axis axis = first.axis;

    for (const std::string& key : sources) removeMoved(canvases.at(key), windowID);

    auto target = canvases.find(destination);
    // A destination not seen before starts with the source's axis and otherwise default settings.
    if (target == canvases.end()) target = canvases.emplace(destination, Canvas(to, axis)).first;
    auto& windows = target->second.windows;
    // An older record of the window at the destination gives way to the one carried over, so the
    // id appears there once, at the end of the list. The destination's lanes and groups are not
    // touched.
    std::erase_if(windows, [&](const Window& w) { return w.id == windowID; });
    windows.push_back(moved);

    pendingWindows.erase(windowID);
    ++generation;
}

void LayoutRecovery::Checkpoint::confirmOrder(const std::vector<uint32_t>& order) {
    const std::set<uint32_t> named(order.begin(), order.end());
    // Every pass reads the canvases as they were at the start.
    const auto snapshot = canvases;
    for (const auto& [key, canvas] : snapshot) {
        Canvas after = canvas;
        after.windows = StripReorder::applyOrder(
            canvas.windows, [](const Window& w) { return w.id; },
            [&](const Window& w) { return !w.floating && named.contains(w.id); }, order);
        // The edits go into the live map while the loop runs over the copy, so one pass cannot
        // alter what the next one reads.
        applyEdits(canvas, after);
    }
}

void LayoutRecovery::Checkpoint::discardWindow(uint32_t windowID) {
    bool changed = pendingWindows.erase(windowID) > 0;
    const std::set<uint32_t> excluded{windowID};
    for (const auto& [key, canvas] : canvases) {
        Canvas remaining = canvas.excludingWindows(excluded);
        // Comparing whole canvases keeps untouched ones from being written again, and lets the
        // generation stand still when the window was neither pending nor saved.
        if (remaining == canvas) continue;
        canvases.at(key) = std::move(remaining);
        changed = true;
    }
    if (changed) ++generation;
}

LayoutRecovery::Canvas LayoutRecovery::Canvas::excludingWindows(const std::set<uint32_t>& excluded) const {
    // The window records decide: an id found only in lanes, groups or selections leaves the canvas
    // as it is.
    if (std::none_of(windows.begin(), windows.end(), [&](const Window& w) { return excluded.contains(w.id); })) {
        return *this;
    }
    // The result starts with the desktop and axis alone, so each other field must be carried over
    // below; a field added to Canvas and not copied here would be lost.
    Canvas result(desktop, axis);
    result.lanesEnabled = lanesEnabled;
    result.scrollOffset = scrollOffset;
    result.verticalOffset = verticalOffset;
    for (const Window& w : windows) {
        if (!excluded.contains(w.id)) result.windows.push_back(w);
    }

    std::set<std::string> laneIDs;
    std::set<std::string> stackIDs;
    for (const Lane& lane : board.lanes) {
        const auto kept = keptPositions(lane.windowIDs, excluded);
        // Unlike removeMoved, this also drops lanes that were already empty.
        if (kept.empty()) continue;
        Lane rebuilt = lane;
        if (kept.size() != lane.windowIDs.size()) {
            rebuilt.windowIDs = idsAt(lane.windowIDs, kept);
            rebuilt.bundleIDs = atPositions(lane.bundleIDs, kept);
        }
        if (rebuilt.stacks) {
            std::vector<LaneBoardRecord::Stack> stacks;
            for (const auto& stack : *lane.stacks) {
                const auto keptChildren = keptPositions(stack.windowIDs, excluded);
                // A stack needs two children to remain. Excluding 5 from a stack of 4 and 5 leaves
                // one, so the stack goes, and its saved width and selection go with it further
                // down.
                if (keptChildren.size() < 2) continue;
                if (keptChildren.size() == stack.windowIDs.size()) {
                    stacks.push_back(stack);
                    continue;
                }
                auto cut = stack;
                cut.windowIDs = idsAt(stack.windowIDs, keptChildren);
                cut.fractions = atPositions(stack.fractions, keptChildren);
                if (cut.nativeFullscreenWindowIDs) {
                    // This list is filtered by id, not by position, because it is not parallel to
                    // the children. It may end up present but empty.
                    std::erase_if(*cut.nativeFullscreenWindowIDs, [&](uint32_t id) { return excluded.contains(id); });
                }
                stacks.push_back(std::move(cut));
            }
            rebuilt.stacks = std::move(stacks);
        }
        // The surviving ids are noted before the lane is moved into the result; the filters below
        // depend on them.
        laneIDs.insert(rebuilt.id);
        if (rebuilt.stacks) {
            for (const auto& stack : *rebuilt.stacks) stackIDs.insert(stack.id);
        }
        result.board.lanes.push_back(std::move(rebuilt));
    }

    for (const auto& [id, group] : groups) {
        if (!excluded.contains(id)) result.groups.emplace(id, group);
    }
    for (uint32_t id : selected) {
        if (!excluded.contains(id)) result.selected.push_back(id);
    }
    for (const auto& [lane, height] : laneSavedHeight) {
        if (laneIDs.contains(lane)) result.laneSavedHeight.emplace(lane, height);
    }
    for (const auto& [lane, id] : laneSelected) {
        // A surviving lane still loses its selection when the selected window is excluded.
        if (laneIDs.contains(lane) && !excluded.contains(id)) result.laneSelected.emplace(lane, id);
    }
    for (const auto& [stack, width] : stackWidth) {
        if (stackIDs.contains(stack)) result.stackWidth.emplace(stack, width);
    }
    for (const auto& [stack, id] : stackSelected) {
        if (stackIDs.contains(stack) && !excluded.contains(id)) result.stackSelected.emplace(stack, id);
    }
    for (const auto& [id, share] : stackSavedFraction) {
        if (!excluded.contains(id)) result.stackSavedFraction.emplace(id, share);
    }
    // An active lane that was dropped leaves the choice absent; no other lane takes its place
    // here.
    if (activeLane && laneIDs.contains(*activeLane)) result.activeLane = activeLane;
    return result;
}

}  // namespace kestrune
