#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Diagnostics/MainThreadWatchdog.hpp"
#include "Kestrune/Diagnostics/StackFrameLine.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "Sim/World/World.hpp"
#include "tests/Sim/OnLane.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <unistd.h>

// Looked up by name through the loader: the test binary exports its symbols.
extern "C" __attribute__((noinline, used, visibility("default"))) int kestruneWatchdogProbeTarget(int value) {
    return value * 3 + 1;
}

namespace kestrune {
namespace {

TEST(MainThreadWatchdog, StackThresholdFromTheEnvironment) {
    struct Row {
        std::optional<std::string> text;
        double seconds;
    } rows[] = {{"250", 0.25}, {"87.5", 0.0875}, {"1e2", 0.1},  {"-5", -0.005}, {".5", 0.0005},
                {"abc", 0.12}, {" 250", 0.12},   {"250 ", 0.12}, {"", 0.12},    {"inf", 0.12},
                {"nan", 0.12}, {"0x10", 0.12},   {"1e", 0.12},   {".", 0.12},   {std::nullopt, 0.12}};
    for (const auto& row : rows)
        EXPECT_DOUBLE_EQ(MainThreadWatchdog::captureAfterSeconds(row.text), row.seconds) << row.text.value_or("unset");
}

TEST(MainThreadWatchdog, BenchStallLineNamesTheMostSeenOperations) {
    EXPECT_EQ(MainThreadWatchdog::benchStallLine(16.01, {}), "BENCH stall ms=16.0 op=unsampled ops=");
    EXPECT_EQ(MainThreadWatchdog::benchStallLine(50, {{"unmarked", 3}}),
              "BENCH stall ms=50.0 op=unmarked ops=unmarked*3");
    EXPECT_EQ(MainThreadWatchdog::benchStallLine(200, {{"cmd:scrollLeft > ax:AXSetPosition", 7},
                                                       {"scan apps", 2},
                                                       {"refresh", 2},
                                                       {"ui:display", 1},
                                                       {"float poll", 9}}),
              "BENCH stall ms=200.0 op=float_poll "
              "ops=float_poll*9,cmd:scrollLeft_>_ax:AXSetPosition*7,refresh*2,scan_apps*2");
}

TEST(StackFrameLine, NamesTheSymbolOrTheBareAddress) {
    EXPECT_EQ(stackFrameLine(0, 0x1040, SymbolAt{"/usr/lib/libkestrune.so", "_ZN8kestrune4tickEv", 0x1000}),
              "0  libkestrune.so  _ZN8kestrune4tickEv + 64");
    EXPECT_EQ(stackFrameLine(12, 0xbeef, SymbolAt{"", "", 0xbe00}), "12  ?  0xbe00 + 239");
    EXPECT_EQ(stackFrameLine(3, 0xABCDEF, std::nullopt), "3  0xabcdef");
    EXPECT_EQ(stackFrameLine(4, 0, SymbolAt{"/a/b", "x", 0}), "4  0x0");

    // The loader's own answer for a function of this binary.
    const auto address = reinterpret_cast<std::uintptr_t>(&kestruneWatchdogProbeTarget) + 4;
    const auto line = stackFrameLine(1, address, lookUpSymbol(address));
    EXPECT_NE(line.find("  kestruneWatchdogProbeTarget + 4"), std::string::npos) << line;
    EXPECT_FALSE(lookUpSymbol(0));
}

// One simulated process whose watchdog a test starts; its stalls are main-lane
// calls of a simulated duration, during which the watchdog's lane runs.
class WatchdogProcess : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kestrune-watchdog-XXXXXX";
        root = mkdtemp(pattern);
        nullFD = open("/dev/null", O_WRONLY | O_CLOEXEC);
    }
    void launch(std::map<std::string, std::string> environment = {}) {
        sim::ClientSetup setup;
        setup.environment = std::move(environment);
        setup.environment["KESTRUNE_CONFIG"] = root + "/config.toml";
        host = std::make_unique<sim::LocalHost>(world, setup);
        relaunchContext();
    }
    // A fresh context on the same process: a watchdog starts only once.
    void relaunchContext() {
        ProcessContextOptions options;
        options.sessionLog = SessionLogSettings::inDirectory(root);
        options.sessionLog->installCrashMarker = false;
        options.stderrFD = nullFD;
        sim::onLane(*host, [&] {
            context.reset();
            context = std::make_unique<ProcessContext>(*host, options);
            return true;
        });
    }
    void TearDown() override {
        if (host) {
            sim::onLane(*host, [&] {
                context.reset();
                return true;
            });
            host.reset();
        }
        std::filesystem::remove_all(root);
        close(nullFD);
    }
    MainThreadWatchdog& watchdog() { return context->mainThreadWatchdog(); }
    // Runs `fn` on the main lane and drives the World `seconds` on: a running
    // watchdog keeps it from ever being idle.
    void onMain(std::function<void()> fn, double seconds) {
        host->mainQueue().async(std::move(fn));
        world.advance(seconds);
    }
    // Starts the watchdog and stalls the main lane from then on for the first
    // ping's `age` more: the ping leaves on the first tick, 1 s after the start.
    void startStalled(double age, std::function<void()> before = {}) {
        onMain(
            [&, age, before] {
                watchdog().start();
                if (before) before();
                world.scheduler().spend(MainThreadWatchdog::firstTickDelay + age);
            },
            MainThreadWatchdog::firstTickDelay + age + 0.01);
    }
    // The watchdog's log entries, a stack block with its frame lines (the
    // tail keeps each text line apart; a logged line starts with its time).
    std::vector<std::string> watchdogLines() const {
        std::vector<std::string> out;
        bool inBlock = false;
        for (std::string line : context->logger().tailSnapshot()) {
            while (!line.empty() && line.back() == '\n') line.pop_back();
            if (!line.starts_with("[")) {
                if (inBlock) out.back() += "\n" + line;
                continue;
            }
            inBlock = false;
            for (const char* head : {"MAINSTALL", "BENCH stall"})
                if (auto at = line.find(head); at != std::string::npos) {
                    out.push_back(line.substr(at));
                    inBlock = out.back().starts_with("MAINSTALL stack at +");
                    break;
                }
        }
        return out;
    }

