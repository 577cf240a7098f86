/*
 * Finishes a drag on one canvas: takes up the pending drag state, moves windows left on another
 * display to that display's canvas, and lays the strip out again. settle drives it and reschedules
 * itself while a button is down or a resize session holds the canvas. It then calls
 * migrateDroppedWindows, which asks migrateWindow about each window; if any moved, that path lays
 * out both sides and the ordinary layout is skipped. The state lives in the window manager, so
 * flags are consumed before the layout, and suppression, title drag and layout edit are closed
 * after it.
 */
#include "Kestrune/DragSessions/DragSettlePass.hpp"
#include "Kestrune/DragSessions/DragSuppressionKey.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/DragSessions/NativeMoveObservation.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/WindowManager/DisplayOverlap.hpp"
#include "Kestrune/WindowManager/OneLineTitle.hpp"
#include "Kestrune/WindowManager/ShortUUID.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Admission/FrameEcho.hpp"
#include "KestruneRules/Groups/WindowGroups.hpp"
#include "KestruneRules/Strip/StripPlacement.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

// A window dragged, by the user or by its application, stands where the drag
// left it: when that is not where the strip last placed it, the settle's
// layout writes it again instead of taking it as already in place.
void forgetPlacementOfDragged(WindowManager& manager, Canvas& canvas, WindowNumber wid) {
    for (const auto& window : canvas.windows) {
        if (window->windowID != wid) continue;
        // Without a recorded placement there is nothing to forget, and an untiled or parked window
        // is not standing in the strip.
        if (!window->isTiled() || window->parked || !window->lastManagedRect) return;
        if (const auto host = manager.model.tileHosts.find(wid);
            host != manager.model.tileHosts.end() && host->second.admitted)
            return;
        // A frame that cannot be read leaves the record as it is, since nothing then shows that
        // the window moved.
        const auto read = manager.context().axClient().readFrame(window->element);
        if (!read || !NativeMoveObservation::readable(*read)) return;
        if (!FrameEcho::isEcho(*read, window->lastManagedRect, NativeMoveObservation::echoTolerance))
            window->lastManagedRect.reset();
        return;
    }
}

}  // namespace

double DragSettlePass::uptime() { return manager_.context().host().processInfo().uptime(); }

std::string DragSettlePass::suppressionToken(const SpaceKey& key) {
    return dragSuppressionKey(key);
}

void DragSettlePass::endDragEUISuppression(const SpaceKey& key) { manager_.endGestureSuppression(suppressionToken(key)); }

