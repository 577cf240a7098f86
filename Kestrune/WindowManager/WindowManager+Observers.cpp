/*
 * Turns workspace notifications about sessions, sleep, displays and applications into calls on the
 * window manager. The installed handlers hold the manager weakly. Launch and activation both lead
 * to observeLaunchedApp, which retries with growing delays until the application is observed, then
 * schedules a refresh. The per-process state built up on the way, such as activation times and
 * history, is dropped again when the application terminates.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

namespace kestrune {

namespace {

constexpr double appRefreshDelay = 0.15;
// The wait doubles per attempt: attempts 0 to 5 schedule retries after 0.25, 0.5, 1, 2, 4 and 8
// seconds, 15.75 seconds in sum. Attempt 6 still tries to observe but schedules nothing more.
constexpr double firstRetrySeconds = 0.25;
constexpr std::int64_t lastRetryAttempt = 5;

}  // namespace

// Appends to the kept observers without looking for earlier ones, so a second call would subscribe
// the same handlers twice. The manager must already be owned by a shared_ptr; otherwise the weak
// pointer is empty and the handlers do nothing.
void WindowManager::installObservers() {
    Workspace& workspace = context_.host().workspace();
    std::weak_ptr<WindowManager> weak = weak_from_this();
    // Wraps a member function that needs no details of the notification. Locking the weak pointer
    // keeps the manager alive for the length of the call, and a notification that comes after its
    // destruction is ignored.
    const auto handler = [weak](void (WindowManager::*method)()) {
        return [weak, method](const auto&) {
            if (auto self = weak.lock()) ((*self).*method)();
        };
    };
    const auto appHandler = [weak](void (WindowManager::*method)(const WorkspaceNotification&)) {
        return [weak, method](const WorkspaceNotification& note) {
            if (auto self = weak.lock()) ((*self).*method)(note);
        };
    };
    auto& kept = startup.extraObservers;
    kept.push_back(workspace.observeDistributed(screenIsUnlockedNotification, handler(&WindowManager::screenUnlocked)));
    kept.push_back(workspace.observeDistributed(screenIsLockedNotification, handler(&WindowManager::screenLocked)));
    kept.push_back(workspace.observe(sessionDidBecomeActiveNotification, handler(&WindowManager::loginSessionChanged)));
    kept.push_back(workspace.observe(sessionDidResignActiveNotification, handler(&WindowManager::loginSessionChanged)));
    kept.push_back(
        workspace.observeDistributed(interfaceThemeChangedNotification, handler(&WindowManager::appearanceChanged)));
    kept.push_back(
        workspace.observe(didTerminateApplicationNotification, appHandler(&WindowManager::applicationTerminated)));
    kept.push_back(
        workspace.observe(didHideApplicationNotification, appHandler(&WindowManager::applicationHiddenOrUnhidden)));
    kept.push_back(
        workspace.observe(didUnhideApplicationNotification, appHandler(&WindowManager::applicationHiddenOrUnhidden)));
    kept.push_back(workspace.observe(willSleepNotification, handler(&WindowManager::goingToSleep)));
    kept.push_back(workspace.observe(screensDidSleepNotification, handler(&WindowManager::goingToSleep)));
    kept.push_back(workspace.observe(didWakeNotification, handler(&WindowManager::woken)));
    kept.push_back(workspace.observe(screensDidWakeNotification, handler(&WindowManager::woken)));
    kept.push_back(workspace.observe(didChangeScreenParametersNotification, handler(&WindowManager::displaysChanged)));
}

// Posts the notification that belongs to a short event name, for instance "didWake" for
// didWakeNotification. These are four of the notifications installObservers subscribes to; an
// unknown name posts nothing.
void WindowManager::postRecoveryEvent(Workspace& workspace, const std::string& name) {
    static constexpr std::pair<std::string_view, std::string_view> events[] = {
        {"willSleep", willSleepNotification},
        {"screensDidSleep", screensDidSleepNotification},
        {"didWake", didWakeNotification},
        {"screensDidWake", screensDidWakeNotification},
    };
    for (const auto& [event, notification] : events)
        if (name == event) workspace.post(std::string(notification));
}

void WindowManager::observeLaunchedApp(const RunningApp& app, std::int64_t attempt) {
    // Looked up afresh on each attempt, because the application may have quit while a retry was
    // waiting.
    auto now = context_.host().workspace().application(app.pid);
    if (!now || now->terminated) return;
    AXObserverCenter& center = observers();
    // A refusal here ends the attempts at once. Only an accepted application that is not yet being
    // observed goes on to the retry below.
    if (!center.observeApp(app)) return;
    if (center.isObserving(app.pid)) {
        scheduleRefresh(false, false, appRefreshDelay);
        return;
    }
    if (attempt > lastRetryAttempt) return;
    std::weak_ptr<WindowManager> weak = weak_from_this();
    const double delay = firstRetrySeconds * std::pow(2.0, static_cast<double>(attempt));
    // The application is captured by value, since the caller's reference may be gone when the
    // delayed call runs.
    context_.host().mainQueue().after(delay, [weak, app, attempt] {
        if (auto self = weak.lock()) self->observeLaunchedApp(app, attempt + 1);
    });
}

void WindowManager::applicationLaunched(const WorkspaceNotification& note) {
    OperationLabelScope label(context_.operationLabels(), "ws-note:launch");
    if (!note.application) return;
    const RunningApp& app = *note.application;
    // One pending entry for this process is enough: a window already expected from it keeps its
    // target, and the launch adds no second one.
    const bool expected = std::any_of(model.pendingCreates.begin(), model.pendingCreates.end(),
                                      [&](const PendingCreate& entry) { return entry.pid == app.pid; });
    // Notes where the first window of a regular application should go, taking the target at launch
    // time so that a later change of desktop does not alter it. Skipped while no desktop is active
    // or a window is being sent.
    if (model.activeDesktopKey && app.policy == ActivationPolicy::regular && !desktops.isSendingWindow && !expected) {
        if (auto target = newWindowTarget())
            model.pendingCreates.push_back(
                PendingCreate{std::nullopt, app.pid, target->second, context_.host().processInfo().uptime()});
    }
    observeLaunchedApp(app, 0);
    // Scheduled whatever came of the observing, so a launch leads to a refresh even while retries
    // are still pending.
    scheduleRefresh(false, false, appRefreshDelay);
}

void WindowManager::applicationActivated(const WorkspaceNotification& note) {
    OperationLabelScope label(context_.operationLabels(), "ws-note:activate");
    scheduleStackChromeAudit("activate", 0.5, 40);
    if (!note.application) return;
    const RunningApp& app = *note.application;
    switch (app.policy) {
    case ActivationPolicy::regular: {
        // Read before the activation is recorded; afterwards the current process would be this
        // application, and the scratchpad could not tell which one was left.
        const auto previous = desktops.appHistory.currentPID();
        desktops.appHistory.recordActivation(app.pid);
        observeLaunchedApp(app, 0);
        desktops.activatedAt[app.pid] = context_.host().processInfo().uptime();
        scratchpadFollowActivation(app.pid, previous);
        break;
    }
    case ActivationPolicy::accessory:
        if (!context_.axClient().manageAccessoryWindows()) break;
        // The manager's own process is left out, so activating it neither observes it nor
        // schedules a refresh here.
        if (app.pid == context_.host().processInfo().ownPid()) break;
        // Observed only now, the application gave its focus report before
        // anyone listened (a window of it clicked into): the refresh reads
        // the focus so that the strip follows it.
        scheduleRefresh(false, observers().observeApp(app), appRefreshDelay);
        break;
    case ActivationPolicy::prohibited:
        break;
    }
}

void WindowManager::applicationTerminated(const WorkspaceNotification& note) {
    if (note.application) {
        // Process numbers can be reused by the system, so state left under this one could be taken
        // for that of a later application.
        const Pid pid = note.application->pid;
        observers().unobserveApp(pid);
        snoozes().applicationTerminated(pid);
        desktops.appHistory.forget(pid);
        desktops.activatedAt.erase(pid);
        forgetAppIcon(*note.application);
        noteApplicationTerminated(pid);
        forgetZoomApplication(pid);
    }
    scheduleRefresh(false, false, appRefreshDelay);
}

void WindowManager::applicationHiddenOrUnhidden(const WorkspaceNotification& note) {
    if (note.application) handleApplicationVisibility(note.application->pid);
}

// Prefers the active desktop, but only while its display is present and still shows that Space as
// a user Space. Otherwise it takes the current Space of the display under the pointer, and returns
// none if that has no user Space either.
std::optional<std::pair<DisplayInfo, SpaceKey>> WindowManager::newWindowTarget() {
    SkyLight& skyLight = context_.skyLight();
    if (const auto& key = model.activeDesktopKey) {
        auto display = displayInfoForUUID(context_.displayModel(), key->displayUUID);
        if (display && skyLight.managedDisplayCurrentSpace(key->displayUUID) == key->spaceID &&
            skyLight.spaceType(key->spaceID) == SpaceType::user)
            return std::pair{std::move(*display), *key};
    }
    auto display = DisplayInfo::underPointer(context_.displayModel());
    if (!display) return std::nullopt;
    auto space = skyLight.managedDisplayCurrentSpace(display->uuid);
    // A full-screen or system Space takes no new window.
    if (!space || skyLight.spaceType(*space) != SpaceType::user) return std::nullopt;
    // The key copies the display's identifier before the display itself is moved into the result.
    SpaceKey key{display->uuid, *space};
    return std::pair{std::move(*display), std::move(key)};
}

}  // namespace kestrune
