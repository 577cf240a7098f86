#include "tests/TestPaths.hpp"
#include "tests/Sim/Daemon/DaemonProcess.hpp"
#include "tests/Sim/Daemon/RemoteClient.hpp"

#include "KestruneRules/JSON/KeyedRecord.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <cerrno>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// kestrune-app as real processes on the simulated Mac's daemon: a SIGTERM
// ends it in order and its watcher starts nothing; a SIGKILL makes the
// watcher start a recovery instance; a second instance gives way. The test
// reaps the recovery instance as a child subreaper and ends every process
// it started or reaped, by pid.

namespace kestrune {
namespace {

using sim::daemon_test::DaemonProcess;
using sim::daemon_test::readWhole;

std::string appPath() { return testBinaryDir() + "/kestrune-app"; }

/// The default Mac with `from` replaced by `to`, written to a file of its own.
std::string alteredScenario(const std::string& from, const std::string& to, const std::string& tag) {
    std::string text = readWhole(testSourceDir() + "/Sim/Scenarios/default.json");
    if (const auto at = text.find(from); at != std::string::npos) text.replace(at, from.size(), to);
    const std::string path = std::filesystem::temp_directory_path().string() + "/kestrune-" + tag + "-" +
                             std::to_string(::getpid()) + ".json";
    FILE* file = std::fopen(path.c_str(), "w");
    if (file) {
        std::fputs(text.c_str(), file);
        std::fclose(file);
    }
    return path;
}

/// The default Mac on macOS 26, where windows tile without host Spaces: a
/// recovery instance then has no host Space of the killed one to clear.
std::string unhostedScenario() { return alteredScenario("\"major\": 27", "\"major\": 26", "unhosted"); }

/// The default Mac (macOS 27, windows in host Spaces) whose "AXWindows" also
/// lists windows in hidden containers: a recovery instance hides each host
/// Space before it reads its members' frames through "AXWindows".
std::string hostedScenario(const std::string& moreKnobs = "") {
    return alteredScenario("\"format\": 1,",
                           "\"format\": 1,\n  \"knobs\": { \"axWindowsScope\": \"with-hidden-containers\"" + moreKnobs + " },",
                           "hosted");
}

using Json = nlohmann::json;
const std::string hostPrefix = "org.kestrune.Kestrune.tile-host.";

/// The host Spaces a list shows (any name of the prefix), or only those
/// named as the program names them: the prefix and a UUID.
std::set<std::uint64_t> hostSpacesOf(const Json& list, bool uuidNamed = false) {
    const auto uuid = [](const std::string& text) {
        if (text.size() != 36) return false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
            if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
        }
        return true;
    };
    std::set<std::uint64_t> out;
    if (list.is_object() && list.contains("containers"))
        for (const Json& container : list["containers"]) {
            const std::string name = container.value("name", "");
            if (name.rfind(hostPrefix, 0) == 0 && (!uuidNamed || uuid(name.substr(hostPrefix.size()))))
                out.insert(container.value("id", 0ull));
        }
    return out;
}

class ProcessLifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        ASSERT_NO_FATAL_FAILURE(serve(alteredScenario("", "", "returning")));
    }
    /// The daemon on `scenario` (a file, removed here), where the program has
    /// run before: "onboardingCompleted", written by the command line, lets
    /// its launch start the manager without the welcome card.
    void serve(const std::string& scenario) {
        daemon_.reset();
        daemon_ = std::make_unique<DaemonProcess>(scenario);
        std::filesystem::remove(scenario);
        ASSERT_TRUE(daemon_->ready()) << daemon_->log();
        const auto written = daemon_->tool({"defaults", "write", "org.kestrune.Kestrune", "onboardingCompleted", "true"});
        ASSERT_EQ(written.status, 0) << written.err;
    }
    Json listed() const { return Json::parse(daemon_->tool({"list", "--json"}).out, nullptr, false); }
    /// The windows `kestrune canvas list` reports tiled on the current
    /// Desktops; none when the program does not answer.
    std::optional<std::set<std::uint64_t>> tiledNow() const {
        const std::string command = testBinaryDir() + "/kestrune --json --socket '" + dir() +
                                    "/data/Kestrune/control.sock' canvas list 2>/dev/null";
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return std::nullopt;
        std::string text;
        char chunk[4096];
        while (const std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) text.append(chunk, n);
        ::pclose(pipe);
        const Json reply = Json::parse(text, nullptr, false);
        if (!reply.is_object() || !reply.contains("data") || !reply["data"].contains("canvases")) return std::nullopt;
        std::set<std::uint64_t> out;
        for (const Json& canvas : reply["data"]["canvases"])
            if (canvas.value("isCurrentSpace", false))
                for (const Json& window : canvas.value("windows", Json::array())) out.insert(window.value("windowID", 0ull));
        return out;
    }
    /// Waits until the program reports tiled windows on the current Desktops
    /// and every one of them sits in a host Space named with a UUID; those windows.
    std::set<std::uint64_t> awaitHostedWindows(const std::string& logName) {
        std::set<std::uint64_t> tiled;
        EXPECT_TRUE(waitFor([&] {
            const auto reported = tiledNow();
            if (!reported || reported->empty()) return false;
            const Json list = listed();
            const auto spaces = hostSpacesOf(list, true);
            std::set<std::uint64_t> hosted;
            for (const Json& window : list["windows"])
                for (const Json& space : window["spaces"])
                    if (spaces.count(space.get<std::uint64_t>())) hosted.insert(window.value("id", 0ull));
            tiled = *reported;
            return std::includes(hosted.begin(), hosted.end(), tiled.begin(), tiled.end());
        }, 30)) << logOf(logName);
        return tiled;
    }
    /// Waits until the program's start-up work is done, so that a signal
    /// meets an idle main queue and the hand-back alone runs against the 5 s
    /// fallback: the windows of the current Desktops hosted (as
    /// awaitHostedWindows), and the prewarm pass through every window the
    /// simulated Mac has on a Desktop not shown (each named by a "tileHost:
    /// prewarm" line, whatever its verdict). Those hosted windows.
    std::set<std::uint64_t> awaitSettled(const std::string& logName) {
        const std::set<std::uint64_t> tiled = awaitHostedWindows(logName);
        std::set<std::uint64_t> away;
        const Json list = listed();
        EXPECT_TRUE(list.is_object() && list.contains("displays") && list.contains("windows")) << list.dump();
        if (!list.is_object() || !list.contains("displays") || !list.contains("windows")) return tiled;
        std::set<std::uint64_t> shown;
        for (const Json& display : list["displays"]) shown.insert(display.value("current", 0ull));
        std::set<std::uint64_t> desktops;
        for (const Json& display : list["displays"])
            for (const Json& desktop : display["desktops"]) desktops.insert(desktop.get<std::uint64_t>());
        for (const Json& window : list["windows"]) {
            bool onShown = false, onDesktop = false;
            for (const Json& space : window["spaces"]) {
                onShown = onShown || shown.count(space.get<std::uint64_t>());
                onDesktop = onDesktop || desktops.count(space.get<std::uint64_t>());
            }
            if (onDesktop && !onShown) away.insert(window.value("id", 0ull));
        }
        EXPECT_TRUE(waitFor([&] {
            const std::string log = logOf(logName);
            return std::all_of(away.begin(), away.end(), [&](std::uint64_t id) {
                const std::string named = "wid=" + std::to_string(id);
                for (auto at = log.find("tileHost: prewarm "); at != std::string::npos;
                     at = log.find("tileHost: prewarm ", at + 1)) {
                    const std::string line = log.substr(at, log.find('\n', at) - at);
                    const auto found = line.find(named);
                    if (found != std::string::npos &&
                        (found + named.size() == line.size() || line[found + named.size()] == ' '))
                        return true;
                }
                return false;
            });
        }, 30)) << list.dump() << logOf(logName);
        return tiled;
    }
    /// Each of `windows` is on a Desktop and in no host Space.
    void expectOnDesktops(const std::set<std::uint64_t>& windows) const {
        const Json list = listed();
        EXPECT_TRUE(hostSpacesOf(list).empty()) << list.dump();
        std::set<std::uint64_t> desktops;
        for (const Json& display : list["displays"])
            for (const Json& desktop : display["desktops"]) desktops.insert(desktop.get<std::uint64_t>());
        for (const Json& window : list["windows"]) {
            if (!windows.count(window.value("id", 0ull))) continue;
            bool onDesktop = false;
            for (const Json& space : window["spaces"]) onDesktop = onDesktop || desktops.count(space.get<std::uint64_t>());
            EXPECT_TRUE(onDesktop) << window.dump();
        }
    }
    void TearDown() override {
        // Everything ours that still runs: the application, the watchers and
        // any recovery instance reparented to us.
        for (pid_t pid : livingChildren())
            if (pid != daemonPid()) ::kill(pid, SIGKILL);
        for (pid_t pid : livingChildren())
            if (pid != daemonPid()) ::waitpid(pid, nullptr, 0);
        if (daemon_)
            for (const std::string& report : sanitizerReports()) ADD_FAILURE() << report;
        daemon_.reset();
        ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    }

    std::string dir() const { return daemon_->directory(); }
    std::string logOf(const std::string& name) const { return readWhole(dir() + "/" + name + "/kestrune.log"); }

    /// Starts the application with its logs in `<dir>/<logName>` and
    /// `environment` added; its pid.
    pid_t startApp(const std::string& logName, const std::map<std::string, std::string>& environment = {}) {
        std::filesystem::create_directories(dir() + "/" + logName);
        std::map<std::string, std::string> overrides{
            {"KESTRUNE_SIM_SOCKET", daemon_->socket()},
            {"XDG_DATA_HOME", dir() + "/data"},
            {"KESTRUNE_CONFIG", dir() + "/config.toml"},
            {"KESTRUNE_LOG_DIR", dir() + "/" + logName}};
        overrides.insert(environment.begin(), environment.end());
        std::string sanitizer = "log_path=" + dir() + "/sanitizer";
        if (const char* old = std::getenv("ASAN_OPTIONS")) sanitizer = std::string(old) + ":" + sanitizer;
        overrides["ASAN_OPTIONS"] = sanitizer;
        overrides["UBSAN_OPTIONS"] = "print_stacktrace=1:log_path=" + dir() + "/sanitizer";
        std::vector<std::string> variables;
        for (char** entry = environ; *entry; ++entry) {
            const std::string text(*entry);
            if (!overrides.count(text.substr(0, text.find('=')))) variables.push_back(text);
        }
        for (const auto& [name, value] : overrides) variables.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (auto& text : variables) envp.push_back(text.data());
        envp.push_back(nullptr);
        std::string path = appPath();
        char* argv[] = {path.data(), nullptr};
        const std::string output = dir() + "/" + logName + "/stderr.txt";
        const pid_t child = ::fork();
        if (child == 0) {
            const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            ::execve(argv[0], argv, envp.data());
            ::_exit(127);
        }
        return child;
    }

    /// Waits up to `seconds` for `done`.
    static bool waitFor(const std::function<bool()>& done, double seconds = 20) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return done();
    }
    /// The exit status of child `pid` within `seconds` ("status N",
    /// "signal N"), or none.
    std::optional<std::string> reap(pid_t pid, double seconds = 20) {
        std::optional<std::string> out;
        waitFor([&] {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) != pid) return false;
            out = WIFEXITED(status) ? "status " + std::to_string(WEXITSTATUS(status))
                                    : "signal " + std::to_string(WTERMSIG(status));
            return true;
        }, seconds);
        return out;
    }
    /// The pid in the log's "crash-watcher spawned (pid N)" line.
    static std::optional<pid_t> watcherPid(const std::string& log) {
        const std::string marker = "crash-watcher spawned (pid ";
        const auto at = log.find(marker);
        if (at == std::string::npos) return std::nullopt;
        return static_cast<pid_t>(std::stol(log.substr(at + marker.size())));
    }
    static std::set<pid_t> livingChildren() {
        std::set<pid_t> out;
        const std::string own = std::to_string(::getpid());
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            const std::string stat = readWhole(entry.path().string() + "/stat");
            const auto close = stat.rfind(')');
            if (close == std::string::npos) continue;
            // "pid (comm) state ppid ..."
            std::istringstream rest(stat.substr(close + 2));
            std::string state, ppid;
            rest >> state >> ppid;
            if (ppid == own) out.insert(static_cast<pid_t>(std::stol(name)));
        }
        return out;
    }
    pid_t daemonPid() const {
        for (pid_t pid : livingChildren())
            if (readWhole("/proc/" + std::to_string(pid) + "/cmdline").find("kestrune-sim") != std::string::npos)
                return pid;
        return -1;
    }
    std::vector<std::string> sanitizerReports() const {
        std::vector<std::string> out;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(dir(), error))
            if (entry.path().filename().string().rfind("sanitizer", 0) == 0) out.push_back(readWhole(entry.path()));
        return out;
    }
    /// Reaps every other child that ends within `seconds`; their statuses by pid.
    std::map<pid_t, std::string> reapOthers(const std::set<pid_t>& known, double seconds) {
        std::map<pid_t, std::string> out;
        waitFor([&] {
            for (pid_t pid : livingChildren()) {
                if (known.count(pid) || pid == daemonPid()) continue;
                int status = 0;
                if (::waitpid(pid, &status, WNOHANG) == pid)
                    out[pid] = WIFEXITED(status) ? "status " + std::to_string(WEXITSTATUS(status))
                                                 : "signal " + std::to_string(WTERMSIG(status));
            }
            return false;
        }, seconds);
        return out;
    }

    /// The command line of the window manager against the running program; its exit status.
    int kestrune(const std::vector<std::string>& words) const {
        std::string command = testBinaryDir() + "/kestrune --socket '" + dir() + "/data/Kestrune/control.sock'";
        for (const std::string& word : words) command += " " + word;
        command += " >/dev/null 2>&1";
        return std::system(command.c_str());
    }
    /// The frame of the focused tile of the current Desktops, as shown.
    std::optional<Json> focusedTile() const {
        const std::string command = testBinaryDir() + "/kestrune --json --socket '" + dir() +
                                    "/data/Kestrune/control.sock' canvas list 2>/dev/null";
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return std::nullopt;
        std::string text;
        char chunk[4096];
        while (const std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) text.append(chunk, n);
        ::pclose(pipe);
        const Json reply = Json::parse(text, nullptr, false);
        if (!reply.is_object() || !reply.contains("data") || !reply["data"].contains("canvases")) return std::nullopt;
        for (const Json& canvas : reply["data"]["canvases"])
            if (canvas.value("isCurrentSpace", false))
                for (const Json& window : canvas.value("windows", Json::array()))
                    if (window.value("isFocused", false) && window.contains("frame")) return window["frame"];
        return std::nullopt;
    }
    /// The Desktop the program holds each window on, by window, read from a
    /// list of the World and the homes of its host Spaces: a window on a user
    /// Desktop is on that one (a hosted window may be on its Desktop and in
    /// its host Space at once), one only in a host Space on the Desktop that
    /// host was recorded for. A host whose window has moved on to another
    /// keeps its record until its destruction is confirmed, so a home counts
    /// only for the host Space the window is in.
    std::map<std::uint64_t, std::uint64_t> heldDesktops(const Json& list) const {
        std::map<std::uint64_t, std::uint64_t> out;
        const auto read = daemon_->tool({"defaults", "read", "org.kestrune.Kestrune", "tileHostOwnedHomes"});
        const Json homes = Json::parse(read.out, nullptr, false);
        std::map<std::string, std::uint64_t> hostSpaces;
        if (list.contains("containers"))
            for (const Json& container : list["containers"])
                hostSpaces[container.value("name", "")] = container.value("id", 0ull);
        std::map<std::uint64_t, std::set<std::uint64_t>> spacesOf;
        for (const Json& window : list["windows"])
            for (const Json& space : window["spaces"]) spacesOf[window.value("id", 0ull)].insert(space.get<std::uint64_t>());
        if (homes.is_object())
            for (const auto& [name, home] : homes.items()) {
                if (!home.is_object() || !home.contains("window") || !home.contains("space")) continue;
                const auto window = home["window"].get<std::uint64_t>();
                const auto host = hostSpaces.find(name);
                if (host != hostSpaces.end() && spacesOf[window].count(host->second))
                    out[window] = home["space"].get<std::uint64_t>();
            }
        std::set<std::uint64_t> desktops;
        for (const Json& display : list["displays"])
            for (const Json& desktop : display["desktops"]) desktops.insert(desktop.get<std::uint64_t>());
        for (const Json& window : list["windows"]) {
            for (const Json& space : window["spaces"])
                if (desktops.count(space.get<std::uint64_t>())) out[window.value("id", 0ull)] = space.get<std::uint64_t>();
        }
        return out;
    }
    /// The home frames of the frame recovery records the program keeps, by window.
    std::map<std::uint64_t, Json> recordedHomes() const {
        std::map<std::uint64_t, Json> out;
        const auto read = daemon_->tool({"defaults", "read", "org.kestrune.Kestrune", "windowFrameRecoveryV2"});
        const Json value = Json::parse(read.out, nullptr, false);
        if (!value.is_object() || !value.contains("$data")) return out;
        const auto bytes = decodeBase64(value["$data"].get<std::string>());
        if (!bytes) return out;
        const Json payload = Json::parse(std::string(bytes->begin(), bytes->end()), nullptr, false);
        if (payload.is_object() && payload.contains("records"))
            for (const auto& [key, record] : payload["records"].items())
                out[record.value("windowID", 0ull)] = record["home"];
        return out;
    }

    std::unique_ptr<DaemonProcess> daemon_;
};


