#include "Kestrune/Snooze/SnoozeDateFormat.hpp"

#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace kestrune {

namespace {

UDate udate(std::chrono::system_clock::time_point date) {
    return std::chrono::duration<double, std::milli>(date.time_since_epoch()).count();
}

/// A format in its zone, or none where ICU refused the locale's pattern.
using KeptFormat = std::unique_ptr<icu::DateFormat>;

/// Making an ICU format reads the locale's data anew (a pattern generator
/// alone is millions of instructions), and the picker writes a dozen dates a
/// build: each thread keeps the formats it made, by locale, zone and style.
/// ICU formats are not safe to share between threads while they format.
/// Without a skeleton: medium date with short time.
icu::DateFormat* keptFormat(const std::string& locale, const std::string& zone, const char* skeleton) {
    using Key = std::tuple<std::string, std::string, bool, std::string>;
    thread_local std::map<Key, KeptFormat> kept;
    Key key{locale, zone, skeleton != nullptr, skeleton ? skeleton : ""};
    if (const auto found = kept.find(key); found != kept.end()) return found->second.get();
    // Zones and locales change rarely; a long-lived thread keeps no more than a few.
    if (kept.size() >= 16) kept.clear();
    const icu::Locale where(locale.c_str());
    KeptFormat format;
    if (skeleton) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(where, status));
        if (U_SUCCESS(status)) {
            const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(skeleton), status);
            if (U_SUCCESS(status)) {
                auto made = std::make_unique<icu::SimpleDateFormat>(pattern, where, status);
                if (U_SUCCESS(status)) format = std::move(made);
            }
        }
    } else {
        format.reset(icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kShort, where));
    }
    if (format) format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)));
    return kept.emplace(std::move(key), std::move(format)).first->second.get();
}

std::string formatted(const icu::DateFormat* format, std::chrono::system_clock::time_point date) {
    if (!format) return {};
    icu::UnicodeString text;
    format->format(udate(date), text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace

std::string SnoozeDateFormat::templated(const char* skeleton, std::chrono::system_clock::time_point date) const {
    return formatted(keptFormat(locale, timeZone, skeleton ? skeleton : ""), date);
}

std::string SnoozeDateFormat::mediumDateShortTime(std::chrono::system_clock::time_point date) const {
    return formatted(keptFormat(locale, timeZone, nullptr), date);
}

bool SnoozeDateFormat::isToday(std::chrono::system_clock::time_point date,
                               std::chrono::system_clock::time_point now) const {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone)), icu::Locale(locale.c_str()), status));
    if (U_FAILURE(status) || !calendar) return false;
    const auto day = [&](std::chrono::system_clock::time_point t) {
        calendar->setTime(udate(t), status);
        return std::pair{calendar->get(UCAL_EXTENDED_YEAR, status), calendar->get(UCAL_DAY_OF_YEAR, status)};
    };
    const auto a = day(date);
    const auto b = day(now);
    return U_SUCCESS(status) && a == b;
}

}  // namespace kestrune
