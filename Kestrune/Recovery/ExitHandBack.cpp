#include "Kestrune/Recovery/ExitHandBack.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Overlays/DragDestinationCue.hpp"
#include "Kestrune/WindowManager/OneLineTitle.hpp"

#include <algorithm>
#include <cmath>
#include <map>

namespace kestrune {

namespace {

constexpr std::int32_t exitUserDesktop = 0;
// A window outside its display comes back wholly inside.
constexpr double exitHomeFraction = 1.0;

const DisplayInfo* displayNamed(const std::vector<DisplayInfo>& displays, const std::string& uuid) {
    for (const DisplayInfo& display : displays)
        if (display.uuid == uuid) return &display;
    return nullptr;
}

}  // namespace

void ExitHandBack::note(const std::string& step) {
    if (manager_.collaborators.onStep) manager_.collaborators.onStep(step);
}

bool ExitHandBack::handBackForExit(bool keepRunning) {
    WindowManager& wm = manager_;
    ProcessContext& context = wm.context();
    Logger& logger = context.logger();
    note(std::string("handBackForExit ") + (keepRunning ? "true" : "false"));
    const double start = context.host().processInfo().uptime();
    // Deferred landings of windows coming back from the Dock stop at this.
    wm.model.minimizedLandingGeneration += 1;

    // The overview's exit closes its overlay; a kept one goes with the tile hosts' teardown.
    wm.exitZoom("exit");
    closeDragCue();
    note("StackBackdropController.removeAll");
    wm.removeAllStackChrome();
    if (auto& task = wm.missionControl.physicalOverviewPreparationTask) {
        task->cancel();
        task.reset();
    }
    note("cleanUpGestures");
    wm.cleanUpGestures();
    const bool scratchpadReleased = wm.releaseScratchpadForQuit();
    note("tearDownFloatHost");
    const bool floatsReleased = wm.tearDownFloatHost();

    std::set<WindowNumber> keptHidden;
    std::vector<WindowNumber> failures;
    if (context.host().processInfo().environment().variable("KESTRUNE_FAIL_EXIT_RELEASE") ==
        std::optional<std::string>("1")) {
        for (const auto& [window, host] : wm.model.tileHosts) {
            keptHidden.insert(window);
            failures.push_back(window);
        }
    } else {
        note(std::string("handBackHiddenApps ") + (floatsReleased ? "true" : "false"));
        keptHidden = wm.handBackHiddenApps(floatsReleased);
        note("teardownTileHosts");
        failures = wm.teardownTileHosts(keptHidden);
    }

    std::vector<std::shared_ptr<Canvas>> canvases;
    for (const auto& [key, canvas] : wm.model.canvases) canvases.push_back(canvas);
    // A quit while tiling is off retries only the windows the tiling switch
    // could not confirm: those handed back then are not touched again.
    const bool quitWhilePaused = wm.tileHosting.tilingPaused && !keepRunning;
    note(quitWhilePaused ? "exitHandBackFrames pending" : "exitHandBackFrames");
    const Counts counts = quitWhilePaused ? exitHandBackFrames(canvases, false, true)
                                          : exitHandBackFrames(canvases, keepRunning, false);
    note("recoverFrames");
    const bool framesRecovered = wm.recoverFrames();

    const double elapsed = (context.host().processInfo().uptime() - start) * 1000;
    std::string line = "exit: returned " + std::to_string(counts.returned) + " window(s) on-screen";
    if (counts.unconfirmed >= 1) line += ", " + std::to_string(counts.unconfirmed) + " unconfirmed";
    if (counts.leftInPlace >= 1)
        line += ", " + std::to_string(counts.leftInPlace) + " left in place (native Desktop unknown)";
    line += " in " + std::to_string(std::isfinite(elapsed) && elapsed > 0 ? static_cast<std::int64_t>(elapsed) : 0) +
            " ms";
    logger.log(LogLevel::info, line);
    if (!failures.empty()) logger.log(LogLevel::warn, "exit: container release FAILED for " + failedList(failures));

    TileHostingState::HandBack& last = wm.tileHosting.lastHandBack;
    last.hostsReleased = failures.empty() && keptHidden.empty() && wm.tileHosting.tilePendingDestruction.empty() &&
                         scratchpadReleased;
    last.floatsReleased = floatsReleased;
    last.framesRecovered = counts.unconfirmed == 0 && counts.leftInPlace == 0 && framesRecovered;
    return last.hostsReleased && last.floatsReleased && last.framesRecovered;
}

void ExitHandBack::closeDragCue() {
    DragDestinationCue& cue = manager_.dragCue();
    note("DragDestinationCue.hide");
    cue.hide();
    if (cue.stage) {
        note("DragDestinationCue.closeStage");
        cue.retireStage(*cue.stage);
    }
    manager_.retireDragCueSpace();
}

std::string ExitHandBack::failedList(const std::vector<WindowNumber>& failures) {
    std::map<WindowNumber, std::string> titles;
    for (const auto& [key, canvas] : manager_.model.canvases)
        for (const auto& window : canvas->windows) titles.emplace(window->windowID, window->lastKnownTitle);
    std::string list;
    for (WindowNumber window : failures) {
        if (!list.empty()) list += ", ";
        const auto title = titles.find(window);
        list += std::to_string(window) + " '" + (title == titles.end() ? "?" : oneLineTitle(title->second)) + "'";
    }
    return list;
}

ExitHandBack::Counts ExitHandBack::exitHandBackFrames(const std::vector<std::shared_ptr<Canvas>>& canvases,
                                                      bool markPending, bool onlyPending) {
    ProcessContext& context = manager_.context();
    auto& pending = manager_.tileHosting.pausedHandBackPending;
    const std::vector<DisplayInfo> displays = DisplayInfo::all(context.displayModel());
    Counts counts;
    WindowManager::HiddenAppCache hiddenApps;
    for (const auto& canvas : canvases) {
        for (const auto& window : canvas->windows) {
            if (window->isFloating() || window->nativeFullscreenSuspended) continue;
            // A parked window is outside its display whatever else it is.
            if (!window->parked && ((window->hiddenByApp && stillHidden(*window, hiddenApps)) ||
                                    (window->minimized && stillMinimized(*window))))
                continue;
            if (manager_.updateNativeFullscreenOwnership(*window, false, false)) continue;
            if (onlyPending && !pending.count(window)) continue;
            if (markPending) pending.insert(window);
            switch (handBackFrame(window, *canvas, displays)) {
                case FrameOutcome::onScreen:
                    pending.erase(window);
                    break;
                case FrameOutcome::returned:
                    pending.erase(window);
                    ++counts.returned;
                    break;
                case FrameOutcome::unconfirmed: ++counts.unconfirmed; break;
                case FrameOutcome::leftInPlace: ++counts.leftInPlace; break;
            }
        }
    }
    return counts;
}

ExitHandBack::FrameOutcome ExitHandBack::handBackFrame(const std::shared_ptr<ManagedWindow>& window,
                                                       const Canvas& canvas,
                                                       const std::vector<DisplayInfo>& displays) {
    ProcessContext& context = manager_.context();
    const auto frame = context.axClient().readFrame(window->element);
    if (!frame) return FrameOutcome::unconfirmed;
    SkyLight& skyLight = context.skyLight();
    std::vector<SpaceId> spaces;
    if (auto bridged = context.spaceMover().bridgedSpacesForWindow(window->windowID))
        spaces = std::move(*bridged);
    else
        spaces = skyLight.spacesForWindow(window->windowID);
    const bool onUserDesktop = std::any_of(spaces.begin(), spaces.end(),
                                           [&](SpaceId space) { return skyLight.rawSpaceType(space) == exitUserDesktop; });
    // Looked up per window: a display may have gone since the list was read.
    const auto own = onUserDesktop
                         ? manager_.windowQueries().resolveTileHome(spaces, canvas.key.displayUUID, canvas.key.spaceID)
                         : std::nullopt;
    const DisplayInfo* home = own ? displayNamed(displays, own->first) : nullptr;
    // Judged by the display whose Desktop holds the window: a send may have
    // carried it to another display before its canvas was laid out again.
    if (const DisplayInfo* display = home ? home : displayNamed(displays, canvas.key.displayUUID);
        display && display->visibleFrame.contains(*frame)) {
        noteOnScreen(*window, *frame, display->visibleFrame);
        return FrameOutcome::onScreen;
    }
    if (!home) return FrameOutcome::leftInPlace;
    return manager_.restoreRecordedFrame(window->element, window->pid, window->windowID, std::nullopt, std::nullopt,
                                         *frame, home->visibleFrame, exitHomeFraction)
               ? FrameOutcome::returned
               : FrameOutcome::unconfirmed;
}

bool ExitHandBack::stillMinimized(ManagedWindow& window) {
    // A window restored on a Desktop not shown keeps its flag until the
    // program sees it again; left out here it would stay wherever it stood,
    // outside a display turned since. Only a window that answers that it is
    // no longer minimised is handed back.
    const AXClient::MinimizedState state = manager_.context().axClient().minimizedState(window.element);
    if (!state.valid || state.minimized != std::optional(false)) return true;
    window.minimized = false;
    return false;
}

bool ExitHandBack::stillHidden(ManagedWindow& window, WindowManager::HiddenAppCache& cache) {
    // The flag is read again only when the window's Desktop is laid out: an
    // application shown again while that Desktop was not would keep its
    // windows wherever they stood. Only an application that answers it is
    // shown has its windows handed back.
    if (manager_.appHidden(window.pid, cache) != std::optional(false)) return true;
    window.hiddenByApp = false;
    return false;
}

void ExitHandBack::noteOnScreen(const ManagedWindow& window, const Rect& frame, const Rect& visible) {
    WindowFrameRecovery& recovery = manager_.context().windowFrameRecovery();
    if (recovery.hasRecord(window.windowID)) recovery.forgetIfAtHome(window.windowID, frame, visible, false);
}

}  // namespace kestrune
