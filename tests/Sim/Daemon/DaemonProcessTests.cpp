// kestrune-sim as a process: processes that crash or quit, a client that lies
// about its pid, bad messages on the socket, and a daemon that vanishes.

#include "DaemonProcess.hpp"
#include "RemoteClient.hpp"

#include "Platform/Remote/Frame.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include <nlohmann/json.hpp>
#include <sys/socket.h>
#include <sys/un.h>

namespace kestrune::sim::daemon_test {
namespace {

using Json = nlohmann::json;

// Runs `list --json` through the tool as a separate process, so what the tests see of the World
// comes from outside every client. The status is an EXPECT because ASSERT macros need a void
// function. Output that is not JSON makes parse throw, which fails the test.
Json listOf(const DaemonProcess& daemon) {
    auto run = daemon.tool({"list", "--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    return Json::parse(run.out);
}

// Takes the first entry with this pid. A list without `clients`, such as an empty object, gives
// "absent", but value() throws on a Json that is not an object.
std::string statusOf(const Json& list, Pid pid) {
    for (const auto& client : list.value("clients", Json::array()))
        if (client["pid"] == pid) return client["status"];
    return "absent";
}

// A raw connection, to send what no RemoteHost would.
class RawSocket {
public:
    // The outcome of connect is kept for connected() instead of asserted, as a constructor cannot
    // use ASSERT. A path longer than sun_path would be cut short by snprintf.
    explicit RawSocket(const std::string& path) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        // Limits each recv to ten seconds, so a daemon that stays silent cannot hang the test.
        // receive() returns nothing in that case too.
        timeval timeout{10, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    ~RawSocket() { ::close(fd_); }
    bool connected() const { return connected_; }
    // The daemon may close the connection while bytes are still being sent. Without MSG_NOSIGNAL
    // that would raise SIGPIPE and end the whole test process. The result is dropped, since the
    // tests judge by what receive() gives.
    void sendBytes(const std::vector<std::uint8_t>& bytes) { (void)!::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    void send(const Json& message) { sendBytes(remote::encodeFrame(message)); }
    /// The next message; nothing once the daemon has closed the connection.
    std::optional<Json> receive() {
        Json message;
        for (;;) {
            // The reader is asked before the socket, because one recv may bring several messages
            // or only part of one. reader_ keeps the remainder between calls.
            if (reader_.next(message) == remote::FrameReader::Status::message) return message;
            std::uint8_t buffer[4096];
            ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) return std::nullopt;
            reader_.feed(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(n)));
        }
    }
    // Introduces the connection with this process's real pid and returns the answer. Without an
    // answer it returns a null Json, on which ["t"] gives null, so a comparison with "welcome"
    // fails instead of throwing.
    Json hello(const std::string& role = "app") {
        send({{"t", "hello"}, {"v", 1}, {"pid", ::getpid()}, {"bundle", "org.kestrune.Test"}, {"name", "Test"},
              {"policy", "accessory"}, {"role", role}});
        return receive().value_or(Json());
    }

private:
    int fd_ = -1;
    bool connected_ = false;
    remote::FrameReader reader_;
};

// A forked child sets up state over its own connection, reports through a pipe and is killed. The
// parent then polls the daemon's list until it says "crashed", checks what stayed in the World,
// and connects as the recovery instance to read the same state back.
TEST(SimDaemonProcess, ACrashLeavesWhatTheProcessWroteForItsRecoveryInstanceAndAByeIsAQuit) {
    DaemonProcess daemon(daemonData("small.json"));
    ASSERT_TRUE(daemon.ready());
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // The client is created after the fork, so that the connection belongs to the child and breaks
    // when the child is killed.
    pid_t child = ::fork();
    if (child == 0) {
        // The program: it writes its defaults and hosts a window in a Space
        // of its own, then dies without a word.
        RemoteClient program(daemon.socket(), "org.kestrune.Test", "app");
        // The child leaves by _exit on every path. A return would run the destructor of its copy
        // of `daemon`, which sends SIGTERM to the daemon the parent is still using and removes its
        // directory.
        if (!program.host) ::_exit(3);
        auto standard = program.host->defaults().userDefaults().standard();
        standard->setObject("lastSession", PlistValue(std::int64_t{41}));
        standard->synchronize();
        Bridge& bridge = program.host->bridge();
        auto made = bridge.performSync({"SLSBridgedSpaceCreateOperation", "initWithOptions:values:", {1u, BridgeNil{}}});
        if (!made.result) ::_exit(4);
        const SpaceId owned = std::get<SpaceIDResult>(*made.result).spaceID;
        bridge.performSync({"SLSBridgedSpaceSetNameOperation", "initWithSpaceID:name:", {owned, std::string("kept.host")}});
        bridge.performSync({"SLSBridgedSpaceAddWindowsAndRemoveFromSpacesOperation", "initWithSpaceID:windows:options:",
                            {owned, WindowList{{101}}, 7u}});
        // Written only after the calls above have returned, so the parent never kills a child that
        // is still setting up. pause() then holds the connection open until SIGKILL, which leaves
        // no chance to say bye.
        char byte = 'w';
        (void)!::write(ready[1], &byte, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    // If the child exits early, this reads end of file and fails instead of blocking: the parent
    // has closed its own write end, and the daemon was started before the pipe existed.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);

    // Starts as an empty object because statusOf cannot read a null Json. The daemon learns of the
    // death in its own time, hence up to 500 looks with 10 ms between them.
    Json list = Json::object();
    for (int tries = 0; tries < 500 && statusOf(list, child) != "crashed"; ++tries) {
        list = listOf(daemon);
        if (statusOf(list, child) != "crashed") ::usleep(10000);
    }
    EXPECT_EQ(statusOf(list, child), "crashed");
    // Its Space and the window it hosted stay in the World.
    std::optional<SpaceId> owned;
    for (const auto& container : list["containers"])
        if (container["name"] == "kept.host") {
            owned = container["id"].get<SpaceId>();
            // Each container lists its transform [a, b, c, d, tx, ty] and its shape (none: unclipped).
            EXPECT_EQ(container["transform"], Json::array({1, 0, 0, 1, 0, 0})) << container.dump();
            EXPECT_TRUE(container["shape"].is_null()) << container.dump();
        }
    // `owned` is dereferenced from here on, so the test cannot go on without it.
    ASSERT_TRUE(owned) << list.dump();
    for (const auto& window : list["windows"])
        if (window["id"] == 101) {
            // Exactly one Space: the operation also took the window out of the Spaces it was in
            // before.
            EXPECT_EQ(window["spaces"], Json::array({*owned})) << window.dump();
        }

    // The recovery instance is a new process that finds what the dead one left.
    RemoteClient recovery(daemon.socket(), "org.kestrune.Test", "recover-only");
    ASSERT_TRUE(recovery.host) << recovery.error;
    EXPECT_EQ(recovery.host->defaults().userDefaults().standard()->object("lastSession"),
              PlistValue(std::int64_t{41}));
    auto found = recovery.host->bridge().performSync(
        {"SLSBridgedSpaceWithNameOperation", "initWithName:", {std::string("kept.host")}});
    // The lookup by name must lead to the id the dead process was given, not to a new Space of the
    // same name.
    EXPECT_EQ(found.result, std::optional<BridgeResult>(SpaceIDResult{*owned}));
    WindowServer& ws = recovery.host->windowServer();
    const std::vector<WindowNumber> hosted{101};
    EXPECT_EQ(ws.copySpacesForWindows(ws.mainConnectionID(), 0x7, hosted),
              PlistValue(PlistArray{PlistValue(std::uint64_t{*owned})}));
    // Read before the reset, which destroys the host and its welcome with it.
    const Pid recoveryPid = recovery.host->welcome().client;
    recovery.host.reset();  // says bye
    for (int tries = 0; tries < 500 && statusOf(list, recoveryPid) != "quit"; ++tries) {
        list = listOf(daemon);
        if (statusOf(list, recoveryPid) != "quit") ::usleep(10000);
    }
    // This client ran inside the test process, which is still alive, so "quit" can only come from
    // the bye and not from a process that ended.
    EXPECT_EQ(statusOf(list, recoveryPid), "quit");
}

TEST(SimDaemonProcess, TheProgramsDefaultsOutliveTheDaemonInItsStateDirectory) {
    // Declared outside the block so that it outlives the first daemon. Each DaemonProcess has a
    // socket directory of its own, which makes this the only directory the two share.
    TemporaryDirectory state;
    {
        DaemonProcess daemon(daemonData("small.json"), {"--state-dir", state.path()});
        ASSERT_TRUE(daemon.ready());
        RemoteClient program(daemon.socket(), "org.kestrune.Test", "app");
        ASSERT_TRUE(program.host) << program.error;
        auto standard = program.host->defaults().userDefaults().standard();
        standard->setObject("kept", PlistValue(std::string("across restarts")));
        EXPECT_TRUE(standard->synchronize());
        program.host.reset();
        // Stops the daemon here to check its exit status. The destructor then finds pid_ at 0 and
        // does nothing.
        EXPECT_EQ(daemon.terminate(), 0);
    }
    DaemonProcess restarted(daemonData("small.json"), {"--state-dir", state.path()});
    ASSERT_TRUE(restarted.ready());
    RemoteClient program(restarted.socket(), "org.kestrune.Test", "app");
    ASSERT_TRUE(program.host) << program.error;
    EXPECT_EQ(program.host->defaults().userDefaults().standard()->object("kept"), PlistValue(std::string("across restarts")));
}

TEST(SimDaemonProcess, ASeededDaemonRepeatsTheProcessesUUIDs) {
    // Each call starts a fresh daemon and returns the first two UUIDs of its client, in order,
    // since a braced list is evaluated from left to right. It returns an empty vector when the
    // client could not connect.
    auto uuids = [](const std::vector<std::string>& options) {
        DaemonProcess daemon(daemonData("small.json"), options);
        RemoteClient program(daemon.socket(), "org.kestrune.Test", "app");
        EXPECT_TRUE(program.host) << program.error;
        if (!program.host) return std::vector<UUID>{};
        auto& info = program.host->processInfo();
        return std::vector<UUID>{info.newUUID(), info.newUUID()};
    };
    const auto seven = uuids({"--seed", "7"});
    ASSERT_EQ(seven.size(), 2u);
    EXPECT_NE(seven[0], seven[1]);
    EXPECT_EQ(uuids({"--seed", "7"}), seven);
    EXPECT_NE(uuids({"--seed", "8"}), seven);
    // Two failed connections would give two equal empty vectors, so this also fails if neither
    // client got through.
    EXPECT_NE(uuids({}), uuids({}));
}

TEST(SimDaemonProcess, AWaitOnTheWorldsClockLastsUntilItsDeadline) {
    DaemonProcess daemon(daemonData("small.json"));
    ASSERT_TRUE(daemon.ready());
    RemoteClient program(daemon.socket(), "org.kestrune.Test", "app");
    ASSERT_TRUE(program.host) << program.error;
    // The desktop transition drivers and the quit hop wait this way; a wait
    // measured on this machine's uptime instead returned at once and spun.
    Sync& sync = program.host->sync();
    const auto mutex = sync.makeMutex();
    const auto condition = sync.makeCondition();
    ProcessInfo& info = program.host->processInfo();
    // The deadline is on the host's uptime, while `began` is on this machine's steady clock.
    // Measuring with both tells a wait that returned at once from one that followed the right
    // clock.
    const double deadline = info.uptime() + 0.3;
    const auto began = std::chrono::steady_clock::now();
    mutex->lock();
    // Nobody signals the condition, so only the deadline can end the wait and the result must be
    // false.
    const bool signalled = condition->waitUntil(*mutex, deadline);
    mutex->unlock();
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    EXPECT_FALSE(signalled);
    EXPECT_GE(info.uptime(), deadline - 0.05);
    // The wait asks for 0.3 s. The lower bound catches an immediate return, the upper one a wait
    // against an unrelated clock, with room for a slow machine.
    EXPECT_GT(waited, 0.2);
    EXPECT_LT(waited, 5);
}

TEST(SimDaemonProcess, AClientLyingAboutItsPidIsRefusedAndTheOthersAreServed) {
    DaemonProcess daemon(daemonData("small.json"));
    ASSERT_TRUE(daemon.ready());
    // The process exists under getpid(), but the hello claims the next number.
    RemoteClient liar(daemon.socket(), "org.kestrune.Test", "app", ::getpid() + 1);
    EXPECT_FALSE(liar.host);
    EXPECT_NE(liar.error.find("refused"), std::string::npos) << liar.error;

    RemoteClient honest(daemon.socket(), "org.kestrune.Test", "app");
    ASSERT_TRUE(honest.host) << honest.error;
    auto title = honest.host->accessibility().copyAttribute(honest.host->accessibility().application(4200000), "AXTitle");
    EXPECT_EQ(title.error, axError::success);
    EXPECT_NE(daemon.log().find("refused a client claiming pid"), std::string::npos);
}

TEST(SimDaemonProcess, BadMessagesAreRefusedAndTheDaemonServesOn) {
    DaemonProcess daemon(daemonData("small.json"));
    ASSERT_TRUE(daemon.ready());
    const Json before = listOf(daemon);

    // Broken frames end their connection only.
    const std::vector<std::vector<std::uint8_t>> broken = {
        {0x7f, 0xff, 0xff, 0xff},                    // longer than the limit
        {0, 0, 0, 3, 0xff, 0xff, 0xff},              // not CBOR
        {0, 0, 0, 1, 0xa0},                          // a map without t
    };
    // A frame is a big-endian length of four bytes and then the body: 0, 0, 0, 3 announces three
    // bytes. The first case announces 2,147,483,647 and sends none, so it must be refused on its
    // header alone. Each case needs a new connection, since the daemon closes the one before.
    for (const auto& bytes : broken) {
        RawSocket socket(daemon.socket());
        ASSERT_TRUE(socket.connected());
        socket.sendBytes(bytes);
        EXPECT_FALSE(socket.receive()) << "still connected";
    }

    RawSocket socket(daemon.socket());
    EXPECT_EQ(socket.hello()["t"], "welcome");
    {
        // Arguments nested 100,000 deep, a tenth of a megabyte: that client
        // alone is let go, the other is served on.
        RawSocket deep(daemon.socket());
        EXPECT_EQ(deep.hello()["t"], "welcome");
        Json call = {{"t", "call"}, {"id", 9}, {"m", "sim.list"}};
        std::vector<std::uint8_t> body = Json::to_cbor(call);
        // The body starts with the CBOR header of a map of three pairs, 0xa3. Adding one makes it
        // 0xa4, a map of four, which leaves room for the key "a" appended next. This holds while
        // the count fits in the header byte.
        body[0] += 1;
        body.insert(body.end(), {0x61, 'a'});
        // Each 0x81 opens an array of one element and the final 0x80 is an empty array, which
        // makes 99,999 + 1 levels. Written as bytes, the nesting does not have to pass through the
        // recursive encoder here.
        body.insert(body.end(), 99999, 0x81);
        body.push_back(0x80);
        // 23 bytes of call, 2 of key and 100,000 of arrays make 100,025, or 0x000186b9, sent as 00
        // 01 86 b9.
        const auto length = static_cast<std::uint32_t>(body.size());
        std::vector<std::uint8_t> frame{static_cast<std::uint8_t>(length >> 24), static_cast<std::uint8_t>(length >> 16),
                                        static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
        frame.insert(frame.end(), body.begin(), body.end());
        deep.sendBytes(frame);
        EXPECT_FALSE(deep.receive()) << "still connected";
    }
    struct Refused {
        Json message;
        std::string error;
    };
    const Refused refused[] = {
        {{{"t", "call"}, {"id", 1}, {"m", "ax.noSuchMethod"}, {"a", Json::array()}}, "unknown method"},
        {{{"t", "call"}, {"id", 2}, {"m", "ax.copyAttribute"}, {"a", Json::array({1, 2})}}, "bad arguments"},
        {{{"t", "call"}, {"id", 3}, {"m", "ax.setAttribute"}, {"a", "not a list"}}, "bad arguments"},
        {{{"t", "tapReply"}, {"id", 99}, {"verdict", "pass"}}, "no tap event"},
        {{{"t", "frobnicate"}}, "unknown message"},
        {{{"t", "call"}, {"m", "ax.systemWide"}}, "needs an id"},
        // A process may not act as the user.
        {{{"t", "call"}, {"id", 4}, {"m", "sim.close"}, {"a", Json::array({101})}}, "only a control client"},
    };
    // Unlike a broken frame, a well-formed frame with a bad message gets a reply and keeps its
    // connection, so all cases share one socket. A reply without `err` reads as an empty string
    // and fails the search.
    for (const auto& [message, error] : refused) {
        socket.send(message);
        auto reply = socket.receive();
        ASSERT_TRUE(reply) << message.dump();
        EXPECT_EQ((*reply)["t"], "reply");
        EXPECT_NE((*reply).value("err", "").find(error), std::string::npos) << reply->dump();
    }
    // The connection still serves, and nothing refused changed the World.
    socket.send({{"t", "call"}, {"id", 5}, {"m", "ax.application"}, {"a", Json::array({4200000})}});
    auto reply = socket.receive();
    ASSERT_TRUE(reply);
    // The id also shows that no late answer to an earlier message was waiting in the stream.
    EXPECT_EQ((*reply)["id"], 5);
    EXPECT_TRUE(reply->contains("r"));
    Json after = listOf(daemon);
    // Only windows and displays are compared, as the connections made above may have changed the
    // list of clients.
    EXPECT_EQ(after["windows"], before["windows"]);
    EXPECT_EQ(after["displays"], before["displays"]);
}

TEST(SimDaemonProcess, AVanishedDaemonGivesUnavailableAnswersAndOneLogLine) {
    DaemonProcess daemon(daemonData("small.json"));
    ASSERT_TRUE(daemon.ready());
    RemoteClient client(daemon.socket(), "org.kestrune.Test", "app");
    ASSERT_TRUE(client.host) << client.error;
    auto& ax = client.host->accessibility();
    // The same call succeeds while the daemon lives, so the failure below comes from its end.
    EXPECT_EQ(ax.copyAttribute(ax.application(4200000), "AXTitle").error, axError::success);

    EXPECT_EQ(daemon.terminate(), 0);
    // The client has to notice the closed connection first. Only then do the calls below test the
    // unavailable answers and not a race with the shutdown.
    client.pumpUntil([&] { return !client.host->connected(); });
    EXPECT_EQ(ax.copyAttribute(ax.application(4200000), "AXTitle").error, axError::cannotComplete);
    EXPECT_FALSE(client.host->workspace().activate(4200000, 0));
    EXPECT_TRUE(client.host->workspace().runningApplications().empty());
    // Nothing that was not done reads as done.
    Host& host = *client.host;
    EXPECT_NE(host.windowServer().disableUpdate(1), wsStatus::success);
    EXPECT_NE(host.windowServer().registerNotifyProc([](std::uint32_t, std::span<const std::uint8_t>) {}, 1329),
              wsStatus::success);
    std::uint8_t out = 0;
    EXPECT_NE(host.windowServer().packagesEnableWindowOcclusionNotifications(1, 101, 0, out), wsStatus::success);
    EXPECT_NE(host.graphics().activeDisplayList(8).error, 0);
    EXPECT_NE(host.graphics().warpCursor({1, 1}), 0);
    EXPECT_NE(host.bridge().newRegion({0, 0, 10, 10}).status, wsStatus::success);
    EXPECT_FALSE(host.bridge().performSync({"SLSBridgedSpaceCreateOperation", "initWithOptions:values:", {1u, BridgeNil{}}})
                     .performed);
    EXPECT_EQ(host.panels().create({}), 0u);
    std::uint32_t dead = 0;
    EXPECT_NE(host.keyboardLayouts().translate({1}, 0, 0, 0, 0, 0, dead, 4).status, noErr);
    EXPECT_NE(host.dock().sendNotification("com.apple.expose.awake", 0), 0);
    EXPECT_FALSE(host.displayLink().create(1, host.mainQueue(), RunLoopMode::common, {}));
    auto lines = client.logLines();
    // One line in all, however many of the calls above went unanswered.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("simulated Mac unavailable: ", 0), 0u) << lines[0];
}

}  // namespace
}  // namespace kestrune::sim::daemon_test
