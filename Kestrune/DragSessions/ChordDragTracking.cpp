/*
 * Starts a chord drag and carries it through each pointer step. startChordDrag stores the state in
 * the manager; updateChordDragTarget then tries a resize session, a strip-height drag, a native
 * drag and last a window resize or move, in that order. A step works on a copy of the state, while
 * changes go to the manager's own through mutateChordDrag. The first accepted step lifts the
 * window, and later ones measure from the starting frame. Presented frames are stored in the tile
 * hosts, which is why hosts are looked up again after a change.
 */
#include "Kestrune/DragSessions/ChordDragTracking.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Pointer/ChordDragEngine.hpp"
#include "Kestrune/WindowManager/OneLineTitle.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Platform/Graphics/EventTaps.hpp"
#include "Platform/Graphics/SyntheticEvent.hpp"
#include "KestruneRules/Stack/StackEdit.hpp"

#include <cmath>
#include <string>

namespace kestrune {

namespace {

bool finitePoint(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

CursorKind resizeCursor(const DisplayInfo& display) {
    return display.mainAxis.isHorizontal() ? CursorKind::resizeLeftRight : CursorKind::resizeUpDown;
}

}  // namespace

// Checks everything that can refuse the drag before any state is stored, so an early return leaves
// no chord-drag state from this call.
void ChordDragTracking::startChordDrag(ChordDragController::Kind kind, const ChordDragHit& hit, Point point) {
    if (manager_.tileHosting.tilingPaused || manager_.zoom) return;
    if (!hit.canvas || !hit.window || !finitePoint(point)) return;
    const Canvas& canvas = *hit.canvas;
    ManagedWindow& window = *hit.window;
    if (!manager_.revokeDesktopCopy(window.windowID, "drag start")) return;
    const Axis axis = hit.display.mainAxis;
    // The native path gets the first chance at a resize. If it accepts, no ChordDragState is
    // stored here, and later points are handled by the resize-session or native branch of
    // updateChordDragTarget.
    if (kind == ChordDragController::Kind::resize &&
        manager_.beginNativeChordResize(hit.window, *hit.canvas, !axis.isHorizontal(), hit.drawn, point))
        return;

    ChordDragState state;
    state.wid = window.windowID;
    state.key = canvas.key;
    state.kind = kind;
    state.start = point;
    // The frame as drawn at the press. Later frames and extents are worked out from it and the
    // total travel, so rounding or a skipped step does not add up.
    state.startPresented = hit.drawn;
    state.startExtent = axis.mainExtent(hit.drawn);
    // A press before the middle grabs the leading edge: on a window drawn from 100 to 500 a press
    // at 250 is leading, while one at exactly 300 is trailing.
    state.leading = axis.mainCoord(point) < axis.mainMid(hit.drawn);
    state.startSlot = canvas.tiledIndex(hit.window);
    manager_.setChordDrag(state);

    const bool move = kind == ChordDragController::Kind::move;
    manager_.context().host().graphics().setCursor(move ? CursorKind::closedHand : resizeCursor(hit.display));
    manager_.context().logger().log(LogLevel::info, std::string("chord-drag: ") + (move ? "move" : "resize") +
                                                        " wid=" + std::to_string(window.windowID) + " '" +
                                                        oneLineTitle(window.lastKnownTitle) + "'");
}

// Copies the strip's arrangement by value, so later edits to the canvas do not alter it. A window
// with no lane entry counts as being in the default lane.
ChordMoveArrangement ChordDragTracking::captureMoveArrangement(WindowNumber window, const Canvas& canvas) {
    ChordMoveArrangement out;
    const auto lane = canvas.laneOf.find(window);
    out.lane = lane != canvas.laneOf.end() ? lane->second : LaneID::defaultLane();
    std::vector<WindowNumber> members;
    for (const auto& member : canvas.laneMembers(out.lane)) members.push_back(member->windowID);
    out.columns = StackEdit::columns(members, canvas.stackOf);
    // Covers the tiled windows of the whole canvas, whereas the columns above are built from the
    // window's own lane alone.
    for (const auto& tiled : canvas.tiledWindows()) out.managed.insert(tiled->windowID);
    if (const auto focused = canvas.focusedWindow()) out.focus = focused->windowID;
    if (const auto scroll = canvas.laneScroll.find(out.lane); scroll != canvas.laneScroll.end())
        out.scroll = scroll->second;
    // Width and selection are recorded only for a window that is in a stack. The two fraction
    // members further down are copied whole whether it is or not.
    if (const auto stack = canvas.stackOf.find(window); stack != canvas.stackOf.end()) {
        out.stackID = stack->second;
        if (const auto width = canvas.stackWidth.find(stack->second); width != canvas.stackWidth.end())
            out.stackWidth = width->second;
        if (const auto selected = canvas.stackSelected.find(stack->second); selected != canvas.stackSelected.end())
            out.stackSelected = selected->second;
    }
    out.stackFraction = canvas.stackFraction;
    out.stackSavedFraction = canvas.stackSavedFraction;
    return out;
}

void ChordDragTracking::updateChordDragTarget(Point point) {
    // Points come from the tap thread and from developer commands.
    if (!finitePoint(point)) return;
    if (manager_.tileHosting.tilingPaused) return;
    // A running resize session takes the point before any other kind of drag is looked at.
    if (manager_.resizeSession()) {
        manager_.updateResizeSession(point);
        return;
    }
    if (manager_.chordDrag() && manager_.chordDrag()->laneResize) {
        // A copy, because laneResizeUpdate sets the engaged flag in the manager's state while
        // still reading this one.
        const ChordDragState state = *manager_.chordDrag();
        // The conditions are checked again for each point, since the window, its lane or the
        // desktop may have changed since the last one. A failure clears the drag instead of
        // skipping the step.
        if (!laneResizeHolds(state)) {
            manager_.clearChordDrag(true);
            return;
        }
        manager_.context().host().graphics().setCursor(CursorKind::resizeUpDown);
        laneResizeUpdate(state, false, point);
        return;
    }
    // A stored shift marks a native drag in progress. Once its source window is no longer valid,
    // the drag is ended at this point rather than fed further events.
    if (manager_.drag.nativeChordShift) {
        if (manager_.nativeChordSourceIsValid())
            postNativeChordDrag(point);
        else
            manager_.endNativeChordResize(point, false);
        return;
    }
    if (!manager_.chordDrag()) return;
    const ChordDragState state = *manager_.chordDrag();
    ProcessContext& context = manager_.context();
    const auto display = displayInfoForUUID(context.displayModel(), state.key.displayUUID);
    const auto canvas = manager_.model.canvases.find(state.key);
    std::shared_ptr<ManagedWindow> window;
    if (canvas != manager_.model.canvases.end() && canvas->second)
        for (const auto& candidate : canvas->second->windows)
            if (candidate->windowID == state.wid) {
                window = candidate;
                break;
            }
    // The cue goes but the drag state stays, so a later step can carry on if the display and
    // window are found again.
    if (!display || !window) {
        hideCueAndTint();
        return;
    }
    if (manager_.updateNativeFullscreenOwnership(*window, false, false)) return;
    // A desktop switch under the drag: moves wait for the drop or a cancel.
    const auto current = context.skyLight().managedDisplayCurrentSpace(state.key.displayUUID);
    if (!current || *current != state.key.spaceID) return;
    if (state.kind == ChordDragController::Kind::resize)
        bodyResize(state, *display, point);
    else
        bodyMove(state, *window, *canvas->second, *display, point);
}

// Tells whether a strip-height drag may continue. state.laneResize must be present, as it is
// dereferenced below without a test; updateChordDragTarget checks it before calling.
bool ChordDragTracking::laneResizeHolds(const ChordDragState& state) {
    if (manager_.zoomOverviewActive()) return false;
    std::shared_ptr<Canvas> canvas;
    std::shared_ptr<ManagedWindow> window;
    // Searches all canvases instead of looking up state.key, so a window that has moved to another
    // canvas is found there and rejected by the key comparison that follows.
    for (const auto& [key, candidate] : manager_.model.canvases) {
        if (!candidate) continue;
        for (const auto& member : candidate->windows)
            if (member->windowID == state.wid) {
                canvas = candidate;
                window = member;
                break;
            }
        if (window) break;
    }
    if (!canvas || canvas->key != state.key) return false;
    if (!canvas->lanesEnabled || canvas->laneOrder.size() <= 1) return false;
    ProcessContext& context = manager_.context();
    const auto display = displayInfoForUUID(context.displayModel(), state.key.displayUUID);
    // The drag follows the pointer's y coordinate, so it needs strips that run horizontally and
    // lie above one another.
    if (!display || !manager_.settings().lanesExperiment || !manager_.tileHostingAvailable() ||
        manager_.tileHosting.tilingPaused || !display->mainAxis.isHorizontal())
        return false;
    // The window must still be in the lane the drag began on and must not have joined a stack;
    // otherwise the grabbed edge no longer belongs to it.
    const auto lane = canvas->laneOf.find(state.wid);
    if (lane == canvas->laneOf.end() || lane->second != state.laneResize->lane || canvas->stackOf.count(state.wid))
        return false;
    const auto current = context.skyLight().managedDisplayCurrentSpace(state.key.displayUUID);
    if (!current || *current != state.key.spaceID) return false;
    // Asked last, so the fullscreen ownership update is made only for a drag that passed the other
    // tests.
    return !manager_.updateNativeFullscreenOwnership(*window, false, false);
}

// Posts the pointer step as a synthetic left-button drag. The shift must be present, which
// updateChordDragTarget checks first. A point of (400, 300) with a shift of (-20, 5) becomes (380,
// 305).
void ChordDragTracking::postNativeChordDrag(Point point) {
    const Point shift = *manager_.drag.nativeChordShift;
    Event event;
    event.type = cgEventType::leftMouseDragged;
    event.location = Point{point.x + shift.x, point.y + shift.y};
    // Pins the coordinate across the drag so that sideways pointer movement has no effect: x for a
    // vertical edge, otherwise y, also when no edge drag is recorded.
    if (const auto cross = manager_.drag.nativeChordCross) {
        const auto& edge = manager_.drag.nativeEdgeDrag;
        if (edge && edge->vertical)
            event.location.x = *cross;
        else
            event.location.y = *cross;
    }
    // Checked again because the sum of two finite values can overflow, and the pinned coordinate
    // has not been tested here.
    if (!std::isfinite(event.location.x) || !std::isfinite(event.location.y)) return;
    // An event posted at the HID level passes through event taps like real mouse input, so the
    // marker lets a tap tell this one apart.
    event.integerFields[eventField::sourceUserData] = ChordDragEngine::repostMarker;
    manager_.context().host().graphics().post(EventTapLocation::hid, event);
}

void ChordDragTracking::bodyResize(const ChordDragState& state, const DisplayInfo& display, Point point) {
    ProcessContext& context = manager_.context();
    context.host().graphics().setCursor(resizeCursor(display));
    const auto host = manager_.model.tileHosts.host(state.wid);
    // Without an admitted host nothing is marked as lifted, so a later step can still do the
    // lifting.
    if (!host || !host->admitted) return;
    // Runs on the first accepted step; later copies of the state carry the flag and skip it.
    if (!state.lifted) {
        manager_.mutateChordDrag([](std::optional<ChordDragState>& drag) {
            if (!drag) return false;
            drag->lifted = true;
            return true;
        });
        context.hostGlide().forget(host->space);
        context.spaceMover().setAbsoluteLevel(host->space, 1);
    }
    const double now = context.host().processInfo().uptime();
    // Steps that come too soon are dropped, not queued. Nothing is lost, because travel counts
    // from the press: if the step at 10 is dropped, the one at 30 still commits the full 30.
    if (now - manager_.drag.chordDragLastResize < resizeInterval) return;
    manager_.drag.chordDragLastResize = now;
    const double travel = display.mainAxis.isHorizontal() ? point.x - state.start.x : point.y - state.start.y;
    manager_.commitHostedResize(state.wid, state.leading, false, state.startPresented, std::nullopt,
                                state.startExtent, travel);
}

// Prepares the window for free movement, once per drag and before its first new position is
// presented. The caller must look the host up again afterwards, because unstacking may have
// changed it.
void ChordDragTracking::lift(const ChordDragState& state, ManagedWindow& window, Canvas& canvas,
                             const TileHost& host) {
    ProcessContext& context = manager_.context();
    manager_.mutateChordDrag([](std::optional<ChordDragState>& drag) {
        if (!drag) return false;
        drag->lifted = true;
        return true;
    });
    // Without drop zones the window travels alone from the first move.
    if (!state.zones && manager_.unstackDraggedWindow(state.wid, state.key))
        manager_.mutateChordDrag([](std::optional<ChordDragState>& drag) {
            if (!drag) return false;
            drag->unstacked = true;
            return true;
        });
    context.hostGlide().forget(host.space);
    if (const auto& border = manager_.collaborators.border) border->moveRing(state.wid, host.presented);
    SpaceMover& mover = context.spaceMover();
    mover.setAbsoluteLevel(host.space, 1);
    // The host Space is given the union of all full frames as its shape, so the window can be
    // drawn across display borders. Two 1920 by 1080 displays side by side give 3840 by 1080. A
    // null union leaves the shape alone.
    Rect everywhere;
    for (const DisplayInfo& display : DisplayInfo::all(context.displayModel()))
        everywhere = everywhere.united(display.frameFull);
    if (!everywhere.isNull())
        mover.withRegistry([&](TileTransforms& registry) {
            // The shape is set only if the clip was unpinned first; a failure there ends the step
            // and is returned to withRegistry.
            return mover.unpinEmptyClip(host.space, registry, false) && mover.setShape(host.space, everywhere);
        });
    // The group starts from the frame at the press, before this step's travel is applied to the
    // dragged window.
    manager_.beginGroupFollow(window, canvas, state.startPresented);
}

// Runs one step of a move: lift if needed, present the window under the pointer, then work out the
// drop aim, the cue and the live slot. The host is looked up anew after the lift and after
// presenting, and the step ends if it has gone.
void ChordDragTracking::bodyMove(const ChordDragState& state, ManagedWindow& window, Canvas& canvas,
                                 const DisplayInfo& display, Point point) {
    ProcessContext& context = manager_.context();
    context.host().graphics().setCursor(CursorKind::closedHand);
    auto host = manager_.model.tileHosts.host(state.wid);
    if (!host) {
        hideCueAndTint();
        return;
    }
    if (!host->admitted) return;
    if (!state.lifted) {
        lift(state, window, canvas, *host);
        host = manager_.model.tileHosts.host(state.wid);
        if (!host) return;
    }
    // The starting frame shifted by the whole travel: a frame at (100, 50), pressed at (300, 200)
    // with the pointer now at (340, 190), is drawn at (140, 40) in its original size.
    const Rect drawn = state.startPresented.offsetBy(point.x - state.start.x, point.y - state.start.y);
    const auto other = manager_.dropDisplay(display, drawn, point);

    DragDestinationCue& cue = manager_.dragCue();
    const auto& border = manager_.collaborators.border;
    SkyLight& skyLight = context.skyLight();
    // An update hold is used when more than the window has to move in step with it: a cue in its
    // Space, its group, or a visible ring that the border is not tracking for this window. A
    // window moving alone is presented without one.
    if (other && cue.moverSpace == host->space) {
        skyLight.withNestedUpdateHold([&] { presentDragOverDisplay(*host, other, drawn); });
    } else if (manager_.groupFollow() ||
               (border && border->trackedWID != std::optional<WindowNumber>(state.wid) &&
                border->isRingVisible(state.wid))) {
        skyLight.withNestedUpdateHold([&] {
            presentHost(*host, drawn);
            manager_.updateGroupFollow(drawn);
        });
    } else {
        presentHost(*host, drawn);
    }
    // presentHost stores a new record with the new frame, so the copy held until now has an
    // outdated position.
    host = manager_.model.tileHosts.host(state.wid);
    if (!host) return;

    std::optional<ChordDropZone::Hit> hit;
    std::optional<ChordDropZone::Outcome> aim;
    bool forbidden = false;
    if (!other) {
        if (manager_.drag.chordDragAway) {
            manager_.drag.chordDragAway = false;
            setContainerAlpha(host->space, 1.0f);
        }
        // A hit can remain without an aim when the spot accepts no drop; it is still handed to
        // liveSlot below, which may use it to pick a slot.
        hit = manager_.chordDropAim(canvas, display, point);
        if (hit) aim = manager_.droppableAim(*hit, canvas, display);
    } else {
        forbidden = manager_.groupForbidsLeavingDesktop({state.wid});
        const bool away = !forbidden;
        // The alpha is set only when the away flag flips, not on each pointer step. A window whose
        // group may not leave the desktop keeps full alpha over the other display.
        if (manager_.drag.chordDragAway != away) {
            manager_.drag.chordDragAway = away;
            setContainerAlpha(host->space, away ? static_cast<float>(awayAlpha) : 1.0f);
        }
    }
    // Called with an empty aim as well, both over another display and where no drop is accepted,
    // so an earlier aim is not left standing.
    manager_.updateDropAim(aim, canvas);

    if (!other) {
        if (aim) {
            manager_.showDropCue(*aim, *host, canvas, display);
        } else if (cue.moverSpace || (cue.stage && context.host().panels().isVisible(cue.stage->panel))) {
            // Hides only if a cue belongs to a Space or its panel is visible, which spares steps
            // with nothing on show the extra calls.
            hideCueAndTint();
        }
    } else if (!presentationAllowed() || forbidden) {
        hideCueAndTint();
    } else {
        showMoveToCue(*host, *other, drawn);
    }

    // The strip makes room only while no drop is aimed at, so a live reorder and a drop cue do not
    // compete for the same step.
    if (!other && !aim) {
        manager_.checkDeadZone(drawn, display);
        liveSlot(state, drawn, hit, canvas, display);
    }
}

// Draws the host at the frame's origin by transforming its Space; the size is not scaled. Returns
// false, with the stored host and the ring unchanged, if the offset is not finite or the transform
// is refused.
bool ChordDragTracking::presentHost(const TileHost& host, const Rect& frame) {
    // The offset runs from the wanted frame back to the native one, so its sign is opposite to the
    // movement: a window native at x 100 and wanted at 140 gets -40.
    const auto transform = AffineTransform::translation(host.native.minX() - frame.minX(),
                                                        host.native.minY() - frame.minY());
    if (!std::isfinite(transform.tx) || !std::isfinite(transform.ty)) return false;
    if (!manager_.context().spaceMover().setTransform(host.space, transform)) return false;
    // The record is stored only after the transform succeeded, so the presented frame in the model
    // matches what was set.
    TileHost moved = host;
    moved.presented = frame;
    manager_.model.tileHosts.store(moved);
    if (const auto& border = manager_.collaborators.border) border->moveRing(host.windowID, frame);
    return true;
}

// Called inside an update hold, so that the window, its group and the cue change together. It
// repeats the checks bodyMove makes for the cue, because it runs before them.
void ChordDragTracking::presentDragOverDisplay(const TileHost& host, const std::optional<DisplayInfo>& other,
                                               const Rect& drawn) {
    presentHost(host, drawn);
    manager_.updateGroupFollow(drawn);
    if (other && presentationAllowed() && !manager_.groupForbidsLeavingDesktop({host.windowID}))
        showMoveToCue(host, *other, drawn);
    else
        hideCueAndTint();
}

void ChordDragTracking::showMoveToCue(const TileHost& host, const DisplayInfo& other, const Rect& drawn) {
    // Only an admitted host's drag shows the cue among the host Spaces, at the host's alpha.
    if (host.admitted)
        manager_.dragCue().present("Move to " + other.screen.localizedName, host.space,
                                   static_cast<float>(awayAlpha), std::nullopt, drawn);
    else
        manager_.dragCue().present("Move to " + other.screen.localizedName, 0, std::nullopt, std::nullopt, drawn);
}

// Tells whether a cue may be shown now. Paused tiling, a held tile overview or an open Mission
// Control forbids it at once. The remaining checks concern the display the drag started on, so
// without a drag the answer is yes.
bool ChordDragTracking::presentationAllowed() {
    if (manager_.tileHosting.tilingPaused || manager_.tileHosting.tileOverviewHeld ||
        manager_.context().missionControlPresence().isOpen)
        return false;
    const auto& drag = manager_.chordDrag();
    if (!drag) return true;
    if (manager_.tileSpaceSwitches().count(drag->key.displayUUID)) return false;
    return !manager_.desktopTransition().isRunning(drag->key.displayUUID);
}

void ChordDragTracking::setContainerAlpha(SpaceId space, float alpha) {
    SpaceMover& mover = manager_.context().spaceMover();
    // Both gates must be open; otherwise the window keeps its alpha, though the caller's away flag
    // has already changed.
    if (mover.tileHostGate() && mover.spaceAlphaGate()) mover.performSetAlpha(space, alpha);
}

// Takes down the cue and the resize tint together, so a step that gives up early leaves neither on
// screen.
void ChordDragTracking::hideCueAndTint() {
    manager_.dragCue().hide();
    manager_.hideResizeTint();
}

}  // namespace kestrune
