/*
 * Learns when Mission Control opens and closes, and passes that on to the overlay's open and close
 * handlers. Up to macOS 26 it registers an accessibility observer on the Dock process; from 27, or
 * when no notification can be registered, it falls back to polling. An observer is tied to one
 * process ID, so a separate launch observer tears everything down and starts again when the Dock
 * or WindowManager launches.
 */
#include "Kestrune/MissionControlLabelOverlay/MissionControlLabelOverlay.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/MissionControl/JQX246MissionControlCurtain.hpp"

namespace kestrune {

namespace {

constexpr const char* dockBundle = "com.apple.dock";

}  // namespace

void MissionControlLabelOverlay::startObserving() {
    Host& host = context_.host();
    Logger& logger = context_.logger();
    // Nothing is observed or polled without Accessibility trust, and nothing here tries again by
    // itself; startObserving() has to be called once more after access is granted.
    if (!host.accessibility().isProcessTrusted()) {
        logger.log(LogLevel::warn, "MissionControlLabelOverlay: not Accessibility-trusted — chips disabled until granted");
        return;
    }
    if (host.processInfo().osVersion().major >= 27) {
        // The Dock sends no overview notifications there.
        startFallbackPoll(true);
        return;
    }
    std::optional<Pid> dock;
    for (const auto& app : host.workspace().runningApplications())
        if (app.bundleIdentifier == dockBundle) {
            dock = app.pid;
            break;
        }
    if (!dock) {
        logger.log(LogLevel::warn, "MissionControlLabelOverlay: Dock not running — will retry on its launch");
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    const AXObserverResult made =
        host.accessibility().createObserver(*dock, [this, alive](AXObserverId, const AXElement&, const std::string& name) {
            if (!alive.expired()) dockNotification(name);
        });
    if (made.error != axError::success) {
        logger.log(LogLevel::warn, "MissionControlLabelOverlay: AXObserverCreate(Dock) failed");
        return;
    }
    int registered = 0;
    const AXElement application{*dock, 0, 0};
    for (const char* name : dockNotifications) {
        const AXErr error = host.accessibility().addNotification(made.observer, application, name);
        // A notification that was already registered is delivered just the same, so it counts as a
        // success.
        if (error == axError::success || error == axError::notificationAlreadyRegistered) ++registered;
    }
    // One registered notification is enough to keep the observer. With none it would stay silent,
    // so it is released here, before the member takes it over, and polling starts instead.
    if (registered == 0) {
        host.accessibility().releaseObserver(made.observer);
        logger.log(LogLevel::warn,
                   "MissionControlLabelOverlay: no AXExpose* notifications registered on Dock — using poll fallback");
        startFallbackPoll(true);
        return;
    }
    // The poll ends only once the observer is known to work, so a failed attempt above does not
    // stop a poll that is already running.
    stopFallbackPoll();
    observer = made.observer;
    observedDock = *dock;
    logger.log(LogLevel::info, "MissionControlLabelOverlay: observing Dock pid " + std::to_string(*dock) +
                                   " for Mission Control open/close");
}

// Ends every source of open and close events, tracking included. It also drops the launch
// observer, so a caller that wants to hear of later Dock launches must call observeDockLaunch()
// again. Repeated calls are harmless.
void MissionControlLabelOverlay::stopObserving() {
    if (observer) context_.host().accessibility().releaseObserver(*observer);
    observer.reset();
    observedDock = 0;
    stopFallbackPoll();
    stopTracking();
    dockLaunchObserver_.reset();
}

void MissionControlLabelOverlay::observeDockLaunch() {
    // An existing launch observer is kept, so repeated calls do not lead to several restarts per
    // launch.
    if (dockLaunchObserver_) return;
    std::weak_ptr<bool> alive = alive_;
    dockLaunchObserver_ = context_.host().workspace().observe(
        didLaunchApplicationNotification, [this, alive](const WorkspaceNotification& notification) {
            if (alive.expired() || !notification.application) return;
            const auto& bundle = notification.application->bundleIdentifier;
            if (bundle != dockBundle && bundle != "com.apple.WindowManager") return;
            // With neither the chips nor the detector wanted, a Dock launch must not start
            // observation. The same condition is tested again in the queued block, since it can
            // change before that runs.
            if (!enabled && !detectorRequested) return;
            // The observer is replaced after this delivery, not inside it.
            context_.host().mainQueue().async([this, alive] {
                if (alive.expired()) return;
                // The old observer belongs to the process that went away, so it is released before
                // a new one is made. This also drops the launch observer, which is why it is
                // installed again below.
                stopObserving();
                if ((enabled || detectorRequested) && !observer) startObserving();
                observeDockLaunch();
            });
        });
}

void MissionControlLabelOverlay::dockNotification(const std::string& name) {
    Logger& logger = context_.logger();
    logger.log(LogLevel::info, "MissionControlLabelOverlay: Dock notification " + name);
    if (probeOn())
        logger.log(LogLevel::info, std::string("JQX246-MC probe expose-mode=") +
                                       (name == "AXExposeShowFrontWindows" ? "app-expose" : "mission-control") +
                                       " uptimeMs=" + uptimeMsText() + " notification=" + name);
    // An exit after the open poll already saw the close would report a
    // second close to every receiver.
    if (name == "AXExposeExit") {
        // Every name other than the exit counts as an opening, so a name added to
        // dockNotifications would be taken for one too.
        if (missionControlOpen) missionControlClosed();
    } else {
        missionControlOpened();
    }
}

}  // namespace kestrune
