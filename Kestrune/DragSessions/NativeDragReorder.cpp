/*
 * Follows a window that the user drags by its title bar, one frame report at a time. Each step
 * marks the press as a drag, moves the group, shows or hides the cue for another display, and then
 * decides whether the strip changes order. The press, the live record per desktop and the group
 * follow live in the manager, so they last from step to step. A tiled step ends by scheduling a
 * settle on each path, which is how the drag gets finished once reports stop. Floating windows
 * skip the strip and only change canvas when they lie mostly on another display.
 */
#include "Kestrune/DragSessions/NativeDragReorder.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/DragSessions/ChordDragTracking.hpp"
#include "Kestrune/WindowManager/DisplayOverlap.hpp"
#include "Kestrune/WindowManager/OneLineTitle.hpp"
#include "Kestrune/WindowManager/ShortUUID.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Groups/WindowGroups.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace kestrune {

void NativeDragReorder::settleLater(const Canvas& canvas, std::optional<WindowNumber> window) {
    manager_.scheduleDragSettle(canvas.key, window, false, settleDelay);
}

void NativeDragReorder::step(ManagedWindow& window, Canvas& canvas, const DisplayInfo& display, const Rect& frame) {
    ProcessContext& context = manager_.context();
    Graphics& graphics = context.host().graphics();
    DragState& drag = manager_.drag;
    const WindowNumber wid = window.windowID;

    // The mark is set once and not taken back here, even if the pointer returns. Travel of 2 by 2
    // points is about 2.8 and still a click; 3 by 1 is about 3.2 and a drag.
    if (drag.nativePress && drag.nativePress->wid == wid && !drag.nativePress->moved &&
        (graphics.pressedMouseButtons() & 1) != 0)
        if (const auto now = graphics.createEvent()) {
            const Point start = drag.nativePress->start;
            if (std::hypot(now->location.x - start.x, now->location.y - start.y) > pressTravel)
                drag.nativePress->moved = true;
        }

    // A follow left over from another mover ends without restoring its order. The new one starts
    // from the last managed frame, so the distance covered before this first report counts too.
    if (!manager_.groupFollow() || manager_.groupFollow()->mover != wid) {
        manager_.endGroupFollow(false);
        manager_.beginGroupFollow(window, canvas, window.lastManagedRect.value_or(frame));
    }
    manager_.updateGroupFollow(frame);

    const bool movedPress = drag.nativePress && drag.nativePress->wid == wid && drag.nativePress->moved;
    std::optional<DisplayInfo> away;
    if (movedPress) {
        // The release point wins over the present pointer, which may have gone elsewhere by the
        // time a late report arrives.
        std::optional<Point> pointer = drag.nativePress->release;
        const bool released = pointer.has_value();
        if (!pointer)
            if (const auto now = graphics.createEvent()) pointer = now->location;
        if (pointer) {
            const Rect drawn = manager_.presentedDragFrame(wid, frame);
            away = manager_.dropDisplay(display, drawn, *pointer);
            // A move reported after the release leaves the cue alone.
            if (!released) {
                if (away && manager_.chordDragPresentationAllowed() &&
                    !manager_.groupForbidsLeavingDesktop({wid})) {
                    manager_.dragCue().present("Move to " + away->screen.localizedName, 0, std::nullopt,
                                               std::nullopt, drawn);
                } else {
                    manager_.dragCue().hide();
                    manager_.hideResizeTint();
                }
            }
        }
    }

    const auto host = manager_.model.tileHosts.host(wid);
    if (!manager_.settings().dragReorder() || canvas.tiledWindows().size() <= 1 || window.clippedAtPlacement ||
        window.parked || (host && host->admitted && host->hidden)) {
        // Forgetting the live record means a later step must pass the threshold anew.
        drag.liveDragReorder.erase(canvas.key);
        settleLater(canvas, std::nullopt);
        return;
    }

    const auto displays = DisplayInfo::all(context.displayModel());
    if (displays.size() >= 2) {
        // A real drag is judged by where the pointer would drop the window, any other move by the
        // display it overlaps most. Either way the strip keeps its order while the window is away,
        // and the live record is kept for its return.
        if (movedPress) {
            if (away) {
                settleLater(canvas, std::nullopt);
                return;
            }
        } else if (const auto most = displayWithLargestOverlap(displays, frame);
                   most && most->displayID != display.displayID) {
            settleLater(canvas, std::nullopt);
            return;
        }
    }

    const Canvas::Strip strip = canvas.stripContaining(wid);
    const auto at = std::find_if(strip.windows.begin(), strip.windows.end(),
                                 [&](const auto& member) { return member->windowID == wid; });
    if (strip.windows.empty() || at == strip.windows.end()) {
        settleLater(canvas, std::nullopt);
        return;
    }
    // An index within the strip; the strip's start index is added before it is used on the whole
    // canvas.
    const auto index = static_cast<std::int64_t>(at - strip.windows.begin());

    const Axis axis = display.mainAxis;
    // Turns the screen position into a strip coordinate: a centre at 900 on a display whose
    // visible frame starts at 100, with a scroll of 400, is 1200.
    const double center = axis.mainMid(frame) - axis.mainMin(display.visibleFrame) + canvas.scrollOffset();
    double startCenter = window.canvasX + 0.5 * window.clampedRequestedWidth();
    bool engaged = false;
    // The first step's centre is kept, because a reorder gives the window a new place on the
    // canvas and would shift the point the travel is measured from.
    if (const auto live = drag.liveDragReorder.find(canvas.key);
        live != drag.liveDragReorder.end() && live->second.wid == wid) {
        startCenter = live->second.startCenter;
        engaged = live->second.engaged;
    }
    // A travel of exactly 60 is still too little. The negated comparison also stops a centre that
    // is not a number from reordering anything.
    if (!engaged && !(std::abs(center - startCenter) > reorderThreshold)) {
        drag.liveDragReorder[canvas.key] = LiveDrag{wid, false, startCenter};
        settleLater(canvas, std::nullopt);
        return;
    }

    WindowGroups::Order ids;
    std::vector<double> centers;
    std::vector<double> extents;
    for (const auto& member : strip.windows) {
        const double extent = member->clampedRequestedWidth();
        ids.push_back(member->windowID);
        centers.push_back(member->canvasX + 0.5 * extent);
        extents.push_back(extent);
    }
    const std::int64_t target = WindowGroups::dragTarget(ids, centers, extents, index, center, canvas.groupOf);
    if (target != index) {
        const auto focused = canvas.focusedWindow();
        const bool arrival = focused && focused->windowID == wid;
        if (manager_.reorderTile(canvas, display, strip.startIndex + index, strip.startIndex + target, arrival, false,
                                 false, false))
            context.logger().log(LogLevel::info, "drag reorder " + std::to_string(index) + "\u2192" +
                                                     std::to_string(target) + "/" +
                                                     std::to_string(canvas.tiledWindows().size()) + ": '" +
                                                     oneLineTitle(window.lastKnownTitle) + "'");
    }
    // Stays engaged even when the target was the window's own place, so dragging it back near its
    // start still reorders without the threshold.
    drag.liveDragReorder[canvas.key] = LiveDrag{wid, true, startCenter};
    manager_.requestDragReflow(canvas.key, wid);
    settleLater(canvas, drag.nativePress ? std::nullopt : std::optional(wid));
}

