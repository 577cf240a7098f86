#pragma once

// The crash watcher: a second process of this program, with no interface and
// no Host, that blocks on the clean-exit pipe (its standard input). A byte
// means the application confirmed its hand-back; end of file means it ended
// without confirming, and the watcher starts a recovery instance.

#include "Kestrune/App/SpawnSelf.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace kestrune {

/// "/tmp/kestrune.log", or "kestrune.log" in $KESTRUNE_LOG_DIR when set.
std::string sessionLogFilePath();

/// "[   watch] INFO " + message + a line feed, in one write to `stderrFD` and
/// one append to the session log file (no lock, no rotation).
void watcherLog(std::string_view message, const std::string& logPath, int stderrFD);

struct CrashWatcherIO {
    /// Reads at most one byte from the pipe: the read's result and errno.
    struct Read {
        ssize_t result = 0;
        int error = 0;
    };
    std::function<Read()> read;
    std::function<void(const std::string&)> log;
    SelfSpawner spawn;
};

/// The watcher's loop: waits for the byte or the end, logs, starts the
/// recovery instance when needed; the exit status (always 0).
int watchCleanExit(std::int32_t pid, const CrashWatcherIO& io);

/// The watcher of `pid` on standard input; ends the process.
[[noreturn]] void runCrashWatcher(std::int32_t pid);

}  // namespace kestrune
