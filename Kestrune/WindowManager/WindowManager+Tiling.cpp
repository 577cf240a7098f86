#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <set>
#include <string>

// Tiling off and on: the pause hands every window back and keeps the model;
// windows the hand-back could not release are retried a few times; resuming
// rebuilds the live state with one full refresh.

namespace kestrune {

namespace {

// Retries run after 1, 2 and 3 s; none after the third.
constexpr std::int64_t pausedReleaseRetryLimit = 3;
// As soon after resuming as an event's refresh would have come.
constexpr double resumedFocusRefreshDelay = 0.05;

}  // namespace

void WindowManager::pauseTiling() {
    if (!startup.started || tileHosting.tilingPaused) return;
    clearChordDrag(true);
    tileHosting.tilingPaused = true;
    focus.navDirtyKey.reset();
    focus.navPendingRaiseWID.reset();
    focus.navCoalesced = 0;
    clearFocusIntent(true);
    endDragsForPause();
    startup.sessionActiveCache.reset();
    if (collaborators.minimap) collaborators.minimap->setSuspended(true);
    dismissPortraitPeeks();
    removeAllStackChrome();

    tileHosting.pausedReleaseAttempts = 0;
    if (!handBackForExit(true)) schedulePausedReleaseRetry();
    // Every window of every canvas, whatever the hand-back answered: the
    // retry warnings tell a failure.
    std::size_t windows = 0;
    for (const auto& [key, canvas] : model.canvases) windows += canvas->windows.size();
    context_.logger().log(LogLevel::info, "tiling: off — " + std::to_string(windows) + " window(s) handed back");
}

void WindowManager::schedulePausedReleaseRetry() {
    TileHostingState& state = tileHosting;
    if (!state.tilingPaused || state.pausedReleaseRetry || state.pausedReleaseAttempts >= pausedReleaseRetryLimit)
        return;
    state.pausedReleaseAttempts += 1;
    std::weak_ptr<WindowManager> weak = weak_from_this();
    state.pausedReleaseRetry =
        context_.host().mainQueue().after(static_cast<double>(state.pausedReleaseAttempts), [weak] {
            if (auto self = weak.lock()) self->runPausedReleaseRetry();
        });
}

void WindowManager::runPausedReleaseRetry() {
    if (!tileHosting.tilingPaused) return;
    const bool floatHostGone = tearDownFloatHost();
    const std::set<WindowNumber> unresolved = handBackHiddenApps(floatHostGone);
    const std::vector<WindowNumber> held = teardownTileHosts(unresolved);
    tileHosting.pausedReleaseRetry.reset();
    if (floatHostGone && unresolved.empty() && held.empty()) return;
    context_.logger().log(LogLevel::warn, "tiling: release unresolved after retry " +
                                              std::to_string(tileHosting.pausedReleaseAttempts));
    schedulePausedReleaseRetry();
}

void WindowManager::resumeTiling() {
    TileHostingState& state = tileHosting;
    if (!state.tilingPaused) return;
    state.tilingPaused = false;
    state.pausedHandBackPending.clear();
    if (state.pausedReleaseRetry) state.pausedReleaseRetry->cancel();
    state.pausedReleaseRetry.reset();
    if (floats.floatHostReleasePending) tearDownFloatHost();
    startup.sessionActiveCache.reset();

    SkyLight& skyLight = context_.skyLight();
    for (const DisplayInfo& display : DisplayInfo::all(context_.displayModel()))
        if (const auto space = skyLight.managedDisplayCurrentSpace(display.uuid))
            desktops.lastArrivalSpace[display.uuid] = *space;
    for (const RunningApp& app : context_.axClient().candidateApplications().apps) observers().observeApp(app);
    applyManagementPolicy();

    if (collaborators.minimap) collaborators.minimap->setSuspended(false);
    refresh(false, false, std::nullopt);
    if (collaborators.minimap) collaborators.minimap->applyAlwaysShow();
    // While tiling was off no focus or window event reached the strips: a
    // window opened and focused meanwhile (a tab torn off, say) is adopted
    // above without the focus. When the keyboard's window is tiled on a shown
    // Desktop but is not its strip's focus, follow it as after any unheard
    // focus change.
    if (keyboardWindowLeftUnfocused()) scheduleRefresh(false, true, resumedFocusRefreshDelay);
    context_.logger().log(LogLevel::info, "tiling: on");
}

bool WindowManager::keyboardWindowLeftUnfocused() {
    const auto keyboard = keyboardWindow();
    return keyboard && keyboardWindowLeftUnfocused(keyboard->second);
}

bool WindowManager::keyboardWindowLeftUnfocused(WindowNumber keyboard) {
    for (const auto& [canvas, display] : currentCanvases())
        for (const auto& window : canvas->tiledWindows())
            if (window->windowID == keyboard) {
                const auto stripFocus = canvas->focusedWindow();
                return !stripFocus || stripFocus->windowID != keyboard;
            }
    return false;
}


}  // namespace kestrune
