// The command line against a daemon started with --ready-fd in a temporary
// directory, and its answers to bad input.

#include "tests/TestPaths.hpp"
#include "DaemonProcess.hpp"
#include "RemoteClient.hpp"

#include "Platform/Graphics/Graphics.hpp"
#include "Platform/Graphics/InputEvents.hpp"
#include "Platform/Workspace/WorkspaceNotifications.hpp"

#include <chrono>
#include <fstream>
#include <thread>
#include "Sim/Scenario/Scenario.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace kestrune::sim::daemon_test {
namespace {

using Json = nlohmann::json;

const Json* windowIn(const Json& list, std::uint64_t number) {
    for (const auto& window : list["windows"])
        if (window["id"] == number) return &window;
    return nullptr;
}

// What processes leave behind (their containers and memberships), other
// applications' preferences, the knobs and the faults still standing go
// through `state --json` and `load`: the list and the state come back alike.
TEST(SimCommandLine, TheStateCarriesContainersPreferencesKnobsAndFaultsThroughALoad) {
    TemporaryDirectory files;
    const std::string scenario = files.path() + "/scenario.json";
    std::ofstream(scenario) << R"({"format": 1,
        "displays": [{"uuid": "D1", "id": 1, "frame": [0, 0, 1440, 900], "desktops": [3, 4], "current": 3}],
        "apps": [{"bundle": "com.example.editor", "name": "Editor",
                  "windows": [{"id": 101, "title": "a", "frame": [10, 40, 600, 400]},
                              {"id": 102, "title": "b", "frame": [30, 60, 600, 400], "spaces": [4]}]}],
        "trust": {"accessibility": ["org.kestrune.Test"]},
        "preferences": {"com.example.other": {"blob": {"$data": "AAEC"}, "ratio": {"$real": 2}, "list": [1, "two"]}},
        "knobs": {"destroyDelay": 0.5, "levels": {"3": -21}, "durability": "on-synchronize"}})";
    DaemonProcess daemon(scenario);
    ASSERT_TRUE(daemon.ready());
    {
        RemoteClient program(daemon.socket(), "org.kestrune.Test", "app");
        ASSERT_TRUE(program.host) << program.error;
        Bridge& bridge = program.host->bridge();
        auto made = bridge.performSync({"SLSBridgedSpaceCreateOperation", "initWithOptions:values:", {1u, BridgeNil{}}});
        ASSERT_TRUE(made.result);
        const SpaceId host = std::get<SpaceIDResult>(*made.result).spaceID;
        bridge.performSync({"SLSBridgedSpaceSetNameOperation", "initWithSpaceID:name:", {host, std::string("tiles")}});
        bridge.performSync({"SLSBridgedSpaceSetAbsoluteLevelOperation", "initWithSpaceID:level:", {host, std::int32_t{1}}});
        bridge.performSync({"SLSBridgedShowSpacesOperation", "initWithSpaces:", {BridgeSpaceList{{host}}}});
        bridge.performSync({"SLSBridgedSpaceSetTransformOperation", "initWithSpaceID:transform:options:",
                            {host, AffineTransform::translation(-100, 0), 0u}});
        bridge.performSync({"SLSBridgedSpaceAddWindowsAndRemoveFromSpacesOperation", "initWithSpaceID:windows:options:",
                            {host, WindowList{{101}}, 0u}});
    }
    ASSERT_EQ(daemon.tool({"fault", "set", "ws.moveWindow", R"({"effect": "error:1001", "times": 2})"}).status, 0);

    auto state = daemon.tool({"state", "--json"});
    ASSERT_EQ(state.status, 0) << state.err;
    const Json saved = Json::parse(state.out);
    ASSERT_EQ(saved["containers"].size(), 1u) << state.out;
    EXPECT_EQ(saved["containers"][0]["name"], "tiles");
    EXPECT_EQ(saved["knobs"]["destroyDelay"], 0.5);
    EXPECT_EQ(saved["faults"][0]["times"], 2);
    EXPECT_EQ(saved["preferences"]["com.example.other"]["blob"], Json({{"$data", "AAEC"}}));
    // The processes are not part of it: a load ends every one.
    auto withoutClients = [](Json list) {
        list.erase("clients");
        return list;
    };
    const Json listed = withoutClients(Json::parse(daemon.tool({"list", "--json"}).out));
    const std::string file = files.path() + "/state.json";
    std::ofstream(file) << state.out;
    auto load = daemon.tool({"load", file});
    ASSERT_EQ(load.status, 0) << load.err;
    EXPECT_EQ(withoutClients(Json::parse(daemon.tool({"list", "--json"}).out)), listed);
    EXPECT_EQ(Json::parse(daemon.tool({"state", "--json"}).out), saved);
}

