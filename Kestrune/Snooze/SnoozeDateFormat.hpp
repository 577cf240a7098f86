#pragma once

// The picker's dates as the user's locale writes them in the process's time
// zone: a localized template ("jmm", "EEEjmm") or medium date with short time.

#include <chrono>
#include <string>

namespace kestrune {

struct SnoozeDateFormat {
    std::string timeZone = "UTC";
    std::string locale = "en_US";

    std::string templated(const char* skeleton, std::chrono::system_clock::time_point date) const;
    std::string mediumDateShortTime(std::chrono::system_clock::time_point date) const;
    /// `date` falls on the calendar day of `now` in the zone.
    bool isToday(std::chrono::system_clock::time_point date, std::chrono::system_clock::time_point now) const;
    /// The template "jmm" for a date today, else "EEEjmm".
    std::string timeOrWeekdayTime(std::chrono::system_clock::time_point date,
                                  std::chrono::system_clock::time_point now) const {
        return templated(isToday(date, now) ? "jmm" : "EEEjmm", date);
    }
};

}  // namespace kestrune
