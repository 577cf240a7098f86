// Where keyboard focus goes around the overview: a click arranges a flight
// and an exit, the exit's completion releases the overlay and focuses the
// chosen window or hands focus back to the application that had it, an
// entry that fails late undoes its overlay and hands focus back too.

#include "Kestrune/ZoomOverview/ZoomOverviewDriver.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXClient/AXClient.hpp"
#include "Kestrune/Motion/ScrollCadenceTicker.hpp"
#include "Kestrune/Overlays/BorderController.hpp"
#include "Kestrune/Switcher/KeyablePanel.hpp"
#include "Kestrune/Switcher/SwitcherController.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Kestrune/ZoomOverview/ZoomOverlayPanel.hpp"
#include "Platform/Workspace/WorkspaceNotifications.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace kestrune {

namespace {


// Drops the fraction towards zero, so 12.9 prints as 12 and -3.7 as -3. NaN and infinity print as
// 0, since converting them to an integer is undefined.
std::string truncatedCoordinate(double value) {
    return std::isfinite(value) ? std::to_string(static_cast<long long>(std::trunc(value))) : std::string("0");
}

// The window focus goes back to: none when the overview showed it and it has
// left the strip since (minimised, closed). Its application then shows
// another window, whose report must not be taken for a sibling of the echo.
std::optional<std::uint32_t> handBackWindowOf(const WindowManager& wm, const ZoomSession& session) {
    // A window the overview did not show is returned unchecked, as its absence from the strip says
    // nothing about it.
    const auto window = session.previousWindowID;
    if (!window || !session.ids.count(*window)) return window;
    const auto canvas = wm.model.canvases.find(session.key);
    if (canvas == wm.model.canvases.end() || !canvas->second) return std::nullopt;
    const auto tiled = canvas->second->tiledWindows();
    const bool stays = std::any_of(tiled.begin(), tiled.end(), [&](const auto& w) { return w->windowID == *window; });
    return stays ? window : std::nullopt;
}

}  // namespace

void ZoomOverviewDriver::log(const std::string& line) { manager_.context().logger().log(LogLevel::info, line); }

void ZoomOverviewDriver::note(const std::string& step) {
    if (manager_.collaborators.onStep) manager_.collaborators.onStep(step);
}

bool ZoomOverviewDriver::isOwnProcess(Pid pid) {
    return pid == manager_.context().host().workspace().currentApplication().pid;
}

// False as well when no application is in front. The hand-back relies on this test to avoid taking
// focus from an application the user has switched to meanwhile.
bool ZoomOverviewDriver::ownApplicationActive() {
    Workspace& workspace = manager_.context().host().workspace();
    const auto front = workspace.frontmostApplication();
    return front && front->pid == workspace.currentApplication().pid;
}

// Turns a click into a flight whose arrival does the rest. Unlike jump it replaces a pending
// arrival, so a second click can change the destination in mid-flight.
void ZoomOverviewDriver::click(Point at) {
    if (!manager_.zoom) return;
    ZoomSession s = *manager_.zoom;
    // A key still waiting to be handled is dropped, so it can't act on top of the click.
    if (s.overlay && s.overlay->input) s.overlay->input->pendingKey.reset();
    // Hit-tests the layout last applied, which is what is on screen, not the one the flight is
    // heading for.
    const auto hit = ZoomOverview::hit(at, s.layout.items);
    log("zoom: click point=" + truncatedCoordinate(at.x) + "," + truncatedCoordinate(at.y) +
        " hit=" + (hit ? std::to_string(*hit) : std::string("none")));
    if (hit) {
        if (s.overlay) manager_.showZoomSelection(*hit, *s.overlay);
        // Zooms to full scale about the clicked point, then clamps so that the view stays within
        // the board's limits.
        const auto target =
            ZoomOverview::clamp(ZoomOverview::zoom(s.camera, at, 1.0, s.board, s.visible), s.board, s.visible);
        s.targetScale = target.scale;
        s.motion = ZoomSession::Motion::Toward{target};
        s.arrival = ZoomSession::Arrival::Focus{"click", *hit, std::nullopt};
    } else {
        // A click beside the windows flies back to the home camera and restores the earlier focus
        // rather than choosing a window.
        s.targetScale = s.home.scale;
        s.motion = ZoomSession::Motion::Toward{s.home};
        s.arrival = ZoomSession::Arrival::Restore{"click-empty"};
    }
    s.anchor.reset();
    s.lastActivity = manager_.context().host().processInfo().uptime();
    manager_.zoom = s;
    if (manager_.zoom) startTicker(*manager_.zoom);
}

