/*
 * Checks how typed snooze texts and the preset list turn into instants, with the current time and
 * the calendar passed in so that no result depends on the machine's clock or zone. Texts go
 * through SnoozeTime::parse, which yields an instant or one of two errors: past for a readable
 * time that has gone by, and unparseable for the rest. Presets come from SnoozePresets::all and
 * are compared by label and position. Expected instants are built from wall times with the same
 * calendars, mostly in Berlin, where the clock changes matter.
 */
#include "KestruneControl/Snooze/SnoozePresets.hpp"
#include "KestruneControl/Snooze/SnoozeTime.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrune {
namespace {

using namespace std::chrono;

const SnoozeCalendar utc("UTC");
// Must stay above wednesday10, whose initializer calls at(berlin, ...): globals in one file are
// constructed from top to bottom.
const SnoozeCalendar berlin("Europe/Berlin");

// Dereferences the result of instant unchecked, so pass only dates and times the calendar can
// convert.
sys_seconds at(const SnoozeCalendar& calendar, int y, unsigned m, unsigned d, int h, int mi = 0, int s = 0) {
    return *calendar.instant({year{y} / month{m} / day{d}, h, mi, s});
}

// Wednesday 2025-03-05, 10:00 in Berlin.
const sys_seconds wednesday10 = at(berlin, 2025, 3, 5, 10);

// Gives the distance from now in seconds, so 20 minutes reads "+1200", or the name of the error.
std::string describe(const Result<sys_seconds, SnoozeTimeError>& r, sys_seconds now) {
    if (!r) return r.error() == SnoozeTimeError::past ? "past" : "unparseable";
    return "+" + std::to_string((*r - now).count());
}

TEST(SnoozeTime, ReadsDurations) {
    // A bare number after hours counts as minutes: "2h30" is 7200 + 1800 = 9000. After days, or in
    // front of another amount, it is refused, as are a total of zero and trailing words. Unicode
    // blanks around the text are trimmed like ASCII ones.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"20m", "+1200"},
        {"  20M \n", "+1200"},
        {"\u00A020m\u3000\u2028", "+1200"},
        {"2h30m", "+9000"},
        {"2h 30m", "+9000"},
        {"2h30", "+9000"},
        {"2 hours and 30 minutes", "+9000"},
        {"2h, 30 min", "+9000"},
        {"in 3 days", "+259200"},
        {"for 1w", "+604800"},
        {"in for 2 wk", "+1209600"},
        {"1h and 30", "+5400"},
        {"90 secs", "+90"},
        {"0m", "unparseable"},
        {"20m please", "unparseable"},
        {"1d30", "unparseable"},
        {"2h 30x", "unparseable"},
        {"2h or 30m", "unparseable"},
        {"   ", "unparseable"},
        {"", "unparseable"},
        {"30 2h", "unparseable"},
        {"2 months", "unparseable"},
        // Too large to be a date: refused, never converted.
        {"999999999h", "unparseable"},
        {"99999999999999999999w", "unparseable"},
        {std::string(400, '9') + "m", "unparseable"},
    };
    // The longest span, two weeks from 5 March, ends before the clock change of 30 March, so
    // calendar days and 24-hour days agree in these cases.
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(describe(SnoozeTime::parse(text, wednesday10, berlin), wednesday10), expected) << text;
}

TEST(SnoozeTime, ReadsISOInstantsWithAZoneOnly) {
    const sys_seconds now = at(utc, 2025, 2, 1, 0);
    EXPECT_EQ(*SnoozeTime::parse("2025-03-01T09:00:00Z", now, utc), at(utc, 2025, 3, 1, 9));
    EXPECT_EQ(*SnoozeTime::parse("2025-03-01t09:00:00z", now, utc), at(utc, 2025, 3, 1, 9));
    // The offset is subtracted to reach UTC: 09:00 at -05:00 is 14:00.
    EXPECT_EQ(*SnoozeTime::parse("2025-03-01T09:00:00-05:00", now, utc), at(utc, 2025, 3, 1, 14));
    EXPECT_EQ(*SnoozeTime::parse("2025-03-01T09:00:00+0100", now, utc), at(utc, 2025, 3, 1, 8));
    // A fraction rounds up to the next whole second.
    EXPECT_EQ(*SnoozeTime::parse("2025-03-01T09:00:00.250+01:00", now, utc), at(utc, 2025, 3, 1, 8, 0, 1));
    // The same text that parsed above is past once now lies a day later, which keeps a valid but
    // late instant apart from a malformed one.
    EXPECT_EQ(SnoozeTime::parse("2025-03-01T09:00:00.250+01:00", at(utc, 2025, 3, 2, 0), utc).error(),
              SnoozeTimeError::past);
    // Covers impossible dates, a missing time or zone, hour 24, trailing text and a blank in place
    // of the T. The last entry is well formed but equals 00:59:59 UTC in year 10000, beyond the
    // latest date.
    for (const char* text : {"2025-02-30T09:00:00Z", "2025-03-01", "2025-03-01T09:00:00", "2025-13-01T09:00:00Z",
                             "2025-03-01T24:00:00Z", "2025-03-01T09:00:00Zjunk", "2025-03-01 09:00:00Z",
                             "10000-01-01T00:00:00Z", "9999-12-31T23:59:59-01:00"}) {
        EXPECT_EQ(SnoozeTime::parse(text, now, utc).error(), SnoozeTimeError::unparseable) << text;
    }
    // The upper bound itself is accepted.
    EXPECT_EQ(*SnoozeTime::parse("9999-12-31T23:59:59Z", now, utc), SnoozeTime::latestDate);
}

