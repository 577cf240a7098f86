#pragma once

// Turns the command-line tool's arguments into one CLIInvocation or a usage
// error with its message. Pure: no socket, no file, no clock (`now` is only used
// to read snooze times, in `calendar`); it never prints and never exits.
//
// Flags may stand anywhere among the words; a flag that takes a value takes the
// next argument whatever it is. Decision order: --version, then help (--help,
// -h, or no words), then --id (only with `window focus`), then the words.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "KestruneControl/CLI/CLIInvocation.hpp"
#include "KestruneControl/CLI/CLIParseError.hpp"
#include "KestruneControl/Snooze/SnoozeCalendar.hpp"

namespace kestrune {

struct CLIParser {
    static CLIResult<CLIInvocation> parse(std::span<const std::string> arguments, std::chrono::sys_seconds now,
                                          const SnoozeCalendar& calendar);

    /// An unsigned 32-bit decimal: optional "+", digits; "-" only before a zero value.
    static std::optional<uint32_t> parseWindowID(std::string_view text);
    /// A finite number of seconds above 0, the whole argument, in the POSIX locale.
    static std::optional<double> parseTimeout(std::string_view text);

    /// The timeout of `recover` when --timeout is not given.
    static constexpr double recoverTimeout = 90.0;
};

}  // namespace kestrune
