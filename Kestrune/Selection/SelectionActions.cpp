/*
 * Changes the per-canvas selections and works out which windows a batch action covers. The
 * switcher's selection is mirrored in the manager's notes and, while it is not empty, takes
 * precedence over a canvas's own in menuTargets. Changes to a canvas's selection are followed by a
 * minimap publish for its display. finishBatch is the common end of a batch: it drops the mirror
 * and the selection of the canvas that holds the anchor. reorderBlock goes further and rewrites
 * the strip's columns, then restores focus, scrolls and lays out again.
 */
#include "Kestrune/Selection/SelectionActions.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/WindowManager/ShortUUID.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Groups/WindowGroups.hpp"
#include "KestruneRules/Stack/StackEdit.hpp"

#include <algorithm>
#include <set>

namespace kestrune {

namespace {

// Keeps the list's order, which callers rely on as strip order for ranges, block moves and
// comparisons.
std::vector<WindowNumber> selectionIdsOf(const Canvas::WindowList& windows) {
    std::vector<WindowNumber> ids;
    ids.reserve(windows.size());
    for (const auto& window : windows) ids.push_back(window->windowID);
    return ids;
}

}  // namespace

SelectionIntent SelectionActions::intent(std::string_view mode) {
    if (mode == "toggle") return SelectionIntent::toggle;
    if (mode == "extend") return SelectionIntent::extend;
    return SelectionIntent::replace;
}

void SelectionActions::apply(Canvas& canvas, WindowNumber window, SelectionIntent intent, const DisplayInfo& display) {
    // A click names a window the canvas may have dropped meanwhile: a
    // selection only ever names the canvas's own windows.
    if (!canvas.containsWindow(window)) return;
    switch (intent) {
        // Replacing only empties the selection; the clicked window is not added to it.
        case SelectionIntent::replace: canvas.selection.clear(); break;
        case SelectionIntent::toggle: canvas.selection.toggle(window); break;
        case SelectionIntent::extend: {
            // The range is measured along the tiled windows in their present order, so windows
            // outside that list cannot be picked up by an extend.
            const std::vector<WindowNumber> order = selectionIdsOf(canvas.tiledWindows());
            canvas.selection.extendRange(window, order);
            break;
        }
    }
    manager_.requestMinimapPublish(canvas, display, false, false);
}

void SelectionActions::finishBatch(WindowNumber anchor, bool clearSelection) {
    if (!clearSelection) return;
    // The switcher's side is cleared before the anchor is looked up, so it goes even when the
    // anchor is on no canvas. The canvas part then runs only if there is a selection to clear,
    // which avoids a needless publish.
    manager_.notes.switcherSelection.reset();
    if (manager_.collaborators.switcherOverlayClear) manager_.collaborators.switcherOverlayClear();
    const auto located = manager_.locateWindow(anchor);
    if (!located || located->canvas->selection.isEmpty()) return;
    located->canvas->selection.clear();
    manager_.requestMinimapPublish(*located->canvas, located->display, false, false);
}

void SelectionActions::switcherSelectionChanged(std::optional<StripSelection> selection,
                                                std::vector<WindowNumber> order) {
    if (!selection) {
        // Without a mirror, menuTargets falls back to the selection of the window's canvas.
        manager_.notes.switcherSelection.reset();
        return;
    }
    manager_.notes.switcherSelection = NotesState::SwitcherSelection{std::move(*selection), std::move(order)};
}

StripSelection SelectionActions::switcherSeed() {
    const auto display = DisplayInfo::underPointer(manager_.context().displayModel());
    if (!display) return {};
    const auto current = manager_.currentCanvas(*display);
    return current ? current->first->selection : StripSelection{};
}

std::vector<WindowNumber> SelectionActions::menuTargets(WindowNumber window) {
    const auto& mirrored = manager_.notes.switcherSelection;
    if (mirrored && !mirrored->selection.isEmpty()) {
        const StripSelection& selection = mirrored->selection;
        // A non-empty switcher selection decides alone: a window outside it is acted on by itself,
        // even if its canvas has that window selected.
        if (!selection.contains(window)) return {window};
        // The switcher's order first; ids that left every canvas drop out.
        std::vector<WindowNumber> targets = selection.ordered(mirrored->order);
        // Selected ids missing from the mirrored order are appended rather than lost: if ordering
        // yields 5, 9 and the selection also holds 12, the targets become 5, 9, 12.
        for (const WindowNumber id : selection.ids())
            if (std::find(targets.begin(), targets.end(), id) == targets.end()) targets.push_back(id);
        // The clicked window is exempt from the check, so a stale selection still leaves at least
        // that one target.
        std::erase_if(targets, [&](WindowNumber id) { return id != window && !manager_.locateWindow(id); });
        return targets;
    }
    const auto located = manager_.locateWindow(window);
    if (!located || !located->canvas->selection.contains(window)) return {window};
    return located->canvas->selection.ordered(selectionIdsOf(located->canvas->windows));
}

void SelectionActions::selectAllOnDesktop(const std::string& displayUUID) {
    const auto current = manager_.currentCanvas(displayUUID);
    if (!current) return;
    // Runs before the selection is built, so the ids are taken from the canvas as reconciling left
    // it.
    manager_.reconcileLabelled(current->first, current->second, nullptr, nullptr, nullptr, std::nullopt);
    selectAllTiled(*current->first, current->second);
}

void SelectionActions::selectAllTiled(Canvas& canvas, const DisplayInfo& display) {
    canvas.selection.clear();
    // toggle() acts as an add here only because the selection was just cleared; a leftover id
    // would be switched off instead.
    for (const auto& window : canvas.tiledWindows()) canvas.selection.toggle(window->windowID);
    manager_.requestMinimapPublish(canvas, display, false, false);
}

void SelectionActions::clearDesktopSelection(const std::string& displayUUID) {
    const auto current = manager_.currentCanvas(displayUUID);
    if (!current || current->first->selection.isEmpty()) return;
    current->first->selection.clear();
    manager_.requestMinimapPublish(*current->first, current->second, false, false);
}

// Works in the order of the active lane when lanes are laid out, otherwise in that of all tiled
// windows. moveBlock computes the new order, which is then turned back into columns and applied to
// the canvas. The steps after applyColumns depend on each other: pack the new columns, point the
// focus index at the same window again, then scroll to it and lay out.
void SelectionActions::reorderBlock(const std::string& displayUUID, std::int64_t gap) {
    if (!manager_.settings().dragReorder()) return;
    const auto current = manager_.reconciledForMinimap(displayUUID);
    if (!current) return;
    Canvas& canvas = *current->first;
    const DisplayInfo& display = current->second;

    // Taken over all tiled windows, unlike `order`, which may cover a single lane; it is compared
    // with the whole strip after the move.
    const std::vector<WindowNumber> before = selectionIdsOf(canvas.tiledWindows());
    const std::vector<WindowNumber> order =
        selectionIdsOf(lanesLaidOut(canvas) ? canvas.windowsInLane(canvas.activeLane()) : canvas.tiledWindows());
    // Selected windows outside `order`, such as those in another lane, are not moved.
    std::set<WindowNumber> members;
    for (const WindowNumber id : order)
        if (canvas.selection.contains(id)) members.insert(id);
    if (members.empty()) return;
    const std::vector<WindowNumber> moved = WindowGroups::moveBlock(order, members, gap, canvas.groupOf);
    // A drop that changes nothing ends here, with no layout pass and the selection kept.
    if (moved == order) return;

    // Held as a window rather than an index, because the reorder can shift positions; its new
    // index is looked up once the columns are in place.
    const Canvas::WindowRef focused = canvas.focusedWindow();
    ProcessInfo& info = manager_.context().host().processInfo();
    canvas.applyColumns(StackEdit::columns(StackEdit::contiguous(moved, canvas.stackOf), canvas.stackOf),
                        canvas.activeLane(), std::nullopt, false, [&info] { return info.newUUID(); });
    // Tests the resulting strip, not `moved`, since the order also passes through StackEdit before
    // it reaches the canvas.
    if (selectionIdsOf(canvas.tiledWindows()) != before) manager_.rebasePendingArrangement(canvas);

    const StripLayout::Configuration configuration = currentLayoutConfiguration(manager_.settings());
    pack(canvas, configuration, manager_.context().logger());
    if (focused)
        if (const auto index = canvas.tiledIndex(focused)) {
            canvas.focusedIndex = *index;
            canvas.recordFocusSelection();
            manager_.setFlowAnchorID(focused->windowID);
        }
    manager_.scrollToFocus(canvas, display);
    manager_.applyLayout(canvas, display, {}, false, true, std::nullopt);
    manager_.context().logger().log(LogLevel::info, "minimap reorder block: " + std::to_string(members.size()) +
                                                        " windows \u2192 gap " + std::to_string(gap) +
                                                        " on display " + shortUUID(displayUUID));
    // Any moved window leads finishBatch to the right canvas. Without a focused one the lowest id
    // serves, and `members` was checked above to be non-empty.
    const WindowNumber anchor = focused ? focused->windowID : *members.begin();
    finishBatch(anchor, members.size() > 1);
}

std::vector<WindowNumber> SelectionActions::blockOrder(const std::vector<WindowNumber>& order,
                                                       const std::vector<WindowNumber>& moving,
                                                       std::optional<WindowNumber> before) {
    WindowGroups::GroupMap groupOf;
    for (const WindowNumber id : order) {
        // A located window's canvas has the last word: with no entry there it counts as ungrouped,
        // whatever the state memory holds. The remembered group is used only for ids that are on
        // no canvas.
        if (const auto located = manager_.locateWindow(id)) {
            const auto entry = located->canvas->groupOf.find(id);
            if (entry != located->canvas->groupOf.end()) groupOf.emplace(id, entry->second);
        } else if (const auto remembered = manager_.stateMemory().groupID(id)) {
            groupOf.emplace(id, GroupID(*remembered));
        }
    }
    return WindowGroups::placeBlock(order, moving, before, groupOf);
}

void SelectionActions::bridgeSelect(const std::string& displayUUID, WindowNumber window, std::string_view mode) {
    const auto current = manager_.currentCanvas(displayUUID);
    if (!current) return;
    apply(*current->first, window, intent(mode), current->second);
}

}  // namespace kestrune
