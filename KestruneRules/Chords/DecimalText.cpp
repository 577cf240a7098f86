/*
 * Reads decimal text into integers, giving nothing instead of throwing when the text does not fit.
 * Each public reader strips at most one sign and hands the rest to a shared digit loop with the
 * largest magnitude it can accept.
 */
#include "KestruneRules/Chords/DecimalText.hpp"

#include <limits>

namespace kestrune {

namespace {

// Digits only, at least one; accumulates as a magnitude no larger than `limit`.
std::optional<uint64_t> parseMagnitude(std::string_view digits, uint64_t limit) {
    if (digits.empty()) return std::nullopt;
    uint64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        const uint64_t d = uint64_t(c - '0');
        // Tested before multiplying, so the next line can neither pass the limit nor wrap. With
        // limit 4294967295 and value 429496729, a digit 5 is accepted and a 6 is refused. The
        // limit must be at least 9.
        if (value > (limit - d) / 10) return std::nullopt;
        value = value * 10 + d;
    }
    return value;
}

}  // namespace

std::optional<int64_t> parseSignedDecimal(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const uint64_t maxPositive = uint64_t(std::numeric_limits<int64_t>::max());
    const auto magnitude = parseMagnitude(text, negative ? maxPositive + 1 : maxPositive);
    if (!magnitude) return std::nullopt;
    if (!negative) return int64_t(*magnitude);
    // This magnitude has no positive int64_t counterpart to negate, so the minimum is returned
    // directly.
    if (*magnitude == maxPositive + 1) return std::numeric_limits<int64_t>::min();
    return -int64_t(*magnitude);
}

std::optional<uint32_t> parseUnsigned32Decimal(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const auto magnitude = parseMagnitude(text, std::numeric_limits<uint32_t>::max());
    if (!magnitude) return std::nullopt;
    return uint32_t(*magnitude);
}

}  // namespace kestrune
