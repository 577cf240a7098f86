/*
 * Carries out focus changes and moves that involve stacks. Both moves follow one path: note the
 * tiled order, compute new columns, end smart classification for what moves, write the columns to
 * the canvas, rebase the pending arrangement if the order changed, and finish through
 * focusAfterStackEdit. The refusals come before the first change, so a false result leaves the
 * canvas as it was.
 */
#include "Kestrune/Stacks/StackMoves.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Groups/WindowGroups.hpp"
#include "KestruneRules/Stack/StackEdit.hpp"

#include <algorithm>
#include <set>

namespace kestrune {

namespace {

LaneID moveLaneOf(const Canvas& canvas, WindowNumber window) {
    const auto lane = canvas.laneOf.find(window);
    return lane != canvas.laneOf.end() ? lane->second : LaneID::defaultLane();
}

// A snapshot of ids that the moves take before and after an edit, to learn whether the order
// really changed.
std::vector<WindowNumber> tiledOrder(const Canvas& canvas) {
    std::vector<WindowNumber> ids;
    for (const auto& window : canvas.tiledWindows()) ids.push_back(window->windowID);
    return ids;
}

// Null when the canvas does not hold the window; the caller must test for it before dereferencing.
Canvas::WindowRef moveWindowNamed(const Canvas& canvas, WindowNumber window) {
    for (const auto& managed : canvas.windows)
        if (managed->windowID == window) return managed;
    return nullptr;
}

// Stack ids are made through a callback, so the canvas can ask the host for a new one while it
// applies the columns. The callback holds a reference to the host's process info.
void applyMovedColumns(WindowManager& manager, const StackEdit::Columns& columns, const LaneID& lane,
                       Canvas& canvas) {
    ProcessInfo& info = manager.context().host().processInfo();
    canvas.applyColumns(columns, lane, std::nullopt, false, [&info] { return info.newUUID(); });
}

}  // namespace

// `direction` only words the log line; the window to focus is already chosen by `member`. A member
// that is not tiled is refused before focus is touched.
bool StackMoves::focusStackMember(WindowNumber member, Canvas& canvas, const DisplayInfo& display,
                                  std::int64_t direction) {
    const Canvas::WindowList tiled = canvas.tiledWindows();
    const auto found = std::find_if(tiled.begin(), tiled.end(), [&](const auto& w) { return w->windowID == member; });
    if (found == tiled.end()) return false;
    const Canvas::WindowRef window = *found;
    // The index counts positions in the tiled list, not in `canvas.windows`. It is set before the
    // selection is recorded, so the record sees the new focus.
    canvas.focusedIndex = found - tiled.begin();
    canvas.recordFocusSelection();
    manager_.setFlowAnchorID(member);
    // Packing comes before navigation, so that the move to the member works from up-to-date
    // positions.
    pack(canvas, currentLayoutConfiguration(manager_.settings()), manager_.context().logger());
    manager_.realizeNavigation(canvas, display, member);
    manager_.context().logger().log(LogLevel::info, std::string("stacks: focus ") + (direction < 0 ? "up" : "down") +
                                                        " within stack \u2192 wid=" + std::to_string(member) + " '" +
                                                        window->lastKnownTitle + "'");
    return true;
}

// Only the sign of `step` counts: -3 asks for the same upward move as -1, and 0 counts as down.
bool StackMoves::moveWithinStack(WindowNumber window, std::int64_t step, Canvas& canvas, const DisplayInfo& display) {
    const auto before = tiledOrder(canvas);
    const LaneID lane = moveLaneOf(canvas, window);
    const auto columns =
        StackEdit::moveWithin(window, step < 0 ? LaneDirection::up : LaneDirection::down, canvas.columns(lane));
    if (!columns) return false;
    // Looked up before anything is changed, so a missing window cannot leave a half-finished move.
    const Canvas::WindowRef moved = moveWindowNamed(canvas, window);
    if (!moved) return false;
    manager_.endSmartClassification(window);
    applyMovedColumns(manager_, *columns, lane, canvas);
    // Compared after the columns are applied; an edit that leaves the tiled order alone keeps the
    // pending arrangement as it is.
    if (tiledOrder(canvas) != before) manager_.rebasePendingArrangement(canvas);
    // Drops the child that a lane crossing may have recorded as revealed, so the finishing step
    // does not work from a choice made before the move.
    canvas.stackRevealed = std::nullopt;
    manager_.focusAfterStackEdit(*moved, canvas, display, false);
    manager_.context().logger().log(LogLevel::info, std::string("stacks: move ") + (step < 0 ? "up" : "down") +
                                                        " within stack wid=" + std::to_string(window));
    return true;
}

// Unlike a move within a stack, this takes the group map and the wrap setting into account, and it
// asks the finishing step to recentre.
bool StackMoves::moveColumn(ManagedWindow& window, std::int64_t step, Canvas& canvas, const DisplayInfo& display) {
    const WindowNumber id = window.windowID;
    const auto before = tiledOrder(canvas);
    const LaneID lane = moveLaneOf(canvas, id);
    const auto columns = WindowGroups::step(canvas.columns(lane), id, step, manager_.wrapAtEnds(), canvas.groupOf);
    if (!columns) return false;

    // Everything that moves was placed by hand: the column and the window's group.
    std::set<WindowNumber> moved;
    // The set keeps a window that is in both the column and the group from being handled twice.
    // Column A, B with group A, C, D gives four windows, A to D.
    for (const auto& column : *columns)
        if (std::find(column.begin(), column.end(), id) != column.end()) moved.insert(column.begin(), column.end());
    for (const auto& member : canvas.groupMembers(id)) moved.insert(member->windowID);
    for (const WindowNumber member : moved) manager_.endSmartClassification(member);

    applyMovedColumns(manager_, *columns, lane, canvas);
    if (tiledOrder(canvas) != before) manager_.rebasePendingArrangement(canvas);
    // Set just before the finishing step and needed only while that runs. It applies when the
    // canvas has groups and the window is in no stack.
    if (!canvas.groupOf.empty() && !canvas.stackOf.contains(id)) manager_.drag.dragSettleTarget = id;
    manager_.focusAfterStackEdit(window, canvas, display, true);
    manager_.context().logger().log(LogLevel::info, std::string("move column ") + (step < 0 ? "left" : "right") +
                                                        ": '" + window.lastKnownTitle + "'");
    // Cleared once the finishing step is done, so that a later layout does not settle on this
    // window. A return added between the two lines would leave it set.
    manager_.drag.dragSettleTarget = std::nullopt;
    return true;
}

}  // namespace kestrune
