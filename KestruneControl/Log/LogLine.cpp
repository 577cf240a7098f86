#include "KestruneControl/Log/LogLine.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

namespace kestrune {

std::string_view toString(LogLevel level) {
    switch (level) {
        case LogLevel::info: return "INFO ";
        case LogLevel::warn: return "WARN ";
        case LogLevel::error: return "ERROR";
    }
    return "ERROR";
}

namespace {

// The time as a count of milliseconds, rounded as to_chars and printf round
// it (to nearest on the exact binary value, ties to even); none outside
// [0, 1e12), for -0 and for values that are no number. The exact product of
// the double's integer mantissa by 1000 fits in 63 bits.
std::optional<std::uint64_t> roundedMilliseconds(double seconds) {
    if (!(seconds >= 0.0 && seconds < 1e12) || std::signbit(seconds)) return std::nullopt;
    const auto bits = std::bit_cast<std::uint64_t>(seconds);
    const auto biased = static_cast<int>(bits >> 52);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    int exponent = -1074;
    if (biased != 0) {
        mantissa |= std::uint64_t{1} << 52;
        exponent = biased - 1075;
    }
    // Below 1e12 seconds the value has a fraction: the exponent is negative.
    const int shift = -exponent;
    if (shift >= 64) return 0;
    const std::uint64_t scaled = mantissa * 1000;
    const std::uint64_t whole = scaled >> shift;
    const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    return whole + ((rest > half || (rest == half && (whole & 1))) ? 1 : 0);
}

}  // namespace

std::string formatLogLine(double elapsedSeconds, LogLevel level, std::string_view message) {
    std::string line;
    formatLogLineInto(line, elapsedSeconds, level, message);
    return line;
}

void formatLogLineInto(std::string& line, double elapsedSeconds, LogLevel level, std::string_view message) {
    // As "%8.3f" prints it, without printf's cost on every line: whole
    // milliseconds for any time a session reaches, else to_chars with a
    // precision (which rounds as printf does). The largest double takes 313
    // characters.
    char digits[400];
    int length = 0;
    if (const auto milliseconds = roundedMilliseconds(elapsedSeconds)) {
        const auto written = std::to_chars(digits, digits + sizeof digits - 4, *milliseconds / 1000);
        char* end = written.ptr;
        const auto fraction = static_cast<unsigned>(*milliseconds % 1000);
        end[0] = '.';
        end[1] = static_cast<char>('0' + fraction / 100);
        end[2] = static_cast<char>('0' + fraction / 10 % 10);
        end[3] = static_cast<char>('0' + fraction % 10);
        length = static_cast<int>(end + 4 - digits);
    } else {
        const auto written =
            std::to_chars(digits, digits + sizeof digits, elapsedSeconds, std::chars_format::fixed, 3);
        length = written.ec == std::errc() ? static_cast<int>(written.ptr - digits) : 0;
    }
    char time[408];
    const int pad = length < 8 ? 8 - length : 0;
    std::memset(time, ' ', static_cast<size_t>(pad));
    std::memcpy(time + pad, digits, static_cast<size_t>(length));
    const int width = pad + length;
    const auto tag = toString(level);
    line.clear();
    line.reserve(1 + static_cast<size_t>(width) + 2 + tag.size() + 1 + message.size() + 1);
    line += '[';
    line.append(time, static_cast<size_t>(width));
    line.append("] ", 2);
    line += tag;
    line += ' ';
    line += message;
    line += '\n';
}

}  // namespace kestrune
