/*
 * Runs recovery as a pass that reschedules itself on the main queue, then ends the process with a
 * status. runRecoverOnly re-reads the hosting state about once a second until no reason to wait is
 * left, the deadline passes or another instance appears. Alone, it then recovers frames, and
 * snoozes when deadPID is unset, and combines the results into the status. When windows are still
 * hosted and deadPID is set, a warning panel takes over, and its button, a relaunch or a timeout
 * ends the process with 1.
 */
#include "Kestrune/AppDelegate/AppDelegate.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Recovery/LaunchRecovery.hpp"

#include <cstdint>
#include <variant>

// The recovery instance: waits for the clean-up of what the dead instance
// left, checks what is still hosted and ends with a status that says whether
// everything came back.

namespace kestrune {

namespace {

constexpr double recoverPollSeconds = 1.0;
constexpr double stuckWarningSeconds = 60.0;
// Compared with <=, so a count of 4 still allows another pass and 5 does not. It limits only waits
// where no tile host is pending destruction and no float host is pending.
constexpr std::int64_t recoverCleanupAttemptLimit = 4;

std::string recoverFlag(bool value) { return value ? "true" : "false"; }

}  // namespace

bool AppDelegate::recoverSnoozes() {
    noteStep("WindowSnoozeController.recoverSnoozes");
    return windowManager->snoozes().recoverSnoozes();
}

// The deadline is a point on the uptime() clock and is passed on unchanged, so repeated passes do
// not extend it.
void AppDelegate::runRecoverOnly(double deadline) {
    Logger& logger = context_.logger();
    Host& host = context_.host();
    const std::size_t others = otherRunningInstances().size();
    // Tried again on each pass until it returns true. While another instance runs, the call is
    // skipped and the flag keeps its value.
    if (recoveryFloatPending && others == 0) recoveryFloatPending = !windowManager->destroyStaleFloatHost();

    const TileHostingState& hosting = windowManager->tileHosting;
    // Taken once per pass: the frame retries further down do not change this value, so the log and
    // the exit status use the same one.
    const bool hostsUnresolved = hosting.tileHostFailed || windowManager->scratchpadHandBack.scratchpadHandBackPending ||
                                 !hosting.tilePendingDestruction.empty();
    const double now = uptime();
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    // The outer lambda may capture by reference because it is called only within this pass. The
    // queued one outlives the pass, so it holds copies.
    const auto again = [&] {
        host.mainQueue().after(recoverPollSeconds, [weak, deadline] {
            if (auto self = weak.lock()) self->runRecoverOnly(deadline);
        });
    };
    if (others == 0 && now < deadline) {
        // Pending destruction or a pending float host waits right up to the deadline. A failed
        // tile host or pending scratchpad hand-back alone waits only while attempts remain and
        // accessibility is trusted; with 5 attempts counted, the pass goes on to the result early.
        if (!hosting.tilePendingDestruction.empty() || recoveryFloatPending ||
            (hostsUnresolved && hosting.tileCleanupAttempts <= recoverCleanupAttemptLimit &&
             host.accessibility().isProcessTrusted())) {
            again();
            return;
        }
    }

    logger.log(LogLevel::info, std::string("recover-only: done, stale hosts ") +
                                   (hostsUnresolved || recoveryFloatPending ? "UNRESOLVED" : "cleared"));
    // Must come before the frame and snooze recovery, which would otherwise run beside another
    // live instance.
    if (others != 0) {
        logger.log(LogLevel::warn, "recover-only: another instance is running; recovery is unconfirmed, exiting 1");
        application_.exit(1);
        return;
    }

    const double checkStart = uptime();
    const std::vector<ExitHandBackWarning::HostRead> reads = windowManager->ownedTileHostNames();
    // Seconds become whole milliseconds, cut off rather than rounded: 0.0427 s gives 42.
    const auto checkMilliseconds = static_cast<std::int64_t>((uptime() - checkStart) * 1000);
    const ExitHandBackWarning::Verdict verdict = ExitHandBackWarning::verdict(reads);
    // With deadPID set, nothing is attempted here and the snoozes count as recovered in the
    // status.
    const bool snoozesRecovered = deadPID ? true : recoverSnoozes();
    // A member whose frame its host's clean-up could not check gets one more try first.
    windowManager->retryDeferredStaleFrames();
    // recoverFrames has to run first; frames still deferred after it make the result false even
    // when it succeeded itself.
    const bool framesRecovered = windowManager->recoverFrames() && hosting.staleFramesDeferred.empty();
    const int status = LaunchRecovery::recoveryExitStatus(false, hostsUnresolved, recoveryFloatPending,
                                                          recoveryBrightnessRecovered, framesRecovered,
                                                          snoozesRecovered, verdict);
    logger.log(LogLevel::info, "recover-only: exit status " + std::to_string(status) +
                                   " (tile hosts unresolved=" + recoverFlag(hostsUnresolved) + ", " +
                                   "float host unresolved=" + recoverFlag(recoveryFloatPending) +
                                   ", brightness recovered=" + recoverFlag(recoveryBrightnessRecovered) + ", " +
                                   "frames recovered=" + recoverFlag(framesRecovered) +
                                   ", snoozes recovered=" + recoverFlag(snoozesRecovered) + ")");

    if (std::holds_alternative<ExitHandBackWarning::Unknown>(verdict)) {
        // Tells the two causes apart: one Failed read, one Found without members and one Found
        // with members give 1 lookup and 1 member read.
        std::size_t lookups = 0, memberReads = 0;
        for (const auto& read : reads) {
            if (std::holds_alternative<ExitHandBackWarning::Failed>(read)) ++lookups;
            else if (const auto* found = std::get_if<ExitHandBackWarning::Found>(&read); found && !found->members)
                ++memberReads;
        }
        logger.log(LogLevel::info, "recover-only: stuck check UNKNOWN (" + std::to_string(lookups) +
                                       " Space lookup(s), " + std::to_string(memberReads) + " member read(s) failed)");
    } else if (const auto* stuck = std::get_if<ExitHandBackWarning::Stuck>(&verdict)) {
        const std::string count = std::to_string(stuck->windows.size());
        const std::string timing = " (stuck check " + std::to_string(checkMilliseconds) + " ms)";
        if (deadPID) {
            logger.log(LogLevel::info, "recover-only: " + count + " window(s) still hosted — showing warning" + timing);
            showStuckWindowsWarning(stuck->windows);
            // Returns without exiting, so the process stays alive for the panel and the computed
            // status is only logged.
            return;
        }
        logger.log(LogLevel::warn,
                   "recover-only: " + count + " window(s) still hosted — exiting " + std::to_string(status) + timing);
    }
    application_.exit(status);
}

void AppDelegate::showStuckWindowsWarning(const std::vector<ExitHandBackWarning::Window>& windows) {
    const double shownAt = uptime();
    ProcessContext& context = context_;
    ApplicationProcess& application = application_;
    // The member keeps the panel alive after this function returns. Its callback refers to the
    // context and the application directly, not to the delegate, so both must outlive the panel.
    stuckWindowsWarning = std::make_shared<StuckWindowsWarningPanel>(context, windows, [&context, &application] {
        context.logger().log(LogLevel::info, "recover-only: warning dismissed (ok)");
        application.exit(1);
    });
    stuckWindowsWarning->show();
    noteStep("StuckWindowsWarningPanel.show");
    watchStuckWindowsWarningLater(stuckWindowsWarning, shownAt);
}

void AppDelegate::watchStuckWindowsWarningLater(const std::shared_ptr<StuckWindowsWarningPanel>& panel,
                                                double shownAt) {
    // Weak: the end of the process lets the delegate and its panel go while a check is pending.
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    // If the panel is released, the pending check finds nothing and the chain of checks stops.
    std::weak_ptr<StuckWindowsWarningPanel> weakPanel = panel;
    context_.host().mainQueue().after(recoverPollSeconds, [weak, weakPanel, shownAt] {
        auto self = weak.lock();
        auto shown = weakPanel.lock();
        if (self && shown) self->watchStuckWindowsWarning(shown, shownAt);
    });
}

void AppDelegate::watchStuckWindowsWarning(std::shared_ptr<StuckWindowsWarningPanel> panel, double shownAt) {
    const bool relaunched = !otherRunningInstances().empty();
    // For a panel shown at 100.0, a check at 159.5 schedules another and one at 160.0 or later
    // ends the process. Since checks are about a second apart, the timeout can come slightly late.
    // A relaunch ends the wait at once and is the logged reason even if the time is also up.
    if (!relaunched && uptime() - shownAt < stuckWarningSeconds) {
        watchStuckWindowsWarningLater(panel, shownAt);
        return;
    }
    context_.logger().log(LogLevel::info, std::string("recover-only: warning dismissed (") +
                                              (relaunched ? "relaunch" : "timeout") + ")");
    panel->orderOut();
    application_.exit(1);
}

}  // namespace kestrune
