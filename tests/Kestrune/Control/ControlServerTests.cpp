/*
 * Runs a real control server on a Unix socket in a temporary folder and checks what clients, the
 * log and the file system see of it. The fixture runs the main queue on its own thread, where
 * requests are routed, while the test thread sends JSON lines through blocking clients and
 * compares the replies. Server and client act at different times, so tests poll the engine's
 * connection and request counters with `eventually` or drain the main queue before they read
 * shared results. Router handlers are set before `start()`, so that no request meets a
 * half-assigned one. The last test drives the command-line tool as a child process against the
 * same server.
 */
#include "tests/TestPaths.hpp"
#include "Kestrune/Control/ControlRouter.hpp"
#include "Kestrune/Control/ControlServer.hpp"
#include "KestruneControl/Log/Logger.hpp"
#include "KestruneControl/Wire/ControlReplyBuilder.hpp"
#include "Platform/Queue/AsioMainQueue.hpp"

#include "ControlTestClient.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <thread>

namespace kestrune {
namespace {

using testing::ControlTestClient;
using testing::pingLine;

// mkdtemp writes the final name over the X's, so the pattern has to be a writable array and not a
// string literal. The short prefix matters too: 15 bytes here plus 13 for "/control.sock" give 28,
// far below the length limit on socket paths.
std::string makeTempDir() {
    char pattern[] = "/tmp/kcs-XXXXXX";
    return ::mkdtemp(pattern);
}

// Generous: a sanitized build on a loaded two-core machine can take seconds.
template <class Predicate>
bool eventually(Predicate predicate, double seconds = 30) {
    // The steady clock keeps a change of the wall clock from shortening or stretching the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (predicate()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // One last look, for a condition that came true during the final sleep. It also means that a
    // wait of zero seconds still tests the predicate once.
    return predicate();
}

// A socket file with nothing listening behind it.
void leaveDeadSocket(const std::string& path) {
    // bind() creates the file and close() does not remove it, so the path stays behind as a socket
    // that refuses connections, as after a crash.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

// The bracketed results are no ids the tests use, so a failed comparison shows whether the reply
// was unreadable or just lacked a string id. The id is copied out because the pointer leads into
// the local `json`.
std::string idOf(const std::string& reply) {
    const auto json = WireCoder::decode(reply);
    if (!json) return "<not JSON>";
    const JSONValue* id = json->find("id");
    return id && id->asString() ? *id->asString() : "<none>";
}

// Gives "<ok>" whenever no error code is found, which includes text that does not decode. A test
// that needs proof of a real reply checks `idOf` as well.
std::string codeOf(const std::string& reply) {
    const auto json = WireCoder::decode(reply);
    const JSONValue* error = json ? json->find("error") : nullptr;
    return error && error->find("code") ? error->find("code")->asString()->c_str() : "<ok>";
}

// Members are initialised in the order they are declared, and later ones use earlier ones:
// `socket` needs `dir`, the thread needs `queue`, the router needs `logger`. Keep that order when
// adding fields. GoogleTest builds a new fixture for each test, so the folder, log and queue are
// not shared between tests.
struct ServerTest : ::testing::Test {
    std::string dir = makeTempDir();
    std::string socket = dir + "/control.sock";
    // Sends the logger's stderr output to /dev/null to keep expected errors out of the test
    // output. The tests read the lines back through `tailSnapshot()` instead.
    Logger logger{[] {
        LoggerOptions options;
        options.stderrFD = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        return options;
    }()};
    AsioMainQueue queue;
    std::thread mainThread{[this] { queue.run(); }};
    ControlRouter router{logger};
    std::unique_ptr<ControlServer> server;

    // The server goes first, while the main queue it posts to is still running. The queue must be
    // stopped before the join, since the thread sits in `queue.run()`, and the join must come
    // before the members are destroyed, because destroying a joinable std::thread ends the
    // process. The folder goes last, when nothing uses the socket in it.
    ~ServerTest() override {
        server.reset();
        queue.stop();
        mainThread.join();
        std::filesystem::remove_all(dir);
    }

    // Sets just the socket path and leaves the other fields at their defaults, so the real
    // environment of whoever runs the tests plays no part.
    ControlPaths::Environment environment() const {
        ControlPaths::Environment e;
        e.kestruneSocket = socket;
        return e;
    }

    // Can be called repeatedly in one test: the assignment destroys the previous server before the
    // new one starts. On return the attempt to listen has succeeded or failed, so callers can
    // check `listening()` without polling.
    void start(ControlPaths::Environment e) {
        server = std::make_unique<ControlServer>(router, queue, logger, std::move(e));
        server->start();
        // The engine's queue is serial: this waits for the start posted before it.
        if (server->engine()) server->engine()->isRunning();
        drainMainQueue();
    }
    void start() { start(environment()); }
    // A missing server, a server without an engine and an engine that is not running all count as
    // not listening.
    bool listening() const { return server && server->engine() && server->engine()->isRunning(); }

    // Waits for the work already posted to the main queue (log lines, routing).
    void drainMainQueue() {
        // The task may hold `done` by reference because this function does not return until the
        // task has run. Calling it from the main queue would deadlock, as the task would wait
        // behind its own caller.
        std::promise<void> done;
        queue.async([&] { done.set_value(); });
        done.get_future().wait();
    }

    // Drains first so that lines still on their way are included. The snapshot is not cleared, so
    // errors from earlier starts in the same test stay in it; callers look at the last line or
    // compare with an earlier count.
    std::vector<std::string> errorLines() {
        drainMainQueue();
        std::vector<std::string> lines;
        for (const auto& line : logger.tailSnapshot())
            if (line.find("ERROR") != std::string::npos) lines.push_back(line);
        return lines;
    }

    // Gives nothing both when the request cannot be sent and when no reply comes, so callers can
    // treat either as a failed round trip.
    std::optional<std::string> ping(ControlTestClient& client, std::string_view id) {
        if (!client.send(pingLine(id) + "\n")) return std::nullopt;
        return client.readLine();
    }

    // A client that never read is dropped short of everything it asked for,
    // and the server goes on serving others.
    void expectDroppedAndStillServing(ControlTestClient& client) {
        // The drop has to be seen before the first read. Reading earlier would empty the socket,
        // make room for more replies and turn this into a client that does read.
        ASSERT_TRUE(eventually([&] { return server->engine()->connectionCount() == 0; }));
        const auto received = client.readToEnd();
        ASSERT_TRUE(received);
        // 12 MiB is what four replies of 3 MiB add up to, so anything less shows that the replies
        // were cut short. The test with small replies asks for up to 16 MiB and passes through the
        // same bound.
        EXPECT_LT(received->size(), std::size_t{12} << 20);
        ControlTestClient other(socket);
        EXPECT_EQ(idOf(ping(other, "still").value_or("")), "still");
    }
};

TEST_F(ServerTest, AnswersEachLineOnceAndInOrder) {
    start();
    ASSERT_TRUE(listening());
    struct stat info {};
    ASSERT_EQ(::lstat(socket.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries, leaving the permissions: read
    // and write for the owner, nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    ControlTestClient client(socket);
    ASSERT_TRUE(client.connected());
    // Two in one write, an empty line, a CR before the LF, and one line cut in pieces.
    ASSERT_TRUE(client.send(pingLine("a") + "\n\n" + pingLine("b") + "\r\n"));
    // Sent a byte at a time, so the server has to gather one line over many reads.
    const std::string split = pingLine("c") + "\n";
    for (char byte : split) ASSERT_TRUE(client.send(std::string_view(&byte, 1)));
    // Three replies for four line feeds: had the empty line been answered, its reply would turn up
    // where "b" is expected.
    for (const char* id : {"a", "b", "c"}) {
        const auto reply = client.readLine();
        ASSERT_TRUE(reply);
        EXPECT_EQ(idOf(*reply), id);
        EXPECT_EQ(codeOf(*reply), "<ok>");
    }
    // Bad input gets an error line, not silence.
    ASSERT_TRUE(client.send("\x01\xff garbage\n"));
    EXPECT_EQ(codeOf(client.readLine().value_or("")), "parseError");
    // A client's bad input is answered to that client and does not count as a server error in the
    // log.
    EXPECT_TRUE(errorLines().empty());
}

TEST_F(ServerTest, OverlongLineIsRefusedThenTheConnectionCloses) {
    start();
    ControlTestClient client(socket);
    // One byte over the cap: 1048577 where 1048576 is allowed.
    const std::string huge(ControlServerEngine::maxLineBytes + 1, 'x');
    // The ping behind the long line must go unanswered. `readToEnd` below would return its reply
    // if the server went on reading lines after the refusal.
    ASSERT_TRUE(client.send(huge + "\n" + pingLine("after") + "\n"));
    EXPECT_EQ(client.readLine(), R"({"error":{"code":"tooLarge","message":"request exceeds 1048576 bytes"},"ok":false,"v":1})");
    EXPECT_EQ(client.readToEnd(), "");

    // A line of exactly the cap is still served.
    ControlTestClient other(socket);
    std::string atCap = pingLine("cap");
    // The padding goes in front of the closing brace. Its key and opening quote take 8 bytes and
    // the closing quote 1, hence the 9: the ping is 34 bytes, so 1048576 - 34 - 9 = 1048533
    // letters fill the line to exactly the cap.
    atCap.insert(atCap.size() - 1, R"(,"pad":")" + std::string(ControlServerEngine::maxLineBytes - atCap.size() - 9, 'p') + "\"");
    ASSERT_EQ(atCap.size(), static_cast<std::size_t>(ControlServerEngine::maxLineBytes));
    ASSERT_TRUE(other.send(atCap + "\n"));
    EXPECT_EQ(idOf(other.readLine().value_or("")), "cap");
}

TEST_F(ServerTest, SeventeenOutstandingRequestsCloseTheConnection) {
    start();
    ControlTestClient client(socket);
    std::string burst;
    for (int i = 0; i < 17; ++i) burst += pingLine(std::to_string(i)) + "\n";
    ASSERT_TRUE(client.send(burst));
    // Empty means that not even the first sixteen requests are answered once the seventeenth
    // arrives in the same burst.
    EXPECT_EQ(client.readToEnd(), "");
    // Requests of a closed connection must still be counted off, or the counter would stay above
    // zero for good.
    EXPECT_TRUE(eventually([&] { return server->engine()->outstandingRequests() == 0; }));

    // Sixteen are fine.
    ControlTestClient sixteen(socket);
    burst.clear();
    for (int i = 0; i < 16; ++i) burst += pingLine(std::to_string(i)) + "\n";
    ASSERT_TRUE(sixteen.send(burst));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(idOf(sixteen.readLine().value_or("")), std::to_string(i));
}

TEST_F(ServerTest, ThirtyThirdClientIsBusy) {
    start();
    std::vector<std::unique_ptr<ControlTestClient>> clients;
    for (int i = 0; i < 32; ++i) {
        clients.push_back(std::make_unique<ControlTestClient>(socket));
        // The round trip proves that the server has taken this client. A successful connect alone
        // does not, since the kernel completes it while the connection still waits in the listen
        // backlog.
        ASSERT_TRUE(ping(*clients.back(), "hello"));
    }
    ControlTestClient extra(socket);
    // The extra client sends nothing: the refusal comes unasked and is followed by the close.
    EXPECT_EQ(extra.readToEnd(), R"({"error":{"code":"busy","message":"too many connections"},"ok":false,"v":1})"
                                 "\n");
    clients.front()->close();
    // The server notices the close in its own time. Connecting before the count falls to 31 could
    // get the next client refused as well.
    ASSERT_TRUE(eventually([&] { return server->engine()->connectionCount() == 31; }));
    ControlTestClient next(socket);
    EXPECT_EQ(idOf(ping(next, "in").value_or("")), "in");
}

TEST_F(ServerTest, ReaderThatNeverReadsIsDroppedPast8MiB) {
    // Each reply is 3 MiB; four of them cannot all wait for a client that never reads.
    router.configReload = [](const ControlRouter::Id&) { return ControlReply{std::string(3 << 20, 'r')}; };
    start();
    ControlTestClient client(socket);
    // Taken by the server first: before, its count is none too, and a client
    // that then reads to the end is rightly never dropped.
    ASSERT_TRUE(eventually([&] { return server->engine()->connectionCount() == 1; }));
    // In one write: the connection may be dropped before a later one.
    std::string requests;
    // Four requests are far below the limit of sixteen, so a drop here comes from the unread
    // bytes: 4 × 3 MiB = 12 MiB against a limit of 8 MiB.
    for (int i = 0; i < 4; ++i) requests += R"({"v":1,"method":"config.reload"})" "\n";
    ASSERT_TRUE(client.send(requests));
    expectDroppedAndStillServing(client);
}

TEST_F(ServerTest, ClientThatKeepsAskingAndNeverReadsIsDroppedOnlyPast8MiB) {
    // Replies of 256 KiB, sixteen at a time, written by the main thread until
    // the socket is full; the later ones wait unwritten. Four MiB of them are
    // kept; the next round takes the unwritten bytes past the limit.
    constexpr std::size_t replyBytes = std::size_t{256} << 10;
    router.configReload = [](const ControlRouter::Id&) { return ControlReply{std::string(replyBytes, 'r')}; };
    start();
    ControlTestClient client(socket);
    ASSERT_TRUE(eventually([&] { return server->engine()->connectionCount() == 1; }));
    std::string round;
    for (int i = 0; i < 16; ++i) round += R"({"v":1,"method":"config.reload"})" "\n";
    // A failed send ends the loop early without failing the test, because the server may already
    // have dropped the client by then.
    for (int i = 0; i < 4 && client.send(round); ++i) {
        // Each round starts with no request outstanding. Otherwise a second batch of sixteen could
        // break the request limit and close the connection for the wrong reason.
        ASSERT_TRUE(eventually([&] { return server->engine()->outstandingRequests() == 0; }));
        // After one round 16 × 256 KiB = 4 MiB are owed, half the limit, so the client must still
        // be connected.
        if (i == 0) {
            EXPECT_EQ(server->engine()->connectionCount(), 1u);
        }
    }
    expectDroppedAndStillServing(client);
}

TEST_F(ServerTest, RepliesLargerThanTheSocketTakesAreFinishedInTheOrderOfTheirRequests) {
    // The main thread writes what the socket takes of each reply; the server's
    // queue writes the rest as the client reads, and later replies wait behind.
    int reloads = 0;
    router.configReload = [&](const ControlRouter::Id&) {
        return ControlReply{std::string(std::size_t{1} << 20, static_cast<char>('a' + reloads++))};
    };
    start();
    ControlTestClient client(socket);
    std::string burst;
    for (int i = 0; i < 3; ++i)
        burst += std::string(R"({"v":1,"method":"config.reload"})") + "\n" + pingLine(std::to_string(i)) + "\n";
    // All six requests go out before the first read, so the pings are queued behind large replies
    // that the socket cannot take whole.
    ASSERT_TRUE(client.send(burst));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto big = client.readLine();
        ASSERT_TRUE(big);
        EXPECT_EQ(*big, std::string(std::size_t{1} << 20, static_cast<char>('a' + i)));
        EXPECT_EQ(idOf(client.readLine().value_or("")), std::to_string(i));
    }
    EXPECT_TRUE(eventually([&] { return server->engine()->outstandingRequests() == 0; }));
}

TEST_F(ServerTest, ClientsThatLeaveWhileTheirRepliesAreWrittenLeaveTheServerServing) {
    // Each reply is more than the socket takes, and its client goes after the
    // first bytes: the close meets the main thread or the queue writing.
    router.configReload = [](const ControlRouter::Id&) { return ControlReply{std::string(std::size_t{1} << 20, 'r')}; };
    start();
    for (int i = 0; i < 20; ++i) {
        ControlTestClient client(socket);
        ASSERT_TRUE(client.send(R"({"v":1,"method":"config.reload"})" "\n"));
        char chunk[4096];
        // Waiting for the first bytes makes sure the reply is being written when the client's
        // destructor closes the socket at the end of this pass.
        ASSERT_GT(::recv(client.fd(), chunk, sizeof chunk, 0), 0);
    }
    EXPECT_TRUE(eventually([&] { return server->engine()->connectionCount() == 0; }));
    EXPECT_EQ(server->engine()->outstandingRequests(), 0);
    ControlTestClient other(socket);
    EXPECT_EQ(idOf(ping(other, "after").value_or("")), "after");
}

TEST_F(ServerTest, ClientGoneBeforeRoutingIsNotRouted) {
    std::promise<void> release;
    // A shared_future can be copied, which lets the blocking task below keep its own handle on the
    // signal.
    std::shared_future<void> released = release.get_future().share();
    int reloads = 0;
    router.configReload = [&](const ControlRouter::Id&) {
        ++reloads;
        return ControlReply{"{}"};
    };
    // Has to come before the main queue is blocked: `start()` drains that queue and would wait
    // forever behind the blocking task.
    start();
    // Hold the main queue so the request waits while its client leaves.
    queue.async([released] { released.wait(); });
    {
        ControlTestClient client(socket);
        ASSERT_TRUE(client.send(R"({"v":1,"method":"config.reload"})" "\n"));
        // The request must be read and counted before the client leaves the scope; otherwise the
        // test could pass because the server never saw it.
        ASSERT_TRUE(eventually([&] { return server->engine()->outstandingRequests() == 1; }));
    }
    ASSERT_TRUE(eventually([&] { return server->engine()->connectionCount() == 0; }));
    release.set_value();
    // The request is still counted after its connection has gone, and is released when the main
    // queue gets to it.
    EXPECT_TRUE(eventually([&] { return server->engine()->outstandingRequests() == 0; }));
    // Lets a handler that did run finish on the main thread before `reloads` is read here.
    drainMainQueue();
    EXPECT_EQ(reloads, 0);
    ControlTestClient other(socket);
    EXPECT_EQ(idOf(ping(other, "next").value_or("")), "next");
}

TEST_F(ServerTest, HalfClosedAndSilentClientsDoNotBlockOthers) {
    start();
    ControlTestClient silent(socket);  // connects and never writes
    ControlTestClient partial(socket);
    // No line feed follows, so this is an unfinished line and must not be answered, even when the
    // client's end of file arrives.
    ASSERT_TRUE(partial.send(R"({"v":1,"id":"half")"));
    partial.shutdownWrite();
    // An empty string, as opposed to nothing, means the server closed its side before the timeout.
    EXPECT_EQ(partial.readToEnd(), "");
    ControlTestClient other(socket);
    EXPECT_EQ(idOf(ping(other, "ok").value_or("")), "ok");
}

TEST_F(ServerTest, StopRemovesTheSocketAndEndsClients) {
    start();
    ControlTestClient client(socket);
    ASSERT_TRUE(ping(client, "before"));
    server->stop();
    // symlink_status looks at the path itself and does not follow a link, so whatever might be
    // left there would count. There is no polling: the file must be gone when `stop()` returns.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(socket)));
    EXPECT_EQ(client.readToEnd(), "");
    server->start();  // the engine exists: nothing happens
    EXPECT_FALSE(server->engine()->isRunning());
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(socket)));
}

TEST_F(ServerTest, DeadSocketIsReplaced) {
    leaveDeadSocket(socket);
    start();
    ASSERT_TRUE(listening());
    ControlTestClient client(socket);
    EXPECT_EQ(idOf(ping(client, "new").value_or("")), "new");
    // Replacing a dead socket is normal start-up work and must not be logged as an error.
    EXPECT_TRUE(errorLines().empty());
}

TEST_F(ServerTest, LiveSocketIsLeftAlone) {
    const int other = ::socket(AF_UNIX, SOCK_STREAM, 0);
    auto address = ControlServerEngine::makeAddress(socket);
    ASSERT_TRUE(address);
    ASSERT_EQ(::bind(other, reinterpret_cast<sockaddr*>(&address->first), address->second), 0);
    // With a backlog the kernel completes connections that nobody accepts. That is how the client
    // below can connect, and its success shows that the path still leads to this listener.
    ASSERT_EQ(::listen(other, 4), 0);
    start();
    EXPECT_FALSE(listening());
    const auto errors = errorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("ERROR control: another live instance owns " + socket + " — control server disabled"),
              std::string::npos);
    ControlTestClient client(socket);  // still the other listener's
    EXPECT_TRUE(client.connected());
    ::close(other);
}

