/*
 * Carries out the lane and stack commands on the focused window. Most commands go straight to the
 * manager; stacking and unstacking compute the new columns as a separate value, run their checks
 * on it and only then apply it to the canvas. Both start from a target whose lanes are folded and
 * whose arrangement is normalised, and both end in the shared step that restores focus, packs,
 * scrolls and lays out. Refusals leave a note for the user or in the manager's notes where there
 * is a reason to give.
 */
#include "Kestrune/Stacks/StackCommands.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/Stacks/StackFit.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Groups/WindowGroups.hpp"

#include <algorithm>

namespace kestrune {

namespace {

// A window without a lane entry counts as being in the default lane, so the commands work on it
// too.
LaneID commandLaneOf(const Canvas& canvas, WindowNumber window) {
    const auto lane = canvas.laneOf.find(window);
    return lane != canvas.laneOf.end() ? lane->second : LaneID::defaultLane();
}

Canvas::WindowRef tiledNamed(const Canvas& canvas, WindowNumber window) {
    for (const auto& tiled : canvas.tiledWindows())
        if (tiled->windowID == window) return tiled;
    return nullptr;
}

// Keeps the order of the list, which the column computation builds on.
std::vector<std::uint32_t> commandIDs(const Canvas::WindowList& windows) {
    std::vector<std::uint32_t> ids;
    ids.reserve(windows.size());
    for (const auto& window : windows) ids.push_back(window->windowID);
    return ids;
}

/// The command target with its canvas's lanes in step and its arrangement
/// normalised; none (noted "lanes inactive" while lanes are off) otherwise.
std::optional<WindowManager::CommandTarget> stackCommandTarget(WindowManager& manager) {
    auto target = manager.commandTarget();
    if (!target) return std::nullopt;
    // The folding comes before the lanes test, so the test sees the state that fits this display.
    manager.foldLanes(*target->canvas, target->display);
    if (!target->canvas->lanesEnabled) {
        manager.notes.lastActionNote = "lanes inactive";
        return std::nullopt;
    }
    // Normalised before a caller reads the columns, so edits start from a consistent arrangement.
    target->canvas->normalizeArrangement();
    return target;
}

}  // namespace

// Returns what the command reports, and false for kinds not listed. Up is -1 and down is +1
// throughout; focus and jump differ only in the second argument.
bool StackCommands::performLaneCommand(const CommandIdentity& command) {
    using K = CommandIdentity::Kind;
    using D = WindowSizePresetCycler::Direction;
    switch (command.kind()) {
        case K::focusLaneUp: return manager_.focusLane(-1, true);
        case K::focusLaneDown: return manager_.focusLane(+1, true);
        case K::laneJumpUp: return manager_.focusLane(-1, false);
        case K::laneJumpDown: return manager_.focusLane(+1, false);
        case K::moveWindowLaneUp: return manager_.moveFocusedWindowToAdjacentStrip(-1);
        case K::moveWindowLaneDown: return manager_.moveFocusedWindowToAdjacentStrip(+1);
        case K::cycleLanePresetUp: return manager_.cycleStripHeightPreset(D::up);
        case K::cycleLanePresetDown: return manager_.cycleStripHeightPreset(D::down);
        case K::cycleLanePresetNext: return manager_.cycleStripHeightPreset(D::next);
        case K::toggleFullHeightLane: return manager_.toggleStripFullHeight();
        case K::makeLaneFullHeight: return manager_.makeStripFullHeight();
        case K::makeAllLanesFullHeight: return makeAllLanesFullHeight();
        case K::stackLeft: return stackFocused(StackEdit::Side::left);
        case K::stackRight: return stackFocused(StackEdit::Side::right);
        case K::unstack: return unstackFocused();
        case K::cycleStackPresetUp: return manager_.cycleStackHeightPreset(D::up);
        case K::cycleStackPresetDown: return manager_.cycleStackHeightPreset(D::down);
        case K::toggleFullHeightInStack: return manager_.toggleStackFullHeight();
        default: return false;
    }
}

bool StackCommands::makeAllLanesFullHeight() {
    if (manager_.tileHosting.tilingPaused) return false;
    // Works on the display under the pointer, not on the focused window's, so it needs no focused
    // window.
    const auto display = DisplayInfo::underPointer(manager_.context().displayModel());
    const auto current = display ? manager_.currentCanvas(*display) : std::nullopt;
    if (!current) return false;
    auto& [canvas, canvasDisplay] = *current;
    // Folded first here too, since the lanes flag is read right after.
    manager_.foldLanes(*canvas, canvasDisplay);
    if (canvas->lanesEnabled) return manager_.makeAllStripsFullHeight(canvas->key);
    manager_.notes.lastActionNote = "lanes inactive";
    return false;
}

// Nothing on the canvas's columns or the window's width changes until the group rule and the fit
// check have both passed.
bool StackCommands::stackFocused(StackEdit::Side toward) {
    const auto target = stackCommandTarget(manager_);
    if (!target) return false;
    Canvas& canvas = *target->canvas;
    const DisplayInfo& display = target->display;
    ManagedWindow& window = *target->window;
    const WindowNumber id = window.windowID;
    const LaneID lane = commandLaneOf(canvas, id);
    // Empty when there is no column on that side, for example when stacking left from the first
    // column.
    const auto columns = StackEdit::stack(id, toward, canvas.columns(lane));
    if (!columns) {
        manager_.notes.lastActionNote =
            toward == StackEdit::Side::left ? "no column to the left" : "no column to the right";
        return false;
    }
    // The column as it will be after the edit, with the window already in it. Its first entry is
    // the anchor that width and log line refer to.
    const auto column = StackFit::columnHolding(*columns, id);
    if (!column) return false;
    const WindowNumber anchorID = column->front();
    const Canvas::WindowRef anchor = tiledNamed(canvas, anchorID);
    if (!anchor) return false;

    // The group rule is asked about the whole resulting column, not just the moving window. Hidden
    // members count as present, so the set is built from all windows.
    if (!canvas.groupOf.empty()) {
        WindowGroups::WindowSet present;
        for (const auto& member : canvas.windows) present.insert(member->windowID);
        if (const auto refused = WindowGroups::refusal(
                WindowGroups::Action{WindowGroups::Action::Kind::stack, *column}, canvas.groupOf, present)) {
            manager_.showActionNote(WindowGroups::note(*refused), display);
            return false;
        }
    }
    if (!manager_.stackFits(*column, lane, canvas, display)) {
        manager_.showSplitNote(cannotFitNote, display);
        return false;
    }

    // The window takes the width of the column it joins.
    std::optional<double> width;
    // A width stored for the anchor's stack comes first; without a stack or a stored width, the
    // anchor's own clamped width is used. With 640 stored and an anchor clamped to 600, the window
    // gets 640.
    if (const auto stack = canvas.stackOf.find(anchorID); stack != canvas.stackOf.end())
        if (const auto stored = canvas.stackWidth.find(stack->second); stored != canvas.stackWidth.end())
            width = stored->second;
    window.requestedWidth = width.value_or(anchor->clampedRequestedWidth());
    // A saved width belongs to the place the window left and must not come back in the new column.
    window.savedWidth = std::nullopt;

    ProcessInfo& info = manager_.context().host().processInfo();
    // Applied after the width is set, so the arrangement never holds the joined window at its old
    // width.
    canvas.applyColumns(*columns, lane, id, false, [&info] { return info.newUUID(); });
    canvas.stackRevealed = std::nullopt;
    focusAfterStackEdit(window, canvas, display, true);
    manager_.context().logger().log(
        LogLevel::info, std::string("stacks: stack ") + (toward == StackEdit::Side::left ? "left" : "right") +
                            " wid=" + std::to_string(id) + " \u2192 column of " + std::to_string(anchorID) + " (" +
                            std::to_string(column->size()) + " children)");
    return true;
}

// Needs no group or fit check, as a window leaving a stack asks for no room inside one.
bool StackCommands::unstackFocused() {
    const auto target = stackCommandTarget(manager_);
    if (!target) return false;
    Canvas& canvas = *target->canvas;
    const DisplayInfo& display = target->display;
    ManagedWindow& window = *target->window;
    const WindowNumber id = window.windowID;
    const LaneID lane = commandLaneOf(canvas, id);
    // Every member counts, hidden ones too: they keep their place in the stack.
    const auto before = StackEdit::columns(commandIDs(canvas.laneMembers(lane)), canvas.stackOf);
    // Empty when the window shares its column with no other, which is noted as the reason.
    const auto columns = StackEdit::unstack(id, before);
    if (!columns) {
        manager_.notes.lastActionNote = "window is not in a stack";
        return false;
    }
    // The window's share of the stack's height has no meaning once it stands alone, and it would
    // reappear if the window were stacked again.
    canvas.stackFraction.erase(id);
    canvas.stackSavedFraction.erase(id);
    ProcessInfo& info = manager_.context().host().processInfo();
    canvas.applyColumns(*columns, lane, std::nullopt, false, [&info] { return info.newUUID(); });
    focusAfterStackEdit(window, canvas, display, true);
    manager_.context().logger().log(LogLevel::info, "stacks: unstack wid=" + std::to_string(id));
    return true;
}

// The steps build on each other: focus index, flow anchor, packing, scrolling, lane reveal and
// layout. Call it after the columns have been applied.
void StackCommands::focusAfterStackEdit(ManagedWindow& window, Canvas& canvas, const DisplayInfo& display,
                                        bool recenter) {
    // Reveal state refers to the arrangement before the edit, so it is cleared even if the window
    // turns out not to be tiled.
    canvas.stackRevealed = std::nullopt;
    canvas.stackManualRevealOwner = std::nullopt;
    const Canvas::WindowList tiled = canvas.tiledWindows();
    // Compared by address, so the caller must pass the canvas's own window object; a copy would
    // not be found.
    const auto found = std::find_if(tiled.begin(), tiled.end(), [&](const auto& w) { return w.get() == &window; });
    // An untiled window ends the step here, without a change of focus and without a layout pass.
    if (found == tiled.end()) return;
    canvas.focusedIndex = found - tiled.begin();
    // Records the selection from the index set just above, so the two lines must stay in this
    // order.
    canvas.recordFocusSelection();
    // The setter refreshes the minimap of the previous anchor's display.
    manager_.setFlowAnchorID(window.windowID);
    ProcessContext& context = manager_.context();
    // Packing gives the windows their new positions; scrolling before it would aim at the old
    // ones.
    pack(canvas, currentLayoutConfiguration(manager_.settings()), context.logger());
    if (recenter) manager_.scrollToFocus(canvas, display);
    manager_.revealActiveLane(canvas, display);
    // Comes last so that one layout pass shows the packing, the scroll and the revealed lane
    // together.
    manager_.applyLayout(canvas, display, DisplayInfo::all(context.displayModel()), false, false, std::nullopt);
}

}  // namespace kestrune
