/*
 * Runs two simulated processes side by side on one World and checks that their contexts share its
 * clock and nothing else: config file, log and notifications stay apart. Work is posted to a
 * process's main queue and happens only when the World is run or advanced, so each test posts
 * first, then moves the World, then looks at the files and counters.
 */
#include "Kestrune/App/ProcessContext.hpp"
#include "Sim/Host/LocalHost.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

namespace kestrune {
namespace {

namespace fs = std::filesystem;
using sim::ClientEnding;
using sim::ClientSetup;
using sim::LocalHost;
using sim::World;

// A file that cannot be opened gives an empty string, so a search for expected text then fails in
// the normal way.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Two simulated processes of the program on one World, each with its own
// folder for its configuration file and its session log.
class TwoProcesses : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name into this buffer, so it has to be a writable array.
        char pattern[] = "/tmp/kestrune-context-XXXXXX";
        root = mkdtemp(pattern);
        nullFD = open("/dev/null", O_WRONLY | O_CLOEXEC);
        first = std::make_unique<LocalHost>(world, setup("a"));
        second = std::make_unique<LocalHost>(world, setup("b"));
    }
    void TearDown() override {
        // The contexts were made on the hosts, so they go first. The folder is removed only after
        // both, when nothing is left to write into it.
        contexts.clear();
        first.reset();
        second.reset();
        fs::remove_all(root);
        close(nullFD);
    }

    // Both processes share a home, but each has its own config path. Only "a" gets the development
    // log switch, which lets a test see that environments do not mix.
    ClientSetup setup(const std::string& name) {
        ClientSetup setup;
        setup.home = root + "/home";
        setup.environment["KESTRUNE_CONFIG"] = configPath(name);
        if (name == "a") setup.environment["KESTRUNE_DEV_LOG"] = "1";
        return setup;
    }
    std::string configPath(const std::string& name) const { return root + "/" + name + "/config.toml"; }
    std::string logDirectory(LocalHost& host) const { return root + "/log-" + std::to_string(host.pid()); }

    // The context is made on the process's own lane, as its launch would.
    ProcessContext& makeContext(LocalHost& host) {
        fs::create_directories(logDirectory(host));
        ProcessContextOptions options;
        options.sessionLog = SessionLogSettings::inDirectory(logDirectory(host));
        options.sessionLog->installCrashMarker = false;
        options.stderrFD = nullFD;
        // The options are copied into the task, while the host is captured by reference; that
        // works because the World is run right below, before this call returns. If the task had
        // not run, at() would throw.
        host.mainQueue().async([&, options] { contexts[host.pid()] = std::make_unique<ProcessContext>(host, options); });
        world.runUntilIdle();
        return *contexts.at(host.pid());
    }

    // Declared before the hosts and contexts, so it is destroyed after them.
    World world;
    std::string root;
    int nullFD = -1;
    std::unique_ptr<LocalHost> first;
    std::unique_ptr<LocalHost> second;
    std::map<Pid, std::unique_ptr<ProcessContext>> contexts;
};

TEST_F(TwoProcesses, EachHasItsOwnContextOnTheOneClock) {
    ProcessContext& a = makeContext(*first);
    ProcessContext& b = makeContext(*second);
    EXPECT_NE(first->pid(), second->pid());
    EXPECT_EQ(first->processInfo().ownPid(), first->pid());
    EXPECT_EQ(a.configStore().path(), configPath("a"));
    EXPECT_EQ(b.configStore().path(), configPath("b"));
    EXPECT_TRUE(a.logger().devLogEnabled());
    EXPECT_FALSE(b.logger().devLogEnabled());

    first->mainQueue().async([&] { a.logger().log(LogLevel::info, "from the first"); });
    second->mainQueue().async([&] { b.logger().log(LogLevel::info, "from the second"); });
    world.runUntilIdle();
    const std::string firstLog = readFile(logDirectory(*first) + "/kestrune.log");
    const std::string secondLog = readFile(logDirectory(*second) + "/kestrune.log");
    EXPECT_NE(firstLog.find("from the first"), std::string::npos);
    EXPECT_EQ(firstLog.find("from the second"), std::string::npos);
    EXPECT_NE(secondLog.find("from the second"), std::string::npos);

    // Both read the World's clocks.
    world.advance(2.5);
    // Left empty until each lane has run, and an empty optional never equals a number, so a task
    // that did not run fails the check.
    std::optional<double> firstUptime, secondUptime;
    first->mainQueue().async([&] { firstUptime = first->processInfo().uptime(); });
    second->mainQueue().async([&] { secondUptime = second->processInfo().uptime(); });
    world.runUntilIdle();
    EXPECT_EQ(firstUptime, world.now());
    EXPECT_EQ(secondUptime, world.now());
    EXPECT_EQ(second->processInfo().wallClock(), world.wallClock());
}

