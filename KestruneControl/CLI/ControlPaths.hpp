#pragma once

// Where the control socket and the configuration file are, from the process
// environment (passed in, so tests and the tool see the same rules):
//  - socket: KESTRUNE_SOCKET when it is absolute and at most 103 bytes (any other
//    value is refused, not replaced); else "Kestrune/control.sock" in the
//    application-support directory ($XDG_DATA_HOME when absolute, else
//    ~/.local/share);
//  - configuration: KESTRUNE_CONFIG (a leading "~" is the home directory), else
//    "kestrune/config.toml" in $XDG_CONFIG_HOME, else in ~/.config.

#include <optional>
#include <string>
#include <string_view>

#include "KestruneRules/Support/Result.hpp"

namespace kestrune {

/// Why there is no socket path: one line for the user or the log.
struct ControlPathError {
    std::string message;
    friend bool operator==(const ControlPathError&, const ControlPathError&) = default;
};

struct ControlPaths {
    struct Environment {
        std::optional<std::string> kestruneSocket;
        std::optional<std::string> kestruneConfig;
        std::optional<std::string> xdgDataHome;
        std::optional<std::string> xdgConfigHome;
        std::optional<std::string> home;

        /// This process's environment (HOME, else the password database).
        static Environment current();
    };

    /// Longest socket path in bytes (a Unix-domain address holds 104 with its terminator).
    static constexpr size_t maxSocketPathBytes = 103;

    static std::optional<std::string> applicationSupportDirectory(const Environment& environment);
    /// The folder that holds the default socket ("…/Kestrune"); made 0700 by the server.
    static std::optional<std::string> defaultSocketFolder(const Environment& environment);
    /// The socket path, or the one-line reason why there is none.
    static Result<std::string, ControlPathError> socketPath(const Environment& environment);
    static std::string configPath(const Environment& environment);
};

}  // namespace kestrune
