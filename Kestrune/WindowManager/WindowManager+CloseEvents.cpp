/*
 * Turns window-destroyed events and application exits into entries in refreshing.pendingCloses and
 * one coalesced reconcile of the current desktop. Both handlers record each closing window with
 * its element and the time, then call scheduleCloseReconcile, whose timer runs
 * reconcileCurrentDesktop. No window is removed from the model here.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Overlays/BorderController.hpp"
#include "Kestrune/WindowManager/OneLineTitle.hpp"

#include <string>

namespace kestrune {

namespace {

constexpr double closeEventRefreshDelay = 0.15;
// A canvas reconciled this recently judged its windows on fresh evidence; an
// older one may hold strikes from before the close that would remove a
// sibling too early.
constexpr double closeFreshEvidenceSeconds = 3.0;

void clearEvidenceForClose(ManagedWindow& window) {
    window.missingPasses = 0;
    window.missingSince.reset();
}

}  // namespace

void WindowManager::handleWindowDestroyed(const AXElement& element) {
    // Scheduled before the lookup, so an element that matches no managed window still leads to a
    // refresh.
    scheduleRefresh(false, false, closeEventRefreshDelay);
    const auto window = managedWindow(element);
    if (!window) return;
    const WindowNumber wid = window->windowID;
    context_.logger().log(LogLevel::info, "close event wid=" + std::to_string(wid) + " '" +
                                              oneLineTitle(window->lastKnownTitle) +
                                              "' hosted=" + (model.tileHosts.count(wid) ? "true" : "false"));
    auto& pending = refreshing.pendingCloses;
    // A repeated event for the same window keeps the first time and doesn't wipe the evidence
    // gathered since.
    if (!pending.count(wid)) {
        const double now = context_.host().processInfo().uptime();
        pending[wid] = RefreshState::PendingClose{element, now};
        for (const auto& [key, canvas] : model.canvases) {
            // A canvas reconciled 2 seconds ago is left as it is; one reconciled 5 seconds ago, or
            // never, has the missing counts of this application's windows reset.
            if (canvas->lastReconciledAt && now - *canvas->lastReconciledAt <= closeFreshEvidenceSeconds) continue;
            for (const auto& sibling : canvas->windows)
                if (sibling->pid == window->pid) clearEvidenceForClose(*sibling);
        }
        clearEvidenceForClose(*window);
    }
    scheduleCloseReconcile(0);
}

void WindowManager::noteApplicationTerminated(Pid pid) {
    if (collaborators.border) collaborators.border->cornerRadii.forgetApplication(pid);
    const double now = context_.host().processInfo().uptime();
    auto& pending = refreshing.pendingCloses;
    bool added = false;
    for (const auto& window : allManagedWindows()) {
        if (window->pid != pid || pending.count(window->windowID)) continue;
        pending[window->windowID] = RefreshState::PendingClose{window->element, now};
        added = true;
    }
    if (added) scheduleCloseReconcile(0);
}

void WindowManager::scheduleCloseReconcile(double delay) {
    RefreshState& r = refreshing;
    MainQueue& queue = context_.host().mainQueue();
    const double due = queue.now() + delay;
    // The earlier deadline wins: with a run due in 0.1 seconds, a request for 0.5 is dropped,
    // while a request for 0 cancels the timer and replaces it.
    if (r.closeReconcileDeadline && *r.closeReconcileDeadline <= due) return;
    r.closeReconcileDeadline = due;
    if (r.closeReconcileWork) r.closeReconcileWork->cancel();
    std::weak_ptr<WindowManager> weak = weak_from_this();
    r.closeReconcileWork = queue.after(delay, [weak] {
        if (auto self = weak.lock()) self->runCloseReconcile();
    });
}

void WindowManager::runCloseReconcile() {
    // Both are cleared before the reconcile, so a close noted while it runs can schedule another;
    // a stale deadline would make scheduleCloseReconcile return early.
    refreshing.closeReconcileWork.reset();
    refreshing.closeReconcileDeadline.reset();
    reconcileCurrentDesktop();
}

// Searches every canvas, not just the visible ones, and returns null when no window has this
// element.
std::shared_ptr<ManagedWindow> WindowManager::managedWindow(const AXElement& element) const {
    for (const auto& [key, canvas] : model.canvases)
        for (const auto& window : canvas->windows)
            if (window->element == element) return window;
    return nullptr;
}

}  // namespace kestrune