TEST_F(ServerTest, OtherFilesAreNeverReplaced) {
    { std::ofstream(socket) << "user data"; }
    // The link leads to the plain file, so both the file and a path that reaches it indirectly
    // have to be refused.
    std::filesystem::create_symlink(socket, dir + "/link.sock");
    for (const std::string& path : {socket, dir + "/link.sock"}) {
        SCOPED_TRACE(path);
        auto e = environment();
        e.kestruneSocket = path;
        start(e);
        EXPECT_FALSE(listening());
        const auto errors = errorLines();
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.back().find("ERROR control: " + path + " is not a socket"), std::string::npos);
        server.reset();
    }
    // Reads the file back to show that neither attempt removed or emptied it.
    std::ifstream in(socket);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "user data");
}

TEST_F(ServerTest, SocketPathFromTheEnvironment) {
    const std::string prefix = dir + "/";
    // The longest path accepted is 103 bytes, which leaves one for the terminating zero in 104.
    // With a 16-byte prefix, 87 letters fill it; the case with one more letter is refused.
    const std::string longest = prefix + std::string(103 - prefix.size(), 's');
    const struct {
        std::string value;
        bool used;
    } cases[] = {{"relative.sock", false}, {longest + "x", false}, {"", false}, {longest, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // The log keeps the errors of earlier cases, so each case is measured against the count at
        // its start.
        const auto before = errorLines().size();
        auto e = environment();
        e.kestruneSocket = c.value;
        start(e);
        EXPECT_EQ(listening(), c.used);
        EXPECT_EQ(server->engine() != nullptr, c.used);
        const auto errors = errorLines();
        ASSERT_EQ(errors.size(), before + (c.used ? 0 : 1));
        if (!c.used) {
            EXPECT_NE(errors.back().find("ERROR control: KESTRUNE_SOCKET unusable (must be absolute, < 104 bytes): " +
                                         c.value),
                      std::string::npos);
            server->start();  // no engine: a later start tries again (and logs again)
            // One error from `start(e)` and one from the second attempt.
            EXPECT_EQ(errorLines().size(), before + 2);
        }
        server.reset();
    }
}

TEST_F(ServerTest, DefaultPathIsInAPrivateFolder) {
    ControlPaths::Environment e;
    // No socket path is set, so the server falls back to the data folder. "data" does not exist
    // yet either, which makes the server create the folders on the way.
    e.xdgDataHome = dir + "/data";
    start(e);
    ASSERT_TRUE(listening());
    struct stat info {};
    ASSERT_EQ(::stat((dir + "/data/Kestrune").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ControlTestClient client(dir + "/data/Kestrune/control.sock");
    EXPECT_EQ(idOf(ping(client, "home").value_or("")), "home");

    ControlPaths::Environment nowhere;
    start(nowhere);  // no support directory: off, and nothing logged
    EXPECT_EQ(server->engine(), nullptr);
    EXPECT_TRUE(errorLines().empty());
}

TEST_F(ServerTest, OtherUsersAreClosedWithoutReply) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
    start();
    // mkdtemp folders are closed to other users. Opening the folder and the socket lets the
    // stranger connect, so that the refusal has to come from the server and not from file
    // permissions.
    ASSERT_EQ(::chmod(dir.c_str(), 0711), 0);
    ASSERT_EQ(::chmod(socket.c_str(), 0666), 0);
    // Request and address are built before the fork. The child gets a copy of the calling thread
    // alone, and allocating there could hang on a lock that another thread held at that moment.
    const std::string request = pingLine("stranger") + "\n";
    auto address = ControlServerEngine::makeAddress(socket);
    ASSERT_TRUE(address);
    const pid_t child = ::fork();
    // The group is changed before the user, because a process that has given up root can no longer
    // change its group. Distinct exit codes tell a failed set-up from a server that answered, and
    // _exit skips the parent's clean-up code.
    if (child == 0) {
        // Only async-signal-safe calls here. Exit 0: closed with nothing read.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address->first), address->second) != 0) ::_exit(3);
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        char byte;
        const ssize_t n = ::recv(fd, &byte, 1, 0);
        ::_exit(n == 0 || (n < 0 && errno == ECONNRESET) ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ControlTestClient own(socket);
    EXPECT_EQ(idOf(ping(own, "own").value_or("")), "own");
}

TEST_F(ServerTest, RandomLinesNeverStopTheServer) {
    router.isStarted = [] { return true; };
    start();
    // The fixed seed repeats the same lines on each run, so a failing round can be reproduced.
    std::mt19937 random(20261213);
    const std::vector<std::string> seeds = {
        pingLine("x"),
        R"({"v":1,"id":"x","method":"action.perform","params":{"command":"scrollLeft"}})",
        R"({"v":1,"id":"x","method":"window.snooze","params":{"windowID":1,"deadline":"2030-01-01T00:00:00Z"}})",
        R"({"v":1,"id":"x","method":"config.get","params":{"key":"a"}})",
        R"([[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]])",
    };
    // Half the lines are valid seeds with up to three bytes overwritten, which get deeper into the
    // parser; the rest are up to 299 random bytes.
    auto randomLine = [&] {
        std::string line;
        if (random() % 2 == 0) {
            line = seeds[random() % seeds.size()];
            for (int edits = random() % 4; edits > 0; --edits) line[random() % line.size()] = char(random() % 256);
        } else {
            line.resize(random() % 300);
            for (char& c : line) c = char(random() % 256);
        }
        // A line feed inside would make two lines out of one and upset the count of expected
        // replies.
        std::erase(line, '\n');
        return line;
    };
    int answered = 0;
    int closed = 0;
    for (int round = 0; round < 250; ++round) {
        ControlTestClient client(socket);
        ASSERT_TRUE(client.connected());
        // A batch within the outstanding limit, then one reply per non-empty line.
        std::string batch;
        int expected = 0;
        for (int i = 0, n = 1 + random() % 16; i < n; ++i) {
            std::string line = randomLine();
            // The server drops a CR before the LF, so a lone CR is an empty line too and gets no
            // reply.
            if (!line.empty() && line != "\r") ++expected;
            batch += line + "\n";
        }
        ASSERT_TRUE(client.send(batch));
        for (int i = 0; i < expected; ++i) {
            const auto reply = client.readLine();
            ASSERT_TRUE(reply) << "round " << round;
            const auto json = WireCoder::decode(*reply);
            ASSERT_TRUE(json && json->find("ok")) << *reply;
            ++answered;
        }
        if (random() % 4 == 0) {
            // Leave with half a line.
            client.send(randomLine().substr(0, 20));
            client.shutdownWrite();
            EXPECT_TRUE(client.readToEnd());
            ++closed;
        }
    }
    // Batches hold 8.5 lines on average, about 2125 over 250 rounds, so the bound leaves room for
    // empty lines and still fails if the loop did little.
    EXPECT_GT(answered, 1500);
    EXPECT_GT(closed, 0);
    EXPECT_TRUE(eventually([&] { return server->engine()->connectionCount() == 0; }));
    EXPECT_EQ(server->engine()->outstandingRequests(), 0);
    ControlTestClient last(socket);
    EXPECT_EQ(idOf(ping(last, "alive").value_or("")), "alive");
}

// The command-line tool, as a user runs it, against a server of this process.
std::pair<int, std::string> runTool(const std::string& arguments) {
    // Goes through the shell, so arguments with spaces or special characters would need quoting by
    // the caller. Error output is merged in, so it shows up in a failed comparison.
    const std::string command = testBinaryDir() + "/kestrune " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {-1, ""};
    std::string output;
    char chunk[4096];
    while (std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, n);
    // pclose returns a wait status, not an exit code. A tool ended by a signal is reported as -1,
    // like one that could not be started.
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST_F(ServerTest, ToolTalksToTheServer) {
    router.configPath = [] { return std::string("/etc/kestrune.toml"); };
    start();
    ASSERT_TRUE(listening());
    // The server lives in this process, so the path and pid that the tool prints are those of the
    // test program.
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(runTool("--socket " + socket + " ping"),
              std::pair(0, "pong from pid " + std::to_string(::getpid()) + " (" + exe + "), version 0.1.0\n"));

    const auto [status, output] = runTool("--json --socket " + socket + " version");
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(output.ends_with("\n")) << output;
    // Cuts off the line feed that the tool adds, leaving the bare JSON text.
    const auto reply = WireCoder::decode(std::string_view(output).substr(0, output.size() - 1));
    ASSERT_TRUE(reply) << output;
    EXPECT_EQ(*reply->find("data"),
              *WireCoder::decode(R"({"build":1,"configPath":"/etc/kestrune.toml","configVersion":2,)"
                                 R"("protocolVersion":1,"version":"0.1.0"})"));
    // Only the prefix of the id is compared.
    EXPECT_TRUE(reply->find("id")->asString()->starts_with("cli-"));
}

}  // namespace
}  // namespace kestrune
