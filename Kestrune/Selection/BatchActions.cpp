/*
 * Carries out float, tile, minimize, close and quit on a set of windows chosen from one anchor.
 * Each action first resolves its window ids through `targets` and then locates them again before
 * acting, because a reconcile, a layout pass or a dialog in between can change which windows
 * exist. Floating works canvas by canvas, minimizing and closing window by window, and quitting
 * process by process. A batch that goes through ends in `finishBatch`; a cancelled or refused one
 * returns before it, and a single close or quit is handed to the menu's own action instead.
 */
#include "Kestrune/Selection/BatchActions.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/TileHosting/TileHostBackOff.hpp"
#include "Kestrune/WindowManager/OneLineTitle.hpp"

#include <algorithm>
#include <unordered_map>

namespace kestrune {

namespace {

std::vector<WindowNumber> batchTiledIDs(const Canvas& canvas) {
    std::vector<WindowNumber> ids;
    for (const auto& window : canvas.tiledWindows()) ids.push_back(window->windowID);
    return ids;
}

std::string count(std::size_t n) { return std::to_string(n); }

}  // namespace

void BatchActions::log(LogLevel level, const std::string& line) { manager_.context().logger().log(level, line); }

std::optional<BatchActions::Located> BatchActions::usable(WindowNumber window) {
    auto located = manager_.locateWindow(window);
    if (!located || manager_.updateNativeFullscreenOwnership(*located->window, false, false)) return std::nullopt;
    return located;
}

// Candidates keep the order their selection gives them: the switcher's own order when it has a
// selection, else the strip order of the anchor's canvas. The filter at the end can remove every
// one, the anchor included, so callers must handle an empty result.
std::vector<WindowNumber> BatchActions::targets(WindowNumber anchor) {
    std::vector<WindowNumber> candidates;
    if (const auto& mirrored = manager_.notes.switcherSelection) {
        candidates = mirrored->selection.targets(anchor, mirrored->order);
    } else {
        const auto located = manager_.locateWindow(anchor);
        // This return skips the filter below, so a caller can receive an id that is on no canvas
        // and must still check its own lookup.
        if (!located) return {anchor};
        candidates = located->canvas->selection.targets(anchor, batchTiledIDs(*located->canvas));
    }
    // Where each window is, found in one walk of the canvases: on the first
    // canvas holding it, as `locateWindow` finds it.
    struct Slot {
        // Kept apart from `located` so that a window found on a canvas whose display can't be
        // resolved stays without a location, and a later canvas holding the same id does not
        // supply one.
        bool seen = false;
        std::optional<Located> located;
    };
    std::unordered_map<WindowNumber, Slot> where;
    where.reserve(candidates.size());
    // A repeated id shares one slot. Every candidate gets an entry here, which is what lets the
    // filter below use `at`.
    for (WindowNumber id : candidates) where.try_emplace(id);
    DisplayModel& displays = manager_.context().displayModel();
    for (const auto& [key, canvas] : manager_.model.canvases) {
        // The outer optional tells whether the display has been looked up yet, the inner one
        // whether it was found. The lookup thus runs at most once per canvas, and not at all for a
        // canvas that holds no candidate.
        std::optional<std::optional<DisplayInfo>> display;
        for (std::size_t i = 0; i < canvas->windows.size(); ++i) {
            const auto found = where.find(canvas->windows[i]->windowID);
            if (found == where.end() || found->second.seen) continue;
            found->second.seen = true;
            if (!display) display = displayInfoForUUID(displays, key.displayUUID);
            if (*display)
                found->second.located = Located{canvas, **display, static_cast<std::int64_t>(i), canvas->windows[i]};
        }
    }
    // Drops candidates without a location and those native full screen claims. The order of the
    // remaining ones is unchanged.
    std::erase_if(candidates, [&](WindowNumber id) {
        const auto& located = where.at(id).located;
        return !located || manager_.updateNativeFullscreenOwnership(*located->window, false, false);
    });
    return candidates;
}

std::map<SpaceKey, std::vector<BatchActions::Located>> BatchActions::groupedByCanvas(
    const std::vector<Located>& located) {
    std::map<SpaceKey, std::vector<Located>> grouped;
    for (const Located& target : located) grouped[target.canvas->key].push_back(target);
    return grouped;
}

void BatchActions::toggleFloat(WindowNumber anchor) {
    const std::vector<WindowNumber> ids = targets(anchor);
    if (ids.empty()) return;
    const auto anchored = manager_.locateWindow(anchor);
    if (!anchored) {
        log(LogLevel::warn, "batch float: wid=" + std::to_string(anchor) + " not on any canvas");
        return;
    }
    manager_.navigationWake(anchored->display.uuid);
    // The anchor alone decides the direction for the whole batch. With a tiled anchor, a batch of
    // tile, float, tile floats the first and third windows and leaves the second as it is. The
    // value is read before any switch, since the anchor's own state changes with the batch.
    const bool anchorWasFloating = anchored->window->isFloating();
    const std::string mode = anchorWasFloating ? "tile" : "float";

    // An id that can't be located is left out here, yet it is still counted as refused at the end.
    std::vector<Located> located;
    for (const WindowNumber id : ids)
        if (auto found = manager_.locateWindow(id)) located.push_back(std::move(*found));
    for (const Located& target : located) manager_.snoozeSelectionNoted(*target.window);
    // The setter refreshes the minimaps when the anchor's Desktop changed.
    manager_.setFlowAnchorID(anchor);

    for (const auto& [key, onCanvas] : groupedByCanvas(located)) {
        std::vector<std::shared_ptr<ManagedWindow>> windows;
        for (const Located& target : onCanvas) windows.push_back(target.window);
        // The records stay alive through the layout pass whatever it forgets.
        const std::shared_ptr<Canvas> canvas = onCanvas.front().canvas;
        // Each group was created by adding a window to it, so the first one always exists, and its
        // display stands for the whole canvas.
        const DisplayInfo display = onCanvas.front().display;
        const std::int64_t switched = setFloating(windows, !anchorWasFloating, *canvas, display);
        log(LogLevel::info, "batch " + mode + ": " + std::to_string(switched) + "/" + count(onCanvas.size()) +
                                " windows on space " + std::to_string(key.spaceID));
    }

    // Counts from the windows' state after all canvases are done, not from the numbers
    // `setFloating` returned. A window that is gone or still in the anchor's old state is refused:
    // with three targets and one still tiled after a float, the log says 1/3 and `finishBatch` is
    // skipped, although the other two have switched.
    std::size_t refused = 0;
    for (const WindowNumber id : ids) {
        const auto now = manager_.locateWindow(id);
        if (!now || now->window->isFloating() == anchorWasFloating) ++refused;
    }
    if (refused > 0) {
        log(LogLevel::info,
            "batch " + mode + ": " + count(refused) + "/" + count(ids.size()) + " refused, selection kept");
        return;
    }
    manager_.finishBatch(anchor, ids.size() > 1);
}

std::int64_t BatchActions::setFloating(const std::vector<std::shared_ptr<ManagedWindow>>& windows, bool floating,
                                       Canvas& canvas, const DisplayInfo& display) {
    // Taken before any window changes, because `focusedIndex` counts tiled windows and shifts when
    // one joins or leaves them.
    const Canvas::WindowRef focusedBefore = canvas.focusedWindow();
    std::vector<std::shared_ptr<ManagedWindow>> candidates;
    for (const auto& window : windows) {
        if (manager_.updateNativeFullscreenOwnership(*window, false, false)) continue;
        if (window->isFloating() == floating) continue;
        // Only the way back to a tile can be turned down by this check; floating needs no such
        // permission.
        if (!floating && !manager_.canTile(*window)) continue;
        candidates.push_back(window);
    }
    // While the tile overview is held nothing is switched, and `toggleFloat` then finds the
    // windows in their old state and reports them as refused.
    if (manager_.tileHosting.tileOverviewHeld) return 0;

    // The edit opens when this object is built and closes in its destructor, so each return below
    // ends it, the failed release included. `manager` must stay declared before `before`, whose
    // initialiser uses it: members are initialised in declaration order.
    struct LayoutEdit {
        WindowManager& manager;
        std::vector<LayoutRecovery::Canvas> before = manager.beginLayoutEdit();
        ~LayoutEdit() { manager.endLayoutEdit(before); }
    } edit{manager_};
    // A released host takes its window's pointer zones with it; with no tile left to place, no
    // placement publishes them again.
    const TileHostBackOff backOff(manager_);
    const bool zoned = std::any_of(candidates.begin(), candidates.end(),
                                   [&](const auto& window) { return backOff.hasPointerZone(window->windowID); });
    // Windows released before a failing one stay tiles until the next layout pass hosts them again.
    for (const auto& window : candidates)
        if (!manager_.releaseTileHost(window->windowID, std::nullopt, false)) {
            // All hosts are released before the first window is switched, so a failure returns
            // with no window half changed. Hosts released earlier in the loop have already taken
            // their zones with them, so the zones are published again here too.
            if (zoned) manager_.publishEdgeZones();
            return 0;
        }

    // Besides the flag itself, each window loses what belonged to its former state: smart strip
    // membership and block, parking, and its hold on the canvas. Leaving one of these behind would
    // carry it into the new state.
    for (const auto& window : candidates) {
        window->setFloating(floating);
        if (floating)
            window->nativeFullscreenResumed = false;
        else
            window->lastFloatFocus.reset();
        manager_.endSmartClassification(window->windowID);
        manager_.setSmartMembership(window->windowID, std::nullopt);
        manager_.smartStrips.smartBlocked.erase(window->windowID);
        manager_.stateMemory().setSmartStripID(std::nullopt, window->windowID);
        window->parked = false;
        window->parkedOrigin.reset();
        log(LogLevel::info, std::string(floating ? "float" : "manage") + " wid=" + std::to_string(window->windowID) +
                                " '" + oneLineTitle(window->lastKnownTitle) + "' (batch)");
        canvas.releaseHold(window->windowID);
    }

    // Focus follows the window, not the position: with tiles A, B, C and C focused at index 2,
    // floating A puts C at index 1.
    const auto index = focusedBefore ? canvas.tiledIndex(focusedBefore) : std::nullopt;
    if (index) {
        canvas.focusedIndex = *index;
    } else {
        // The focused window is no longer a tile, so the old index is limited to the last one: if
        // C at index 2 floats and A and B remain, min(2, 1) = 1 picks B. With no tiles left the
        // limit is 0.
        const auto tiled = static_cast<std::int64_t>(canvas.tiledWindows().size());
        canvas.focusedIndex = std::min(canvas.focusedIndex, std::max<std::int64_t>(0, tiled - 1));
    }
    canvas.recordFocusSelection();
    // Widths are settled before packing, and packing comes before the scroll and the layout pass,
    // since each step works on what the one before it left in the canvas.
    manager_.applySoloWidth(canvas, display, false);
    pack(canvas, currentLayoutConfiguration(manager_.settings()), manager_.context().logger());
    manager_.scrollToFocus(canvas, display);
    manager_.applyLayout(canvas, display, {}, false, true, std::nullopt);
    if (zoned) manager_.publishEdgeZones();

    // Centring waits until the layout pass is over. Each window gets the next cascade number, 0,
    // 1, 2 and so on, in target order.
    if (floating) {
        std::int64_t cascade = 0;
        for (const auto& window : candidates) manager_.centerFloatingWindow(*window, display, cascade++);
    }
    // Windows skipped by the filter are not in this number, so it can be lower than the number
    // passed in, and 0 when all were already in the wanted state.
    return static_cast<std::int64_t>(candidates.size());
}

void BatchActions::minimize(WindowNumber anchor) {
    const std::vector<WindowNumber> ids = targets(anchor);
    if (ids.empty()) return;
    const auto anchored = manager_.locateWindow(anchor);
    if (!anchored) return;
    manager_.navigationWake(anchored->display.uuid);
    // Brings the anchor's canvas up to date after the targets were chosen. A target may disappear
    // in doing so, hence the fresh `usable` lookup for each id below.
    manager_.reconcileLabelled(anchored->canvas, anchored->display, nullptr, nullptr, nullptr, std::nullopt);

    std::size_t minimized = 0;
    Accessibility& accessibility = manager_.context().host().accessibility();
    for (const WindowNumber id : ids) {
        const auto target = usable(id);
        if (!target || target->window->minimized) continue;
        // Not verified: the reconcile loop sees the window leave the strip.
        (void)accessibility.setAttribute(target->window->element, "AXMinimized", AXValue(true));
        // Counts requests sent, not windows seen to minimize, as the result of the write is not
        // looked at. Windows already minimized are passed over and not counted.
        ++minimized;
    }
    log(LogLevel::info, "batch minimize: " + count(minimized) + "/" + count(ids.size()) + " windows");
    manager_.finishBatch(anchor, ids.size() > 1);
}

void BatchActions::close(WindowNumber anchor) {
    const std::vector<WindowNumber> ids = targets(anchor);
    if (ids.empty()) return;
    // A single window takes the menu's own path, without the batch question and without
    // `finishBatch`.
    if (ids.size() == 1) {
        manager_.menuCloseWindow(ids.front());
        return;
    }
    // The dialog calls `willPresentModal` itself before it shows.
    if (!manager_.confirmCloseWindows(static_cast<std::int64_t>(ids.size()))) {
        log(LogLevel::info, "batch close: cancelled by user (" + count(ids.size()) + " windows)");
        return;
    }
    // Counts only the presses that reported success; a window that can't be located any more, or
    // that native full screen has claimed, lowers the number but does not stop the rest.
    std::size_t closed = 0;
    AXClient& ax = manager_.context().axClient();
    for (const WindowNumber id : ids)
        if (const auto target = usable(id); target && ax.pressCloseButton(target->window->element)) ++closed;
    log(LogLevel::info, "batch close: " + count(closed) + "/" + count(ids.size()) + " windows");
    manager_.finishBatch(anchor, true);
}

void BatchActions::quit(WindowNumber anchor) {
    const std::vector<WindowNumber> ids = targets(anchor);
    if (ids.empty()) return;
    if (ids.size() == 1) {
        manager_.menuQuitApp(ids.front());
        return;
    }
    // Keyed by process, so an app with several windows is asked about once: three windows of two
    // apps make the dialog say 2.
    std::map<Pid, RunningApp> apps;
    // Holding the shared pointers keeps these records alive through the dialog, so a new record
    // can't reuse an old one's address and pass the identity test below.
    std::map<WindowNumber, std::shared_ptr<ManagedWindow>> records;
    for (const WindowNumber id : ids)
        if (const auto located = manager_.locateWindow(id)) {
            apps.emplace(located->window->app.pid, located->window->app);
            records.emplace(id, located->window);
        }
    if (apps.empty()) {
        log(LogLevel::info, "batch quit: no resolvable target");
        return;
    }
    if (!manager_.confirmQuitApps(static_cast<std::int64_t>(apps.size()))) {
        log(LogLevel::info, "batch quit: cancelled or nothing to quit");
        return;
    }

    // The dialog ran the main queue: what closed, changed number or went
    // full screen meanwhile quits nothing.
    Accessibility& accessibility = manager_.context().host().accessibility();
    // Built afresh after the dialog rather than reusing `apps`, so it can only hold processes that
    // still have a target passing all the checks.
    std::map<Pid, RunningApp> quitting;
    for (const WindowNumber id : ids) {
        const auto located = manager_.locateWindow(id);
        const auto stored = records.find(id);
        if (!located || stored == records.end() || located->window != stored->second) continue;
        const auto number = axWindowNumber(accessibility, located->window->element);
        // The number is read again from the window's element and must still equal the id. An
        // unreadable number or 0 drops the window.
        if (!number || *number == 0 || *number != id) continue;
        if (manager_.updateNativeFullscreenOwnership(*located->window, false, false)) continue;
        // One window that passes is enough to quit its whole app, even if the app's other targets
        // were dropped; later windows of the same process add nothing.
        quitting.emplace(located->window->pid, located->window->app);
    }
    Workspace& workspace = manager_.context().host().workspace();
    // Runs in process id order, not target order. When every window was dropped the loop does
    // nothing, and the batch is still finished below.
    for (const auto& [pid, app] : quitting) {
        const std::optional<std::string>& name = app.localizedName;
        log(LogLevel::info, "batch quit: '" + (name && !name->empty() ? oneLineTitle(*name) : std::string("?")) + "'");
        (void)workspace.terminate(pid);
    }
    manager_.finishBatch(anchor, true);
}

}  // namespace kestrune
