/*
 * Builds the settings for a launch from its arguments, or for a chosen directory by replacing the
 * three path members and keeping the other defaults.
 */
#include "KestruneControl/Log/SessionLogSettings.hpp"

#include <algorithm>

namespace kestrune {

SessionLogSettings SessionLogSettings::forLaunch(std::span<const std::string> arguments) {
    SessionLogSettings settings;
    const auto has = [&](std::string_view flag) {
        return std::find(arguments.begin(), arguments.end(), flag) != arguments.end();
    };
    // Either flag, at any position, turns rotation off; an argument must equal the flag exactly.
    settings.rotateOnLaunch = !has("--recover-only") && !has("--crash-watcher");
    return settings;
}

SessionLogSettings SessionLogSettings::inDirectory(std::string_view directory) {
    std::string base(directory);
    // Both "logs" and "logs/" lead to "logs/kestrune.log".
    if (base.empty() || base.back() != '/') {
        base += '/';
    }
    SessionLogSettings settings;
    settings.path = base + "kestrune.log";
    settings.lockPath = base + "kestrune.log.lock";
    settings.archives = {base + "kestrune.previous.log", base + "kestrune.previous.2.log",
                         base + "kestrune.previous.3.log"};
    return settings;
}

}  // namespace kestrune
