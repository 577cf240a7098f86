/*
 * Checks that scenario JSON turns into the right world state, faults and knobs, and that bad input
 * turns into one located error. Text goes through Scenario::decode, or through Scenario::read when
 * it comes from a file; both give back either a scenario or an error with a file, a path into the
 * document and a message. The tests first cover what is read and which defaults fill the gaps,
 * then a table of inputs that must be refused, then the limits of numbers and files. The last test
 * takes the step below that, plistFromJSON and plistText, which carry preference values between
 * JSON and property lists.
 */
#include "Sim/Scenario/Scenario.hpp"

#include "KestruneRules/JSON/WireCoder.hpp"
#include "Sim/Scenario/PlistJSON.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace kestrune::sim {
namespace {

using namespace std::chrono;

// One document that uses as many parts as it can, with gaps left on purpose so that defaults show.
// The first and third apps have no pid, the second display has no dock and no name, and window 301
// names no Space. Desktops appear in both forms, as a bare id and as an object with a type.
// ReadsEveryPart depends on these values, so a change here has to be made there too.
constexpr const char* example = R"({ "format": 1, "os": { "major": 27 },
  "clock": { "uptime": 5000.5, "wall": "2024-05-01T12:30:00Z", "timeZone": "Europe/Berlin", "locale": "de_DE" },
  "displays": [
    { "uuid": "37D8832A-2D66-02CA-B9F7-8F30A301B230", "id": 1, "frame": [0, 0, 1512, 982], "menuBar": 37,
      "dock": { "edge": "bottom", "size": 64, "autohide": false }, "scale": 2, "fps": 120,
      "desktops": [3, {"id": 7, "type": "fullScreen", "uuid": "F7"}], "current": 3 },
    { "uuid": "9C1E0F44-6B1D-4A0E-8E58-2F3C77A1D002", "id": 2, "frame": [1512, -98, 1920, 1080],
      "menuBar": 25, "desktops": [12], "current": 12 } ],
  "apps": [
    { "bundle": "com.example.editor", "name": "Editor", "policy": "regular", "latency": 0.004,
      "attributeLatency": { "AXTitle": 0.5 },
      "behaviour": { "sizeQuantum": [7, 14], "shortfall": 6 },
      "windows": [
        { "id": 101, "title": "notes.md", "frame": [40, 60, 900, 700], "spaces": [3], "min": [420, 300],
          "attributes": { "AXDocument": "file:///home/u/notes.md" }, "settable": { "AXPosition": false },
          "children": [ { "role": "AXButton", "subrole": "AXCloseButton", "children": [ { "role": "AXImage" } ] } ] },
        { "id": 102, "title": "Preferences", "subrole": "AXDialog", "frame": [300, 200, 500, 400], "spaces": [3] } ] },
    { "pid": 4200000, "bundle": "com.example.slow", "name": "Slow", "hung": true, "hidden": true,
      "windows": [ { "id": 201, "title": "Busy", "frame": [1600, -40, 800, 600], "spaces": [12] } ] },
    { "name": "No bundle", "policy": "accessory",
      "windows": [ { "id": 301, "frame": [0, 0, 10, 10], "layer": 3, "alpha": 0.5, "minimized": true, "modal": true } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] },
  "preferences": { "com.apple.symbolichotkeys": { "AppleSymbolicHotKeys": {
      "118": { "enabled": true, "value": { "parameters": [65535, 18, 262144] } } } } },
  "faults": [ { "on": "defaults.value", "match": { "domain": "com.apple.dock", "pid": 812 }, "effect": "wrongType",
                "times": 2, "after": 1, "during": 3 } ],
  "knobs": { "messagingTimeout": 2.5, "levels": { "14": 7 } } })";

