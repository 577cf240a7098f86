/*
 * Builds the preset list from fixed delays and from wall-clock times resolved by the calendar.
 */
#include "KestruneControl/Snooze/SnoozePresets.hpp"

namespace kestrune {

std::vector<SnoozePreset> SnoozePresets::all(std::chrono::sys_seconds now, const SnoozeCalendar& calendar) {
    using namespace std::chrono;
    std::vector<SnoozePreset> presets = {
        {"20 min", now + seconds{1200}},
        {"1 hour", now + seconds{3600}},
        {"3 hours", now + seconds{10800}},
    };
    const auto today = calendar.wallTime(now);
    // The three delays need no calendar, so they are still offered when the wall time cannot be
    // read.
    if (!today) return presets;
    auto dayAt = [&](int offset, int hour) {
        return calendar.instant({year_month_day{sys_days{today->date} + days{offset}}, hour, 0, 0});
    };

    const auto thisEvening = dayAt(0, 18);
    // At exactly 18:00 this evening no longer counts.
    if (thisEvening && *thisEvening > now) {
        presets.push_back({"This evening", *thisEvening});
    } else if (const auto tomorrowEvening = dayAt(1, 18)) {
        presets.push_back({"Tomorrow evening", *tomorrowEvening});
    }
    if (const auto tomorrow = dayAt(1, 9)) presets.push_back({"Tomorrow", *tomorrow});
    // Seven consecutive days contain one Monday. Starting at 1 makes a Monday lead to the next
    // one, 7 days on; on a Sunday this equals "Tomorrow".
    for (int offset = 1; offset <= 7; ++offset) {
        if (weekday{sys_days{today->date} + days{offset}} != Monday) continue;
        if (const auto monday = dayAt(offset, 9)) presets.push_back({"Next week", *monday});
        break;
    }
    return presets;
}

}  // namespace kestrune
