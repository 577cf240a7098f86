/*
 * Parses a short phrase into a day offset and a clock time, then lets the calendar turn them into
 * an instant. read splits the text into lower-case words and tries a day word at the front, then
 * one at the back, and otherwise takes the whole text as a time for today. Each branch must use up
 * all the words, so leftover text makes the read fail. Days are counted from the local date of
 * `now` in the given calendar, not from the UTC date.
 */
#include "KestruneControl/Snooze/SnoozeDateReader.hpp"

#include <array>
#include <string>
#include <vector>

namespace kestrune {

namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::sys_seconds;
using std::chrono::weekday;
using std::chrono::year_month_day;

struct ClockTime {
    int hour;
    int minute;
};

bool isASCIIDigit(char c) { return c >= '0' && c <= '9'; }
bool isASCIISpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Words, lower-cased; "9pm" stays one word and "9 pm" two (the time reader joins them).
std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> out;
    std::string current;
    for (char c : text) {
        if (isASCIISpace(c)) {
            if (!current.empty()) out.push_back(std::move(current));
            // A moved-from string has an unspecified value, so it must be cleared before the next
            // word is built.
            current.clear();
            continue;
        }
        current.push_back((c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c);
    }
    if (!current.empty()) out.push_back(std::move(current));
    return out;
}

// "9", "09", "9:30", "21:30", each optionally followed by am/pm ("am", "a.m.", "a.m", "am.").
std::optional<ClockTime> readClock(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && i < 2 && isASCIIDigit(text[i])) ++i;
    // At most two digits are taken, which keeps stoi in range. A third digit falls into the suffix
    // and fails there: "930" reads as hour 93 with the suffix "0".
    if (i == 0) return std::nullopt;
    int hour = std::stoi(std::string(text.substr(0, i)));
    int minute = 0;
    if (i < text.size() && text[i] == ':') {
        // A colon needs exactly two digits after it, so "9:3" is rejected; the length test guards
        // the reads that follow.
        if (i + 3 > text.size() || !isASCIIDigit(text[i + 1]) || !isASCIIDigit(text[i + 2])) return std::nullopt;
        minute = (text[i + 1] - '0') * 10 + (text[i + 2] - '0');
        i += 3;
    }
    std::string_view meridiem = text.substr(i);
    if (minute > 59) return std::nullopt;
    if (meridiem.empty()) {
        if (hour > 23) return std::nullopt;
        return ClockTime{hour, minute};
    }
    std::string letters;
    for (char c : meridiem)
        if (c != '.') letters.push_back(c);
    // Dots were dropped from `letters`, so their placement is checked on the original suffix.
    // "p.m" and "pm." pass, ".pm" and "p..m" do not.
    if (meridiem.front() == '.' || meridiem.find("..") != std::string_view::npos) return std::nullopt;
    if (letters != "am" && letters != "pm") return std::nullopt;
    // With am or pm the hour must be 1 to 12, so "0am" and "13pm" fail. Then 12am becomes 0, 12pm
    // stays 12 and 9pm becomes 21.
    if (hour < 1 || hour > 12) return std::nullopt;
    if (letters == "am") hour = hour == 12 ? 0 : hour;
    if (letters == "pm") hour = hour == 12 ? 12 : hour + 12;
    return ClockTime{hour, minute};
}

std::optional<int> weekdayNumber(std::string_view word) {
    // The row index is the weekday number that chrono uses, with Sunday as 0, so the rows must
    // keep their order. Names with a single short form repeat it to fill the third column.
    static constexpr std::array<std::array<std::string_view, 3>, 7> names = {{
        {"sunday", "sun", "sun"},
        {"monday", "mon", "mon"},
        {"tuesday", "tue", "tues"},
        {"wednesday", "wed", "wed"},
        {"thursday", "thu", "thurs"},
        {"friday", "fri", "fri"},
        {"saturday", "sat", "sat"},
    }};
    for (int d = 0; d < 7; ++d)
        for (auto name : names[size_t(d)])
            if (word == name) return d;
    return std::nullopt;
}

// Days from today to the named day: 0 for "today", 1 for "tomorrow", 0-6 for a weekday.
std::optional<int> dayOffset(std::string_view word, weekday today) {
    if (word == "today") return 0;
    if (word == "tomorrow") return 1;
    // Subtracting weekdays wraps around the week and gives 0 to 6: from Friday to Monday is 3, and
    // from Friday to Friday is 0.
    if (const auto target = weekdayNumber(word)) return int((weekday{unsigned(*target)} - today).count());
    return std::nullopt;
}

// A clock time made of the words [from, to): one word, or a number and its "am"/"pm".
std::optional<ClockTime> readClockWords(const std::vector<std::string>& w, size_t from, size_t to) {
    if (to - from == 1) return readClock(w[from]);
    if (to - from == 2) {
        // The first word must be numeric, otherwise joining would accept oddly split text such as
        // "9a m".
        if (w[from].find_first_not_of("0123456789:") != std::string::npos) return std::nullopt;
        return readClock(w[from] + w[from + 1]);
    }
    return std::nullopt;
}

}  // namespace

std::optional<sys_seconds> SnoozeDateReader::read(std::string_view text, sys_seconds now,
                                                  const SnoozeCalendar& calendar) {
    const auto w = words(text);
    if (w.empty()) return std::nullopt;
    const auto today = calendar.wallTime(now);
    if (!today) return std::nullopt;
    // Taken from the local date, so weekday names match the user's day even when UTC is already on
    // another one.
    const weekday todayWeekday{sys_days{today->date}};

    std::optional<int> offset;
    std::optional<ClockTime> clock;
    if (const auto leading = dayOffset(w.front(), todayWeekday)) {
        // [day] [at] [time]
        offset = leading;
        size_t from = 1;
        // "at" is skipped only after a leading day. If nothing follows it, `from` is no longer 1
        // and the text is rejected instead of getting the default time.
        if (from < w.size() && w[from] == "at") ++from;
        if (from < w.size()) {
            clock = readClockWords(w, from, w.size());
            if (!clock) return std::nullopt;
        } else if (from != 1) {
            return std::nullopt;  // "today at"
        } else {
            clock = ClockTime{9, 0};
        }
    } else if (const auto trailing = dayOffset(w.back(), todayWeekday); trailing && w.size() >= 2) {
        // [time] [day]
        offset = trailing;
        clock = readClockWords(w, 0, w.size() - 1);
        if (!clock) return std::nullopt;
    } else {
        offset = 0;
        clock = readClockWords(w, 0, w.size());
        if (!clock) return std::nullopt;
    }
    // The offset is added to the date, so the calendar resolves the clock time under that day's
    // own zone rules. The result can lie before `now`: "friday" on a Friday afternoon gives 09:00
    // that morning.
    return calendar.instant({year_month_day{sys_days{today->date} + days{*offset}}, clock->hour, clock->minute, 0});
}

}  // namespace kestrune
