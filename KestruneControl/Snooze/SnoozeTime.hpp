#pragma once

// Reads when a snoozed window is to return, from text typed by the user: a
// duration ("20m", "2h30m", "in 3 days"), an ISO-8601 instant with a zone
// ("2025-03-01T09:00:00+01:00"), or a day and a clock time ("tomorrow 9am",
// "friday 3pm", "9:30 p.m."), read in the given calendar against `now`.
//
// Dates are whole seconds: a fraction in an ISO instant rounds up, so a time in
// the future stays in the future. Nothing later than 9999-12-31T23:59:59Z is a
// date, so huge amounts are refused as unreadable instead of overflowing.

#include <chrono>
#include <string_view>

#include "KestruneControl/Snooze/SnoozeCalendar.hpp"
#include "KestruneRules/Support/Result.hpp"

namespace kestrune {

enum class SnoozeTimeError {
    unparseable,  // not a time
    past,         // a time, but not later than now
};

struct SnoozeTime {
    static Result<std::chrono::sys_seconds, SnoozeTimeError> parse(std::string_view text, std::chrono::sys_seconds now,
                                                                   const SnoozeCalendar& calendar);

    /// The last and first instants a snooze date may be (years 1 to 9999).
    static constexpr std::chrono::sys_seconds latestDate{std::chrono::seconds{253402300799}};
    static constexpr std::chrono::sys_seconds earliestDate{std::chrono::seconds{-62135596800}};
};

}  // namespace kestrune
