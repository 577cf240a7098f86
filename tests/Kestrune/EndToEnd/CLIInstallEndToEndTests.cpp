/*
 * Installs the command-line tool's link through a simulator daemon and then uses that link to
 * reach a separately started program. The installer runs inside the test process, while the
 * program and each ping are child processes spawned with their own environment and output file.
 * All paths lie under the daemon's directory, and one control socket path is given to both the
 * program and the tool. The fixture makes the test process adopt orphaned descendants, so that its
 * clean-up can find them by parent pid.
 */
#include "tests/TestPaths.hpp"
#include "tests/Sim/Daemon/DaemonProcess.hpp"
#include "tests/Sim/Daemon/RemoteClient.hpp"

#include "Kestrune/Shell/CLIInstaller.hpp"
#include "KestruneControl/Log/Logger.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// The tool's link on the daemon: an installer in this process over a
// RemoteHost, whose unprivileged attempt fails, links through the daemon's
// script runner; the program started on the same daemon then answers the
// tool through that link.

namespace kestrune {
namespace {

using sim::daemon_test::DaemonProcess;
using sim::daemon_test::readWhole;
using sim::daemon_test::RemoteClient;

// Every process this test started or adopted that still runs, by pid.
std::set<pid_t> livingChildrenOfThisTest() {
    // An exited child that nobody has waited for still has its entry in /proc and is counted too,
    // which lets TearDown reap it. When /proc can't be opened the set is empty.
    std::set<pid_t> out;
    const std::string own = std::to_string(::getpid());
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = readWhole(entry.path().string() + "/stat");
        // The second field of stat is the program's name in parentheses, which may itself hold
        // spaces or parentheses. Searching from the end finds the real close: in "42 (a) b) S 7"
        // the text after it gives state S and parent 7.
        const auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 2));
        std::string state, ppid;
        rest >> state >> ppid;
        if (ppid == own) out.insert(static_cast<pid_t>(std::stol(name)));
    }
    return out;
}

// Polls every 50 ms. The time limit is checked only between calls, so a slow `done` can run past
// it, and one last call after the limit catches an answer that came during the final sleep.
bool waitForAnswer(const std::function<bool()>& done, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

// `argv` with the environment changed by `overrides`, its output to `output`.
pid_t spawnWith(std::vector<std::string> argv, const std::map<std::string, std::string>& overrides,
                const std::string& output) {
    // Everything is built before the fork, so the child only has to open, redirect and exec. An
    // inherited variable that is overridden is left out first, so that no name appears twice.
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        if (!overrides.count(text.substr(0, text.find('=')))) variables.push_back(text);
    }
    for (const auto& [name, value] : overrides) variables.push_back(name + "=" + value);
    // These arrays hold pointers into the strings, so `variables` and `argv` must not change from
    // here on. Both end with a null pointer, as execve requires.
    std::vector<char*> envp, args;
    for (auto& text : variables) envp.push_back(text.data());
    envp.push_back(nullptr);
    for (auto& text : argv) args.push_back(text.data());
    args.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        // Appending keeps the output of earlier runs, so repeated pings collect in one file. The
        // first argument must be a path, since execve does not search PATH, and a failed exec ends
        // the child with 127.
        const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    return child;
}

// Blocks until the child ends and reaps it. Death by a signal becomes 128 plus its number, so
// SIGKILL, 9, gives 137 and can't be mistaken for success.
int exitStatusOf(pid_t child) {
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class CLIInstallOnTheDaemon : public ::testing::Test {
protected:
    // As a subreaper this process becomes the parent of descendants whose own parent has died;
    // without it they would pass to another process and escape the search by parent pid.
    void SetUp() override { ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0); }
    void TearDown() override {
        // Kills first and waits afterwards, so that no wait hangs on a running process. Anything
        // with "kestrune-sim" in its command line is spared, because the daemon member is
        // destroyed only after TearDown.
        for (pid_t pid : livingChildrenOfThisTest())
            if (readWhole("/proc/" + std::to_string(pid) + "/cmdline").find("kestrune-sim") == std::string::npos)
                ::kill(pid, SIGKILL);
        for (pid_t pid : livingChildrenOfThisTest())
            if (readWhole("/proc/" + std::to_string(pid) + "/cmdline").find("kestrune-sim") == std::string::npos)
                ::waitpid(pid, nullptr, 0);
        ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    }
    DaemonProcess daemon{testSourceDir() + "/Sim/Scenarios/default.json"};
};

