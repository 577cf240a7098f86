/*
 * Turns typed snooze text into a future instant by trying three readings in order: a duration, an
 * ISO timestamp, then a natural-language date. The duration reader separates "not a duration",
 * which lets the next reading try, from "a broken duration", which ends the parse with an error.
 * Text that starts like an ISO date is likewise not passed on to the date reader. The results all
 * go through validate, which applies the range limits and the rule that the time must be after
 * `now`.
 */
#include "KestruneControl/Snooze/SnoozeTime.hpp"

#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "KestruneControl/Snooze/SnoozeDateReader.hpp"
#include "KestruneRules/Support/WhiteSpace.hpp"

namespace kestrune {

namespace {

using std::chrono::sys_seconds;
using Parsed = Result<sys_seconds, SnoozeTimeError>;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Lower case only, so duration text has to be lower-cased before it is scanned.
bool isLetter(char c) { return c >= 'a' && c <= 'z'; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view strippedOfBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Built once on first use. The transparent comparator lets find take a string_view without
// creating a string.
const std::map<std::string, double, std::less<>>& unitSeconds() {
    static const std::map<std::string, double, std::less<>> table = [] {
        std::map<std::string, double, std::less<>> t;
        for (const char* w : {"s", "sec", "secs", "second", "seconds"}) t.emplace(w, 1);
        for (const char* w : {"m", "min", "mins", "minute", "minutes"}) t.emplace(w, 60);
        for (const char* w : {"h", "hr", "hrs", "hour", "hours"}) t.emplace(w, 3600);
        for (const char* w : {"d", "day", "days"}) t.emplace(w, 86400);
        for (const char* w : {"w", "wk", "week", "weeks"}) t.emplace(w, 604800);
        return t;
    }();
    return table;
}

// One number with the letters after it. The views point into the scanned text, which must outlive
// the match; `end` also covers blanks that were skipped after a number without letters.
struct Match {
    size_t begin;
    size_t end;
    std::string_view number;
    std::string_view letters;
};

// Every match of "(\d+)\s*([a-z]*)", left to right.
std::vector<Match> durationMatches(std::string_view text) {
    std::vector<Match> matches;
    size_t i = 0;
    while (i < text.size()) {
        if (!isDigit(text[i])) {
            ++i;
            continue;
        }
        Match m{i, i, {}, {}};
        while (i < text.size() && isDigit(text[i])) ++i;
        m.number = text.substr(m.begin, i - m.begin);
        while (i < text.size() && isSpace(text[i])) ++i;
        const size_t letters = i;
        while (i < text.size() && isLetter(text[i])) ++i;
        m.letters = text.substr(letters, i - letters);
        m.end = i;
        matches.push_back(m);
    }
    return matches;
}

// `invalid` stops the parse, while `notDuration` hands the text to the other readers.
enum class DurationVerdict { seconds, invalid, notDuration };
struct Duration {
    DurationVerdict verdict;
    double seconds = 0;
};

// Adds up number and unit pairs, expecting lower-case text. "1h 30m" gives 3600 + 1800 = 5400
// seconds. A failure on the first pair mostly means another kind of text, such as "9pm" or "9:30";
// once one pair has been read, a failure means a broken duration.
Duration readDuration(std::string_view text) {
    if (text.starts_with("in ")) text.remove_prefix(3);
    if (text.starts_with("for ")) text.remove_prefix(4);
    const auto matches = durationMatches(text);
    // A duration has to start with its number, so "friday 9" is left for the date reader.
    if (matches.empty() || matches.front().begin != 0) return {DurationVerdict::notDuration};

    double total = 0;
    std::optional<double> previousUnit;
    size_t previousEnd = 0;
    for (size_t k = 0; k < matches.size(); ++k) {
        const Match& m = matches[k];
        const bool first = k == 0;
        const auto between = strippedOfBlanks(text.substr(previousEnd, m.begin - previousEnd));
        // Pairs may be joined by nothing, by "and" or by a comma, but not by both: "1h, and 5m" is
        // invalid.
        if (!between.empty() && between != "and" && between != ",") return {DurationVerdict::invalid};
        const double number = std::strtod(std::string(m.number).c_str(), nullptr);
        if (!m.letters.empty()) {
            const auto unit = unitSeconds().find(m.letters);
            if (unit == unitSeconds().end()) return {first ? DurationVerdict::notDuration : DurationVerdict::invalid};
            total += number * unit->second;
            previousUnit = unit->second;
        } else if (previousUnit == 3600.0) {
            total += number * 60;
            previousUnit = 60;
        } else {
            return {first ? DurationVerdict::notDuration : DurationVerdict::invalid};
        }
        previousEnd = m.end;
    }
    if (!strippedOfBlanks(text.substr(previousEnd)).empty()) return {DurationVerdict::invalid};
    // Rejects "0m", and also digit strings so long that strtod returns infinity.
    if (!(total > 0) || !std::isfinite(total)) return {DurationVerdict::invalid};
    return {DurationVerdict::seconds, total};
}

// A date is valid when it lies within the years that can be written, and is in the future.
Parsed validate(double secondsSince1970, sys_seconds now) {
    if (!std::isfinite(secondsSince1970)) return SnoozeTimeError::unparseable;
    // Rounding up keeps a fractional time from firing early. The range is tested on the rounded
    // value before the cast to int64_t, so the cast cannot overflow.
    const double rounded = std::ceil(secondsSince1970);
    if (rounded > double(SnoozeTime::latestDate.time_since_epoch().count()) ||
        rounded < double(SnoozeTime::earliestDate.time_since_epoch().count()))
        return SnoozeTimeError::unparseable;
    // Compares the unrounded value: with `now` at 100, 99.5 is past although it rounds to 100, and
    // 100.2 passes and becomes 101. A time equal to `now` is past too.
    if (!(secondsSince1970 > double(now.time_since_epoch().count()))) return SnoozeTimeError::past;
    return sys_seconds{std::chrono::seconds{static_cast<int64_t>(rounded)}};
}

// Reads exactly `count` digits and returns nothing if the text is too short, which lets callers
// use it as a bounds check.
std::optional<int> digitsAt(std::string_view text, size_t at, size_t count) {
    if (at + count > text.size()) return std::nullopt;
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (!isDigit(text[i])) return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool beginsWithDate(std::string_view text) {
    return digitsAt(text, 0, 4) && text.size() > 4 && text[4] == '-' && digitsAt(text, 5, 2) && text.size() > 7 &&
           text[7] == '-' && digitsAt(text, 8, 2);
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// "yyyy-mm-ddThh:mm:ss[.f+](Z|+hh:mm|+hhmm)", letter case ignored; the seconds since 1970.
std::optional<double> readISOInstant(std::string_view text) {
    using namespace std::chrono;
    const auto y = digitsAt(text, 0, 4), mo = digitsAt(text, 5, 2), d = digitsAt(text, 8, 2);
    const auto h = digitsAt(text, 11, 2), mi = digitsAt(text, 14, 2), s = digitsAt(text, 17, 2);
    if (!y || !mo || !d || !h || !mi || !s) return std::nullopt;
    // These indexes are in range because the seconds, read at 17 and 18, were found.
    if (text[4] != '-' || text[7] != '-' || lower(text[10]) != 't' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    size_t i = 19;
    double fraction = 0;
    if (i < text.size() && text[i] == '.') {
        const size_t start = ++i;
        while (i < text.size() && isDigit(text[i])) ++i;
        if (i == start) return std::nullopt;
        // The digits are read as a decimal fraction, so ".25" and ".250" both give 0.25.
        fraction = std::strtod(std::string("0.").append(text.substr(start, i - start)).c_str(), nullptr);
    }
    // A zone is required; a timestamp without one is not taken as local time.
    if (i >= text.size()) return std::nullopt;
    int offsetSeconds = 0;
    const std::string_view zone = text.substr(i);
    if (zone.size() == 1 && lower(zone[0]) == 'z') {
        offsetSeconds = 0;
    } else if (zone.size() == 6 || zone.size() == 5) {
        if (zone[0] != '+' && zone[0] != '-') return std::nullopt;
        const auto oh = digitsAt(zone, 1, 2);
        // "+02:00" has its minutes at index 4, "+0200" at index 3.
        const size_t minutesAt = zone.size() == 6 ? 4 : 3;
        if (zone.size() == 6 && zone[3] != ':') return std::nullopt;
        const auto om = digitsAt(zone, minutesAt, 2);
        if (!oh || !om || *oh > 23 || *om > 59) return std::nullopt;
        offsetSeconds = (*oh * 3600 + *om * 60) * (zone[0] == '-' ? -1 : 1);
    } else {
        return std::nullopt;
    }
    if (*h > 23 || *mi > 59 || *s > 59) return std::nullopt;
    const year_month_day date{year{*y}, month{unsigned(*mo)}, day{unsigned(*d)}};
    if (!date.ok()) return std::nullopt;
    // The offset is subtracted to get UTC: 12:00+02:00 is 10:00 UTC, and 12:00-02:00 is 14:00 UTC.
    const auto utc = sys_days{date} + hours{*h} + minutes{*mi} + seconds{*s} - seconds{offsetSeconds};
    return double(utc.time_since_epoch().count()) + fraction;
}

// "^\d{1,2}(:\d{2})?\s*([ap]\.?m\.?)?$", letter case ignored.
bool isBareClockTime(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && i < 2 && isDigit(text[i])) ++i;
    if (i == 0) return false;
    if (i < text.size() && text[i] == ':') {
        if (!digitsAt(text, i + 1, 2)) return false;
        i += 3;
    }
    while (i < text.size() && isSpace(text[i])) ++i;
    if (i == text.size()) return true;
    const char c = lower(text[i]);
    if (c != 'a' && c != 'p') return false;
    ++i;
    if (i < text.size() && text[i] == '.') ++i;
    if (i >= text.size() || lower(text[i]) != 'm') return false;
    ++i;
    if (i < text.size() && text[i] == '.') ++i;
    return i == text.size();
}

}  // namespace

Result<sys_seconds, SnoozeTimeError> SnoozeTime::parse(std::string_view text, sys_seconds now,
                                                       const SnoozeCalendar& calendar) {
    const std::string_view trimmedText = WhiteSpace::trimmed(text);
    if (trimmedText.empty()) return SnoozeTimeError::unparseable;

    std::string lowered(trimmedText);
    for (char& c : lowered) c = lower(c);
    const Duration duration = readDuration(lowered);
    // Durations add exact seconds, so "1d" is 86400 seconds even across a clock change, unlike the
    // calendar day added below.
    if (duration.verdict == DurationVerdict::seconds)
        return validate(double(now.time_since_epoch().count()) + duration.seconds, now);
    if (duration.verdict == DurationVerdict::invalid) return SnoozeTimeError::unparseable;

    if (beginsWithDate(trimmedText)) {
        const auto instant = readISOInstant(trimmedText);
        if (!instant) return SnoozeTimeError::unparseable;
        return validate(*instant, now);
    }

    auto detected = SnoozeDateReader::read(trimmedText, now, calendar);
    if (!detected) return SnoozeTimeError::unparseable;
    // A time without a day means its next occurrence: "9am" typed at 10:00 becomes 09:00 tomorrow.
    // With a day named, as in "today 9am", the instant stays put and validate reports it as past.
    if (*detected <= now && isBareClockTime(trimmedText)) {
        if (const auto nextDay = calendar.addingDays(*detected, 1)) detected = nextDay;
    }
    return validate(double(detected->time_since_epoch().count()), now);
}

}  // namespace kestrune
