#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/Canvas/WindowClass.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "KestruneRules/Strip/StripArrangement.hpp"
#include "KestruneRules/Strip/StripReorder.hpp"

#include <map>
#include <set>
#include <vector>

namespace kestrune {
namespace {

std::vector<Canvas::WindowID> flattenedColumns(const StackEdit::Columns& columns) {
    std::vector<Canvas::WindowID> ids;
    for (const auto& column : columns) ids.insert(ids.end(), column.begin(), column.end());
    return ids;
}

std::vector<Canvas::WindowID> idsOfWindows(const Canvas::WindowList& windows) {
    std::vector<Canvas::WindowID> ids;
    ids.reserve(windows.size());
    for (const auto& window : windows) ids.push_back(window->windowID);
    return ids;
}

}  // namespace

void Canvas::applyColumns(const StackEdit::Columns& columns, const LaneID& lane, std::optional<WindowID> joining,
                          bool grouping, const MakeUUID& newID) {
    const WindowRef focused = focusedWindow();
    const std::optional<WindowID> focusedID = focused ? std::optional(focused->windowID) : std::nullopt;
    const std::vector<WindowID> previousOrder = idsOfWindows(windows);

    const std::vector<WindowID> laneIDs = flattenedColumns(this->columns(lane));
    const WindowSet laneSet(laneIDs.begin(), laneIDs.end());

    StackEdit::Columns requested;
    for (const auto& column : columns) {
        StackEdit::Column kept;
        for (WindowID id : column) {
            if (laneSet.contains(id)) kept.push_back(id);
        }
        if (!kept.empty()) requested.push_back(std::move(kept));
    }

    const WindowList tiled = tiledWindows();
    StackEdit::Columns oldColumns;
    for (const auto& run : columnRuns(tiled, *this)) oldColumns.push_back(idsOfWindows(run));
    StackEdit::Columns newColumns;
    for (const auto& column : oldColumns) {
        StackEdit::Column kept;
        for (WindowID id : column) {
            if (!laneSet.contains(id)) kept.push_back(id);
        }
        if (!kept.empty()) newColumns.push_back(std::move(kept));
    }
    newColumns.insert(newColumns.end(), requested.begin(), requested.end());

    // Holds that do not survive the edit are retired with the widths their columns have now.
    std::map<WindowID, double> tiledWidth;
    for (const auto& window : tiled) tiledWidth.try_emplace(window->windowID, window->clampedRequestedWidth());
    const auto remapOrRetire = [&](const WindowSet& held) {
        auto remapped = StripArrangement::remappedHold(held, oldColumns, newColumns);
        if (!remapped) {
            for (const auto& column : oldColumns) {
                if (column.empty() || !held.contains(column.front())) continue;
                for (WindowID id : column) {
                    if (const auto width = tiledWidth.find(id); width != tiledWidth.end()) retiredHolds[id] = width->second;
                }
            }
        }
        return remapped;
    };
    std::map<LaneID, std::optional<WindowSet>> laneRemaps;
    for (const auto& [heldLane, held] : laneHeld) laneRemaps.emplace(heldLane, remapOrRetire(held));
    if (storedHeldGroup) storedHeldGroup = remapOrRetire(*storedHeldGroup);
    for (auto& [heldLane, remapped] : laneRemaps) {
        if (remapped) {
            laneHeld[heldLane] = std::move(*remapped);
        } else {
            laneHeld.erase(heldLane);
        }
    }

    // Stack members that are out of sight for now go back beside their stack-mates.
    std::vector<WindowID> retained;
    const LaneID active = activeLane();
    for (const auto& window : windows) {
        if (!WindowClass::suspended(*window)) continue;
        const auto entry = laneOf.find(window->windowID);
        if ((entry != laneOf.end() ? entry->second : active) == lane) retained.push_back(window->windowID);
    }
    const std::vector<WindowID> laneOrderIDs = idsOfWindows(laneMembers(lane));
    const StackEdit::Columns result =
        StackEdit::includingRetainedMembers(columns, stackOf, retained, laneOrderIDs, joining, grouping);

    WindowSet keep = laneSet;
    for (const auto& column : result) keep.insert(column.begin(), column.end());
    StackEdit::StackMap previousStacks;
    for (const auto& [id, stack] : stackOf) {
        if (keep.contains(id)) previousStacks.emplace(id, stack);
    }
    std::map<StackID, std::int64_t> elsewhere;
    for (const auto& window : windows) {
        if (!WindowClass::arranged(*window) || keep.contains(window->windowID)) continue;
        if (const auto entry = stackOf.find(window->windowID); entry != stackOf.end()) ++elsewhere[entry->second];
    }
    std::erase_if(stackOf, [&](const auto& entry) { return keep.contains(entry.first); });
    const auto assigned = StackEdit::assign(result, previousStacks, elsewhere,
                                            [&] { return StackID(newID().uuidString()); });
    for (const auto& [id, stack] : assigned) stackOf[id] = stack;

    std::vector<WindowID> target;
    if (!lanesEnabled) {
        target = flattenedColumns(result);
    } else {
        for (const LaneID& each : laneOrder) {
            const auto ids = each == lane ? flattenedColumns(result) : idsOfWindows(laneMembers(each));
            target.insert(target.end(), ids.begin(), ids.end());
        }
    }
    const std::set<WindowID> inTarget(target.begin(), target.end());
    windows = StripReorder::applyOrder(
        windows, [](const WindowRef& w) { return w->windowID; },
        [&](const WindowRef& w) {
            return WindowClass::tiled(*w) || (WindowClass::suspended(*w) && inTarget.contains(w->windowID));
        },
        target);

    if (!groupOf.empty()) {
        GroupBoard board = groupBoard();
        board.settle(previousOrder);
        applyGroupBoard(board);
    }
    normalizeArrangement();

    if (focusedID) {
        const WindowList now = tiledWindows();
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (now[i]->windowID != *focusedID) continue;
            if (static_cast<std::int64_t>(i) != focusedIndex) {
                focusedIndex = static_cast<std::int64_t>(i);
                recordFocusSelection();
            }
            break;
        }
    }
}

}  // namespace kestrune