TEST(SimCommandLine, EachVerbActsOnTheDaemonsWorld) {
    DaemonProcess daemon(daemonData("small.json"));
    ASSERT_TRUE(daemon.ready());

    auto opened = daemon.tool({"open", "--app", "com.example.editor", "--title", "Draft", "--frame", "10,20,300,200"});
    ASSERT_EQ(opened.status, 0) << opened.err;
    const std::uint64_t number = std::stoull(opened.out);
    auto list = Json::parse(daemon.tool({"list", "--json"}).out);
    const Json* window = windowIn(list, number);
    ASSERT_TRUE(window);
    EXPECT_EQ((*window)["title"], "Draft");
    EXPECT_EQ((*window)["frame"], Json::array({10.0, 20.0, 300.0, 200.0}));
    EXPECT_EQ((*window)["spaces"], Json::array({3}));

    EXPECT_EQ(daemon.tool({"set", std::to_string(number), "title", "Renamed"}).status, 0);
    EXPECT_EQ(daemon.tool({"set", std::to_string(number), "attr", "AXDocument", "\"file:///x\""}).status, 0);
    EXPECT_EQ((*windowIn(Json::parse(daemon.tool({"list", "--json"}).out), number))["title"], "Renamed");
    EXPECT_EQ(daemon.tool({"close", std::to_string(number)}).status, 0);
    EXPECT_FALSE(windowIn(Json::parse(daemon.tool({"list", "--json"}).out), number));

    auto onSecond = daemon.tool({"open", "--app", "com.example.terminal", "--desktop", "2"});
    ASSERT_EQ(onSecond.status, 0) << onSecond.err;
    EXPECT_EQ((*windowIn(Json::parse(daemon.tool({"list", "--json"}).out), std::stoull(onSecond.out)))["spaces"],
              Json::array({7}));

    for (const char* verb : {"hide", "unhide", "quit", "launch", "activate"})
        EXPECT_EQ(daemon.tool({"app", verb, "com.example.terminal"}).status, 0) << verb;
    EXPECT_EQ(daemon.tool({"list"}).status, 0);
    const std::string picture = daemon.directory() + "/shot.png";
    auto shot = daemon.tool({"screenshot", picture, "--scale", "0.25"});
    EXPECT_EQ(shot.status, 0) << shot.err;
    EXPECT_EQ(readWhole(picture).substr(0, 4), "\x89PNG");

    // The state, loaded back, gives the same list.
    auto state = daemon.tool({"state", "--json"});
    ASSERT_EQ(state.status, 0) << state.err;
    const std::string saved = daemon.directory() + "/state.json";
    std::ofstream(saved) << state.out;
    const std::string listed = daemon.tool({"list", "--json"}).out;
    auto load = daemon.tool({"load", saved});
    ASSERT_EQ(load.status, 0) << load.err;
    EXPECT_EQ(daemon.tool({"list", "--json"}).out, listed);

    // A bad file is refused with the loader's message, and the World stays.
    const std::string bad = daemon.directory() + "/bad.json";
    std::ofstream(bad) << R"({"format": 1, "displays": 5})";
    auto refused = daemon.tool({"load", bad});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find(bad + ": $.displays"), std::string::npos) << refused.err;
    EXPECT_EQ(daemon.tool({"list", "--json"}).out, listed);

    const std::string socket = daemon.socket();
    EXPECT_EQ(daemon.terminate(), 0);
    EXPECT_FALSE(std::filesystem::exists(socket));
}

// The topology and power verbs a recovery scenario needs: each reaches the
// World, and a refused change is an error of status 1, a bad action one of 2.
TEST(SimCommandLine, PowerDesktopDisplayAndMissionControlVerbsChangeTheWorld) {
    DaemonProcess daemon(daemonData("small.json"));
    ASSERT_TRUE(daemon.ready());
    for (const char* action : {"sleep", "wake", "lock", "unlock"})
        EXPECT_EQ(daemon.tool({"power", action}).status, 0) << action;
    EXPECT_EQ(daemon.tool({"power", "nap"}).status, 2);
    EXPECT_EQ(daemon.tool({"mission-control", "open"}).status, 0);
    EXPECT_EQ(daemon.tool({"mission-control", "close"}).status, 0);

    const auto added = daemon.tool({"desktop", "add", "1"});
    ASSERT_EQ(added.status, 0) << added.err;
    const std::uint64_t space = std::stoull(added.out);
    const auto desktopIDs = [&] {
        std::vector<std::uint64_t> ids;
        const Json state = Json::parse(daemon.tool({"state", "--json"}).out);
        for (const auto& desktop : state["displays"][0]["desktops"])
            ids.push_back(desktop.is_number() ? desktop.get<std::uint64_t>() : desktop["id"].get<std::uint64_t>());
        return ids;
    };
    EXPECT_EQ(desktopIDs(), (std::vector<std::uint64_t>{3, 7, space}));
    EXPECT_EQ(daemon.tool({"desktop", "move", std::to_string(space), "0"}).status, 0);
    EXPECT_EQ(desktopIDs(), (std::vector<std::uint64_t>{space, 3, 7}));
    EXPECT_EQ(daemon.tool({"desktop", "remove", std::to_string(space)}).status, 0);
    EXPECT_EQ(desktopIDs(), (std::vector<std::uint64_t>{3, 7}));
    EXPECT_EQ(daemon.tool({"desktop", "remove", "999"}).status, 1);
    EXPECT_EQ(daemon.tool({"desktop", "add", "5"}).status, 1);
    EXPECT_EQ(daemon.tool({"display", "remove", "NO-SUCH-UUID"}).status, 1);
    EXPECT_EQ(daemon.tool({"display", "plug", "X"}).status, 2);
    EXPECT_EQ(daemon.terminate(), 0);
}

