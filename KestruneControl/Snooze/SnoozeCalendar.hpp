#pragma once

// The calendar that snooze times are read in: the Gregorian calendar in one time
// zone. It turns instants into wall-clock fields and back. A wall time that a
// clock change skips becomes the next time that exists; one that happens twice
// becomes the first.

#include <chrono>
#include <optional>
#include <string>

namespace kestrune {

struct SnoozeCalendar {
    struct WallTime {
        std::chrono::year_month_day date;
        int hour = 0;
        int minute = 0;
        int second = 0;
        friend bool operator==(const WallTime&, const WallTime&) = default;
    };

    /// A calendar in the named time zone ("Europe/Berlin", "UTC"); an unknown name reads as UTC.
    explicit SnoozeCalendar(std::string timeZoneID);
    /// The process's own time zone (TZ, else the system's).
    static SnoozeCalendar current();

    const std::string& timeZoneID() const { return timeZoneID_; }

    std::optional<WallTime> wallTime(std::chrono::sys_seconds instant) const;
    /// The instant of a wall time (its date normalised first, so day 32 is the next month's first).
    std::optional<std::chrono::sys_seconds> instant(const WallTime& wall) const;
    /// The same wall time `days` calendar days later.
    std::optional<std::chrono::sys_seconds> addingDays(std::chrono::sys_seconds instant, int days) const;

private:
    std::string timeZoneID_;
};

}  // namespace kestrune
