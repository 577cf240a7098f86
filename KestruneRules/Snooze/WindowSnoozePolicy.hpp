#pragma once

// What to do with a snooze record, from the record, what was just seen of its
// window and, while the program runs, whether the window may come back now.

#include "KestruneRules/Snooze/WindowSnoozeRecord.hpp"

#include <optional>

namespace kestrune {

struct WindowSnoozePolicy {
    /// Every check of a record while the program runs; `now` in seconds since 1970.
    static WindowSnoozeDecision decision(const WindowSnoozeRecord& record, const WindowSnoozeObservation& observation,
                                         const WindowSnoozeEligibility& eligibility, double now);
    /// Handing every snoozed window back at once: the deadline plays no part.
    static WindowSnoozeDecision uninstallDecision(const WindowSnoozeRecord& record,
                                                  const WindowSnoozeObservation& observation);
    /// The user selected the window; none: delete the record.
    static std::optional<WindowSnoozeRecord> selected(const WindowSnoozeRecord& record);
};

}  // namespace kestrune