TEST(Scenario, ReadsEveryPart) {
    auto scenario = Scenario::decode(example, "example.json");
    // Asserted, not expected, because everything below reads through the result; on failure the
    // error text says where in the document the reading stopped.
    ASSERT_TRUE(scenario) << scenario.error().text();
    const WorldState& state = scenario->state;
    EXPECT_EQ(state.os, (OSVersion{27, 0, 0}));
    EXPECT_EQ(state.clock.uptime, 5000.5);
    // 1714566600 is 12:30 UTC on that day. The wall time is kept as an absolute moment, and the
    // time zone beside it doesn't shift it.
    EXPECT_EQ(state.clock.wall, sys_seconds{seconds{1714566600}});
    EXPECT_EQ(state.clock.timeZone, "Europe/Berlin");

    ASSERT_EQ(state.displays.size(), 2u);
    EXPECT_EQ(state.displays[0].dock, (DockState{"bottom", 64}));
    // `autohide` is written inside one display's dock but kept once for the whole state, which is
    // why displays that disagree about it are refused further down.
    EXPECT_EQ(state.dockAutohide, false);
    EXPECT_EQ(state.displays[0].desktops[1], (DesktopState{7, SpaceType::fullScreen, "F7"}));
    EXPECT_EQ(state.displays[1].frame, (Rect{1512, -98, 1920, 1080}));
    EXPECT_FALSE(state.displays[1].dock);
    // With no name given, one is made from the display's id, 2, and not from its place in the
    // list.
    EXPECT_EQ(state.displays[1].name, "Display 2");

    // Pids left out are handed out past the ones given.
    // The default Finder comes last, with the next free pid.
    ASSERT_EQ(state.apps.size(), 4u);
    // The highest pid given is 4200000, so the others count on from there in list order: the first
    // app gets 4200001, the third 4200002 and the added Finder 4200003. Giving out pids before all
    // given ones are known could hand the first app a number the second one claims.
    EXPECT_EQ(state.apps[0].pid, 4200001);
    EXPECT_EQ(state.apps[1].pid, 4200000);
    EXPECT_EQ(state.apps[3].bundle, std::optional<std::string>("com.apple.finder"));
    EXPECT_EQ(state.apps[3].pid, 4200003);
    EXPECT_EQ(state.apps[2].pid, 4200002);
    EXPECT_EQ(state.apps[0].attributeLatency.at("AXTitle"), 0.5);
    EXPECT_EQ(state.apps[0].behaviour.at("shortfall"), JSONValue(6));
    EXPECT_FALSE(state.apps[2].bundle);
    EXPECT_EQ(state.apps[2].policy, ActivationPolicy::accessory);

    const WindowState& notes = state.apps[0].windows[0];
    EXPECT_EQ(notes.min, (Size{420, 300}));
    // The document gives this window no role or subrole; both are defaults. Window 102 shows the
    // other case, with a subrole of its own.
    EXPECT_EQ(notes.role, "AXWindow");
    EXPECT_EQ(notes.subrole, "AXStandardWindow");
    EXPECT_EQ(notes.settable.at("AXPosition"), false);
    ASSERT_EQ(notes.children.size(), 1u);
    EXPECT_EQ(notes.children[0].children[0].role, "AXImage");
    // A window that names no Space is on the primary display's current Desktop.
    EXPECT_EQ(state.apps[2].windows[0].spaces, std::vector<SpaceId>{3});

    EXPECT_EQ(state.trust.accessibility, std::set<std::string>{"org.kestrune.Kestrune"});
    // Preferences are turned into property list values, so they are compared as text. The key
    // "118" stays a string, and the three parameters come back as whole numbers.
    auto hotKey = state.preferences.at("com.apple.symbolichotkeys").at("AppleSymbolicHotKeys");
    EXPECT_EQ(plistText(hotKey), R"({"118":{"enabled":true,"value":{"parameters":[65535,18,262144]}}})");

    ASSERT_EQ(scenario->faults.size(), 1u);
    // The pid in `match` is written as the number 812 and kept as the string "812", so that match
    // values of all kinds compare alike. The last three numbers are times, after and during, in
    // that order.
    EXPECT_EQ(scenario->faults[0],
              (FaultRecord{"defaults.value", {{"domain", "com.apple.dock"}, {"pid", "812"}}, FaultEffect::wrongType(),
                           2, 1, 3}));
    EXPECT_EQ(scenario->knobs.messagingTimeout, 2.5);
    // `levels` is laid over the default table key by key: 14 takes the new value 7 while 16 still
    // has its own.
    EXPECT_EQ(scenario->knobs.levels.at(14), 7);
    EXPECT_EQ(scenario->knobs.levels.at(16), 200);  // the others keep their defaults
}

// `format` is the one key a document must have. The Finder is turned off here because it would
// otherwise be added to the apps, and the result could then not equal an empty Scenario.
TEST(Scenario, TheSmallestScenarioHasTheDefaults) {
    auto scenario = Scenario::decode(R"({"format": 1, "finder": false})", "small.json");
    ASSERT_TRUE(scenario) << scenario.error().text();
    EXPECT_EQ(*scenario, Scenario{});
    EXPECT_EQ(scenario->knobs.axWindowsScope, AXWindowsScope::liveSpaces);
    EXPECT_EQ(scenario->knobs.untrustedCode, -25211);
    EXPECT_EQ(scenario->knobs.messagingTimeout, 6.0);
    // Compares the whole table, so a level key added to the defaults or a changed value has to be
    // entered here as well.
    EXPECT_EQ(scenario->knobs.levels,
              (std::map<std::int32_t, std::int32_t>{
                  {3, -20}, {10, 8}, {14, 2147483631}, {16, 200}, {18, -2147483603}, {19, 2147483630}}));
}

