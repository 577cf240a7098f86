/*
 * Finds the window under a press, starts the drag that the press calls for, and winds drags down
 * again. A title press goes through startChordDrag, while an edge press tries a resize session
 * first and otherwise stores a ChordDragState for a width or strip-height drag. The endings copy
 * that state before clearing it, because the copy tells them which canvas, level and heights to
 * put back. Settling and some publishing run later on the main queue through weak pointers, so
 * they do nothing once the manager is gone.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Kestrune/DragSessions/DragSuppressionKey.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

// The manager's side of the chord-drag controller's presses: which window a
// press lands on, whether a title-bar drag or an edge-drag resize starts, and
// the endings of drags in progress with the restores each needs. Every
// refusal here is silent.

namespace kestrune {

namespace {

constexpr double pressDragSettleSeconds = 0.1;
constexpr double nativeEdgeDragEndSeconds = 0.3;

}  // namespace

// Returns the first tiled window whose visible area contains the point, on a display that contains
// it too. When a window is given, only that one can match. The rectangle in the result is the
// whole drawn one, not the clipped area used for the test.
std::optional<ChordDragHit> WindowManager::chordDragHit(std::optional<WindowNumber> window, Point point) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return std::nullopt;
    SkyLight& skyLight = context_.skyLight();
    const StripLayout::Configuration configuration = currentLayoutConfiguration(settings());
    for (const DisplayInfo& listed : DisplayInfo::all(context_.displayModel())) {
        if (!listed.frameFull.contains(point)) continue;
        const auto display = displayInfoForUUID(context_.displayModel(), listed.uuid);
        if (!display) continue;
        // Zero stands for a space that could not be read, and the search goes on with it; a space
        // that was read but is not a user space rules the display out.
        SpaceId space = 0;
        if (const auto current = skyLight.managedDisplayCurrentSpace(display->uuid)) {
            if (skyLight.spaceType(*current) != SpaceType::user) continue;
            space = *current;
        }
        // Indexing the map inserts a null pointer for an unknown key, so it is filled at once. A
        // mere hit test can therefore add an empty canvas to the model.
        auto& canvas = model.canvases[SpaceKey{display->uuid, space}];
        if (!canvas) canvas = std::make_shared<Canvas>(SpaceKey{display->uuid, space});
        const bool lanes = canvas->lanesEnabled && canvas->laneOrder.size() > 1;
        for (const auto& candidate : canvas->tiledWindows()) {
            if (window && candidate->windowID != *window) continue;
            Rect drawn = Rect::null();
            Rect area = Rect::null();
            if (const auto host = model.tileHosts.find(candidate->windowID);
                host != model.tileHosts.end() && host->second.admitted) {
                if (host->second.hidden) continue;
                drawn = host->second.presented;
                // The stack's visible part wins over the host's shape, and the shape over its
                // clip. A tile presented from x 0 to 800 but clipped to 0 to 300 is not hit at x
                // 500, although drawn still spans 800.
                Rect clip = host->second.shape.value_or(host->second.clip);
                if (candidate->stackPresentation && candidate->stackPresentation->visible)
                    clip = *candidate->stackPresentation->visible;
                area = drawn.intersection(clip);
            } else if (candidate->lastManagedRect) {
                drawn = area = *candidate->lastManagedRect;
            }
            // With several lanes a window counts only inside its own lane's band; if no band can
            // be computed, the area stays as it is.
            if (lanes)
                if (const auto band = laneBands(*canvas, canvas->lane(candidate->windowID), *display, configuration))
                    area = area.intersection(*band);
            area = area.intersection(display->frameFull);
            if (area.contains(point)) return ChordDragHit{canvas, *display, candidate, drawn};
        }
    }
    return std::nullopt;
}

void WindowManager::beginChordDragPress(WindowNumber window, Point point) {
    if (zoom) return;
    if (resizeSession_ && resizeSession_->released) cancelResizeSession("new press");
    const auto found = model.tileHosts.find(window);
    if (found == model.tileHosts.end()) return;
    // A copy, so the values used below stay those of the press even if a later call changes or
    // removes the map entry.
    const TileHost host = found->second;
    if (!host.admitted || host.exclusive || host.hidden || host.retainedForSpaceSwitch) return;
    // The title areas must have been read at the window's current size.
    if (!host.titleAreaReadSize || host.titleAreaReadSize->width != host.native.width() ||
        host.titleAreaReadSize->height != host.native.height())
        return;
    const auto located = canvasAndDisplay(host.key);
    if (!located) return;
    const auto& [canvas, display] = *located;
    Canvas::WindowRef pressed;
    for (const auto& candidate : canvas->tiledWindows())
        if (candidate->windowID == window) pressed = candidate;
    if (!pressed) return;
    bool inTitle = false;
    for (const Rect& area : host.titleAreas) {
        // Title areas are stored relative to the window's origin. An area at (10, 0) in a window
        // presented at (300, 100) is tested at (310, 100), cut to the display and the host's clip.
        const Rect onScreen{area.minX() + host.presented.minX(), area.minY() + host.presented.minY(), area.width(),
                            area.height()};
        if (onScreen.intersection(display.frameFull).intersection(host.clip).contains(point)) {
            inTitle = true;
            break;
        }
    }
    // The title result is looked at only further down, so a press outside every title area still
    // brings the full-screen ownership up to date.
    if (updateNativeFullscreenOwnership(*pressed, false, false)) return;
    const auto current = context_.skyLight().managedDisplayCurrentSpace(display.uuid);
    if (!current || *current != canvas->key.spaceID) return;
    if (context_.hostGlide().isInMotion(host.space) || !inTitle) return;

    // The native press is taken out whatever follows, and used only if it was for the same window
    // on the same canvas. Its prior window and start slot then pass into the new drag.
    std::optional<NativePress> kept = std::exchange(drag.nativePress, std::nullopt);
    if (kept && (kept->wid != window || kept->key != canvas->key)) kept.reset();
    startChordDrag(ChordDragController::Kind::move, ChordDragHit{canvas, display, pressed, host.presented}, point);
    mutateChordDrag([&](std::optional<ChordDragState>& state) {
        // The start may have left no drag, or one for another window; in that case nothing is
        // written.
        if (!state || state->wid != window) return false;
        state->prior = kept ? kept->prior : std::nullopt;
        if (kept) state->startSlot = kept->startSlot;
        return true;
    });
    // A settle already entered for this canvas is replaced by one without a window, timed from
    // this press.
    if (drag.dragSettleWork.count(canvas->key))
        scheduleDragSettle(canvas->key, std::nullopt, false, pressDragSettleSeconds);
}

void WindowManager::beginEdgeDragResize(const ChordDragController::EdgeZone& zone, bool doubleClick, Point point) {
    if (tileHosting.tilingPaused || zoomOverviewActive()) return;
    if (resizeSession_ && resizeSession_->released) cancelResizeSession("new press");
    drag.nativePress.reset();
    if (!doubleClick && collaborators.minimap) collaborators.minimap->setGestureHidden(true);
    // Whatever happens next, the minimap shows again unless a drag holds it.
    struct Reshow {
        WindowManager& manager;
        // Runs on every return, after any new session or drag state has been stored, so a drag
        // that did start keeps the minimap hidden and a refused press brings it back.
        ~Reshow() { manager.updateMinimapGestureHidden(); }
    } reshow{*this};

    const auto found = model.tileHosts.find(zone.wid);
    if (found == model.tileHosts.end()) return;
    const TileHost host = found->second;
    if (!host.admitted || host.retainedForSpaceSwitch) return;
    SkyLight& skyLight = context_.skyLight();
    const auto current = skyLight.managedDisplayCurrentSpace(host.key.displayUUID);
    if (!current || *current != host.key.spaceID) return;
    const auto located = locateWindow(zone.wid);
    if (!located) return;
    Canvas& canvas = *located->canvas;
    const DisplayInfo& display = located->display;
    if (updateNativeFullscreenOwnership(*located->window, false, false)) return;
    // The desktop copy is taken away before anything is resized. The strip paths below that end
    // without a drag must therefore grant it again.
    if (!revokeDesktopCopy(zone.wid, "edge drag")) return;
    Graphics& graphics = context_.host().graphics();

    if (!zone.crossAxis) {
        if (beginResizeSession(zone, canvas, display, point)) return;
        // Reached only when no resize session took the press. The level raised here is lowered to
        // 0 by cancelChordDrag.
        context_.hostGlide().forget(host.space);
        context_.spaceMover().setAbsoluteLevel(host.space, 1);
        ChordDragState state;
        state.wid = zone.wid;
        state.key = host.key;
        state.kind = ChordDragController::Kind::resize;
        state.start = point;
        state.startPresented = host.presented;
        // The extent is measured along the axis on which the edge moves: for a tile of 900 by 600
        // that is 900, or 600 when the zone is vertical.
        state.startExtent = Axis(zone.vertical ? Axis::vertical : Axis::horizontal).mainExtent(host.presented);
        state.leading = zone.leading;
        state.edgeResize = true;
        state.recoveryBefore = beginLayoutEdit();
        setChordDrag(std::move(state));
        graphics.setCursor(zone.vertical ? CursorKind::resizeUpDown : CursorKind::resizeLeftRight);
        context_.logger().log(LogLevel::info, "edge-drag: resize wid=" + std::to_string(zone.wid) +
                                                  " leading=" + (zone.leading ? "true" : "false"));
        return;
    }

    // A boundary between strips: its height moves, or a double click resets it.
    const StripLayout::Configuration configuration = currentLayoutConfiguration(settings());
    const auto lane = canvas.laneOf.find(zone.wid);
    std::optional<Rect> band;
    // Besides answering yes or no, this fills band. A true result also guarantees that lane is a
    // valid iterator, and the code below dereferences both without checking again.
    const bool allowed = [&] {
        if (canvas.key != host.key) return false;
        if (!canvas.lanesEnabled || canvas.laneOrder.size() < 2) return false;
        if (!settings().lanesExperiment || !tileHostingAvailable() || tileHosting.tilingPaused ||
            !display.mainAxis.isHorizontal())
            return false;
        const auto focused = canvas.focusedWindow();
        if (!focused || focused->windowID != zone.wid) return false;
        if (canvas.stackOf.count(zone.wid) || host.hidden) return false;
        if (host.resizing && graphics.pressedMouseButtons() != 0) return false;
        if (lane == canvas.laneOf.end()) return false;
        band = laneBands(canvas, lane->second, display, configuration);
        return band.has_value();
    }();
    if (!allowed) {
        grantFocusedDesktopCopy(canvas);
        return;
    }
    if (doubleClick) {
        // A double click sets the height fraction to 1.0 and starts no drag.
        setStripHeight(1.0, lane->second, canvas.key);
        grantFocusedDesktopCopy(canvas);
        return;
    }
    ChordDragState::LaneResize resize;
    resize.lane = lane->second;
    resize.bandTop = Axis(Axis::horizontal).crossMin(*band);
    resize.tileBand = StripLayout::tileBand(stripDisplay(display), configuration);
    const auto height = canvas.laneHeight.find(lane->second);
    // A lane without an entry counts as 1.0. An absent saved height stays empty, which later tells
    // clearChordDrag to erase the entry instead of writing one.
    resize.startingFraction = height != canvas.laneHeight.end() ? height->second : 1.0;
    if (const auto saved = canvas.laneSavedHeight.find(lane->second); saved != canvas.laneSavedHeight.end())
        resize.savedHeight = saved->second;
    // Holds the vertical offset as it was at the press; clearChordDrag resets it when the drag
    // ends.
    canvas.laneHeightDragOffset = canvas.verticalOffset;
    ChordDragState state;
    state.wid = zone.wid;
    state.key = canvas.key;
    state.kind = ChordDragController::Kind::resize;
    state.start = point;
    state.startPresented = host.presented;
    state.edgeResize = true;
    state.laneResize = resize;
    state.recoveryBefore = beginLayoutEdit();
    setChordDrag(std::move(state));
    graphics.setCursor(CursorKind::resizeUpDown);
}

// Ends a strip-height drag and leaves other kinds untouched. With restoreLane set, the heights
// from before the press come back and the canvas is laid out anew.
void WindowManager::clearChordDrag(bool restoreLane) {
    if (!chordDrag_ || !chordDrag_->laneResize) return;
    // The state must be copied before it is cleared, since resize refers into it until the end of
    // the method.
    const ChordDragState state = *chordDrag_;
    const ChordDragState::LaneResize& resize = *state.laneResize;
    setChordDrag(std::nullopt);
    drag.reflowTrailing.erase(state.key);
    drag.reflowSkip.erase(state.key);
    // The erase count tells whether edge zones were owed. They are published further down, once
    // the heights and layout are final.
    const bool zonesOwed = drag.heightDragZonesOwed.erase(state.key) != 0;
    const auto canvas = model.canvases.find(state.key);
    if (canvas != model.canvases.end()) {
        Canvas& held = *canvas->second;
        held.laneHeightDragOffset.reset();
        const bool stillThere =
            std::find(held.laneOrder.begin(), held.laneOrder.end(), resize.lane) != held.laneOrder.end();
        // Heights go back only if the drag had engaged and the lane still exists; otherwise the
        // write would add an entry for a removed lane. A lane pressed at 0.6 and dragged to 0.8
        // returns to 0.6.
        if (restoreLane && resize.engaged && stillThere) {
            held.laneHeight[resize.lane] = resize.startingFraction;
            if (resize.savedHeight)
                held.laneSavedHeight[resize.lane] = *resize.savedHeight;
            else
                held.laneSavedHeight.erase(resize.lane);
            if (const auto located = canvasAndDisplay(state.key)) {
                pack(*located->first, currentLayoutConfiguration(settings()), context_.logger());
                applyLayout(*located->first, located->second, {}, false, false, std::nullopt);
            }
        }
    }
    endGestureSuppression(dragSuppressionKey(state.key));
    context_.host().graphics().setCursor(CursorKind::arrow);
    if (zonesOwed) publishEdgeZones();
    // Looked up afresh, so no iterator has to survive the layout calls above.
    if (const auto again = model.canvases.find(state.key); again != model.canvases.end())
        grantFocusedDesktopCopy(*again->second);
}

// Ends a resize session first and then an edge drag, if one is running. A chord drag that is not
// an edge resize stays in progress.
void WindowManager::cancelChordDrag(std::string_view reason) {
    cancelResizeSession(reason);
    if (!chordDrag_ || !chordDrag_->edgeResize) return;
    if (chordDrag_->laneResize) {
        clearChordDrag(true);
    } else {
        const ChordDragState state = *chordDrag_;
        setChordDrag(std::nullopt);
        if (const auto host = model.tileHosts.find(state.wid); host != model.tileHosts.end())
            context_.spaceMover().setAbsoluteLevel(host->second.space, 0);
        dragCue().hide();
        hideResizeTint();
        context_.host().graphics().setCursor(CursorKind::arrow);
        // The zones are published in a later turn of the main queue, not inside this call.
        std::weak_ptr<WindowManager> weak = weak_from_this();
        context_.host().mainQueue().async([weak] {
            if (auto self = weak.lock()) self->publishEdgeZones();
        });
        scheduleDragSettle(state.key, std::nullopt, false, pressDragSettleSeconds);
        // The widths the drag gave are the user's edit: the recovery checkpoint takes them.
        endLayoutEdit(state.recoveryBefore);
    }
    if (collaborators.onResizeSessionCancelled) collaborators.onResizeSessionCancelled();
}

// Stops drags of every kind handled here and undoes the level, clip and alpha of a moved tile. The
// canvas is then settled from its key.
void WindowManager::abandonDragsForPause() {
    cancelChordDrag("pause");
    dragCue().hide();
    hideResizeTint();
    // Read after cancelChordDrag, which has already queued the settle for a width drag, and before
    // the state is cleared below. So it names only a drag that is still left.
    const std::optional<SpaceKey> key = chordDrag_ ? std::optional(chordDrag_->key) : std::nullopt;
    if (chordDrag_ && chordDrag_->kind == ChordDragController::Kind::move)
        if (const auto found = model.tileHosts.find(chordDrag_->wid); found != model.tileHosts.end()) {
            const TileHost host = found->second;
            SpaceMover& mover = context_.spaceMover();
            mover.setAbsoluteLevel(host.space, 0);
            // The shape is set again only if an empty clip was really unpinned, using the clip
            // where the host has no shape.
            mover.withRegistry([&](TileTransforms& registry) {
                if (mover.unpinEmptyClip(host.space, registry, false))
                    mover.setShape(host.space, host.shape.value_or(host.clip));
                return true;
            });
            if (mover.tileHostGate() && mover.spaceAlphaGate()) mover.performSetAlpha(host.space, 1.0F);
        }
    endGroupFollow(true);
    clearChordDrag(true);
    endNativeChordResize(Point{0, 0}, true);
    drag.nativeEdgeDrag.reset();
    setChordDrag(std::nullopt);
    drag.chordDragAway = false;
    hideDragCursorCovers();
    context_.host().graphics().setCursor(CursorKind::arrow);
    if (key) scheduleDragSettle(*key, std::nullopt, false, pressDragSettleSeconds);
}

void WindowManager::endDragsForPause() {
    abandonDragsForPause();
    drag.userTitleDrag.reset();
}

// Keeps one settle per canvas: a new call cancels the earlier one and its own window counts. With
// a delay of 0.1, calls at 0 and 0.05 seconds settle once, at 0.15. A request to restore the
// layout stays in its set even when a later call passes false.
void WindowManager::scheduleDragSettle(const SpaceKey& key, std::optional<WindowNumber> window, bool restoreLayout,
                                       double delay) {
    if (restoreLayout) drag.dragRestoreLayout.insert(key);
    if (const auto pending = drag.dragSettleWork.find(key); pending != drag.dragSettleWork.end())
        pending->second.cancel();
    std::weak_ptr<WindowManager> weak = weak_from_this();
    drag.dragSettleWork[key] = context_.host().mainQueue().after(delay, [weak, key, window] {
        if (auto self = weak.lock()) self->settleDrag(key, window);
    });
}

void WindowManager::setNativeEdgeDrag(std::optional<ChordDragController::EdgeZone> zone) {
    // Counted up on every call, even one that returns early, so an older delayed ending cannot
    // clear a newer drag. If a release queued its ending at 5 and a new drag makes it 6, the
    // ending finds a mismatch and stops.
    const std::uint32_t generation = ++drag.nativeEdgeDragGeneration;
    if (tileHosting.tilingPaused || (zone && zoom)) {
        drag.nativeEdgeDrag.reset();
        return;
    }
    if (zone) {
        revokeDesktopCopy(zone->wid, "native edge drag");
        drag.nativeEdgeDrag = zone;
        if (const auto recheck = tileHosting.resizeRechecks.find(zone->wid);
            recheck != tileHosting.resizeRechecks.end()) {
            recheck->second.cancel();
            tileHosting.resizeRechecks.erase(recheck);
        }
        context_.logger().log(LogLevel::info, "edge-drag: native resize wid=" + std::to_string(zone->wid) +
                                                  " leading=" + (zone->leading ? "true" : "false"));
        return;
    }
    // Resize notes that trail the release still see the edge drag for a moment.
    const std::optional<WindowNumber> ending =
        drag.nativeEdgeDrag ? std::optional(drag.nativeEdgeDrag->wid) : std::nullopt;
    std::weak_ptr<WindowManager> weak = weak_from_this();
    context_.host().mainQueue().after(nativeEdgeDragEndSeconds, [weak, ending, generation] {
        const auto self = weak.lock();
        if (!self || generation != self->drag.nativeEdgeDragGeneration) return;
        // An empty ending never equals a window number, so past this line it holds a value and may
        // be dereferenced.
        if (!self->drag.nativeEdgeDrag || self->drag.nativeEdgeDrag->wid != ending) return;
        self->drag.nativeEdgeDrag.reset();
        if (self->locateWindow(*ending)) self->grantFocusedDesktopCopy();
    });
}

// Works the flag out from the current state instead of toggling it, so it can be called at any
// time. A released session no longer hides the minimap.
void WindowManager::updateMinimapGestureHidden() {
    if (!collaborators.minimap) return;
    const bool hidden = (resizeSession_ && !resizeSession_->released) || (chordDrag_ && chordDrag_->edgeResize);
    collaborators.minimap->setGestureHidden(hidden);
}

}  // namespace kestrune
