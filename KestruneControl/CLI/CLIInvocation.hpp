#pragma once

// What one run of the command-line tool is to do: a request for the running
// application (online) or a command the tool carries out itself (offline),
// with the global flags of the run.

#include <optional>
#include <string>
#include <variant>

#include "KestruneControl/CLI/WireCall.hpp"

namespace kestrune {

struct GlobalFlags {
    bool json = false;
    /// The socket path exactly as typed.
    std::optional<std::string> socket;
    /// Seconds to wait for the reply.
    double timeout = 5.0;
    friend bool operator==(const GlobalFlags&, const GlobalFlags&) = default;
};

struct OfflineCommand {
    struct Help {
        /// The command word help was asked for; none for general help.
        std::optional<std::string> topic;
        friend bool operator==(const Help&, const Help&) = default;
    };
    struct ConfigCheck {
        /// None: the default configuration file.
        std::optional<std::string> path;
        bool strict = false;
        friend bool operator==(const ConfigCheck&, const ConfigCheck&) = default;
    };
    struct ConfigInit {
        /// "--stdout": print the template instead of writing the file.
        bool toStdout = false;
        bool force = false;
        friend bool operator==(const ConfigInit&, const ConfigInit&) = default;
    };
    struct CLIVersion {
        friend bool operator==(const CLIVersion&, const CLIVersion&) = default;
    };
    struct ActionList {
        friend bool operator==(const ActionList&, const ActionList&) = default;
    };
    struct ConfigPath {
        friend bool operator==(const ConfigPath&, const ConfigPath&) = default;
    };

    using Value = std::variant<Help, ConfigCheck, ConfigInit, CLIVersion, ActionList, ConfigPath>;
    Value value;

    OfflineCommand(Value value) : value(std::move(value)) {}
    friend bool operator==(const OfflineCommand&, const OfflineCommand&) = default;
};

struct CLIInvocation {
    std::variant<WireCall, OfflineCommand> action;
    GlobalFlags flags;

    bool isOnline() const { return std::holds_alternative<WireCall>(action); }
    const WireCall* call() const { return std::get_if<WireCall>(&action); }
    const OfflineCommand* offline() const { return std::get_if<OfflineCommand>(&action); }

    friend bool operator==(const CLIInvocation&, const CLIInvocation&) = default;
};

}  // namespace kestrune