TEST_F(TwoProcesses, ACrashDropsThePendingWriteAndLaterPostsDoNothing) {
    ProcessContext& a = makeContext(*first);
    ProcessContext& b = makeContext(*second);
    first->mainQueue().async([&] { a.configStore().set("layout.inner-gap", JSONValue(12)); });
    second->mainQueue().async([&] { b.configStore().set("layout.inner-gap", JSONValue(14)); });
    // Long enough for both set() calls to run, yet short of the delayed write, so the crash meets
    // a change that is still waiting.
    world.advance(0.1);
    first->disconnect(ClientEnding::crash);
    bool ranAfterCrash = false;
    first->mainQueue().async([&] { ranAfterCrash = true; });
    // The second process's write falls due in this time. Its file shows that writes do happen, so
    // the missing first file is the crash's doing.
    world.advance(1);
    EXPECT_FALSE(ranAfterCrash);
    EXPECT_FALSE(fs::exists(configPath("a")));
    EXPECT_NE(readFile(configPath("b")).find("inner-gap = 14"), std::string::npos) << readFile(configPath("b"));
    EXPECT_EQ(world.client(first->pid()).status, World::Client::Status::crashed);
    EXPECT_TRUE(world.isRunning(second->pid()));
}

// Separates two moments: the announcement comes at once, on the process's own lane, and the file
// only after the write delay.
TEST_F(TwoProcesses, TheConfigStoreWritesAndAnnouncesOnItsLaneOnTheWorldsClock) {
    ProcessContext& a = makeContext(*first);
    struct Announcement {
        std::optional<sim::LaneId> lane;
        double at;
    };
    std::vector<Announcement> announcements;
    first->notificationCenter().addObserver(userDefaultsDidChangeNotification, [&] {
        announcements.push_back({world.scheduler().currentLane(), world.now()});
    });
    const double start = world.now();
    first->mainQueue().async([&] { a.configStore().set("layout.inner-gap", JSONValue(9)); });
    // Stops one millisecond short of the write. The announcement must already be there, stamped
    // with the starting time, and the file must not.
    world.advance(ConfigStore::writeDelay - 0.001);
    ASSERT_EQ(announcements.size(), 1u);
    EXPECT_EQ(announcements[0].lane, first->lane());
    EXPECT_EQ(announcements[0].at, start);
    EXPECT_FALSE(fs::exists(configPath("a")));
    world.advance(0.001);
    EXPECT_NE(readFile(configPath("a")).find("inner-gap = 9"), std::string::npos);
    // The second process's centre heard nothing.
    int heardBySecond = 0;
    second->notificationCenter().addObserver(userDefaultsDidChangeNotification, [&] { ++heardBySecond; });
    first->mainQueue().async([&] { a.configStore().set("layout.inner-gap", JSONValue(10)); });
    world.runUntilIdle();
    EXPECT_EQ(heardBySecond, 0);
    // One for each set() call; writing the first value to disk added none.
    EXPECT_EQ(announcements.size(), 2u);
}

}  // namespace
}  // namespace kestrune
