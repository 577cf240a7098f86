/*
 * Checks how the watcher tells a clean exit from a crash: a byte on its input means clean, while
 * end of input or a read error other than an interruption leads to one --recover-only launch. The
 * loop tests call watchCleanExit and watcherLog in this process, with scripted reads and with a
 * pipe in place of standard error. The process tests start kestrune-app through WatcherProcess,
 * which owns the child, the pipe's write end and a temporary directory. The test ends that child
 * by writing to the pipe, closing it or sending a signal, then calls wait before it reads the log.
 * They rely on Linux's /proc and prctl.
 */
#include "tests/TestPaths.hpp"
#include "Kestrune/App/CrashWatcher.hpp"
#include "Kestrune/App/SpawnSelf.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include <cerrno>
#include <fcntl.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// The crash watcher's loop through its seams, and the watcher role of the
// application's executable as a real child process.

namespace kestrune {
namespace {

std::string appExecutable() { return testBinaryDir() + "/kestrune-app"; }

struct WatcherRun {
    std::vector<std::string> logs;
    std::vector<std::vector<std::string>> spawned;
    int status = -1;
};

// Runs the loop to its end on scripted reads and returns what it logged, spawned and reported.
// Each read is a byte count with an errno, so {-1, EINTR} is an interrupted call.
WatcherRun watchWith(std::int32_t pid, std::vector<CrashWatcherIO::Read> reads) {
    WatcherRun run;
    std::size_t next = 0;
    CrashWatcherIO io;
    // Once the script is used up, every further read is an end of file, so a loop that reads again
    // still ends. An empty script is therefore an immediate end.
    io.read = [&] { return next < reads.size() ? reads[next++] : CrashWatcherIO::Read{0, 0}; };
    io.log = [&](const std::string& line) { run.logs.push_back(line); };
    io.spawn = [&](const std::vector<std::string>& arguments, std::optional<int> input) {
        EXPECT_EQ(input, std::nullopt);
        run.spawned.push_back(arguments);
        // Nothing is launched; 99 only tells the loop that the spawn succeeded.
        return std::optional<pid_t>(99);
    };
    run.status = watchCleanExit(pid, io);
    return run;
}

TEST(CrashWatcherLoop, AByteIsACleanExitAndTheEndStartsOneRecovery) {
    const std::string clean = "crash-watcher: Kestrune pid 812 exited cleanly — no recovery";
    const std::string abnormal = "crash-watcher: Kestrune pid 812 exited abnormally — launching recover-only";
    struct Case {
        const char* name;
        std::vector<CrashWatcherIO::Read> reads;
        bool recovered;
    };
    // In the second case the first read fails with EINTR and is repeated, and the repeat returns
    // one byte, so the exit is clean. Taking EINTR for a failure would launch a recovery beside a
    // program that is still running. EIO is not retried and counts as an abnormal exit.
    for (const Case& c : std::vector<Case>{{"a byte", {{1, 0}}, false},
                                           {"interrupted, then a byte", {{-1, EINTR}, {1, 0}}, false},
                                           {"end of file", {{0, 0}}, true},
                                           {"interrupted, then the end", {{-1, EINTR}, {0, 0}}, true},
                                           {"a read error", {{-1, EIO}}, true}}) {
        const WatcherRun run = watchWith(812, c.reads);
        EXPECT_EQ(run.status, 0) << c.name;
        // Comparing the whole list also proves that a retried read logs nothing of its own.
        EXPECT_EQ(run.logs, std::vector<std::string>{c.recovered ? abnormal : clean}) << c.name;
        EXPECT_EQ(run.spawned.size(), c.recovered ? 1u : 0u) << c.name;
        if (c.recovered) {
            EXPECT_EQ(run.spawned[0], (std::vector<std::string>{"--recover-only", "812"})) << c.name;
        }
    }
    // A malformed pid became 0 and is passed on as such.
    EXPECT_EQ(watchWith(0, {}).spawned.at(0), (std::vector<std::string>{"--recover-only", "0"}));
}

TEST(CrashWatcherLoop, TheLogLineGoesToStandardErrorAndIsAppendedToTheLogFile) {
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array.
    char pattern[] = "/tmp/kestrune-watchlog-XXXXXX";
    const std::string dir = ::mkdtemp(pattern);
    const std::string path = dir + "/kestrune.log";
    { std::ofstream(path) << "earlier\n"; }
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    watcherLog("crash-watcher: hello", path, ends[1]);
    ::close(ends[1]);
    char buffer[256];
    const ssize_t n = ::read(ends[0], buffer, sizeof buffer);
    ::close(ends[0]);
    // A failed read returns -1, which would become a huge length when converted to size_t, so it
    // counts as empty text.
    EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0), "[   watch] INFO crash-watcher: hello\n");
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    EXPECT_EQ(text.str(), "earlier\n[   watch] INFO crash-watcher: hello\n");
    // A log file that cannot be opened leaves only standard error.
    watcherLog("x", dir + "/missing/kestrune.log", ::open("/dev/null", O_WRONLY | O_CLOEXEC));
    std::filesystem::remove_all(dir);
}

