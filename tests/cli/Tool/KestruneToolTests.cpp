// The kestrune executable end to end: arguments in, exit status and output out,
// against a throwaway control socket served by the test.

#include "tests/TestPaths.hpp"
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Status stays -1 when the tool could not be started or was ended by a signal, so it matches no
// exit status a test expects. The seconds are real time, from just before the start until the
// process has been waited for.
struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
    double seconds = 0;
};

// Reads until end of file, which comes once every copy of the pipe's write end is closed. The
// caller must close its own copy first, or this would wait forever.
std::string drain(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, size_t(n));
    return text;
}

// Runs the tool with the arguments and extra environment entries ("NAME=value").
ToolRun runTool(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {}) {
    const std::string binary = testBinaryDir() + "/kestrune";
    // Owns the characters that argv points to. The pointers are taken once the vector is full,
    // because growing it could move the strings. The environment below is built in the same way.
    std::vector<std::string> argStorage = {binary};
    argStorage.insert(argStorage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStorage) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStorage;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        // Keeps the caller's own socket and configuration away from the tool, so a running
        // Kestrune or a personal config cannot change a result. A test can still set both through
        // extraEnv, which is added after this filter.
        if (entry.starts_with("KESTRUNE_SOCKET=") || entry.starts_with("KESTRUNE_CONFIG=")) continue;
        envStorage.push_back(entry);
    }
    envStorage.insert(envStorage.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (auto& e : envStorage) envp.push_back(e.data());
    envp.push_back(nullptr);

    int outPipe[2], errPipe[2];
    EXPECT_EQ(::pipe(outPipe), 0);
    EXPECT_EQ(::pipe(errPipe), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The tool's output and error streams become the write ends of the two pipes. The read ends
    // are closed in the child, as they belong to the test.
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    ToolRun run;
    // posix_spawn returns the error number itself. The failure is recorded and the test goes on
    // with a status of -1.
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << binary;
        return run;
    }
    // Small outputs: read stderr after stdout is closed.
    run.out = drain(outPipe[0]);
    // Not read until stdout has ended, so what the tool writes here must fit in the pipe's buffer.
    // With more, the tool would wait for room while the test waits for stdout.
    run.err = drain(errPipe[0]);
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    // Waits after both pipes are read: a tool blocked on a full pipe would not exit, and waiting
    // for it first would hang.
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run;
}

// A control socket in a fresh folder that answers each connection with the given
// reply (or, with no reply, reads and keeps quiet until the client leaves).
class FakeServer {
public:
    // Binds and listens before the thread starts and before the constructor returns, so a tool run
    // right afterwards finds the socket ready.
    explicit FakeServer(std::optional<std::string> reply) : reply_(std::move(reply)) {
        // A writable array, because mkdtemp puts the real name in place of the X's. The short
        // folder keeps the whole path within the small fixed size of sun_path.
        char pattern[] = "/tmp/kestrune-tool-XXXXXX";
        folder_ = ::mkdtemp(pattern);
        path_ = folder_ + "/control.sock";
        // Close-on-exec, so the tools the tests start do not inherit the listening socket.
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Copies at most one byte less than the field holds. The address was zeroed, so the path
        // stays terminated.
        std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(fd_, 4), 0);
        thread_ = std::thread([this] { serve(); });
    }
    // The order matters: the thread still polls fd_ until it has been joined, so the socket is
    // closed after that. The join can take about 50 ms, the length of one poll.
    ~FakeServer() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
        fs::remove_all(folder_);
    }
    const std::string& path() const { return path_; }
    // The last request line received, without its line feed. It is stored before the reply goes
    // out, so once a tool has had its reply this returns that tool's request.
    std::string request() {
        std::lock_guard lock(mutex_);
        return request_;
    }

private:
    // Runs on the server's own thread and handles one client at a time.
    void serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // A short wait instead of a blocking accept, so that stop_ is looked at again even
            // when no client comes.
            if (::poll(&p, 1, 50) <= 0) continue;
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) continue;
            // Filled byte by byte up to the line feed, which ends a request. A client that leaves
            // early leaves what it had sent so far.
            std::string line;
            char c;
            while (::read(client, &c, 1) == 1 && c != '\n') line.push_back(c);
            {
                std::lock_guard lock(mutex_);
                request_ = line;
            }
            if (reply_) {
                const std::string out = *reply_ + "\n";
                (void)!::write(client, out.data(), out.size());
            } else {
                // The read blocks until the client sends something or leaves, and stop_ is looked
                // at between reads. The client must therefore be gone before the server is
                // destroyed, which holds here because runTool waits for the tool to exit.
                while (!stop_ && ::read(client, &c, 1) > 0) {
                }
            }
            ::close(client);
        }
    }

    std::optional<std::string> reply_;
    std::string folder_;
    std::string path_;
    int fd_ = -1;
    // Atomic because the destructor sets it while the server thread reads it.
    std::atomic<bool> stop_ = false;
    std::mutex mutex_;
    std::string request_;
    std::thread thread_;
};

