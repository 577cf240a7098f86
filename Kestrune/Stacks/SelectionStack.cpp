/*
 * Checks whether a selection can become one stack column and makes that column. Both the menu's
 * question and the command resolve the window through the same target lookup and take the selected
 * windows from the manager's batch. The command first tries the grouping on the columns as they
 * stand, then reconciles the canvas and looks up target, batch, lanes and column again, because
 * the reconcile may have changed each of them. Widths and stack records are written only after the
 * fit check, so a refusal before it leaves them unedited by this code.
 */
#include "Kestrune/Stacks/SelectionStack.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Stacks/StackCommands.hpp"
#include "Kestrune/Stacks/StackFit.hpp"
#include "KestruneRules/Groups/WindowGroups.hpp"
#include "KestruneRules/Stack/StackEdit.hpp"

#include <algorithm>
#include <cmath>
#include <set>

namespace kestrune {

namespace {

// Null for a window the canvas holds but does not tile.
Canvas::WindowRef tiledWindow(const Canvas& canvas, WindowNumber window) {
    for (const auto& tiled : canvas.tiledWindows())
        if (tiled->windowID == window) return tiled;
    return nullptr;
}

// Takes all windows of the canvas, not just the tiled ones, so a group member that is not tiled
// still counts as present.
WindowGroups::WindowSet stackPresentIDs(const Canvas& canvas) {
    WindowGroups::WindowSet present;
    for (const auto& window : canvas.windows) present.insert(window->windowID);
    return present;
}

// An empty result means the stack is allowed. Without groups there is no rule to break, so the set
// of present windows is not built.
std::optional<WindowGroups::ActionRefusal> selectionStackRefusal(const Canvas& canvas,
                                                        const std::vector<WindowNumber>& targets) {
    if (canvas.groupOf.empty()) return std::nullopt;
    return WindowGroups::refusal(WindowGroups::Action{WindowGroups::Action::Kind::stack, targets}, canvas.groupOf,
                                 stackPresentIDs(canvas));
}

bool holds(const std::vector<WindowNumber>& targets, WindowNumber window) {
    return std::find(targets.begin(), targets.end(), window) != targets.end();
}

/// The column of the grouped arrangement holding exactly the targets.
std::optional<StackEdit::Column> groupedColumn(const Canvas& canvas, const LaneID& lane,
                                               const std::set<std::uint32_t>& targets,
                                               StackEdit::Columns& grouped) {
    const auto columns = StackEdit::group(targets, canvas.columns(lane));
    if (!columns) return std::nullopt;
    // Written even when no column matches below, so callers may use it only after a column was
    // returned.
    grouped = *columns;
    // The size test rules out a column listing a window twice: {5, 7, 7} gives the same set as
    // targets {5, 7} but has three entries.
    for (const auto& column : grouped)
        if (std::set<std::uint32_t>(column.begin(), column.end()) == targets && column.size() == targets.size())
            return column;
    return std::nullopt;
}

}  // namespace

// Both branches leave the window empty; it is filled in only once the canvas has passed the checks
// they share.
std::optional<WindowManager::CommandTarget> SelectionStack::target(WindowNumber window,
                                                                   const std::optional<std::string>& display) {
    std::optional<WindowManager::CommandTarget> found;
    if (display) {
        const auto info = displayInfoForUUID(manager_.context().displayModel(), *display);
        if (!info) return std::nullopt;
        const auto current = manager_.currentCanvas(*info);
        if (!current) return std::nullopt;
        found = WindowManager::CommandTarget{current->first, current->second, nullptr, current->first->focusMark()};
    } else {
        const auto located = manager_.locateWindow(window);
        if (!located) return std::nullopt;
        found = WindowManager::CommandTarget{located->canvas, located->display, nullptr, located->canvas->focusMark()};
    }
    const Canvas& canvas = *found->canvas;
    const auto shown = manager_.context().skyLight().managedDisplayCurrentSpace(found->display.uuid);
    // Needed for a located window above all, since it may live on a desktop its display is not
    // showing.
    if (shown != std::optional<SpaceId>(canvas.key.spaceID) || !canvas.lanesEnabled) return std::nullopt;
    found->window = tiledWindow(canvas, window);
    if (!found->window) return std::nullopt;
    return found;
}

bool SelectionStack::canGroup(WindowNumber window, const std::optional<std::string>& display) {
    const auto stackable = target(window, display);
    if (!stackable) return false;
    const Canvas& canvas = *stackable->canvas;
    const auto& mirrored = manager_.notes.switcherSelection;
    // While the switcher mirrors a selection, that one decides, even if it is empty and the canvas
    // has its own.
    if (mirrored ? mirrored->selection.isEmpty() : canvas.selection.isEmpty()) return false;
    const std::vector<WindowNumber> targets = manager_.batchTargets(window);
    // A stack needs two windows, and the batch must include the one the menu was opened on, or the
    // command would act on others.
    if (targets.size() < 2 || !holds(targets, window)) return false;
    const auto lane = canvas.laneOf.find(window);
    if (lane == canvas.laneOf.end()) return false;
    // Each target needs a lane entry equal to the opened window's and must be tiled. With targets
    // 3, 4 and 5, one window in another lane is enough to refuse all three.
    for (const WindowNumber id : targets) {
        const auto own = canvas.laneOf.find(id);
        if (own == canvas.laneOf.end() || own->second != lane->second || !tiledWindow(canvas, id)) return false;
    }
    return !selectionStackRefusal(canvas, targets);
}

// True only after the columns were applied; each earlier exit returns false.
bool SelectionStack::group(WindowNumber window, const std::optional<std::string>& display) {
    // Asked before the general check, which would also refuse but without telling the user why.
    if (const auto stackable = target(window, display); stackable && !stackable->canvas->groupOf.empty())
        if (const auto refused = selectionStackRefusal(*stackable->canvas, manager_.batchTargets(window))) {
            manager_.showActionNote(WindowGroups::note(*refused), stackable->display);
            return false;
        }
    if (!canGroup(window, display)) return false;
    auto stackable = target(window, display);
    // Paused tiling and unavailable lanes are not part of the menu's check, so they are tested
    // here.
    if (!stackable || manager_.tileHosting.tilingPaused || !manager_.lanesAvailable(stackable->display)) return false;

    std::vector<WindowNumber> targets = manager_.batchTargets(window);
    if (targets.size() < 2 || !holds(targets, window)) return false;
    std::optional<LaneID> lane;
    if (const auto entry = stackable->canvas->laneOf.find(window); entry != stackable->canvas->laneOf.end())
        lane = entry->second;
    if (!lane) return false;
    StackEdit::Columns grouped;
    // A trial run: a selection that can't form one column ends here, before the reconcile. Its
    // result is thrown away and worked out again below.
    if (!groupedColumn(*stackable->canvas, *lane, {targets.begin(), targets.end()}, grouped)) return false;

    // The edit works on the live window list.
    manager_.reconcileLabelled(stackable->canvas, stackable->display, nullptr, nullptr, nullptr, std::nullopt);
    // The reconcile may have closed, moved or untiled windows, so nothing found before it is used
    // further except the lane.
    stackable = target(window, display);
    if (!stackable) return false;
    targets = manager_.batchTargets(window);
    if (targets.size() < 2 || !holds(targets, window)) return false;
    // The canvas and its records stay alive through the layout pass.
    const std::shared_ptr<Canvas> canvas = stackable->canvas;
    const DisplayInfo screen = stackable->display;
    const std::shared_ptr<ManagedWindow> opened = stackable->window;
    // The lane is the one from before the reconcile, so a target that has changed lanes since then
    // stops the edit.
    for (const WindowNumber id : targets) {
        const auto own = canvas->laneOf.find(id);
        if (own == canvas->laneOf.end() || own->second != *lane) return false;
    }
    const auto column = groupedColumn(*canvas, *lane, {targets.begin(), targets.end()}, grouped);
    if (!column) return false;
    // The first window of the column sets the common width; it need not be the window the menu was
    // opened on.
    const Canvas::WindowRef anchor = tiledWindow(*canvas, column->front());
    if (!anchor) return false;
    if (!manager_.freshStackFits(*column, *lane, *canvas, screen)) {
        manager_.showSplitNote(StackCommands::cannotFitNote, screen);
        return false;
    }

    // The anchor's width within its own learned limits; no remembered stack width.
    double width = std::max(anchor->requestedWidth, anchor->minMain.value_or(0));
    if (anchor->maxMain) width = std::min(width, *anchor->maxMain);
    for (const WindowNumber id : *column) {
        const Canvas::WindowRef member = tiledWindow(*canvas, id);
        if (!member) continue;
        // All members get the same width. Saved widths and height shares from earlier arrangements
        // are dropped, so they can't be restored into the new stack.
        member->requestedWidth = width;
        member->savedWidth = std::nullopt;
        canvas->stackFraction.erase(id);
        canvas->stackSavedFraction.erase(id);
    }
    ProcessInfo& info = manager_.context().host().processInfo();
    canvas->applyColumns(grouped, *lane, std::nullopt, true, [&info] { return info.newUUID(); });
    // The focus intent is noted before the layout pass and the raise, so it is in place when they
    // change the focus.
    manager_.noteFocusIntent(window, opened->pid, true);
    manager_.focusAfterStackEdit(*opened, *canvas, screen, true);
    manager_.raiseAndFocus(*opened);
    // The batch is finished after stack and focus are settled. The count logged below comes from
    // the local copy of the targets, so it does not depend on the batch.
    manager_.finishBatch(window, true);
    manager_.context().logger().log(LogLevel::info, "stacks: grouped selection of " + std::to_string(targets.size()) +
                                                        " windows into vertical split at wid=" +
                                                        std::to_string(window));
    return true;
}

}  // namespace kestrune