TEST(Scenario, TheAppearanceIsANameOrTheWholeObject) {
    auto named = Scenario::decode(R"({"format": 1, "finder": false, "appearance": "dark"})", "dark.json");
    ASSERT_TRUE(named) << named.error().text();
    // The short form sets the one field and leaves the others at their defaults.
    EXPECT_EQ(named->state.appearance, (Appearance{.dark = true}));
    auto whole = Scenario::decode(R"({"format": 1, "finder": false, "appearance": {"reduceMotion": true,
        "reduceTransparency": true, "increaseContrast": true, "accent": [1, 0.5, 0]}})", "whole.json");
    ASSERT_TRUE(whole) << whole.error().text();
    // The object doesn't mention darkness, so the first field stays false. The accent has three
    // components in the document, and the fourth, 1, is filled in.
    EXPECT_EQ(whole->state.appearance, (Appearance{false, true, true, true, SRGBColor{1, 0.5, 0, 1}}));
}

// An override is keyed by class and selector with one space between them, and the encoding is
// stored just as it was written. A key without that space is refused in the table of bad input.
TEST(Scenario, ReadsTheBridgeOverridesAndTheContainerKnobs) {
    auto scenario = Scenario::decode(R"({"format": 1,
        "bridge": {"missing": ["SLSBridgedSpaceSetAlphaOperation"],
                   "encodings": {"SLSBridgedSpaceCreateOperation initWithOptions:values:": "@28@0:8Q16@20"}},
        "knobs": {"destroyDelay": 0.5, "orphanTo": "nowhere"}})",
                                     "bridge.json");
    ASSERT_TRUE(scenario) << scenario.error().text();
    EXPECT_EQ(scenario->state.bridge.missing, (std::set<std::string>{"SLSBridgedSpaceSetAlphaOperation"}));
    EXPECT_EQ(scenario->state.bridge.encodings.at("SLSBridgedSpaceCreateOperation initWithOptions:values:"),
              "@28@0:8Q16@20");
    EXPECT_EQ(scenario->knobs.destroyDelay, 0.5);
    EXPECT_EQ(scenario->knobs.orphanTo, OrphanTo::nowhere);
}

// `messagingTimeout` is valid and comes first, both as written and by alphabet, so code that
// applied each knob as it read it would have changed that one before meeting the bad value. The
// comparison with fresh Knobs shows that it did not.
TEST(Scenario, KnobsChangeAllOrNothing) {
    Knobs knobs;
    auto json = WireCoder::decode(R"({"messagingTimeout": 1, "untrustedCode": "x"})");
    ASSERT_TRUE(json);
    EXPECT_FALSE(knobs.apply(*json, "$.knobs"));
    EXPECT_EQ(knobs, Knobs{});
}

// A display and an app wrapped around the piece under test.
std::string withWindow(const std::string& window) {
    return R"({"format": 1, "displays": [{"id": 1, "frame": [0, 0, 100, 100], "desktops": [1]}],
              "apps": [{"windows": [)" + window + "]}]}";
}

