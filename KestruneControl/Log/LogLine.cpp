#include "KestruneControl/Log/LogLine.hpp"

#include <charconv>
#include <cstring>

namespace kestrune {

std::string_view toString(LogLevel level) {
    switch (level) {
        case LogLevel::info: return "INFO ";
        case LogLevel::warn: return "WARN ";
        case LogLevel::error: return "ERROR";
    }
    return "ERROR";
}

std::string formatLogLine(double elapsedSeconds, LogLevel level, std::string_view message) {
    // As "%8.3f" prints it (to_chars with a precision rounds as printf does),
    // without printf's cost on every line. The largest double takes 313
    // characters.
    char digits[400];
    const auto written = std::to_chars(digits, digits + sizeof digits, elapsedSeconds, std::chars_format::fixed, 3);
    const int length = written.ec == std::errc() ? static_cast<int>(written.ptr - digits) : 0;
    char time[408];
    const int pad = length < 8 ? 8 - length : 0;
    std::memset(time, ' ', static_cast<size_t>(pad));
    std::memcpy(time + pad, digits, static_cast<size_t>(length));
    const int width = pad + length;
    const auto tag = toString(level);
    std::string line;
    line.reserve(1 + static_cast<size_t>(width) + 2 + tag.size() + 1 + message.size() + 1);
    line += '[';
    line.append(time, static_cast<size_t>(width));
    line += "] ";
    line += tag;
    line += ' ';
    line += message;
    line += '\n';
    return line;
}

}  // namespace kestrune