// No server runs here, so these commands must answer without a control socket. Wrong arguments
// give status 2, while a command that fails later gives 1 in the tests below.
TEST(KestruneTool, OfflineCommandsAndUsageErrors) {
    const ToolRun usage = runTool({"window", "send", "0"});
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.err, "`send` target must be 1-9, next, or prev, got \"0\"\n");
    EXPECT_EQ(usage.out, "");

    const ToolRun version = runTool({"ping", "--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "kestrune 0.1.0\n");

    const ToolRun list = runTool({"action", "list"});
    EXPECT_EQ(list.status, 0);
    // Counts the lines of the list, so adding or removing an action means changing this number.
    EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 104);
    EXPECT_TRUE(list.out.starts_with("scrollLeft\n"));

    // KESTRUNE_CONFIG names the file itself, while XDG_CONFIG_HOME names a folder to which
    // kestrune/config.toml is added. The second check depends on runTool having dropped any
    // inherited KESTRUNE_CONFIG.
    EXPECT_EQ(runTool({"config", "path"}, {"KESTRUNE_CONFIG=/etc/k.toml"}).out, "/etc/k.toml\n");
    EXPECT_EQ(runTool({"config", "path"}, {"XDG_CONFIG_HOME=/cfg"}).out, "/cfg/kestrune/config.toml\n");

    const ToolRun help = runTool({});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("usage: kestrune")) << help.out;
}

