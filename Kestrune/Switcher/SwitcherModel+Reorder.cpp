/*
 * Both kinds of drop first settle which cards travel, the dragged one alone or a block of selected
 * ones, and then the order of ids the desktop should get. The edit is made on a copy of
 * `snapshot_`, which is stored whole so that observers are told once of the finished move. The
 * calls after it depend on each other: `rebuildWindowTargets` reads the stored snapshot, and
 * `rank` reads the targets it made.
 */
#include "Kestrune/Switcher/SwitcherModel.hpp"

#include "KestruneRules/Strip/StripReorder.hpp"

#include <algorithm>

// Cards dropped by a drag: within their desktop (a new order told to the
// window manager after the cards moved) or on another desktop (the window
// manager asked first; the cards move only when it accepted). Either moves
// the cards at once in the model's own snapshot, so the view follows the drop
// before the next capture.

namespace kestrune {
namespace {

// The dragged window with the selected ones of `scope`, in its order, when
// the selection holds it; else the window alone.
SwitcherModel::WindowIDs reorderDragBlock(const StripSelection& selection, WindowNumber window,
                                          const SwitcherModel::WindowIDs& scope) {
    SwitcherModel::WindowIDs block = selection.targets(window, scope);
    if (std::find(block.begin(), block.end(), window) == block.end()) return {window};
    return block;
}

SwitcherModel::WindowIDs reorderNumbers(const std::vector<SwitcherWindow>& windows) {
    SwitcherModel::WindowIDs out;
    out.reserve(windows.size());
    for (const SwitcherWindow& window : windows) out.push_back(window.windowID);
    return out;
}

}  // namespace

SwitcherModel::WindowIDs SwitcherModel::windowIDs(SpaceId desktop) const {
    // Minimized and unplaced windows are left out, so an order built on this list covers the
    // desktop's placed cards only.
    for (const SwitcherMonitor& monitor : snapshot_.monitors)
        for (const SwitcherDesktop& candidate : monitor.desktops)
            if (candidate.spaceID == desktop) return reorderNumbers(candidate.windows);
    return {};
}

void SwitcherModel::reorderWindow(WindowNumber window, const std::string& displayUUID, SpaceId space,
                                  std::optional<WindowNumber> before) {
    // A card dropped before itself stays put. No `before` never equals a window, so a drop at the
    // end goes on.
    if (before == window) return;
    auto monitor = std::find_if(snapshot_.monitors.begin(), snapshot_.monitors.end(),
                                [&](const SwitcherMonitor& m) { return m.display.uuid == displayUUID; });
    if (monitor == snapshot_.monitors.end()) return;
    // Kept as an index because the edit below is made on a copy of the snapshot, where an iterator
    // into `snapshot_` would not be valid.
    const std::size_t monitorAt = static_cast<std::size_t>(monitor - snapshot_.monitors.begin());
    auto desktop = std::find_if(monitor->desktops.begin(), monitor->desktops.end(),
                                [&](const SwitcherDesktop& d) { return d.spaceID == space; });
    if (desktop == monitor->desktops.end()) return;
    const std::size_t desktopAt = static_cast<std::size_t>(desktop - monitor->desktops.begin());
    const WindowIDs order = reorderNumbers(desktop->windows);
    if (std::find(order.begin(), order.end(), window) == order.end()) return;

    // A card in a lane carries only the selected cards of that lane.
    WindowIDs scope = order;
    // With the order 1 2 3 4, a lane of 1 3 and the selection 1 2 3, dragging 1 carries 1 3 and
    // leaves 2 in place.
    if (auto desktopLanes = lanes.find(space); desktopLanes != lanes.end())
        for (const SwitcherLane& lane : desktopLanes->second)
            if (std::find(lane.windowIDs.begin(), lane.windowIDs.end(), window) != lane.windowIDs.end()) {
                scope = lane.windowIDs;
                break;
            }
    const WindowIDs block = reorderDragBlock(selection_, window, scope);
    // Moving 1 3 before 4 in 1 2 3 4 gives 2 1 3 4; with no `before` it gives 2 4 1 3. A set
    // `blockOrder` decides alone, and a card it leaves out is not carried into the rebuilt list.
    const WindowIDs moved =
        blockOrder ? blockOrder(order, block, before) : StripReorder::placeBlockBefore(order, block, before);
    // A drop that changes nothing publishes nothing and is not reported through `onReorder`.
    if (moved == order) return;

    // Of two entries with one number the later is kept, the same choice
    // `rebuildWindowTargets(true)` makes for `byID`.
    std::map<WindowNumber, SwitcherWindow> byNumber;
    for (const SwitcherWindow& entry : desktop->windows) byNumber.insert_or_assign(entry.windowID, entry);
    std::vector<SwitcherWindow> rebuilt;
    rebuilt.reserve(moved.size());
    // Each card once, however often the given order names it.
    for (WindowNumber number : moved)
        if (auto at = byNumber.find(number); at != byNumber.end()) {
            rebuilt.push_back(std::move(at->second));
            byNumber.erase(at);
        }
    // Taken before `rebuilt` is moved away. It is the order really shown, which differs from
    // `moved` when that repeats a number or names one not on this desktop.
    const WindowIDs resulting = reorderNumbers(rebuilt);

    SwitcherSnapshot snapshot = snapshot_;
    snapshot.monitors[monitorAt].desktops[desktopAt].windows = std::move(rebuilt);
    setSnapshot(std::move(snapshot));
    rebuildWindowTargets(true);
    rank(SwitcherSelection::Policy::preserveCursor);
    if (onReorder) onReorder(SwitcherReorder{displayUUID, space, window, before, resulting});
}

void SwitcherModel::sendWindow(WindowNumber window, SpaceId toDesktop, std::optional<WindowNumber> before) {
    // The scope is every desktop, so selected cards from several desktops travel together. An
    // unplaced window is not in `allWindows` and goes alone.
    const WindowIDs block = reorderDragBlock(selection_, window, allWindows());
    const WindowIDs order = StripReorder::placeBlockBefore(windowIDs(toDesktop), block, before);
    // An unset callback counts as a refusal. Nothing has been changed up to here, so a refusal
    // needs no undoing.
    if (!onSendToDesktopBatch || !onSendToDesktopBatch(block, toDesktop, order)) return;

    SwitcherSnapshot snapshot = snapshot_;
    std::vector<SwitcherWindow> moved;
    // Takes the first entry with that number out of the list and appends it to `moved`, which
    // therefore follows the order of `block`.
    const auto takeFrom = [&](std::vector<SwitcherWindow>& list, WindowNumber number) {
        auto at = std::find_if(list.begin(), list.end(), [&](const SwitcherWindow& w) { return w.windowID == number; });
        if (at == list.end()) return false;
        moved.push_back(std::move(*at));
        list.erase(at);
        return true;
    };
    // `found` ends both loops, so a number is taken from one place at most. A card taken from
    // `minimized` or `unplaced` is later inserted among the placed `windows`.
    for (WindowNumber number : block) {
        bool found = false;
        for (SwitcherMonitor& monitor : snapshot.monitors) {
            for (SwitcherDesktop& desktop : monitor.desktops)
                if ((found = takeFrom(desktop.windows, number) || takeFrom(desktop.minimized, number))) break;
            if (found || (found = takeFrom(monitor.unplaced, number))) break;
        }
    }
    if (moved.empty()) return;
    // `rebuildWindowTargets` reads these rows, so they must go before it runs, or the moved cards
    // would be built with the row they had before the move.
    for (const SwitcherWindow& entry : moved) previewLaneRows.erase(entry.windowID);

    for (SwitcherMonitor& monitor : snapshot.monitors) {
        auto target = std::find_if(monitor.desktops.begin(), monitor.desktops.end(),
                                    [&](const SwitcherDesktop& d) { return d.spaceID == toDesktop; });
        if (target == monitor.desktops.end()) continue;
        // Looked up only after the block was taken out, as an erase would invalidate the position.
        // A `before` that is not on this desktop leaves it at the end, so the cards are appended.
        auto at = target->windows.end();
        if (before)
            at = std::find_if(target->windows.begin(), target->windows.end(),
                              [&](const SwitcherWindow& w) { return w.windowID == *before; });
        target->windows.insert(at, std::make_move_iterator(moved.begin()), std::make_move_iterator(moved.end()));
        break;
    }
    setSnapshot(std::move(snapshot));
    clearSelection();
    rebuildWindowTargets(true);
    rank(SwitcherSelection::Policy::preserveCursor);
}

}  // namespace kestrune
