/*
 * Changes a strip's layout while the button is still down. One path turns the pointer into a strip
 * height for the manager's resizeLane; the other turns the dragged window's position into a slot
 * and asks the manager to reorder. Both read a drag state passed in by the caller and write their
 * flags to the manager's own state through mutateChordDrag. Each path waits for a threshold, and
 * its engaged flag then keeps it active even if the pointer comes back.
 */
#include "Kestrune/DragSessions/ChordDragTracking.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Groups/WindowGroups.hpp"
#include "KestruneRules/Lanes/LaneResizeZone.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// The strip making room for a dragged window while the button is down, and a
// strip's height following the pointer.

namespace kestrune {

void ChordDragTracking::laneResizeUpdate(const ChordDragState& state, bool final, Point point) {
    if (!state.laneResize) return;
    // Small travel is ignored until the drag has engaged; afterwards a return to the starting
    // height still resizes. A final call that never engaged leaves here too, with nothing resized.
    if (!state.laneResize->engaged && std::abs(point.y - state.start.y) < laneResizeThreshold) return;
    // The flag is set before the first height change because a cancel relies on it to know there
    // is a height to put back. The lambda returns true only when it changed the state.
    manager_.mutateChordDrag([](std::optional<ChordDragState>& drag) {
        if (!drag || !drag->laneResize || drag->laneResize->engaged) return false;
        drag->laneResize->engaged = true;
        return true;
    });
    const auto& lane = *state.laneResize;
    const auto step = LaneResizeZone::drag(point, lane.bandTop, lane.tileBand,
                                           currentLayoutConfiguration(manager_.settings()));
    manager_.resizeLane(lane.lane, state.key, step.edgeDistance, final, step.rawFraction, lane.startingFraction);
    if (final) manager_.endLayoutEdit(state.recoveryBefore);
}

void ChordDragTracking::liveSlot(const ChordDragState& state, const Rect& drawn,
                                 const std::optional<ChordDropZone::Hit>& hit, Canvas& canvas,
                                 const DisplayInfo& display) {
    if (!manager_.settings().dragReorder()) return;
    const Canvas::Strip strip = canvas.stripContaining(state.wid);
    if (strip.windows.size() < 2) return;
    const auto at = std::find_if(strip.windows.begin(), strip.windows.end(),
                                 [&](const auto& window) { return window->windowID == state.wid; });
    if (at == strip.windows.end()) return;
    // Counted within this strip. The reorder below adds strip.startIndex, so with a strip starting
    // at 4, a move from 1 to 2 is passed as 5 to 6.
    const auto index = static_cast<std::int64_t>(at - strip.windows.begin());
    const Axis axis = display.mainAxis;

    const auto& running = manager_.chordDrag();
    if (!running) return;
    // Read from the manager's live state, not the passed copy. Travel of exactly the threshold
    // does not engage yet.
    if (!running->reorderEngaged) {
        if (std::abs(axis.mainMid(drawn) - axis.mainMid(state.startPresented)) <= reorderThreshold) return;
        manager_.mutateChordDrag([](std::optional<ChordDragState>& drag) {
            if (!drag) return false;
            drag->reorderEngaged = true;
            return true;
        });
    }

    std::int64_t target = index;
    if (!state.zones) {
        // Converts the drawn centre from screen to strip coordinates: a centre at 700, a band
        // starting at 100 and a scroll of 300 give 900, comparable with the centres built from
        // canvasX.
        const double center = axis.mainMid(drawn) - axis.mainMin(display.visibleFrame) + canvas.scrollOffset();
        WindowGroups::Order ids;
        std::vector<double> centers;
        std::vector<double> extents;
        for (const auto& window : strip.windows) {
            // The maximum is applied last, so it wins over the minimum: a minimum of 500, a
            // request of 400 and a maximum of 450 give 450.
            double extent = std::max(window->minMain.value_or(0), window->requestedWidth);
            if (window->maxMain) extent = std::min(extent, *window->maxMain);
            ids.push_back(window->windowID);
            centers.push_back(window->canvasX + extent / 2);
            extents.push_back(extent);
        }
        target = WindowGroups::dragTarget(ids, centers, extents, index, center, canvas.groupOf);
    } else {
        // With drop zones on, the strip makes room only for a hit in the same lane whose outcome
        // is a place in the strip.
        if (!hit || !hit->sameLane) return;
        const auto* beside = std::get_if<ChordDropZone::Strip>(&hit->outcome);
        if (!beside) return;
        // Follows the grabbed point by the frame's travel along the axis: a press at 300 and a
        // leading edge drawn from 100 to 250 give 450.
        const double coordinate =
            axis.mainCoord(state.start) + (axis.mainMin(drawn) - axis.mainMin(state.startPresented));
        const auto [windowID, after] =
            groupAwareStripTarget(beside->id, beside->after, state.wid, canvas, axis, coordinate);
        const auto lane = canvas.laneOf.find(state.wid);
        const auto columns = canvas.columns(lane != canvas.laneOf.end() ? lane->second : LaneID::defaultLane());
        const auto slot = ChordDropZone::stripSlot(windowID, after, columns, state.wid);
        if (!slot) return;
        target = static_cast<std::int64_t>(*slot);
    }
    // The index is looked up afresh on each call, so once the window sits in its target slot,
    // further pointer steps stop here instead of reordering again.
    if (target == index) return;

    const auto focused = canvas.focusedWindow();
    const bool arrival = focused && focused->windowID == state.wid;
    if (!manager_.reorderTile(canvas, display, strip.startIndex + index, strip.startIndex + target, arrival, false,
                              false, false))
        return;
    manager_.requestDragReflow(canvas.key, state.wid);
    manager_.context().logger().log(LogLevel::info, "chord-drag: live slot " + std::to_string(index) + "\u2192" +
                                                        std::to_string(target) + " wid=" + std::to_string(state.wid));
}

// Widens a target inside a group's run to the whole run, so that a window from outside is sent to
// one end rather than between two members. A lone target, or a dragged window of the same group,
// keeps the exact spot asked for.
std::pair<WindowNumber, bool> ChordDragTracking::groupAwareStripTarget(WindowNumber target, bool after,
                                                                       WindowNumber dragged, const Canvas& canvas,
                                                                       Axis axis, double coordinate) {
    WindowGroups::Order order;
    for (const auto& window : canvas.stripContaining(target).windows) order.push_back(window->windowID);
    const WindowGroups::Order run = WindowGroups::run(target, order, canvas.groupOf);
    if (run.size() <= 1) return {target, after};
    const auto targetGroup = canvas.groupOf.find(target);
    const auto draggedGroup = canvas.groupOf.find(dragged);
    if (targetGroup != canvas.groupOf.end() && draggedGroup != canvas.groupOf.end() &&
        draggedGroup->second == targetGroup->second)
        return {target, after};
    // The run's extent comes from the presented frames of its two end windows; if either has no
    // host, the target is returned as given.
    const auto first = manager_.model.tileHosts.host(run.front());
    const auto last = manager_.model.tileHosts.host(run.back());
    if (!first || !last) return {target, after};
    // For a run drawn from 200 to 800 the middle is 500: a coordinate of 600 lands after the last
    // member, while 500 or less lands before the first.
    const double mid = (axis.mainMin(first->presented) + axis.mainMax(last->presented)) * 0.5;
    if (coordinate > mid) return {run.back(), true};
    return {run.front(), false};
}

}  // namespace kestrune