/// A variable of this process's environment for the scope, which children inherit.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        // The old value is copied before setenv, which may invalidate the pointer getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the scope; the uses here pass literals.
    const char* name_;
    // Empty when the variable was not set, which the destructor restores by unsetting it; a
    // variable set to "" stays distinct from that.
    std::optional<std::string> old_;
};

// Gives an empty string when the link cannot be read, as when a descriptor closes between being
// listed and being looked up.
std::string linkOf(const std::string& path) {
    std::error_code error;
    return std::filesystem::read_symlink(path, error).string();
}

/// The watcher role of kestrune-app, watching this process, in a directory of its own.
class WatcherProcess {
public:
    WatcherProcess() {
        char pattern[] = "/tmp/kestrune-watcher-XXXXXX";
        dir = ::mkdtemp(pattern);
    }
    ~WatcherProcess() {
        // A reaped pid may already belong to another process, so only a child not yet waited for
        // is killed. It is gone before its directory is removed.
        if (pid > 0 && !reaped) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (writeEnd >= 0) ::close(writeEnd);
        std::filesystem::remove_all(dir);
    }
    bool spawn() {
        // The child takes its environment when it is started, so both variables can be put back as
        // soon as this method returns. The socket path names a file that is never created here.
        ScopedVariable logs("KESTRUNE_LOG_DIR", dir);
        ScopedVariable socket("KESTRUNE_SIM_SOCKET", dir + "/absent.sock");
        // The running executable is the test binary, so the callback names kestrune-app as the
        // program to start.
        const auto child = spawnCrashWatcher(writeEnd, ::getpid(), [](const auto& arguments, std::optional<int> input) {
            return spawnProgram(appExecutable(), arguments, input);
        });
        if (child) pid = *child;
        return child.has_value();
    }
    /// The exit status, or -1 when it did not end within 20 s.
    int wait() {
        int status = 0;
        for (int i = 0; i < 2000; ++i) {
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                reaped = true;
                // This is waitpid's raw status, to be decoded with WIFEXITED and WIFSIGNALED. The
                // -1 of a timeout satisfies neither, so a watcher that hangs fails the callers'
                // checks, and the destructor then kills it.
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }
    std::string log() const {
        std::stringstream text;
        text << std::ifstream(dir + "/kestrune.log").rdbuf();
        return text.str();
    }

    std::string dir;
    pid_t pid = -1;
    int writeEnd = -1;
    bool reaped = false;
};

TEST(CrashWatcherProcess, HoldsOnlyThePipesReadEndAndDevNullAndLeadsItsOwnGroup) {
    // The spawning thread blocks SIGTERM and the process ignores it.
    sigset_t term, previousMask;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &term, &previousMask), 0);
    // An ignored signal and a blocked mask both survive exec, so the watcher would inherit them
    // unless its spawning resets them. The SIGTERM at the end of this test shows that it does.
    struct sigaction ignore {}, previousAction {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGTERM, &ignore, &previousAction);
    WatcherProcess watcher;
    const bool spawned = watcher.spawn();
    ::sigaction(SIGTERM, &previousAction, nullptr);
    ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    // Asserted only after the handler and mask are restored, so a failed spawn does not leave the
    // test process ignoring SIGTERM.
    ASSERT_TRUE(spawned);

    // Both ends of a pipe have the same link text, of the form pipe:[inode], so it identifies the
    // pipe in either process.
    const std::string pipe = linkOf("/proc/self/fd/" + std::to_string(watcher.writeEnd));
    ASSERT_EQ(pipe.rfind("pipe:", 0), 0u) << pipe;
    // The watcher's descriptors once it runs its own program.
    std::map<int, std::string> theirs;
    // Until the child has executed its program it may still show inherited descriptors, so the
    // listing is repeated while it is empty or has more than three entries, for about 5 s at most.
    for (int i = 0; i < 500 && (theirs.empty() || theirs.size() > 3); ++i) {
        theirs.clear();
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(watcher.pid) + "/fd", error))
            theirs[std::stoi(entry.path().filename().string())] = linkOf(entry.path().string());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(theirs, (std::map<int, std::string>{{0, pipe}, {1, "/dev/null"}, {2, "/dev/null"}}));
    // Here only the write end remains of the pipe.
    int ours = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        if (linkOf(entry.path().string()) == pipe) ++ours;
    // A second write end open anywhere would keep the watcher from seeing the end of file when
    // this process dies.
    EXPECT_EQ(ours, 1);
    EXPECT_EQ(::fcntl(watcher.writeEnd, F_GETFL) & O_ACCMODE, O_WRONLY);
    EXPECT_EQ(::getpgid(watcher.pid), watcher.pid);

    ASSERT_EQ(::kill(watcher.pid, SIGTERM), 0);
    const int status = watcher.wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

