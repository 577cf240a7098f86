/*
 * Checks the tools that measure the program: named switches, a ledger of time per phase, command
 * latency, labels for what the main thread is doing, and a timed wrapper around platform calls.
 * Switches and ledger are tested as plain objects; the rest belong to a ProcessContext on a
 * simulated host. There the "benchlog" switch decides whether a latency is armed or a label
 * pushed, while finishing either still works after it goes off. Times come from the world's clock,
 * so the logged milliseconds can be compared exactly.
 */
#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Diagnostics/BenchSwitches.hpp"
#include "Kestrune/Diagnostics/TimedPlatformCall.hpp"
#include "Kestrune/Views/ViewCommits.hpp"
#include "Kestrune/Diagnostics/PhaseTimeLedger.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "Sim/World/World.hpp"
#include "tests/Sim/OnLane.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace kestrune {
namespace {

TEST(BenchSwitches, StartAtTheirLaunchValuesAndSetOnlyKnownNames) {
    BenchSwitches switches;
    // A switch has three states at launch: on, off, or unset, written {}. value() keeps unset
    // apart from off, while isOn() answers false for both.
    struct Row {
        const char* name;
        std::optional<bool> atLaunch;
    } rows[] = {{"navtrace", false},     {"benchlog", false}, {"transformread", false}, {"axenumfast", true},
                {"axregfast", true},     {"holdnest", true},  {"navreads", true},       {"hotkeyreserve", true},
                {"navhold", false},      {"hostall", {}},     {"coalesce", {}},         {"zoompassthrough", false}};
    for (const auto& row : rows) {
        // Goes from text to switch and back, so a name that maps to the wrong switch fails here
        // even if both launch values agree.
        auto which = BenchSwitches::named(row.name);
        ASSERT_TRUE(which) << row.name;
        EXPECT_EQ(BenchSwitches::name(*which), row.name);
        EXPECT_EQ(switches.value(*which), row.atLaunch) << row.name;
    }
    EXPECT_FALSE(switches.isOn(BenchSwitch::hostall));  // unset is not on

    EXPECT_TRUE(switches.set("hostall", true));
    EXPECT_EQ(switches.value(BenchSwitch::hostall), true);
    EXPECT_TRUE(switches.set("axenumfast", false));
    EXPECT_FALSE(switches.isOn(BenchSwitch::axenumfast));
    // Names are exact; "hosting" is the window manager's, not a flag here.
    for (const char* unknown : {"nothing", "NAVTRACE", "hosting", ""}) EXPECT_FALSE(switches.set(unknown, true));
}

TEST(PhaseTimeLedger, SumsEveryLabelAcrossManyAndStartsEmptyAfterItsSummary) {
    PhaseTimeLedger phases;
    // More labels than the ledger looks at before its map, each asked again
    // after the others; a label given as a temporary text finds its entry too.
    const char* labels[] = {"host", "tiles", "minimap", "t.verify", "n.translated", "follow"};
    for (int round = 0; round < 3; ++round)
        for (const char* label : labels) phases.add(std::string(label), 1);
    // Times are given in seconds and summed in milliseconds: three rounds of 1 plus (1.002 - 1.0)
    // s = 2 ms make host=5.0. set() replaces instead of adding, so tiles goes from 3 to 7, and it
    // creates navhold, which had no entry. The summary is sorted by label, not by order of
    // arrival.
    phases.recordPhaseTime("host", 1.0, 1.002);
    phases.set("navhold", 1);
    phases.set("tiles", 7);
    EXPECT_EQ(phases.takePhaseTimeSummary(),
              "follow=3.0 host=5.0 minimap=3.0 n.translated=3.0 navhold=1.0 t.verify=3.0 tiles=7.0");
    EXPECT_TRUE(phases.phaseTimeLedger().empty());
    // Labels used before the summary start again from zero: host gives 2.0 here, not 7.0.
    phases.add("host", 2);
    phases.add("tiles", 1);
    EXPECT_EQ(phases.takePhaseTimeSummary(), "host=2.0 tiles=1.0") << "nothing of the entries taken is left";
}

// One simulated process with its context.
class DiagnosticsProcess : public ::testing::Test {
protected:
    // The configuration path lies in the fresh folder, where no file exists. The context is
    // created on the host's lane, so the host has to be there first.
    void SetUp() override {
        char pattern[] = "/tmp/kestrune-diagnostics-XXXXXX";
        root = mkdtemp(pattern);
        nullFD = open("/dev/null", O_WRONLY | O_CLOEXEC);
        sim::ClientSetup setup;
        setup.environment["KESTRUNE_CONFIG"] = root + "/config.toml";
        host = std::make_unique<sim::LocalHost>(world, setup);
        ProcessContextOptions options;
        options.sessionLog = SessionLogSettings::inDirectory(root);
        options.sessionLog->installCrashMarker = false;
        options.stderrFD = nullFD;
        sim::onLane(*host, [&] {
            context = std::make_unique<ProcessContext>(*host, options);
            return true;
        });
    }
    // The context is destroyed on the lane it was created on, while the host still runs that lane.
    // The folder and the null descriptor go last, since the context's log uses both.
    void TearDown() override {
        sim::onLane(*host, [&] {
            context.reset();
            return true;
        });
        host.reset();
        std::filesystem::remove_all(root);
        close(nullFD);
    }
    // Cuts each line from the marker to its newline, which drops the varying text in front. If
    // there is no newline the computed length is huge, and substr stops at the end of the line.
    std::vector<std::string> benchLines() const {
        std::vector<std::string> out;
        for (const auto& line : context->logger().tailSnapshot())
            if (auto at = line.find("BENCH latency"); at != std::string::npos)
                out.push_back(line.substr(at, line.find('\n') - at));
        return out;
    }