void DragSettlePass::settle(const SpaceKey& key, std::optional<WindowNumber> window) {
    ProcessContext& context = manager_.context();
    DragState& drag = manager_.drag;
    // A tab drag that covers this canvas ends the call with nothing consumed or rescheduled; the
    // pending flags stay for a later settle.
    if (const auto& tab = manager_.tileHosting.tabDrag; tab && tab->keys.count(key)) return;
    if (context.host().graphics().pressedMouseButtons() != 0) {
        // A stuck press must not keep applications' interfaces suppressed.
        const std::string token = suppressionToken(key);
        const auto& begun = manager_.scrolling.gestureSuppressBegunAt;
        // Only the suppression ends here, the waiting goes on: begun at uptime 100, it is lifted
        // at the first poll past 100 plus suppressionLimit.
        if (const auto at = begun.find(token); at != begun.end() && uptime() - at->second > suppressionLimit)
            manager_.endGestureSuppression(token);
        manager_.scheduleDragSettle(key, window, false, pollSeconds);
        return;
    }
    // Only a session on this same canvas holds the settle back. As with the pressed button, the
    // pending flags are left for the next try.
    if (const auto& session = manager_.resizeSession(); session && session->key == key) {
        manager_.scheduleDragSettle(key, window, false, pollSeconds);
        return;
    }
    // Worked out before the press is cleared further down; it decides both whether a layout edit
    // is opened and whether the press is taken.
    const bool pressHere = drag.nativePress && drag.nativePress->key == key;
    std::optional<std::vector<LayoutRecovery::Canvas>> edit;
    // Opened before any drag state or layout changes, and handed back to endLayoutEdit as the last
    // step of the settle.
    if (pressHere) edit = manager_.beginLayoutEdit();

    // erase returns how many entries it removed, so the flag is tested and consumed in one step.
    const bool restore = drag.dragRestoreLayout.erase(key) != 0;
    std::set<LaneID> pinned;
    if (const auto found = drag.dragPinnedLanes.find(key); found != drag.dragPinnedLanes.end()) {
        pinned = found->second;
        drag.dragPinnedLanes.erase(found);
    }
    drag.dragSettleWork.erase(key);
    // The hosts are copied out first because store writes to the same model that this loop is
    // walking.
    std::vector<TileHost> resizing;
    for (const auto& [wid, host] : manager_.model.tileHosts)
        if (host.key == key && host.resizing) resizing.push_back(host);
    for (TileHost& host : resizing) {
        host.resizing = false;
        manager_.model.tileHosts.store(host);
    }
    // The claim becomes the target while this settle runs and is cleared near the end. A restore
    // drops the claim without using it.
    drag.dragSettleTarget = restore ? std::nullopt : drag.dragSettleClaim;
    drag.dragSettleClaim.reset();
    // A copy of the title drag as it stands now. The live one must stay set through the layout,
    // since migrateWindow reads it, and finishUserTitleDrag compares the two at the end.
    const std::optional<DragState::TitleDrag> titleDrag = drag.userTitleDrag;
    drag.liveDragReorder.erase(key);
    if (const auto& follow = manager_.groupFollow(); follow && follow->key == key && !manager_.chordDrag())
        manager_.endGroupFollow(false);
    std::optional<NativePress> moved;
    if (pressHere) {
        // The press is cleared even when it never moved, but only one that moved counts as a drop
        // in what follows.
        const NativePress taken = *drag.nativePress;
        drag.nativePress.reset();
        if (taken.moved) moved = taken;
    }
    manager_.dragCue().hide();
    manager_.hideResizeTint();

    // A lambda, so that each early return leaves only the layout part and the closing steps after
    // it still run.
    [&] {
        if (manager_.tileHosting.tilingPaused) return;
        const auto found = manager_.canvasAndDisplay(key);
        if (!found) return;
        Canvas& canvas = *found->first;
        const DisplayInfo& display = found->second;
        const StripLayout::Configuration current = currentLayoutConfiguration(manager_.settings());
        // Restoring skips migration, so a window lying over another display stays in this canvas.
        if (restore) {
            pack(canvas, current, context.logger());
        } else {
            // True means that both sides are already packed and laid out, so focus restoring,
            // clamping and the second layout are skipped.
            if (migrateDroppedWindows(canvas, display, moved)) {
                if (manager_.collaborators.limelight) manager_.refreshLimelight();
                return;
            }
            pack(canvas, current, context.logger());
        }
        bool focusScrolled = false;
        // The strip scrolls to the focus only when the settled window is the focused one and this
        // is not a native drop. Otherwise the pinned lanes keep their scroll, merely clamped to
        // their bounds.
        if (window && !moved)
            if (const auto focused = canvas.focusedWindow(); focused && focused->windowID == *window) {
                manager_.scrollToFocus(canvas, display);
                focusScrolled = true;
            }
        if (!focusScrolled) clampPinnedLanes(canvas, display, pinned);
        std::optional<WindowNumber> raise;
        if (moved && !restore) {
            // A negative start slot means that none is known and is passed on as empty.
            const auto startSlot = moved->startSlot >= 0 ? std::optional(moved->startSlot) : std::nullopt;
            raise = manager_.restoreFocusAfterDrop(moved->wid, startSlot, moved->prior, canvas, display);
        }
        if (titleDrag) forgetPlacementOfDragged(manager_, canvas, titleDrag->wid);
        // When title drag and press name the same window, the call above has already dealt with
        // it. Both calls come before applyLayout so that it sees the cleared record.
        if (moved && !(titleDrag && titleDrag->wid == moved->wid)) forgetPlacementOfDragged(manager_, canvas, moved->wid);
        manager_.applyLayout(canvas, display, DisplayInfo::all(context.displayModel()), false, true, std::nullopt);
        // Raised only after the layout, and looked up by number, so a window no longer in the
        // canvas is simply not raised.
        if (raise)
            for (const auto& w : canvas.windows)
                if (w->windowID == *raise) {
                    manager_.raiseAndFocus(*w);
                    break;
                }
        const auto tiled = canvas.tiledWindows();
        if (moved && !restore) {
            // Stays -1 in the log when the dropped window is not among the tiled ones.
            std::int64_t slot = -1;
            for (std::size_t i = 0; i < tiled.size(); ++i)
                if (tiled[i]->windowID == moved->wid) slot = static_cast<std::int64_t>(i);
            const auto focused = canvas.focusedWindow();
            context.logger().log(LogLevel::info, "title-drag: native drop wid=" + std::to_string(moved->wid) +
                                                     " at slot " + std::to_string(slot) + " from " +
                                                     std::to_string(moved->startSlot) +
                                                     " focus=" + std::to_string(focused ? focused->windowID : 0));
        }
        context.logger().log(LogLevel::info, "resize settled: " + std::to_string(tiled.size()) + " managed");
    }();

    // Reached however the block above ended, paused tiling and a missing canvas included, so the
    // suppression does not outlive the settle.
    endDragEUISuppression(key);
    drag.dragSettleTarget.reset();
    finishUserTitleDrag(titleDrag, key);
    if (edit) manager_.endLayoutEdit(*edit);
}