// Each text is meant to have one mistake, so the error can be tied to it. Numbers fail at
// different stages: 1e400 is too large for a double and counts as not JSON, at "$", while 1e300 is
// read and then refused by range, at frame[2]. In the same way pid 0 is "outside", but 4294967296,
// which is 2^32, is no longer accepted as a whole number. A blank document of 5 MiB and a nesting
// of 600 against the limit of 512 are refused for their size alone.
TEST(Scenario, BadInputIsOneErrorNamingTheFileAndThePath) {
    // Used twice in one document to get a repeated display id. For duplicates of displays,
    // Desktops, pids and window numbers the second use is blamed, so the path ends in index 1 of
    // the list or leads through it.
    const std::string display = R"({"id": 1, "frame": [0, 0, 100, 100], "desktops": [1]})";
    // Several cases are about parts that must agree. A Desktop id counts as listed twice across
    // displays, not just within one. `autohide` has to be the same on each dock that gives it and
    // in the com.apple.dock preference, with the later place named in the error. A window's
    // minimum may not exceed its maximum in either direction: 50 × 50 against 60 × 40 fails on the
    // height.
    struct Case {
        // Links between elements are an object with `$child` alone, holding a list of indexes that
        // starts at the window. A negative index is no such link. One that is well formed can
        // still lead nowhere: [3] when there are fewer children, or [0] when child 0 is itself a
        // link and not an element.
        std::string text;
        // A wrong value is named by its own path; a missing or unknown key is mostly named by the
        // object around it, since a missing key has no place of its own. Unknown knobs are the
        // exception and are named themselves. Keys that contain dots are put in brackets and
        // quotes, as in $.preferences["com.apple.dock"], because a plain dot would read as another
        // step.
        std::string path;
        // Empty text is found in any message, so a case with an empty part checks the path alone,
        // as the one with the error number 5 does.
        std::string message;  // a part of it
    } cases[] = {
        {"{\"format\": 1", "$", "not JSON"},
        {"[]", "$", "expected an object"},
        {"{}", "$", "missing key \"format\""},
        {R"({"format": 2})", "$.format", "only format 1"},
        {R"({"format": 1, "windowz": []})", "$", "unknown key \"windowz\""},
        {R"({"format": 1, "displays": {}})", "$.displays", "expected an array"},
        {R"({"format": 1, "os": {"major": "27"}})", "$.os.major", "expected a whole number"},
        {R"({"format": 1, "clock": {"wall": "yesterday"}})", "$.clock.wall", "expected a date"},
        {R"({"format": 1, "appearance": "dim"})", "$.appearance", "expected \"light\" or \"dark\""},
        {R"({"format": 1, "appearance": {"darkMode": true}})", "$.appearance", "unknown key \"darkMode\""},
        {R"({"format": 1, "appearance": {"reduceMotion": 1}})", "$.appearance.reduceMotion", "true or false"},
        {R"({"format": 1, "appearance": {"accent": [1, 0]}})", "$.appearance.accent", "[red, green, blue]"},
        {R"({"format": 1, "appearance": {"accent": [1, 0, 2]}})", "$.appearance.accent[2]", "outside"},
        {R"({"format": 1, "displays": [{"id": 1, "frame": [0, 0, 1e400, 1], "desktops": [1]}]})", "$", "not JSON"},
        {R"({"format": 1, "displays": [{"id": 1, "frame": [0, 0, 1e300, 1], "desktops": [1]}]})",
         "$.displays[0].frame[2]", "outside"},
        {R"({"format": 1, "displays": [{"id": 1, "frame": [0, 0, -5, 1], "desktops": [1]}]})", "$.displays[0].frame",
         "negative size"},
        {R"({"format": 1, "displays": [{"id": 1, "frame": [0, 0, 5], "desktops": [1]}]})", "$.displays[0].frame",
         "expected 4 numbers"},
        {R"({"format": 1, "displays": [{"id": 1, "frame": [0, 0, 5, 5], "desktops": []}]})",
         "$.displays[0].desktops", "at least one Desktop"},
        {R"({"format": 1, "displays": [{"id": 1, "frame": [0, 0, 5, 5], "desktops": [1, 2], "current": 3}]})",
         "$.displays[0].current", "not in this display's desktops"},
        {"{\"format\": 1, \"displays\": [" + display + "," + display + "]}", "$.displays[1].id", "display id used twice"},
        {R"({"format": 1, "displays": [{"id": 1, "frame": [0, 0, 5, 5], "desktops": [4]},
                                      {"id": 2, "frame": [5, 0, 5, 5], "desktops": [{"id": 4}]}]})",
         "$.displays[1].desktops[0]", "listed twice"},
        {R"({"format": 1, "displays": [{"id": 1, "frame": [0, 0, 5, 5], "desktops": [{"id": 4, "type": "tiled"}]}]})",
         "$.displays[0].desktops[0].type", "\"user\", \"fullScreen\", \"system\" or a raw type number"},
        {R"({"format": 1, "displays": [{"id": 1, "frame": [0, 0, 5, 5], "desktops": [18446744073709551616]}]})",
         "$.displays[0].desktops[0]", "Space id"},
        {R"({"format": 1, "displays": [{"id": 1, "frame": [0, 0, 5, 5], "desktops": [-1]}]})",
         "$.displays[0].desktops[0]", "Space id"},
        {R"({"format": 1, "displays": [{"id": 1, "frame": [0, 0, 5, 5], "desktops": [1], "dock": {"autohide": true}},
                                      {"id": 2, "frame": [5, 0, 5, 5], "desktops": [2], "dock": {"autohide": false}}]})",
         "$.displays[1].dock.autohide", "$.displays[0].dock.autohide says true"},
        {R"({"format": 1, "displays": [{"id": 1, "frame": [0, 0, 5, 5], "desktops": [1], "dock": {"autohide": false}}],
             "preferences": {"com.apple.dock": {"autohide": true}}})",
         "$.preferences[\"com.apple.dock\"].autohide", "its preference alike"},
        {R"({"format": 1, "preferences": {"com.apple.dock": {"autohide": 1}}})",
         "$.preferences[\"com.apple.dock\"].autohide", "expected true or false"},
        {R"({"format": 1, "spaces": {"spansDisplays": true, "cap": 16}})", "$.spaces", "unknown key \"cap\""},
        {R"({"format": 1, "apps": [{"pid": 7}, {"pid": 7}]})", "$.apps[1].pid", "pid used twice"},
        {R"({"format": 1, "apps": [{"pid": 0}]})", "$.apps[0].pid", "outside"},
        {R"({"format": 1, "apps": [{"pid": 4294967296}]})", "$.apps[0].pid", "expected a whole number"},
        {R"({"format": 1, "apps": [{"latency": -1}]})", "$.apps[0].latency", "outside"},
        {R"({"format": 1, "apps": [{"policy": "background"}]})", "$.apps[0].policy", "expected \"regular\""},
        {R"({"format": 1, "apps": [{"windows": [{"id": 5, "frame": [0, 0, 1, 1]}]},
                                   {"windows": [{"id": 5, "frame": [0, 0, 1, 1]}]}]})",
         "$.apps[1].windows[0].id", "window number used twice"},
        {withWindow(R"({"id": 1, "frame": [0, 0, 1, 1], "spaces": [2]})"), "$.apps[0].windows[0].spaces[0]",
         "no display has Desktop 2"},
        {withWindow(R"({"id": 1, "frame": [0, 0, 1, 1], "min": [50, 50], "max": [60, 40]})"),
         "$.apps[0].windows[0].min", "above the maximum"},
        {withWindow(R"({"id": 1, "frame": [0, 0, 1, 1], "titel": "x"})"), "$.apps[0].windows[0]",
         "unknown key \"titel\""},
        {withWindow(R"({"id": 1, "frame": [0, 0, 1, 1], "alpha": 2})"), "$.apps[0].windows[0].alpha", "outside"},
        {withWindow(R"({"id": 1, "frame": [0, 0, 1, 1], "settable": {"AXSize": 1}})"),
         "$.apps[0].windows[0].settable.AXSize", "expected true or false"},
        {withWindow(R"({"id": 1, "frame": [0, 0, 1, 1], "children": [{"role": "AXButton", "kids": []}]})"),
         "$.apps[0].windows[0].children[0]", "unknown key \"kids\""},
        {withWindow(R"({"frame": [0, 0, 1, 1]})"), "$.apps[0].windows[0]", "missing key \"id\""},
        {withWindow(R"({"id": 1, "frame": [0, 0, 1, 1], "children": [{"role": "AXGroup", "actions": "AXPress"}]})"),
         "$.apps[0].windows[0].children[0].actions", "expected an array"},
        {withWindow(R"({"id": 1, "frame": [0, 0, 1, 1], "children": [{"$child": [0], "role": "AXGroup"}]})"),
         "$.apps[0].windows[0].children[0]", "alone"},
        {withWindow(R"({"id": 1, "frame": [0, 0, 1, 1], "children": [{"$child": [-1]}]})"),
         "$.apps[0].windows[0].children[0]", "alone"},
        {withWindow(R"({"id": 1, "frame": [0, 0, 1, 1], "children": [{"role": "AXGroup", "children": [{"$child": [3]}]}]})"),
         "$.apps[0].windows[0].children[0].children[0]", "leads to no element"},
        {withWindow(R"({"id": 1, "frame": [0, 0, 1, 1], "children": [{"$child": []}, {"$child": [0]}]})"),
         "$.apps[0].windows[0].children[1]", "leads to no element"},
        {withWindow(R"({"id": 1, "frame": [0, 0, 1, 1], "attributes": {"AXTitleUIElement": {"$child": [0]}}})"),
         "$.apps[0].windows[0].attributes.AXTitleUIElement", "leads to no element"},
        {R"({"format": 1, "trust": {"accessibility": "org.kestrune.Kestrune"}})", "$.trust.accessibility",
         "expected an array"},
        {R"({"format": 1, "preferences": {"com.apple.dock": {"tilesize": null}}})",
         "$.preferences[\"com.apple.dock\"].tilesize", "null"},
        {R"({"format": 1, "faults": [{"on": "ws.frobnicate", "effect": "missing"}]})", "$.faults[0]",
         "unknown operation \"ws.frobnicate\""},
        {R"({"format": 1, "faults": [{"on": "process.uptime", "effect": "explode"}]})", "$.faults[0].effect",
         "unknown effect \"explode\""},
        {R"({"format": 1, "faults": [{"on": "process.uptime", "effect": "hung"}]})", "$.faults[0]", "no effect hung"},
        {R"({"format": 1, "faults": [{"on": "process.uptime", "effect": "value:\"soon\""}]})", "$.faults[0]",
         "answers a number"},
        {R"({"format": 1, "faults": [{"on": "process.uptime", "match": {"window": 3}, "effect": "latency:1"}]})",
         "$.faults[0]", "cannot match \"window\""},
        {R"({"format": 1, "faults": [{"on": "process.uptime", "effect": "latency:1", "times": 0}]})",
         "$.faults[0].times", "outside"},
        {R"({"format": 1, "faults": [{"on": "process.uptime", "effect": "latency:1", "during": 0}]})",
         "$.faults[0].during", "more than 0 seconds"},
        {R"({"format": 1, "knobs": {"messagingTimeout": "6"}})", "$.knobs.messagingTimeout", "expected seconds"},
        {R"({"format": 1, "knobs": {"holdTimeuot": 1}})", "$.knobs.holdTimeuot", "unknown knob"},
        {R"({"format": 1, "knobs": {"axWindowsScope": "all"}})", "$.knobs.axWindowsScope", "live-spaces"},
        {R"({"format": 1, "knobs": {"levels": {"x": 1}}})", "$.knobs.levels.x", "level key"},
        {R"({"format": 1, "knobs": {"untrustedCode": 2147483648}})", "$.knobs.untrustedCode", "32-bit"},
        {R"({"format": 1, "knobs": {"destroyDelay": -1}})", "$.knobs.destroyDelay", "seconds from 0"},
        {R"({"format": 1, "knobs": {"orphanTo": "dock"}})", "$.knobs.orphanTo", "current-desktop"},
        {R"({"format": 1, "bridge": {"missing": [""]}})", "$.bridge.missing[0]", "not empty"},
        {R"({"format": 1, "bridge": {"encodings": {"NoSelector": "v16@0:8"}}})", "$.bridge.encodings.NoSelector",
         "Class selector"},
        {R"({"format": 1, "faults": [{"on": "bridge.performAsync", "effect": "delay:-1"}]})", "$.faults[0].effect",
         "seconds"},
        {R"({"format": 1, "script": [{"at": 1, "do": "set", "window": 11}]})", "$.script[0]", "needs \"title\" or"},
        {R"({"format": 1, "script": [{"at": 1, "do": "set", "window": 11, "title": "a", "error": -1}]})", "$.script[0]",
         "stands alone"},
        {R"({"format": 1, "script": [{"at": 1, "do": "set", "window": 11, "attribute": "AXTitle"}]})", "$.script[0]",
         "one of \"value\" or \"error\""},
        {R"({"format": 1, "script": [{"at": 1, "do": "set", "window": 11, "attribute": "X", "value": 1, "for": 2}]})",
         "$.script[0].for", "only an error"},
        {R"({"format": 1, "script": [{"at": 1, "do": "set", "window": 11, "attribute": "X", "error": 5}]})",
         "$.script[0].error", ""},
        {std::string(600, '[') + std::string(600, ']'), "$", "nesting deeper than 512"},
        {"{\"format\": 1, \"apps\": [" + std::string(5 * 1024 * 1024, ' ') + "]}", "$", "more than the"},
    };
    for (const auto& c : cases) {
        auto scenario = Scenario::decode(c.text, "bad.json");
        // The text is cut to 200 characters because one of the cases is more than 5 MiB long and
        // would flood the output.
        ASSERT_FALSE(scenario) << c.text.substr(0, 200);
        EXPECT_EQ(scenario.error().file, "bad.json");
        // The full error text is printed here, since a wrong path often means that another check
        // fired first.
        EXPECT_EQ(scenario.error().path, c.path) << scenario.error().text();
        EXPECT_NE(scenario.error().message.find(c.message), std::string::npos) << scenario.error().text();
        // Callers can print the error as one line, whatever the document contained.
        EXPECT_EQ(scenario.error().text().find('\n'), std::string::npos);
    }
}