// Completes an exit in a fixed order: cleanup first, then either the continuation or the focus
// hand-back. With released false the cleanup still happens, but no continuation runs and focus
// isn't moved.
void ZoomOverviewDriver::finishExit(bool released, const std::weak_ptr<WindowManager>& manager,
                                    const std::shared_ptr<bool>& once, const ZoomSession& session,
                                    const std::function<void()>& continuation, const std::string& reason,
                                    std::optional<std::uint32_t> window, bool activate) {
    const auto self = manager.lock();
    // The flag is shared by all holders of this completion, so the first call wins and later ones
    // do nothing. It is set before any callback runs, which covers a call made from inside one.
    if (!self || *once) return;
    *once = true;
    WindowManager& wm = *self;
    ZoomOverviewDriver driver(wm);
    auto& act = wm.zoomOverview.activation;
    // Both stored completions are cleared, so neither a key release nor a deferred exit can start
    // this one again.
    act.zoomKeyReleaseFinish = nullptr;
    if (session.overlay && session.overlay->input) session.overlay->input->deferredExit = nullptr;
    wm.releaseZoomOverlay(session.overlay, session.overlaySpace, session.displayFrame);
    if (wm.collaborators.onZoomChordsReserved) wm.collaborators.onZoomChordsReserved({});
    wm.quickJump().setZoomActive(false);
    const auto layOut = [&] {
        if (const auto found = wm.canvasAndDisplay(session.key))
            wm.applyLayout(*found->first, found->second, {}, false, false, std::nullopt);
    };
    // A continuation takes the place of the whole focus hand-back. The canvas is laid out first,
    // so it starts from the normal arrangement.
    if (continuation) {
        if (!released) return;
        layOut();
        continuation();
        return;
    }
    // Stays null if the window has left the canvas since it was chosen. The code below then
    // neither records a restore target for it nor falls back to the previous application.
    std::shared_ptr<ManagedWindow> chosen;
    if (window)
        if (const auto canvas = wm.model.canvases.find(session.key); canvas != wm.model.canvases.end() && canvas->second)
            for (const auto& managed : canvas->second->windows)
                if (managed->windowID == *window) chosen = managed;
    // Records where focus should end up, even if activate is false. An exit caused by a keyboard
    // focus change is left out, because focus has already gone elsewhere.
    if (released && reason != "keyboard-focus") {
        if (window) {
            if (chosen) {
                // Windows of this process get no restore target and no activation observers; both
                // are set up for other applications only.
                if (!driver.isOwnProcess(chosen->app.pid)) {
                    act.zoomRestoreTarget = ZoomRestoreTarget{chosen->app, *window};
                    driver.installActivationObservers();
                }
                act.zoomReactivatePending = false;
            }
        } else if (session.previousApp) {
            const auto previousWindow = handBackWindowOf(wm, session);
            if (!driver.isOwnProcess(session.previousApp->pid)) {
                act.zoomRestoreTarget = ZoomRestoreTarget{*session.previousApp, previousWindow};
                driver.installActivationObservers();
            }
            act.zoomReactivatePending = false;
            const auto live = wm.context().host().workspace().application(session.previousApp->pid);
            // The previous application is activated only while this process is in front and that
            // application still runs.
            if (driver.ownApplicationActive() && live && !live->terminated)
                driver.handBackActivation(*live, previousWindow);
        }
    }
    if (!activate || !released) return;
    if (chosen) {
        const Pid pid = chosen->app.pid;
        // A provisional handoff is in place before the focus call, so activation reports arriving
        // during it can be matched. Afterwards it takes the generation of the submitted raise:
        // generation 7 for the same process gives {pid, 7, false}. If no such raise was submitted,
        // it is removed.
        act.zoomHandoff = ZoomActivationState::Handoff{pid, 0, true};
        wm.minimapFocusIndex(session.key.displayUUID, *window, nullptr, true);
        if (act.zoomHandoff) {
            const auto& intent = wm.focus.focusRaiseIntent;
            if (intent && intent->submitted && intent->pid == pid)
                act.zoomHandoff = ZoomActivationState::Handoff{pid, static_cast<int>(intent->generation), false};
            else
                act.zoomHandoff.reset();
        }
        return;
    }
    // Without a chosen window nothing above has laid out the canvas, so it is done here before the
    // border is read again.
    layOut();
    if (const auto& border = wm.collaborators.border) border->update(BorderController::reread);
}