TEST_F(ProcessLifecycle, ASigtermEndsTheApplicationInOrderAndTheWatcherStartsNothing) {
    const pid_t app = startApp("logs");
    // The control server binds on its own thread, not before the launch line:
    // signalled once it answers and the start-up work is done.
    ASSERT_FALSE(awaitSettled("logs").empty());
    ASSERT_NE(logOf("logs").find("Kestrune launched (LSUIElement accessory)."), std::string::npos) << logOf("logs");
    // Nothing in the running program hands the stack chrome items: no chrome container.
    EXPECT_EQ(listed().dump().find(".stack-chrome."), std::string::npos);
    const auto watcher = watcherPid(logOf("logs"));
    ASSERT_TRUE(watcher);
    EXPECT_TRUE(std::filesystem::exists(dir() + "/data/Kestrune/control.sock"));
    ASSERT_EQ(::kill(app, SIGTERM), 0);
    EXPECT_EQ(reap(app), "status 0");
    const std::string clean = "[   watch] INFO crash-watcher: Kestrune pid " + std::to_string(app) +
                              " exited cleanly — no recovery\n";
    ASSERT_TRUE(waitFor([&] { return logOf("logs").find(clean) != std::string::npos; })) << logOf("logs");
    EXPECT_FALSE(std::filesystem::exists(dir() + "/data/Kestrune/control.sock"));
    // The watcher, now ours, ends with 0 and no recovery instance follows.
    const auto others = reapOthers({app}, 5.0);
    EXPECT_EQ(others, (std::map<pid_t, std::string>{{*watcher, "status 0"}}));
    EXPECT_EQ(logOf("logs").find("recover-only"), std::string::npos);
}

