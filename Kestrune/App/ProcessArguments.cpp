/*
 * Finds a role flag in the argument list and parses the word after it as a pid. Both finders scan
 * for the first match and share parseProcessID, but differ on a bad number: the watcher falls back
 * to 0, while the recovery role stays on with no pid.
 */
#include "Kestrune/App/ProcessArguments.hpp"

#include <algorithm>
#include <limits>

namespace kestrune {

std::optional<std::int32_t> parseProcessID(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    // The negative range reaches one further: "-2147483648" is accepted, while "2147483648"
    // exceeds the limit of 2147483647.
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                                        : std::numeric_limits<std::int32_t>::max();
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Testing after each digit keeps value below about 21.5 billion, so the 64-bit sum cannot
        // overflow however long the text is.
        if (value > limit) return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

std::optional<std::int32_t> crashWatcherArgument(std::span<const std::string> arguments) {
    const auto flag = std::find(arguments.begin(), arguments.end(), "--crash-watcher");
    if (flag == arguments.end()) return std::nullopt;
    const auto next = flag + 1;
    if (next == arguments.end()) return 0;
    return parseProcessID(*next).value_or(0);
}

RecoverOnlyArguments recoverOnlyArguments(std::span<const std::string> arguments) {
    RecoverOnlyArguments out;
    const auto flag = std::find(arguments.begin(), arguments.end(), "--recover-only");
    if (flag == arguments.end()) return out;
    out.recoverOnly = true;
    if (flag + 1 != arguments.end()) out.deadPID = parseProcessID(*(flag + 1));
    return out;
}

}  // namespace kestrune
