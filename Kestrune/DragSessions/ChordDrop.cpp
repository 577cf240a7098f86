/*
 * Turns the release of the pointer into one final action on the window manager's state, which is
 * shared by all the steps here and reached through `manager_`. `finish` picks the single gesture
 * in progress and ends it. For a chord drag it works in a fixed order: resolve the aim while the
 * drag still exists, undo the presentation, check that window and Space are still valid, then
 * commit. A move tries another display first, then the strip or stack under the pointer, and falls
 * back to `plainDrop` when those decline. The focus helpers return the window to raise, so the
 * caller can lay out first and raise afterwards.
 */
#include "Kestrune/DragSessions/ChordDrop.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/DragSessions/DragSuppressionKey.hpp"
#include "Kestrune/Pointer/WarpGate.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Stack/StackEdit.hpp"
#include "KestruneRules/Strip/DragDropTarget.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace kestrune {

namespace {

// Rejects NaN as well as both infinities, so later offsets and travel never start from a bad
// coordinate.
bool finiteDropPoint(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The result is a position in `tiledWindows()`, the same numbering that is written to
// `focusedIndex` below. A window that is not in that list gives nullopt.
std::optional<std::int64_t> tiledSlotOf(const Canvas& canvas, WindowNumber window) {
    const auto tiled = canvas.tiledWindows();
    for (std::size_t i = 0; i < tiled.size(); ++i)
        if (tiled[i]->windowID == window) return static_cast<std::int64_t>(i);
    return std::nullopt;
}

}  // namespace

// The tests run from the most specific gesture to the plain chord drag, and the first match ends
// the call. While tiling is paused nothing is touched, not even a running session.
void ChordDrop::finish(Point point) {
    if (manager_.tileHosting.tilingPaused) return;
    // Points come from the tap thread and from developer commands: a release
    // that is no point ends the drag where tracking left it.
    const bool finite = finiteDropPoint(point);

    if (const auto& session = manager_.resizeSession()) {
        // A second release of the same session stops here, so the commit runs once.
        if (session->released) return;
        ResizeSession released = *session;
        // The session's last pending point stays in force when the release point is not finite.
        if (finite) released.pending = point;
        released.released = true;
        manager_.setResizeSession(released);
        manager_.hideDragCueAndTint();
        manager_.commitResizeSession(released.id);
        return;
    }
    if (manager_.chordDrag() && manager_.chordDrag()->laneResize) {
        finishLaneResize(*manager_.chordDrag(), point, finite);
        return;
    }
    if (manager_.drag.nativeChordPress || manager_.drag.nativeChordShift) {
        // A pending press is cancelled; a running one gets its mouse-up.
        manager_.endNativeChordResize(point, !finite);
        return;
    }
    if (!manager_.chordDrag()) return;

    // A copy is needed: `undoPresentation` clears the manager's drag, yet its start values are
    // read until the end of the drop.
    ChordDragState state = *manager_.chordDrag();
    const bool move = state.kind == ChordDragController::Kind::move;
    std::optional<ChordDropZone::Outcome> aim;
    // The aim is resolved before the presentation is undone, because the dead-zone check and the
    // live slot work on the running drag.
    if (move && finite)
        if (const auto found = manager_.canvasAndDisplay(state.key)) {
            Canvas& canvas = *found->first;
            const DisplayInfo& display = found->second;
            if (const auto hit = manager_.chordDropAim(canvas, display, point)) {
                aim = manager_.droppableAim(*hit, canvas, display);
                // A target was hit but cannot take the window. The release then counts as one more
                // tracking step, so that the window ends in the slot belonging to the release
                // point; `aim` stays empty and the plain drop follows.
                if (!aim) {
                    if (const auto* stack = std::get_if<ChordDropZone::Stack>(&hit->outcome))
                        manager_.showStackDropRefusal(state.wid, stack->id, canvas, display);
                    const Rect drawn =
                        state.startPresented.offsetBy(point.x - state.start.x, point.y - state.start.y);
                    checkDeadZone(drawn, display);
                    manager_.liveSlot(state, drawn, hit, canvas, display);
                    // The two calls above can change the drag, for example by setting `unstacked`,
                    // which `plainDrop` reads. The copy is therefore taken again, unless the drag
                    // has ended meanwhile.
                    if (manager_.chordDrag()) state = *manager_.chordDrag();
                }
            }
        }

    // Runs ahead of the checks below so that their early returns also leave the container at rest.
    undoPresentation(state);

    const auto located = manager_.locateWindow(state.wid);
    // A drop is committed only while the window still exists, is not owned by native fullscreen
    // and the drag's Space is the current one on its display. Otherwise the gestures are cleaned
    // up and only a settle is scheduled.
    const auto current = manager_.context().skyLight().managedDisplayCurrentSpace(state.key.displayUUID);
    if (!located || manager_.updateNativeFullscreenOwnership(*located->window, false, false) || !current ||
        *current != state.key.spaceID) {
        manager_.cleanUpGestures();
        manager_.scheduleDragSettle(state.key, std::nullopt, false, settleDelay);
        return;
    }
    const auto found = manager_.canvasAndDisplay(state.key);
    if (!found) return;
    Canvas& canvas = *found->first;
    const DisplayInfo& display = found->second;

    if (!move) {
        Point release = point;
        // A resize needs an end point to compute its travel, so a fresh event supplies the pointer
        // location. Without a finite one no resize is committed.
        if (!finite) {
            const auto now = manager_.context().host().graphics().createEvent();
            if (!now || !finiteDropPoint(now->location)) return;
            release = now->location;
        }
        // Travel is signed and measured along the main axis only. With a start extent of 800 and a
        // release 50 to the right on a horizontal axis, the trailing edge gives 850 and the
        // leading edge 750, since pulling the leading edge forward shrinks the window.
        const double travel =
            display.mainAxis.isHorizontal() ? release.x - state.start.x : release.y - state.start.y;
        const auto host = manager_.model.tileHosts.host(state.wid);
        // An admitted host takes the start frame, extent and travel; any other window is given the
        // finished extent.
        if (host && host->admitted)
            manager_.commitHostedResize(state.wid, state.leading, true, state.startPresented, state.recoveryBefore,
                                        state.startExtent, travel);
        else
            manager_.minimapResizeWindow(state.key.displayUUID, state.wid,
                                         state.leading ? state.startExtent - travel : state.startExtent + travel,
                                         state.leading);
        return;
    }

    if (finite) {
        // The frame is the start frame shifted by the pointer's travel: from (100, 100) to (400,
        // 150) it moves by 300 and 50.
        const Rect drawn = state.startPresented.offsetBy(point.x - state.start.x, point.y - state.start.y);
        // If the send fails, control goes on to the aim and the plain drop on the home display.
        if (const auto other = dropDisplay(display, drawn, point); other && sendToDisplay(state.wid, *other)) {
            manager_.drag.reflowTrailing.erase(state.key);
            manager_.endGestureSuppression(dragSuppressionKey(state.key));
            return;
        }
    }
    // A false result from either branch means the drop still needs the layout, focus and settle of
    // `plainDrop`.
    if (aim) {
        if (const auto* strip = std::get_if<ChordDropZone::Strip>(&*aim)) {
            if (dropOnStrip(state, strip->id, strip->after, canvas, display)) return;
        } else {
            const auto& stack = std::get<ChordDropZone::Stack>(*aim);
            if (manager_.performStackDrop(state, stack.id, stack.above, canvas, display)) return;
        }
    }
    plainDrop(state, canvas, display);
}

void ChordDrop::finishLaneResize(const ChordDragState& state, Point point, bool finite) {
    // Tracking may have stopped some time before the release, so the conditions are tested again:
    // more than one strip, the window still in the strip being resized and in no stack, and its
    // display and Space unchanged.
    const auto holds = [&] {
        const auto located = manager_.locateWindow(state.wid);
        if (!located) return false;
        const Canvas& canvas = *located->canvas;
        if (canvas.key != state.key || !canvas.lanesEnabled || canvas.laneOrder.size() <= 1) return false;
        const auto lane = canvas.laneOf.find(state.wid);
        if (lane == canvas.laneOf.end() || lane->second != state.laneResize->lane) return false;
        if (canvas.stackOf.count(state.wid)) return false;
        const auto current = manager_.context().skyLight().managedDisplayCurrentSpace(state.key.displayUUID);
        if (!current || *current != state.key.spaceID || located->display.uuid != state.key.displayUUID)
            return false;
        return !manager_.updateNativeFullscreenOwnership(*located->window, false, false);
    };
    if (!holds()) {
        manager_.clearChordDrag(true);
        return;
    }
    // A finite point makes the last resize step, flagged as final. Without one, the layout edit is
    // closed with the recovery value taken at the start.
    if (finite)
        manager_.laneResizeUpdate(state, true, point);
    else
        manager_.endLayoutEdit(state.recoveryBefore);
    manager_.clearChordDrag(false);
}

// `state` must not refer to the manager's own drag, because the first step clears that drag and
// `state` is read afterwards.
void ChordDrop::undoPresentation(const ChordDragState& state) {
    ProcessContext& context = manager_.context();
    manager_.setChordDrag(std::nullopt);
    manager_.endGroupFollow(false);
    manager_.dragCue().hide();
    manager_.hideResizeTint();
    context.host().graphics().setCursor(CursorKind::arrow);
    manager_.hideDragCursorCovers();
    if (const auto host = manager_.model.tileHosts.host(state.wid)) {
        SpaceMover& mover = context.spaceMover();
        mover.setAbsoluteLevel(host->space, 0);
        // Only a move widens the container's shape, so a resize has just its level reset.
        if (state.kind == ChordDragController::Kind::move) {
            // The lift opened the container over every display.
            const Rect shape = host->shape.value_or(host->clip);
            mover.withRegistry([&](TileTransforms& registry) {
                // The shape is set only if the unpinning succeeds, as `&&` stops at the first
                // failure.
                return mover.unpinEmptyClip(host->space, registry, false) && mover.setShape(host->space, shape);
            });
            if (mover.tileHostGate() && mover.spaceAlphaGate()) mover.performSetAlpha(host->space, 1.0f);
        }
    }
    manager_.drag.chordDragAway = false;
}

// True is returned only after a completed move between strips, which has then done its own focus
// and settle. A false result may still have changed the lane, and the caller finishes with
// `plainDrop`.
bool ChordDrop::dropOnStrip(const ChordDragState& state, WindowNumber beside, bool after, Canvas& canvas,
                            const DisplayInfo& display) {
    const auto slot = stripDropSlot(state.wid, beside, after, canvas);
    if (!slot) return false;
    const auto& [lane, index] = *slot;
    const auto own = canvas.laneOf.find(state.wid);
    // A window with no recorded lane counts as coming from another strip.
    const bool otherLane = own == canvas.laneOf.end() || own->second != lane;
    if (otherLane && crossStripMovePossible(state.wid, lane, index, canvas, display)) {
        if (!manager_.moveGroupBetweenLanes(state.wid, lane, index, canvas, display)) return false;
        for (const auto& window : canvas.windows)
            if (window->windowID == state.wid) {
                manager_.raiseAndFocus(*window);
                break;
            }
        manager_.scheduleDragSettle(state.key, std::nullopt, false, settleDelay);
        manager_.context().logger().log(LogLevel::info, "chord-drag: strip drop wid=" + std::to_string(state.wid) +
                                                            " lane=" + lane.raw + " slot=" + std::to_string(index));
        return true;
    }
    // Reached for a reorder within the same strip and also for another strip when the group move
    // is not possible.
    manager_.moveWindowToLane(state.wid, lane, index, canvas, display);
    return false;
}

bool ChordDrop::crossStripMovePossible(WindowNumber window, const LaneID& target, std::int64_t slot,
                                       const Canvas& canvas,
                                       const DisplayInfo& display) {
    if (!manager_.settings().dragReorder() || !manager_.lanesAvailable(display) || !canvas.lanesEnabled) return false;
    // The target must already hold windows, which keeps a drop from creating a strip.
    const auto occupied = canvas.occupiedLanes();
    if (std::find(occupied.begin(), occupied.end(), target) == occupied.end()) return false;
    const auto own = canvas.laneOf.find(window);
    if (own != canvas.laneOf.end() && own->second == target) return false;
    // Only tiled windows qualify; one that is on the canvas but not tiled leaves this empty and
    // the move is refused.
    std::shared_ptr<ManagedWindow> found;
    for (const auto& tiled : canvas.tiledWindows())
        if (tiled->windowID == window) found = tiled;
    if (!found) return false;
    if (!manager_.chordLaneMoveFits(window, target, slot, canvas, display)) return false;
    return !manager_.updateNativeFullscreenOwnership(*found, false, false);
}

void ChordDrop::plainDrop(const ChordDragState& state, Canvas& canvas, const DisplayInfo& display) {
    ProcessContext& context = manager_.context();
    // Focus is settled before the layout so that `applyLayout` sees the new focused index. A
    // window taken out of its stack is focused even if its slot number did not change.
    const std::optional<WindowNumber> raise =
        state.unstacked ? focusDroppedWindow(state.wid, state.startSlot, true, canvas, display)
                        : restoreFocusAfterDrop(state.wid, state.startSlot, state.prior, canvas, display);
    manager_.applyLayout(canvas, display, DisplayInfo::all(context.displayModel()), false, false, std::nullopt);
    // Empty means nothing has to be raised, for instance because the right window already has
    // focus.
    if (raise)
        for (const auto& window : canvas.windows)
            if (window->windowID == *raise) {
                manager_.raiseAndFocus(*window);
                break;
            }
    manager_.scheduleDragSettle(state.key, std::nullopt, false, settleDelay);
    const auto focused = canvas.focusedWindow();
    context.logger().log(LogLevel::info,
                         "chord-drag: dropped wid=" + std::to_string(state.wid) + " at slot " +
                             std::to_string(tiledSlotOf(canvas, state.wid).value_or(-1)) + " from " +
                             std::to_string(state.startSlot.value_or(-1)) +
                             " unstacked=" + (state.unstacked ? "1" : "0") +
                             " raise=" + (raise ? std::to_string(*raise) : std::string("none")) +
                             " focused=" + (focused ? std::to_string(focused->windowID) : std::string("none")));
}

bool ChordDrop::sendToDisplay(WindowNumber window, const DisplayInfo& display) {
    // Lowered once, however the send ends.
    WarpGate& gate = manager_.warpGate();
    gate.beginSuppress();
    // The destructor lowers the gate after the send has returned its result, so each begin is
    // matched by one end.
    struct Lower {
        WarpGate& gate;
        ~Lower() { gate.endSuppress(); }
    } lower{gate};
    return manager_.sendToDisplay(window, display.uuid);
}

std::optional<DisplayInfo> ChordDrop::dropDisplay(const DisplayInfo& home, const Rect& drawn, Point pointer) {
    const auto displays = DisplayInfo::all(manager_.context().displayModel());
    // The target is worked out by index, so home must be in the current list; if its display is
    // gone there is no target.
    const auto at = std::find_if(displays.begin(), displays.end(),
                                 [&](const DisplayInfo& display) { return display.uuid == home.uuid; });
    if (at == displays.end()) return std::nullopt;
    // `frames` keeps the order of `displays`, which lets the returned index address both. With
    // three displays 2 is accepted and 3 is refused.
    std::vector<Rect> frames;
    for (const DisplayInfo& display : displays) frames.push_back(display.frameFull);
    const auto target = DragDropTarget::target(drawn, pointer, at - displays.begin(), frames);
    if (!target || *target < 0 || static_cast<std::size_t>(*target) >= displays.size()) return std::nullopt;
    return displays[static_cast<std::size_t>(*target)];
}

// The strip is that of `beside`, not that of the dragged window. The slot counts the columns built
// from the strip's members and the stacks, so it is not an index into the member list.
std::optional<std::pair<LaneID, std::int64_t>> ChordDrop::stripDropSlot(WindowNumber dragged, WindowNumber beside,
                                                                        bool after, const Canvas& canvas) {
    const auto lane = canvas.laneOf.find(beside);
    if (lane == canvas.laneOf.end()) return std::nullopt;
    std::vector<WindowNumber> members;
    for (const auto& member : canvas.laneMembers(lane->second)) members.push_back(member->windowID);
    const auto slot = ChordDropZone::stripSlot(beside, after, StackEdit::columns(members, canvas.stackOf), dragged);
    if (!slot) return std::nullopt;
    return std::pair{lane->second, static_cast<std::int64_t>(*slot)};
}

void ChordDrop::checkDeadZone(const Rect& drawn, const DisplayInfo& display) {
    const auto& drag = manager_.chordDrag();
    if (!drag || !drag->zones || drag->deadZoneCrossed) return;
    const Axis axis = display.mainAxis;
    // The distance counts in both directions and must exceed the limit: from a centre of 500, 560
    // stays inside and 561 crosses. Written as a negation, it also returns for NaN.
    if (!(std::abs(axis.mainMid(drawn) - axis.mainMid(drag->startPresented)) > deadZone)) return;
    // `drag` refers to the manager's live drag, which the calls below may change or clear, so they
    // use a copy.
    const ChordDragState state = *drag;
    // The crossing is recorded before the unstacking is tried, so a failed attempt is not repeated
    // on a later call.
    manager_.mutateChordDrag([](std::optional<ChordDragState>& running) {
        if (!running) return false;
        running->deadZoneCrossed = true;
        return true;
    });
    if (manager_.unstackDraggedWindow(state.wid, state.key))
        manager_.mutateChordDrag([](std::optional<ChordDragState>& running) {
            if (!running) return false;
            running->unstacked = true;
            return true;
        });
}

// Returns the window only when it must be raised. Without `force`, an unchanged slot changes
// nothing; going from slot 2 to 4 sets the focused index to 4.
std::optional<WindowNumber> ChordDrop::focusDroppedWindow(WindowNumber window, std::optional<std::int64_t> startSlot,
                                                          bool force, Canvas& canvas, const DisplayInfo& display) {
    if (!startSlot) return std::nullopt;
    const auto index = tiledSlotOf(canvas, window);
    if (!index) return std::nullopt;
    if (!force && *index == *startSlot) return std::nullopt;
    const auto focused = canvas.focusedWindow();
    // Must be read before `focusedIndex` is written, since afterwards the dropped window would
    // always appear focused.
    const bool hadFocus = focused && focused->windowID == window;
    canvas.focusedIndex = *index;
    canvas.recordFocusSelection();
    manager_.setFlowAnchorID(window);
    manager_.scrollToFocus(canvas, display);
    if (hadFocus) return std::nullopt;
    return window;
}

// A drag that ended in its starting slot gives focus back to the window that had it before. If the
// dropped window started and ended in slot 2 and the prior window is in slot 0, the focused index
// becomes 0 and the prior window is returned for raising.
std::optional<WindowNumber> ChordDrop::restoreFocusAfterDrop(WindowNumber dropped,
                                                             std::optional<std::int64_t> startSlot,
                                                             std::optional<WindowNumber> prior, Canvas& canvas,
                                                             const DisplayInfo& display) {
    const auto at = tiledSlotOf(canvas, dropped);
    if (startSlot && at && *at == *startSlot && prior && *prior != dropped)
        if (const auto found = tiledSlotOf(canvas, *prior)) {
            const auto focused = canvas.focusedWindow();
            if (focused && focused->windowID == *prior) return std::nullopt;
            canvas.focusedIndex = *found;
            canvas.recordFocusSelection();
            manager_.setFlowAnchorID(*prior);
            return *prior;
        }
    // Covers a changed slot and a prior window that is missing, no longer tiled or the dropped
    // window itself. As `force` is false, an unchanged slot still leaves the focus alone.
    return focusDroppedWindow(dropped, startSlot, false, canvas, display);
}

}  // namespace kestrune