// Launched with the developer bridge on, the program hears what a test
// client posts: the selection dump writes its message and the stack host
// probe reaches the manager, each logged first; a probe without text is dropped.
TEST_F(ProcessLifecycle, TheBridgesSelectionDumpAndStackProbePostedByATestClientReachTheLog) {
    const pid_t app = startApp("bridge", {{"KESTRUNE_BRIDGE", "1"}});
    ASSERT_FALSE(awaitHostedWindows("bridge").empty());
    const auto logged = [&](const std::string& text) { return logOf("bridge").find(text) != std::string::npos; };
    ASSERT_TRUE(logged("command bridge listening on org.kestrune.Kestrune.command")) << logOf("bridge");
    sim::daemon_test::RemoteClient poster(daemon_->socket(), "com.example.poster", "test");
    ASSERT_TRUE(poster.host) << poster.error;
    const std::string name = "org.kestrune.Kestrune.command";
    for (const char* command : {"stackHostProbe:", "selectionDump", "stackHostProbe:hidden-show:abc"})
        poster.host->workspace().postDistributed(name, std::string(command));
    EXPECT_TRUE(waitFor([&] { return logged("stacks: host-probe hidden-show refused wid-or-plan=abc"); }))
        << logOf("bridge");
    for (const char* line : {"INFO  bridge selectionDump\n", "INFO  selection dump:",
                             "  display 37D8832A selected=[] anchor=nil held=[-] cap=",
                             "INFO  bridge stackHostProbe:hidden-show:abc\n"})
        EXPECT_TRUE(logged(line)) << line << logOf("bridge");
    EXPECT_FALSE(logged("INFO  bridge stackHostProbe:\n")) << logOf("bridge");
    ASSERT_EQ(::kill(app, SIGTERM), 0);
    EXPECT_EQ(reap(app), "status 0");
    reapOthers({app}, 2.0);
}

TEST_F(ProcessLifecycle, ASigkillMakesTheWatcherStartARecoveryInstanceThatEndsWith0) {
    ASSERT_NO_FATAL_FAILURE(serve(unhostedScenario()));
    const pid_t app = startApp("logs");
    ASSERT_TRUE(waitFor([&] { return logOf("logs").find("Kestrune launched") != std::string::npos; })) << logOf("logs");
    const auto watcher = watcherPid(logOf("logs"));
    ASSERT_TRUE(watcher);
    ASSERT_EQ(::kill(app, SIGKILL), 0);
    EXPECT_EQ(reap(app), "signal 9");
    const std::string status =
        "recover-only: exit status 0 (tile hosts unresolved=false, float host unresolved=false, brightness "
        "recovered=true, frames recovered=true, snoozes recovered=true)";
    ASSERT_TRUE(waitFor([&] { return logOf("logs").find(status) != std::string::npos; })) << logOf("logs");
    const std::string log = logOf("logs");
    EXPECT_NE(log.find("[   watch] INFO crash-watcher: Kestrune pid " + std::to_string(app) +
                       " exited abnormally — launching recover-only\n"),
              std::string::npos);
    EXPECT_NE(log.find("recover-only: done, stale hosts cleared"), std::string::npos);
    const auto others = reapOthers({app}, 3.0);
    ASSERT_EQ(others.size(), 2u) << log;
    EXPECT_EQ(others.at(*watcher), "status 0");
    for (const auto& [pid, result] : others) {
        if (pid == *watcher) continue;
        EXPECT_EQ(result, "status 0") << "recovery instance " << pid;
    }
}

TEST_F(ProcessLifecycle, ASigkillOnAHostedMacLeavesNoHostSpaceAndEveryHostedWindowOnItsDesktop) {
    // The default Mac as it is served: "AXWindows" leaves out the windows in
    // hidden containers, which the recovery instance reads by their tokens.
    ASSERT_NO_FATAL_FAILURE(serve(alteredScenario("", "", "hosted")));
    const pid_t app = startApp("logs");
    // Every window the program hosts sits in a host Space before the kill.
    const std::set<std::uint64_t> hosted = awaitHostedWindows("logs");
    ASSERT_FALSE(hosted.empty());
    const auto watcher = watcherPid(logOf("logs"));
    ASSERT_TRUE(watcher);
    ASSERT_EQ(::kill(app, SIGKILL), 0);
    EXPECT_EQ(reap(app), "signal 9");
    const std::string status =
        "recover-only: exit status 0 (tile hosts unresolved=false, float host unresolved=false, brightness "
        "recovered=true, frames recovered=true, snoozes recovered=true)";
    ASSERT_TRUE(waitFor([&] { return logOf("logs").find(status) != std::string::npos; })) << logOf("logs");

    const Json after = listed();
    EXPECT_TRUE(hostSpacesOf(after).empty()) << after.dump();
    // The ledger names no host any more.
    const auto names = daemon_->tool({"defaults", "read", "org.kestrune.Kestrune", "tileHostOwnedNames"});
    EXPECT_TRUE(names.status == 1 || names.out == "[]\n") << names.out << names.err;
    std::map<std::uint64_t, const Json*> desktopOwners;
    for (const Json& display : after["displays"])
        for (const Json& desktop : display["desktops"]) desktopOwners[desktop.get<std::uint64_t>()] = &display;
    for (const Json& window : after["windows"]) {
        const auto id = window.value("id", 0ull);
        if (!hosted.count(id)) continue;
        const Json* display = nullptr;
        for (const Json& space : window["spaces"])
            if (desktopOwners.count(space.get<std::uint64_t>())) display = desktopOwners[space.get<std::uint64_t>()];
        ASSERT_NE(display, nullptr) << "window " << id << " is on no Desktop: " << window.dump();
        // Inside the band strips use on macOS 27: the visible frame's width,
        // from below the menu bar down to the display's bottom edge, over the
        // Dock's area (the Dock here stays at the bottom).
        const Json& frame = window["frame"];
        const Json& full = (*display)["frame"];
        const Json& visible = (*display)["visibleFrame"];
        const double left = visible[0].get<double>(), top = visible[1].get<double>();
        const double right = left + visible[2].get<double>(), bottom = full[1].get<double>() + full[3].get<double>();
        EXPECT_GE(frame[0].get<double>(), left) << window.dump() << " " << display->dump();
        EXPECT_GE(frame[1].get<double>(), top) << window.dump() << " " << display->dump();
        EXPECT_LE(frame[0].get<double>() + frame[2].get<double>(), right) << window.dump() << " " << display->dump();
        EXPECT_LE(frame[1].get<double>() + frame[3].get<double>(), bottom) << window.dump() << " " << display->dump();
    }
    const auto others = reapOthers({app}, 3.0);
    for (const auto& [pid, result] : others) EXPECT_EQ(result, "status 0") << pid << " " << logOf("logs");
}

// A float host a killed instance left goes with its recovery instance.
TEST_F(ProcessLifecycle, AFloatHostLeftAtACrashIsDestroyedByTheRecoveryInstance) {
    const std::string floatHost = "org.kestrune.Kestrune.float-host";
    const auto floatHosts = [&] {
        std::set<std::uint64_t> out;
        const Json list = listed();
        if (list.is_object() && list.contains("containers"))
            for (const Json& container : list["containers"])
                if (container.value("name", "") == floatHost) out.insert(container.value("id", 0ull));
        return out;
    };
    const pid_t app = startApp("logs");
    ASSERT_TRUE(waitFor([&] { return logOf("logs").find("Kestrune launched") != std::string::npos; })) << logOf("logs");
    {
        // The Space the killed instance would have hosted its floats in, made by a client of its own.
        sim::daemon_test::RemoteClient client(daemon_->socket(), "com.example.tester");
        ASSERT_TRUE(client.host) << client.error;
        Bridge& bridge = client.host->bridge();
        const SyncReply created = bridge.performSync(
            BridgedOp{"SLSBridgedSpaceCreateOperation", "initWithOptions:values:", {std::uint32_t{1}, BridgeNil{}}});
        const auto* id = created.result ? std::get_if<SpaceIDResult>(&*created.result) : nullptr;
        ASSERT_TRUE(id && id->spaceID != 0);
        bridge.performSync(BridgedOp{"SLSBridgedSpaceSetNameOperation", "initWithSpaceID:name:", {id->spaceID, floatHost}});
    }
    ASSERT_EQ(floatHosts().size(), 1u) << listed().dump();
    ASSERT_EQ(::kill(app, SIGKILL), 0);
    EXPECT_EQ(reap(app), "signal 9");
    // The rest of what the killed instance left is not this test's: only the
    // float host's part of the report.
    ASSERT_TRUE(waitFor([&] { return logOf("logs").find("recover-only: exit status ") != std::string::npos; }, 30))
        << logOf("logs");
    const std::string log = logOf("logs");
    const std::string report = log.substr(log.find("recover-only: exit status "));
    EXPECT_NE(report.substr(0, report.find('\n')).find("float host unresolved=false"), std::string::npos) << report;
    EXPECT_NE(log.find("floatHost: destroyed stale elevated Space "), std::string::npos) << log;
    EXPECT_TRUE(floatHosts().empty()) << listed().dump();
    reapOthers({app}, 3.0);
}