TEST(KestruneTool, NeverHangsWhenNobodyAnswers) {
    const ToolRun missing = runTool({"ping"}, {"KESTRUNE_SOCKET=/tmp/kestrune-no-such-dir/control.sock"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "kestrune: no control socket at /tmp/kestrune-no-such-dir/control.sock (is Kestrune running?)\n");

    // A relative path is refused for its form, with a message of its own, and not reported as a
    // missing socket.
    const ToolRun unusable = runTool({"ping"}, {"KESTRUNE_SOCKET=relative.sock"});
    EXPECT_EQ(unusable.status, 1);
    EXPECT_EQ(unusable.err, "kestrune: control: KESTRUNE_SOCKET unusable (must be absolute, < 104 bytes): relative.sock\n");

    // A socket file that nobody listens on any more.
    const std::string stale = fs::temp_directory_path() / ("kestrune-stale-" + std::to_string(::getpid()) + ".sock");
    {
        // bind creates the file and close leaves it behind, so a later connect finds a socket file
        // but is refused. The pid in the name keeps test processes that run side by side apart.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, stale.c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    const ToolRun refused = runTool({"--socket", stale, "ping"});
    fs::remove(stale);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "kestrune: connection refused at " + stale + " (is Kestrune running?)\n");

    // Accepts the connection and reads the request but sends nothing, so it is the tool's own
    // timeout that has to end the wait.
    FakeServer silent(std::nullopt);
    const ToolRun quiet = runTool({"ping", "--timeout", "0.3"}, {"KESTRUNE_SOCKET=" + silent.path()});
    EXPECT_EQ(quiet.status, 1);
    EXPECT_EQ(quiet.err, "kestrune: no reply from " + silent.path() + " within 0.3 s\n");
    EXPECT_LT(quiet.seconds, 20.0);  // bounded by the timeout, not by the server
}

TEST(KestruneTool, SendsOneRequestAndPrintsTheReply) {
    const std::string reply = R"({"data":{"changed":true,"command":"sendToSpace.4.follow"},"id":"x","ok":true,"v":1})";
    FakeServer server(reply);
    const ToolRun readable = runTool({"--socket", server.path(), "window", "send", "4", "--follow"});
    EXPECT_EQ(readable.status, 0) << readable.err;
    EXPECT_EQ(readable.out, "sendToSpace.4.follow: changed\n");
    // The id after "cli-" is not known in advance, so the text before and after it is compared.
    // The end shows that `window send 4 --follow` turned into the single command
    // sendToSpace.4.follow.
    const std::string request = server.request();
    EXPECT_TRUE(request.starts_with(R"({"id":"cli-)")) << request;
    EXPECT_TRUE(request.ends_with(R"(","method":"action.perform","params":{"command":"sendToSpace.4.follow"},"v":1})"))
        << request;

    // The server gives the same reply to any request, so this prints the sendToSpace reply
    // although another action was sent. With --json the reply must come through unchanged.
    const ToolRun json = runTool({"--json", "--socket", server.path(), "action", "scrollLeft"});
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(json.out, reply + "\n");

    // The reply's "explicit" is false, which is what the readable form shows as "(default)".
    FakeServer config(
        R"({"data":{"defaultValue":8,"explicit":false,"key":"layout.inner-gap","value":8},"id":"x","ok":true,"v":1})");
    const ToolRun get = runTool({"--socket", config.path(), "config", "get", "layout.inner-gap"});
    EXPECT_EQ(get.status, 0) << get.err;
    EXPECT_EQ(get.out, "layout.inner-gap = 8  (default)\n");
}

TEST(KestruneTool, FailsOnErrorRepliesAndUnreadableData) {
    // The raw string has the delimiter x because the message contains a closing bracket followed
    // by a quote, which would end a plain one.
    FakeServer notReady(
        R"x({"error":{"code":"notReady","message":"window manager not started (Accessibility not granted?)"},"id":"x","ok":false,"v":1})x");
    const ToolRun error = runTool({"--socket", notReady.path(), "tiling", "toggle"});
    EXPECT_EQ(error.status, 1);
    EXPECT_EQ(error.err, "kestrune: notReady: window manager not started (Accessibility not granted?)\n");

    // The two literals join into one line, as a reply must be. It says "ok" is true, so the
    // failure has to come from reading the data, and the tool must report that instead of printing
    // a window.
    FakeServer badWindow(
        R"({"data":{"window":{"windowID":-1,"app":"A","title":"t","displayUUID":"D","spaceID":1,"isFocused":true,)"
        R"("isFloating":false,"frame":{"x":0,"y":0,"width":1,"height":1}}},"id":"x","ok":true,"v":1})");
    const ToolRun unreadable = runTool({"--socket", badWindow.path(), "window", "focused"});
    EXPECT_EQ(unreadable.status, 1);
    EXPECT_TRUE(unreadable.err.starts_with("kestrune: unreadable reply: ")) << unreadable.err;
}

}  // namespace

TEST(KestruneTool, ConfigInitWritesTheTemplateOnceAndCheckReadsIt) {
    const fs::path dir = fs::temp_directory_path() / ("kestrune-tool-config-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same pid may have left, since init refuses to write over
    // an existing file.
    fs::remove_all(dir);
    const std::string file = (dir / "kestrune" / "config.toml").string();
    const std::vector<std::string> env = {"KESTRUNE_CONFIG=" + file};

    // Printing must leave the disk alone. The text is kept to compare with what init writes next.
    const ToolRun printed = runTool({"config", "init", "--stdout"}, env);
    EXPECT_EQ(printed.status, 0);
    EXPECT_FALSE(fs::exists(file));

    // Neither the folder nor its parent exists yet, so init has to create both before it can write
    // the file.
    const ToolRun init = runTool({"config", "init"}, env);
    EXPECT_EQ(init.status, 0) << init.err;
    std::ifstream written(file);
    const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, printed.out);

    const ToolRun again = runTool({"config", "init"}, env);
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("already exists"), std::string::npos) << again.err;

    // With no path given, check reads the file KESTRUNE_CONFIG names, so the template itself must
    // pass.
    const ToolRun check = runTool({"config", "check"}, env);
    EXPECT_EQ(check.status, 0) << check.out << check.err;

    const std::string broken = (dir / "broken.toml").string();
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the tool reads it.
    std::ofstream(broken) << "[layout\n";
    const ToolRun bad = runTool({"config", "check", broken});
    EXPECT_EQ(bad.status, 1);
    EXPECT_TRUE(bad.out.starts_with(broken + ":1:")) << bad.out;
    EXPECT_NE(bad.out.find(": error: "), std::string::npos) << bad.out;

    // A path named on the command line must exist. A missing file counts as a failure, not as an
    // empty configuration.
    EXPECT_EQ(runTool({"config", "check", (dir / "missing.toml").string()}).status, 1);
    fs::remove_all(dir);
}
