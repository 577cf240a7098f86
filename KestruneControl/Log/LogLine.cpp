#include "KestruneControl/Log/LogLine.hpp"

#include <cstdio>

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
    // The largest double printed with "%.3f" takes 313 characters.
    char time[400];
    int width = std::snprintf(time, sizeof time, "%8.3f", elapsedSeconds);
    if (width < 0) {
        width = 0;
    }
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