TEST_F(ProcessLifecycle, ASecondInstanceGivesWayAfterFiveSecondsAndLeavesTheFirstAlone) {
    const pid_t first = startApp("first");
    ASSERT_TRUE(waitFor([&] { return logOf("first").find("Kestrune launched") != std::string::npos; }))
        << logOf("first");
    const pid_t second = startApp("second");
    EXPECT_EQ(reap(second, 15), "status 0");
    const std::string log = logOf("second");
    EXPECT_NE(log.find("WARN  Kestrune is already running (1 other instance(s)) — exiting to avoid two window "
                       "managers."),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("crash-watcher spawned"), std::string::npos);
    EXPECT_EQ(::kill(first, 0), 0);
    EXPECT_EQ(::waitpid(first, nullptr, WNOHANG), 0);
    EXPECT_EQ(logOf("first").find("exited"), std::string::npos);
}

TEST_F(ProcessLifecycle, LaunchingTheRunningApplicationAgainReopensItsSettings) {
    const pid_t app = startApp("logs");
    ASSERT_TRUE(waitFor([&] { return logOf("logs").find("Kestrune launched (LSUIElement accessory).") != std::string::npos; }))
        << logOf("logs");
    const auto launched = daemon_->tool({"app", "launch", "org.kestrune.Kestrune"});
    EXPECT_EQ(launched.status, 0) << launched.err;
    EXPECT_EQ(launched.out, std::to_string(app) + "\n");
    ASSERT_TRUE(waitFor([&] { return logOf("logs").find("INFO  reopen: opening Settings › General\n") != std::string::npos; }))
        << logOf("logs");
    // Reopened, not started again: one process of the program, the first, still running.
    const Json list = Json::parse(daemon_->tool({"list", "--json"}).out, nullptr, false);
    std::vector<pid_t> running;
    for (const Json& client : list.value("clients", Json::array()))
        if (client.value("bundle", "") == "org.kestrune.Kestrune" && client.value("status", "") == "running")
            running.push_back(client.value("pid", 0));
    EXPECT_EQ(running, std::vector<pid_t>{app}) << list.dump();
    EXPECT_EQ(::waitpid(app, nullptr, WNOHANG), 0);
}

// A SIGTERM hands every hosted window back before the clean byte.
TEST_F(ProcessLifecycle, ASigtermOnAHostedMacHandsEveryWindowBackAndNoRecoveryFollows) {
    ASSERT_NO_FATAL_FAILURE(serve(hostedScenario()));
    const pid_t app = startApp("logs");
    const std::set<std::uint64_t> hosted = awaitSettled("logs");
    ASSERT_FALSE(hosted.empty());
    ASSERT_EQ(::kill(app, SIGTERM), 0);
    EXPECT_EQ(reap(app), "status 0");
    ASSERT_TRUE(waitFor([&] { return logOf("logs").find("exited cleanly — no recovery") != std::string::npos; }))
        << logOf("logs");
    expectOnDesktops(hosted);
    reapOthers({app}, 2.0);
    EXPECT_EQ(logOf("logs").find("recover-only"), std::string::npos);
}

// Tiling off over the control socket hands every hosted window back to its
// Desktop, and on again hosts them anew; `kestrune recover` answers without a
// failure text, and with the release faulted names the windows still hosted.
TEST_F(ProcessLifecycle, TilingOffHandsEveryWindowBackAndRecoverAnswersWhatStaysHosted) {
    const auto answer = [&](const std::string& words) {
        const std::string command =
            testBinaryDir() + "/kestrune --socket '" + dir() + "/data/Kestrune/control.sock' " + words + " 2>&1";
        std::string text;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char chunk[4096];
            while (const std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) text.append(chunk, n);
            ::pclose(pipe);
        }
        return text;
    };
    const pid_t app = startApp("logs");
    const std::set<std::uint64_t> hosted = awaitSettled("logs");
    ASSERT_FALSE(hosted.empty());
    EXPECT_EQ(kestrune({"tiling", "toggle"}), 0);
    ASSERT_TRUE(waitFor([&] {
        const std::string log = logOf("logs");
        const auto at = log.find("tiling: off \u2014 ");
        return at != std::string::npos && log.find(" window(s) handed back", at) != std::string::npos;
    })) << logOf("logs");
    EXPECT_TRUE(waitFor([&] { return hostSpacesOf(listed(), true).empty(); })) << listed().dump();
    expectOnDesktops(hosted);
    EXPECT_EQ(kestrune({"tiling", "toggle"}), 0);
    EXPECT_FALSE(awaitHostedWindows("logs").empty()) << "tiling on hosts them again";

    const std::string recovered = answer("recover");
    EXPECT_EQ(recovered.find("recovery unconfirmed"), std::string::npos) << recovered;
    EXPECT_TRUE(waitFor([&] { return hostSpacesOf(listed(), true).empty(); })) << listed().dump();
    ASSERT_EQ(::kill(app, SIGTERM), 0);
    EXPECT_EQ(reap(app), "status 0");
    ASSERT_TRUE(waitFor([&] { return logOf("logs").find("exited cleanly") != std::string::npos; })) << logOf("logs");
    reapOthers({app}, 2.0);

    // The developer switch keeps every host: the answer names them.
    ::setenv("KESTRUNE_FAIL_EXIT_RELEASE", "1", 1);
    const pid_t faulted = startApp("faulted");
    ::unsetenv("KESTRUNE_FAIL_EXIT_RELEASE");
    ASSERT_FALSE(awaitHostedWindows("faulted").empty());
    const std::string unconfirmed = answer("recover");
    const auto at = unconfirmed.find("recovery unconfirmed: ");
    EXPECT_NE(at, std::string::npos) << unconfirmed;
    EXPECT_NE(unconfirmed.find(" window(s) still hosted", at), std::string::npos) << unconfirmed;
    EXPECT_FALSE(hostSpacesOf(listed(), true).empty());
    ::kill(faulted, SIGKILL);
    reap(faulted);
}

// A quit that keeps every container (the developer switch) confirms nothing:
// the program still ends, with every thread it ran stopped before what they
// read, and its watcher starts a recovery instance. That one cannot hand the
// hosted windows back either (no process can read which Spaces a window is
// on), and shows the stuck-windows card until it is ended.
TEST_F(ProcessLifecycle, AQuitThatKeepsTheContainersEndsAndItsRecoveryShowsTheStuckWindowsCard) {
    const pid_t app = startApp("logs", {{"KESTRUNE_FAIL_EXIT_RELEASE", "1"}});
    const std::set<std::uint64_t> hosted = awaitSettled("logs");
    ASSERT_FALSE(hosted.empty());
    const auto watcher = watcherPid(logOf("logs"));
    ASSERT_TRUE(watcher);
    // The windows in host Spaces as the quit begins: each stays there.
    std::set<std::uint64_t> kept;
    {
        const Json list = listed();
        const auto spaces = hostSpacesOf(list, true);
        for (const Json& window : list["windows"])
            for (const Json& space : window["spaces"])
                if (spaces.count(space.get<std::uint64_t>())) kept.insert(window.value("id", 0ull));
    }
    ASSERT_TRUE(std::includes(kept.begin(), kept.end(), hosted.begin(), hosted.end()));
    const auto fault = daemon_->tool({"fault", "set", "bridge.performSync",
                                      R"({"match": {"class": "SLSBridgedCopySpacesForWindowsOperation"}, "effect": "null"})"});
    ASSERT_EQ(fault.status, 0) << fault.err;
    ASSERT_EQ(::kill(app, SIGTERM), 0);
    EXPECT_EQ(reap(app, 10), "status 0") << logOf("logs");
    const std::string abnormal = "[   watch] INFO crash-watcher: Kestrune pid " + std::to_string(app) +
                                 " exited abnormally \u2014 launching recover-only\n";
    ASSERT_TRUE(waitFor([&] { return logOf("logs").find(abnormal) != std::string::npos; })) << logOf("logs");
    const std::string quit = logOf("logs").substr(0, logOf("logs").find(abnormal));
    EXPECT_NE(quit.find("WARN  exit: container release FAILED for "), std::string::npos) << quit;
    EXPECT_EQ(quit.find("termination: hand-back unconfirmed"), std::string::npos) << quit;
    // Once the watcher has gone, the recovery instance is ours.
    EXPECT_EQ(reap(*watcher), "status 0");
    std::optional<pid_t> recovery;
    for (pid_t pid : livingChildren())
        if (pid != daemonPid()) recovery = pid;
    ASSERT_TRUE(recovery) << logOf("logs");

    // Its clean-up retries for 50 s before it gives up.
    const std::string showing = " window(s) still hosted \u2014 showing warning (stuck check ";
    ASSERT_TRUE(waitFor([&] { return logOf("logs").find(showing) != std::string::npos; }, 90)) << logOf("logs");
    EXPECT_NE(logOf("logs").find("INFO  recover-only: " + std::to_string(kept.size()) + showing), std::string::npos)
        << logOf("logs");
    // The card: the one panel on screen, 420 points wide, with a row for each
    // of at most 5 windows and a line for the rest.
    const std::size_t rows = std::min<std::size_t>(kept.size(), 5) + (kept.size() > 5 ? 1 : 0);
    const Json shown = listed();
    std::vector<Json> cards;
    for (const Json& window : shown["windows"])
        if (window.value("owner", "") == "panel" && window.value("visible", false)) cards.push_back(window);
    ASSERT_EQ(cards.size(), 1u) << shown.dump();
    EXPECT_EQ(cards.front()["frame"][2], 420) << cards.front().dump();
    EXPECT_EQ(cards.front()["frame"][3], 150 + 20 * static_cast<int>(rows)) << cards.front().dump();
    EXPECT_EQ(::waitpid(*recovery, nullptr, WNOHANG), 0) << "the card stays until it is ended";
    ASSERT_EQ(::kill(*recovery, SIGTERM), 0);
    EXPECT_EQ(reap(*recovery, 5), "status 1");
}

