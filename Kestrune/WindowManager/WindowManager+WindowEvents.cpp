#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/App/ProcessContext.hpp"

#include <algorithm>
#include <cassert>
#include <variant>

namespace kestrune {

namespace {

constexpr double eventRefreshDelay = 0.05;
// No pull follows an activation this soon after the program left that application.
constexpr double activationDepartureSeconds = 0.35;
// The least deferral of a pull behind navigation or a glide.
constexpr double leastPullDeferral = 0.05;

}  // namespace

void WindowManager::handleWindowEvent(const AXEvent& event) {
    // Any notification may tell of a window that changed Space or full screen;
    // a move or resize tells of its own window alone.
    const auto* resized = std::get_if<AXEvent::WindowResized>(&event.value);
    const auto moved = resized ? axWindowNumber(context_.host().accessibility(), resized->window) : std::nullopt;
    if (moved)
        tileHosting.passOwnershipReads.invalidate(*moved);
    else
        tileHosting.passOwnershipReads.invalidate();
    recovery.checkedWindowNumbers.letGo();
    routeWindowEvent(event);
}

void WindowManager::routeWindowEvent(const AXEvent& event) {
    Workspace& workspace = context_.host().workspace();
    const auto observeActivated = [&](Pid pid) {
        if (const auto app = workspace.application(pid)) observers().observeApp(*app);
    };
    if (tileHosting.tilingPaused) {
        // Only bookkeeping that must not wait for tiling to come back: a
        // snoozed window closed or restored meanwhile ends or settles its record.
        if (const auto* activated = std::get_if<AXEvent::AppActivated>(&event.value))
            observeActivated(activated->pid);
        else if (const auto* destroyed = std::get_if<AXEvent::WindowDestroyed>(&event.value))
            snoozes().windowElementChanged(destroyed->window, true);
        else if (const auto* visibility = std::get_if<AXEvent::WindowVisibilityChanged>(&event.value))
            snoozes().windowElementChanged(visibility->window, false);
        return;
    }
    if (const auto* resized = std::get_if<AXEvent::WindowResized>(&event.value)) {
        observeNativeMoveOrResize(resized->window, false);
    } else if (const auto* destroyed = std::get_if<AXEvent::WindowDestroyed>(&event.value)) {
        handleWindowDestroyed(destroyed->window);
        snoozes().windowElementChanged(destroyed->window, true);
    } else if (const auto* visibility = std::get_if<AXEvent::WindowVisibilityChanged>(&event.value)) {
        // A window raised while still minimised (the switcher restores and
        // raises at once) is focused before it is back in its strip, and no
        // focus report follows its return: the refresh that takes it back
        // reads the focus too.
        scheduleRefresh(false, true, eventRefreshDelay);
        // A minimise or its undoing may settle a snooze's unconfirmed phase.
        snoozes().windowElementChanged(visibility->window, false);
    } else if (const auto* focused = std::get_if<AXEvent::FocusedWindowChanged>(&event.value)) {
        engageTabDragOnFocusChange(focused->pid, focused->window);
        scheduleFocusPull();
    } else if (const auto* activated = std::get_if<AXEvent::AppActivated>(&event.value)) {
        const Pid pid = activated->pid;
        observeActivated(pid);
        // An application with a snoozed window may have just left the front.
        if (snoozes().hasRecord(pid)) snoozes().check(true);
        // The user went back to the application the raise was leaving.
        const FocusRaiseIntent* intent = currentFocusIntent();
        const auto front = workspace.frontmostApplication();
        if (intent && intent->outgoingPID && intent->submitted && !intent->completed && intent->targetObserved &&
            pid != intent->pid && pid == *intent->outgoingPID && front && front->pid == pid)
            clearFocusIntent(false);
        if (followExternalActivation(pid)) return;
        const double now = context_.host().processInfo().uptime();
        if (!hasRecentDeparture(pid, activationDepartureSeconds, now)) scheduleFocusPull();
    } else if (const auto* created = std::get_if<AXEvent::WindowCreated>(&event.value)) {
        // A snoozed window coming back is no new window.
        if (!snoozes().isKnown(created->window)) captureNewWindow(created->pid, created->window);
    }
}

void WindowManager::scheduleFocusPull() {
    // The queued pull reads the newest focus.
    if (focus.focusSyncQueued) return;
    focus.focusSyncQueued = true;
    std::weak_ptr<WindowManager> weak = weak_from_this();
    MainQueue& main = context_.host().mainQueue();
    const auto pull = [weak, &main] {
        assert(main.isCurrent());
        (void)main;  // read only by the assert
        auto self = weak.lock();
        if (!self) return;
        self->focus.focusSyncQueued = false;
        self->handleFocusChanged(true);
    };
    const double delay = focusPullDelay();
    if (delay > 0) main.after(delay, pull);
    else main.async(pull);
}

double WindowManager::focusPullDelay() {
    if (!context_.benchSwitches().isOn(BenchSwitch::navfocusdefer)) return 0;
    const FocusRaiseIntent* intent = currentFocusIntent();
    if (!intent || mouseDownSince(intent->raisedAt)) return 0;
    const double now = context_.host().processInfo().uptime();
    const double end = context_.deadlines().navigationActiveUntil;
    if (now < end) return std::max(end - now, leastPullDeferral);
    return context_.hostGlide().isActive() ? leastPullDeferral : 0;
}

bool WindowManager::isTiledWindowEvent(const AXEvent& event, const AXElement& window) {
    const bool kind = std::holds_alternative<AXEvent::WindowResized>(event.value) ||
                      std::holds_alternative<AXEvent::WindowDestroyed>(event.value) ||
                      std::holds_alternative<AXEvent::WindowVisibilityChanged>(event.value);
    if (!kind) return false;
    const auto id = axWindowNumber(context_.host().accessibility(), window);
    if (!id) return false;
    for (const auto& [key, canvas] : model.canvases)
        for (const auto& tiled : canvas->tiledWindows())
            if (tiled->windowID == *id) return true;
    return false;
}


}  // namespace kestrune
