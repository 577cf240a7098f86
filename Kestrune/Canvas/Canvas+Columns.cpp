/*
 * Writes one lane's edited columns into the canvas: its holds, its stack membership and the order
 * of `windows`. The steps depend on their order. Focus, window order and old columns are captured
 * first, holds are remapped while `stackOf` still describes the old stacks, then `stackOf` is
 * rewritten and `windows` is put in the matching order. Groups and normalization follow, and the
 * focus index is worked out last because the earlier steps can move windows.
 */
#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/Canvas/WindowClass.hpp"
#include "KestruneRules/Strip/StripArrangement.hpp"
#include "KestruneRules/Strip/StripReorder.hpp"

#include <algorithm>
#include <map>
#include <vector>

namespace kestrune {
namespace {

// Column order comes first, then the order inside a column: {{3, 5}, {8}} gives 3, 5, 8. An empty
// column adds nothing.
std::vector<Canvas::WindowID> flattenedColumns(const StackEdit::Columns& columns) {
    std::vector<Canvas::WindowID> ids;
    for (const auto& column : columns) ids.insert(ids.end(), column.begin(), column.end());
    return ids;
}

// A set of window ids as a sorted vector: these sets are built and read on
// every column edit, so they are kept clear of per-element allocations.
std::vector<Canvas::WindowID> sortedWindowIDs(std::vector<Canvas::WindowID> ids) {
    // The sort has to come first, since unique drops only adjacent repeats: 7, 3, 7 becomes 3, 7,
    // 7 and then 3, 7.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// The search is binary, so the vector must be in ascending order; the callers here pass results of
// sortedWindowIDs.
bool holdsWindowID(const std::vector<Canvas::WindowID>& sorted, Canvas::WindowID id) {
    return std::binary_search(sorted.begin(), sorted.end(), id);
}

// Keeps the list's own order, so the result has to go through sortedWindowIDs before holdsWindowID
// may search it.
std::vector<Canvas::WindowID> idsOfWindows(const Canvas::WindowList& windows) {
    std::vector<Canvas::WindowID> ids;
    ids.reserve(windows.size());
    for (const auto& window : windows) ids.push_back(window->windowID);
    return ids;
}

}  // namespace

// `joining` and `grouping` are only handed on to includingRetainedMembers, so they have no effect
// when the lane has no suspended window. `newID` is called only when assign asks for a fresh stack
// id.
void Canvas::applyColumns(const StackEdit::Columns& columns, const LaneID& lane, std::optional<WindowID> joining,
                          bool grouping, const MakeUUID& newID) {
    // Focus is stored as a position among the tiled windows, so the window's id is remembered
    // before the reorder shifts positions.
    const WindowRef focused = focusedWindow();
    const WindowID focusedID = focused ? focused->windowID : 0;
    const std::vector<WindowID> previousOrder = idsOfWindows(windows);

    // The lane's columns flattened: its tiled windows in order.
    std::vector<WindowID> laneIDs;
    laneIDs.reserve(windows.size());
    for (const auto& window : windows) {
        // With lanes off every tiled window belongs to the edit and `lane` is not looked at. With
        // lanes on, a tiled window that has no lane entry is left out, like one of another lane.
        if (!WindowClass::tiled(*window)) continue;
        if (lanesEnabled) {
            const auto entry = laneOf.find(window->windowID);
            if (entry == laneOf.end() || entry->second != lane) continue;
        }
        laneIDs.push_back(window->windowID);
    }
    // Taken before `windows` changes; the old columns and the widths of retired holds are both
    // read from it.
    const WindowList tiled = tiledWindows();
    // The columns before and after the edit, as ids, that a hold can follow:
    // before it those headed by a held window, after it those sharing a
    // window with them (no other can match a held column).
    StackEdit::Columns oldColumns;
    StackEdit::Columns newColumns;
    // With no hold anywhere both column lists stay empty, which does no harm because remapOrRetire
    // is then not called.
    if (!laneHeld.empty() || storedHeldGroup) {
        const std::vector<WindowID> laneSet = sortedWindowIDs(laneIDs);
        // A hold names a column by its front window, so only the front of a column is looked up
        // here.
        const auto heldHead = [&](WindowID id) {
            if (storedHeldGroup && storedHeldGroup->contains(id)) return true;
            return std::any_of(laneHeld.begin(), laneHeld.end(), [&](const auto& e) { return e.second.contains(id); });
        };
        // Without stacks each tiled window is a column of its own, so the columns can be built
        // without StackEdit::columns.
        const bool stacked = lanesEnabled && !stackOf.empty();
        StackEdit::Columns allColumns;
        if (stacked) {
            allColumns = StackEdit::columns(idsOfWindows(tiled), stackOf);
            for (const auto& column : allColumns)
                if (!column.empty() && heldHead(column.front())) oldColumns.push_back(column);
        } else {
            for (const auto& window : tiled)
                if (heldHead(window->windowID)) oldColumns.push_back({window->windowID});
        }
        std::vector<WindowID> heldIDs;
        for (const auto& column : oldColumns) heldIDs.insert(heldIDs.end(), column.begin(), column.end());
        // Widens the held fronts to whole columns: if 4 holds column {4, 9}, both ids are listed,
        // and a new column that contains only 9 still counts as near.
        const std::vector<WindowID> heldWindows = sortedWindowIDs(std::move(heldIDs));
        const auto near = [&](const StackEdit::Column& column) {
            return std::any_of(column.begin(), column.end(),
                               [&](WindowID id) { return holdsWindowID(heldWindows, id); });
        };
        // What stays of the old columns outside the lane, then the asked-for
        // columns with only the lane's windows.
        if (stacked) {
            // The lane's own windows are taken out because the asked-for columns place them again
            // below. What is left must still share a window with a held column.
            for (const auto& column : allColumns) {
                StackEdit::Column kept;
                for (WindowID id : column)
                    if (!holdsWindowID(laneSet, id)) kept.push_back(id);
                if (!kept.empty() && near(kept)) newColumns.push_back(std::move(kept));
            }
        } else {
            for (const auto& window : tiled)
                if (!holdsWindowID(laneSet, window->windowID) && holdsWindowID(heldWindows, window->windowID))
                    newColumns.push_back({window->windowID});
        }
        // The first `near` test saves filtering columns that cannot match; the second is needed
        // because filtering can remove the match. With 20 held in another lane, {4, 20} passes the
        // first test, shrinks to {4} and is dropped by the second.
        for (const auto& column : columns) {
            if (!near(column)) continue;
            StackEdit::Column kept;
            for (WindowID id : column)
                if (holdsWindowID(laneSet, id)) kept.push_back(id);
            if (!kept.empty() && near(kept)) newColumns.push_back(std::move(kept));
        }
    }

    // Holds that do not survive the edit are retired with the widths their columns have now.
    const auto retireWidth = [&](WindowID id) {
        // An id without a tiled window records nothing, and an earlier width for the same id is
        // overwritten.
        const auto window = std::find_if(tiled.begin(), tiled.end(), [&](const auto& w) { return w->windowID == id; });
        if (window != tiled.end()) retiredHolds[id] = (*window)->clampedRequestedWidth();
    };
    // When the hold cannot follow, the width is recorded for each member of its old columns, not
    // just for the front window that the hold names.
    const auto remapOrRetire = [&](const WindowSet& held) {
        auto remapped = StripArrangement::remappedHold(held, oldColumns, newColumns);
        if (!remapped) {
            for (const auto& column : oldColumns) {
                if (column.empty() || !held.contains(column.front())) continue;
                for (WindowID id : column) retireWidth(id);
            }
        }
        return remapped;
    };
    // The results are gathered in a map of their own, so that no entry is erased from `laneHeld`
    // while it is being walked.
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
    // A suspended window without a lane entry counts as a member of the active lane.
    const LaneID active = activeLane();
    for (const auto& window : windows) {
        if (!WindowClass::suspended(*window)) continue;
        const auto entry = laneOf.find(window->windowID);
        if ((entry != laneOf.end() ? entry->second : active) == lane) retained.push_back(window->windowID);
    }
    // Most edits retain no member: the columns asked for are the result.
    StackEdit::Columns withRetained;
    if (!retained.empty())
        withRetained = StackEdit::includingRetainedMembers(columns, stackOf, retained, idsOfWindows(laneMembers(lane)),
                                                           joining, grouping);
    const StackEdit::Columns& result = retained.empty() ? columns : withRetained;

    // These windows get their stack membership afresh. A lane window that the columns leave out is
    // listed too, so it loses its stack entry below and gets no new one.
    std::vector<WindowID> keepIDs = laneIDs;
    for (const auto& column : result) keepIDs.insert(keepIDs.end(), column.begin(), column.end());
    const std::vector<WindowID> keep = sortedWindowIDs(std::move(keepIDs));
    // Copied before the erase below, so that assign can still see which stack each window came
    // from.
    StackEdit::StackMap previousStacks;
    for (const auto& [id, stack] : stackOf) {
        if (holdsWindowID(keep, id)) previousStacks.emplace(id, stack);
    }
    // Counts, per stack, the arranged members this edit does not touch: a stack with one window in
    // `keep` and two outside it gets the count 2.
    std::map<StackID, std::int64_t> elsewhere;
    for (const auto& window : windows) {
        if (!WindowClass::arranged(*window) || holdsWindowID(keep, window->windowID)) continue;
        if (const auto entry = stackOf.find(window->windowID); entry != stackOf.end()) ++elsewhere[entry->second];
    }
    // Entries outside `keep` stay, so stacks of windows this edit does not name keep their
    // members.
    std::erase_if(stackOf, [&](const auto& entry) { return holdsWindowID(keep, entry.first); });
    const auto assigned = StackEdit::assign(result, previousStacks, elsewhere,
                                            [&] { return StackID(newID().uuidString()); });
    for (const auto& [id, stack] : assigned) stackOf[id] = stack;

    std::vector<WindowID> target;
    if (!lanesEnabled) {
        target = flattenedColumns(result);
    } else {
        // The other lanes keep their members as they are, sorted into their
        // lanes in one walk of the windows (each lane at its first place).
        std::vector<std::vector<WindowID>> members(laneOrder.size());
        // Remembers the last lane's place, since neighbouring windows often share a lane. For a
        // lane missing from `laneOrder` it equals the size, and the bounds test then forces a new
        // search for the next window.
        std::size_t at = 0;
        for (const auto& window : windows) {
            if (!WindowClass::arranged(*window)) continue;
            const auto entry = laneOf.find(window->windowID);
            // Windows of the edited lane are skipped because `result` supplies them; otherwise
            // they would enter the target twice.
            if (entry == laneOf.end() || entry->second == lane) continue;
            if (at >= laneOrder.size() || laneOrder[at] != entry->second) {
                at = static_cast<std::size_t>(std::find(laneOrder.begin(), laneOrder.end(), entry->second) -
                                              laneOrder.begin());
                if (at == laneOrder.size()) continue;
            }
            members[at].push_back(window->windowID);
        }
        for (std::size_t i = 0; i < laneOrder.size(); ++i) {
            if (laneOrder[i] == lane) {
                const auto ids = flattenedColumns(result);
                target.insert(target.end(), ids.begin(), ids.end());
                continue;
            }
            const auto first = static_cast<std::size_t>(
                std::find(laneOrder.begin(), laneOrder.end(), laneOrder[i]) - laneOrder.begin());
            target.insert(target.end(), members[first].begin(), members[first].end());
        }
    }
    // Suspended windows take part in the reorder only when the target names them; tiled windows
    // take part regardless.
    const std::vector<WindowID> inTarget = sortedWindowIDs(target);
    const auto ordered = [&](const WindowRef& w) {
        return WindowClass::tiled(*w) || (WindowClass::suspended(*w) && holdsWindowID(inTarget, w->windowID));
    };
    // Many edits keep the order (a window stacked onto the column beside it
    // often stays where it is): the windows are reordered only when it changed.
    std::vector<WindowID> order;
    // With tiled windows 1, 2, 3 and columns {{1, 2}, {3}}, the flattened target is again 1, 2, 3:
    // only `stackOf` has changed and `windows` is left alone.
    order.reserve(windows.size());
    for (const auto& window : windows)
        if (ordered(window)) order.push_back(window->windowID);
    if (order != target)
        windows = StripReorder::applyOrder(windows, [](const WindowRef& w) { return w->windowID; }, ordered, target);

    // The board is built from the new order and stacks, while settle is given the order from
    // before the edit.
    if (!groupOf.empty()) {
        GroupBoard board = groupBoard();
        board.settle(previousOrder);
        applyGroupBoard(board);
    }
    // This asks for the focused window anew, after the reorder may have put another window at the
    // focused position. The block below therefore goes by the id taken at the start.
    normalizeArrangement();

    if (focused) {
        // A window that is no longer tiled is not found, and the index stays as it is. The
        // selection is recorded only when the index really moves.
        const WindowList now = tiledWindows();
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (now[i]->windowID != focusedID) continue;
            if (static_cast<std::int64_t>(i) != focusedIndex) {
                focusedIndex = static_cast<std::int64_t>(i);
                recordFocusSelection();
            }
            break;
        }
    }
}

}  // namespace kestrune