TEST(SimCommandLine, TheLocaleAndSecureInputVerbs) {
    DaemonProcess daemon(daemonData("small.json"));
    ASSERT_TRUE(daemon.ready());
    for (const char* known : {"de_DE", "en", "zh-Hans", "sr_Latn_RS"})
        EXPECT_EQ(daemon.tool({"locale", "set", known}).status, 0) << known;
    for (const char* refused : {"german", "d", "de_", "de DE", "de_DE_toolongpart"}) {
        const auto answer = daemon.tool({"locale", "set", refused});
        EXPECT_EQ(answer.status, 1) << refused;
        EXPECT_NE(answer.err.find("unknown locale ID"), std::string::npos) << answer.err;
    }
    EXPECT_EQ(daemon.tool({"locale", "get"}).status, 2);
    EXPECT_EQ(daemon.tool({"secure-input", "on"}).status, 0);
    EXPECT_EQ(daemon.tool({"secure-input", "maybe"}).status, 2);
    EXPECT_EQ(daemon.tool({"secure-input", "off"}).status, 0);
    EXPECT_EQ(daemon.terminate(), 0);
}

// A display unplugged and plugged back in comes back as the scenario gave it,
// with Desktops of new ids and uuids (its old ones stay on the primary); a
// Mission Control drag moves the window only while the overview is open.
TEST(SimCommandLine, ADisplayComesBackWithNewDesktopsAndAMissionControlDragMovesAWindow) {
    TemporaryDirectory files;
    const std::string scenario = files.path() + "/scenario.json";
    std::ofstream(scenario) << R"({"format": 1,
        "displays": [{"uuid": "D1", "id": 1, "frame": [0, 0, 1440, 900], "desktops": [3, 4], "current": 3},
                     {"uuid": "D2", "id": 2, "frame": [1440, 0, 1440, 900], "desktops": [5], "current": 5}],
        "apps": [{"bundle": "com.example.editor", "name": "Editor",
                  "windows": [{"id": 101, "title": "a", "frame": [10, 40, 600, 400], "spaces": [3]}]}],
        "trust": {"accessibility": ["org.kestrune.Test"]}})";
    DaemonProcess daemon(scenario);
    ASSERT_TRUE(daemon.ready());
    const auto displays = [&] { return Json::parse(daemon.tool({"state", "--json"}).out)["displays"]; };
    const auto idsOf = [](const Json& display) {
        std::vector<std::uint64_t> ids;
        for (const auto& desktop : display["desktops"])
            ids.push_back(desktop.is_number() ? desktop.get<std::uint64_t>() : desktop["id"].get<std::uint64_t>());
        return ids;
    };

    EXPECT_EQ(daemon.tool({"display", "add", "D2"}).status, 1) << "already plugged in";
    ASSERT_EQ(daemon.tool({"display", "remove", "D2"}).status, 0);
    ASSERT_EQ(daemon.tool({"display", "add", "D2"}).status, 0);
    const Json back = displays();
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1]["uuid"], "D2");
    EXPECT_EQ(idsOf(back[0]), (std::vector<std::uint64_t>{3, 4, 5}));
    const auto fresh = idsOf(back[1]);
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_GT(fresh[0], 5u);
    EXPECT_EQ(daemon.tool({"display", "add", "NO-SUCH-UUID"}).status, 1);

    EXPECT_EQ(daemon.tool({"mission-control", "drag", "101", "4"}).status, 1) << "the overview is closed";
    ASSERT_EQ(daemon.tool({"mission-control", "open"}).status, 0);
    EXPECT_EQ(daemon.tool({"mission-control", "drag", "999", "4"}).status, 1);
    EXPECT_EQ(daemon.tool({"mission-control", "drag", "101"}).status, 2);
    ASSERT_EQ(daemon.tool({"mission-control", "drag", "101", "4"}).status, 0);
    Json spaces;
    for (int tries = 0; tries < 100; ++tries) {
        spaces = (*windowIn(Json::parse(daemon.tool({"list", "--json"}).out), 101))["spaces"];
        if (spaces == Json::array({4})) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(spaces, Json::array({4}));

    // Closed from the command line, the overview takes its shield (layer 18 or 19) off the window list, as the key does.
    RemoteClient program(daemon.socket(), "org.kestrune.Test", "app");
    ASSERT_TRUE(program.host) << program.error;
    const auto shieldListed = [&] {
        const auto list = program.host->graphics().windowList(0, 0);
        const PlistArray* entries = list ? list->asArray() : nullptr;
        if (!entries) return false;
        for (const auto& entry : *entries)
            if (const auto* fields = entry.asDictionary())
                if (const auto layer = fields->find("kCGWindowLayer");
                    layer != fields->end() && (layer->second == PlistValue(std::int64_t{18}) ||
                                               layer->second == PlistValue(std::int64_t{19})))
                    return true;
        return false;
    };
    EXPECT_TRUE(shieldListed());
    ASSERT_EQ(daemon.tool({"mission-control", "close"}).status, 0);
    EXPECT_FALSE(shieldListed());
    EXPECT_EQ(daemon.terminate(), 0);
}

