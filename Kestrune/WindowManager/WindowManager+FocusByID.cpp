/*
 * Moves the focus to a requested window or back from a dismissed switcher, and logs the
 * application history. Tiles are reached through minimapFocusIndex, while
 * SwitcherCancelFocus::decide picks the way out of a cancelled switcher from where the captured
 * window is now. The heldFocusFollow flag links this code to the handling of closed windows: it is
 * set there while the switcher is visible, and used up here when the switcher closes.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/OneLineTitle.hpp"
#include "KestruneRules/Switcher/SwitcherCancelFocus.hpp"

#include <algorithm>
#include <string>
#include <variant>

// Focus moved by something other than a navigation command: a window id from
// the control socket, the switcher handing focus back when it is dismissed,
// and the application history dump.

namespace kestrune {

namespace {

std::string idOrNone(std::optional<WindowNumber> id) { return id ? std::to_string(*id) : std::string("none"); }

}  // namespace

// Fails with a readable text when tiling is off or when no current canvas has the id among its
// tiles, so a float is refused too.
Result<FocusedWindowReply, std::string> WindowManager::focusWindow(WindowNumber id) {
    if (!startup.started || tileHosting.tilingPaused) return std::string("tiling is off");
    std::optional<DisplayInfo> home;
    for (const auto& [canvas, display] : currentCanvases()) {
        const auto tiled = canvas->tiledWindows();
        if (std::any_of(tiled.begin(), tiled.end(), [&](const auto& window) { return window->windowID == id; })) {
            home = display;
            break;
        }
    }
    if (!home) return "window " + std::to_string(id) + " is not tiled on a current Desktop";
    // Reached only once the id has been found, so a refused request leaves the overview open.
    if (zoomOverviewActive()) exitZoom("command window.focus");
    minimapFocusIndex(home->uuid, id, nullptr, true);
    // Read back after the focus request rather than built from the id, so the reply can name
    // another window than the one asked for, or none.
    FocusedWindowReply reply = focusedWindowReply();
    context_.logger().log(LogLevel::info, "focus by id wid=" + std::to_string(id) + " → selected=" +
                                              idOrNone(reply.window ? std::optional(reply.window->windowID)
                                                                    : std::nullopt) +
                                              " system=" + idOrNone(reply.systemFocusedWindowID));
    return reply;
}

// Returns false for ActivateApp and when restoring the captured window fails. The paths that give
// the keyboard away return true, even if Finder isn't running.
bool WindowManager::switcherCancelFocus(WindowNumber window, Pid pid) {
    const bool tilingRunning = startup.started && !tileHosting.tilingPaused;
    std::vector<CanvasOnDisplay> candidates;
    // home and pointerCandidate point into candidates, so the vector must be filled before they
    // are set and must not grow afterwards.
    const CanvasOnDisplay* home = nullptr;
    std::shared_ptr<ManagedWindow> record;
    const CanvasOnDisplay* pointerCandidate = nullptr;
    Canvas::WindowRef pointerTile;
    auto captured = SwitcherCancelFocus::Captured::unresolved;
    // With tiling off the answer is the same wherever the window is.
    if (tilingRunning) {
        // Canvases with Space 0, the key flowSlots uses for a Space it couldn't read, are left
        // out, as they can't show which Desktop is current.
        for (auto& entry : currentCanvases())
            if (entry.first->key.spaceID != 0) candidates.push_back(std::move(entry));
        for (const CanvasOnDisplay& candidate : candidates) {
            // The id and the pid must both match, so a tile with the same id under another process
            // doesn't count.
            for (const auto& tiled : candidate.first->tiledWindows())
                if (tiled->windowID == window && tiled->pid == pid) record = tiled;
            if (record) {
                home = &candidate;
                break;
            }
        }
        const auto pointer = DisplayInfo::underPointer(context_.displayModel());
        for (const CanvasOnDisplay& candidate : candidates)
            if (pointer && candidate.second.uuid == pointer->uuid) {
                pointerCandidate = &candidate;
                break;
            }
        pointerTile = pointerCandidate ? pointerCandidate->first->focusedWindow() : nullptr;
        if (home) {
            captured = SwitcherCancelFocus::Captured::onCurrentDesktop;
        } else {
            std::vector<SpaceKey> keys;
            for (const CanvasOnDisplay& candidate : candidates) keys.push_back(candidate.first->key);
            // Missing from the tiles is not proof enough. Unless windowLeftDesktops confirms it,
            // captured stays unresolved.
            if (windowLeftDesktops(window, pid, keys)) captured = SwitcherCancelFocus::Captured::onAnotherDesktop;
        }
    }
    const auto action = SwitcherCancelFocus::decide(
        captured, tilingRunning, pointerTile ? std::optional(pointerTile->windowID) : std::nullopt);

    if (std::holds_alternative<SwitcherCancelFocus::ActivateApp>(action)) return false;
    // home is set only for onCurrentDesktop, so decide has to keep RestoreCaptured to that case.
    if (std::holds_alternative<SwitcherCancelFocus::RestoreCaptured>(action))
        return minimapFocusIndex(home->second.uuid, window, record.get(), false);
    Logger& logger = context_.logger();
    const std::string lead = "switcher cancel: wid=" + std::to_string(window) + " left this Desktop, ";
    // Inside this block focus is the chosen action and hides the manager's member of the same
    // name.
    if (const auto* focus = std::get_if<SwitcherCancelFocus::Focus>(&action)) {
        logger.log(LogLevel::info, lead + "focusing tile " + std::to_string(focus->window));
        if (minimapFocusIndex(pointerCandidate->second.uuid, focus->window, nullptr, true)) return true;
    }
    // Releasing the keyboard, also when the tile could not be focused.
    logger.log(LogLevel::info, lead + "handing the keyboard to Finder");
    Workspace& workspace = context_.host().workspace();
    for (const RunningApp& app : workspace.runningApplications()) {
        if (app.bundleIdentifier != "com.apple.finder") continue;
        // Comes before the activation, so the echo stamp is in place when the system reports
        // Finder. With window 0 and no raise it also drops the pending raise intent and cancels
        // the raise worker.
        noteFocusIntent(0, app.pid, false);
        workspace.activate(app.pid);
        return true;
    }
    logger.log(LogLevel::warn, "switcher cancel: Finder is not running, Kestrune keeps the keyboard");
    return true;
}

// A held follow is carried out only if the switcher's own restore failed; otherwise it is dropped.
// The window raised is the one focused now on the canvas under the pointer, which need not be the
// neighbour chosen when the window closed.
void WindowManager::switcherClosed(bool restoreFailed) {
    if (focus.heldFocusFollow && restoreFailed) {
        if (const auto display = DisplayInfo::underPointer(context_.displayModel())) {
            if (const auto current = currentCanvas(*display)) {
                if (const Canvas::WindowRef focused = current->first->focusedWindow()) {
                    const WindowNumber id = focused->windowID;
                    context_.logger().log(LogLevel::info, "focus-follow: raising held neighbor wid=" +
                                                              std::to_string(id) + " after the switcher closed");
                    minimapFocusIndex(current->second.uuid, id, nullptr, true);
                }
            }
        }
    }
    // Cleared on every path, so a hold can't act on a later close of the switcher.
    focus.heldFocusFollow = false;
}

void WindowManager::logAppHistory() {
    Workspace& workspace = context_.host().workspace();
    // A process that is no longer found, or has no name, is shown with a question mark, as in
    // 512:?.
    auto entry = [&](Pid pid) {
        const auto app = workspace.application(pid);
        const std::string name = app && app->localizedName ? *app->localizedName : std::string("?");
        return std::to_string(pid) + ":" + oneLineTitle(name);
    };
    std::string stack;
    // Pids held as 30, 20, 10 are logged as 10, 20, 30, each with its name.
    const auto& pids = desktops.appHistory.stack();
    // The history keeps the most recent first; the line reads from the bottom.
    for (auto it = pids.rbegin(); it != pids.rend(); ++it) {
        if (!stack.empty()) stack += ", ";
        stack += entry(*it);
    }
    const auto previous = desktops.appHistory.previousPID();
    context_.logger().log(LogLevel::info, "appHistory stack=[" + stack + "] previous=" +
                                              (previous ? std::to_string(*previous) : std::string("none")));
}

}  // namespace kestrune
