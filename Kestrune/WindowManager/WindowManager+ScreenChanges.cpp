#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <memory>
#include <vector>

namespace kestrune {

namespace {

constexpr double appearanceSettleSeconds = 2.0;

// Runs after a burst of theme changes has been quiet for 2 s; a newer change
// cancels it during the wait.
Task<> recaptureAfterAppearanceChange(std::weak_ptr<WindowManager> owner) {
    const bool waited = co_await task::sleep(appearanceSettleSeconds);
    std::shared_ptr<WindowManager> manager = owner.lock();
    if (!waited || !manager) co_return;
    manager->context().logger().log(LogLevel::info,
                                    "APPEARANCE changed: dropping snapshot scenes and re-capturing previews");
    manager->discardSnapshotScenes();
    manager->scheduleRefresh(false, false, 0.15);
    Task<PreviewSweep> recapture = manager->sweepPreviews(manager->thumbnailCache().order);
    // The wait must not keep the manager alive.
    manager.reset();
    co_await std::move(recapture);
}

}  // namespace

void WindowManager::screenUnlocked() {
    startup.sessionActiveCache.reset();
    publishEdgeZones();
    scheduleRefresh(false, false, 0.15);
    scheduleDeferredSweep(std::nullopt, 3, 0.3);
}

void WindowManager::screenLocked() { startup.sessionActiveCache.reset(); }

void WindowManager::loginSessionChanged() { startup.sessionActiveCache.reset(); }

void WindowManager::goingToSleep() { freezeRecoverySession("sleep"); }

void WindowManager::woken() {
    if (!settings().labsScratchpadEnabled()) adoptOrphanTileHosts(false);
    recovery.recoverySleeping = false;
    freezeRecoveryCheckpoint(true, "observation-changed");
    scheduleRefresh(true, false, 0.15);
}

void WindowManager::appearanceChanged() {
    if (previews.appearanceRecapture) previews.appearanceRecapture->cancel();
    previews.appearanceRecapture = recaptureAfterAppearanceChange(weak_from_this());
    previews.appearanceRecapture->start(context_.host().mainQueue());
}

// The resize refresh ticker comes with the drag sessions; the scroll cadence
// ticker's link belongs to a display that may be gone.
void WindowManager::displaysChanged() {
    tileHosting.passOwnershipReads.invalidate();
    desktops.directory.forget();
    freezeRecoveryCheckpoint(true, "display-change");
    if (scrolling.scrollCadenceTicker) scrolling.scrollCadenceTicker->stop();
    if (drag.resizeRefresh) drag.resizeRefresh->stop();
    dragCue().hide();
    hideResizeTint();
    exitZoom("display change");
    scheduleStackChromeAudit("display-change", 1.5, 40);
    cleanUpGestures();
    dismissPortraitPeeks();
    removeAllStackChrome();
    endAllDesktopTransitions();
    releaseVanishedTileHosts();
    persistOwnedTileHostNames();
    ensureOrphanCleanupScheduled();
    rekeyCanvases();
    // Sizes accepted on the old geometry prove nothing on the new one.
    tileHosting.tileSizeAccepted.clear();
    scheduleRefresh(true, false, 0.15);
}

}  // namespace kestrune
