/*
 * Ties the focus border, the limelight, the Mission Control overlay and the window manager
 * together through stored callbacks that hold their targets weakly and give an empty or false
 * answer once a target is gone. Activity changes in the limelight, the portrait peeks and the
 * border lead to updateMissionControlDetection, which decides whether the overlay has to watch for
 * Mission Control. The overlay's report comes back through missionControlOpenChanged, which passes
 * it to the parts that must react. Notifications about the program's own windows take a separate
 * path to the border.
 */
#include "Kestrune/AppDelegate/AppDelegate.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Diagnostics/FrameMeterHUD.hpp"
#include "Kestrune/TileHosting/WindowServerWindowQueries.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Platform/Workspace/WorkspaceNotifications.hpp"

#include <array>

// The focus border, the limelight, the portrait peeks and the Mission Control
// detector: what they ask of the window manager, what they tell each other,
// and the border following the program's own key window.

namespace kestrune {

// wireOverlays calls this once the limelight and the border are in the manager's collaborators.
// The controllers and the bridge are dereferenced without a check, so they must exist by then.
void AppDelegate::wireChrome() {
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    std::weak_ptr<WindowManager> weakManager = windowManager;
    // A plain pointer, because the close hook has to log even when the delegate is gone; the
    // context must outlive that hook.
    ProcessContext* context = &context_;
    const bool bridgeOn = CommandBridge::enabled(context_.host().processInfo().environment());

    // The border follows the program's own windows too; kept for the process's life.
    ownWindowObservers_.clear();
    // One handler serves the three names and tells them apart by notification.name.
    for (const std::string_view name :
         std::array{windowDidBecomeKeyNotification, windowDidMoveNotification, windowDidResizeNotification})
        ownWindowObservers_.push_back(
            context_.host().workspace().observe(name, [weak](const WorkspaceNotification& notification) {
                if (auto self = weak.lock()) self->ownKeyWindowGeometryChanged(notification);
            }));

    // A ring rides with its window's container only when the container shows
    // the whole window: admitted and not shaped.
    border->glideSpaceForWindow = [weakManager](WindowNumber window) -> std::optional<SpaceId> {
        const auto manager = weakManager.lock();
        if (!manager) return std::nullopt;
        const auto host = manager->model.tileHosts.host(window);
        // No host, a host not yet admitted and a shaped host all give no space, so the ring does
        // not ride. A host that is admitted but shaped gives nullopt even though it has a space.
        if (!host || !host->admitted || host->shape) return std::nullopt;
        return host->space;
    };
    border->navigationTarget = [weakManager]() -> std::optional<WindowNumber> {
        const auto manager = weakManager.lock();
        return manager ? manager->flowAnchorID() : std::nullopt;
    };
    context_.hostGlide().riderSource = [weak](const std::map<SpaceId, HostGlide::Span>& spans) {
        const auto self = weak.lock();
        return self ? self->glideRiders(spans) : GlideRiders{};
    };
    // The fallback logs the same sentence as bridgeCloseWindow does for an unknown window, so the
    // log reads alike in both cases.
    bridge->onCloseWindow = [weak, context](WindowNumber window) {
        if (auto self = weak.lock()) return self->bridgeCloseWindow(window);
        context->logger().log(LogLevel::warn, "bridge closeWindow: wid=" + std::to_string(window) + " is not managed");
    };
    limelightController->onOverviewSwipePhase = [weakManager](std::int64_t phase) {
        if (const auto manager = weakManager.lock()) manager->handleOverviewSwipePhase(phase);
    };

    // The step is noted before the call it names, so the last note tells which step was under way.
    noteStep("LimelightController.recoverAtLaunch");
    limelightController->recoverAtLaunch();
    // Only the note depends on bridgeOn; the install call below is made either way.
    if (bridgeOn) noteStep("WindowManager.installTileProbe");
    // It reads the environment itself, at the call.
    installTileProbeObserver(windowManager);
    // The developer frame meter runs only on a bridged launch that asked for its HUD.
    if (context_.bridgeEnabled() && settings->defaults()->boolForKey(FrameMeterHUD::defaultsKey)) {
        noteStep("FrameMeterHUD.show");
        context_.frameMeterHUD().show();
    } else {
        noteStep("FrameMeterHUD.hide");
        context_.frameMeterHUD().hide();
    }

    missionControlLabels->onMissionControlOpenChanged = [weak](bool open) {
        if (auto self = weak.lock()) self->missionControlOpenChanged(open);
    };
    missionControlLabels->nameForSpace = [weak](SpaceId space) -> std::optional<std::string> {
        auto self = weak.lock();
        return self ? self->desktopNames->displayName(space) : std::nullopt;
    };
    windowManager->collaborators.missionControlLabels = missionControlLabels;
    // The flag is ignored: detection goes by the configured dim level, not by whether the
    // limelight is active at this moment.
    limelightController->onActiveChanged = [weak](bool) {
        const auto self = weak.lock();
        if (!self) return;
        self->updateMissionControlDetection();
        self->windowManager->refreshFloatDim();
    };
    limelightController->onAppearanceChanged = [weakManager] {
        const auto manager = weakManager.lock();
        if (!manager) return;
        // The window numbers are copied out first, so the loop that updates the panels does not
        // depend on iterators into tileHosts staying valid.
        std::vector<WindowNumber> hosted;
        for (const auto& [window, host] : manager->model.tileHosts) hosted.push_back(window);
        for (WindowNumber window : hosted) manager->updateHostDimPanel(window);
    };
    // All the conditions must hold at the moment of the call; a manager that is gone counts as no.
    limelightController->canRefreshAfterAnchorLoss = [weakManager] {
        const auto manager = weakManager.lock();
        return manager && manager->isSessionActive() && !manager->tileHosting.tileOverviewHeld &&
               !manager->desktops.isSendingWindow && !manager->snapshotScroll().isActive();
    };
    limelightController->focusCandidates = [weakManager] {
        const auto manager = weakManager.lock();
        if (!manager) return std::pair<std::set<LimelightFocus::Context>, std::vector<LimelightFocus::Window>>{};
        return manager->limelightFocusCandidates();
    };
    limelightController->tearDownFloatScrims = [weakManager] {
        if (const auto manager = weakManager.lock()) manager->tearDownFloatScrims(true);
    };
    windowManager->portraitPeeks().onActiveChanged = [weak] {
        if (auto self = weak.lock()) self->updateMissionControlDetection();
    };
    border->onActiveChanged = [weak] {
        if (auto self = weak.lock()) self->updateMissionControlDetection();
    };
}

// Follows one window, the last of the program's windows reported as key. With 40 recorded, a move
// of 41 is dropped, while a become-key for 41 records 41 first and so passes the test after it.
void AppDelegate::ownKeyWindowGeometryChanged(const WorkspaceNotification& notification) {
    if (!notification.window) return;
    const WindowNumber window = *notification.window;
    const bool becameKey = notification.name == windowDidBecomeKeyNotification;
    if (becameKey) ownKeyWindow_ = window;
    if (ownKeyWindow_ != window) return;
    WindowServerWindowQueries queries(context_);
    // The window server must agree that this process owns the window before the border is touched.
    if (queries.windowOwnerPID(window) != context_.host().processInfo().ownPid()) return;
    // A ring already on the window is just moved along. A window that has become key, a ring not
    // visible or bounds that cannot be read all go to the full reread below.
    if (!becameKey && border->isRingVisible(window)) {
        // The window server's bounds are already top-left.
        if (const auto frame = queries.windowServerBounds(window)) {
            border->trackMove(window, *frame);
            return;
        }
    }
    border->update(BorderController::reread);
}

AppDelegate::GlideRiders AppDelegate::glideRiders(const std::map<SpaceId, HostGlide::Span>& spans) {
    // Without a manager the border's riders are left out too.
    if (!windowManager) return {};
    return mergeGlideRiders(windowManager->stackChromeRiders(spans), border->glideRiders(spans));
}

// Both maps come in by value: stackChrome is added to and returned, and border is emptied by
// moves. With stack riders {3: a, b} and border riders {3: c, 5: d} the result is {3: a, b, c; 5:
// d}. A space known only to the border gets its entry from operator[], and stack riders stay ahead
// of border riders.
AppDelegate::GlideRiders AppDelegate::mergeGlideRiders(GlideRiders stackChrome, GlideRiders border) {
    for (auto& [space, riders] : border) {
        std::vector<HostGlide::Rider>& merged = stackChrome[space];
        merged.insert(merged.end(), std::make_move_iterator(riders.begin()), std::make_move_iterator(riders.end()));
    }
    return stackChrome;
}

// Searches the managed windows and stops at the first match. A failed press is logged as
// pressed=false and not tried again.
void AppDelegate::bridgeCloseWindow(WindowNumber window) {
    Logger& logger = context_.logger();
    for (const auto& managed : windowManager->allManagedWindows()) {
        if (managed->windowID != window) continue;
        const bool pressed = context_.axClient().pressCloseButton(managed->element);
        logger.log(LogLevel::info,
                   "bridge closeWindow wid=" + std::to_string(window) + " pressed=" + (pressed ? "true" : "false"));
        return;
    }
    logger.log(LogLevel::warn, "bridge closeWindow: wid=" + std::to_string(window) + " is not managed");
}

void AppDelegate::missionControlOpenChanged(bool open) {
    windowManager->noteMissionControl(open);
    windowManager->handleMissionControlOpened(open);
    limelightController->setMissionControlOpen(open);
    // The flag is set before hideAll or update, so either call runs with the new state in place.
    border->missionControlOpen = open;
    if (open) border->hideAll();
    else border->update(BorderController::reread);
    windowManager->portraitPeeks().setMissionControlOpen(open);
}

// Any one reason is enough to request the detector: with no limelight, no border and no tile
// hosting, a single portrait peek panel still turns it on.
void AppDelegate::updateMissionControlDetection() {
    const bool hostingReady = windowManager->tileHostingAvailable();
    // Positive only for an explicit "limelight.intensity" above 0.
    const bool limelightOn = limelightController->configuredDimLevel() > 0;
    MissionControlLabelOverlay& overlay = *missionControlLabels;
    overlay.detectorRequested = limelightOn || settings->boolSetting("border.enabled", false) ||
                                !windowManager->portraitPeeks().panels.empty() || hostingReady;
    // The fallback poll is stopped only when the polling mode changes, and before the new mode is
    // stored. refreshObservation runs in both cases, since detectorRequested may have changed
    // alone.
    if (overlay.fastTilePolling != hostingReady) {
        overlay.stopFallbackPoll();
        overlay.fastTilePolling = hostingReady;
    }
    overlay.refreshObservation();
}

}  // namespace kestrune
