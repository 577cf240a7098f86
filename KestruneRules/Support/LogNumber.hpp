#pragma once

// How log lines write a coordinate or a size: the shortest plain decimal that
// reads back as the same number, with at least one decimal ("1440.0", "0.5",
// never "1.44e+03"), so that lines compare as text across runs.

#include <charconv>
#include <cmath>
#include <string>

namespace kestrune {

inline std::string logNumberText(double value) {
    if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
    char buffer[400];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string text(buffer, written.ec == std::errc() ? written.ptr : buffer);
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

}  // namespace kestrune
