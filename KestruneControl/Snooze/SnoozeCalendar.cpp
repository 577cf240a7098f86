/*
 * Converts between instants and wall-clock fields with ICU calendars. Both directions build a
 * fresh calendar through makeCalendar, so the object itself holds nothing but the zone id and the
 * rules for clock changes are the same each way. addingDays chains the two: it reads the wall
 * time, moves the date and resolves the result again. ICU failures come back as an empty optional.
 */
#include "KestruneControl/Snooze/SnoozeCalendar.hpp"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <cmath>
#include <memory>

namespace kestrune {

namespace {

std::unique_ptr<icu::GregorianCalendar> makeCalendar(const std::string& zoneID) {
    UErrorCode status = U_ZERO_ERROR;
    // The calendar takes ownership of the zone passed to it, so the zone must not be deleted here.
    auto calendar = std::make_unique<icu::GregorianCalendar>(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneID)), status);
    if (U_FAILURE(status)) return nullptr;
    // In Berlin, 02:30 on the night the clocks jump from 02:00 to 03:00 resolves to 03:00.
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    // Proleptic Gregorian, like the rest of the program's dates.
    calendar->setGregorianChange(-8.64e15, status);
    return U_FAILURE(status) ? nullptr : std::move(calendar);
}

}  // namespace

SnoozeCalendar::SnoozeCalendar(std::string timeZoneID) : timeZoneID_(std::move(timeZoneID)) {}

SnoozeCalendar SnoozeCalendar::current() {
    // createDefault returns a copy that the caller owns.
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    icu::UnicodeString id;
    zone->getID(id);
    std::string text;
    id.toUTF8String(text);
    return SnoozeCalendar(text);
}

std::optional<SnoozeCalendar::WallTime> SnoozeCalendar::wallTime(std::chrono::sys_seconds instant) const {
    auto calendar = makeCalendar(timeZoneID_);
    if (!calendar) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // UDate counts milliseconds as a double, hence the factor of 1000. ICU calls do nothing once
    // status holds a failure, so one check after the last get covers them all.
    calendar->setTime(static_cast<UDate>(instant.time_since_epoch().count()) * 1000.0, status);
    const int era = calendar->get(UCAL_ERA, status);
    const int year = calendar->get(UCAL_YEAR, status);
    const int month = calendar->get(UCAL_MONTH, status);
    const int day = calendar->get(UCAL_DATE, status);
    WallTime wall;
    wall.hour = calendar->get(UCAL_HOUR_OF_DAY, status);
    wall.minute = calendar->get(UCAL_MINUTE, status);
    wall.second = calendar->get(UCAL_SECOND, status);
    if (U_FAILURE(status)) return std::nullopt;
    // ICU counts years within an era and has no year 0, while chrono does: 1 BC becomes 0 and 5 BC
    // becomes -4. ICU months start at 0, so one is added below.
    const int isoYear = era == icu::GregorianCalendar::BC ? 1 - year : year;
    wall.date = std::chrono::year_month_day{std::chrono::year{isoYear}, std::chrono::month{unsigned(month + 1)},
                                            std::chrono::day{unsigned(day)}};
    return wall;
}

std::optional<std::chrono::sys_seconds> SnoozeCalendar::instant(const WallTime& wall) const {
    if (!wall.date.year().ok()) return std::nullopt;
    // Normalise the date (day 32, month 13) through the civil day count.
    const std::chrono::year_month_day date{std::chrono::sys_days{wall.date.year() / wall.date.month() / 1} +
                                           std::chrono::days{static_cast<int>(unsigned(wall.date.day())) - 1}};
    if (!date.ok()) return std::nullopt;
    auto calendar = makeCalendar(timeZoneID_);
    if (!calendar) return std::nullopt;
    // A new calendar starts out at the current time. Clearing it leaves the fields set below as
    // the only input.
    calendar->clear();
    const int year = int(date.year());
    if (year <= 0) {
        calendar->set(UCAL_ERA, icu::GregorianCalendar::BC);
        calendar->set(UCAL_YEAR, 1 - year);
    } else {
        calendar->set(UCAL_ERA, icu::GregorianCalendar::AD);
        calendar->set(UCAL_YEAR, year);
    }
    calendar->set(UCAL_MONTH, int(unsigned(date.month())) - 1);
    calendar->set(UCAL_DATE, int(unsigned(date.day())));
    calendar->set(UCAL_HOUR_OF_DAY, wall.hour);
    calendar->set(UCAL_MINUTE, wall.minute);
    calendar->set(UCAL_SECOND, wall.second);
    UErrorCode status = U_ZERO_ERROR;
    const UDate ms = calendar->getTime(status);
    if (U_FAILURE(status) || !std::isfinite(ms)) return std::nullopt;
    // floor keeps instants before 1970 on the right second: -1500 ms gives -2, where truncation
    // would give -1.
    return std::chrono::sys_seconds{std::chrono::seconds{static_cast<int64_t>(std::floor(ms / 1000.0))}};
}

// Moves the date and not the elapsed time: 09:00 stays 09:00 across a clock change, even if only
// 23 hours pass.
std::optional<std::chrono::sys_seconds> SnoozeCalendar::addingDays(std::chrono::sys_seconds instant, int days) const {
    auto wall = wallTime(instant);
    if (!wall) return std::nullopt;
    wall->date = std::chrono::year_month_day{std::chrono::sys_days{wall->date} + std::chrono::days{days}};
    return this->instant(*wall);
}

}  // namespace kestrune
