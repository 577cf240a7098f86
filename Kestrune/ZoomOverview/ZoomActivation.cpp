// The round trip of becoming the active application around the overview:
// an entry made while another application is active asks for activation
// and opens when it comes; another application activated meanwhile drops
// the request, and two seconds without an answer end it. On the way out
// focus goes back to the application that had it, and the focus change
// that give-back causes is taken as the program's own for a moment.

#include "Kestrune/ZoomOverview/ZoomOverviewDriver.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Platform/Workspace/WorkspaceNotifications.hpp"

#include <utility>

namespace kestrune {

// Tells whether one of the program's own windows is the key window; `reactivateRestoreTarget` then
// leaves focus where it is.
bool ZoomOverviewDriver::ownWindowKey() {
    for (const OwnWindow& window : manager_.context().host().panels().ownWindows())
        if (window.key) return true;
    return false;
}

// Records the request, makes sure the observers are in place, then asks for activation and starts
// the timeout. While a handoff is under way it doesn't ask: `applicationActivated` does so once
// the handed-to application has become active.
void ZoomOverviewDriver::requestActivation(bool fitAll, const SpaceKey& key, std::optional<ZoomRestoreTarget> target,
                                           std::function<void()> after) {
    auto& act = manager_.zoomOverview.activation;
    Host& host = manager_.context().host();
    // Outdates the timers of earlier requests. If request 5 replaces request 4, the timer for 4
    // finds generation 5 pending and returns.
    const int generation = ++act.zoomActivationGeneration;
    // A give-back still being followed to this same application is stamped anew, so
    // `focusFollowEcho` counts only user input made after this request.
    if (auto& follow = act.zoomActivationFollow;
        follow && follow->generation == static_cast<int>(manager_.focus.focusPinGeneration) && target &&
        target->app.pid == follow->app.pid)
        follow->at = host.processInfo().uptime();
    // Copied here because `target` is moved into the request below.
    act.zoomRestoreTarget = target;
    const bool handoff = act.zoomHandoff.has_value();
    if (!handoff) act.zoomReactivatePending = true;
    act.pendingZoomActivation = ZoomActivationRequest{generation, fitAll, key, std::move(target), std::move(after), handoff};
    installActivationObservers();
    const std::weak_ptr<WindowManager> weak = manager_.weak_from_this();
    if (!handoff) {
        Workspace& workspace = host.workspace();
        // An application that is already active gets no new activation notice, so the arrival is
        // queued by hand. Queuing also keeps the overview from opening inside this call.
        if (ownApplicationActive())
            host.mainQueue().async([weak] {
                if (const auto self = weak.lock()) self->zoomActivationArrived();
            });
        else
            workspace.activate(workspace.currentApplication().pid, activateIgnoringOtherApps);
    }
    host.mainQueue().after(activationTimeout, [weak, generation] {
        if (const auto self = weak.lock()) self->zoomActivationTimedOut(generation);
    });
}

// Uses up the pending request: it opens the overview if the request still fits, and otherwise
// tries to give focus back. With no request pending, becoming active is just another chance for
// the give-back.
void ZoomOverviewDriver::activationArrived() {
    auto& act = manager_.zoomOverview.activation;
    if (!ownApplicationActive()) return;
    if (!act.pendingZoomActivation) {
        reactivateRestoreTarget();
        return;
    }
    // While the handoff is unfinished the request stays as it is, and only its timer or another
    // application's activation moves it on.
    if (act.pendingZoomActivation->waitForHandback) return;
    // Taken out of the shared state before the overview opens, so code reached from `enterZoom` or
    // `after` finds no request pending.
    auto request = std::move(*act.pendingZoomActivation);
    act.pendingZoomActivation.reset();
    ProcessContext& context = manager_.context();
    const auto display = DisplayInfo::underPointer(context.displayModel());
    const auto canvas = display ? manager_.currentCanvas(*display) : std::nullopt;
    // The pointer's display is looked up again now. If the pointer has moved to another display or
    // the Desktop has changed, the key no longer matches and `enterZoom` isn't called.
    if (request.generation == act.zoomActivationGeneration && canvas && canvas->first->key == request.key &&
        manager_.enterZoom(request.fitAll, request.target) && manager_.zoom) {
        act.zoomReactivatePending = false;
        if (request.after) request.after();
        return;
    }
    // With a handoff still under way this becomes false, and the call below then returns at its
    // first check.
    act.zoomReactivatePending = !act.zoomHandoff.has_value();
    reactivateRestoreTarget();
}

// Sorts another application's activation into two cases: the one a handoff was waiting for, or one
// that came by itself and so overrides the pending request.
void ZoomOverviewDriver::applicationActivated(const WorkspaceNotification& notification) {
    if (!notification.application || isOwnProcess(notification.application->pid)) return;
    auto& act = manager_.zoomOverview.activation;
    const RunningApp& app = *notification.application;
    const bool ours = act.zoomHandoff && act.zoomHandoff->pid == app.pid;
    if (const auto target = returnTarget(app)) {
        const bool sameAsRestore = act.zoomRestoreTarget && act.zoomRestoreTarget->app.pid == app.pid;
        // The handoff's own application doesn't replace a different restore target. If focus was
        // handed to A while B is remembered, B stays, and the end of this method can pass focus on
        // to it.
        if (!ours || sameAsRestore) {
            std::optional<std::uint32_t> window = target->windowID;
            // The same application reported without a window keeps the window remembered before.
            if (!window && sameAsRestore) window = act.zoomRestoreTarget->windowID;
            act.zoomRestoreTarget = ZoomRestoreTarget{app, window};
        }
    }
    if (!ours) {
        if (act.pendingZoomActivation) {
            act.zoomActivationGeneration += 1;
            // A request that still waited for the handoff never asked for activation, so it leaves
            // nothing to give back.
            if (!act.pendingZoomActivation->waitForHandback) act.zoomReactivatePending = true;
            act.pendingZoomActivation.reset();
            manager_.notes.lastActionNote = "zoom activation superseded by another app";
        }
        return;
    }
    // The handoff is complete. Clearing it before `activate` means later activations of this
    // application are treated like any other's.
    act.zoomHandoff.reset();
    Workspace& workspace = manager_.context().host().workspace();
    if (act.pendingZoomActivation && act.pendingZoomActivation->waitForHandback) {
        // The entry waited for focus to reach the window it handed to; now this program's turn.
        act.pendingZoomActivation->waitForHandback = false;
        act.zoomReactivatePending = true;
        workspace.activate(workspace.currentApplication().pid, activateIgnoringOtherApps);
        return;
    }
    if (!act.zoomRestoreTarget || act.zoomRestoreTarget->app.pid == app.pid) return;
    const auto restore = workspace.application(act.zoomRestoreTarget->app.pid);
    const auto front = workspace.frontmostApplication();
    // Focus is passed on only if the handed-to application is still in front; if another has come
    // forward since, it keeps its place.
    if (restore && !restore->terminated && front && front->pid == app.pid)
        handBackActivation(*restore, act.zoomRestoreTarget->windowID);
}

// The timer isn't cancelled when a request is served, so it acts only if its own generation is
// still pending.
void ZoomOverviewDriver::activationTimedOut(int generation) {
    auto& act = manager_.zoomOverview.activation;
    if (!act.pendingZoomActivation || act.pendingZoomActivation->generation != generation) return;
    // If the awaited application has quit, its activation can't come. `forgetApplication` then
    // renews the request without a wait, under a new generation and timer, so the return here must
    // skip the cleanup below.
    if (act.pendingZoomActivation->waitForHandback && act.zoomHandoff) {
        const Pid pid = act.zoomHandoff->pid;
        const auto app = manager_.context().host().workspace().application(pid);
        if (!app || app->terminated) {
            forgetApplication(pid);
            return;
        }
    }
    if (!act.pendingZoomActivation->waitForHandback) act.zoomReactivatePending = true;
    act.pendingZoomActivation.reset();
    manager_.notes.lastActionNote = "zoom activation unavailable";
    reactivateRestoreTarget();
}

// Drops the request and tries to return focus. With no restore target there is nothing to return
// to, so the flag is cleared and the observers are stopped.
void ZoomOverviewDriver::cancelPendingActivation() {
    auto& act = manager_.zoomOverview.activation;
    act.zoomActivationGeneration += 1;
    // Read from the request, so this has to come before the reset.
    if (act.pendingZoomActivation && !act.pendingZoomActivation->waitForHandback) act.zoomReactivatePending = true;
    act.pendingZoomActivation.reset();
    if (act.zoomRestoreTarget) {
        reactivateRestoreTarget();
        return;
    }
    act.zoomReactivatePending = false;
    stopHandbackObservers();
}

void ZoomOverviewDriver::reactivateRestoreTarget() {
    auto& act = manager_.zoomOverview.activation;
    // Focus is given back only when it is owed, this program is active, no overview is open and a
    // target is known. Callers can therefore try at any point, and a call that comes too early
    // changes nothing.
    if (!act.zoomReactivatePending || !ownApplicationActive() || manager_.zoom || !act.zoomRestoreTarget) return;
    const auto app = manager_.context().host().workspace().application(act.zoomRestoreTarget->app.pid);
    if (!app || app->terminated || ownWindowKey()) return;
    handBackActivation(*app, act.zoomRestoreTarget->windowID);
}

// Clears each record that names the process. If a request was waiting on a handoff to it, that
// request is made again instead of being lost.
void ZoomOverviewDriver::forgetApplication(Pid pid) {
    auto& act = manager_.zoomOverview.activation;
    if (act.zoomActivationFollow && act.zoomActivationFollow->app.pid == pid) act.zoomActivationFollow.reset();
    if (act.zoomRestoreTarget && act.zoomRestoreTarget->app.pid == pid) act.zoomRestoreTarget.reset();
    if (!act.zoomHandoff || act.zoomHandoff->pid != pid) return;
    // Cleared before the new request, which would otherwise see a handoff and wait again.
    act.zoomHandoff.reset();
    if (!act.pendingZoomActivation || !act.pendingZoomActivation->waitForHandback) return;
    ZoomActivationRequest request = std::move(*act.pendingZoomActivation);
    act.pendingZoomActivation.reset();
    std::optional<ZoomRestoreTarget> target;
    // The request's own target comes first unless it is the forgotten process, then whatever
    // `returnTarget` finds, and last the remembered restore target, which was emptied above if it
    // named this process.
    if (request.target && request.target->app.pid != pid) target = request.target;
    if (!target) target = returnTarget(std::nullopt);
    if (!target) target = act.zoomRestoreTarget;
    requestActivation(request.fitAll, request.key, std::move(target), std::move(request.after));
}

void ZoomOverviewDriver::installActivationObservers() {
    auto& observers = manager_.zoomOverview.activation.zoomHandbackObservers;
    // Repeated requests reuse the observer already installed, so one activation isn't handled
    // twice.
    if (observers[0]) return;
    Workspace& workspace = manager_.context().host().workspace();
    // The workspace names this program when it becomes the active
    // application, which is its own did-become-active.
    observers[0] = workspace.observe(didActivateApplicationNotification,
                                     [weak = manager_.weak_from_this()](const WorkspaceNotification& notification) {
                                         const auto self = weak.lock();
                                         if (!self || !notification.application) return;
                                         if (notification.application->pid ==
                                             self->context().host().workspace().currentApplication().pid)
                                             self->zoomActivationArrived();
                                         else
                                             self->zoomApplicationActivated(notification);
                                     });
}

// Decides whether a focus change to `window` of `pid` is the result of the give-back, and returns
// the application if so. An empty result means the change should be handled as an ordinary one.
std::optional<RunningApp> ZoomOverviewDriver::focusFollowEcho(WindowNumber window, Pid pid, double now) {
    auto& act = manager_.zoomOverview.activation;
    if (!act.zoomActivationFollow) return std::nullopt;
    const auto follow = *act.zoomActivationFollow;
    const bool current = follow.generation == static_cast<int>(manager_.focus.focusPinGeneration);
    const auto app = manager_.context().host().workspace().application(follow.app.pid);
    // A newer focus pin, an application that has quit, user input since the give-back or another
    // process each ends the follow.
    if (!current || !app || app->terminated || manager_.userInputSince(follow.at) || follow.app.pid != pid) {
        // After a newer pin the echo stamp is left alone and only the outdated follow is dropped.
        if (current) manager_.focus.raiseEcho.reset();
        act.zoomActivationFollow.reset();
        return std::nullopt;
    }
    // The stamp names the window the give-back aimed at, or the reported one if none was known,
    // and lapses after `followEcho`. If the aim was window 40 and focus is first reported on 38,
    // the stamp is for 40 and the follow stays until 40 is reported.
    manager_.focus.raiseEcho = FocusEchoStamp{follow.windowID.value_or(window), pid, now + followEcho};
    // Focus landed where the give-back sent it: the give-back is done, and a
    // later focus change of the application (a window restored, one it
    // focuses itself) is its own, whether or not the user has touched a key.
    if (!follow.windowID || *follow.windowID == window) act.zoomActivationFollow.reset();
    return follow.app;
}

}  // namespace kestrune
