/*
 * Runs a simulated World on scenarios that are read from data files or built in place, and
 * compares its journal, its picture text and the answers its clients get with exact expected
 * values. A test builds its World first, then connects clients to it, makes calls on a client's
 * lane through onLane or its main queue, and reads the results back as text. Time is the World's
 * own clock, moved by advance, by runUntilIdle and by latency faults, so the seconds a call took
 * can be compared exactly. Faults are added before the calls they should hit, because their times
 * and counts start from there.
 */
#include "tests/TestPaths.hpp"
#include "tests/Sim/OnLane.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "Sim/Scenario/PlistJSON.hpp"
#include "Sim/World/LineText.hpp"
#include "Sim/World/World.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace kestrune::sim {
namespace {

std::string dataPath(const std::string& name) { return testSourceDir() + "/tests/Sim/World/data/" + name; }

// Binary mode keeps line endings as they are in the file, so a comparison is byte for byte. The
// stream is not checked: a missing file reads as an empty string, and the caller's comparison then
// fails.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Reads the file again on every call, so a test can change the scenario it gets without touching
// another's. An unreadable scenario throws with the reader's own text, which ends the test there.
Scenario worldTwoDisplays() {
    auto scenario = Scenario::read(dataPath("two-displays.json"));
    if (!scenario) throw std::runtime_error(scenario.error().text());
    return *scenario;
}

// Leaves the pid unset, so the World picks the next free one.
ClientSetup client(std::map<std::string, std::string> environment = {}, std::string role = "app") {
    ClientSetup setup;
    setup.environment = std::move(environment);
    setup.role = std::move(role);
    return setup;
}

TEST(World, DescribesATwoDisplayScenarioAsTheGoldenText) {
    World world(worldTwoDisplays());
    LocalHost app(world, ClientSetup{});
    LocalHost recovery(world, client({}, "recovery"));
    // One client has ended by a crash and the other is still connected when the picture is taken,
    // so the golden text has to cover both states.
    app.disconnect(ClientEnding::crash);
    const std::string expected = readText(dataPath("two-displays.describe.txt"));
    // The picture is printed again on failure, unescaped, so it can be compared with the golden
    // file line by line.
    EXPECT_EQ(world.describe(), expected) << world.describe();
}

TEST(World, PictureOfADeepTreeStopsAtABoundedDepthAndKeepsItsSiblings) {
    struct Case {
        // Length of the chain of nested groups, counting the first one.
        int depth;
        std::string marker;  // empty: the whole chain is shown
    };
    // The limit is 32 levels: a chain of 32 is shown whole, 33 leaves 33 - 32 = 1 over and 10000
    // leaves 9968.
    for (const Case& c : {Case{32, ""}, Case{33, "\u2026 1 more levels"}, Case{10000, "\u2026 9968 more levels"}}) {
        Scenario scenario = worldTwoDisplays();
        auto& children = scenario.state.apps[0].windows[0].children;
        children.push_back(ElementState{"AXGroup", "", std::nullopt, {}, {}, {}, {}, {}});
        // Points into a vector, so it holds good until that vector next grows. The sibling is
        // pushed to the same vector as the first group, and that happens after the loop has
        // finished with this pointer.
        ElementState* deepest = &children.back();
        // Starts at 1 because the first group is already in place: depth 33 adds 32 more.
        for (int i = 1; i < c.depth; ++i) {
            deepest->children.push_back(ElementState{"AXGroup", "", std::nullopt, {}, {}, {}, {}, {}});
            deepest = &deepest->children.back();
        }
        children.push_back(ElementState{"AXStaticText", "", "after", {}, {}, {}, {}, {}});
        const std::string picture = World(std::move(scenario)).describe();

        // Counts the groups by their quoted role. This relies on the scenario file bringing no
        // AXGroup of its own, or the counts would be higher than the limit.
        std::size_t groups = 0;
        for (std::size_t at = picture.find("\"AXGroup\""); at != std::string::npos;
             at = picture.find("\"AXGroup\"", at + 1))
            ++groups;
        EXPECT_EQ(groups, static_cast<std::size_t>(std::min(c.depth, 32))) << c.depth;
        const std::size_t marker = picture.find("more levels");
        if (c.marker.empty()) {
            EXPECT_EQ(marker, std::string::npos) << c.depth;
        } else {
            // One line, under the last child shown and two spaces further in.
            EXPECT_NE(picture.find("\n" + std::string(4 + 2 * 32, ' ') + c.marker + "\n"), std::string::npos)
                << c.depth;
        }
        // The sibling after the deep branch is still written at its own level, after it.
        const std::size_t after = picture.find("\n    child \"AXStaticText\" title \"after\"\n");
        // Has to stop the case here: npos is the largest size_t, so the position check below would
        // pass for a sibling that was not found.
        ASSERT_NE(after, std::string::npos) << c.depth;
        EXPECT_GT(after, picture.rfind("\"AXGroup\"")) << c.depth;
    }
}

TEST(World, TheSameScenarioAndCallsGiveTheSameJournalAndPicture) {
    // Builds everything anew and returns plain text, so two runs share nothing but the scenario
    // file and can be compared as strings.
    const auto run = [] {
        Scenario scenario = worldTwoDisplays();
        scenario.state.dockAutohide = true;
        World world(std::move(scenario));
        // Slows the first two preference reads, whichever client makes them. The uptime fault
        // after it has no count and matches pid 1001, which is the second client because pids are
        // given out from 1000.
        EXPECT_TRUE(world.addFault({"defaults.value", {}, FaultEffect::latency(0.125), 2, 0, std::nullopt}));
        EXPECT_TRUE(world.addFault({"process.uptime", {{"pid", "1001"}}, FaultEffect::latency(0.5), std::nullopt, 0,
                                    std::nullopt}));
        LocalHost first(world, client({{"KESTRUNE_DEV_LOG", "1"}}));
        LocalHost second(world, ClientSetup{});
        for (int round = 0; round < 3; ++round) {
            for (LocalHost* host : {&first, &second}) {
                // Copies the pointer, since the block may run after the loop has moved on to the
                // other host.
                host->mainQueue().async([host] {
                    host->processInfo().uptime();
                    host->defaults().value("com.apple.dock", "autohide");
                    host->processInfo().environment().variable("KESTRUNE_DEV_LOG");
                    host->defaults().userDefaults().standard()->setObject("round", PlistValue(std::int64_t{1}));
                });
            }
            world.advance(0.1);
        }
        // The rounds move the clock by about 0.3 s, while a single uptime read of the second
        // client takes 0.5 s. The work still queued has to finish before the journal is read, and
        // before the hosts the blocks point to go away.
        world.runUntilIdle();
        return world.journal().text() + "\n" + world.describe();
    };
    const std::string once = run();
    EXPECT_EQ(once, run());
    // Both lanes interleave on the one clock: the second client's slow uptime read let the first run on.
    EXPECT_NE(once.find("pid 1001 [main 1001] process.uptime() -> 86400.5 took 0.5 fault latency:0.5"), std::string::npos) << once;
}

TEST(World, JournalAndPictureLinesNeverBreakWhateverTheTextHolds) {
    // Holds the line breaks of ASCII and Unicode, a control character, a quote, a backslash and a
    // byte that is not valid UTF-8. The letter after \x01 must not be a hex digit, or the compiler
    // would take it as part of the escape.
    const std::string hostile = "a\nb\rc\u2028d\u2029e\u0085f\x01g\"h\\i\xff";
    EXPECT_EQ(quotedText(hostile), R"("a\nb\rc\u2028d\u2029e\u0085f\u0001g\"h\\i\xff")");

    // Built by hand so that the difficult text can stand in every place the two outputs quote:
    // names, titles, attributes, preference domains, keys and values.
    Scenario scenario;
    DisplayState display;
    display.id = 1;
    display.name = "Display\n1";
    display.frame = Rect{0, 0, 100, 100};
    display.desktops.push_back(DesktopState{1, SpaceType::user, hostile});
    display.current = 1;
    scenario.state.displays.push_back(display);
    WindowState window;
    window.id = 1;
    window.title = hostile;
    // The window lies on desktop 1, the one the display above has and shows as current.
    window.spaces = {1};
    window.attributes["AXDescription"] = JSONValue(hostile);
    AppState app;
    app.pid = 4200000;
    app.bundle = hostile;
    app.name = hostile;
    app.windows.push_back(window);
    scenario.state.apps.push_back(app);
    scenario.state.preferences[hostile][hostile] = PlistValue(hostile);
    World world(std::move(scenario));
    LocalHost host(world, client({{hostile, hostile}}, hostile));
    // Puts the text into the journal as well, as the arguments of three different calls.
    onLane(host, [&] {
        host.processInfo().environment().variable(hostile);
        host.defaults().value(hostile, hostile);
        host.defaults().userDefaults().suite(hostile);
        return true;
    });
    // A raw line feed inside a value would leave a line starting with the rest of that value, such
    // as "b", which matches none of the prefixes. getline splits at line feeds alone, so the other
    // kinds of break are covered by the quotedText check above.
    for (const std::string& text : {world.journal().text(), world.describe()}) {
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            EXPECT_TRUE(line.starts_with("1000 pid ") || line.starts_with("os ") || line.starts_with("display ") ||
                        line.starts_with("  desktops ") || line.starts_with("app ") || line.starts_with("  window ") ||
                        line.starts_with("    attribute ") || line.starts_with("z-order ") ||
                        line.starts_with("client "))
                << line;
        }
    }
}