    sim::World world;
    std::string root;
    int nullFD = -1;
    std::unique_ptr<sim::LocalHost> host;
    std::unique_ptr<ProcessContext> context;
};

TEST_F(WatchdogProcess, TicksEvery20MsAndFiveTimesASecondWhileTheMainLoopWaits) {
    launch();
    onMain([&] { watchdog().start(); }, 0.99);
    EXPECT_EQ(watchdog().ticks(), 0) << "the first tick comes 1 s after the start";
    world.advance(0.02);
    EXPECT_EQ(watchdog().ticks(), 1);
    EXPECT_TRUE(watchdog().timerSlowed()) << "the main loop waits: no ping, the idle period";
    world.advance(1.0);
    EXPECT_EQ(watchdog().ticks(), 6) << "five ticks in an idle second";

    // The main loop wakes: 20 ms again at once, and pings while it is busy.
    onMain([&] { world.scheduler().spend(0.1); }, 0.105);
    EXPECT_GE(watchdog().ticks(), 6 + 4);
    EXPECT_EQ(watchdogLines(), std::vector<std::string>{"MAINSTALL 80 ms"});

    // Without "watchdogidle" an idle loop is pinged fifty times a second.
    context->benchSwitches().set(BenchSwitch::watchdogidle, false);
    onMain([] {}, 0.51);
    const int before = watchdog().ticks();
    world.advance(1.0);
    EXPECT_EQ(watchdog().ticks() - before, 50);
}

