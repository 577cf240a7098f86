/*
 * Turns an index move, a new width or a whole lane order into changes on a Canvas and then into a
 * new layout. The two minimap entry points work on the canvas that reconciledForMinimap returns
 * for a display, while the switcher names a display and Space and may therefore address a desktop
 * that is not showing. Such an edit still updates and packs the model, but scrolling, applying the
 * layout and granting a desktop copy are left to the showing desktop. An order that cannot be
 * applied in full yet is stored as a pending arrangement under its SpaceKey.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Canvas/WindowClass.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/WindowManager/ShortUUID.hpp"
#include "KestruneRules/Stack/StackEdit.hpp"
#include "KestruneRules/Strip/StripReorder.hpp"

#include <algorithm>
#include <cmath>
#include <set>

// Strip edits that arrive whole from the minimap and the switcher. Each is
// one layout edit, ended on every way out.

namespace kestrune {

namespace {

// Floor for a width asked for from the minimap. It gives way on a display too small to hold it, as
// the bounds in minimapResizeWindow show.
constexpr double minimapMinimumWidth = 240;

// Keeps the order of the list, so two results can be compared directly to tell whether an order
// changed.
std::vector<WindowNumber> minimapReorderIDs(const Canvas::WindowList& windows) {
    std::vector<WindowNumber> ids;
    ids.reserve(windows.size());
    for (const auto& window : windows) ids.push_back(window->windowID);
    return ids;
}

}  // namespace

// Both indexes count from the start of the active lane, not of the whole strip. The drag-reorder
// setting is checked before the edit opens, so that early return has nothing to close.
void WindowManager::minimapReorder(const std::string& displayUUID, std::int64_t from, std::int64_t to) {
    if (!settings().dragReorder()) return;
    // The edit opens ahead of the reconciling lookup, so whatever that lookup changes on the
    // canvas falls inside the same edit.
    const auto before = beginLayoutEdit();
    const auto current = reconciledForMinimap(displayUUID);
    if (!current) {
        endLayoutEdit(before);
        return;
    }
    Canvas& canvas = *current->first;
    // The reorder wants strip-wide indexes. With the active lane starting at 5, a move from 1 to 3
    // becomes 6 to 8; without lanes the offset is 0 and the indexes pass unchanged.
    const std::int64_t laneStart = canvas.lanesEnabled ? canvas.laneStartIndex(canvas.activeLane()) : 0;
    if (reorderTile(canvas, current->second, laneStart + from, laneStart + to, true, true, true, false))
        context_.logger().log(LogLevel::info, "minimap reorder " + std::to_string(from) + "\u2192" +
                                                  std::to_string(to) + " (lane offset " + std::to_string(laneStart) +
                                                  ") on display " + shortUUID(displayUUID));
    endLayoutEdit(before);
}

// Gives one tiled window a new size along the display's main axis, which is height on a vertical
// strip in spite of the name. With anchorFar the strip is scrolled by the growth as well, so the
// far edge keeps its place on screen and the near edge moves.
void WindowManager::minimapResizeWindow(const std::string& displayUUID, WindowNumber window, double width,
                                        bool anchorFar) {
    context_.tileFrameMeter().mark("resize", context_.host().processInfo().uptime());
    const auto before = beginLayoutEdit();
    // Outside input: a width that is no number changes nothing.
    const auto current = std::isfinite(width) ? reconciledForMinimap(displayUUID) : std::nullopt;
    if (!current) {
        endLayoutEdit(before);
        return;
    }
    Canvas& canvas = *current->first;
    const DisplayInfo& display = current->second;
    const Canvas::WindowList tiled = canvas.tiledWindows();
    const auto found = std::find_if(tiled.begin(), tiled.end(), [&](const auto& w) { return w->windowID == window; });
    if (found == tiled.end()) {
        context_.logger().log(LogLevel::warn, "minimap resize: wid=" + std::to_string(window) +
                                                  " not a tiled window on display " + shortUUID(displayUUID));
        endLayoutEdit(before);
        return;
    }
    ManagedWindow& managed = **found;
    const StripLayout::Configuration configuration = currentLayoutConfiguration(settings());
    const bool horizontal = display.mainAxis.isHorizontal();
    const double usable = horizontal ? display.visibleFrame.size.width : display.visibleFrame.size.height;
    const double gap = horizontal ? configuration.outerGapHorizontal : configuration.outerGapVertical;
    // The upper bound is applied last and so wins over the minimum. With 1000 usable and gaps of
    // 10, a request of 100 becomes 240 and one of 2000 becomes 980; with 200 usable the result is
    // 180. The inner 1.0 keeps the bound positive when the gaps use up the whole frame. std::clamp
    // would not do here, since its low bound must not exceed its high one.
    const double target = std::min(std::max(width, minimapMinimumWidth), std::max(usable - 2 * gap, 1.0));
    const double was = managed.clampedRequestedWidth();
    // A change of half a unit or less counts as none, which spares the thumbnail, the packing and
    // the layout.
    if (std::abs(target - was) <= 0.5) {
        endLayoutEdit(before);
        return;
    }
    managed.requestedWidth = target;
    // A stored limit that the new width crosses is dropped, and one it respects stays. With a
    // target of 600, a maxMain of 500 is reset while one of 700 is kept.
    if (managed.maxMain && *managed.maxMain < target) managed.maxMain.reset();
    if (managed.minMain && *managed.minMain > target) managed.minMain.reset();
    managed.savedWidth.reset();
    // The cached thumbnail and any capture still running belong to the old size.
    thumbnailCache().remove(window);
    captureTasks().cancel(window);
    // Packing has to come before scrollBounds below, so that the bounds are worked out from the
    // canvas with its new width.
    pack(canvas, configuration, context_.logger());
    if (anchorFar) {
        // Growing from 400 to 500 with the scroll at 50 asks for 150: the contents shift back by
        // the 100 gained, which holds the far edge still. Near the ends of the strip the clamp
        // wins and the edge moves after all.
        const double delta = target - was;
        const auto lane = canvas.laneOf.find(window);
        // With lanes on, a lane scrolls by its own entry, and a missing entry counts as 0. A
        // window without a lane entry falls back to the canvas-wide offset.
        if (canvas.lanesEnabled && lane != canvas.laneOf.end()) {
            const auto bounds = scrollBounds(canvas, display, lane->second, configuration);
            const auto stored = canvas.laneScroll.find(lane->second);
            const double present = stored != canvas.laneScroll.end() ? stored->second : 0;
            canvas.laneScroll[lane->second] = bounds.clamp(present + delta);
        } else {
            const auto bounds = scrollBounds(canvas, display, std::nullopt, configuration);
            canvas.setScrollOffset(bounds.clamp(canvas.scrollOffset() + delta));
        }
    }
    applyLayout(canvas, display, {}, false, true, std::nullopt);
    context_.logger().log(LogLevel::info, "minimap resize wid=" + std::to_string(window) + " \u2192 " +
                                              std::to_string(static_cast<std::int64_t>(std::lround(target))) +
                                              "px on " + shortUUID(displayUUID) +
                                              " anchorFar=" + (anchorFar ? "true" : "false"));
    endLayoutEdit(before);
}

// Applies an order for the lane of the moved window. The order may name windows that are gone,
// repeated or in other lanes, and may leave some out; the merge below settles all of these.
void WindowManager::reorderFromSwitcher(const SwitcherReorder& request) {
    if (!settings().dragReorder()) return;
    const auto before = beginLayoutEdit();
    const SpaceKey key{request.displayUUID, request.spaceID};
    const auto& order = request.resultingOrder;
    const auto found = canvasAndDisplay(key);
    if (!found) {
        setPendingArrangement(order, key, StripPlacement::FirstVisitOrderSource::authoritative);
        context_.logger().log(LogLevel::info, "switcher reorder (pending, no canvas/display): space=" +
                                                  std::to_string(request.spaceID) + " on " +
                                                  shortUUID(request.displayUUID) + " \u2014 " +
                                                  std::to_string(order.size()) + " ids");
        endLayoutEdit(before);
        return;
    }
    Canvas& canvas = *found->first;
    const DisplayInfo& display = found->second;
    const Canvas::WindowList tiled = canvas.tiledWindows();
    const auto isMoved = [&](const auto& w) { return w->windowID == request.movedID; };
    // The canvas does not hold the moved window as a tile, so its list cannot be trusted for this
    // order. The order is stored for later and the canvas is left alone.
    if (std::none_of(tiled.begin(), tiled.end(), isMoved)) {
        setPendingArrangement(order, key, StripPlacement::FirstVisitOrderSource::authoritative);
        context_.logger().log(LogLevel::info, "switcher reorder (pending, stale canvas): space=" +
                                                  std::to_string(request.spaceID) + " \u2014 " +
                                                  std::to_string(order.size()) + " ids");
        endLayoutEdit(before);
        return;
    }
    // The stored order can be dropped once the canvas has been reconciled and holds every window
    // named. Otherwise it is kept in addition to the edit below, so windows still to come can find
    // their places.
    const bool everyOnCanvas =
        std::all_of(order.begin(), order.end(), [&](WindowNumber id) { return canvas.containsWindow(id); });
    if (canvas.firstReconciledAt && everyOnCanvas)
        clearPendingArrangement(key);
    else
        setPendingArrangement(order, key, StripPlacement::FirstVisitOrderSource::authoritative);

    const auto laneEntry = canvas.laneOf.find(request.movedID);
    const LaneID lane = laneEntry != canvas.laneOf.end() ? laneEntry->second : LaneID::defaultLane();
    const std::vector<WindowNumber> present =
        minimapReorderIDs(canvas.lanesEnabled ? canvas.windowsInLane(lane) : tiled);
    const std::set<WindowNumber> presentSet(present.begin(), present.end());
    const std::set<WindowNumber> named(order.begin(), order.end());
    std::vector<WindowNumber> reordered;
    // Named windows of this lane come first, each once, and the unnamed ones follow in their
    // present order. With 1, 2, 3, 4 present and an order of 3, 9, 1, 3, the result is 3, 1, 2, 4.
    for (WindowNumber id : order)
        if (presentSet.count(id) && std::find(reordered.begin(), reordered.end(), id) == reordered.end())
            reordered.push_back(id);
    for (WindowNumber id : present)
        if (!named.count(id)) reordered.push_back(id);
    // No reorder is needed, but the pending arrangement has already been set or cleared above, and
    // that stays.
    if (reordered == present) {
        endLayoutEdit(before);
        return;
    }

    const auto shown = context_.skyLight().managedDisplayCurrentSpace(request.displayUUID);
    const bool isCurrent = shown && *shown == request.spaceID;
    Canvas::WindowRef focusTarget;
    // On the showing desktop focus goes to the moved window; the search cannot fail, as its
    // absence was ruled out above. On any other desktop the window that had focus there keeps it.
    if (isCurrent) {
        const auto moved = std::find_if(tiled.begin(), tiled.end(), isMoved);
        focusTarget = *moved;
    } else {
        focusTarget = canvas.focusedWindow();
    }

    const Canvas::WindowList members = canvas.laneMembers(lane);
    const bool suspended =
        std::any_of(members.begin(), members.end(), [](const auto& w) { return w->nativeFullscreenSuspended; });
    // When a lane member is suspended in native full screen, the order is applied as columns for
    // this lane, with stacked windows first brought together, instead of rewriting the canvas's
    // window list.
    if (suspended) {
        const auto columns = StackEdit::columns(StackEdit::contiguous(reordered, canvas.stackOf), canvas.stackOf);
        ProcessInfo& info = context_.host().processInfo();
        canvas.applyColumns(columns, lane, std::nullopt, false, [&info] { return info.newUUID(); });
    } else {
        std::vector<WindowNumber> target = reordered;
        // applyOrder gets the order of all lanes, not just this one. With lanes holding 1, 2 and
        // 3, 4, and the second reordered to 4, 3, the target is 1, 2, 4, 3.
        if (canvas.lanesEnabled && canvas.laneOrder.size() > 1) {
            target.clear();
            for (const LaneID& each : canvas.laneOrder) {
                if (each == lane) {
                    target.insert(target.end(), reordered.begin(), reordered.end());
                    continue;
                }
                for (const auto& w : canvas.windowsInLane(each)) target.push_back(w->windowID);
            }
        }
        // Taken before the list is replaced, because the group board needs the former order to
        // settle against.
        const std::vector<WindowNumber> allBefore = minimapReorderIDs(canvas.windows);
        canvas.windows = StripReorder::applyOrder(
            canvas.windows, [](const Canvas::WindowRef& w) { return w->windowID; },
            [](const Canvas::WindowRef& w) { return WindowClass::tiled(*w); }, target);
        if (!canvas.groupOf.empty()) {
            GroupBoard board = canvas.groupBoard();
            board.settle(allBefore);
            canvas.applyGroupBoard(board);
        }
    }

    // The reorder may have shifted positions, so the focus index is looked up again from the
    // window itself. The flow anchor belongs to what is on screen and is left alone for a desktop
    // that is not showing.
    if (focusTarget)
        if (const auto index = canvas.tiledIndex(focusTarget)) {
            canvas.focusedIndex = *index;
            canvas.recordFocusSelection();
            if (isCurrent) setFlowAnchorID(focusTarget->windowID);
        }
    const StripLayout::Configuration configuration = currentLayoutConfiguration(settings());
    pack(canvas, configuration, context_.logger());
    if (isCurrent) {
        scrollToFocus(canvas, display);
        // Set for the length of this one layout pass, so later passes do not treat the window as
        // the one being settled.
        drag.dragSettleTarget = request.movedID;
        applyLayout(canvas, display, {}, false, true, std::nullopt);
        drag.dragSettleTarget.reset();
        grantFocusedDesktopCopy(canvas);
    }
    context_.logger().log(LogLevel::info, "switcher reorder lane '" + lane.raw + "' on space " +
                                              std::to_string(request.spaceID) +
                                              " (current=" + (isCurrent ? "true" : "false") + ")");
    endLayoutEdit(before);
}

}  // namespace kestrune