TEST(CrashWatcherProcess, AByteOfAnyValueEndsItCleanlyWithoutARecovery) {
    WatcherProcess watcher;
    ASSERT_TRUE(watcher.spawn());
    // A zero byte shows that the number of bytes read decides, not their value.
    const char byte = 0;
    ASSERT_EQ(::write(watcher.writeEnd, &byte, 1), 1);
    const int status = watcher.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(watcher.log(), "[   watch] INFO crash-watcher: Kestrune pid " + std::to_string(::getpid()) +
                                 " exited cleanly — no recovery\n");
}

TEST(CrashWatcherProcess, TheEndOfThePipeStartsExactlyOneRecoveryInstance) {
    // When the watcher exits, its recovery child is orphaned. As subreaper this process adopts it
    // in place of init, which lets waitpid below see it.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    WatcherProcess watcher;
    ASSERT_TRUE(watcher.spawn());
    ::close(watcher.writeEnd);
    // Keeps the destructor from closing a descriptor number that may have been reused.
    watcher.writeEnd = -1;
    // The watcher is reaped here first, so the loop below does not count it among the others.
    const int status = watcher.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(watcher.log(), "[   watch] INFO crash-watcher: Kestrune pid " + std::to_string(::getpid()) +
                                 " exited abnormally — launching recover-only\n");
    // The recovery instance finds no simulated Mac and ends; it was ours to reap.
    std::set<pid_t> others;
    for (int i = 0; i < 2000; ++i) {
        const pid_t child = ::waitpid(-1, nullptr, WNOHANG);
        if (child > 0) others.insert(child);
        // ECHILD means no child is left, running or ended, so the count is final. A result of 0
        // means one is still running, and the loop polls again for up to about 20 s.
        if (child < 0 && errno == ECHILD) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    EXPECT_EQ(others.size(), 1u);
}

}  // namespace
}  // namespace kestrune