TEST(World, HandsOutPidsAndRefusesOnesInUse) {
    World world(worldTwoDisplays());
    const Pid first = world.connect(ClientSetup{});
    const Pid second = world.connect(ClientSetup{});
    EXPECT_EQ(first, 1000);
    EXPECT_EQ(second, 1001);
    ClientSetup same;
    same.pid = first;
    ClientSetup editors;
    // No connect in this test gave out 4200000, so the refusal shows that pids held by the
    // scenario itself count as in use too.
    editors.pid = 4200000;
    EXPECT_THROW(world.connect(same), std::invalid_argument);
    EXPECT_THROW(world.connect(editors), std::invalid_argument);
    world.disconnect(first, ClientEnding::crash);
    EXPECT_FALSE(world.isRunning(first));
    // The record of an ended client stays readable under its pid until a new client takes that
    // pid.
    EXPECT_EQ(world.client(first).status, World::Client::Status::crashed);
    // A dead process's pid can come back; the newest process is the one named.
    EXPECT_EQ(world.connect(same), first);
    EXPECT_TRUE(world.isRunning(first));
    // Neither the two refused connects nor the reuse of 1000 moves the counter: after 1000 and
    // 1001 the next pid is still 1002.
    EXPECT_EQ(world.connect(ClientSetup{}), 1002);
}