// A new login session rebuilds the scenario's applications and windows and
// keeps the preferences; only a reboot draws a new boot session.
TEST(SimCommandLine, ReloginAndRebootStartANewSessionKeepingThePreferences) {
    DaemonProcess daemon(daemonData("small.json"));
    ASSERT_TRUE(daemon.ready());
    const auto identity = [&] {
        RemoteClient probe(daemon.socket(), "org.kestrune.Test", "app");
        EXPECT_TRUE(probe.host) << probe.error;
        if (!probe.host) return std::pair<std::string, std::string>();
        const auto boot = probe.host->processInfo().bootSessionUUID();
        const auto session = probe.host->graphics().sessionDictionary();
        const PlistDictionary* entries = session ? session->asDictionary() : nullptr;
        const auto unique = entries ? entries->find("CGSSessionUniqueSessionUUID") : PlistDictionary::const_iterator();
        return std::pair(boot ? std::string(reinterpret_cast<const char*>(boot->data())) : std::string(),
                         entries && unique != entries->end() && unique->second.asString() ? *unique->second.asString()
                                                                                          : std::string());
    };
    const auto [boot, session] = identity();
    ASSERT_FALSE(session.empty());
    ASSERT_EQ(daemon.tool({"defaults", "write", "org.kestrune.Kestrune", "kept", "3"}).status, 0);
    const auto opened = daemon.tool({"open", "--app", "com.example.editor", "--title", "extra"});
    ASSERT_EQ(opened.status, 0) << opened.err;
    const std::uint64_t extra = std::stoull(opened.out);

    ASSERT_EQ(daemon.tool({"power", "relogin"}).status, 0);
    const auto [bootAfter, sessionAfter] = identity();
    EXPECT_EQ(bootAfter, boot);
    EXPECT_NE(sessionAfter, session);
    const Json listed = Json::parse(daemon.tool({"list", "--json"}).out);
    EXPECT_EQ(windowIn(listed, extra), nullptr) << "windows are the scenario's again";
    EXPECT_NE(windowIn(listed, 101), nullptr);
    EXPECT_EQ(daemon.tool({"defaults", "read", "org.kestrune.Kestrune", "kept"}).out, "3\n");

    ASSERT_EQ(daemon.tool({"power", "reboot"}).status, 0);
    const auto [bootRebooted, sessionRebooted] = identity();
    EXPECT_NE(bootRebooted, boot);
    EXPECT_NE(sessionRebooted, sessionAfter);
    EXPECT_EQ(daemon.terminate(), 0);
}

// What the run command writes before the program starts: the program's own
// store (always "org.kestrune.Kestrune", whatever the bundle) reads each value
// typed as `defaults write` types it.
TEST(SimCommandLine, DefaultsWriteReachesTheProgramsStandardStoreTyped) {
    DaemonProcess daemon(daemonData("small.json"));
    ASSERT_TRUE(daemon.ready());
    const std::pair<const char*, const char*> writes[] = {
        {"onboardingCompleted", "true"}, {"count", "3"}, {"ratio", "0.5"}, {"name", "Kestrune"}, {"quoted", "\"7\""}};
    for (const auto& [key, value] : writes)
        EXPECT_EQ(daemon.tool({"defaults", "write", "org.kestrune.Kestrune", key, value}).status, 0) << key;
    EXPECT_EQ(daemon.tool({"defaults", "write", "org.kestrune.Kestrune", "count", "4"}).status, 0) << "a second write replaces";

    RemoteClient program(daemon.socket(), "org.kestrune.Test", "app");
    ASSERT_TRUE(program.host) << program.error;
    auto standard = program.host->defaults().userDefaults().standard();
    EXPECT_EQ(standard->object("onboardingCompleted"), PlistValue(true));
    EXPECT_EQ(standard->object("count"), PlistValue(std::int64_t{4}));
    EXPECT_EQ(standard->object("ratio"), PlistValue(0.5));
    EXPECT_EQ(standard->object("name"), PlistValue("Kestrune"));
    EXPECT_EQ(standard->object("quoted"), PlistValue("7"));

    EXPECT_EQ(daemon.tool({"defaults", "write", "../escape", "k", "v"}).status, 1);
    EXPECT_EQ(daemon.tool({"defaults", "write", "org.kestrune.Test", "", "v"}).status, 1);
    EXPECT_EQ(daemon.tool({"defaults", "write", "org.kestrune.Test", "k"}).status, 2);
    EXPECT_EQ(daemon.tool({"defaults", "read", "org.kestrune.Test", "k", "v"}).status, 2);
}

