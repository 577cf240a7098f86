#include "Kestrune/App/SpawnSelf.hpp"

#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace kestrune {

namespace {

// What posix_spawn takes, released on every path.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    bool actionsMade = false;
    bool attributesMade = false;
    ~SpawnSetup() {
        if (actionsMade) posix_spawn_file_actions_destroy(&actions);
        if (attributesMade) posix_spawnattr_destroy(&attributes);
    }
};

std::optional<std::string> ownExecutablePath() {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return std::nullopt;
    return std::string(buffer, static_cast<std::size_t>(n));
}

// `file` is what runs, `path` what the child's argument list names it.
std::optional<pid_t> spawnFile(const char* file, const std::string& path, const std::vector<std::string>& arguments,
                               std::optional<int> standardInput) {
    SpawnSetup setup;
    if (posix_spawn_file_actions_init(&setup.actions) != 0) return std::nullopt;
    setup.actionsMade = true;
    if (posix_spawnattr_init(&setup.attributes) != 0) return std::nullopt;
    setup.attributesMade = true;

    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGPIPE);
    // A thread that blocks signals may spawn; the child must still die on SIGTERM.
    sigset_t mask;
    sigemptyset(&mask);
    const short flags = POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (posix_spawnattr_setsigdefault(&setup.attributes, &defaults) != 0 ||
        posix_spawnattr_setsigmask(&setup.attributes, &mask) != 0 ||
        posix_spawnattr_setpgroup(&setup.attributes, 0) != 0 || posix_spawnattr_setflags(&setup.attributes, flags) != 0)
        return std::nullopt;

    const int inputAction = standardInput
                                ? posix_spawn_file_actions_adddup2(&setup.actions, *standardInput, STDIN_FILENO)
                                : posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (inputAction != 0 ||
        posix_spawn_file_actions_addopen(&setup.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0) != 0 ||
        posix_spawn_file_actions_addopen(&setup.actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0) != 0 ||
        // Close-on-exec by default: a watcher holding the write end would never see end of file.
        posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3) != 0)
        return std::nullopt;

    std::vector<std::string> strings;
    strings.reserve(arguments.size() + 1);
    strings.push_back(path);
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : strings) argv.push_back(text.data());
    argv.push_back(nullptr);

    pid_t child = 0;
    if (posix_spawn(&child, file, &setup.actions, &setup.attributes, argv.data(), environ) != 0)
        return std::nullopt;
    return child;
}

}  // namespace

std::optional<pid_t> spawnProgram(const std::string& path, const std::vector<std::string>& arguments,
                                  std::optional<int> standardInput) {
    return spawnFile(path.c_str(), path, arguments, standardInput);
}

std::optional<pid_t> spawnSelf(const std::vector<std::string>& arguments, std::optional<int> standardInput) {
    const auto path = ownExecutablePath();
    if (!path) return std::nullopt;
    // /proc/self/exe stays right when the file was replaced since we started.
    return spawnFile("/proc/self/exe", *path, arguments, standardInput);
}

std::optional<pid_t> spawnCrashWatcher(int& pipeFD, pid_t ownPid, const SelfSpawner& spawn) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
    const auto watcher = spawn({"--crash-watcher", std::to_string(ownPid)}, ends[0]);
    ::close(ends[0]);
    if (!watcher) {
        ::close(ends[1]);
        return std::nullopt;
    }
    pipeFD = ends[1];
    return watcher;
}

}  // namespace kestrune
