#pragma once

// The snooze picker's preset buttons, in display order: "20 min", "1 hour",
// "3 hours", then "This evening" (before 18:00) or "Tomorrow evening",
// "Tomorrow" (09:00) and "Next week" (the next Monday at 09:00).

#include <chrono>
#include <string>
#include <vector>

#include "KestruneControl/Snooze/SnoozeCalendar.hpp"

namespace kestrune {

struct SnoozePreset {
    std::string label;
    std::chrono::sys_seconds date;
    friend bool operator==(const SnoozePreset&, const SnoozePreset&) = default;
};

struct SnoozePresets {
    static std::vector<SnoozePreset> all(std::chrono::sys_seconds now, const SnoozeCalendar& calendar);
};

}  // namespace kestrune