// `defaults read` gives back what the program saved in its standard store or
// a suite it keeps, and what was written to a domain of the simulated Mac,
// in the tagged form a scenario holds; an unknown key is an error.
TEST(SimCommandLine, DefaultsReadFindsTheProgramsDomainsAndTheMacsOwn) {
    DaemonProcess daemon(daemonData("small.json"));
    ASSERT_TRUE(daemon.ready());
    {
        RemoteClient program(daemon.socket(), "org.kestrune.Test", "app");
        ASSERT_TRUE(program.host) << program.error;
        auto& suites = program.host->defaults().userDefaults();
        suites.standard()->setObject("tileHostOwnedNames", PlistValue(PlistArray{PlistValue("a\"b")}));
        suites.suite("org.kestrune.Kestrune.labs")->setObject("limit", PlistValue(2.0));
        suites.standard()->synchronize();
        suites.suite("org.kestrune.Kestrune.labs")->synchronize();
    }
    const struct {
        std::vector<std::string> words;
        int status;
        std::string out;
    } cases[] = {
        {{"defaults", "read", "org.kestrune.Kestrune", "tileHostOwnedNames"}, 0, "[\"a\\\"b\"]\n"},
        {{"defaults", "read", "org.kestrune.Kestrune.labs", "limit"}, 0, "{\"$real\":2}\n"},
        {{"defaults", "write", "com.apple.dock", "autohide", "true"}, 0, ""},
        {{"defaults", "read", "com.apple.dock", "autohide"}, 0, "true\n"},
        {{"defaults", "write", "com.apple.dock", "stamp", "{\"$data\": \"AAE=\"}"}, 0, ""},
        {{"defaults", "read", "com.apple.dock", "stamp"}, 0, "{\"$data\":\"AAE=\"}\n"},
        {{"defaults", "write", "com.apple.dock", "bad", "{\"$data\": \"!!\"}"}, 1, ""},
        {{"defaults", "write", "com.apple.dock", "none", "null"}, 1, ""},
        {{"defaults", "read", "org.kestrune.Kestrune", "absent"}, 1, ""},
        {{"defaults", "read", "com.apple.none", "autohide"}, 1, ""},
        {{"defaults", "read", "../escape", "k"}, 1, ""},
        {{"defaults", "read", "org.kestrune.Kestrune"}, 2, ""},
    };
    for (const auto& c : cases) {
        const auto run = daemon.tool(c.words);
        EXPECT_EQ(run.status, c.status) << c.words.back() << ": " << run.err;
        EXPECT_EQ(run.out, c.out) << c.words.back();
    }
}

TEST(SimCommandLine, PressReachesAClientThatRegisteredTheHotKeyAndFaultsHitTheNextCall) {
    DaemonProcess daemon(daemonData("small.json"));
    ASSERT_TRUE(daemon.ready());
    RemoteClient client(daemon.socket(), "org.kestrune.Test", "app");
    ASSERT_TRUE(client.host) << client.error;
    auto& hotKeys = client.host->hotKeys();
    std::vector<HotKeyEvent> events;
    hotKeys.installHandler({{eventClassKeyboard, hotKeyEventKind::pressed}}, [&](const HotKeyEvent& event) {
        events.push_back(event);
        return noErr;
    });
    auto registered = hotKeys.registerHotKey(124, carbonModifier::option | carbonModifier::command,
                                             {fourCharCode("TKVH"), 7}, true);
    EXPECT_EQ(registered.status, noErr);
    EXPECT_EQ(daemon.tool({"press", "alt-cmd-right"}).status, 0);
    EXPECT_TRUE(client.pumpUntil([&] { return !events.empty(); }));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, (HotKeyID{fourCharCode("TKVH"), 7}));

    auto& ax = client.host->accessibility();
    auto fault = daemon.tool({"fault", "set", "ax.copyAttribute", R"({"effect": "error:-25212", "times": 1})"});
    EXPECT_EQ(fault.status, 0) << fault.err;
    EXPECT_EQ(ax.copyAttribute(ax.application(4200000), "AXTitle").error, -25212);
    EXPECT_EQ(ax.copyAttribute(ax.application(4200000), "AXTitle").error, axError::success);
    EXPECT_EQ(daemon.tool({"fault", "set", "ax.copyAttribute", R"({"effect": "error:-25204"})"}).status, 0);
    EXPECT_EQ(daemon.tool({"fault", "clear", "ax.copyAttribute"}).status, 0);
    EXPECT_EQ(ax.copyAttribute(ax.application(4200000), "AXTitle").error, axError::success);
}

// The appearance verb changes what it names, prints the whole appearance, and
// a program over the socket reads it and hears the change.
TEST(SimCommandLine, TheAppearanceVerbChangesWhatItNamesAndAProgramReadsAndHearsIt) {
    DaemonProcess daemon(daemonData("small.json"));
    ASSERT_TRUE(daemon.ready());
    RemoteClient client(daemon.socket(), "org.kestrune.Test", "app");
    ASSERT_TRUE(client.host) << client.error;
    auto& workspace = client.host->workspace();
    int heard = 0;
    auto subscription = workspace.observe(accessibilityDisplayOptionsDidChangeNotification,
                                          [&](const WorkspaceNotification&) { ++heard; });
    EXPECT_EQ(workspace.appearance(), Appearance{});

    const auto changed = daemon.tool({"appearance", "dark", "--reduce-transparency", "on", "--accent", "1,0.5,0"});
    ASSERT_EQ(changed.status, 0) << changed.err;
    const Json printed = Json::parse(changed.out);
    EXPECT_EQ(printed["dark"], true);
    EXPECT_EQ(printed["reduceTransparency"], true);
    EXPECT_EQ(printed["reduceMotion"], false);
    EXPECT_EQ(printed["accent"], Json::array({1, 0.5, 0}));
    EXPECT_TRUE(client.pumpUntil([&] { return heard == 1; }));
    EXPECT_EQ(workspace.appearance(), (Appearance{true, false, true, false, SRGBColor{1, 0.5, 0, 1}}));
    EXPECT_FALSE(workspace.accessibilityDisplayShouldIncreaseContrast());
    EXPECT_EQ(Json::parse(daemon.tool({"state", "--json"}).out)["appearance"], printed);
    // Nothing named: printed, unchanged.
    EXPECT_EQ(Json::parse(daemon.tool({"appearance"}).out), printed);

    for (const std::vector<std::string>& bad : {std::vector<std::string>{"appearance", "dim"},
                                                {"appearance", "--reduce-motion", "yes"},
                                                {"appearance", "--accent", "1,0"},
                                                {"appearance", "--accent", "1,0,2"}})
        EXPECT_EQ(daemon.tool(bad).status, 2) << bad.back();
}

