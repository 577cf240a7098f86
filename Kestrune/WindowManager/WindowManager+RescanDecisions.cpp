/*
 * Decides whether a canvas must be scanned again, records focus changes in the app-hide views, and
 * runs reconcile under an operation label. The first two share the refreshing state:
 * canvasNeedsRescan only reads it, while recordAppHideFocusChange writes to its appHideViews.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"

namespace kestrune {

bool WindowManager::canvasNeedsRescan(const Canvas& canvas, const DisplayInfo& display, double maxAge) {
    // Nothing is rescanned under a captured strip picture being scrolled.
    if (snapshotScroll().isActive()) return false;
    const RefreshState& r = refreshing;
    // Refresh work that is the navigation heal itself does not force a rescan; other pending
    // refresh work does.
    const bool healPending = r.refreshWork && focus.navHealRefresh && *r.refreshWork == *focus.navHealRefresh;
    if (r.refreshWork && !healPending) return true;
    for (const auto& window : canvas.windows)
        if (r.pendingCloses.count(window->windowID)) return true;
    // Settle work without a scope concerns every display; with one, only the displays it names.
    if (r.settleReconcileWork && (!r.settleReconcileScope || r.settleReconcileScope->count(canvas.key.displayUUID)))
        return true;
    const double now = context_.host().processInfo().uptime();
    // The age test is strict: with maxAge 5 and a last reconcile at 100, uptime 105 passes and 106
    // rescans.
    if (!canvas.lastReconciledAt || now - *canvas.lastReconciledAt > maxAge) return true;
    // An unreadable current space counts as changed, so doubt leads to a rescan.
    const auto current = context_.skyLight().managedDisplayCurrentSpace(display.uuid);
    return !current || *current != canvas.key.spaceID;
}

void WindowManager::recordAppHideFocusChange(const AXClient::FocusedWindow& focused) {
    auto& views = refreshing.appHideViews;
    if (views.empty()) return;
    const auto front = context_.host().workspace().frontmostApplication();
    if (!front) return;
    // A failed read says nothing about focus, unlike a successful read that found no window, which
    // continues with an empty element.
    if (focused.outcome == AXClient::FocusedWindow::Outcome::unreadable) return;
    const Pid frontPID = front->pid;
    const std::optional<AXElement> element =
        focused.outcome == AXClient::FocusedWindow::Outcome::window ? focused.element : std::nullopt;
    // The loop edits a copy of the map, so each changed desktop has to be written back below.
    for (auto& [key, desktop] : std::map(views)) {
        if (desktop.count(frontPID)) continue;
        for (auto& [pid, view] : desktop) {
            if (view.focusChanged) continue;
            if (!view.fallbackPID) {
                view.fallbackPID = frontPID;
                view.fallbackFocus = element;
            } else {
                // The first sighting is the baseline. With baseline pid 300, a later pid 412 marks
                // a change; pid 300 again does so only if a window was read and it differs from,
                // or was missing in, the baseline.
                view.focusChanged = frontPID != *view.fallbackPID ||
                                    (element && (!view.fallbackFocus || !(*view.fallbackFocus == *element)));
            }
        }
        views[key] = desktop;
    }
}

bool WindowManager::reconcileLabelled(const std::shared_ptr<Canvas>& canvas, const DisplayInfo& display,
                                      const std::vector<DisplayInfo>* displays,
                                      const AXClient::CandidateScan* candidates, const ApplicationScan* scan,
                                      const std::optional<std::set<Pid>>& refreshingPIDs) {
    MainThreadOperationLabels& labels = context_.operationLabels();
    const bool labelled = labels.push("reconcile space=" + std::to_string(canvas->key.spaceID) +
                                      (candidates ? "" : " scan"));
    const bool forgot = reconcile(canvas, display, displays, candidates, scan, refreshingPIDs);
    // Pop only what was pushed, or an outer operation's label would be removed.
    if (labelled) labels.pop();
    return forgot;
}

}  // namespace kestrune