// The handoff, the focus intent and the follow record are all set before the activation request,
// so they are ready when its effects are reported. A missing window is noted as 0.
void ZoomOverviewDriver::handBackActivation(const RunningApp& app, std::optional<std::uint32_t> window) {
    auto& act = manager_.zoomOverview.activation;
    act.zoomReactivatePending = false;
    act.zoomHandoff = ZoomActivationState::Handoff{app.pid, 0, true};
    manager_.noteFocusIntent(window.value_or(0), app.pid, false);
    // The pin generation is read after noteFocusIntent, so a change made by that call is included.
    act.zoomActivationFollow = ZoomActivationState::Follow{app, window, static_cast<int>(manager_.focus.focusPinGeneration),
                                                           manager_.context().host().processInfo().uptime()};
    // A refused activation will bring no report, so both records are withdrawn rather than left to
    // match an unrelated one later.
    if (!manager_.context().host().workspace().activate(app.pid, activateAllWindows)) {
        act.zoomHandoff.reset();
        act.zoomActivationFollow.reset();
    }
}

void ZoomOverviewDriver::giveFocusBack(const std::optional<RunningApp>& previousApp,
                                       std::optional<std::uint32_t> previousWindow) {
    auto& act = manager_.zoomOverview.activation;
    // The application is looked up again by process, because it may have quit since it was
    // remembered. In that case the restore target is cleared and the observers are stopped, as
    // there is nothing left to wait for.
    const auto live = previousApp ? manager_.context().host().workspace().application(previousApp->pid) : std::nullopt;
    if (!live || live->terminated) {
        act.zoomRestoreTarget.reset();
        act.zoomReactivatePending = false;
        stopHandbackObservers();
        return;
    }
    if (!isOwnProcess(live->pid)) {
        act.zoomRestoreTarget = ZoomRestoreTarget{*live, previousWindow};
        installActivationObservers();
    }
    act.zoomReactivatePending = false;
    const auto& switcher = manager_.collaborators.switcher;
    // While the switcher is visible it needs the keyboard, so focus goes to its panel. The restore
    // target recorded above remains for later.
    if (switcher && switcher->visible) {
        Workspace& workspace = manager_.context().host().workspace();
        // This process is activated before the panel is made key, so that the panel can receive
        // keys once it is.
        workspace.activate(workspace.currentApplication().pid, activateIgnoringOtherApps);
        if (const auto panel = switcher->activePanel()) {
            panel->panels().makeKey(panel->id());
            panel->panels().orderFront(panel->id());
        }
    } else if (ownApplicationActive()) {
        handBackActivation(*live, previousWindow);
    }
}

// Undoes a late entry and returns false, so the caller can return the result directly. The overlay
// goes before focus moves, and the note is written last so that nothing in the hand-back can
// replace it.
bool ZoomOverviewDriver::abandonEntry(const std::string& note, SpaceId space,
                                      const std::shared_ptr<ZoomOverlayPanel>& overlay, const DisplayInfo& display,
                                      const std::optional<RunningApp>& previousApp,
                                      std::optional<std::uint32_t> previousWindow) {
    if (manager_.collaborators.onZoomChordsReserved) manager_.collaborators.onZoomChordsReserved({});
    manager_.releaseZoomOverlay(overlay, space, display.frameFull);
    giveFocusBack(previousApp, previousWindow);
    manager_.notes.lastActionNote = note;
    return false;
}

// Picks the application to return to, preferring the one passed in over the frontmost. This
// process yields no target, since it needs no hand-back from itself.
std::optional<ZoomRestoreTarget> ZoomOverviewDriver::returnTarget(const std::optional<RunningApp>& app) {
    Host& host = manager_.context().host();
    const auto chosen = app ? app : host.workspace().frontmostApplication();
    if (!chosen || isOwnProcess(chosen->pid)) return std::nullopt;
    const auto focused = manager_.context().axClient().frontmostFocusedWindow();
    // The window is a refinement: if the focused one belongs to another application or its number
    // can't be read, the target still names the application alone.
    if (!focused || focused->application.pid != chosen->pid) return ZoomRestoreTarget{*chosen, std::nullopt};
    const auto number = host.accessibility().windowNumber(focused->window);
    if (number.error != axError::success || number.number == 0) return ZoomRestoreTarget{*chosen, std::nullopt};
    return ZoomRestoreTarget{*chosen, static_cast<std::uint32_t>(number.number)};
}

// Empties each slot but keeps the container, so installing observers again finds the same slots.
void ZoomOverviewDriver::stopHandbackObservers() {
    for (auto& observer : manager_.zoomOverview.activation.zoomHandbackObservers) observer.reset();
}

}  // namespace kestrune