TEST(SimCommandLine, ClickDragAndScrollAreTheUsersPointer) {
    DaemonProcess daemon(daemonData("small.json"));
    ASSERT_TRUE(daemon.ready());
    RemoteClient client(daemon.socket(), "org.kestrune.Test", "app");
    ASSERT_TRUE(client.host) << client.error;
    Graphics& graphics = client.host->graphics();
    std::vector<MonitorEvent> downs;
    ASSERT_TRUE(graphics.addGlobalMonitor(1ULL << cgEventType::leftMouseDown,
                                          [&downs](const MonitorEvent& event) { downs.push_back(event); }));
    const auto click = daemon.tool({"click", "120,140", "--mods", "alt-cmd", "--count", "2"});
    ASSERT_EQ(click.status, 0) << click.err;
    ASSERT_TRUE(client.pumpUntil([&] { return !downs.empty(); }));
    EXPECT_EQ(downs[0].location, (Point{120, 140}));
    EXPECT_EQ(downs[0].windowNumber, 101u);
    EXPECT_EQ(downs[0].modifierFlags & (modifierFlag::option | modifierFlag::command),
              modifierFlag::option | modifierFlag::command);
    EXPECT_EQ(daemon.tool({"click", "10,20", "--mods", "256"}).status, 0) << "Carbon bits";

    const auto drag = daemon.tool({"drag", "200,200", "260,230"});
    ASSERT_EQ(drag.status, 0) << drag.err;
    EXPECT_TRUE(client.pumpUntil(
        [&] { return graphics.cursorLocation() == Point{260, 230} && graphics.pressedMouseButtons() == 0; }));
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"scroll", "0,-3", "--lines"}, {"scroll", "12.5,0", "--phases", "--momentum"}, {"scroll", "-4,4"},
             {"scroll", "0,-30", "--mods", "alt-cmd-shift"}})
        EXPECT_EQ(daemon.tool(words).status, 0) << words[1];
}

