/*
 * Switching tiling moves the window manager and the controllers around it into the same state,
 * typically by setting a suspended flag and then making the call that puts it into effect. The
 * canvas switcher suspends only edge scroll, chord scroll and chord drag. The two reasons overlap:
 * when one ends, those controllers stay suspended until the other has ended too. Recovery builds
 * on the same switch, turning tiling off, forcing a hand-back and then judging what came back.
 */
#include "Kestrune/AppDelegate/AppDelegate.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Recovery/LaunchRecovery.hpp"

#include <algorithm>

// The tiling master switch: the window manager's pause or resume, fanned out
// to every controller that could move windows or reacts to focus; the pointer
// controllers' suspension while the canvas switcher shows; and recovering
// every window for the control socket.

namespace kestrune {

// The guard compares the request with the paused flag, so equal values mean a real change: true
// while paused resumes, false while running pauses, and true while running returns at once.
void AppDelegate::setTilingEnabled(bool enabled) {
    WindowManager& manager = *windowManager;
    // Only a real change of a started manager.
    if (!manager.startup.started || enabled != manager.tileHosting.tilingPaused) return;
    const std::shared_ptr<LimelightController> limelightController = manager.collaborators.limelight;
    const std::shared_ptr<BorderController> border = manager.collaborators.border;
    if (!enabled) {
        manager.pauseTiling();
        // The flag is set before registerAll(), which runs in both directions so that registration
        // is redone under the new value; the other order would leave the call working from the old
        // one.
        hotkeys->isSuspended = true;
        hotkeys->registerAll();
        EdgeWarpController& warp = edgeWarp();
        warp.suspended = true;
        warp.updateTapEnabled();
        edgeScroll().suspend();
        chordScroll->suspended = true;
        chordScroll->pushSnapshot();
        disableChordScrollTap();
        // A drag in progress is cancelled before the flag is raised and published, so the
        // published state is that of a suspended controller with no drag left running.
        chordDrag->cancelDrag();
        chordDrag->suspended = true;
        chordDrag->publishState();
        stopPhysicalOverviewTap();
        if (limelightController) {
            limelightController->suspended = true;
            limelightController->clearAll();
            if (limelightController->tearDownFloatScrims) limelightController->tearDownFloatScrims();
        }
        if (border) {
            border->suspended = true;
            border->cornerRadii.interruptSampling();
            border->hideAll();
        }
    } else {
        manager.resumeTiling();
        hotkeys->isSuspended = false;
        hotkeys->registerAll();
        EdgeWarpController& warp = edgeWarp();
        warp.suspended = false;
        warp.applyEnabled();
        // While the canvas switcher is up these stay suspended; its closing resumes them.
        if (!canvasSwitcherShown()) {
            EdgeScrollController& scroll = edgeScroll();
            scroll.suspended = false;
            scroll.applyEnabled();
            chordScroll->suspended = false;
            chordScroll->applyEnabled();
            chordDrag->suspended = false;
            chordDrag->publishState();
        }
        startPhysicalOverviewTap();
        if (limelightController) {
            limelightController->suspended = false;
            limelightController->applyConfiguration(true);
        }
        if (border) {
            border->suspended = false;
            border->applyConfiguration();
        }
    }
    manager.quickJump().applySettings();
    manager.refreshQuickJumpLabels();
    menuBar().refreshHeaderState();
}

// Suspending has no guard against repeats and runs the same steps each time, even with tiling
// already off; only resuming is conditional.
void AppDelegate::setPointerControllersSuspended(bool suspended) {
    if (suspended) {
        edgeScroll().suspend();
        chordScroll->suspended = true;
        chordScroll->pushSnapshot();
        disableChordScrollTap();
        chordDrag->cancelDrag();
        chordDrag->suspended = true;
        chordDrag->publishState();
        return;
    }
    // While tiling is off the master switch keeps them suspended.
    if (windowManager->tileHosting.tilingPaused) return;
    EdgeScrollController& scroll = edgeScroll();
    scroll.suspended = false;
    scroll.applyEnabled();
    chordScroll->suspended = false;
    chordScroll->applyEnabled();
    chordDrag->suspended = false;
    chordDrag->publishState();
}

std::optional<std::string> AppDelegate::recoverWindows() {
    WindowManager& manager = *windowManager;
    // A copy, taken before tiling goes off, since pausing and handing back may defer further
    // frames. With entry 7 deferred before and entries 7 and 9 after, 9 is new and framesRecovered
    // becomes false; with 7 alone it can still be true.
    const auto deferredBefore = manager.tileHosting.staleFramesDeferred;
    setTilingEnabled(false);
    // Forced: a manager paused earlier hands its windows back again.
    manager.handBackForExit(true);
    const bool snoozesRecovered = recoverSnoozes();
    // Held by reference, so the flags read below are those standing after the retry, not a
    // snapshot from here.
    const TileHostingState::HandBack& handBack = manager.tileHosting.lastHandBack;
    manager.retryDeferredStaleFrames();
    // Only a frame deferred during this request counts against it.
    const bool framesRecovered =
        manager.recoverFrames() && handBack.framesRecovered &&
        std::all_of(manager.tileHosting.staleFramesDeferred.begin(), manager.tileHosting.staleFramesDeferred.end(),
                    [&](const auto& entry) { return deferredBefore.count(entry.first) != 0; });
    const bool hostsReleased = handBack.hostsReleased && !manager.tileHosting.tileHostFailed &&
                               !manager.scratchpadHandBack.scratchpadHandBackPending;
    const bool floatsReleased = handBack.floatsReleased;
    // The process goes on: recorded windows are restored without marking it as exiting.
    noteStep("LimelightController.restoreRecordedBrightness");
    const bool brightnessRecovered = limelightController->restoreRecordedBrightness(true, false);
    const ExitHandBackWarning::Verdict hosted = ExitHandBackWarning::verdict(manager.ownedTileHostNames());
    return LaunchRecovery::recoverFailure(hostsReleased, floatsReleased, framesRecovered, brightnessRecovered,
                                          snoozesRecovered, hosted);
}

// The router belongs to the delegate, so a strong capture would form a cycle and keep both alive.
// weak_from_this() gives an empty pointer until a shared pointer owns the object, so this must run
// after create() has returned, not from the constructor.
void AppDelegate::wireTilingControl() {
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    controlRouter->toggleTiling = [weak] {
        const auto self = weak.lock();
        if (!self) return false;
        WindowManager& manager = *self->windowManager;
        // Paused: resume; running: pause.
        if (manager.startup.started) self->setTilingEnabled(manager.tileHosting.tilingPaused);
        return manager.startup.started;
    };
    controlRouter->recoverWindows = [weak]() -> std::optional<std::string> {
        const auto self = weak.lock();
        if (!self) return std::string("Kestrune is shutting down");
        return self->recoverWindows();
    };
}

void AppDelegate::startPhysicalOverviewTap() { physicalOverviewTap().start(); }

// threadStarted is cleared only when the engine confirms the stop. After a timeout it stays true,
// so a later call tries again instead of returning early.
void AppDelegate::stopPhysicalOverviewTap() {
    JQX246PhysicalOverviewTap& tap = physicalOverviewTap();
    if (!tap.threadStarted) return;
    if (tap.engine->stop()) tap.threadStarted = false;
    else context_.logger().log(LogLevel::warn, "JQX246-MC physical-key tap did not stop within 1 second");
}

void AppDelegate::disableChordScrollTap() {
    chordScroll->setTapEnabled(false);
}

// A missing switcher counts as not shown, and so does a visible one in another presentation;
// setTilingEnabled(true) then resumes the pointer controllers itself.
bool AppDelegate::canvasSwitcherShown() const {
    const auto& switcher = windowManager->collaborators.switcher;
    return switcher && switcher->visible && switcher->model.presentation() == SwitcherPresentation::canvas;
}

}  // namespace kestrune
