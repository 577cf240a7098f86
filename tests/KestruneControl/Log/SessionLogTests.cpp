/*
 * Checks what opening a session log does to the files on disk: which files are accepted, when the
 * current log moves into the three archives, how the lock is shared and what a dying process
 * leaves behind. The tests work on real files in a TempDir and either call SessionLog::begin or
 * log through a Logger, whose first line does the opening. A launch can hold the lock without
 * having rotated, so rotated and lockFD are checked apart. The wait for a held lock and the fatal
 * signals need a second process, which runLogChild starts.
 */
#include "KestruneControl/Log/Logger.hpp"
#include "KestruneControl/Log/SessionLog.hpp"
#include "KestruneControl/Log/SessionLogSettings.hpp"
#include "LogTestSupport.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <csignal>
#include <filesystem>
#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kestrune;
using namespace kestrune::testing;

namespace {

// The tests that use this id run as root, whose id is 0, so a file given to it belongs to somebody
// else.
constexpr uid_t kOtherUser = 65534;

// lchown changes a link itself and not its target. A failed assertion leaves just this helper; the
// calling test goes on with the failure recorded.
void makeForeign(const std::string& path) {
    ASSERT_EQ(::lchown(path.c_str(), kOtherUser, kOtherUser), 0) << "needs to run as root";
}

// Looks at the path without following links, so a dangling link counts as existing. An error while
// looking counts as absent.
bool exists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

// The caller of begin owns both descriptors. Closing the last descriptor of the lock also gives up
// the lock.
void closeSession(const SessionLog::Session& session) {
    ::close(session.fd);
    if (session.lockFD) {
        ::close(*session.lockFD);
    }
}

// The default wait is a tenth of the 2.0 that forLaunch sets, so a lock that is held by mistake
// does not stall the tests for long.
std::optional<SessionLog::Session> begin(const SessionLogSettings& s, bool rotate = true, double wait = 0.2) {
    return SessionLog::begin(s.path, s.lockPath, s.archives, wait, rotate);
}

// The descriptor is opened once and stays open for the whole run, so it outlives each Logger that
// uses it. The settings are copied to switch the crash marker off without changing the caller's.
LoggerOptions quietOptions(const SessionLogSettings& settings) {
    static const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    auto withoutMarker = settings;
    withoutMarker.installCrashMarker = false;
    return LoggerOptions{.sessionLog = withoutMarker, .stderrFD = devNull};
}

}  // namespace

