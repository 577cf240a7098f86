/*
 * Decides what happens to a snoozed window's record from its phase, its deadline and what was
 * observed of the window. The functions only return a verdict or a changed copy, and the order of
 * their tests sets which condition wins.
 */
#include "KestruneRules/Snooze/WindowSnoozePolicy.hpp"

namespace kestrune {

WindowSnoozeDecision WindowSnoozePolicy::decision(const WindowSnoozeRecord& record,
                                                  const WindowSnoozeObservation& observation,
                                                  const WindowSnoozeEligibility& eligibility, double now) {
    using Phase = WindowSnoozePhase;
    if (!record.isValid() || observation.isInvalid()) return WindowSnoozeDecision::remove;
    // Held whatever the deadline says, so an unconfirmed minimize never leads to a restore from
    // here.
    if (record.phase == Phase::minimizeUnconfirmed) return WindowSnoozeDecision::retain;
    if (record.phase == Phase::restored)
        return record.quietUntilSelected ? WindowSnoozeDecision::retain : WindowSnoozeDecision::remove;
    // A deadline equal to now is already due: 100 against 100 goes on to the tests below.
    if (record.deadline > now) return WindowSnoozeDecision::retain;
    if (observation.isUnknown()) return WindowSnoozeDecision::retain;
    if (observation.isLive(true)) {
        // Only the scheduled phase restores. A live window in restoreUnconfirmed is retained, so
        // no second restore is asked for.
        return eligibility.kind == WindowSnoozeEligibility::Kind::eligible && record.phase == Phase::scheduled
                   ? WindowSnoozeDecision::restore
                   : WindowSnoozeDecision::retain;
    }
    return record.quietUntilSelected ? WindowSnoozeDecision::complete : WindowSnoozeDecision::remove;
}

// Ignores deadline and eligibility, so a live window is restored early unless a restore is already
// unconfirmed.
WindowSnoozeDecision WindowSnoozePolicy::uninstallDecision(const WindowSnoozeRecord& record,
                                                           const WindowSnoozeObservation& observation) {
    using Phase = WindowSnoozePhase;
    if (!record.isValid() || observation.isInvalid()) return WindowSnoozeDecision::remove;
    if (record.phase == Phase::restored) return WindowSnoozeDecision::remove;
    if (observation.isUnknown()) return WindowSnoozeDecision::retain;
    if (observation.isLive(true))
        return record.phase == Phase::restoreUnconfirmed ? WindowSnoozeDecision::retain : WindowSnoozeDecision::restore;
    return record.phase == Phase::minimizeUnconfirmed ? WindowSnoozeDecision::retain : WindowSnoozeDecision::remove;
}

std::optional<WindowSnoozeRecord> WindowSnoozePolicy::selected(const WindowSnoozeRecord& record) {
    if (record.phase == WindowSnoozePhase::restored) return std::nullopt;
    WindowSnoozeRecord back = record;
    // With the flag cleared, decision() ends in remove where it would have given complete.
    back.quietUntilSelected = false;
    return back;
}

}  // namespace kestrune