// The ids are chosen at the places where a narrower type would lose them: 2^53 + 1 is the first
// whole number a double can't hold, 2^63 + 1 is past a signed 64-bit integer, and 2^64 - 1 is the
// largest unsigned one. They have to survive in `desktops`, in `current`, in a window's `spaces`
// and in preferences, which are read by different routes.
TEST(Scenario, SpaceIdsAreReadExactlyOverTheWholeUnsignedRange) {
    auto scenario = Scenario::decode(R"({"format": 1, "displays": [{"id": 1, "frame": [0, 0, 10, 10],
        "desktops": [1, 9007199254740993, 9223372036854775809, 18446744073709551615], "current": 18446744073709551615}],
        "apps": [{"windows": [{"id": 1, "frame": [0, 0, 1, 1], "spaces": [9223372036854775809]}]}],
        "preferences": {"com.apple.spaces": {"id64": 18446744073709551614}}})",
                                     "wide.json");
    ASSERT_TRUE(scenario) << scenario.error().text();
    const DisplayState& display = scenario->state.displays[0];
    EXPECT_EQ(display.desktops[1].id, 9007199254740993u);
    EXPECT_EQ(display.desktops[2].id, 9223372036854775809u);
    EXPECT_EQ(display.desktops[3].id, 18446744073709551615u);
    EXPECT_EQ(display.current, 18446744073709551615u);
    EXPECT_EQ(scenario->state.apps[0].windows[0].spaces, std::vector<SpaceId>{9223372036854775809u});
    // 2^64 - 2 is kept as an unsigned plist integer; as a double it would have become 2^64.
    EXPECT_EQ(scenario->state.preferences.at("com.apple.spaces").at("id64"),
              PlistValue(std::uint64_t{18446744073709551614u}));
    // Ids that differ only past a double's precision are two Desktops, not one listed twice.
    EXPECT_TRUE(Scenario::decode(R"({"format": 1, "displays": [{"id": 1, "frame": [0, 0, 10, 10],
        "desktops": [18446744073709551614, 18446744073709551615]}]})",
                                 "close.json"));
}

