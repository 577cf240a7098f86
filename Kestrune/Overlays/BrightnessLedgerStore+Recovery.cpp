/*
 * Copies the recorded windows under the ledger lock, resets their brightness with the lock free,
 * then takes the lock again to store what the outcome leaves. Windows that refused the reset but
 * still exist are kept for a retry; existence is judged from the recorded process and the window's
 * owner as well as from the screen.
 */
#include "Kestrune/Overlays/BrightnessLedgerStore.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Overlays/LimelightController.hpp"
#include "Kestrune/TileHosting/WindowServerWindowQueries.hpp"
#include "KestruneRules/Recovery/LaunchRecovery.hpp"

#include <map>
#include <set>

// Launch recovery: what an earlier instance (a crashed one, most often) left
// recorded is written back to 0 before this one dims anything.

namespace kestrune {

// True means that no live window refused the reset, or that brightness is not available here at
// all. False means that refusals remain, or that the ledger was unreadable and nothing was reset.
bool BrightnessLedgerStore::recoverAtLaunch() {
    if (!LimelightController::brightnessAvailable(context_)) return true;
    const bool simulated =
        context_.host().processInfo().environment().variable("KESTRUNE_LIMELIGHT_FAIL_RECOVERY") == "1";
    bool unknown = false;
    std::set<WindowID> recorded;
    std::map<WindowID, Identity> identities;
    // Copied, so the existence tests (platform reads) run without the lock.
    withLedger([&](BrightnessLedger& ledger) {
        // A value set aside at load leaves a ledger that reads well but may lack windows, so it
        // counts as unknown too.
        unknown = !ledger.readable || unreadableAtLoad_;
        if (unknown) return;
        recorded = ledger.state.recorded;
        identities = ledger.state.identities;
    });
    if (unknown) {
        context_.logger().log(LogLevel::warn, "Limelight: launch recovery UNKNOWN (dim ledger unreadable)");
        return false;
    }
    const auto outcome = LimelightBrightness::recover(
        recorded, true,
        [&](std::span<const WindowID> batch) {
            return LimelightController::resetWindowBrightness(context_, batch, simulated);
        },
        [&](WindowID window) {
            const auto found = identities.find(window);
            return recordedWindowExists(window, found == identities.end() ? std::nullopt
                                                                          : std::optional<Identity>(found->second));
        });
    withLedger([&](BrightnessLedger& ledger) {
        // persist reads the ledger, so it runs before the lock is let go.
        if (ledger.state.retainFailed(outcome)) persist();
    });
    // Windows may still be dimmed, so the guard is needed from here on. Installing it takes the
    // ledger lock, so it has to wait until the block above has released it.
    if (!outcome.failedLive.empty()) installCrashGuard();
    context_.logger().log(LogLevel::info, "Limelight: launch recovery reset recorded brightness (settled " +
                                              std::to_string(outcome.settled().size()) + ", refused " +
                                              std::to_string(outcome.failedLive.size()) +
                                              " kept for retry, simulated=" + (simulated ? "true" : "false") +
                                              "): " + LimelightController::windowListText(outcome.failedLive));
    return outcome.failedLive.empty();
}

// An empty optional means unknown, not a mismatch; a window recorded without an identity leaves
// both answers empty.
bool BrightnessLedgerStore::recordedWindowExists(WindowID window, const std::optional<Identity>& identity) {
    ProcessInfo& process = context_.host().processInfo();
    WindowServerWindowQueries queries(context_);
    std::optional<bool> processMatches;
    std::optional<bool> ownerMatches;
    if (identity) {
        // Only a definite "no such process" says the owner is gone; any other
        // failure of the null signal says nothing.
        if (process.signalZero(identity->pid) == ProcessProbe::noSuchProcess) {
            processMatches = false;
        } else {
            std::optional<LaunchRecovery::Date> launched;
            if (identity->launchedAt)
                if (const auto app = context_.host().workspace().application(identity->pid)) launched = app->launchDate;
            // A live pid alone proves little, since pids are reused: if 412 ended and another
            // program now has it, the signal succeeds and only the start stamp or launch date can
            // tell them apart.
            processMatches = LaunchRecovery::processMatches(identity->start, process.processStamp(identity->pid),
                                                            identity->launchedAt, launched);
        }
        // With pid 412 recorded, an owner of 530 gives false; no owner found leaves the answer
        // empty.
        if (const auto owner = queries.windowOwnerPID(window)) ownerMatches = *owner == identity->pid;
    }
    const auto disposition =
        LaunchRecovery::recordDisposition(queries.windowIsOnscreen(window), ownerMatches, processMatches);
    return disposition != LaunchRecovery::RecordDisposition::gone;
}

}  // namespace kestrune
