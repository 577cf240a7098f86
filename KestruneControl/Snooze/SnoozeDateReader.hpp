#pragma once

// Natural-language dates for snooze times, standing in for the platform's date
// detector. It reads the whole text (letter case ignored) as
//   [day] [at] [time]   or   [time] [day]
// with day one of "today", "tomorrow" or a weekday ("friday", "fri"; the next
// such day, today included) and time "9", "9am", "9 pm", "9:30", "9:30 p.m.",
// "21:30". A day without a time means 09:00; a time without a day means today.
// It does not decide about the past: the caller does.

#include <chrono>
#include <optional>
#include <string_view>

#include "KestruneControl/Snooze/SnoozeCalendar.hpp"

namespace kestrune {

struct SnoozeDateReader {
    static std::optional<std::chrono::sys_seconds> read(std::string_view text, std::chrono::sys_seconds now,
                                                        const SnoozeCalendar& calendar);
};

}  // namespace kestrune
