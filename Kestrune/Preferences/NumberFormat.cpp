/*
 * Turns doubles into locale text and typed text back into doubles through ICU, reusing formatters
 * and parsers held in function-local maps. The formatting methods differ in the digit limits and
 * prior rounding they hand to one helper, which gives an empty string when ICU fails. Parsing goes
 * through a separate parser. The maps have no lock and never drop an entry, so callers must share
 * one thread.
 */
#include "Kestrune/Preferences/NumberFormat.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <unicode/fmtable.h>
#include <unicode/numberformatter.h>
#include <unicode/numfmt.h>
#include <unicode/parsepos.h>
#include <unicode/unistr.h>

namespace kestrune {

namespace {

using Formatter = icu::number::LocalizedNumberFormatter;

// Building an ICU formatter costs far more than using one: kept per locale and digits.
const Formatter& keptFormatter(const std::string& locale, int minimum, int maximum) {
    static std::map<std::tuple<std::string, int, int>, Formatter> kept;
    const auto key = std::make_tuple(locale, minimum, maximum);
    auto found = kept.find(key);
    if (found == kept.end()) {
        const Formatter made = icu::number::NumberFormatter::withLocale(icu::Locale(locale.c_str()))
                                   .precision(icu::number::Precision::minMaxFraction(minimum, maximum))
                                   .roundingMode(UNUM_ROUND_HALFEVEN);
        // A std::map does not move its nodes, so the returned reference stays good while later
        // calls add other keys.
        found = kept.emplace(key, made).first;
    }
    return found->second;
}

// The map owns the parser and callers only borrow it. A failed creation leaves an empty entry: the
// result is null, and the next call for that locale tries again.
icu::NumberFormat* keptParser(const std::string& locale) {
    static std::map<std::string, std::unique_ptr<icu::NumberFormat>> kept;
    auto& parser = kept[locale];
    if (!parser) {
        UErrorCode status = U_ZERO_ERROR;
        parser.reset(icu::NumberFormat::createInstance(icu::Locale(locale.c_str()), status));
        if (U_FAILURE(status)) parser.reset();
    }
    return parser.get();
}

int clampedDigits(int digits) { return std::clamp(digits, 0, 15); }

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::string formattedNumber(const std::string& locale, int minimum, int maximum, double value) {
    const int low = clampedDigits(minimum);
    // The upper limit gives way to the lower one: a minimum of 4 with a maximum of 2 formats with
    // exactly 4 digits.
    const int high = std::max(low, clampedDigits(maximum));
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = keptFormatter(locale, low, high).formatDouble(value, status).toString(status);
    if (U_FAILURE(status)) return {};
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace

std::string NumberFormat::format(double value) const {
    return formattedNumber(locale, minimumFractionDigits, maximumFractionDigits, value);
}

std::optional<double> NumberFormat::parse(std::string_view text) const {
    const std::string_view inside = trimmed(text);
    if (inside.empty()) return std::nullopt;
    icu::NumberFormat* parser = keptParser(locale);
    if (!parser) return std::nullopt;
    const icu::UnicodeString typed = icu::UnicodeString::fromUTF8(icu::StringPiece(inside.data(), static_cast<std::int32_t>(inside.size())));
    icu::Formattable number;
    // The position counts UTF-16 units, so the end is compared with the converted string's length,
    // not with the byte count of the trimmed text.
    icu::ParsePosition position(0);
    parser->parse(typed, number, position);
    // The whole text or nothing: "1.5x" is not a number.
    if (position.getErrorIndex() >= 0 || position.getIndex() != typed.length()) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const double value = number.getDouble(status);
    if (U_FAILURE(status)) return std::nullopt;
    return value;
}

std::string NumberFormat::truncatedWhole(double value) const {
    return formattedNumber(locale, 0, 0, std::isfinite(value) ? std::trunc(value) : value);
}

// Rounds before formatting because the formatter itself rounds half to even: 2.5 becomes 3 here,
// where the formatter alone would give 2.
std::string NumberFormat::roundedWhole(double value) const {
    return formattedNumber(locale, 0, 0, std::isfinite(value) ? std::round(value) : value);
}

std::string NumberFormat::fixed(double value, int digits) const { return formattedNumber(locale, digits, digits, value); }

}  // namespace kestrune