TEST(SimCommandLine, BadInputGetsOneLineNamingItAndItsStatus) {
    DaemonProcess daemon(daemonData("small.json"));
    ASSERT_TRUE(daemon.ready());
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string says;
    };
    const Case cases[] = {
        {{"bogus"}, 2, "unknown verb bogus"},
        {{"open", "--app", "com.example.editor", "--frame", "1,2,3"}, 2, "--frame"},
        {{"open", "--app", "com.example.editor", "--frame", "1,2,-3,4"}, 2, "--frame"},
        {{"open", "--title", "x"}, 2, "--app"},
        {{"open", "--app", "com.example.none"}, 1, "com.example.none"},
        {{"open", "--app", "com.example.editor", "--desktop", "9"}, 1, "no Desktop 9"},
        {{"close", "abc"}, 2, "window number"},
        {{"close", "9999"}, 1, "no window 9999"},
        {{"set", "101", "colour", "red"}, 2, "set"},
        {{"set", "101", "attr", "AXDocument", "{not json"}, 1, "attribute value"},
        {{"app", "explode", "com.example.editor"}, 2, "explode"},
        {{"app", "quit", "com.example.none"}, 1, "com.example.none"},
        {{"press", "not-a-chord"}, 2, "not a chord"},
        {{"press", "key:200:0"}, 2, "200"},
        {{"press", "alt-cmd-right", "--hold", "-1"}, 2, "--hold"},
        // A number too wide for its field is refused, never typed as another chord.
        {{"press", "key:12:4294967552"}, 2, "chord modifiers: 4294967552 is larger than 65535"},
        {{"press", "key:12:65536"}, 2, "chord modifiers"},
        {{"press", "key:99999999999999999999:0"}, 2, "chord key code"},
        {{"close", "4294967296"}, 2, "window number: 4294967296 is larger than 4294967295"},
        {{"set", "4294967297", "title", "x"}, 2, "window number"},
        {{"open", "--app", "com.example.editor", "--desktop", "4294967296"}, 2, "--desktop"},
        {{"click", "1,2", "--mods", "65536"}, 2, "--mods"},
        {{"click", "1,2", "--count", "18446744073709551617"}, 2, "--count"},
        {{"serve", "--ready-fd", "2147483648"}, 2, "--ready-fd"},
        {{"click", "12"}, 2, "X,Y"},
        {{"click", "1,2,3"}, 2, "X,Y"},
        {{"click", "1,nan"}, 2, "not a number"},
        {{"click", "1,2", "--count", "4"}, 2, "--count"},
        {{"click", "1,2", "--mods", "hyper"}, 2, "--mods"},
        {{"drag", "1,2"}, 2, "drag"},
        {{"scroll", "1,2", "--lines", "--phases"}, 2, "--lines"},
        {{"list", "extra"}, 2, "list"},
        {{"list", "--frobnicate"}, 2, "--frobnicate"},
        {{"fault", "set", "nonsense", R"({"effect": "missing"})"}, 1, "nonsense"},
        {{"fault", "set", "ax.copyAttribute", "{}"}, 1, "effect"},
        {{"fault", "toggle", "x"}, 2, "fault"},
        {{"load", "/nonexistent/scenario.json"}, 2, "/nonexistent/scenario.json"},
        {{"screenshot", "shot.png", "--scale", "0"}, 2, "--scale"},
        {{"screenshot", "shot.png", "--scale", "-2"}, 2, "--scale"},
        {{"screenshot", "shot.png", "--scale", "1e9"}, 2, "--scale"},
        {{"screenshot", "shot.png", "--scale", "nan"}, 2, "--scale"},
        {{"screenshot", "shot.png", "--display", "NO-SUCH-DISPLAY"}, 1, "no display NO-SUCH-DISPLAY"},
        {{"screenshot", "shot.png", "--window", "9999"}, 1, "no window 9999"},
        {{"screenshot", "shot.png", "--window", "x"}, 2, "--window"},
        {{"content", "9999", "kept.png"}, 1, "no window 9999"},
        {{"content", "101", "kept.png"}, 1, "window 101 is not a panel"},
        {{"content", "abc", "kept.png"}, 2, "window number"},
        {{"content", "101"}, 2, "content"},
    };
    for (const auto& c : cases) {
        auto run = daemon.tool(c.args);
        std::string joined;
        for (const auto& arg : c.args) joined += arg + " ";
        EXPECT_EQ(run.status, c.status) << joined << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << joined << run.err;
        EXPECT_EQ(run.err.find("kestrune-sim: "), 0u) << joined << run.err;
    }
    // Each verb describes itself, and the one-page help lists every verb.
    const auto page = runTool({"help"}, daemon.directory());
    EXPECT_EQ(page.status, 0);
    for (const char* verb : {"serve", "load", "state", "open", "close", "set", "app", "power", "menu", "status-item",
                             "trust", "alert", "save-panel", "clock", "desktop", "display", "appearance", "press", "window",
                             "post-distributed", "pasteboard", "type", "click", "drag", "move", "scroll", "swipe",
                             "mission-control",
                             "list", "fault", "screenshot", "content", "defaults"}) {
        auto help = daemon.tool({verb, "--help"});
        EXPECT_EQ(help.status, 0) << verb;
        EXPECT_NE(help.out.find(std::string("kestrune-sim ") + verb), std::string::npos) << verb;
        const std::string listed = std::string(verb) + " ";
        EXPECT_TRUE(page.out.find("\n  " + listed) != std::string::npos || page.out.find("| " + listed) != std::string::npos)
            << verb << " is not in the help:\n" << page.out;
    }
    EXPECT_EQ(runTool({"--help"}, daemon.directory()).status, 0);
    // Nothing answers on this socket.
    EXPECT_EQ(runTool({"list", "--socket", daemon.directory() + "/none.sock"}, daemon.directory()).status, 1);
}

// The pasteboard is written and read from the command line and by a program
// over the daemon alike.
TEST(SimCommandLine, ThePasteboardIsSharedByTheToolAndPrograms) {
    DaemonProcess daemon(daemonData("small.json"));
    ASSERT_TRUE(daemon.ready());
    EXPECT_EQ(daemon.tool({"pasteboard", "read"}).status, 1) << "nothing on it";
    EXPECT_EQ(daemon.tool({"pasteboard", "write", "Caf\u00e9 menu"}).status, 0);
    RemoteClient program(daemon.socket(), "org.kestrune.Test", "app");
    ASSERT_TRUE(program.host) << program.error;
    Workspace& workspace = program.host->workspace();
    EXPECT_EQ(workspace.pasteboardString(), "Caf\u00e9 menu");
    const std::int64_t count = workspace.pasteboardChangeCount();
    workspace.clearPasteboard();
    EXPECT_TRUE(workspace.setPasteboardString("mail"));
    EXPECT_EQ(workspace.pasteboardChangeCount(), count + 2);
    const auto read = daemon.tool({"pasteboard", "read"});
    EXPECT_EQ(read.status, 0);
    EXPECT_EQ(read.out, "mail\n");
    EXPECT_EQ(daemon.tool({"pasteboard", "copy"}).status, 2);
}