// With lanes on, each lane has its own offset and one without an entry starts from 0; otherwise
// they share the single stored offset. With bounds of 0 to 500, an offset of 620 becomes 500 and
// one of 300 stays.
void DragSettlePass::clampPinnedLanes(Canvas& canvas, const DisplayInfo& display, const std::set<LaneID>& lanes) {
    const StripLayout::Configuration current = currentLayoutConfiguration(manager_.settings());
    for (const LaneID& lane : lanes) {
        const auto bounds = scrollBounds(canvas, display, lane, current);
        if (canvas.lanesEnabled) {
            const auto found = canvas.laneScroll.find(lane);
            canvas.laneScroll[lane] = bounds.clamp(found == canvas.laneScroll.end() ? 0 : found->second);
        } else {
            canvas.storedScrollOffset = bounds.clamp(canvas.storedScrollOffset);
        }
    }
}

void DragSettlePass::finishUserTitleDrag(const std::optional<DragState::TitleDrag>& seen, const SpaceKey& key) {
    auto& now = manager_.drag.userTitleDrag;
    // The live title drag is cleared only if it is still the one seen when the settle began. If
    // window 7 was seen and window 9 is being dragged now, the drag of 9 is kept.
    const bool same = (!seen && !now) || (seen && now && seen->wid == now->wid);
    if (same) now.reset();
    if (const auto canvas = manager_.model.canvases.find(key); canvas != manager_.model.canvases.end())
        manager_.grantFocusedDesktopCopy(*canvas->second);
}

// Returns true only if at least one window changed canvas, and in that case has also packed,
// scrolled and laid out the source and each destination. On false the caller still has the layout
// to do.
bool DragSettlePass::migrateDroppedWindows(Canvas& canvas, const DisplayInfo& display,
                                           const std::optional<NativePress>& press) {
    ProcessContext& context = manager_.context();
    if (manager_.tileHosting.tilingPaused) return false;
    // While recovery observes separate displays and is uncertain about this one, no window is
    // moved off it, unless recovery itself is being applied.
    if (const auto& observation = manager_.recovery.recoveryObservation;
        observation && observation->separate && !manager_.recovery.applyingRecovery &&
        observation->uncertain.count(canvas.key.displayUUID))
        return false;
    Migration migration;
    migration.displays = DisplayInfo::all(context.displayModel());
    // The focus is kept both as a window and as an index, because removing windows shifts the
    // indices.
    const auto focusedBefore = canvas.focusedWindow();
    const std::int64_t oldIndex = canvas.focusedIndex;
    std::set<WindowNumber> movedAway;
    const auto windows = canvas.windows;
    for (const auto& window : windows)
        if (const auto moved = migrateWindow(*window, canvas, display, press, migration)) movedAway.insert(*moved);
    // Removal waits until the loop is over: migrateWindow looks up the shared pointer in
    // canvas.windows, and its group check counts the windows present there.
    if (!movedAway.empty()) {
        std::erase_if(canvas.windows, [&](const auto& w) { return movedAway.count(w->windowID) != 0; });
        for (WindowNumber wid : movedAway) canvas.dropWindowReferences(wid, false);
    }
    // A flag, not a count, so several refused windows give one note. If none moved, the return
    // below leaves the ordinary settle to put them back in the strip.
    if (migration.groupRefused) manager_.showActionNote(groupStaysNote, display);
    if (migration.targets.empty()) return false;

    const auto tiled = canvas.tiledWindows();
    std::optional<std::int64_t> index;
    if (focusedBefore)
        for (std::size_t i = 0; i < tiled.size(); ++i)
            if (tiled[i]->windowID == focusedBefore->windowID) index = static_cast<std::int64_t>(i);
    const std::int64_t last = tiled.empty() ? 0 : static_cast<std::int64_t>(tiled.size()) - 1;
    // The focused window keeps the focus at its new index. If it left, the old index is clamped to
    // what remains: index 3 with three tiled windows left becomes 2.
    canvas.focusedIndex = index.value_or(std::clamp<std::int64_t>(oldIndex, 0, last));
    canvas.recordFocusSelection();
    const StripLayout::Configuration current = currentLayoutConfiguration(manager_.settings());
    manager_.applySoloWidth(canvas, display, false);
    pack(canvas, current, context.logger());
    manager_.scrollToFocus(canvas, display);
    manager_.applyLayout(canvas, display, migration.displays, false, false, std::nullopt);
    // Targets are keyed by canvas, so several windows that went to the same one cause a single
    // layout there.
    for (const auto& [key, target] : migration.targets) {
        const auto found = manager_.model.canvases.find(key);
        if (found == manager_.model.canvases.end()) continue;
        Canvas& other = *found->second;
        pack(other, current, context.logger());
        manager_.scrollToFocus(other, target);
        manager_.applyLayout(other, target, migration.displays, false, false, std::nullopt);
    }
    return true;
}

