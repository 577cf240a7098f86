/*
 * Applies the outcome of several quick navigation presses as one layout and, at most, one window
 * raise. armTrailingRealise and trailingRealiseTick wait for the keyboard to go quiet before
 * flushing, while realizeNative takes the press count and pending raise from `focus`, lays out the
 * canvas through applyLayoutAtomically and logs the timings.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Platform/Graphics/InputEvents.hpp"

#include <algorithm>
#include <cstdio>

namespace kestrune {

namespace {

constexpr double backgroundQuietSeconds = 0.4;
constexpr double trailingCheckSeconds = 0.008;
constexpr double keysQuietSeconds = 0.05;
constexpr std::int64_t lastRearmedAttempt = 6;

// Times arrive in seconds and print as milliseconds, so 0.0123 reads 12.3. A count of 0 prints as
// 1.
std::string realisedLine(std::int64_t presses, double total, bool late, double layout, double raise) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "NATIVENAV realized presses=%d ms=%.1f late=%s layout=%.1f raise=%.1f",
                  static_cast<int>(presses < 2 ? 1 : presses), total * 1000, late ? "true" : "false", layout * 1000,
                  raise * 1000);
    return buffer;
}

}  // namespace

void WindowManager::realizeNative(Canvas& canvas, const DisplayInfo& display, bool late) {
    // The traced press ends here once the navigation trace records presses.
    ProcessInfo& info = context_.host().processInfo();
    ProcessWideDeadlines& deadlines = context_.deadlines();
    deadlines.pollQuietUntil = std::max(deadlines.pollQuietUntil, info.uptime() + backgroundQuietSeconds);
    // Count and pending raise are taken and cleared before the layout, so whatever is recorded
    // while it runs belongs to the next realisation.
    const std::int64_t presses = focus.navCoalesced;
    focus.navCoalesced = 0;
    const std::optional<WindowNumber> pendingRaise = focus.navPendingRaiseWID;
    focus.navPendingRaiseWID.reset();

    const double t0 = info.uptime();
    // With "navreads" on, the apply reads the display's current Space once.
    tileHosting.realisingNavigation = true;
    context_.skyLight().withCurrentSpaceSnapshot(display.uuid, [&] { applyLayoutAtomically(canvas, display); });
    tileHosting.realisingNavigation = false;
    const double t1 = info.uptime();
    // Raises only if the flow anchor is still the window the presses asked for; if it moved on
    // during the layout, the raise is dropped.
    if (pendingRaise && flowAnchorID() == pendingRaise) {
        for (const auto& window : canvas.tiledWindows()) {
            if (window->windowID != *pendingRaise) continue;
            if (!snapshotScroll().deferRaise(window->windowID, canvas.key)) raiseAndFocus(*window, true, true);
            break;
        }
    }
    const double t2 = info.uptime();
    focus.navRealizedAt = t2;
    context_.logger().log(LogLevel::info, realisedLine(presses, t2 - t0, late, t1 - t0, t2 - t1) + " | " +
                                              context_.phaseTimes().takePhaseTimeSummary());
}

void WindowManager::armTrailingRealise(std::int64_t attempt) {
    std::weak_ptr<WindowManager> weak = weak_from_this();
    context_.host().mainQueue().after(trailingCheckSeconds, [weak, attempt] {
        if (auto self = weak.lock()) self->trailingRealiseTick(attempt);
    });
}

void WindowManager::trailingRealiseTick(std::int64_t attempt) {
    const double sinceKeyDown =
        context_.host().graphics().secondsSinceLastEvent(EventSourceState::hidSystemState, eventType::keyDown);
    // A key pressed 30 ms ago is within the 50 ms quiet time, so the check is rearmed in 8 ms.
    // Attempt 6 can still rearm; attempt 7 flushes however recent the key, so a held key can't put
    // it off for ever.
    if (attempt <= lastRearmedAttempt && sinceKeyDown < keysQuietSeconds) {
        armTrailingRealise(attempt + 1);
        return;
    }
    // Cleared before the flush, so navigation during it can schedule a new trailing check.
    focus.navTrailingScheduled = false;
    flushTrailingNavigation();
}

void WindowManager::applyLayoutAtomically(Canvas& canvas, const DisplayInfo& display) {
    ProcessWideDeadlines& deadlines = context_.deadlines();
    deadlines.realisingAtomically = true;
    const BenchSwitches& switches = context_.benchSwitches();
    const std::optional<bool> atomic = switches.value(BenchSwitch::atomic);
    // An explicit switch value wins either way; without one, only hosted canvases get the update
    // hold.
    const bool applies = atomic ? *atomic : isHostedCanvas(canvas);
    const auto apply = [&] { applyLayout(canvas, display, {}, false, true, std::nullopt); };
    PhaseTimeLedger& phases = context_.phaseTimes();
    if (applies && switches.isOn(BenchSwitch::navhold)) {
        armScreenUpdateHold();
        apply();
        closeScreenUpdateHold();
    } else if (applies) {
        const HoldStatuses statuses = context_.skyLight().withNestedUpdateHold(apply);
        // A status that is missing counts as a failure just like a nonzero one. The layout has
        // already run inside the hold, so this only feeds the ledger.
        const bool failed = !statuses.disable || *statuses.disable != 0 || !statuses.reenable || *statuses.reenable != 0;
        phases.add("atomic.err", failed ? 1 : 0);
    } else {
        apply();
    }
    deadlines.realisingAtomically = false;
}

}  // namespace kestrune