// A process's panel: the list gives its level, alpha, visibility and
// content; the picture of it alone is the content it handed.
TEST(SimCommandLine, APanelsContentIsListedAndPicturedAlone) {
    DaemonProcess daemon(daemonData("small.json"));
    ASSERT_TRUE(daemon.ready());
    RemoteClient program(daemon.socket(), "org.kestrune.Test", "app");
    ASSERT_TRUE(program.host) << program.error;
    Panels& panels = program.host->panels();
    const PanelId panel = panels.create(PanelOptions{"Shown", {100, 100, 40, 20}, 3, 0.5, false});
    const PanelId bare = panels.create(PanelOptions{"Bare", {300, 100, 40, 20}, 0, 1, false});
    panels.orderFront(panel);
    panels.orderFront(bare);
    std::vector<std::uint8_t> bytes(80 * 40 * 4);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = i % 4 == 3 ? 0xff : static_cast<std::uint8_t>(i * 7 % 200);
    ASSERT_EQ(panels.setContent(panel, PanelContent{3, 80, 40, 2,
                                                    {{0, 0, 80, 40, std::make_shared<const std::vector<std::uint8_t>>(bytes)}}}),
              PanelContentStatus::accepted);
    const WindowNumber number = panels.windowNumber(panel);
    const auto list = Json::parse(daemon.tool({"list", "--json"}).out);
    const Json* shown = windowIn(list, number);
    ASSERT_TRUE(shown);
    EXPECT_EQ((*shown)["level"], 3);
    EXPECT_EQ((*shown)["alpha"], 0.5);
    EXPECT_EQ((*shown)["visible"], true);
    EXPECT_EQ((*shown)["content"], (Json{{"generation", 3}, {"width", 80}, {"height", 40}, {"scale", 2.0}}));
    EXPECT_TRUE((*windowIn(list, panels.windowNumber(bare)))["content"].is_null());

    const std::string kept = daemon.directory() + "/kept.png";
    const std::string alone = daemon.directory() + "/alone.png";
    ASSERT_EQ(daemon.tool({"content", std::to_string(number), kept}).status, 0);
    auto pictured = daemon.tool({"screenshot", alone, "--window", std::to_string(number), "--scale", "2"});
    ASSERT_EQ(pictured.status, 0) << pictured.err;
    EXPECT_EQ(readWhole(kept).substr(0, 4), "\x89PNG");
    EXPECT_EQ(readWhole(alone).substr(0, 4), "\x89PNG");
    auto empty = daemon.tool({"content", std::to_string(panels.windowNumber(bare)), kept});
    EXPECT_EQ(empty.status, 1);
    EXPECT_NE(empty.err.find("has no content"), std::string::npos) << empty.err;
}

TEST(SimCommandLine, ServeRefusesABadScenarioALiveSocketAndReplacesAStaleOne) {
    TemporaryDirectory directory;
    const std::string bad = directory.path() + "/bad.json";
    std::ofstream(bad) << R"({"format": 2})";
    auto refused = runTool({"serve", "--socket", directory.path() + "/s.sock", "--scenario", bad}, directory.path());
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find(bad), std::string::npos) << refused.err;

    DaemonProcess daemon(daemonData("small.json"));
    ASSERT_TRUE(daemon.ready());
    auto second = runTool({"serve", "--socket", daemon.socket(), "--scenario", daemonData("small.json")},
                          directory.path());
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.err.find("kestrune-sim: already serving on " + daemon.socket()), std::string::npos) << second.err;

    // A socket file no one answers on is replaced.
    const std::string stale = directory.path() + "/stale.sock";
    {
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", stale.c_str());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    DaemonProcess restarted(daemonData("small.json"), {"--socket", stale});
    EXPECT_TRUE(restarted.ready());
    struct stat mode{};
    ASSERT_EQ(::stat(stale.c_str(), &mode), 0);
    EXPECT_EQ(mode.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace kestrune::sim::daemon_test

namespace kestrune::sim::daemon_test {
namespace {

TEST(SimCommandLine, TheDefaultScenarioIsAMacToRunTheProgramOn) {
    auto scenario = Scenario::read(testSourceDir() + "/Sim/Scenarios/default.json");
    ASSERT_TRUE(scenario) << scenario.error().text();
    EXPECT_EQ(scenario->state.os.major, 27);
    EXPECT_EQ(scenario->state.displays.size(), 2u);
    EXPECT_TRUE(scenario->state.trust.accessibility.count("org.kestrune.Kestrune"));
    bool refusesSizes = false;
    bool missionControl = false;
    for (const auto& app : scenario->state.apps) {
        if (app.bundle == "com.apple.finder") continue;  // the default Finder, without windows
        // The Dock and WindowManager, without windows: Mission Control's Desktop tiles are theirs.
        if (app.bundle == "com.apple.dock" || app.bundle == "com.apple.WindowManager") {
            missionControl = missionControl || app.bundle == "com.apple.WindowManager";
            EXPECT_TRUE(app.windows.empty()) << app.name;
            continue;
        }
        EXPECT_GE(app.windows.size(), 2u) << app.name;
        EXPECT_LE(app.windows.size(), 4u) << app.name;
        for (const auto& window : app.windows) refusesSizes = refusesSizes || (window.min && window.max);
    }
    EXPECT_TRUE(refusesSizes);
    EXPECT_TRUE(missionControl) << "macOS 27's Mission Control runs in WindowManager";
}

}  // namespace
}  // namespace kestrune::sim::daemon_test