TEST_F(WatchdogProcess, LatePingsAreLoggedByTheirAge) {
    launch();
    struct Row {
        double age;
        std::vector<std::string> lines;
    } rows[] = {
        {0.01599, {}},
        {0.01601, {"BENCH stall ms=16.0 op=unsampled ops="}},
        {0.04999, {"BENCH stall ms=50.0 op=unmarked ops=unmarked*2"}},
        {0.05001, {"MAINSTALL 50 ms", "BENCH stall ms=50.0 op=unmarked ops=unmarked*2"}},
    };
    for (const Row& row : rows) {
        relaunchContext();
        context->benchSwitches().set(BenchSwitch::benchlog, true);
        startStalled(row.age);
        EXPECT_EQ(watchdogLines(), row.lines) << row.age;
    }
}

TEST_F(WatchdogProcess, ALongStallLogsOneStackAndNamesItsOperations) {
    launch();
    context->benchSwitches().set(BenchSwitch::benchlog, true);
    const auto probe = reinterpret_cast<std::uintptr_t>(&kestruneWatchdogProbeTarget);
    host->scriptedStackSampler().script(sim::ScriptedStackSampler::Stack{0xabc, probe + 4, {0x1234}});
    startStalled(0.21, [&] {
        context->operationLabels().push("cmd:scrollLeft");
        context->operationLabels().push("ax:AXSetPosition");
    });
    const auto lines = watchdogLines();
    ASSERT_EQ(lines.size(), 3u);
    // The capture is on the first tick past 120 ms: 120 or 140 give or take a rounding.
    ASSERT_TRUE(lines[0].starts_with("MAINSTALL stack at +")) << lines[0];
    const int at = std::stoi(lines[0].substr(std::string("MAINSTALL stack at +").size()));
    EXPECT_GE(at, 120);
    EXPECT_LE(at, 140);
    const std::string frames = lines[0].substr(lines[0].find(" ms:\n") + 5);
    EXPECT_TRUE(frames.starts_with("0  0xabc\n1  ")) << frames;
    EXPECT_NE(frames.find("  kestruneWatchdogProbeTarget + 4\n2  0x1234"), std::string::npos) << frames;
    EXPECT_EQ(host->scriptedStackSampler().samples(), 1) << "one stack however long the stall";
    EXPECT_EQ(lines[1], "MAINSTALL 210 ms");
    // Ticks at 20 to 200 ms, ten of them, saw both labels.
    EXPECT_EQ(lines[2], "BENCH stall ms=210.0 op=cmd:scrollLeft_>_ax:AXSetPosition "
                        "ops=cmd:scrollLeft_>_ax:AXSetPosition*10");
}

TEST_F(WatchdogProcess, AFailedSuspensionAndTheThresholdFromTheEnvironment) {
    launch({{"KESTRUNE_STALL_STACK_MS", "87.5"}});
    EXPECT_DOUBLE_EQ(watchdog().captureAfter(), 0.0875);
    host->scriptedStackSampler().script(std::nullopt);
    startStalled(0.11);
    const auto lines = watchdogLines();
    ASSERT_EQ(lines.size(), 2u);
    // The first tick past 87.5 ms, at 100 ms: its age may truncate to 99.
    EXPECT_TRUE(lines[0] == "MAINSTALL stack at +100 ms:\n(suspend failed)" ||
                lines[0] == "MAINSTALL stack at +99 ms:\n(suspend failed)")
        << lines[0];
    EXPECT_EQ(lines[1], "MAINSTALL 110 ms");
}

TEST_F(WatchdogProcess, AStallDuringAGlideIsCountedByTheTrace) {
    launch();
    context->benchSwitches().set(BenchSwitch::navtrace, true);
    startStalled(0.06, [&] {
        context->navTrace().beginPress();
        context->navTrace().commit(3);
    });
    const auto state = context->navTrace().state();
    EXPECT_EQ(state.stalls, 1);
    EXPECT_NEAR(state.worstStallMs, 60, 0.01);
}

}  // namespace
}  // namespace kestrune