TEST(SessionLog, OpenPrivateFileRefusesWhatIsNotTheUsersOwnRegularFile) {
    if (::getuid() != 0) {
        GTEST_SKIP() << "making a file of another user needs root";
    }
    TempDir dir;
    struct Row {
        const char* what;
        std::function<std::string()> make;  // returns the path to open
        int flags;
        int error;  // 0: opens
    };
    const Row rows[] = {
        {"own file with mode 0644", [&] {
             // The mode starts out wider than 0600, to show that opening an existing file tightens
             // it.
             writeFile(dir.file("own"), "x");
             ::chmod(dir.file("own").c_str(), 0644);
             return dir.file("own");
         }, O_RDONLY, 0},
        {"new file despite a lax umask", [&] { return dir.file("new"); }, O_WRONLY | O_CREAT, 0},
        {"missing file", [&] { return dir.file("missing"); }, O_RDONLY, ENOENT},
        {"symbolic link to own file", [&] {
             // The target would pass each check by itself, so ELOOP can come only from the link.
             writeFile(dir.file("target"), "x");
             ::symlink(dir.file("target").c_str(), dir.file("link").c_str());
             return dir.file("link");
         }, O_WRONLY | O_APPEND | O_CREAT, ELOOP},
        {"dangling link with create", [&] {
             ::symlink(dir.file("nowhere").c_str(), dir.file("dangling").c_str());
             return dir.file("dangling");
         }, O_WRONLY | O_CREAT, ELOOP},
        {"directory", [&] {
             std::filesystem::create_directory(dir.file("dir"));
             return dir.file("dir");
         }, O_RDONLY, EACCES},
        {"fifo", [&] {
             ::mkfifo(dir.file("fifo").c_str(), 0600);
             // A plain read-only open of a fifo waits for a writer, and there is none here. An
             // open that waited would hang the test instead of giving EACCES.
             return dir.file("fifo");
         }, O_RDONLY, EACCES},
        {"file of another user", [&] {
             writeFile(dir.file("foreign"), "x");
             ::chmod(dir.file("foreign").c_str(), 0644);
             makeForeign(dir.file("foreign"));
             return dir.file("foreign");
         }, O_RDONLY, EACCES},
    };
    // With no mask, the mode of a new file is exactly what the open asked for; a usual mask could
    // hide a request that is too wide. The mask belongs to the whole process, so the old one is
    // put back after the loop.
    const mode_t oldMask = ::umask(0);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const auto path = row.make();
        // Cleared so that an error left behind by make cannot pass for the one expected from the
        // open.
        errno = 0;
        const int fd = SessionLog::openPrivateFile(path, row.flags);
        if (row.error == 0) {
            ASSERT_GE(fd, 0) << std::strerror(errno);
            // Close-on-exec keeps the descriptor from leaking into programs the process starts.
            EXPECT_EQ(::fcntl(fd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
            EXPECT_EQ(modeOf(path), 0600u);
            ::close(fd);
        } else {
            EXPECT_EQ(fd, -1);
            EXPECT_EQ(errno, row.error) << std::strerror(errno);
        }
    }
    ::umask(oldMask);
    // A refusal must leave things as they were: the mode of the foreign file, the content behind
    // the link, and the dangling target, which O_CREAT must not create.
    EXPECT_EQ(modeOf(dir.file("foreign")), 0644u);
    EXPECT_EQ(readFile(dir.file("target")), "x");
    EXPECT_FALSE(exists(dir.file("nowhere")));
}

TEST(SessionLog, LaunchesRotateThroughThreeArchives) {
    TempDir dir;
    const auto settings = SessionLogSettings::inDirectory(dir.path());
    {
        // The block ends this launch before the next one starts. If the first Logger still held
        // the lock, the second would find it taken and could not rotate.
        Logger first(quietOptions(settings));
        EXPECT_FALSE(exists(settings.path)) << "nothing is opened before the first line";
        first.log(LogLevel::info, "launch 1");
        ASSERT_TRUE(first.session());
        EXPECT_TRUE(first.session()->rotated) << "every source missing still counts as rotated";
        EXPECT_TRUE(first.session()->lockFD);
        EXPECT_EQ(modeOf(settings.path), 0600u);
        EXPECT_EQ(modeOf(settings.lockPath), 0600u);
        for (const auto& archive : settings.archives) {
            EXPECT_FALSE(exists(archive)) << archive;
        }
    }
    // After launch 4 the archives hold launches 3, 2 and 1, newest first. Launch 5 then moves each
    // session one place on, and launch 1 drops out.
    for (int launch = 2; launch <= 4; ++launch) {
        Logger logger(quietOptions(settings));
        logger.log(LogLevel::info, "launch " + std::to_string(launch));
    }
    // An archive left with a lax mode is tightened by the next launch.
    ::chmod(settings.archives[2].c_str(), 0644);
    Logger fifth(quietOptions(settings));
    fifth.log(LogLevel::info, "launch 5");

    const std::pair<std::string, std::string> expected[] = {
        {settings.path, "launch 5"},
        {settings.archives[0], "launch 4"},
        {settings.archives[1], "launch 3"},
        {settings.archives[2], "launch 2"},
    };
    for (const auto& [path, text] : expected) {
        SCOPED_TRACE(path);
        const auto content = readFile(path);
        EXPECT_EQ(content, "[   0.000] INFO  " + text + "\n") << "exactly one session per file";
        EXPECT_EQ(modeOf(path), 0600u);
    }
}

// An unusable log or lock file means no session at all. An unusable archive costs just the
// rotation: the session still opens, holds the lock and appends to the current log.
TEST(SessionLog, UnusableFilesStopTheLogOrItsRotation) {
    if (::getuid() != 0) {
        GTEST_SKIP() << "making a file of another user needs root";
    }
    struct Row {
        const char* what;
        std::function<void(const SessionLogSettings&, const std::string& outside)> arrange;
        bool hasSession;
    };
    const Row rows[] = {
        {"log is a link", [](const auto& s, const auto& outside) {
             // The old log has to go first, since symlink fails when the path already exists.
             std::filesystem::remove(s.path);
             ASSERT_EQ(::symlink(outside.c_str(), s.path.c_str()), 0);
         }, false},
        {"lock file is a link", [](const auto& s, const auto& outside) {
             ASSERT_EQ(::symlink(outside.c_str(), s.lockPath.c_str()), 0);
         }, false},
        {"log belongs to another user", [](const auto& s, const auto&) { makeForeign(s.path); }, false},
        {"log is a directory", [](const auto& s, const auto&) {
             std::filesystem::remove(s.path);
             std::filesystem::create_directory(s.path);
         }, false},
        {"archive 2 belongs to another user", [](const auto& s, const auto&) {
             writeFile(s.archives[1], "older\n");
             makeForeign(s.archives[1]);
         }, true},
        {"archive 1 is a link", [](const auto& s, const auto& outside) {
             ASSERT_EQ(::symlink(outside.c_str(), s.archives[0].c_str()), 0);
         }, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TempDir dir;
        const auto settings = SessionLogSettings::inDirectory(dir.path());
        const auto outside = dir.file("outside.txt");
        writeFile(outside, "not ours\n");
        const auto outsideMode = modeOf(outside);
        // Written before arrange runs, because some rows replace this file or give it to another
        // user.
        writeFile(settings.path, "old session\n");
        row.arrange(settings, outside);

        const auto session = begin(settings);
        EXPECT_EQ(session.has_value(), row.hasSession);
        if (session) {
            EXPECT_FALSE(session->rotated);
            EXPECT_TRUE(session->lockFD);
            closeSession(*session);
            EXPECT_EQ(readFile(settings.path), "old session\n") << "the current log keeps growing";
            // Archive 3 must not appear even when archive 2 has content. If the files were moved
            // one by one before all were checked, "older" would already have landed there.
            EXPECT_FALSE(exists(settings.archives[2]));
        } else {
            // Nothing is left locked behind a refusal.
            int lock = SessionLog::openPrivateFile(dir.file("kestrune.log.lock"), O_RDONLY);
            // The open fails when the lock path is itself a link or was never created, and then
            // there is no lock to test. Otherwise the lock must be free at once, without waiting.
            if (lock >= 0) {
                EXPECT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
                ::close(lock);
            }
        }
        EXPECT_EQ(readFile(outside), "not ours\n");
        EXPECT_EQ(modeOf(outside), outsideMode) << "a link's target is never touched";
    }
}

TEST(SessionLog, RecoveryInstanceAndCrashWatcherNeverRotate) {
    const struct {
        std::vector<std::string> arguments;
        bool rotates;
    } rows[] = {
        {{"/Applications/Kestrune"}, true},
        {{"/Applications/Kestrune", "--recover-only", "4242"}, false},
        {{"/Applications/Kestrune", "--crash-watcher", "4242"}, false},
    };
    for (const auto& row : rows) {
        // These settings name a fixed path outside the test's directory, so they are only compared
        // here. The part that opens files uses a TempDir.
        const auto settings = SessionLogSettings::forLaunch(row.arguments);
        EXPECT_EQ(settings.rotateOnLaunch, row.rotates) << row.arguments.back();
        EXPECT_EQ(settings.path, "/tmp/kestrune.log");
        EXPECT_EQ(settings.lockWait, 2.0);
    }

    // Not rotating even though the lock is free.
    TempDir dir;
    const auto settings = SessionLogSettings::inDirectory(dir.path());
    writeFile(settings.path, "crashed session\n");
    // The two refusals to rotate have to be told apart: here the lock is taken, so the argument
    // alone keeps the crashed session in the current log.
    const auto session = begin(settings, /*rotate=*/false);
    ASSERT_TRUE(session);
    EXPECT_TRUE(session->lockFD);
    EXPECT_FALSE(session->rotated);
    closeSession(*session);
    EXPECT_EQ(readFile(settings.path), "crashed session\n");
    EXPECT_FALSE(exists(settings.archives[0]));
}

TEST(SessionLog, SecondProcessWaitsForTheLockThenAppends) {
    TempDir dir;
    const auto settings = SessionLogSettings::inDirectory(dir.path());
    writeFile(settings.path, "earlier session\n");
    // Stays alive to the end of the test, so it holds the lock all the time the child waits for
    // it.
    Logger first(quietOptions(settings));
    first.log(LogLevel::info, "first: running");
    ASSERT_TRUE(first.session() && first.session()->rotated);

    const auto started = std::chrono::steady_clock::now();
    const int status = runLogChild("append", dir.path(), "0.3");
    const auto waited = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no log, 3: took the lock, 4: rotated";
    // Only a lower bound is checked. Starting the child adds time of its own, so an upper bound
    // would fail on a slow machine.
    EXPECT_GE(waited, std::chrono::milliseconds(300));

    // Written after the child's line, to show that neither process overwrites what the other
    // appended.
    first.log(LogLevel::info, "first: still running");
    const auto log = readFile(settings.path);
    EXPECT_NE(log.find("] INFO  first: running\n"), std::string::npos) << log;
    EXPECT_NE(log.find("] INFO  child: appended\n"), std::string::npos) << log;
    EXPECT_NE(log.find("] INFO  first: still running\n"), std::string::npos) << log;
    EXPECT_EQ(readFile(settings.archives[0]), "earlier session\n");
    // A second rotation by the child would have pushed the earlier session on into this archive.
    EXPECT_FALSE(exists(settings.archives[1]));
}

TEST(SessionLog, FatalSignalLeavesTheCrashLine) {
    // The digits are the signal number padded to two places, so 7 reads "07". The table uses the
    // Linux numbers.
    const struct {
        int signal;
        const char* digits;
    } rows[] = {
        {SIGSEGV, "11"},  // a real fault, not a raise
        {SIGBUS, "07"},
        {SIGILL, "04"},
        {SIGABRT, "06"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.digits);
        TempDir dir;
        // The signal has to kill a process, so it is raised in a child and the test reads the wait
        // status.
        const int status = runLogChild("crash", dir.path(), std::to_string(row.signal));
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), row.signal) << "the process still dies of its own signal";
        const auto log = readFile(dir.file("kestrune.log"));
        // The word "crash", padded to eight characters, stands where other lines have their time,
        // so the columns still line up.
        const auto crashLine = std::string("[   crash] ERROR fatal signal ") + row.digits + " \u2014 Kestrune terminated\n";
        // The whole file is compared, so the earlier line must survive and the crash line must
        // appear exactly once.
        EXPECT_EQ(log, "[   0.000] INFO  child: about to crash\n" + crashLine);
    }
}