// A recovery instance still waiting for a destruction to be confirmed ends
// with status 1 on SIGTERM, at once.
TEST_F(ProcessLifecycle, ASigtermToAWaitingRecoveryInstanceEndsItWith1) {
    ASSERT_NO_FATAL_FAILURE(serve(hostedScenario(", \"destroyDelay\": 10")));
    const pid_t app = startApp("logs");
    ASSERT_FALSE(awaitHostedWindows("logs").empty());
    const auto watcher = watcherPid(logOf("logs"));
    ASSERT_TRUE(watcher);
    ASSERT_EQ(::kill(app, SIGKILL), 0);
    EXPECT_EQ(reap(app), "signal 9");
    // Once the watcher has gone, the recovery instance is ours.
    EXPECT_EQ(reap(*watcher), "status 0");
    std::optional<pid_t> recovery;
    for (pid_t pid : livingChildren())
        if (pid != daemonPid()) recovery = pid;
    ASSERT_TRUE(recovery) << logOf("logs");
    const std::string abnormal = "exited abnormally — launching recover-only";
    ASSERT_TRUE(waitFor([&] {
        const std::string log = logOf("logs");
        const auto at = log.find(abnormal);
        return at != std::string::npos && log.find("tileHost: destroy submitted", at) != std::string::npos;
    })) << logOf("logs");
    ASSERT_EQ(::kill(*recovery, SIGTERM), 0);
    EXPECT_EQ(reap(*recovery, 5), "status 1");
    EXPECT_NE(logOf("logs").find("WARN  recover-only: interrupted before recovery was confirmed, exiting 1"),
              std::string::npos);
}

// A termination held past 5 s (one destruction of a host Space answers after
// 8 s) ends with status 0 from the fallback, and a recovery instance follows.
TEST_F(ProcessLifecycle, AHeldTerminationEndsFromTheFallbackAndARecoveryFollows) {
    ASSERT_NO_FATAL_FAILURE(serve(hostedScenario()));
    const pid_t app = startApp("logs");
    // Settled first: no start-up work of the running program is left to use up the fault.
    const std::set<std::uint64_t> hosted = awaitSettled("logs");
    ASSERT_FALSE(hosted.empty());
    const auto fault = daemon_->tool({"fault", "set", "bridge.performSync",
                                      R"({"match": {"class": "SLSBridgedSpaceDestroyOperation"}, "effect": "latency:8", "times": 1})"});
    ASSERT_EQ(fault.status, 0) << fault.err;
    const auto signalled = std::chrono::steady_clock::now();
    ASSERT_EQ(::kill(app, SIGTERM), 0);
    EXPECT_EQ(reap(app, 15), "status 0");
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
    EXPECT_GE(took, 4.5);
    EXPECT_LT(took, 8.0);
    const std::string status =
        "recover-only: exit status 0 (tile hosts unresolved=false, float host unresolved=false, brightness "
        "recovered=true, frames recovered=true, snoozes recovered=true)";
    ASSERT_TRUE(waitFor([&] { return logOf("logs").find(status) != std::string::npos; }, 30)) << logOf("logs");
    EXPECT_EQ(logOf("logs").find("exited cleanly"), std::string::npos);
    expectOnDesktops(hosted);
    const auto others = reapOthers({app}, 3.0);
    for (const auto& [pid, result] : others) EXPECT_EQ(result, "status 0") << pid << " " << logOf("logs");
}

// ---- The limelight's launch recovery on the daemon.

// Windows a test client darkened, with a stored ledger naming them: the
// program's launch recovery resets them when the ledger is of the World's
// session, and leaves them alone when it is of another.
TEST_F(ProcessLifecycle, LaunchRecoveryResetsTheWindowsAStoredLedgerOfThisSessionNames) {
    for (const bool thisSession : {true, false}) {
        SCOPED_TRACE(thisSession ? "this session" : "another session");
        ASSERT_NO_FATAL_FAILURE(serve(unhostedScenario()));
        {
            sim::daemon_test::RemoteClient darkener(daemon_->socket(), "com.example.darkener");
            ASSERT_TRUE(darkener.host) << darkener.error;
            WindowServer& ws = darkener.host->windowServer();
            const WindowNumber windows[] = {101, 102, 103};
            const float levels[] = {-0.5f, -0.5f, -0.5f};
            ASSERT_EQ(ws.setWindowListBrightness(ws.mainConnectionID(), windows, levels, 3), 0);
        }
        const std::string epoch = thisSession
                                      ? "0F3C6A52-7D41-4B8E-9E27-5C1A83D4B690:A81E4D0B-2C39-4F57-8B6A-1E90C7F35D22"
                                      : "0F3C6A52-7D41-4B8E-9E27-5C1A83D4B690:11111111-2222-3333-4444-555555555555";
        const std::string payload = R"({"epoch":")" + epoch + R"(","recorded":[101,102,103],"identities":[]})";
        const std::string value = R"({"$data":")" + encodeBase64(Bytes(payload.begin(), payload.end())) + R"("})";
        const auto written =
            daemon_->tool({"defaults", "write", "org.kestrune.Kestrune", "limelightBrightnessRecoveryV2", value});
        ASSERT_EQ(written.status, 0) << written.err;
        const auto darkened = [&] {
            std::set<std::uint64_t> out;
            const Json list = listed();
            for (const Json& window : list["windows"])
                if (window.contains("brightness")) out.insert(window.value("id", 0ull));
            return out;
        };
        const std::set<std::uint64_t> darkWindows{101, 102, 103};
        ASSERT_EQ(darkened(), darkWindows);
        const pid_t app = startApp("logs");
        const std::string line = thisSession ? "Limelight: launch recovery reset recorded brightness (settled 3, refused 0"
                                             : "Limelight: launch recovery reset recorded brightness (settled 0, refused 0";
        ASSERT_TRUE(waitFor([&] { return logOf("logs").find(line) != std::string::npos; }, 30)) << logOf("logs");
        const std::set<std::uint64_t> left = thisSession ? std::set<std::uint64_t>() : darkWindows;
        EXPECT_EQ(darkened(), left);
        ASSERT_EQ(::kill(app, SIGTERM), 0);
        EXPECT_EQ(reap(app), "status 0");
        reapOthers({app}, 3.0);
    }
}

// The limelight on, dimming by brightness: a dimmed window that closes is
// forgotten with its removal, and the stored ledger lets go of it.
TEST_F(ProcessLifecycle, ADimmedWindowThatClosesLeavesTheStoredBrightnessLedger) {
    ASSERT_NO_FATAL_FAILURE(serve(unhostedScenario()));
    FILE* config = std::fopen((dir() + "/config.toml").c_str(), "w");
    ASSERT_TRUE(config);
    std::fputs("[limelight]\nintensity = 0.5\n", config);
    std::fclose(config);
    const auto recorded = [&] {
        std::set<std::uint64_t> out;
        const auto read = daemon_->tool({"defaults", "read", "org.kestrune.Kestrune", "limelightBrightnessRecoveryV2"});
        const Json value = Json::parse(read.out, nullptr, false);
        if (!value.is_object() || !value.contains("$data")) return out;
        const auto bytes = decodeBase64(value["$data"].get<std::string>());
        if (!bytes) return out;
        const Json payload = Json::parse(std::string(bytes->begin(), bytes->end()), nullptr, false);
        if (payload.is_object() && payload.contains("recorded"))
            for (const Json& window : payload["recorded"]) out.insert(window.get<std::uint64_t>());
        return out;
    };
    const pid_t app = startApp("logs");
    // The limelight dims once the focus moves.
    ASSERT_TRUE(waitFor([&] { return kestrune({"window", "focus-right"}) == 0; }, 30)) << logOf("logs");
    // One of the first display's tiles that is not focused: the editor's or the terminal's.
    std::uint64_t dimmed = 0;
    ASSERT_TRUE(waitFor([&] {
        const auto now = recorded();
        for (const std::uint64_t window : {102u, 101u, 301u})
            if (now.count(window)) {
                dimmed = window;
                return true;
            }
        return false;
    }, 30)) << logOf("logs");
    const std::string wid = std::to_string(dimmed);
    ASSERT_EQ(daemon_->tool({"close", wid}).status, 0);
    ASSERT_TRUE(waitFor([&] { return logOf("logs").find("remove wid=" + wid + " ") != std::string::npos; }, 10))
        << logOf("logs");
    EXPECT_TRUE(waitFor([&] { return recorded().count(dimmed) == 0; }, 5)) << wid << " still recorded";
    EXPECT_FALSE(recorded().empty()) << "the other dimmed windows stay recorded";
    ASSERT_EQ(::kill(app, SIGTERM), 0);
    EXPECT_EQ(reap(app), "status 0");
    reapOthers({app}, 3.0);
}

