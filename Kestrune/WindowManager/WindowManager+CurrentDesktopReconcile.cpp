/*
 * Reconciles the canvases currently shown that hold a window with a pending close, and reads only
 * the applications owning those windows. Each such canvas is repacked, its scroll offset corrected
 * and its layout applied if anything changed. duePendingCloses then filters the pending closes,
 * and another pass is scheduled while some remain.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"

#include <algorithm>

namespace kestrune {

namespace {

constexpr double closeRerunDelay = 0.1;
constexpr double closeContentRefreshDelay = 0.45;

std::vector<WindowNumber> closingTiledIDs(const Canvas& canvas) {
    std::vector<WindowNumber> ids;
    for (const auto& window : canvas.tiledWindows()) ids.push_back(window->windowID);
    return ids;
}

// Between 2 and 4 s after the close was recorded, and 1.5 s after the window
// was first seen missing when that falls in between.
double pendingCloseLimit(double startedAt, std::optional<double> missingSince) {
    const double base = missingSince.value_or(startedAt);
    // For a close recorded at 10 and a window never seen missing, 11.5 is raised to 12. Missing
    // since 11.2 gives 12.7, and missing since 13 gives 14.5, which is cut to 14.
    return std::min(std::max(base + 1.0 + 0.5, startedAt + 2.0), startedAt + 4.0);
}

}  // namespace

// Returns the closes still worth waiting for. An entry drops out when its window is no longer
// managed, when the number now belongs to a different element, or when its time limit has passed.
WindowManager::PendingCloses WindowManager::duePendingCloses(
    const PendingCloses& pending, const std::vector<std::shared_ptr<ManagedWindow>>& windows, double now) {
    PendingCloses due;
    for (const auto& [wid, close] : pending) {
        const auto window = std::find_if(windows.begin(), windows.end(), [&, id = wid](const auto& each) {
            return each->windowID == id && each->element == pending.at(id).element;
        });
        if (window == windows.end()) continue;
        if (now < pendingCloseLimit(close.startedAt, (*window)->missingSince)) due.emplace(wid, close);
    }
    return due;
}

void WindowManager::reconcileCurrentDesktop() {
    RefreshState& r = refreshing;
    // The send re-reads both desktops itself; a close it caused waits for the
    // ordinary refreshes.
    if (desktops.isSendingWindow) {
        r.pendingCloses.clear();
        return;
    }
    const std::vector<DisplayInfo> displays = DisplayInfo::all(context_.displayModel());
    std::vector<CanvasOnDisplay> closing;
    std::set<Pid> pids;
    for (const DisplayInfo& display : displays) {
        auto pair = currentCanvas(display);
        if (!pair) continue;
        bool holds = false;
        for (const auto& window : pair->first->windows) {
            if (!r.pendingCloses.count(window->windowID)) continue;
            holds = true;
            pids.insert(window->pid);
        }
        if (holds) closing.push_back(std::move(*pair));
    }
    // No visible canvas holds a closing window, so there is nothing to wait for and no application
    // is scanned.
    if (pids.empty()) {
        r.pendingCloses.clear();
        return;
    }

    AXClient::CandidateScan candidates = context_.axClient().candidateApplications();
    // Narrowed before the scan, so a slow application that is not involved cannot hold up the
    // close.
    std::erase_if(candidates.apps, [&](const RunningApp& app) { return !pids.count(app.pid); });
    const bool hasSpace =
        std::any_of(closing.begin(), closing.end(), [](const CanvasOnDisplay& pair) { return pair.first->key.spaceID != 0; });
    const ApplicationScan scan = enumerateApplications(candidates, hasSpace, std::nullopt);
    const StripLayout::Configuration current = currentLayoutConfiguration(settings());

    for (const auto& [canvasPtr, display] : closing) {
        Canvas& canvas = *canvasPtr;
        // Tiles, focus and offset are noted before the reconcile; the comparisons below depend on
        // the old state.
        const auto tiledBefore = closingTiledIDs(canvas);
        std::optional<WindowNumber> focusedBefore;
        if (const auto focused = canvas.focusedWindow()) focusedBefore = focused->windowID;
        const double offsetBefore = canvas.scrollOffset();

        const bool changed = reconcileLabelled(canvasPtr, display, &displays, &candidates, &scan, pids);
        // The canvas has been reconciled, but its tiles must not be moved while a tab drag
        // involves it.
        if (tileHosting.tabDrag && tileHosting.tabDrag->keys.count(canvas.key)) continue;

        // Read after the reconcile, which may have changed the active lane.
        const LaneID lane = canvas.activeLane();
        const auto widthsBefore = effectiveWidths(canvas, lane);
        const bool solo = applySoloWidth(canvas, display, true);
        const bool widthsChanged = solo && effectiveWidths(canvas, lane) != widthsBefore;
        // Follows the width change and precedes the offset calculation, so the offset is worked
        // out from the packed canvas.
        pack(canvas, current, context_.logger());

        const bool focusGone = focusedBefore && !canvas.containsWindow(*focusedBefore);
        // If the focused window went away or widths changed, the old offset no longer fits and is
        // computed anew around the present focus.
        if (canvas.focusedWindow() && (widthsChanged || focusGone)) {
            const LaneID active = canvas.activeLane();
            const auto lanes = activeLaneDisplay(canvas, display, current);
            canvas.setScrollOffset(
                StripLayout::focusOffset(lanes.strip, lanes.display, laneConfiguration(canvas, active, current)));
        } else {
            // Otherwise the view stays where it was, as far as the shorter strip allows: with
            // bounds 0 to 800, an offset of 950 becomes 800 and 300 stays.
            const auto bounds = scrollBounds(canvas, display, std::nullopt, current);
            canvas.setScrollOffset(std::min(std::max(canvas.scrollOffset(), bounds.min), bounds.max));
        }

        if (changed || closingTiledIDs(canvas) != tiledBefore || solo || canvas.scrollOffset() != offsetBefore) {
            applyLayout(canvas, display, displays, false, true, std::nullopt);
        } else {
            requestMinimapPublish(canvas, display, false, false);
            rememberWindowState(canvas);
        }
    }

    const double now = context_.host().processInfo().uptime();
    // Filtered after the reconcile, so windows it removed no longer count as pending.
    r.pendingCloses = duePendingCloses(r.pendingCloses, allManagedWindows(), now);
    if (!r.pendingCloses.empty()) scheduleCloseReconcile(closeRerunDelay);
    scheduleContentRefresh(closeContentRefreshDelay);
    publishMenuBarState();
}

}  // namespace kestrune
