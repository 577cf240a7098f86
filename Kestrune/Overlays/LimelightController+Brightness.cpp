/*
 * Dims windows through the window server and sets them back, with the ledger as the record of what
 * is dimmed. applyBrightness plans from the candidates and the ledger, records the dims, writes
 * the batch and then applies the outcome to the ledger. When a write or a store fails it marks the
 * method as failed and calls restoreDimmedWindows. The window-server writes run between ledger
 * accesses, not inside them. Recovery at launch and at exit is left to the ledger store.
 */
#include "Kestrune/Overlays/LimelightController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Overlays/BrightnessLedgerStore.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"
#include "Kestrune/TileHosting/WindowServerWindowQueries.hpp"
#include "KestruneRules/Overlays/LimelightBrightness.hpp"

#include <vector>

// The brightness method's writes: a dim is recorded in the process's ledger,
// and the ledger stored, before the window server is asked for it, so that a
// crash between the two never leaves a window dark that no one knows of.

namespace kestrune {

namespace {

using BrightnessLedger = BrightnessLedgerStore::BrightnessLedger;

// A ledger that could not be stored counts against the whole batch, not against single windows.
std::vector<WindowNumber> refusedOrNone(bool refused, std::span<const WindowNumber> batch) {
    return refused ? std::vector<WindowNumber>(batch.begin(), batch.end()) : std::vector<WindowNumber>{};
}

}  // namespace

bool LimelightController::brightnessAvailable(ProcessContext& context) {
    return context.skyLight().functions().has(SkyLightFunction::slsSetWindowListBrightness);
}

bool LimelightController::writeWindowBrightness(ProcessContext& context, std::span<const WindowNumber> windows,
                                                const std::map<WindowNumber, float>& levels, bool forced) {
    // A forced failure and an empty list both report failure without asking the window server.
    if (forced || windows.empty()) return false;
    std::vector<float> values;
    values.reserve(windows.size());
    for (const WindowNumber window : windows) {
        const auto level = levels.find(window);
        // A window without a level gets 0, which is the reset value; resetWindowBrightness relies
        // on this by passing an empty map. The values must stay in the order of the windows, one
        // for each.
        values.push_back(level == levels.end() ? 0.0f : level->second);
    }
    return context.skyLight().setWindowListBrightness(windows, values).value_or(false);
}

bool LimelightController::resetWindowBrightness(ProcessContext& context, std::span<const WindowNumber> windows,
                                                bool forced) {
    return writeWindowBrightness(context, windows, {}, forced);
}

bool LimelightController::windowStillListed(ProcessContext& context, WindowNumber window) {
    // A query without an answer counts as listed, so a window is taken as gone only when the query
    // says so.
    return WindowServerWindowQueries(context).windowIsOnscreen(window).value_or(true);
}

std::string LimelightController::windowListText(std::span<const WindowNumber> windows) {
    std::string out = "[";
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (i) out += ", ";
        out += std::to_string(windows[i]);
    }
    return out + "]";
}

bool LimelightController::applyBrightness(std::span<const LimelightFocus::Window> candidates,
                                          const std::set<WindowNumber>& highlighted, float level) {
    std::vector<WindowNumber> ids;
    ids.reserve(candidates.size());
    for (const auto& candidate : candidates) ids.push_back(candidate.id);
    BrightnessLedgerStore& store = context_.brightnessLedgerStore();
    // A copy, so the plan is computed outside the ledger access.
    const std::set<WindowNumber> dimmed = store.withLedger([](BrightnessLedger& ledger) { return ledger.state.dimmed; });
    const LimelightBrightness::Plan plan = LimelightBrightness::plan(ids, highlighted, dimmed, level, brightnessLevel);
    // With nothing to restore or dim, neither the ledger nor brightnessLevel is touched.
    if (plan.restore.empty() && plan.dim.empty()) return true;

    store.installCrashGuard();
    // Restores and dims go out as one batch, restores first; the level map tells them apart.
    std::vector<WindowNumber> batch = plan.restore;
    batch.insert(batch.end(), plan.dim.begin(), plan.dim.end());
    std::map<WindowNumber, float> levels;
    for (const WindowNumber window : plan.restore) levels[window] = 0;
    for (const WindowNumber window : plan.dim) levels[window] = level;
    const bool forced = store.brightnessFailureForced();
    const std::set<WindowNumber> dimming(plan.dim.begin(), plan.dim.end());

    // Recorded, and stored, first.
    bool exiting = false;
    bool recordFailed = false;
    store.withLedger([&](BrightnessLedger& ledger) {
        // Read in the same access that records: once the process is exiting, nothing is recorded
        // here and the function returns before any write, so a restored window is not dimmed
        // again.
        exiting = ledger.exiting;
        if (exiting) return;
        bool changed = false;
        for (const auto& candidate : candidates) {
            // Windows to be restored are in the batch too, but only those about to be dimmed need
            // a record.
            if (!dimming.contains(candidate.id)) continue;
            const Pid pid = candidate.pid;
            // record stands left of the || so that it runs for each window to dim. With the
            // operands swapped, two new windows would leave only the first recorded, because
            // changed would already be true.
            changed = ledger.state.record(candidate.id, pid,
                                          [&] { return context_.host().processInfo().processStamp(pid); }) ||
                      changed;
        }
        // The store is written only when a record changed; an unchanged ledger is no failure.
        recordFailed = changed && !store.persist();
    });
    // Quitting: what the restore set back stays so; the level is kept as if written.
    if (exiting) {
        brightnessLevel = level;
        return true;
    }
    // When recording failed, the window server is not asked at all and the whole batch is reported
    // as refused.
    std::vector<WindowNumber> refused = refusedOrNone(recordFailed, batch);
    if (!recordFailed) {
        const auto outcome = LimelightBrightness::write(
            batch,
            [&](std::span<const WindowNumber> windows) {
                return writeWindowBrightness(context_, windows, levels, forced);
            },
            [&](WindowNumber window) { return windowStillListed(context_, window); });
        store.withLedger([&](BrightnessLedger& ledger) {
            const bool changed = ledger.state.apply(plan, outcome);
            // The outcome must reach the stored ledger as well. If that store fails, even windows
            // that took their level count as refused; otherwise only those in failedLive do.
            refused = changed && !store.persist() ? refusedOrNone(true, batch) : outcome.failedLive;
        });
    }
    if (refused.empty()) {
        brightnessLevel = level;
        return true;
    }
    brightnessFailed = true;
    context_.logger().log(LogLevel::warn, "Limelight: brightness write or recovery ledger persistence failed (" +
                                              windowListText(refused) + ", forced=" + (forced ? "true" : "false") +
                                              ") — using the backdrop for this session");
    // Sets back the windows the ledger holds as dimmed, so that they do not stay dark beneath the
    // backdrop that takes over. It also puts brightnessLevel back to 0.
    restoreDimmedWindows();
    return false;
}