// The second display ends where the primary begins, at x = 0 and y = 0, so everything on it has
// negative coordinates. The window sits 120 points right of its left edge and 80 below its top.
// Just a negative width or height is an error.
TEST(Scenario, NegativePositionsAreDisplaysAndWindowsLeftOfOrAboveThePrimary) {
    auto scenario = Scenario::decode(R"({"format": 1, "displays": [
        {"id": 1, "frame": [0, 0, 1512, 982], "desktops": [1]},
        {"id": 2, "frame": [-1920, -1080, 1920, 1080], "desktops": [2]}],
        "apps": [{"windows": [{"id": 1, "frame": [-1800, -1000, 400, 300], "spaces": [2]}]}]})",
                                     "left.json");
    ASSERT_TRUE(scenario) << scenario.error().text();
    EXPECT_EQ(scenario->state.apps[0].windows[0].frame.origin, (Point{-1800, -1000}));
}

TEST(Scenario, ReadsAFileAndRefusesOneTooLargeUnread) {
    const auto directory = std::filesystem::temp_directory_path();
    const std::string good = (directory / "kestrune-scenario-good.json").string();
    const std::string large = (directory / "kestrune-scenario-large.json").string();
    // The stream is a temporary and is destroyed at the end of the statement, which flushes and
    // closes the file. A named stream would still be open, perhaps with its text unwritten, when
    // read() runs below.
    std::ofstream(good) << R"({"format": 1, "os": {"major": 14, "minor": 6}})";
    // 10 MiB of blanks, well over the limit, since the 5 MiB case above is already refused.
    std::ofstream(large) << std::string(10 * 1024 * 1024, ' ');
    auto read = Scenario::read(good);
    ASSERT_TRUE(read) << read.error().text();
    EXPECT_EQ(read->state.os, (OSVersion{14, 6, 0}));
    auto refused = Scenario::read(large);
    ASSERT_FALSE(refused);
    // A file's errors carry the path exactly as it was passed in, where decode() uses the name its
    // caller chose.
    EXPECT_EQ(refused.error().file, large);
    EXPECT_NE(refused.error().message.find("more than the"), std::string::npos);
    auto missing = Scenario::read(good + ".absent");
    ASSERT_FALSE(missing);
    // Trouble with the file itself concerns no part of the document, so the path is the root.
    EXPECT_EQ(missing.error().path, "$");
    EXPECT_EQ(missing.error().message, "no such file");
    // A folder exists but has no text to read, so it gets its own message and isn't reported as
    // missing.
    auto folder = Scenario::read(directory.string());
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().message, "not a regular file");
    std::remove(good.c_str());
    std::remove(large.c_str());
}

