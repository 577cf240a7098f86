#pragma once

// The session log: a plain-text file in /tmp that every log line is appended
// to, the lock that lets only one process rotate it, the three archives of
// earlier sessions, and the crash marker left by a fatal signal.
//
// /tmp is shared by every user, so every file here is opened privately: a
// symbolic link as the last component, a non-regular file or a file owned by
// anyone but the real user is refused, and each file is forced to mode 0600.

#include <optional>
#include <string>
#include <vector>

namespace kestrune {

struct SessionLog {
    struct Session {
        /// The log, open for appending.
        int fd = -1;
        /// The lock file while this process holds its lock (held until exit).
        std::optional<int> lockFD;
        /// This begin rotated the archives.
        bool rotated = false;
        friend bool operator==(const Session&, const Session&) = default;
    };

    /// Locks (waiting up to `lockWait` seconds), checks the log and its archives
    /// (newest first), rotates when asked and the lock is held, and opens the log
    /// for appending. Nothing when no log file can be used.
    static std::optional<Session> begin(const std::string& path, const std::string& lockPath,
                                        const std::vector<std::string>& archives, double lockWait,
                                        bool rotateOnLaunch);

    /// open(2) with no-follow, close-on-exec and non-blocking added and creation
    /// mode 0600; refuses (EACCES) a non-regular file or one of another user and
    /// sets the mode to 0600. The descriptor, or -1 with errno set.
    static int openPrivateFile(const std::string& path, int flags);

    /// Makes a fatal signal (SIGSEGV, SIGBUS, SIGILL, SIGTRAP, SIGABRT, SIGFPE)
    /// append "[   crash] ERROR fatal signal NN — Kestrune terminated" to `fd`
    /// before the process dies of that signal as usual.
    static void installCrashMarker(int fd);

    /// Stops writing the marker to `fd` (when it is still the marker's descriptor),
    /// so a log that is closed early never has a stale descriptor written to.
    static void clearCrashMarker(int fd);
};

}  // namespace kestrune
