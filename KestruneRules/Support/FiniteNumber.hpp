#pragma once

// A whole text read as a finite decimal number, as a person types one: no
// locale, no leading blanks, no hexadecimal, and neither "inf" nor "nan". One
// leading "+" is taken, as the platform's usual form takes "+2".

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <system_error>

namespace kestrune {

inline std::optional<double> finiteNumber(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        // Only before a digit or a point: "+-2" is no number.
        text.remove_prefix(1);
        if (text.empty() || !((text.front() >= '0' && text.front() <= '9') || text.front() == '.')) return std::nullopt;
    }
    if (text.empty() || text.front() == ' ') return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace kestrune