/// The strips of display 1's current Desktop as `kestrune canvas list` gives
/// them: each strip's id and windows, in order; empty without an answer.
std::vector<std::pair<std::string, std::vector<std::uint64_t>>> stripsOf(const Json& reply) {
    std::vector<std::pair<std::string, std::vector<std::uint64_t>>> out;
    if (!reply.is_object() || !reply.contains("data") || !reply["data"].contains("canvases")) return out;
    for (const Json& canvas : reply["data"]["canvases"]) {
        if (!canvas.value("isCurrentSpace", false) || canvas.value("spaceID", 0ull) != 3 || !canvas.contains("lanes"))
            continue;
        for (const Json& lane : canvas["lanes"])
            out.emplace_back(lane.value("id", ""), lane.value("windowIDs", std::vector<std::uint64_t>{}));
    }
    return out;
}

// Three strips with heights of their own, made over the control socket,
// come back with the same windows and heights in the next instance after a
// quit in order.
TEST_F(ProcessLifecycle, StripsComeBackWithTheirWindowsAndHeightsAfterARelaunch) {
    const pid_t first = startApp("first");
    ASSERT_FALSE(awaitSettled("first").empty());
    const auto canvases = [&] {
        const std::string command = testBinaryDir() + "/kestrune --json --socket '" + dir() +
                                    "/data/Kestrune/control.sock' canvas list 2>/dev/null";
        FILE* pipe = ::popen(command.c_str(), "r");
        std::string text;
        if (pipe) {
            char chunk[4096];
            while (const std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) text.append(chunk, n);
            ::pclose(pipe);
        }
        return stripsOf(Json::parse(text, nullptr, false));
    };
    // One window into a strip below, a second after it and on into a third;
    // the third three quarters as tall, the second half.
    const std::vector<std::vector<std::string>> steps = {
        {"window", "move-down"}, {"window", "focus-up"},  {"window", "move-down"}, {"window", "move-down"},
        {"lane", "preset-down"}, {"window", "focus-up"},  {"lane", "preset-down"}, {"lane", "preset-down"}};
    for (const auto& words : steps) kestrune(words);
    const auto made = canvases();
    ASSERT_EQ(made.size(), 3u) << logOf("first");
    ASSERT_EQ(made[1].second.size(), 1u);
    ASSERT_EQ(made[2].second.size(), 1u);
    const auto heightOf = [&](std::uint64_t window) {
        const Json list = listed();
        for (const Json& each : list["windows"])
            if (each.value("id", 0ull) == window) return each["frame"][3].get<double>();
        return 0.0;
    };
    // Each moved window's height as its strip gives it (a window of fixed
    // size keeps its own): the same after the relaunch.
    const std::uint64_t half = made[1].second.front(), most = made[2].second.front();
    const auto heights = [&] { return std::pair(heightOf(half), heightOf(most)); };
    const auto before = heights();
    EXPECT_LT(before.first, before.second) << "the half-height strip holds the shorter window";
    ASSERT_EQ(::kill(first, SIGTERM), 0);
    EXPECT_EQ(reap(first), "status 0");
    ASSERT_TRUE(waitFor([&] { return logOf("first").find("exited cleanly") != std::string::npos; }));
    reapOthers({first}, 2.0);

    const pid_t second = startApp("second");
    ASSERT_FALSE(awaitSettled("second").empty());
    ASSERT_TRUE(waitFor([&] { return canvases() == made; })) << logOf("second");
    EXPECT_NE(logOf("second").find("lanes: replayed 3 lanes on "), std::string::npos);
    ASSERT_TRUE(waitFor([&] {
        const auto after = heights();
        return std::abs(after.first - before.first) <= 1 && std::abs(after.second - before.second) <= 1;
    })) << heights().first << " " << heights().second;
    ASSERT_EQ(::kill(second, SIGTERM), 0);
    EXPECT_EQ(reap(second), "status 0");
    reapOthers({second}, 2.0);
}

// On the daemon the login-session epoch is known: window state memory loads
// under it, and a window the native layout parks (macOS 26) gets its frame
// recovery record.
TEST_F(ProcessLifecycle, OnTheDaemonTheSessionEpochIsKnownAndAParkedWindowIsRecorded) {
    ASSERT_NO_FATAL_FAILURE(serve(unhostedScenario()));
    startApp("logs");
    // The World's boot and session UUIDs (the default scenario names none).
    const std::string epoch = "0F3C6A52-7D41-4B8E-9E27-5C1A83D4B690:A81E4D0B-2C39-4F57-8B6A-1E90C7F35D22";
    ASSERT_TRUE(waitFor([&] {
        return logOf("logs").find(" entries loaded (epoch " + epoch + ")") != std::string::npos;
    })) << logOf("logs");
    // The default Mac's first display holds more than it shows: some windows are parked.
    ASSERT_TRUE(waitFor([&] { return !recordedHomes().empty(); }, 30)) << logOf("logs");
    const std::string log = logOf("logs");
    EXPECT_EQ(log.find("window state memory: " "session epoch unreadable"), std::string::npos);
    EXPECT_EQ(log.find("park/trim refused"), std::string::npos) << log;
}

