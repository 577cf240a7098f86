/*
 * Turns sightings of the shield window into open and close events, and starts or clears the chips
 * to match. `refreshObservation` decides what is watched; the poll tick and the window-server
 * event both end in `backdropChanged`, which passes on only a change from `missionControlOpen`.
 * The open and close handlers tell the listener first, then raise `generation` and deal with the
 * chips. Callbacks handed to the queue or to SkyLight hold `alive_` weakly and test it before they
 * touch the object.
 */
#include "Kestrune/MissionControlLabelOverlay/MissionControlLabelOverlay.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Diagnostics/BenchSwitches.hpp"
#include "Kestrune/MissionControl/JQX246MissionControlCurtain.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "Platform/Graphics/InputEvents.hpp"

#include <cmath>

namespace kestrune {

MissionControlLabelOverlay::MissionControlLabelOverlay(ProcessContext& context)
    : context_(context), alive_(std::make_shared<bool>(true)) {}

MissionControlLabelOverlay::~MissionControlLabelOverlay() {
    // Dropped first, so a callback that still fires during the teardown below finds its weak
    // pointer expired.
    alive_.reset();
    placement_.cancel();
    reshow_.cancel();
    stopTracking();
    removeChips();
    fallbackTimer_.cancel();
    dockLaunchObserver_.reset();
    if (observer) context_.host().accessibility().releaseObserver(*observer);
}

bool MissionControlLabelOverlay::probeOn() {
    return JQX246MissionControlCurtain::probeEnabled(context_.host().processInfo().environment());
}

std::string MissionControlLabelOverlay::uptimeMsText() {
    return std::to_string(std::llround(context_.host().processInfo().uptime() * 1000));
}

void MissionControlLabelOverlay::applyConfiguration() {
    const auto read = ConfigKeyPath::get(context_.configStore().config, "desktops.mission-control-labels");
    // An empty flag counts as enabled. It also differs from false in the test below, so only a
    // stored false removes the chips.
    const std::optional<bool> flag = read ? read->value.boolValue() : std::nullopt;
    enabled = flag.value_or(true);
    if (flag == false) removeChips();
    refreshObservation();
}

void MissionControlLabelOverlay::refreshObservation() {
    context_.missionControlDetectorActive = enabled || detectorRequested;
    // Chips off is not enough to stop: with `enabled` false and `detectorRequested` true,
    // observation goes on for the other features.
    if (!enabled && !detectorRequested) {
        stopObserving();
        removeChips();
        // The listener was told of the open and nothing is left to see the close, so the close is
        // reported here.
        if (missionControlOpen) {
            missionControlOpen = false;
            if (onMissionControlOpenChanged) onMissionControlOpenChanged(false);
        }
        return;
    }
    if (!observer) startObserving();
    observeDockLaunch();
    if (fastTilePolling) startFallbackPoll(true);
    if (missionControlOpen) return;
    // An unreadable list is an empty optional, which does not equal true, so it opens nothing.
    if (shieldOnScreen(context_) == true) missionControlOpened();
}

void MissionControlLabelOverlay::stopFallbackPoll() {
    fallbackTimer_.cancel();
    fallbackTimer_ = WorkItem();
    fallbackContinuous = false;
}

void MissionControlLabelOverlay::startFallbackPoll(bool continuous) {
    // A running poll keeps its interval and its mode; repeated refreshes neither restart nor
    // double it.
    if (fallbackTimer_) return;
    fallbackContinuous = continuous;
    // A failed registration leaves the flag false, so the next start of a poll tries again.
    if (fastTilePolling && !missionControlEventRegistered) {
        std::weak_ptr<bool> alive = alive_;
        missionControlEventRegistered = context_.skyLight().registerMissionControlRecheckHandler([this, alive] {
            if (!alive.expired()) missionControlEvent();
        });
        context_.logger().log(LogLevel::info, std::string("MissionControlLabelOverlay: SkyLight event 1327 re-check ") +
                                                  (missionControlEventRegistered ? "registered" : "UNAVAILABLE") +
                                                  " — 300 ms poll is the detector");
    }
    std::weak_ptr<bool> alive = alive_;
    fallbackTimer_ = context_.host().mainQueue().repeating(continuous ? pollSeconds : openPollSeconds, [this, alive] {
        if (!alive.expired()) pollBackdrop();
    });
    context_.logger().log(LogLevel::info, "MissionControlLabelOverlay: using CGWindowList poll fallback for MC detection");
}

void MissionControlLabelOverlay::pollBackdrop() {
    Host& host = context_.host();
    const double now = host.processInfo().uptime();
    // Idle and closed: about one read a second is enough.
    if (context_.benchSwitches().isOn(BenchSwitch::mcpollidle) && !missionControlOpen && now - lastBackdropRead < 1 &&
        host.graphics().secondsSinceLastEvent(EventSourceState::combinedSessionState, eventType::anyInput) > 2)
        return;
    lastBackdropRead = now;
    if (now < context_.deadlines().missionControlPollQuietUntil) return;
    // An unreadable list leaves the last known state standing; only a definite yes or no goes on.
    if (auto shield = shieldOnScreen(context_)) backdropChanged(*shield);
}

void MissionControlLabelOverlay::missionControlEvent() {
    missionControlEventCount += 1;
    const auto shield = shieldOnScreen(context_);
    context_.logger().log(LogLevel::info, "MissionControlLabelOverlay: SkyLight event 1327 #" +
                                              std::to_string(missionControlEventCount) + " backdrop=" +
                                              (!shield ? "unreadable" : *shield ? "true" : "false"));
    if (shield) backdropChanged(*shield);
}

void MissionControlLabelOverlay::backdropChanged(bool shieldPresent) {
    // Readings repeat, so only an edge passes: while open, the readings true, true, false give one
    // close.
    if (shieldPresent == missionControlOpen) return;
    if (probeOn())
        context_.logger().log(LogLevel::info, std::string("JQX246-MC probe backdrop-") +
                                                  (shieldPresent ? "positive" : "negative") +
                                                  " uptimeMs=" + uptimeMsText());
    if (shieldPresent) missionControlOpened();
    else missionControlClosed();
}

void MissionControlLabelOverlay::missionControlOpened() {
    context_.logger().log(LogLevel::info, "MissionControlLabelOverlay: Mission Control OPENED (events so far " +
                                              std::to_string(missionControlEventCount) + ")");
    if (probeOn()) context_.logger().log(LogLevel::info, "JQX246-MC probe handler-entry uptimeMs=" + uptimeMsText());
    missionControlOpen = true;
    // The callback may destroy this object. The local weak pointer outlives it and tells whether
    // members may still be touched.
    std::weak_ptr<bool> alive = alive_;
    if (onMissionControlOpenChanged) onMissionControlOpenChanged(true);
    if (alive.expired()) return;
    suppressor.reset();
    pointerDragActive = false;
    pointerDownInStrip = false;
    tileStripFrames.clear();
    generation += 1;
    if (enabled) {
        // The placement's tracking sees the close.
        placement_.cancel();
        placement_ = awaitTilesAndPlace(generation);
        placement_.start(context_.host().mainQueue());
    } else {
        // Without chips there is no tracking to notice the close, so a poll has to.
        startFallbackPoll(false);
    }
}

void MissionControlLabelOverlay::missionControlClosed() {
    context_.logger().log(LogLevel::info, "MissionControlLabelOverlay: Mission Control CLOSED");
    missionControlOpen = false;
    std::weak_ptr<bool> alive = alive_;
    if (onMissionControlOpenChanged) onMissionControlOpenChanged(false);
    if (alive.expired()) return;
    // A placement begun for this overview was given the older number and can tell by it that the
    // overview is gone.
    generation += 1;
    stopTracking();
    removeChips();
    // A poll started for this one overview ends with it; the continuous one must stay to see the
    // next open.
    if (!fallbackContinuous) stopFallbackPoll();
}

}  // namespace kestrune