TEST_F(CLIInstallOnTheDaemon, TheScriptRunnerLinksTheToolAndTheLinkReachesTheProgram) {
    ASSERT_TRUE(daemon.ready()) << daemon.log();
    const std::string dir = daemon.directory();
    ASSERT_EQ(daemon.tool({"defaults", "write", "org.kestrune.Kestrune", "onboardingCompleted", "true"}).status, 0);

    RemoteClient client(daemon.socket(), "org.kestrune.Installer", "test");
    ASSERT_TRUE(client.host) << client.error;
    const int nullFD = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    LoggerOptions options;
    options.stderrFD = nullFD;
    Logger logger(std::move(options));
    CLIInstaller installer(*client.host, logger, dir + "/root");
    const std::string link = installer.linkPath();
    const std::string tool = testBinaryDir() + "/kestrune";
    ASSERT_EQ(installer.toolPath(), tool) << "the tool beside this executable";
    // The plain attempt fails: a folder with something in it at its temporary path.
    std::filesystem::create_directories(dir + "/root/usr/local/bin/.kestrune-install-" +
                                        std::to_string(client.host->processInfo().ownPid()) + "/inside");

    // The task runs on the client's main queue, so it advances only while the client is pumped.
    // With the temporary path blocked, the Linked outcome can't come from the plain attempt.
    Task<CLIInstaller::Outcome> task = installer.install();
    task.start(client.host->asioMainQueue());
    ASSERT_TRUE(client.pumpUntil([&] { return task.isDone(); }, 30));
    EXPECT_EQ(*task.value(), CLIInstaller::Outcome(CLIInstaller::Linked{}));
    EXPECT_EQ(std::filesystem::read_symlink(link).string(), tool);
    EXPECT_EQ(installer.installedLinkPath(), link);
    ::close(nullFD);

    const std::string socket = dir + "/control.sock";
    std::filesystem::create_directories(dir + "/logs");
    const pid_t app = spawnWith({testBinaryDir() + "/kestrune-app"},
                                {{"KESTRUNE_SIM_SOCKET", daemon.socket()},
                                 {"XDG_DATA_HOME", dir + "/data"},
                                 {"KESTRUNE_CONFIG", dir + "/config.toml"},
                                 {"KESTRUNE_LOG_DIR", dir + "/logs"},
                                 {"KESTRUNE_SOCKET", socket}},
                                dir + "/logs/app-output.txt");
    // The program needs time before it listens, so failed pings are expected at first. Running
    // `link` itself, not the tool's path, is what proves that the installed link works.
    const bool answered = waitForAnswer([&] {
        return exitStatusOf(spawnWith({link, "--socket", socket, "ping"}, {}, dir + "/ping.txt")) == 0;
    }, 60);
    EXPECT_TRUE(answered) << readWhole(dir + "/ping.txt") << readWhole(dir + "/logs/kestrune.log");
    EXPECT_NE(readWhole(dir + "/ping.txt").find("pong"), std::string::npos) << readWhole(dir + "/ping.txt");
    ::kill(app, SIGTERM);
    // A clean shutdown gives 0; a program simply killed by SIGTERM, 15, would give 143.
    EXPECT_EQ(exitStatusOf(app), 0) << readWhole(dir + "/logs/app-output.txt");
}

}  // namespace
}  // namespace kestrune