// A session of a user on the default Mac as it is served, the terminal
// hidden at its start, with the program ended at a random moment of it, by
// SIGKILL and SIGTERM in turn from seed to seed. After a SIGKILL the recovery
// instance, after a SIGTERM the program's own hand-back, leaves no host Space
// and every window on the Desktop the program held it on, inside its
// display's strip band, at the frame it had when that was inside; the
// terminal's windows come out of their containers and it stays hidden.
// KESTRUNE_KILL_SEEDS sets how many moments are tried (3 when unset),
// KESTRUNE_KILL_SEED the first seed (an even one kills).
TEST_F(ProcessLifecycle, ASignalAtAnyMomentOfASessionLeavesEveryWindowOnItsDesktopInView) {
    const char* count = std::getenv("KESTRUNE_KILL_SEEDS");
    const char* first = std::getenv("KESTRUNE_KILL_SEED");
    const int seeds = count ? std::max(1, std::atoi(count)) : 3;
    const std::uint64_t base = first ? std::strtoull(first, nullptr, 10) : std::random_device{}();
    for (int run = 0; run < seeds; ++run) {
        const std::uint64_t seed = base + static_cast<std::uint64_t>(run);
        const bool term = seed % 2 == 1;
        SCOPED_TRACE("KESTRUNE_KILL_SEED=" + std::to_string(seed) + (term ? " (SIGTERM)" : " (SIGKILL)"));
        ASSERT_NO_FATAL_FAILURE(serve(alteredScenario("", "", "session")));
        const pid_t app = startApp("logs");
        ASSERT_FALSE(awaitHostedWindows("logs").empty());
        ASSERT_EQ(daemon_->tool({"app", "hide", "com.example.terminal"}).status, 0);

        // The session, and the kill at a moment from its start to one second after its end.
        std::mt19937_64 random(seed);
        const double fraction = std::uniform_real_distribution<double>(0, 1)(random);
        std::mutex mutex;
        std::condition_variable changed;
        std::optional<std::chrono::steady_clock::time_point> ended;
        bool killed = false;
        Json before;
        const auto start = std::chrono::steady_clock::now();
        // The session's length is known only at its end: the kill waits for the
        // moment its fraction gives of a session of 4 s and one more, at most.
        std::thread killer([&] {
            std::unique_lock lock(mutex);
            const auto planned = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                             std::chrono::duration<double>(fraction * 5.0));
            while (!(ended && (*ended + std::chrono::seconds(1) <= std::chrono::steady_clock::now())) &&
                   std::chrono::steady_clock::now() < planned)
                changed.wait_until(lock, ended ? std::min(planned, *ended + std::chrono::seconds(1)) : planned);
            // A SIGTERM's hand-back moves windows (a hidden application's
            // are staged and sent home): what the program held is read first.
            if (term) before = listed();
            ::kill(app, term ? SIGTERM : SIGKILL);
            killed = true;
        });
        const auto alive = [&] {
            std::lock_guard lock(mutex);
            return !killed;
        };
        for (int i = 0; i < 3 && alive(); ++i) kestrune({"window", "focus-right"});
        if (alive())
            if (const auto tile = focusedTile()) {
                const double x = (*tile)["x"].get<double>() + (*tile)["width"].get<double>() / 2;
                const double y = (*tile)["y"].get<double>() + (*tile)["height"].get<double>() / 2;
                const auto point = [](double px, double py) {
                    return std::to_string(static_cast<long>(px)) + "," + std::to_string(static_cast<long>(py));
                };
                daemon_->tool({"drag", point(x, y), point(x - (*tile)["width"].get<double>(), y), "--mods", "alt-cmd"});
            }
        if (alive()) kestrune({"space", "goto", "2"});
        if (alive()) kestrune({"window", "focus-left"});
        if (alive()) kestrune({"space", "goto", "1"});
        {
            std::lock_guard lock(mutex);
            ended = std::chrono::steady_clock::now();
        }
        changed.notify_all();
        killer.join();
        const Json s1 = term ? before : listed();
        const std::map<std::uint64_t, Json> homes = recordedHomes();
        const std::map<std::uint64_t, std::uint64_t> desktopOf = heldDesktops(s1);
        EXPECT_EQ(reap(app), term ? "status 0" : "signal 9");

        // A SIGTERM's hand-back that is not confirmed (a hidden application's
        // windows kept in their containers while the Desktops change) or that
        // outlasts the bounded fallback on a loaded machine writes no
        // confirmation: the watcher's recovery instance then returns the
        // windows. The exit status still says it was no crash.
        bool recovered = !term;
        if (term) {
            const std::string who = "crash-watcher: Kestrune pid " + std::to_string(app);
            const std::string clean = who + " exited cleanly — no recovery";
            const std::string abnormal = who + " exited abnormally";
            // The watcher notices the exit on its own turn, later under load.
            ASSERT_TRUE(waitFor(
                [&] {
                    const std::string now = logOf("logs");
                    return now.find(clean) != std::string::npos || now.find(abnormal) != std::string::npos;
                },
                60))
                << logOf("logs");
            recovered = logOf("logs").find(abnormal) != std::string::npos;
        }
        if (recovered) {
            const std::string exit = "recover-only: exit status ";
            ASSERT_TRUE(waitFor([&] { return logOf("logs").find(exit) != std::string::npos; }, 90)) << logOf("logs");
        }
        const std::string log = logOf("logs");
        const Json s2 = listed();
        if (!recovered) {
            EXPECT_EQ(log.find("recover-only"), std::string::npos) << log;
            std::size_t returned = 0;
            for (auto at = log.find("exit: returned "); at != std::string::npos; at = log.find("exit: returned ", at + 1))
                ++returned;
            EXPECT_EQ(returned, 1u) << log;
        } else {
            EXPECT_NE(log.find("recover-only: exit status 0 (tile hosts unresolved=false, float host unresolved=false, "
                               "brightness recovered=true, frames recovered=true, snoozes recovered=true)"),
                      std::string::npos)
                << log;
        }
        EXPECT_TRUE(hostSpacesOf(s2).empty()) << s2.dump();
        // The terminal's windows are there, out of their containers, and it stays hidden.
        std::set<std::uint64_t> terminal;
        for (const Json& window : s2["windows"])
            if (window.value("title", "") == "zsh" || window.value("title", "") == "make")
                terminal.insert(window.value("id", 0ull));
        EXPECT_EQ(terminal.size(), 2u) << s2.dump();
        expectOnDesktops(terminal);
        const Json state = Json::parse(daemon_->tool({"state"}).out, nullptr, false);
        bool hidden = false;
        if (state.is_object() && state.contains("apps"))
            for (const Json& each : state["apps"])
                if (each.value("bundle", "") == "com.example.terminal") hidden = each.value("hidden", false);
        EXPECT_TRUE(hidden) << "the terminal stays hidden";
        const auto names = daemon_->tool({"defaults", "read", "org.kestrune.Kestrune", "tileHostOwnedNames"});
        EXPECT_TRUE(names.status == 1 || names.out == "[]\n") << names.out << names.err;
        EXPECT_EQ(log.find("session epoch unreadable"), std::string::npos);
        // Every deferred frame was recovered afterwards.
        const std::string deferred = "; frame recovery deferred reason=";
        for (auto at = log.find(deferred); at != std::string::npos; at = log.find(deferred, at + 1)) {
            const auto begin = log.rfind("tileHost: stale member ", at);
            const std::string member = log.substr(begin, at - begin);
            EXPECT_NE(log.find(member + "; deferred frame recovered", at), std::string::npos) << member << "\n" << log;
        }

        std::map<std::uint64_t, const Json*> frameBefore;
        for (const Json& window : s1["windows"]) frameBefore[window.value("id", 0ull)] = &window["frame"];
        std::map<std::uint64_t, const Json*> displayOf;
        for (const Json& display : s2["displays"])
            for (const Json& desktop : display["desktops"]) displayOf[desktop.get<std::uint64_t>()] = &display;
        for (const Json& window : s2["windows"]) {
            const auto id = window.value("id", 0ull);
            if (!desktopOf.count(id)) continue;
            SCOPED_TRACE("window " + std::to_string(id) + " " + window.dump());
            std::vector<std::uint64_t> desktops;
            for (const Json& space : window["spaces"])
                if (displayOf.count(space.get<std::uint64_t>())) desktops.push_back(space.get<std::uint64_t>());
            EXPECT_EQ(desktops, std::vector<std::uint64_t>{desktopOf.at(id)});
            if (desktops.size() != 1 || !displayOf.count(desktops.front())) continue;
            // The band strips use on macOS 27: the visible frame's width, from
            // below the menu bar down to the display's bottom edge.
            const Json& display = *displayOf.at(desktops.front());
            const Json& visible = display["visibleFrame"];
            const Json& full = display["frame"];
            const auto inside = [&](const Json& frame) {
                return frame[0].get<double>() >= visible[0].get<double>() &&
                       frame[1].get<double>() >= visible[1].get<double>() &&
                       frame[0].get<double>() + frame[2].get<double>() <=
                           visible[0].get<double>() + visible[2].get<double>() &&
                       frame[1].get<double>() + frame[3].get<double>() <= full[1].get<double>() + full[3].get<double>();
            };
            const Json& after = window["frame"];
            EXPECT_TRUE(inside(after)) << display.dump();
            // A SIGTERM meets the program amid its own moves: the hand-back
            // runs after them, so only the kill keeps the frames of the moment.
            if (term || !frameBefore.count(id)) continue;
            const Json& before = *frameBefore.at(id);
            if (inside(before)) {
                EXPECT_EQ(after, before);
            } else {
                const bool sameSize = after[2] == before[2] && after[3] == before[3];
                const bool homeSize = homes.count(id) && after[2] == homes.at(id)[1][0] && after[3] == homes.at(id)[1][1];
                EXPECT_TRUE(sameSize || homeSize) << before.dump();
            }
        }
        // Every other process (the watcher, the recovery instance) ended by
        // itself with status 0. A sanitizer's report ends a process with
        // status 1 and lands in this seed's directory, which the next seed's
        // daemon removes: read here, it names the process and the fault.
        const auto others = reapOthers({app}, 3.0);
        std::string reports;
        for (const std::string& report : sanitizerReports()) reports += report + "\n";
        const auto watcher = watcherPid(log);
        for (const auto& [pid, result] : others)
            EXPECT_EQ(result, "status 0") << (watcher == std::optional(pid) ? "watcher " : "recovery instance ") << pid
                                          << "\n" << reports;
        EXPECT_EQ(reports, "");
        for (pid_t pid : livingChildren())
            if (pid != daemonPid()) ::kill(pid, SIGKILL);
        for (pid_t pid : livingChildren())
            if (pid != daemonPid()) ::waitpid(pid, nullptr, 0);
        if (HasFailure()) break;
    }
}

// A quiet session stopped by SIGTERM: the hosted windows are already inside
// their displays, so the hand-back returns none and moves none; notes.md and
// todo.md, tiled on Desktop 3, keep the native frame they share.
TEST_F(ProcessLifecycle, AQuietSessionStoppedBySigtermKeepsEveryFrame) {
    const pid_t app = startApp("logs");
    ASSERT_FALSE(awaitSettled("logs").empty());
    const Json before = listed();
    ASSERT_EQ(::kill(app, SIGTERM), 0);
    EXPECT_EQ(reap(app), "status 0");
    ASSERT_TRUE(waitFor([&] { return logOf("logs").find("exited cleanly — no recovery") != std::string::npos; }))
        << logOf("logs");
    const std::string log = logOf("logs");
    EXPECT_NE(log.find("exit: returned 0 window(s) on-screen in "), std::string::npos) << log;
    const Json after = listed();
    std::map<std::uint64_t, Json> framesBefore;
    for (const Json& window : before["windows"]) framesBefore[window.value("id", 0ull)] = window["frame"];
    for (const Json& window : after["windows"]) {
        const auto id = window.value("id", 0ull);
        if (!framesBefore.count(id)) continue;
        EXPECT_EQ(window["frame"], framesBefore.at(id)) << "window " << id;
    }
    std::map<std::string, Json> byTitle;
    for (const Json& window : after["windows"]) byTitle[window.value("title", "")] = window["frame"];
    EXPECT_EQ(byTitle["notes.md"], byTitle["todo.md"]) << after.dump();
    reapOthers({app}, 2.0);
}

