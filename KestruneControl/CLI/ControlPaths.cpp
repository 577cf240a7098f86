/*
 * Turns a captured set of environment variables into the socket path and the configuration path.
 * Environment::current is the one place that reads the process; the other methods depend only on
 * the record they are given. The socket path is built in a chain, from the application-support
 * directory to the folder to the file, and an empty optional from either earlier step becomes a
 * ControlPathError in socketPath. configPath has no failure result and returns a string in every
 * case.
 */
#include "KestruneControl/CLI/ControlPaths.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace kestrune {

namespace {

// Keeps "unset" apart from "set but empty", because callers treat them differently: an empty
// KESTRUNE_SOCKET is refused, while an empty KESTRUNE_CONFIG counts as not given.
std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

bool setAndNotEmpty(const std::optional<std::string>& value) { return value && !value->empty(); }

// Puts exactly one slash at the seam: "/home/u//" and "/x" give "/home/u/x". A base of "/" keeps
// its slash, so "/" and "x" give "/x".
std::string joined(std::string_view base, std::string_view tail) {
    while (base.size() > 1 && base.ends_with('/')) base.remove_suffix(1);
    while (tail.starts_with('/')) tail.remove_prefix(1);
    std::string out(base);
    if (!out.ends_with('/')) out += '/';
    out += tail;
    return out;
}

}  // namespace

ControlPaths::Environment ControlPaths::Environment::current() {
    Environment e;
    e.kestruneSocket = variable("KESTRUNE_SOCKET");
    e.kestruneConfig = variable("KESTRUNE_CONFIG");
    e.xdgDataHome = variable("XDG_DATA_HOME");
    e.xdgConfigHome = variable("XDG_CONFIG_HOME");
    e.home = variable("HOME");
    if (!setAndNotEmpty(e.home)) {
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd* found = nullptr;
        // The strings in entry point into buffer, so pw_dir must be copied before buffer goes out
        // of scope.
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
            e.home = std::string(found->pw_dir);
    }
    return e;
}

std::optional<std::string> ControlPaths::applicationSupportDirectory(const Environment& environment) {
    // A relative XDG_DATA_HOME is invalid and ignored, so the socket never depends on the working directory.
    if (setAndNotEmpty(environment.xdgDataHome) && environment.xdgDataHome->starts_with('/'))
        return *environment.xdgDataHome;
    if (!setAndNotEmpty(environment.home)) return std::nullopt;
    return joined(*environment.home, ".local/share");
}

std::optional<std::string> ControlPaths::defaultSocketFolder(const Environment& environment) {
    const auto support = applicationSupportDirectory(environment);
    if (!support) return std::nullopt;
    return joined(*support, "Kestrune");
}

Result<std::string, ControlPathError> ControlPaths::socketPath(const Environment& environment) {
    if (environment.kestruneSocket) {
        const std::string& value = *environment.kestruneSocket;
        if (value.starts_with('/') && value.size() <= maxSocketPathBytes) return value;
        return ControlPathError{"control: KESTRUNE_SOCKET unusable (must be absolute, < 104 bytes): " + value};
    }
    const auto folder = defaultSocketFolder(environment);
    if (!folder) return ControlPathError{"no application-support directory (neither XDG_DATA_HOME nor HOME is set)"};
    return joined(*folder, "control.sock");
}

std::string ControlPaths::configPath(const Environment& environment) {
    if (setAndNotEmpty(environment.kestruneConfig)) {
        const std::string& value = *environment.kestruneConfig;
        // Only "~" alone or before a slash is expanded; "~name/x" is returned as typed. With HOME
        // "/home/u", "~/k.toml" becomes "/home/u/k.toml".
        if (environment.home && (value == "~" || value.starts_with("~/")))
            return value == "~" ? *environment.home : joined(*environment.home, value.substr(2));
        return value;
    }
    const std::string base = setAndNotEmpty(environment.xdgConfigHome)
                                 ? *environment.xdgConfigHome
                                 : joined(environment.home.value_or(""), ".config");
    return joined(base, "kestrune/config.toml");
}

}  // namespace kestrune
