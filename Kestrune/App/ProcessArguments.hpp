#pragma once

// The roles the one executable plays, read from its own argument list (the
// program path first): the crash watcher ("--crash-watcher" and the watched
// pid), the recovery instance ("--recover-only" and the dead pid) and the
// application.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kestrune {

/// A signed 32-bit decimal: an optional "+" or "-", then one or more digits
/// and nothing else; none for anything else or an overflow.
std::optional<std::int32_t> parseProcessID(std::string_view text);

/// Watcher mode: the pid after the first "--crash-watcher" (0 when it is
/// missing or malformed); none when no argument is "--crash-watcher".
std::optional<std::int32_t> crashWatcherArgument(std::span<const std::string> arguments);

struct RecoverOnlyArguments {
    bool recoverOnly = false;
    /// The number after the first "--recover-only", when it parses.
    std::optional<std::int32_t> deadPID;
    friend bool operator==(const RecoverOnlyArguments&, const RecoverOnlyArguments&) = default;
};
RecoverOnlyArguments recoverOnlyArguments(std::span<const std::string> arguments);

}  // namespace kestrune