TEST(SnoozeTime, ReadsDaysAndClockTimesInTheCalendar) {
    struct Case {
        const char* text;
        sys_seconds now;
        std::string expected;  // "past", "unparseable" or a Berlin wall time "d hh:mm" in March 2025
    };
    const sys_seconds friday16 = at(berlin, 2025, 3, 7, 16);
    const sys_seconds wednesday22 = at(berlin, 2025, 3, 5, 22);
    // A weekday without a time means 09:00. A weekday can also mean today while its time is still
    // ahead: at 10:00 on Wednesday, "wednesday 11am" stays on the 5th. A bare "12am" has gone by
    // and becomes midnight of the 6th.
    const std::vector<Case> cases = {
        {"tomorrow 9am", wednesday10, "6 09:00"},
        {"Tomorrow at 9:15 AM", wednesday10, "6 09:15"},
        {"friday 3pm", wednesday10, "7 15:00"},
        {"fri 3 pm", wednesday10, "7 15:00"},
        {"3pm friday", wednesday10, "7 15:00"},
        {"friday", wednesday10, "7 09:00"},
        {"wednesday 11am", wednesday10, "5 11:00"},
        {"9am", wednesday10, "6 09:00"},      // a bare clock time rolls to the next day
        {"9", wednesday10, "6 09:00"},
        {"12am", wednesday10, "6 00:00"},
        {"11:30", wednesday10, "5 11:30"},
        {"9:30 p.m.", wednesday22, "6 21:30"},
        {"21:30", wednesday10, "5 21:30"},
        {"friday 3pm", friday16, "past"},     // only bare clock times roll over
        {"today 9am", wednesday10, "past"},
        {"13pm", wednesday10, "unparseable"},
        {"9:75", wednesday10, "unparseable"},
        {"next friday", wednesday10, "unparseable"},
        {"tomorrow at", wednesday10, "unparseable"},
        {"soon", wednesday10, "unparseable"},
    };
    for (const auto& c : cases) {
        const auto result = SnoozeTime::parse(c.text, c.now, berlin);
        std::string got;
        if (!result) {
            got = result.error() == SnoozeTimeError::past ? "past" : "unparseable";
        } else {
            // Converting back to Berlin time lets the table hold readable wall times. The day of
            // the month is enough, as the expected results all fall in one month.
            const auto wall = *berlin.wallTime(*result);
            char buffer[32];
            // The day needs the explicit cast because a chrono day is a class, and a variadic call
            // would not convert it to a number.
            std::snprintf(buffer, sizeof buffer, "%u %02d:%02d", unsigned(wall.date.day()), wall.hour, wall.minute);
            got = buffer;
        }
        EXPECT_EQ(got, c.expected) << c.text;
    }
}

std::vector<std::string> labels(const std::vector<SnoozePreset>& presets) {
    std::vector<std::string> out;
    for (const auto& p : presets) out.push_back(p.label);
    return out;
}

// In the clock change check at the end, noon on 29 March to 09:00 on 30 March is 21 hours on the
// wall but 20 elapsed, because one hour is skipped.
TEST(SnoozePresets, OffersTheEveningByTheClockAndTheNextMonday) {
    const auto morning = SnoozePresets::all(wednesday10, berlin);
    // Fixes the order, on which the indexes below rely.
    EXPECT_EQ(labels(morning),
              (std::vector<std::string>{"20 min", "1 hour", "3 hours", "This evening", "Tomorrow", "Next week"}));
    EXPECT_EQ(morning[0].date, wednesday10 + seconds{1200});
    EXPECT_EQ(morning[2].date, wednesday10 + seconds{10800});
    EXPECT_EQ(morning[3].date, at(berlin, 2025, 3, 5, 18));
    EXPECT_EQ(morning[4].date, at(berlin, 2025, 3, 6, 9));
    EXPECT_EQ(morning[5].date, at(berlin, 2025, 3, 10, 9));

    // At exactly 18:00 this evening's slot counts as gone, so the fourth preset moves to the next
    // day and changes its label.
    const auto six = SnoozePresets::all(at(berlin, 2025, 3, 5, 18), berlin);
    EXPECT_EQ(six[3], (SnoozePreset{"Tomorrow evening", at(berlin, 2025, 3, 6, 18)}));

    // Monday 08:00: next week is the following Monday; on a Sunday it is the next day.
    EXPECT_EQ(SnoozePresets::all(at(berlin, 2025, 3, 10, 8), berlin).back().date, at(berlin, 2025, 3, 17, 9));
    EXPECT_EQ(SnoozePresets::all(at(berlin, 2025, 3, 9, 20), berlin).back().date, at(berlin, 2025, 3, 10, 9));
    // Across the spring clock change, "Tomorrow" is still 09:00 local time.
    EXPECT_EQ(SnoozePresets::all(at(berlin, 2025, 3, 29, 12), berlin)[4].date - at(berlin, 2025, 3, 29, 12),
              hours{20});
}

}  // namespace
}  // namespace kestrune