    sim::World world;
    std::string root;
    int nullFD = -1;
    std::unique_ptr<sim::LocalHost> host;
    std::unique_ptr<ProcessContext> context;
};

TEST_F(DiagnosticsProcess, LatencyIsLoggedOnceForTheLastArmedCommand) {
    BenchLatency& latency = context->benchLatency();
    sim::onLane(*host, [&] {
        latency.complete();  // nothing armed
        latency.arm("scrollLeft", world.now());  // "benchlog" off: not armed
        latency.complete();
        return true;
    });
    EXPECT_TRUE(benchLines().empty());
    EXPECT_FALSE(latency.pending());

    context->benchSwitches().set(BenchSwitch::benchlog, true);
    const double start = world.now();
    sim::onLane(*host, [&] {
        // The later arm replaces this one. If the first command were kept, the line would name
        // scrollLeft with 1000.00 ms; the second gives 0.01234 s = 12.34 ms.
        latency.arm("scrollLeft", start - 1);
        latency.arm("scrollRight", start - 0.01234);
        return true;
    });
    // Armed earlier, completed with the switch off again.
    context->benchSwitches().set(BenchSwitch::benchlog, false);
    sim::onLane(*host, [&] {
        latency.complete();
        // The first completion uses up the armed command, so this one has nothing to report and a
        // single line is logged.
        latency.complete();
        return true;
    });
    EXPECT_EQ(benchLines(), std::vector<std::string>{"BENCH latency cmd=scrollRight ms=12.34"});
}

TEST_F(DiagnosticsProcess, OffMainOnlyLeavesTheMeasurementForAnotherThread) {
    BenchLatency& latency = context->benchLatency();
    context->benchSwitches().set(BenchSwitch::benchlog, true);
    sim::onLane(*host, [&] {
        latency.arm("zoomNotch", world.now());
        latency.setOffMainOnly(true);
        // Called on the main thread, so with the off-main setting on it neither logs nor clears
        // the armed command.
        latency.complete();
        return true;
    });
    EXPECT_TRUE(latency.pending());
    std::thread([&] { latency.complete(); }).join();  // a driver thread
    // Lets the simulated world settle before the result is read. The simulated clock has not moved
    // since the command was armed, hence 0.00 ms.
    world.runUntilIdle();
    EXPECT_FALSE(latency.pending());
    EXPECT_EQ(benchLines(), std::vector<std::string>{"BENCH latency cmd=zoomNotch ms=0.00"});
}

TEST_F(DiagnosticsProcess, LabelsArePushedOnlyOnTheMainThreadWhileBenchlogIsOn) {
    MainThreadOperationLabels& labels = context->operationLabels();
    context->benchSwitches().set(BenchSwitch::benchlog, true);
    EXPECT_FALSE(labels.push("refresh"));  // the test thread is not the main thread
    bool pushed = sim::onLane(*host, [&] { return labels.push("refresh"); });
    EXPECT_TRUE(pushed);
    EXPECT_EQ(labels.snapshot(), std::vector<std::string>{"refresh"});
    context->benchSwitches().set(BenchSwitch::benchlog, false);
    EXPECT_FALSE(sim::onLane(*host, [&] { return labels.push("border refresh"); }));
    // Unlike push, pop works here from the test thread. The refused "border refresh" was never
    // added, so this removes "refresh".
    labels.pop();  // a pop after the switch went off still removes the earlier label
    EXPECT_TRUE(labels.snapshot().empty());
    labels.pop();  // nothing left: no effect
    EXPECT_TRUE(labels.snapshot().empty());
}

TEST_F(DiagnosticsProcess, TheDisplayCycleLabelsBracketTheViewsCommit) {
    MainThreadOperationLabels& labels = context->operationLabels();
    BenchSwitches& switches = context->benchSwitches();
    MainQueue& queue = host->mainQueue();
    std::vector<std::string> duringCommit, afterCommit;
    bool switchOnBetween = false;
    std::vector<ObserverId> ours;
    sim::onLane(*host, [&] {
        // The observers below bracket the label by their order numbers: the one at commitOrder
        // must see "ui:display", and the one at commitOrder + 2 must find it gone. The observer at
        // order 1 can flip the switch before the commit.
        labels.installDisplayCycleLabels();
        ours.push_back(queue.addObserver(LoopActivity::beforeWaiting, 1, [&] {
            if (switchOnBetween) switches.set(BenchSwitch::benchlog, true);
        }));
        ours.push_back(queue.addObserver(LoopActivity::beforeWaiting, ViewCommits::commitOrder,
                                         [&] { duringCommit = labels.snapshot(); }));
        ours.push_back(queue.addObserver(LoopActivity::beforeWaiting, ViewCommits::commitOrder + 2,
                                         [&] { afterCommit = labels.snapshot(); }));
        return true;
    });
    // An empty piece of work is enough to take the main loop through one pass, in which the
    // beforeWaiting observers run.
    const auto turn = [&] { sim::onLane(*host, [] { return true; }); };

    turn();  // "benchlog" off
    EXPECT_TRUE(duringCommit.empty());

    switches.set(BenchSwitch::benchlog, true);
    // This label stays on the stack for the rest of the test. A pop without a matching push would
    // remove it and show up in afterCommit.
    ASSERT_TRUE(sim::onLane(*host, [&] { return labels.push("refresh"); }));
    turn();
    EXPECT_EQ(duringCommit, (std::vector<std::string>{"refresh", "ui:display"}));
    EXPECT_EQ(afterCommit, std::vector<std::string>{"refresh"});
    EXPECT_EQ(labels.displayCycleDepth(), 0);

    // Turned on after the push was skipped: the pop skips too.
    switches.set(BenchSwitch::benchlog, false);
    // Makes the order 1 observer turn "benchlog" on in mid-pass. A pop that looked only at the
    // switch would then take "refresh" away.
    switchOnBetween = true;
    turn();
    EXPECT_EQ(afterCommit, std::vector<std::string>{"refresh"});
    EXPECT_EQ(labels.displayCycleDepth(), 0);
    // The observers hold references to this test's local variables, so they must be removed before
    // the function returns.
    sim::onLane(*host, [&] {
        for (const ObserverId id : ours) queue.removeObserver(id);
        return true;
    });
}

TEST_F(DiagnosticsProcess, ArmIfIdleLeavesAPendingCommandAlone) {
    BenchLatency& latency = context->benchLatency();
    sim::onLane(*host, [&] {
        latency.armIfIdle("zoomNotch");  // "benchlog" off
        return true;
    });
    EXPECT_FALSE(latency.pending());
    context->benchSwitches().set(BenchSwitch::benchlog, true);
    const double start = world.now();
    sim::onLane(*host, [&] {
        latency.arm("scrollLeft", start - 0.005);
        // A command is already pending, so this changes nothing: the line names scrollLeft with
        // 0.005 s = 5.00 ms. Had it replaced the command, the line would name zoomNotch.
        latency.armIfIdle("zoomNotch");
        latency.complete();
        return true;
    });
    world.runUntilIdle();
    EXPECT_EQ(benchLines(), std::vector<std::string>{"BENCH latency cmd=scrollLeft ms=5.00"});
}

TEST_F(DiagnosticsProcess, ATracedCallIsLabelledWhileBenchlogIsOnToo) {
    BenchSwitches& switches = context->benchSwitches();
    switches.set(BenchSwitch::navtrace, true);
    switches.set(BenchSwitch::benchlog, true);
    const TimedCallServices services{switches, context->navTrace(), context->operationLabels(), host->processInfo(),
                                     host->mainQueue()};
    // The callable runs inside the timed call and returns the labels it sees there; the wrapper
    // passes that result through. The label joins the kind and the name as "ax:AXSetPosition".
    const auto seen = sim::onLane(*host, [&] {
        return timedPlatformCall(services, NavTrace::Kind::ax, "AXSetPosition",
                                 [&] { return context->operationLabels().snapshot(); });
    });
    EXPECT_EQ(seen, std::vector<std::string>{"ax:AXSetPosition"});
    EXPECT_TRUE(context->operationLabels().snapshot().empty());
    // The trace stores the bare name without the "ax:" prefix, and marks the site as main because
    // the call ran on the host's lane.
    const auto sites = context->navTrace().state().sites;
    ASSERT_EQ(sites.size(), 1u);
    EXPECT_EQ(sites[0].name, "AXSetPosition");
    EXPECT_TRUE(sites[0].main);
}

}  // namespace
}  // namespace kestrune
