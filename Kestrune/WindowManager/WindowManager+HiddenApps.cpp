/*
 * Keeps the hidden and minimized flags of windows in step with the system, and remembers the strip
 * as it was when an application's hiding was noticed. reconcileHiddenApps calls trackAppHideViews
 * before it updates `hiddenByApp`, because a change shows only as a difference between the old
 * flag and the new reading. Views wait per canvas and process in `refreshing.appHideViews`, and an
 * unhide turns the newest into an entry in `refreshing.appHideRestores`. Each eligible window then
 * goes through refreshMinimizedWindow.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "KestruneRules/Admission/AppHideViewRestore.hpp"

#include <algorithm>

namespace kestrune {

namespace {

/// Each pid once, in the order its first window comes.
void addOnce(std::vector<Pid>& pids, Pid pid) {
    if (std::find(pids.begin(), pids.end(), pid) == pids.end()) pids.push_back(pid);
}

}  // namespace

void WindowManager::reconcileHiddenApps(const ReconcilePassContext& context, HiddenAppCache& cache,
                                        const MinimizedReads& minimizedReads) {
    Canvas& canvas = *context.canvas;
    std::vector<std::shared_ptr<ManagedWindow>> windows;
    for (const auto& window : canvas.windows)
        if (AppHideViewRestore::isEligiblePID(window->pid, context.refreshingPIDs, context.scan.unreadablePids))
            windows.push_back(window);
    for (const auto& window : windows) observers().observeWindow(window->element, window->pid);

    const auto hiddenState = [&](Pid pid) { return appHidden(pid, cache); };
    trackAppHideViews(canvas, windows, hiddenState);

    for (const auto& window : windows) {
        // An unknown answer leaves the flag as it was instead of counting as shown.
        if (const auto hidden = hiddenState(window->pid)) window->hiddenByApp = *hidden;
        const bool sighted = context.liveIDs.count(window->windowID) != 0;
        std::optional<AXClient::MinimizedState> read;
        // The last read of the window, when it was of this element.
        const auto after = std::upper_bound(minimizedReads.begin(), minimizedReads.end(), window->windowID,
                                            [](WindowNumber wid, const MinimizedRead& r) { return wid < r.wid; });
        if (after != minimizedReads.begin() && std::prev(after)->wid == window->windowID &&
            std::prev(after)->element == window->element)
            read = std::prev(after)->state;
        refreshMinimizedWindow(*window, sighted, context.staleContext, context.displays, read);
    }
}

void WindowManager::trackAppHideViews(Canvas& canvas, const std::vector<std::shared_ptr<ManagedWindow>>& windows,
                                      const std::function<std::optional<bool>(Pid)>& hiddenState) {
    std::vector<Pid> newlyHidden;
    std::vector<Pid> newlyUnhidden;
    for (const auto& window : windows) {
        const auto hidden = hiddenState(window->pid);
        if (!hidden) continue;
        // The flag still holds the earlier value here. False with a reading of true means newly
        // hidden, true with false means newly shown, and equal values mean no change.
        if (!window->hiddenByApp && *hidden) addOnce(newlyHidden, window->pid);
        if (window->hiddenByApp && !*hidden) addOnce(newlyUnhidden, window->pid);
    }
    const std::set<Pid> hiding(newlyHidden.begin(), newlyHidden.end());

    RefreshState& r = refreshing;
    std::map<Pid, AppHideView> views;
    if (const auto found = r.appHideViews.find(canvas.key); found != r.appHideViews.end()) views = found->second;

    if (!newlyHidden.empty()) {
        AXClient& ax = context_.axClient();
        const auto front = context_.host().workspace().frontmostApplication();
        std::optional<AXElement> frontFocus;
        if (front) {
            const auto focused = ax.focusedWindow(front->pid);
            if (focused.outcome == AXClient::FocusedWindow::Outcome::window) frontFocus = focused.element;
        }
        AppHideView view;
        const auto& observed = focus.lastObservedHideFocus;
        // The front application may have changed by the time the hide is noticed, so the last
        // observed focus is preferred when it belongs to a process now hiding.
        view.systemFocus = observed && pidIsListed(observed->pid, hiding) ? observed : frontFocus;
        // A process that is itself hiding cannot serve as the fallback.
        if (front && !pidIsListed(front->pid, hiding)) {
            view.fallbackFocus = frontFocus;
            view.fallbackPID = front->pid;
        }
        view.capturedAt = context_.host().processInfo().uptime();
        view.selectionGeneration = focus.nativeSelectionGeneration;
        view.offset = canvas.scrollOffset();
        if (const auto focused = canvas.focusedWindow()) view.focus = focused->windowID;
        view.windows = canvas.tiledWindows();
        for (const auto& window : view.windows) view.positions[window->windowID] = window->canvasX;
        view.laneScroll = canvas.laneScroll;
        // Processes found hidden in the same pass share one view, with the same capture time and
        // positions. It replaces an older view held for the same process.
        for (Pid pid : newlyHidden) views[pid] = view;
    }

    std::vector<AppHideView> collected;
    for (Pid pid : newlyUnhidden) {
        const auto found = views.find(pid);
        if (found == views.end()) continue;
        collected.push_back(std::move(found->second));
        views.erase(found);
    }
    if (!collected.empty()) {
        // When several applications return together, the newest capture is used: of views taken at
        // 100 and 140, the one at 140. On a tie the first stays.
        const AppHideView* latest = &collected.front();
        for (const AppHideView& view : collected)
            if (view.capturedAt > latest->capturedAt) latest = &view;
        RefreshState::HideRestore restore{*latest, {}};
        if (const auto found = r.appHideRestores.find(canvas.key); found != r.appHideRestores.end()) {
            // A restore still waiting keeps its view unless this one is newer.
            if (found->second.view.capturedAt >= latest->capturedAt) restore.view = found->second.view;
            // Processes already waiting are carried over whichever view wins, because the entry is
            // replaced below. With 10 waiting and 12 newly shown, the restore covers both.
            restore.pids = found->second.pids;
        }
        restore.pids.insert(newlyUnhidden.begin(), newlyUnhidden.end());
        r.appHideRestores[canvas.key] = std::move(restore);
        // The strip is about to move under any captured picture of it.
        snapshotScroll().discardAll();
    }

    // Views go when their process has no window left on this canvas. The test uses
    // `canvas.windows` because `windows` leaves out ineligible processes, whose views must survive
    // this pass.
    std::erase_if(views, [&](const auto& entry) {
        return std::none_of(canvas.windows.begin(), canvas.windows.end(),
                            [&](const auto& window) { return window->pid == entry.first; });
    });
    if (views.empty())
        r.appHideViews.erase(canvas.key);
    else
        r.appHideViews[canvas.key] = std::move(views);
}

void WindowManager::refreshMinimizedWindow(ManagedWindow& window, bool sighted, bool staleContext,
                                           const std::vector<DisplayInfo>& displays,
                                           const std::optional<AXClient::MinimizedState>& read) {
    AXClient& ax = context_.axClient();
    AXClient::MinimizedState state;
    if (read) {
        state = *read;
    } else {
        // Named so that it lives until the end of this block and spans the read below.
        const auto bracket = ax.withTimeout(window.element);
        state = ax.minimizedState(window.element);
    }
    if (!state.valid || !state.minimized) return;
    // An unseen window is not declared restored on this evidence alone.
    if (!*state.minimized && !sighted) return;
    window.minimized = *state.minimized;
    // From here on the only question is whether a minimized window gives up its tile host. The
    // host stays during a stale pass, a held overview, a window being sent, or a transition on a
    // listed display.
    if (!window.minimized || staleContext || tileHosting.tileOverviewHeld || desktops.isSendingWindow) return;
    for (const DisplayInfo& display : displays)
        if (desktopTransition().isRunning(display.uuid)) return;
    const auto host = model.tileHosts.find(window.windowID);
    if (host == model.tileHosts.end() || !host->second.admitted) return;
    // Hosts are looked up by window number alone, so process and element must match too before
    // this one is dropped.
    if (host->second.pid != window.pid || !(host->second.element == window.element)) return;
    forgetTileHost(window.windowID, "refreshMinimizedWindow(_:sighted:staleContext:displays:)");
}

}  // namespace kestrune
