/*
 * Raises a window through a worker, makes its application active and checks that the focus
 * arrived. raiseAndFocus records an intent, proves a fresh accessibility handle and submits it;
 * finishRaise takes the result, activates the application and queues followRaisedAnchor and, when
 * there is a token, recheckRaisedAnchor. The steps share focusPinGeneration: a newer raise
 * increments it, and the callbacks of an older one then stop. The file also revokes Desktop copies
 * held by tile hosts, which a raise does first for the other windows on the target's canvas.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Canvas/WindowClass.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"

#include <limits>

namespace kestrune {

namespace {

// How long a focus report of the raised window still counts as its echo.
constexpr double raiseEchoSeconds = 0.35;
// When the raise of a navigation's anchor is checked once more.
constexpr double raiseRecheckSeconds = 0.35;
// The exact handle's own messaging time-out.
constexpr double exactHandleTimeout = 1.0;

// A failed read counts as a mismatch, so an element that does not answer cannot pass as proven.
bool pidIs(Accessibility& ax, const AXElement& element, Pid pid) {
    const AXPid read = ax.pidOf(element);
    return read.error == axError::success && read.pid == pid;
}

bool windowIs(Accessibility& ax, const AXElement& element, WindowNumber window) {
    const auto read = axWindowNumber(ax, element);
    return read && *read == window;
}

/// The current Desktop of each of `displays` that has one.
std::map<std::string, SpaceId> currentDesktopsOf(SkyLight& skyLight, const std::vector<DisplayInfo>& displays) {
    // A display whose space is unreadable or 0 is left out of the map. raiseAndFocus compares the
    // map's size with the display count to notice this.
    std::map<std::string, SpaceId> out;
    for (const auto& display : displays) {
        const auto space = skyLight.managedDisplayCurrentSpace(display.uuid);
        if (space && *space != 0) out[display.uuid] = *space;
    }
    return out;
}

}  // namespace

std::optional<std::uint64_t> WindowManager::raiseAndFocus(const ManagedWindow& window, bool retryWithToken,
                                                          bool allowFrontmost) {
    return raiseAndFocus(window.element, window.app, window.windowID, window.pid, retryWithToken, allowFrontmost);
}

// Returns the worker's submission id, or nothing when the exact handle could not be proven. In
// that second case the intent and the echo stamp have already been written and are closed off
// before returning.
std::optional<std::uint64_t> WindowManager::raiseAndFocus(const AXElement& element, const RunningApp& app,
                                                          WindowNumber windowID, Pid pid, bool retryWithToken,
                                                          bool allowFrontmost) {
    Host& host = context_.host();
    Accessibility& ax = host.accessibility();
    FocusRaiseWorker& worker = context_.focusRaiseWorker();

    // Only the target's copy stays on the target's desktop.
    for (const auto& [key, canvas] : model.canvases) {
        // The first canvas that holds the window as tiled is the one cleared. A window that is
        // tiled on no canvas revokes nothing here.
        if (std::none_of(canvas->windows.begin(), canvas->windows.end(),
                         [&](const auto& w) { return w->windowID == windowID && WindowClass::tiled(*w); }))
            continue;
        revokeFocusDesktopCopies("focus", std::nullopt, canvas->key, windowID);
        break;
    }

    // The intent, noted here without cancelling the worker: the submission supersedes.
    const double now = host.processInfo().uptime();
    // Read before the new intent is stored, because the intent records the focus that is being
    // left.
    const auto [outgoing, outgoingPID] = outgoingFocus();
    supersedeFocusIntent(now);
    // The new generation marks this raise. If raise 7 is in flight when raise 8 starts, the result
    // of 7 fails the comparison in finishRaise and leaves the echo stamp of 8 alone.
    const std::int64_t generation = ++focus.focusPinGeneration;
    focus.raiseEcho = FocusEchoStamp{windowID, pid, now + raiseEchoSeconds};
    FocusRaiseIntent intent;
    intent.windowID = windowID;
    intent.pid = pid;
    intent.generation = generation;
    intent.raisedAt = now;
    intent.outgoingFocus = outgoing;
    intent.outgoingPID = outgoingPID;
    focus.focusRaiseIntent = intent;

    const AXElement appElement = context_.axClient().appElement(pid);

    // The exact handle: made afresh through a remote token, then proved to be
    // this window of this process; the caller's element serves the checks alone.
    AXPrivate& axPrivate = context_.axPrivate();
    std::optional<RemoteToken> token;
    std::optional<AXElement> exact;
    if (axPrivate.hasRemoteTokenFunctions()) {
        token = axPrivate.axRemoteTokenCreate(element);
        if (token) exact = axPrivate.axCreateWithRemoteToken(*token);
    }
    bool proven = false;
    if (exact) {
        ax.setMessagingTimeout(*exact, exactHandleTimeout);
        // The new handle must be a different object from the caller's element, and both must
        // report this process and this window. The application element must belong to the process
        // too. One failed read is enough to refuse the raise.
        proven = !exact->sameObject(element) && pidIs(ax, *exact, pid) && windowIs(ax, *exact, windowID) &&
                 pidIs(ax, element, pid) && windowIs(ax, element, windowID) && pidIs(ax, appElement, pid);
    }
    if (!proven) {
        // No submission follows on this path to supersede the earlier one, so the worker is
        // cancelled explicitly. The intent is marked completed so that it does not look as if it
        // were still in flight.
        worker.cancel();
        if (focus.focusRaiseIntent && focus.focusRaiseIntent->generation == generation)
            focus.focusRaiseIntent->completed = true;
        if (focus.raiseEcho) focus.raiseEcho->until = now + raiseEchoSeconds;
        context_.logger().log(LogLevel::warn,
                              "focus raise skipped: exact AX handle unavailable or identity mismatch for wid=" +
                                  std::to_string(windowID) + " pid=" + std::to_string(pid));
        return std::nullopt;
    }

    RaiseContext raise;
    raise.appPID = app.pid;
    // The token is what permits a second attempt. Without it finishRaise does not schedule
    // recheckRaisedAnchor.
    if (retryWithToken) raise.token = token;
    const auto displays = DisplayInfo::all(context_.displayModel());
    // On the displays just read: a second read would find the same ones.
    CurrentDesktops desktopsNow = currentDesktopsOf(context_.skyLight(), displays);
    // Counts only when every display could be read.
    if (!desktopsNow.empty() && desktopsNow.size() == displays.size()) raise.desktops = std::move(desktopsNow);

    // One suspended window of this process, on whichever canvas, is enough to keep the application
    // from being made frontmost.
    bool suspended = false;
    for (const auto& [key, canvas] : model.canvases)
        for (const auto& window : canvas->windows)
            if (window->pid == pid && window->nativeFullscreenSuspended) suspended = true;
    // Unknown counts as owning one: the application is not made frontmost.
    const bool setAppFrontmost =
        !suspended && allowFrontmost &&
        SpacesService::ownsNativeFullscreenSpace(context_, pid, displays) == std::optional<bool>(false);

    // The callback holds a weak pointer, so a raise in flight does not keep the manager alive and
    // its result is dropped once the manager is gone.
    std::weak_ptr<WindowManager> weak = weak_from_this();
    const std::uint64_t id = worker.submit(FocusRaiseActivity{0, windowID, pid, generation, now},
                                           FocusRaiseHandles{*exact, appElement, setAppFrontmost},
                                           [weak, raise](const FocusRaiseResult& result) {
                                               if (auto self = weak.lock()) self->finishRaise(result, raise);
                                           });
    if (focus.focusRaiseIntent && focus.focusRaiseIntent->generation == generation)
        focus.focusRaiseIntent->submitted = true;
    // While the raise is in flight its reports are echoes.
    if (focus.raiseEcho) focus.raiseEcho->until = std::numeric_limits<double>::max();
    return id;
}

// Runs with the worker's result. A result that was cancelled or belongs to an older generation
// changes nothing.
void WindowManager::finishRaise(const FocusRaiseResult& result, const RaiseContext& raise) {
    if (result.cancelled || focus.focusPinGeneration != result.generation) return;
    if (focus.focusRaiseIntent && focus.focusRaiseIntent->generation == focus.focusPinGeneration) {
        focus.focusRaiseIntent->completed = true;
        // This replaces the open-ended echo limit set at submission. A raise completed at 100.0
        // has its echoes accepted until 100.35.
        if (focus.raiseEcho && focus.raiseEcho->windowID == result.windowID && focus.raiseEcho->pid == result.pid)
            focus.raiseEcho->until = result.completedAt + raiseEchoSeconds;
    }
    Workspace& workspace = context_.host().workspace();
    const auto app = workspace.application(raise.appPID);
    if (!app || app->terminated) return;
    // If a display has changed Desktop since the submission, or not every display could be read
    // then, the application is not activated and neither follow-up is queued.
    if (!raise.desktops || !currentDesktopsMatch(*raise.desktops)) return;
    workspace.activate(raise.appPID, 0);
    std::weak_ptr<WindowManager> weak = weak_from_this();
    MainQueue& main = context_.host().mainQueue();
    // The follow-up is queued for a later turn of the main queue, after the activation request has
    // been made.
    main.async([weak, result] {
        if (auto self = weak.lock()) self->followRaisedAnchor(result);
    });
    if (raise.token)
        main.after(raiseRecheckSeconds, [weak, result, raise] {
            if (auto self = weak.lock()) self->recheckRaisedAnchor(result, raise);
        });
}

// Goes on only when the raise is still the latest, its window is still the anchor and the system
// reports that same window as focused. The border and the pointer therefore follow the focus that
// was observed, not the one that was requested.
void WindowManager::followRaisedAnchor(const FocusRaiseResult& result) {
    if (focus.focusPinGeneration != result.generation || flowAnchorID() != std::optional(result.windowID)) return;
    const auto front = context_.axClient().frontmostFocusedWindow();
    if (!front) return;
    const auto id = axWindowNumber(context_.host().accessibility(), front->window);
    if (!id || id != flowAnchorID()) return;
    std::shared_ptr<ManagedWindow> managed;
    for (const auto& [key, canvas] : model.canvases)
        for (const auto& window : canvas->windows)
            if (!managed && window->windowID == *id) managed = window;
    if (!managed) return;
    const auto& border = collaborators.border;
    // The border is left alone during a scroll, but the pointer step below still runs. A ring that
    // is not visible for this window gets a full update; a visible one is just told of the raise.
    if (!snapshotScroll().isActive() && border) {
        if (!border->isRingVisible(*id)) border->update(BorderController::WindowFocus{*id, front->window, std::nullopt});
        else border->windowRaised(*id);
    }
    mouseFollowsFocus(*managed);
}

void WindowManager::recheckRaisedAnchor(const FocusRaiseResult& result, const RaiseContext& raise) {
    Workspace& workspace = context_.host().workspace();
    const auto app = workspace.application(raise.appPID);
    if (!app || app->terminated || !raise.desktops || !raise.token) return;
    // The retry is called off when the Desktops changed, a newer raise began, the anchor moved, or
    // the user gave input after the grace period that follows the raise.
    if (!currentDesktopsMatch(*raise.desktops) || focus.focusPinGeneration != result.generation ||
        flowAnchorID() != std::optional(result.windowID) || userInputSince(result.raisedAt + inputGraceSeconds))
        return;
    const auto front = context_.axClient().frontmostFocusedWindow();
    // Another application in front ends the recheck; the retry is for the case where the right
    // application has the wrong window focused.
    if (!front || front->application.pid != result.pid) return;
    Accessibility& ax = context_.host().accessibility();
    // The anchor already has the focus, so there is nothing to repeat.
    if (axWindowNumber(ax, front->window) == flowAnchorID()) return;
    AXPrivate& axPrivate = context_.axPrivate();
    if (!axPrivate.hasRemoteTokenFunctions()) return;
    const auto element = axPrivate.axCreateWithRemoteToken(*raise.token);
    if (!element) return;
    ax.setMessagingTimeout(*element, exactHandleTimeout);
    // Without a token: a raise is retried at most once.
    raiseAndFocus(*element, *app, *flowAnchorID(), front->application.pid, false, true);
}

WindowManager::CurrentDesktops WindowManager::currentDesktops() {
    return currentDesktopsOf(context_.skyLight(), DisplayInfo::all(context_.displayModel()));
}

// Compares whole maps, so a display that was added, removed or became unreadable counts as a
// change just as a switched Desktop does.
bool WindowManager::currentDesktopsMatch(const CurrentDesktops& snapshot) { return currentDesktops() == snapshot; }

// An empty display, key or exception leaves that filter out. The result is false if at least one
// revoke could not be confirmed, though the remaining windows are still tried.
bool WindowManager::revokeFocusDesktopCopies(const std::string& reason, const std::optional<std::string>& displayUUID,
                                             const std::optional<SpaceKey>& key, std::optional<WindowNumber> except) {
    bool allRevoked = true;
    std::vector<TileHost> hosts;
    std::vector<WindowNumber> windows;
    for (const auto& [window, host] : model.tileHosts) {
        if (displayUUID && host.key.displayUUID != *displayUUID) continue;
        if (key && !(host.key == *key)) continue;
        if (except && window == *except) continue;
        if (!host.desktopCopy && !host.desktopCopyPending) continue;
        windows.push_back(window);
    }
    // Window numbers were collected first because this loop writes to tileHosts, which the loop
    // above iterates. Each host is looked up again and skipped if it has gone.
    for (const WindowNumber window : windows) {
        const auto live = model.tileHosts.find(window);
        if (live == model.tileHosts.end()) continue;
        // The revoke edits a copy, which is stored only on success, so a failed revoke leaves the
        // flags in place for another attempt.
        TileHost updated = live->second;
        if (revokeHostDesktopCopy(updated, reason)) model.tileHosts[window] = updated;
        else allRevoked = false;
    }
    return allRevoked;
}

}  // namespace kestrune