// A window is found wherever it lies now, however the lists before it changed
// since it was last found, and not once its application quit.
TEST(World, FindsAWindowWhereverItLiesNow) {
    World world(worldTwoDisplays());
    // Looks the window up afresh and copies the text out of the reference. The tests below change
    // the lists such a reference leads into, so one must not be kept across them.
    const auto titleOf = [&](WindowNumber number) {
        const World::WindowRef ref = world.window(number);
        return ref.window ? ref.window->title + " of " + std::to_string(ref.app->pid) : std::string("none");
    };
    const std::string preferences = titleOf(102);
    const std::string busy = titleOf(201);
    // Without these two checks a window missing from the start would give "none" before and after,
    // and the equalities below would pass.
    ASSERT_NE(preferences, "none");
    ASSERT_NE(busy, "none");
    ASSERT_TRUE(world.closeWindow(101));
    EXPECT_EQ(titleOf(101), "none");
    EXPECT_EQ(titleOf(102), preferences);  // now first of its application's windows
    // Changes the state directly, not through a World call, so the lookup gets no notice that
    // window 201's application has moved to the front.
    world.state().apps.erase(world.state().apps.begin());
    EXPECT_EQ(titleOf(102), "none");
    EXPECT_EQ(titleOf(201), busy);  // its application is now the first
    ASSERT_TRUE(world.quit(world.window(201).app->pid));
    EXPECT_EQ(titleOf(201), "none");
}

// One fault record, then calls at given times after it was set (each call at
// least as late as the one before), each with the answer and the simulated
// seconds it took.
struct FaultCase {
    std::string name;
    FaultRecord record;
    // Gives its answer as text, so calls with quite different results fit in one table.
    std::function<std::string(LocalHost&)> call;
    struct Step {
        // Seconds since the fault was set, not since the step before.
        double at;
        std::string answer;
        // Steps that leave this out expect the call to take no simulated time.
        double took = 0;
    };
    std::vector<Step> steps;
};

// The fault hits at most `times` matching calls, or any number without it, starting `after`
// seconds from when it is set and lasting `during` seconds. The start is included and the end is
// not: after 1 and during 2 hit calls at 1 and 2.5, but not at 3. An effect that does not parse
// throws, so a typing error in the table cannot pass as a fault without effect.
FaultRecord fault(std::string on, FaultSubject match, const std::string& effect,
                  std::optional<std::uint64_t> times = std::nullopt, double after = 0,
                  std::optional<double> during = std::nullopt) {
    auto parsed = FaultEffect::parse(effect);
    if (!parsed) throw std::invalid_argument(parsed.error());
    return {std::move(on), std::move(match), *parsed, times, after, during};
}

