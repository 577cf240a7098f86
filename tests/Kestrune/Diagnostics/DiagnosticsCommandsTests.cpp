/*
 * Runs diagnostics text commands against a simulated program and checks what they log and what
 * they change. The first fixture starts a full manager and calls performDiagnosticsCommand
 * directly on its lane; its tests cover parsing and clamping, the frame meter, the calibration
 * panel, bench switches, tile hosting and edge zones. The second fixture builds a manager without
 * starting it and sends the same texts as distributed notifications through the tile probe
 * observer. Both measure the log before a command and read the lines added after it.
 */
#include "tests/Kestrune/EndToEnd/EndToEndFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Diagnostics/DiagnosticsCommands.hpp"
#include "Kestrune/Diagnostics/FrameMeterHUD.hpp"
#include "Kestrune/Diagnostics/MotionCalibrationPanel.hpp"
#include "Kestrune/Diagnostics/TileProbeObserver.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kestrune {
namespace {

// The lines logged from `from` on, each its level tag and text ("WARN  …").
std::vector<std::string> linesFrom(const ProgramOnWorld& program, std::size_t from) {
    std::vector<std::string> out;
    // One snapshot serves the whole loop, so the bounds and the lines read belong to the same
    // state of the log.
    const auto lines = program.context->logger().tailSnapshot();
    for (std::size_t i = from; i < lines.size(); ++i) {
        // Cuts after the first closing bracket and space, so a later one inside the message stays
        // in the text.
        std::string line = lines[i].substr(lines[i].find("] ") + 2);
        while (!line.empty() && line.back() == '\n') line.pop_back();
        out.push_back(line);
    }
    return out;
}

// Taken before a command, this is the starting index that linesFrom needs to leave out everything
// older.
std::size_t logSize(const ProgramOnWorld& program) { return program.context->logger().tailSnapshot().size(); }

// A started manager on macOS 27, every tile of its strip of three hosted.
class DiagnosticsCommandProgram : public ::testing::Test {
protected:
    // The flag is set before start, so the manager finds it already true when it begins to run.
    void SetUp() override {
        program.onLaneNow([&] {
            program.manager->desktopTransition().suspended = true;
            return true;
        });
        program.start();
    }
    // The lines the command logs, run on the main lane.
    std::vector<std::string> perform(std::string_view text) {
        // Returns whatever was logged by the time the command returns, from any part of the
        // program, with no filter. Lines that come later, once simulated time moves on, are not
        // included; a test that wants them has to keep its own starting index.
        const std::size_t from = logSize(program);
        program.onLaneNow([&] {
            performDiagnosticsCommand(text, *program.manager);
            return true;
        });
        return linesFrom(program, from);
    }
    // Counts the tiles the manager believes it hosts. windowsInContainers asks the simulated world
    // instead, so the two together show whether the bookkeeping and the real placement agree.
    std::size_t hostedWindows() {
        return program.onLaneNow([&] { return program.manager->model.tileHosts.all().size(); });
    }
    // Windows of the World that a container holds.
    std::size_t windowsInContainers() {
        return program.onLaneNow([&] {
            // Adds one per window at most, as any_of yields a single true however many of the
            // window's spaces are containers.
            std::size_t n = 0;
            for (const auto& app : program.world.state().apps)
                for (const auto& window : app.windows) {
                    const auto spaces = program.world.spacesOfWindow(program.world.window(window.id));
                    n += std::any_of(spaces.begin(), spaces.end(),
                                     [&](SpaceId space) { return program.world.container(space) != nullptr; });
                }
            return n;
        });
    }
    EndToEndProgram program{"", endToEndScenarioOn27()};
};

// Numbers out of range are pulled to a limit where the form has one: glidephase:9000 becomes 8000,
// zoomchromestep:1000 becomes 400. A number too long to parse counts as no number, so glidemax
// with twenty nines gives 0 and not a maximum. The bench form needs exactly three pieces:
// bench:hostall and bench:a:b:c are dropped without a line, while bench:nothing:on has the right
// shape and is warned about.
TEST_F(DiagnosticsCommandProgram, TheGrammarLogsEachValueAsClampedAndRefusesTheRest) {
    using Lines = std::vector<std::string>;
    // Rows run in order on one program and leave their values behind; the checks after the loop
    // depend on that.
    struct Row {
        std::string text;
        Lines lines;
    } rows[] = {
        {"glidemax:-5", {"INFO  BENCH glidemax=0 pt"}},
        {"glidemax:99999999999999999999", {"INFO  BENCH glidemax=0 pt"}},
        {"glidemax:1800", {"INFO  BENCH glidemax=1800 pt"}},
        {"glidephase:", {"INFO  BENCH glidephase=auto us"}},
        {"glidephase:abc", {"INFO  BENCH glidephase=auto us"}},
        {"glidephase:9000", {"INFO  BENCH glidephase=8000 us"}},
        {"glidephase:+25", {"INFO  BENCH glidephase=25 us"}},
        {"zoomchromestep:1000", {"INFO  BENCH zoomchromestep=400.0 pt"}},
        {"zoomchromestep:2", {"INFO  BENCH zoomchromestep=2.0 pt"}},
        {"zoomchromestep:+2.5", {"INFO  BENCH zoomchromestep=2.5 pt"}},
        {"zoomchromestep:nan", {"INFO  BENCH zoomchromestep=0.0 pt"}},
        {"zoomchromestep:inf", {"INFO  BENCH zoomchromestep=0.0 pt"}},
        {"stackshadow:legacy", {"INFO  BENCH stackshadow outer=32.0 sibling=32.0 clamp=false"}},
        {"stackshadow:40:-1", {"INFO  BENCH stackshadow outer=40.0 sibling=half-gap clamp=true"}},
        {"stackshadow:40:8:maybe",
         {"WARN  diagnostics: bad stackshadow:40:8:maybe (want stackshadow:<outer>:<sibling|-1>[:clamp|noclamp] or "
          ":legacy)"}},
        {"bench:nothing:on", {"WARN  diagnostics: unknown bench switch bench:nothing:on"}},
        {"bench:HostAll:on", {"WARN  diagnostics: unknown bench switch bench:HostAll:on"}},
        {"bench:hostall", {}},
        {"bench:a:b:c", {}},
        {"meter:fast:2", {"WARN  diagnostics: bad meter command meter:fast:2"}},
        {"meter:2", {"WARN  diagnostics: bad meter command meter:2"}},
        // Seconds finite and above 0 only: none of these would ever end well.
        {"meter:inf:x", {"WARN  diagnostics: bad meter command meter:inf:x"}},
        {"meter:-1:x", {"WARN  diagnostics: bad meter command meter:-1:x"}},
        {"meter:nan:x", {"WARN  diagnostics: bad meter command meter:nan:x"}},
        {"meter:0:x", {"WARN  diagnostics: bad meter command meter:0:x"}},
        {"calib:", {"WARN  diagnostics: unknown command calib:"}},
        {"", {"WARN  diagnostics: unknown command "}},
        {"Meter:2:fast", {"WARN  diagnostics: unknown command Meter:2:fast"}},
        // Outside text stays on its line: no forged line follows.
        {"x\nINFO  diagnostics: exported", {"WARN  diagnostics: unknown command x INFO  diagnostics: exported"}},
    };
    for (const Row& row : rows) EXPECT_EQ(perform(row.text), row.lines) << row.text;

    BenchTuning& tuning = program.context->benchTuning();
    // The last accepted row was stackshadow:40:-1, where -1 stands for no fixed sibling value and
    // is stored as nullopt. The following row has valid numbers but a bad last word, and none of
    // it was applied.
    EXPECT_EQ(tuning.stackShadow, (StackLayout::ShadowPolicy{40, std::nullopt, true, true}))
        << "the refused policy left the last good one";
    EXPECT_EQ(perform("hostglide:5000"), Lines{"INFO  BENCH hostglide=1000 ms"});
    EXPECT_EQ(tuning.hostGlideOverride, 1000);
    // An empty number reads as 0 and is stored as 0, which is still an override and not a return
    // to the unset state.
    EXPECT_EQ(perform("hostglide:"), Lines{"INFO  BENCH hostglide=0 ms"}) << "no form clears the override";
    EXPECT_EQ(tuning.hostGlideOverride, 0);
}

// The meter answers in a later turn, so the return value of perform is ignored here; the test
// keeps its own index and lets time pass before it reads the log.
TEST_F(DiagnosticsCommandProgram, TheMeterCommandReportsItsRefusalsAtInfoFromTheMainQueue) {
    // The scenario grants no Screen Recording.
    const std::size_t from = logSize(program);
    perform("meter:2:fast");
    program.world.advance(0.1);
    EXPECT_EQ(linesFrom(program, from),
              std::vector<std::string>{"INFO  TILEMETER fast unavailable: no Screen Recording grant"});
    EXPECT_FALSE(program.context->tileFrameMeter().running());

    // From here on the grant exists, so the next refusal can only come from a meter that is
    // already running.
    program.world.state().trust.screenCapture.insert("org.kestrune.Kestrune");
    perform("meter:1:x\nINFO  forged:x");
    // Sent before any time passes, while the one-second measurement from the line above is still
    // under way.
    perform("meter:2:fast");
    program.world.advance(0.1);
    EXPECT_TRUE(program.logged("INFO  TILEMETER fast unavailable: meter already running"));
    // Together with the 0.1 before it this exceeds the one second asked for, so the summary has
    // been logged.
    program.world.advance(1.5);
    // The label stays on the summary's line.
    EXPECT_TRUE(program.logged("INFO  TILEMETER x INFO  forged completeFrames="));
    // A single match means the label's line feed did not split the summary into a second line.
    EXPECT_EQ(program.loggedCount("forged"), 1u);
}

TEST_F(DiagnosticsCommandProgram, HUDAndCalibrationCommandsReachTheirInstruments) {
    // Without the bridge the HUD stays off.
    EXPECT_EQ(perform("hud-on"), std::vector<std::string>{});
    EXPECT_FALSE(program.context->frameMeterHUD().shown());
    perform("calib");
    // Fetched before time advances, so the last check asks the same instrument whether its panel
    // has gone.
    const auto calibration = program.context->motionCalibrationPanel;
    ASSERT_TRUE(calibration && calibration->panel());
    // No second command is sent: the panel has to close by itself within this time.
    program.world.advance(4.3);
    EXPECT_FALSE(calibration->panel());
}

TEST_F(DiagnosticsCommandProgram, BenchSetsASwitchByTheWordOnAndLogsTheValueAsTyped) {
    BenchSwitches& switches = program.context->benchSwitches();
    // The first line; the layouts applied again may log their own after it.
    const auto first = [&](std::string_view text) {
        // Guards the empty case, since front on an empty vector is undefined.
        const auto lines = perform(text);
        return lines.empty() ? std::string() : lines.front();
    };
    EXPECT_EQ(first("bench:hostall:on"), "INFO  BENCH switch hostall=on");
    EXPECT_EQ(switches.value(BenchSwitch::hostall), true);
    // The log repeats the typed word, but only the exact word on sets the switch, so yes logs as
    // yes and leaves it false.
    EXPECT_EQ(first("bench:hostall:yes"), "INFO  BENCH switch hostall=yes");
    EXPECT_EQ(switches.value(BenchSwitch::hostall), false);
    // Back to true first; the switch is already false after yes, and the next check would
    // otherwise pass without any effect of its own.
    perform("bench:hostall:on");
    EXPECT_EQ(first("bench::hostall::off"), "INFO  BENCH switch hostall=off") << "empty pieces are dropped";
    EXPECT_EQ(switches.value(BenchSwitch::hostall), false);
    EXPECT_EQ(first("bench:zoompassthrough:on"), "INFO  BENCH switch zoompassthrough=on");
    perform("bench:navtrace:on");
    // Asks the instrument itself and not the switch, to show that the setting got there.
    EXPECT_TRUE(program.context->navTrace().enabled());
}

TEST_F(DiagnosticsCommandProgram, HostingOffHandsEveryWindowBackEachTimeAndOnHostsThemAgain) {
    int announced = 0;
    program.onLaneNow([&] {
        auto installed = program.manager->collaborators.onTileHostingChanged;
        // Wraps the installed callback and passes each call on, so counting does not take away the
        // program's own reaction to the change.
        program.manager->collaborators.onTileHostingChanged = [&announced, installed](bool available) {
            ++announced;
            if (installed) installed(available);
        };
        return true;
    });
    ASSERT_EQ(hostedWindows(), 3u);
    perform("bench:hosting:off");
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(hostedWindows(), 0u);
    // The refreshes the hand-back brings leave hosting off.
    program.world.advance(2.0);
    EXPECT_EQ(hostedWindows(), 0u);
    EXPECT_EQ(windowsInContainers(), 0u) << "every container's member handed back";
    // Hosting is already off, so this repeats the hand-back without a change of state: the counter
    // has to stay at 1 and both window counts at 0.
    perform("bench:hosting:off");
    EXPECT_EQ(announced, 1) << "no second announcement";
    EXPECT_EQ(hostedWindows(), 0u);
    EXPECT_EQ(windowsInContainers(), 0u);

    perform("bench:hosting:on");
    EXPECT_EQ(announced, 2);
    // The layouts applied again, and the refresh 0.15 s later, host them.
    program.world.advance(0.5);
    EXPECT_EQ(hostedWindows(), 3u);
    EXPECT_EQ(windowsInContainers(), 3u);
}

// The layouts applied again owe the pointer zones one publication after the
// last: what is left published is what a fresh one gives, and nothing stays owed.
TEST_F(DiagnosticsCommandProgram, BenchLeavesThePointerZonesOfTheLayoutsItApplied) {
    using Zones = std::vector<ChordDragController::EdgeZone>;
    const auto zones = [&] { return program.onLaneNow([&] { return program.manager->tileHosting.edgeZones; }); };
    const Zones before = zones();
    // Stops here if there are no zones, because the equality at the end would then hold for two
    // empty lists.
    ASSERT_FALSE(before.empty());
    // Moves the strip by 200 without publishing, so the zones published before are out of date and
    // the command has something to correct.
    program.onLaneNow([&] {
        const auto shown = program.manager->currentCanvases();
        if (shown.empty()) return false;
        Canvas& canvas = *shown.front().first;
        canvas.setScrollOffset(canvas.scrollOffset() + 200);
        return true;
    });
    perform("bench:zoompassthrough:on");
    const Zones after = zones();
    EXPECT_NE(after, before) << "the strip moved";
    EXPECT_FALSE(program.onLaneNow([&] { return program.manager->tileHosting.deferredEdgeZones.has_value(); }));
    // Publishes once more by hand as the reference: if the command had published before its last
    // layout, this would give different zones.
    program.onLaneNow([&] {
        program.manager->publishEdgeZones();
        return true;
    });
    EXPECT_EQ(zones(), after);
}

// The probe on a manager that has not started: only the channel matters here.
class TileProbeProcess : public ::testing::Test {
protected:
    // Called by the test and not by SetUp, so that one test can start processes with different
    // environments.
    void launch(std::map<std::string, std::string> environment) {
        program = std::make_unique<ProgramOnWorld>(endToEndScenario, "", environment);
        program->onLane([&] {
            settings = std::make_unique<Settings>(program->context->sharedConfigStore(),
                                                  program->host->defaults().userDefaults().standard());
            manager = WindowManager::create(*program->context, *settings);
            return true;
        });
    }
    void TearDown() override {
        if (!program) return;
        // The manager was created from the settings and the context, so it goes first. The test
        // also calls this between launches; running it again on empty pointers does nothing.
        program->onLane([&] {
            manager.reset();
            settings.reset();
            return true;
        });
    }
    // The lines a posted probe text (none: no object) logs.
    std::vector<std::string> post(std::optional<std::string> text) {
        // The text travels as a notification here, so an uninstalled observer shows as an empty
        // result.
        const std::size_t from = logSize(*program);
        program->onLane([&] {
            program->world.postDistributed(TileProbeObserver::notificationName(), text);
            return true;
        });
        return linesFrom(*program, from);
    }
    // Declared before the two pointers below, so it is destroyed after them.
    std::unique_ptr<ProgramOnWorld> program;
    std::unique_ptr<Settings> settings;
    std::shared_ptr<WindowManager> manager;
};

TEST_F(TileProbeProcess, ObservedOnlyWithTheBridgeExactlyOnAndOnce) {
    // Values that look like yes, or differ from 1 only by a trailing space, must not count as on.
    for (const char* value : {"0", "true", "1 ", ""}) {
        launch({{"KESTRUNE_BRIDGE", value}});
        program->onLane([&] {
            installTileProbeObserver(manager);
            return true;
        });
        EXPECT_FALSE(program->context->tileProbeObserver().installed()) << value;
        EXPECT_EQ(post("glidemax:5"), std::vector<std::string>{}) << value;
        TearDown();
    }

    launch({{"KESTRUNE_BRIDGE", "1"}});
    program->onLane([&] {
        installTileProbeObserver(manager);
        // The second call must not add a second observer, or the command below would be logged
        // twice.
        installTileProbeObserver(manager);
        return true;
    });
    EXPECT_EQ(post("glidemax:5"), std::vector<std::string>{"INFO  BENCH glidemax=5 pt"}) << "one observer";
    // A notification without an object is treated as a command with empty text, so it draws a
    // warning and is not ignored.
    EXPECT_EQ(post(std::nullopt), std::vector<std::string>{"WARN  diagnostics: unknown command "});

    // Under "probe:" with "benchlog" on; the stack as deep afterwards.
    program->context->benchSwitches().set(BenchSwitch::benchlog, true);
    std::vector<std::string> seen;
    program->onLane([&] {
        // A known entry at the bottom makes the expected stack exact, both during the command and
        // after it.
        program->context->operationLabels().push("outer");
        // bench:hosting:off calls this while the command is still running, which makes it a place
        // to read the labels from inside.
        manager->collaborators.onTileHostingChanged = [&](bool) {
            seen = program->context->operationLabels().snapshot();
        };
        return true;
    });
    post("bench:hosting:off");
    // The label carries the whole text after probe:, arguments included.
    EXPECT_EQ(seen, (std::vector<std::string>{"outer", "probe:bench:hosting:off"}));
    EXPECT_EQ(program->context->operationLabels().snapshot(), std::vector<std::string>{"outer"});

    // Once the manager is gone a command is dropped.
    program->onLane([&] {
        manager.reset();
        return true;
    });
    // The observer is still installed but must not keep the manager alive: with an owning pointer
    // the command would still log its value.
    EXPECT_EQ(post("glidemax:5"), std::vector<std::string>{});
}

}  // namespace
}  // namespace kestrune
