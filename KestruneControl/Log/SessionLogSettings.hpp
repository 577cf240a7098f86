#pragma once

// Where a process keeps its session log and how it begins it. A launch uses
// the fixed /tmp paths; tests place the same file names in a directory of
// their own, so they never touch the real files.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

struct SessionLogSettings {
    std::string path = "/tmp/kestrune.log";
    std::string lockPath = "/tmp/kestrune.log.lock";
    /// Newest first.
    std::vector<std::string> archives = {"/tmp/kestrune.previous.log", "/tmp/kestrune.previous.2.log",
                                         "/tmp/kestrune.previous.3.log"};
    /// Seconds to wait for the lock before appending without rotating.
    double lockWait = 2.0;
    bool rotateOnLaunch = true;
    bool installCrashMarker = true;

    /// The /tmp files. A recovery instance ("--recover-only") and the crash
    /// watcher ("--crash-watcher") append without rotating, so a crashed
    /// session's log survives for the recovery instance.
    static SessionLogSettings forLaunch(std::span<const std::string> arguments);

    /// The same file names in `directory`.
    static SessionLogSettings inDirectory(std::string_view directory);

    friend bool operator==(const SessionLogSettings&, const SessionLogSettings&) = default;
};

}  // namespace kestrune