// JSON has one kind of number and no bytes or dates, so an object with a single key starting with
// `$` names the kind. Without a tag a whole value becomes an integer, even when written 2.0, and
// `$real` is what keeps 2 a real. A fraction such as 2.5 needs no tag.
TEST(PlistJSON, TagsGiveTheKindsJSONLacks) {
    struct Case {
        const char* json;
        // Integers are signed where they fit and unsigned above that, up to 2^64 - 1. The data
        // case in numbers: "AP97" stands for the six-bit values 0, 15, 61 and 59, which join into
        // the bytes 00, ff and 7b.
        PlistValue value;
        // Not always the input again: 2.0 comes back as 2, blanks are dropped, and dictionary keys
        // come out sorted, so "a" stands before "b" though it was written after it.
        const char* text;  // how it writes back
    } cases[] = {
        {"true", PlistValue(true), "true"},
        {"-3", PlistValue(std::int64_t{-3}), "-3"},
        {"2.0", PlistValue(std::int64_t{2}), "2"},
        {"18446744073709551615", PlistValue(std::uint64_t{18446744073709551615u}), "18446744073709551615"},
        {"2.5", PlistValue(2.5), "2.5"},
        {R"({"$real": 2})", PlistValue(2.0), R"({"$real":2})"},
        {R"({"$data": "AP97"})", PlistValue(PlistData{0x00, 0xff, 0x7b}), R"({"$data":"AP97"})"},
        {R"({"$date": "2024-05-01T12:30:00Z"})", PlistValue(PlistDate{sys_seconds{seconds{1714566600}}}),
         R"({"$date":"2024-05-01T12:30:00Z"})"},
        {R"("a\nb")", PlistValue("a\nb"), R"("a\nb")"},
        {R"({"b": [1, "x"], "a": {}})", PlistValue(PlistDictionary{{"a", PlistDictionary{}}, {"b", PlistArray{1, "x"}}}),
         R"({"a":{},"b":[1,"x"]})"},
    };
    for (const auto& c : cases) {
        auto json = WireCoder::decode(c.json);
        ASSERT_TRUE(json) << c.json;
        auto value = plistFromJSON(*json, "$");
        ASSERT_TRUE(value) << c.json << ": " << value.error().message;
        EXPECT_EQ(*value, c.value) << c.json;
        EXPECT_EQ(plistText(*value), c.text);
    }
    // JSON can't write infinity as a number, so the tag carries it as a word. It is checked
    // outside the table because it starts from a value and not from JSON text.
    EXPECT_EQ(plistText(PlistValue(HUGE_VAL)), R"({"$real":"inf"})");

    // Values that are good JSON but no property list. Null has no kind there; a tag must be a
    // known one, stand alone in its object and hold the right sort of value, so `$real` refuses
    // the string "2" and `$date` a day without a time.
    struct Bad {
        // The large numbers are refused rather than rounded. 1e300, 2^64 and -2^64 are whole but
        // fit no 64-bit integer, and 2^53 + 0.5 has a half that a double of that size can't store.
        const char* json;
        // Tags are named in brackets, as $["$data"], so that the `$` of the key isn't taken for
        // the root.
        const char* path;
    } bad[] = {
        {"null", "$"},
        {R"([1, null])", "$[1]"},
        {R"({"$data": "not base64!"})", R"($["$data"])"},
        {R"({"$date": "2024-05-01"})", R"($["$date"])"},
        {R"({"$real": "2"})", R"($["$real"])"},
        {R"({"$set": [1]})", R"($["$set"])"},
        {R"({"$real": 2, "other": 1})", R"($["$real"])"},
        {"1e300", "$"},
        {"9007199254740992.5", "$"},
        {"18446744073709551616", "$"},
        {"-18446744073709551616", "$"},
    };
    for (const auto& b : bad) {
        auto json = WireCoder::decode(b.json);
        // The text has to pass the JSON reader first; otherwise the refusal below would not come
        // from plistFromJSON.
        ASSERT_TRUE(json) << b.json;
        auto value = plistFromJSON(*json, "$");
        ASSERT_FALSE(value) << b.json;
        EXPECT_EQ(value.error().path, b.path) << b.json;
    }
}

}  // namespace
}  // namespace kestrune::sim
