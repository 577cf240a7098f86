/*
 * Checks the snapshot of displays and Desktops that SpacesService::currentSpacesByDisplay builds
 * for layout recovery. It combines the active displays, the managed Space list and the current
 * Space of a display into Desktops with an index, a signature per display and a set of displays
 * whose data did not add up. Observer runs the reading on the lane and can replace the managed
 * list. The tests move from a sound reading through malformed lists to failed calls, and check
 * that doubt about one display does not spread to another.
 */
#include "Kestrune/SpacesService/SpacesService.hpp"
#include "tests/Kestrune/AXClient/AXClientFixture.hpp"

namespace kestrune {
namespace {

// Display A: a Desktop without uuid (3), a full-screen Space (9), Desktop X (7),
// current; display B: Desktop 10.
std::string observedScenario(const std::string& extra = "") {
    // The extra text goes between the displays array and the closing brace, so when it is given it
    // must begin with a comma for the JSON to stay valid.
    return R"({"format": 1,
      "displays": [
        {"id": 1, "uuid": "A", "frame": [0, 0, 1512, 982],
         "desktops": [{"id": 3, "uuid": ""}, {"id": 9, "type": "fullScreen", "uuid": "F"}, {"id": 7, "uuid": "X"}],
         "current": 7},
        {"id": 2, "uuid": "B", "frame": [1512, 0, 1920, 1080], "desktops": [{"id": 10, "uuid": "Y"}], "current": 10}])" +
           extra + "}";
}

struct Observer : ProgramOnWorld {
    explicit Observer(const std::string& scenario = observedScenario()) : ProgramOnWorld(scenario) {}
    SpacesService::RecoveryObservation observe() {
        return onLane([&] { return SpacesService::currentSpacesByDisplay(*context); });
    }
    void managedList(const std::string& json) {
        // The joined string is a temporary that lives to the end of this full expression, so the
        // pointer from c_str() holds while axFault runs. No count is given, so the list stays
        // replaced for later observations too.
        addFault(axFault("ws.copyManagedDisplaySpaces", {}, ("value:" + json).c_str()));
    }
};

TEST(RecoveryObservation, ReadsEveryDisplayWithItsSignature) {
    Observer program;
    const auto seen = program.observe();
    EXPECT_TRUE(seen.separate);
    // A signature is the bounds, then uuid:id pairs joined by commas, then the uncertain flag.
    // Desktop 7 appears as X:7; the full-screen Space 9 is left out.
    EXPECT_EQ(seen.signatures.at("A"), "0.0,0.0,1512.0,982.0::3,X:7:uncertain=false");
    EXPECT_EQ(seen.signatures.at("B"), "1512.0,0.0,1920.0,1080.0:Y:10:uncertain=false");
    EXPECT_EQ(SpacesService::joinedSignatures(seen.signatures),
              "A=" + seen.signatures.at("A") + "|B=" + seen.signatures.at("B"));
    // The full-screen Space between takes no index.
    EXPECT_EQ(seen.desktops, (std::vector<LayoutRecovery::Desktop>{
                                 {"A", "", 0, 3}, {"A", "X", 1, 7}, {"B", "Y", 0, 10}}));
    // The fields are display, uuid, index and id. The index counts Desktops of that display from
    // zero, so Desktop 7 has index 1 although it stands third in the Space list.
    EXPECT_EQ(seen.current.at("A"), (LayoutRecovery::Desktop{"A", "X", 1, 7}));
    EXPECT_TRUE(seen.uncertain.empty());
    EXPECT_EQ(SpacesService::joinedSignatures({}), "");
    // A display left of the main one has a negative origin, and its sign is kept.
    EXPECT_EQ(SpacesService::boundsText(Rect{-1080, 0, 1080, 1920}), "-1080.0,0.0,1080.0,1920.0");
}

TEST(RecoveryObservation, AFullScreenCurrentSpaceLeavesNoCurrentEntryAndStaysCertain) {
    Observer program;
    program.world.switchDesktop(9);
    const auto seen = program.observe();
    // A missing entry here means that no Desktop is current, not that the reading failed, so
    // callers have to look at uncertain as well to tell the two apart.
    EXPECT_FALSE(seen.current.count("A"));
    EXPECT_FALSE(seen.uncertain.count("A"));
}

TEST(RecoveryObservation, WhatDoesNotAddUpMarksTheDisplayUncertain) {
    struct Case {
        const char* what;
        std::string list;
        std::string expectA;  // A's signature
    };
    // B's entry is sound in each case, so a mark on B would mean that A's trouble had leaked over.
    const std::string b = R"({"Display Identifier": "B", "Spaces": [{"type": 0, "id64": 10, "uuid": "Y"}]})";
    // What still goes into the signature depends on the trouble. A second entry for A adds
    // nothing, so P:3 stands without Q:7. Spaces lacking a type or a uuid drop out, leaving X:7. A
    // repeated id is kept both times, as P:7,Q:7. With no entry or no Spaces, just the bounds and
    // the flag remain.
    const std::vector<Case> cases{
        {"second empty uuid",
         R"([{"Display Identifier": "A", "Spaces": [{"type": 0, "id64": 3, "uuid": ""}, {"type": 0, "id64": 7, "uuid": ""}]}, )" + b + "]",
         "0.0,0.0,1512.0,982.0::3,:7:uncertain=true"},
        {"two entries for one display",
         R"([{"Display Identifier": "A", "Spaces": [{"type": 0, "id64": 3, "uuid": "P"}]},
             {"Display Identifier": "A", "Spaces": [{"type": 0, "id64": 7, "uuid": "Q"}]}, )" + b + "]",
         "0.0,0.0,1512.0,982.0:P:3:uncertain=true"},
        {"a Space without a type, one without a uuid",
         R"([{"Display Identifier": "A", "Spaces": [{"id64": 5}, {"type": 0, "id64": 6}, {"type": 0, "id64": 7, "uuid": "X"}]}, )" + b + "]",
         "0.0,0.0,1512.0,982.0:X:7:uncertain=true"},
        {"a repeated Space id",
         R"([{"Display Identifier": "A", "Spaces": [{"type": 0, "id64": 7, "uuid": "P"}, {"type": 0, "id64": 7, "uuid": "Q"}]}, )" + b + "]",
         "0.0,0.0,1512.0,982.0:P:7,Q:7:uncertain=true"},
        {"no entry for an active display", "[" + b + "]", "0.0,0.0,1512.0,982.0::uncertain=true"},
        {"an entry without Spaces", R"([{"Display Identifier": "A"}, )" + b + "]", "0.0,0.0,1512.0,982.0::uncertain=true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new program per case keeps the replaced list of one case out of the next.
        Observer program;
        program.managedList(c.list);
        const auto seen = program.observe();
        EXPECT_EQ(seen.signatures.at("A"), c.expectA);
        EXPECT_TRUE(seen.uncertain.count("A"));
        EXPECT_FALSE(seen.uncertain.count("B"));
    }
}