// Moves one window into the canvas of the display it was left on and returns its number, or
// returns empty with the window itself unchanged. All checks come before the first write to the
// window. On success it is in both canvases until the caller removes it from the source.
std::optional<WindowNumber> DragSettlePass::migrateWindow(ManagedWindow& window, Canvas& canvas,
                                                          const DisplayInfo& source,
                                                          const std::optional<NativePress>& press,
                                                          Migration& migration) {
    ProcessContext& context = manager_.context();
    const WindowNumber wid = window.windowID;
    // Only a window shown in its strip goes by where it is drawn: a hidden
    // application's, a minimized or a full-screen window's frame says nothing
    // of the display the user sees it on, and no placement would follow it.
    if (!window.isTiled() || window.parked) return std::nullopt;
    const auto host = manager_.model.tileHosts.find(wid);
    const bool hosted = host != manager_.model.tileHosts.end() && host->second.admitted;
    const auto& titleDrag = manager_.drag.userTitleDrag;
    // An admitted hosted tile is considered only while it is the window of the user's title drag.
    if (hosted && !(titleDrag && titleDrag->wid == wid)) return std::nullopt;
    const bool released = press && press->wid == wid;
    // A hold by recovery keeps the window here unless the user has just released it.
    if (manager_.recoveryHoldsWindow(canvas.key.displayUUID, canvas.key.spaceID, wid) && !released) return std::nullopt;
    const auto read = context.axClient().readFrame(window.element);
    if (!read || !NativeMoveObservation::readable(*read)) return std::nullopt;
    // A window still at the origin the strip gave it was moved by no one, a
    // change of its size alone included: where the strip lays it (a hosted
    // tile past its display's edge, clipped by its container) is no display
    // it was taken to.
    if (!released && window.lastManagedRect &&
        std::abs(read->minX() - window.lastManagedRect->minX()) <= NativeMoveObservation::echoTolerance &&
        std::abs(read->minY() - window.lastManagedRect->minY()) <= NativeMoveObservation::echoTolerance)
        return std::nullopt;
    Rect drawn = *read;
    // The frame read follows the native position, while the user sees the presented one, so the
    // difference is added. With native x 100 and presented x 1500, a read of 102 becomes 1502.
    if (hosted && !host->second.exclusive)
        drawn = drawn.offsetBy(host->second.presented.minX() - host->second.native.minX(),
                               host->second.presented.minY() - host->second.native.minY());

    std::optional<DisplayInfo> target;
    if (released) {
        // A drop is placed by its release point together with the drawn frame; without that point
        // no display is chosen. A window that was not dropped goes by its largest overlap, and
        // only if that is on another display.
        if (!press->release) return std::nullopt;
        target = manager_.dropDisplay(source, drawn, *press->release);
    } else if (const auto most = displayWithLargestOverlap(migration.displays, drawn);
               most && most->displayID != source.displayID) {
        target = most;
    }
    if (!target) return std::nullopt;
    // The group rules can refuse to let a single member leave. Only the flag is set here, and the
    // caller shows the note.
    if (!canvas.groupOf.empty()) {
        std::set<std::uint32_t> present;
        for (const auto& w : canvas.windows) present.insert(w->windowID);
        const WindowGroups::Action leave{WindowGroups::Action::Kind::leave, {wid}};
        if (WindowGroups::refusal(leave, canvas.groupOf, present)) {
            migration.groupRefused = true;
            return std::nullopt;
        }
    }
    const auto destination = manager_.currentCanvas(*target);
    if (!destination) return std::nullopt;
    Canvas& other = *destination->first;
    // A window not dropped by the user goes over only when the Mac took it off
    // its Desktop (most of it on the other display); one the Mac keeps there
    // stays in its strip, which puts it back, else the next refresh would take
    // it back. A hosted window only in its container goes by its frame.
    if (!released) {
        const auto spaces = context.skyLight().spacesForWindow(wid);
        const auto on = [&](SpaceId space) { return std::find(spaces.begin(), spaces.end(), space) != spaces.end(); };
        if (on(canvas.key.spaceID) && !on(other.key.spaceID)) return std::nullopt;
    }

    const Axis axis = target->mainAxis;
    if (axis == source.mainAxis) {
        const StripLayout::Configuration current = currentLayoutConfiguration(manager_.settings());
        const double outer = axis.isHorizontal() ? current.outerGapHorizontal : current.outerGapVertical;
        // The width is capped to what fits between the outer gaps: an extent of 1440 with gaps of
        // 10 leaves 1420, so a request of 1600 becomes 1420 and one of 800 stays. The floor of 1
        // keeps the result positive when the gaps exceed the extent.
        const double usable = std::max(1.0, axis.mainExtent(target->visibleFrame) - 2 * outer);
        window.requestedWidth = std::min(window.clampedRequestedWidth(), usable);
        if (window.savedWidth) window.savedWidth = std::min(*window.savedWidth, usable);
    } else {
        // A width measured along the other axis does not carry over, so the window starts with the
        // initial width for the target, and the saved width goes with the old one.
        window.requestedWidth = manager_.initialWidth(window.app, window.lastKnownTitle, *target);
        window.savedWidth.reset();
    }
    window.parked = false;
    window.parkedOrigin.reset();

    std::vector<std::uint32_t> order;
    for (const auto& w : other.windows) order.push_back(w->windowID);
    const auto focused = other.focusedWindow();
    // The slot follows the placement setting, relative to the target's focused window if there is
    // one. It is capped at the list's size so that the insertion below stays within the list.
    const std::size_t at = std::min(
        StripPlacement::insertionIndex(order, focused ? std::optional<std::uint32_t>(focused->windowID) : std::nullopt,
                                       0, manager_.settings().movedWindowPlacement()),
        other.windows.size());
    // The window arrives as a plain reference, so its shared pointer is looked up in the source
    // list; both canvases then hold the same object.
    const auto shared = [&] {
        for (const auto& w : canvas.windows)
            if (w->windowID == wid) return w;
        return std::shared_ptr<ManagedWindow>{};
    }();
    other.windows.insert(other.windows.begin() + static_cast<std::ptrdiff_t>(at), shared);

    manager_.endSmartClassification(wid);
    manager_.setSmartMembership(wid, std::nullopt);
    manager_.smartStrips.smartBlocked.erase(wid);
    if (axis == source.mainAxis && canvas.soloStretched.count(wid) && window.savedWidth)
        other.soloStretched.insert(wid);

    // A window its application moved over does not take the focus from the
    // target's focused window while the keyboard is on that one: the strip's
    // focus would leave the window keys go to. The user's dropped window does.
    WindowNumber focusTo = wid;
    if (!released && focused) {
        // Asked at most once per migration. The outer optional tells whether it was asked, the
        // inner one whether some window has the keyboard.
        if (!migration.keyboard) migration.keyboard = manager_.keyboardWindow();
        if (*migration.keyboard && (*migration.keyboard)->second == focused->windowID) focusTo = focused->windowID;
    }
    // focusedIndex counts tiled windows only, so it is searched for here after the insertion
    // instead of reusing the insertion slot.
    const auto tiled = other.tiledWindows();
    for (std::size_t i = 0; i < tiled.size(); ++i)
        if (tiled[i]->windowID == focusTo) {
            other.focusedIndex = static_cast<std::int64_t>(i);
            other.recordFocusSelection();
        }
    migration.targets.insert_or_assign(other.key, *target);
    // A move noted for the window's earlier Desktop (a new window sent to the
    // focused one, say) would keep recovery holding it off this strip's layout.
    if (released || manager_.recovery.recoveryUserMoves.contains(wid)) manager_.noteRecoveryMove(wid, other.key.spaceID);
    context.logger().log(LogLevel::info, "migrate wid=" + std::to_string(wid) + " '" + oneLineTitle(window.lastKnownTitle) + "' " +
                                             shortUUID(source.uuid) + " → " + shortUUID(target->uuid));
    return wid;
}

}  // namespace kestrune