void LimelightController::restoreDimmedWindows() {
    brightnessLevel = 0;
    BrightnessLedgerStore& store = context_.brightnessLedgerStore();
    std::set<WindowNumber> dimmed;
    bool anyRecorded = false;
    store.withLedger([&](BrightnessLedger& ledger) {
        dimmed = ledger.state.dimmed;
        anyRecorded = !ledger.state.recorded.empty();
    });
    if (!anyRecorded) return;
    // The flag is used up by one restore, so a later retry really writes. It is read after the
    // early return, so a call with nothing recorded does not spend it.
    const bool simulated = std::exchange(forceZeroFailureOnce, false);
    const std::vector<WindowNumber> windows(dimmed.begin(), dimmed.end());
    const auto outcome = LimelightBrightness::write(
        windows, [&](std::span<const WindowNumber> batch) { return resetWindowBrightness(context_, batch, simulated); },
        [&](WindowNumber window) { return windowStillListed(context_, window); });
    store.withLedger([&](BrightnessLedger& ledger) {
        // Stored again only when the outcome changed the ledger.
        if (ledger.state.retainFailed(outcome)) store.persist();
    });
    const auto settled = outcome.settled();
    if (!settled.empty())
        context_.logger().log(LogLevel::info,
                              "Limelight: restored " + std::to_string(settled.size()) + " window(s) to brightness 0");
    if (!outcome.failedLive.empty())
        context_.logger().log(LogLevel::warn, "Limelight: " + std::to_string(outcome.failedLive.size()) +
                                                  " window(s) refused brightness 0 (simulated=" +
                                                  (simulated ? "true" : "false") +
                                                  ") — kept for retry: " + windowListText(outcome.failedLive));
}

void LimelightController::resetForgottenBrightness(WindowNumber window) {
    BrightnessLedgerStore& store = context_.brightnessLedgerStore();
    const bool recorded =
        store.withLedger([&](BrightnessLedger& ledger) { return ledger.state.recorded.contains(window); });
    // A window the ledger does not know is left alone, so no brightness is written to windows this
    // code never dimmed.
    if (!recorded) return;
    const WindowNumber windows[] = {window};
    const auto outcome = LimelightBrightness::write(
        windows, [&](std::span<const WindowNumber> batch) { return resetWindowBrightness(context_, batch); },
        [&](WindowNumber number) { return windowStillListed(context_, number); });
    // A refused window stays recorded.
    store.withLedger([&](BrightnessLedger& ledger) {
        if (ledger.state.forget(outcome.settled())) store.persist();
    });
}

bool LimelightController::recoverAtLaunch() {
    // Without the brightness function no window could be set back, so this reports success and
    // leaves the ledger as it is.
    if (!brightnessAvailable(context_)) return true;
    return context_.brightnessLedgerStore().recoverAtLaunch();
}

bool LimelightController::restoreRecordedBrightness(bool waitForLock, bool markExiting) {
    return context_.brightnessLedgerStore().restoreRecordedBrightness(waitForLock, markExiting);
}

bool LimelightController::restoreBrightness(ProcessContext& context) {
    return BrightnessLedgerStore::restoreBrightness(context);
}

}  // namespace kestrune