// Strings come out of plistText in quotes, so the bare word cannot be mistaken for a stored
// string.
std::string optionalText(const std::optional<PlistValue>& value) { return value ? plistText(*value) : "absent"; }

// A "file://" document's host is local when it is this computer's name.
TEST(World, TheHostNameIsTheScenariosOrSimMac) {
    // std::pair deduces const char* for texts of any length, which gives both pairs one type and
    // lets them share a list.
    for (const auto& [text, name] : {std::pair{R"({ "format": 1 })", "sim-mac"},
                                     std::pair{R"({ "format": 1, "host": "studio.local" })", "studio.local"}}) {
        auto scenario = Scenario::decode(text, "test.json");
        ASSERT_TRUE(scenario) << scenario.error().text();
        World world(std::move(*scenario));
        LocalHost host(world, client());
        EXPECT_EQ(onLane(host, [&] { return host.processInfo().hostName(); }), name);
    }
}

TEST(World, ProcessInfoAndDefaultsAnswerFromTheScenarioUnlessAFaultHits) {
    // Takes off the 86400 s the scenario starts with, so an unfaulted read gives the seconds since
    // the start. A faulted value of 7 therefore shows as 7 - 86400 = -86393.
    const auto uptime = [](LocalHost& h) { return numberText(h.processInfo().uptime() - 86400); };
    const auto os = [](LocalHost& h) {
        auto v = h.processInfo().osVersion();
        return std::to_string(v.major) + "." + std::to_string(v.minor);
    };
    const auto wall = [](LocalHost& h) { return wallClockText(h.processInfo().wallClock()); };
    const auto config = [](LocalHost& h) {
        auto value = h.processInfo().environment().variable("KESTRUNE_CONFIG");
        return value ? *value : "unset";
    };
    const auto autohide = [](LocalHost& h) { return optionalText(h.defaults().value("com.apple.dock", "autohide")); };
    const auto dockKeys = [](LocalHost& h) { return std::to_string(h.defaults().keys("com.apple.dock").size()); };
    const auto ownValue = [](LocalHost& h) { return optionalText(h.defaults().value("org.kestrune.Kestrune", "seen")); };
    // Sets a value and synchronizes; says what the store answered and what another process would now read.
    const auto store = [](LocalHost& h) {
        auto standard = h.defaults().userDefaults().standard();
        // Counts up from what this process sees, including changes that were not saved. After two
        // steps with refused saves the third therefore stores 3, not 1.
        const std::int64_t next = standard->object("n").value_or(PlistValue(std::int64_t{0})).integerReading().value_or(0) + 1;
        standard->setObject("n", PlistValue(next));
        const bool synchronized = standard->synchronize();
        auto stored = h.world().programDefaults("org.kestrune.Kestrune");
        auto it = stored.find("n");
        return std::string(synchronized ? "true" : "false") + " " + (it == stored.end() ? "-" : plistText(it->second));
    };
    const auto dockSynchronize = [](LocalHost& h) { return h.defaults().synchronize("com.apple.dock") ? "true" : "false"; };

    // Calls made before a fault begins do not use up its count: the OS fault with count 1 and
    // start 1 still hits the call at 1 after the one at 0. In the last case one step uses up both
    // refusals, because setObject and synchronize each try to save, so the second step stores 2.
    const FaultCase cases[] = {
        {"latency on the first read only", fault("process.uptime", {}, "latency:0.5", 1), uptime,
         {{0, "0.5", 0.5}, {1, "1"}}},
        {"a value from 1 s after it is set, for 2 s", fault("process.uptime", {}, "value:7", std::nullopt, 1, 2), uptime,
         {{0, "0"}, {1, "-86393"}, {2.5, "-86393"}, {3, "3"}}},
        {"the scenario's OS, then another", fault("process.osVersion", {}, "value:13", 1, 1), os,
         {{0, "15.3"}, {1, "13.0"}, {2, "15.3"}}},
        {"the scenario's wall clock moves with the World's", fault("process.wallClock", {}, "latency:0.25", 1, 1), wall,
         {{0, "2025-03-10T08:15:00Z"}, {1.5, "2025-03-10T08:15:01.75Z", 0.25}, {2, "2025-03-10T08:15:02Z"}}},
        {"a wall-clock value", fault("process.wallClock", {}, R"(value:{"$date":"2001-01-01T00:00:00Z"})", 1), wall,
         {{0, "2001-01-01T00:00:00Z"}, {0, "2025-03-10T08:15:00Z"}}},
        {"a variable goes missing for one process's reads",
         fault("process.environment", {{"name", "KESTRUNE_CONFIG"}, {"pid", "1000"}}, "missing", 2), config,
         {{0, "unset"}, {0, "unset"}, {0, "/cfg/a.toml"}}},
        {"a variable reads another value", fault("process.environment", {}, R"(value:"/x")", std::nullopt, 0, 1), config,
         {{0, "/x"}, {1, "/cfg/a.toml"}}},
        {"another app's preference of the wrong kind, once",
         fault("defaults.value", {{"domain", "com.apple.dock"}, {"key", "autohide"}}, "wrongType", 1), autohide,
         {{0, R"("wrong type")"}, {0, "true"}}},
        {"another app's preference missing for a while", fault("defaults.value", {}, "missing", std::nullopt, 0.5, 1),
         autohide, {{0, "true"}, {0.5, "absent"}, {1.4, "absent"}, {1.5, "true"}}},
        {"another app's preference with a given value",
         fault("defaults.value", {{"bundle", "org.kestrune.Kestrune"}}, R"(value:{"$data":"AAE="})"), autohide,
         {{0, R"({"$data":"AAE="})"}}},
        {"a slow preference read", fault("defaults.value", {}, "latency:2", 2), autohide,
         {{0, "true", 2}, {2, "true", 2}, {4, "true"}}},
        {"no keys for a domain", fault("defaults.keys", {{"domain", "com.apple.dock"}}, "missing", 1), dockKeys,
         {{0, "0"}, {0, "2"}}},
        {"the program's own domain is its standard store",
         fault("defaults.value", {{"domain", "org.kestrune.Kestrune"}}, "wrongType", 1, 1), ownValue,
         {{0, "absent"}, {1, R"("wrong type")"}}},
        {"synchronize answers false, once", fault("defaults.synchronize", {}, "error:-1", 1), store,
         {{0, "false 1"}, {0, "true 2"}}},
        {"another app's domain will not synchronize for a while",
         fault("defaults.synchronize", {{"domain", "com.apple.dock"}}, "error:-1", std::nullopt, 1, 1), dockSynchronize,
         {{0, "true"}, {1, "false"}, {2, "true"}}},
        {"saves are refused for 1 s: the change stays in the process only",
         fault("defaults.save", {{"domain", "org.kestrune.Kestrune"}}, "error:-1", std::nullopt, 0, 1), store,
         {{0, "false -"}, {0.5, "false -"}, {1, "true 3"}}},
        {"two saves refused: the set's and the synchronize's", fault("defaults.save", {}, "error:-1", 2), store,
         {{0, "false -"}, {0, "true 2"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new World for each case, so no fault count or stored value carries over from the one
        // before.
        Scenario scenario = worldTwoDisplays();
        scenario.state.dockAutohide = true;
        // Together with the autohide setting this gives the domain the two keys that the dockKeys
        // case expects.
        scenario.state.preferences["com.apple.dock"] = {{"tilesize", PlistValue(64)}};
        World world(std::move(scenario));
        // The first client gets pid 1000, which the environment fault in the table matches.
        LocalHost a(world, client({{"KESTRUNE_CONFIG", "/cfg/a.toml"}}));
        const double start = world.now();
        ASSERT_TRUE(world.addFault(c.record));
        for (const auto& step : c.steps) {
            // Moves on by what is left, since a slow call has already moved the clock. After a 2 s
            // read at 0, the step at 2 advances by 0. A step must not be set earlier than the end
            // of the one before, or the difference would be negative.
            world.advance(start + step.at - world.now());
            const double before = world.now();
            EXPECT_EQ(onLane(a, [&] { return c.call(a); }), step.answer) << "at " << step.at;
            // Exact comparison works because the latencies in the table, 0.25, 0.5 and 2, are
            // binary fractions and add up on the clock without rounding. One like 0.1 could miss
            // by a rounding error.
            EXPECT_EQ(world.now() - before, step.took) << "at " << step.at;
        }
    }
}

}  // namespace
}  // namespace kestrune::sim
