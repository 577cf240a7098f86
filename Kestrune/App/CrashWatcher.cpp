/*
 * Waits on a pipe for the fate of another process and turns it into a quiet exit or a recovery
 * launch. The decision loop reaches the pipe, the log and the spawner only through the functions
 * it is handed; runCrashWatcher binds these to standard input, watcherLog and spawnSelf, then
 * exits with the loop's status.
 */
#include "Kestrune/App/CrashWatcher.hpp"

#include "KestruneControl/Log/SessionLog.hpp"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace kestrune {

std::string sessionLogFilePath() {
    const char* directory = std::getenv("KESTRUNE_LOG_DIR");
    // A variable set to an empty string counts as unset, which also keeps path.back() below from
    // running on an empty string.
    if (!directory || !*directory) return "/tmp/kestrune.log";
    std::string path(directory);
    if (path.back() != '/') path += '/';
    return path + "kestrune.log";
}

void watcherLog(std::string_view message, const std::string& logPath, int stderrFD) {
    std::string line = "[   watch] INFO ";
    line += message;
    line += '\n';
    [[maybe_unused]] ssize_t written = ::write(stderrFD, line.data(), line.size());
    // O_APPEND puts the line at the file's end as it is at the moment of the write, even when
    // another process is writing the same log.
    const int fd = SessionLog::openPrivateFile(logPath, O_WRONLY | O_APPEND | O_CREAT);
    if (fd < 0) return;
    written = ::write(fd, line.data(), line.size());
    ::close(fd);
}

int watchCleanExit(std::int32_t pid, const CrashWatcherIO& io) {
    const std::string who = "crash-watcher: Kestrune pid " + std::to_string(pid);
    for (;;) {
        const CrashWatcherIO::Read read = io.read();
        if (read.result > 0) {
            io.log(who + " exited cleanly — no recovery");
            return 0;
        }
        // A signal that interrupts the read says nothing about the watched process, so the wait
        // starts again. Any other error falls through and is treated like end of file.
        if (read.result < 0 && read.error == EINTR) continue;
        io.log(who + " exited abnormally — launching recover-only");
        io.spawn({"--recover-only", std::to_string(pid)}, std::nullopt);
        return 0;
    }
}

void runCrashWatcher(std::int32_t pid) {
    const std::string logPath = sessionLogFilePath();
    CrashWatcherIO io;
    io.read = [] {
        char byte = 0;
        const ssize_t n = ::read(STDIN_FILENO, &byte, 1);
        // errno is taken straight after the read, before the logging calls can overwrite it.
        return CrashWatcherIO::Read{n, n < 0 ? errno : 0};
    };
    io.log = [&logPath](const std::string& message) { watcherLog(message, logPath, STDERR_FILENO); };
    io.spawn = spawnSelf;
    std::exit(watchCleanExit(pid, io));
}

}  // namespace kestrune
