#include "Kestrune/Snooze/SnoozeDateFormat.hpp"

#include <memory>
#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace kestrune {

namespace {

UDate udate(std::chrono::system_clock::time_point date) {
    return std::chrono::duration<double, std::milli>(date.time_since_epoch()).count();
}

std::string formatted(icu::DateFormat& format, const std::string& zone, std::chrono::system_clock::time_point date) {
    format.adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)));
    icu::UnicodeString text;
    format.format(udate(date), text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace

std::string SnoozeDateFormat::templated(const char* skeleton, std::chrono::system_clock::time_point date) const {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale where(locale.c_str());
    std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(where, status));
    if (U_FAILURE(status)) return {};
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(skeleton), status);
    if (U_FAILURE(status)) return {};
    icu::SimpleDateFormat format(pattern, where, status);
    if (U_FAILURE(status)) return {};
    return formatted(format, timeZone, date);
}

std::string SnoozeDateFormat::mediumDateShortTime(std::chrono::system_clock::time_point date) const {
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kShort, icu::Locale(locale.c_str())));
    if (!format) return {};
    return formatted(*format, timeZone, date);
}

}  // namespace kestrune