TEST(RecoveryObservation, MainWhileSeparateIsUncertainAndStillCollected) {
    Observer program;
    program.managedList(R"([{"Display Identifier": "Main", "Spaces": [{"type": 0, "id64": 3, "uuid": "M"}]},
                           {"Display Identifier": "A", "Spaces": [{"type": 0, "id64": 7, "uuid": "X"}]},
                           {"Display Identifier": "B", "Spaces": [{"type": 0, "id64": 10, "uuid": "Y"}]}])");
    const auto seen = program.observe();
    // No active display is called Main, so there are no bounds to print and "unknown" takes their
    // place.
    EXPECT_EQ(seen.signatures.at("Main"), "unknown:M:3:uncertain=true");
    // Main stands first in the managed list, yet A's Desktop leads the result: entries of active
    // displays come before the others.
    EXPECT_EQ(seen.desktops.front(), (LayoutRecovery::Desktop{"A", "X", 0, 7}));
    // The place of Main's Desktop is left open; the test needs it to be there, with an index
    // counted from zero within its own entry.
    EXPECT_NE(std::find(seen.desktops.begin(), seen.desktops.end(), LayoutRecovery::Desktop{"Main", "M", 0, 3}),
              seen.desktops.end());
}

TEST(RecoveryObservation, FailedReadsMakeEveryDisplayUncertain) {
    {
        Observer program;
        program.addFault(axFault("graphics.activeDisplayList", {}, "error:1001"));
        const auto seen = program.observe();
        EXPECT_EQ(seen.uncertain, (std::set<std::string>{"A", "B"}));
        // Losing the display list costs the bounds, but the Desktops are still collected from the
        // managed list.
        EXPECT_EQ(seen.signatures.at("A"), "unknown::3,X:7:uncertain=true");
    }
    {
        Observer program;
        program.addFault(axFault("ws.copyManagedDisplaySpaces", {}, "null"));
        const auto seen = program.observe();
        // Here it is the other way round: the displays are known and their Spaces are not, so both
        // are named as uncertain with no Desktops at all.
        EXPECT_EQ(seen.uncertain, (std::set<std::string>{"A", "B"}));
        EXPECT_TRUE(seen.desktops.empty());
    }
}

TEST(RecoveryObservation, SharedSpacesGiveAnEmptyObservation) {
    Observer program(R"({"format": 1, "spaces": {"spansDisplays": true},
      "displays": [{"id": 1, "uuid": "A", "frame": [0, 0, 1512, 982], "desktops": [3, 7], "current": 7},
                   {"id": 2, "uuid": "B", "frame": [1512, 0, 1920, 1080]}]})");
    // The result equals a default-made observation: Desktops 3 and 7 are not collected, and no
    // display is marked uncertain.
    EXPECT_EQ(program.observe(), SpacesService::RecoveryObservation{});
}

TEST(RecoveryObservation, ACurrentSpaceThatReadsDifferentlyEachTimeShowsInTwoObservations) {
    Observer program;
    // The fault is limited to display A and to one call, so the first observation reads Space 3
    // and the second reads the real one, 7.
    program.addFault(axFault("ws.managedDisplayGetCurrentSpace", {{"display", "A"}}, "value:3", 1));
    const auto first = program.observe();
    const auto second = program.observe();
    EXPECT_EQ(first.current.at("A").id, 3u);
    EXPECT_EQ(second.current.at("A").id, 7u);
    // Comparing signatures would miss this change; telling the two observations apart takes their
    // current entries.
    EXPECT_EQ(first.signatures, second.signatures) << "the signature does not read the current Space";
}

}  // namespace
}  // namespace kestrune