// A snooze as a new user tries it on the daemon: the window is minimised at
// once and listed as scheduled; with another application in front and its
// Desktop shown, a jump of the clock past the deadline brings it back
// un-minimised, and the list is empty. `kestrune recover` brings a snoozed
// window back at once and answers without a failure text.
TEST_F(ProcessLifecycle, ASnoozedWindowComesBackPastItsDeadlineAndOnRecover) {
    const auto answer = [&](const std::string& words) {
        const std::string command =
            testBinaryDir() + "/kestrune --socket '" + dir() + "/data/Kestrune/control.sock' " + words + " 2>&1";
        std::string text;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char chunk[4096];
            while (const std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) text.append(chunk, n);
            ::pclose(pipe);
        }
        return text;
    };
    // What the simulated Mac holds of the window (a list shows no minimised state).
    const auto minimized = [&](std::uint64_t id) {
        const Json state = Json::parse(daemon_->tool({"state", "--json"}).out, nullptr, false);
        if (state.is_object() && state.contains("apps"))
            for (const Json& app : state["apps"])
                for (const Json& window : app.value("windows", Json::array()))
                    if (window.value("id", 0ull) == id) return window.value("minimized", false);
        return false;
    };
    const pid_t app = startApp("logs");
    ASSERT_FALSE(awaitSettled("logs").empty());

    const std::string snoozed = answer("window snooze 101 20m");
    EXPECT_NE(snoozed.find("101"), std::string::npos) << snoozed;
    EXPECT_TRUE(waitFor([&] { return minimized(101); }, 5)) << listed().dump();
    // The record reads "scheduled" once the minimise it asked for is confirmed.
    EXPECT_TRUE(waitFor([&] { return answer("window snoozes").find("scheduled") != std::string::npos; }, 10))
        << answer("window snoozes") << logOf("logs");
    ASSERT_EQ(daemon_->tool({"app", "activate", "com.example.calculator"}).status, 0);
    ASSERT_EQ(daemon_->tool({"clock", "jump", "1200"}).status, 0);
    EXPECT_TRUE(waitFor([&] { return !minimized(101); }, 10)) << logOf("logs");
    EXPECT_TRUE(waitFor([&] { return answer("window snoozes").find("101") == std::string::npos; }, 5))
        << answer("window snoozes") << logOf("logs");

    EXPECT_NE(answer("window snooze 102 1h").find("102"), std::string::npos);
    EXPECT_TRUE(waitFor([&] { return minimized(102); }, 5)) << listed().dump();
    const std::string recovered = answer("recover");
    EXPECT_EQ(recovered.find("recovery unconfirmed"), std::string::npos) << recovered << logOf("logs");
    EXPECT_TRUE(waitFor([&] { return !minimized(102); }, 5)) << listed().dump();
    ::kill(app, SIGTERM);
    reap(app);
    reapOthers({app}, 2.0);
}

// The scratchpad with its Labs switch on, as a new user tries it: the focused
// window goes into a container of its own and comes back from the shown
// shelf; a quit with a hidden member returns it to its Desktop and leaves no
// scratchpad container.
// Off for now: run alone it sometimes finds the member unfocused after the
// toggle that shows the shelf, and not yet known why.
TEST_F(ProcessLifecycle, TheEmptyScratchpadSlidesInUnderThePointerAndAClickAnywhereSlidesItOut) {
    const std::string backdropPrefix = hostPrefix + "scratchpad.backdrop.";
    ASSERT_EQ(daemon_->tool({"defaults", "write", "org.kestrune.Kestrune", "labsScratchpadEnabled", "true"}).status, 0);
    const auto backdropContainers = [&] {
        std::size_t count = 0;
        const Json list = listed();
        if (!list.is_object()) return count;
        for (const Json& container : list.value("containers", Json::array()))
            count += container.value("name", "").rfind(backdropPrefix, 0) == 0;
        return count;
    };
    const auto logged = [&](const std::string& text) { return logOf("shelf").find(text) != std::string::npos; };
    ASSERT_EQ(daemon_->tool({"move", "700,500"}).status, 0);
    const pid_t app = startApp("shelf");
    ASSERT_FALSE(awaitSettled("shelf").empty());

    EXPECT_EQ(kestrune({"scratchpad", "toggle"}), 0);
    EXPECT_TRUE(waitFor([&] { return logged("scratchpad: shown on 37D8832A members=0"); })) << logOf("shelf");
    EXPECT_TRUE(waitFor([&] { return backdropContainers() == 1; })) << listed().dump();
    // A click passes through a panel while it is still transparent: the slide ends first.
    const auto backdropOpaque = [&] {
        const Json list = listed();
        if (!list.is_object()) return false;
        for (const Json& window : list.value("windows", Json::array()))
            if (window.value("title", "") == "Scratchpad" && window.value("owner", "") == "panel")
                return window.value("alpha", 0.0) == 1.0 && window.value("onScreen", false);
        return false;
    };
    EXPECT_TRUE(waitFor(backdropOpaque)) << listed().dump();

    ASSERT_EQ(daemon_->tool({"click", "300,400"}).status, 0);
    EXPECT_TRUE(waitFor([&] { return logged("INFO  scratchpad: hidden"); })) << logOf("shelf");
    EXPECT_TRUE(waitFor([&] { return logged("scratchpad: hide refocus \u2192 wid="); })) << logOf("shelf");

    EXPECT_EQ(kestrune({"scratchpad", "cycle-backdrop"}), 0);
    EXPECT_TRUE(waitFor([&] { return logged("scratchpad: backdrop opacity 0.6"); })) << logOf("shelf");
    EXPECT_TRUE(waitFor([&] { return readWhole(dir() + "/config.toml").find("backdrop-opacity = 0.6") != std::string::npos; }))
        << readWhole(dir() + "/config.toml");

    ASSERT_EQ(::kill(app, SIGTERM), 0);
    EXPECT_EQ(reap(app), "status 0");
    EXPECT_LE(backdropContainers(), 1u) << "at most the backdrop's empty container";
    reapOthers({app}, 2.0);
}

TEST_F(ProcessLifecycle, AScratchpadMemberComesBackByItsCommandAndAtAQuit) {
    const std::string shelfPrefix = hostPrefix + "scratchpad.";
    ASSERT_EQ(daemon_->tool({"defaults", "write", "org.kestrune.Kestrune", "labsScratchpadEnabled", "true"}).status, 0);
    const auto focused = [&]() -> std::optional<std::uint64_t> {
        const std::string command = testBinaryDir() + "/kestrune --json --socket '" + dir() +
                                    "/data/Kestrune/control.sock' window focused 2>/dev/null";
        std::string text;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char chunk[4096];
            while (const std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) text.append(chunk, n);
            ::pclose(pipe);
        }
        const Json reply = Json::parse(text, nullptr, false);
        if (!reply.is_object() || !reply.contains("data") || !reply["data"].is_object()) return std::nullopt;
        const Json& data = reply["data"];
        // The system's focus: a shown shelf's member is on no canvas the query reports.
        if (data.contains("systemFocusedWindowID") && data["systemFocusedWindowID"].is_number_unsigned())
            return data["systemFocusedWindowID"].get<std::uint64_t>();
        if (data.contains("windowID")) return data["windowID"].get<std::uint64_t>();
        if (data.contains("window") && data["window"].is_object() && data["window"].contains("windowID"))
            return data["window"]["windowID"].get<std::uint64_t>();
        return std::nullopt;
    };
    // The windows in a scratchpad container.
    const auto onShelf = [&] {
        const Json list = listed();
        std::set<std::uint64_t> shelves;
        for (const Json& container : list["containers"])
            if (const std::string name = container.value("name", "");
                name.rfind(shelfPrefix, 0) == 0 && name.rfind(shelfPrefix + "backdrop.", 0) != 0)
                shelves.insert(container.value("id", 0ull));
        std::set<std::uint64_t> out;
        for (const Json& window : list["windows"])
            for (const Json& space : window["spaces"])
                if (shelves.count(space.get<std::uint64_t>())) out.insert(window.value("id", 0ull));
        return out;
    };
    const auto shelfContainers = [&] {
        std::size_t count = 0;
        // The list is kept: a loop over a member of a temporary would read freed memory.
        const Json list = listed();
        if (!list.is_object()) return count;
        for (const Json& container : list.value("containers", Json::array())) {
            const std::string name = container.value("name", "");
            count += name.rfind(shelfPrefix, 0) == 0 && name.rfind(shelfPrefix + "backdrop.", 0) != 0;
        }
        return count;
    };
    const pid_t app = startApp("logs");
    ASSERT_FALSE(awaitSettled("logs").empty());
    const auto member = focused();
    ASSERT_TRUE(member) << logOf("logs");

    EXPECT_EQ(kestrune({"scratchpad", "move"}), 0);
    EXPECT_TRUE(waitFor([&] { return onShelf() == std::set<std::uint64_t>{*member}; }, 10)) << listed().dump();
    EXPECT_TRUE(waitFor([&] { return focused() && *focused() != *member; }, 5)) << "the Desktop's next window";
    EXPECT_EQ(kestrune({"scratchpad", "toggle"}), 0);
    EXPECT_TRUE(waitFor([&] { return focused() == member; }, 5)) << logOf("logs");
    EXPECT_EQ(kestrune({"scratchpad", "move"}), 0);
    EXPECT_TRUE(waitFor([&] { return onShelf().empty(); }, 10)) << listed().dump();
    EXPECT_NE(logOf("logs").find("scratchpad: -wid=" + std::to_string(*member)), std::string::npos) << logOf("logs");

    // Sent again and left hidden: the quit brings it back.
    EXPECT_TRUE(waitFor([&] { return focused() == member; }, 5));
    EXPECT_EQ(kestrune({"scratchpad", "move"}), 0);
    EXPECT_TRUE(waitFor([&] { return onShelf() == std::set<std::uint64_t>{*member}; }, 10)) << listed().dump();
    ASSERT_EQ(::kill(app, SIGTERM), 0);
    EXPECT_EQ(reap(app), "status 0");
    ASSERT_TRUE(waitFor([&] { return logOf("logs").find("exited cleanly — no recovery") != std::string::npos; }))
        << logOf("logs");
    EXPECT_EQ(shelfContainers(), 0u) << listed().dump();
    expectOnDesktops({*member});
    reapOthers({app}, 2.0);
}

}  // namespace
}  // namespace kestrune