void NativeDragReorder::migrateFloat(ManagedWindow& window, Canvas& canvas, const Rect& frame) {
    ProcessContext& context = manager_.context();
    const auto displays = DisplayInfo::all(context.displayModel());
    if (displays.size() < 2) return;
    const auto target = displayWithLargestOverlap(displays, frame);
    if (!target || target->uuid == canvas.key.displayUUID) return;
    const auto destination = manager_.currentCanvas(*target);
    if (!destination) return;
    Canvas& other = *destination->first;
    const WindowNumber wid = window.windowID;

    // Worked out before the window is taken off the canvas, as both the member list and the
    // references change below.
    bool grouped = false;
    if (!canvas.groupOf.empty()) {
        WindowGroups::WindowSet present;
        for (const auto& member : canvas.windows) present.insert(member->windowID);
        grouped = WindowGroups::liveMembers(canvas.groupOf, present).count(wid) != 0;
    }
    // This shared pointer keeps the window alive between its removal from one canvas and its
    // arrival on the other.
    std::shared_ptr<ManagedWindow> record;
    for (const auto& member : canvas.windows)
        if (member->windowID == wid) record = member;
    if (!record) return;
    std::erase_if(canvas.windows, [&](const auto& member) { return member->windowID == wid; });
    canvas.dropWindowReferences(wid, true);

    const double now = context.host().processInfo().uptime();
    if (grouped && now - manager_.notes.lastGroupDepartureNote > departureNoteInterval) {
        manager_.notes.lastGroupDepartureNote = now;
        manager_.showActionNote(departureNote, *target);
    }
    // The parking spot belonged to the canvas it left and means nothing on the new one.
    record->parked = false;
    record->parkedOrigin.reset();
    other.windows.push_back(record);

    if (const auto focused = context.axClient().frontmostFocusedWindow())
        if (axWindowNumber(context.host().accessibility(), focused->window) == std::optional<WindowNumber>(wid))
            manager_.setFlowAnchorID(wid);

    context.logger().log(LogLevel::info, "migrate FLOAT wid=" + std::to_string(wid) + " '" +
                                             oneLineTitle(record->lastKnownTitle) + "' " +
                                             shortUUID(canvas.key.displayUUID) + " \u2192 " + shortUUID(target->uuid));
    if (const auto source = displayInfoForUUID(context.displayModel(), canvas.key.displayUUID))
        manager_.requestMinimapPublish(canvas, *source, false, false);
    manager_.requestMinimapPublish(other, *target, false, false);
}

}  // namespace kestrune
