#pragma once

// Starting another copy of this program (the crash watcher, the recovery
// instance) and the application's half of the clean-exit pipe. The child leads
// a process group of its own, starts with the default actions of SIGTERM,
// SIGINT and SIGPIPE and an empty signal mask, and gets no descriptor of ours
// but its three standard streams: standard input is the given descriptor or
// "/dev/null", standard output and error are "/dev/null". It inherits the
// whole environment.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace kestrune {

/// Starts `path` with `arguments` after the program path; the child's pid, or
/// none when it could not be started (nothing is logged).
std::optional<pid_t> spawnProgram(const std::string& path, const std::vector<std::string>& arguments,
                                  std::optional<int> standardInput);

/// The same with this program's own executable; none when it has no path.
std::optional<pid_t> spawnSelf(const std::vector<std::string>& arguments, std::optional<int> standardInput);

using SelfSpawner = std::function<std::optional<pid_t>(const std::vector<std::string>&, std::optional<int>)>;

/// Creates the clean-exit pipe and starts the watcher of `ownPid` with the
/// read end as its standard input; the read end is closed here whatever
/// happens. On success `pipeFD` holds the write end and the watcher's pid is
/// returned; on failure `pipeFD` is left as it was.
std::optional<pid_t> spawnCrashWatcher(int& pipeFD, pid_t ownPid, const SelfSpawner& spawn = spawnSelf);

}  // namespace kestrune
