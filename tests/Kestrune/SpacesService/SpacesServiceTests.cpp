/*
 * Checks how Desktops are listed, numbered and described from the window server's managed Space
 * list. SpacesService reads that list through a ProcessContext, and DisplaySpaces holds the
 * readings that work on a list already in hand. The SpacesService tests run on a simulated World
 * through the Spaces fixture, while the DisplaySpaces tests parse JSON straight into a list and
 * need no World. Both cover bad input, which shortens a result or makes it empty instead of
 * failing.
 */
#include "Kestrune/SpacesService/DisplaySpaces.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"
#include "tests/Kestrune/AXClient/AXClientFixture.hpp"

namespace kestrune {
namespace {

// Two displays with separate Spaces: 3 Desktops on the first (the second
// current), 2 on the second, and a full-screen Space between them on the first.
std::string separateScenario(const std::string& extra = "") {
    // The full-screen Space 7 sits between Desktops 1 and 2, so code that counts Spaces where it
    // should count Desktops gives a wrong number from Desktop 2 on.
    return R"({"format": 1,
      "displays": [
        {"id": 1, "uuid": "UUID-A", "frame": [0, 0, 1440, 900],
         "desktops": [1, {"id": 7, "type": "fullScreen"}, 2, 3], "current": 2},
        {"id": 2, "uuid": "UUID-B", "frame": [1440, 0, 1920, 1080], "desktops": [10, 11], "current": 11}])" +
           extra + "}";
}

struct Spaces : ProgramOnWorld {
    explicit Spaces(const std::string& scenario = separateScenario()) : ProgramOnWorld(scenario) {}

    std::vector<DisplayInfo> displays() {
        return onLane([&] { return DisplayInfo::all(context->displayModel()); });
    }
    template <class F>
    auto withDisplays(F fn) {
        // The display list is read in the same lane call that runs fn, so both work from one visit
        // to the lane.
        return onLane([&] { return fn(*context, DisplayInfo::all(context->displayModel())); });
    }
};

PlistValue listFrom(const std::string& json) {
    // This uses the parser for fault effects, with the same "value:" prefix that the faults in
    // these tests use, so list literals are written the same way in both places.
    auto parsed = sim::FaultEffect::parse("value:" + json);
    // The helper throws because googletest's fatal assertions work only in functions that return
    // void; an exception that escapes the test body is reported as a failure.
    if (!parsed) throw std::runtime_error(parsed.error());
    return *parsed->value;
}

DisplaySpacesList displaySpaces(const std::string& json) {
    auto list = SkyLight::displaySpacesFrom(listFrom(json));
    if (!list) throw std::runtime_error("not a list of dictionaries");
    return *list;
}

TEST(SpacesService, SeparateSpacesNumberDesktopsAcrossDisplaysInOrder) {
    Spaces program;
    program.withDisplays([](ProcessContext& context, const std::vector<DisplayInfo>& displays) {
        // spaceIDs leaves out the full-screen Space, while missionControlSpaceIDs below keeps it
        // in its place.
        EXPECT_EQ(SpacesService::spaceIDs(context, displays[0]), (std::vector<SpaceId>{1, 2, 3}));
        EXPECT_EQ(SpacesService::missionControlSpaceIDs(context, displays[0]), (std::vector<SpaceId>{1, 7, 2, 3}));
        EXPECT_EQ(SpacesService::spaceIDs(context, displays[1]), (std::vector<SpaceId>{10, 11}));
        // Numbering runs on across displays: the first has three Desktops, so the second starts at
        // 4. Space 7 gets no number and leaves no gap.
        EXPECT_EQ(SpacesService::desktopNumbers(context),
                  (std::map<SpaceId, int>{{1, 1}, {2, 2}, {3, 3}, {10, 4}, {11, 5}}));
        EXPECT_EQ(SpacesService::currentDesktopNumber(context, displays[0]), 2);
        EXPECT_EQ(SpacesService::currentDesktopNumber(context, displays[1]), 5);
        // The index counts from 1 within one display, the number over all of them: Desktop 11 is
        // second on its display and fifth overall.
        EXPECT_EQ(SpacesService::currentDesktopIndex(context, displays[1]), 2);
        EXPECT_EQ(SpacesService::describeDisplay(context, displays[0]), "display 1 desktop 2/3");
        EXPECT_EQ(SpacesService::displaySummary(context), "display 1 desktop 2/3, display 2 desktop 2/2");
        EXPECT_TRUE(SpacesService::displaysHaveSeparateSpaces(context));
        return true;
    });
}

TEST(SpacesService, ACurrentFullScreenSpaceHasNoDesktopNumberOrIndex) {
    Spaces program;
    ASSERT_TRUE(program.world.switchDesktop(7));
    // The World is run until idle so that the switch has finished before anything is read.
    program.world.runUntilIdle();
    program.withDisplays([](ProcessContext& context, const std::vector<DisplayInfo>& displays) {
        EXPECT_EQ(SpacesService::currentDesktopNumber(context, displays[0]), std::nullopt);
        EXPECT_EQ(SpacesService::currentDesktopIndex(context, displays[0]), std::nullopt);
        // The question mark stands for the unknown index; the total still counts the display's
        // three Desktops.
        EXPECT_EQ(SpacesService::describeDisplay(context, displays[0]), "display 1 desktop ?/3");
        return true;
    });
}

TEST(SpacesService, SharedSpacesGiveEveryDisplayTheMainList) {
    Spaces program(R"({"format": 1, "spaces": {"spansDisplays": true},
      "displays": [
        {"id": 1, "uuid": "UUID-A", "frame": [0, 0, 1440, 900], "desktops": [1, 2], "current": 1},
        {"id": 2, "uuid": "UUID-B", "frame": [1440, 0, 1920, 1080]}]})");
    program.withDisplays([](ProcessContext& context, const std::vector<DisplayInfo>& displays) {
        EXPECT_EQ(SpacesService::spaceIDs(context, displays[0]), (std::vector<SpaceId>{1, 2}));
        // The second display has no Desktops of its own in this scenario and is given the main
        // list.
        EXPECT_EQ(SpacesService::spaceIDs(context, displays[1]), (std::vector<SpaceId>{1, 2}));
        // The shared list is numbered once. Counting it again for the second display would give
        // Desktop 1 the number 3.
        EXPECT_EQ(SpacesService::desktopNumbers(context), (std::map<SpaceId, int>{{1, 1}, {2, 2}}));
        EXPECT_FALSE(SpacesService::displaysHaveSeparateSpaces(context));
        return true;
    });
}

TEST(SpacesService, SeparateSpacesFallBackFromTheModeToTheListToThePlatform) {
    struct Case {
        const char* name;
        // This text is pasted into a JSON array, so names carry their own quotes and commas, and
        // no name at all leaves a valid empty array.
        const char* missing;   // window-server functions left out
        const char* list;      // a managed-display-spaces answer, or null for the World's
        // The platform's setting is the last resort. In the Main row it says separate while the
        // expected answer is shared, which shows that the list outranks it. A list without
        // identifiers decides nothing, so that row follows the setting.
        bool spansDisplays;
        bool separate;
    } cases[] = {
        {"mode 1", "", nullptr, false, true},
        {"mode 0", "", nullptr, true, false},
        {"no mode, UUID entries", R"("SLSGetSpaceManagementMode")", nullptr, false, true},
        {"no mode, a Main entry among them", R"("SLSGetSpaceManagementMode")",
         R"([{"Display Identifier": "UUID-A"}, {"Display Identifier": "Main"}])", false, false},
        {"no mode, no identifiers: the platform", R"("SLSGetSpaceManagementMode")", R"([{"Spaces": []}])", true,
         false},
        {"no mode, no list: the platform", R"("SLSGetSpaceManagementMode", "SLSCopyManagedDisplaySpaces")", nullptr,
         false, true},
        {"no mode, no list: the platform shared", R"("SLSGetSpaceManagementMode", "SLSCopyManagedDisplaySpaces")",
         nullptr, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Spaces program(std::string(R"({"format": 1, "spaces": {"spansDisplays": )") +
                       (c.spansDisplays ? "true" : "false") + R"(}, "symbols": {"missing": [)" + c.missing +
                       R"(]}, "displays": [{"id": 1, "uuid": "UUID-A", "frame": [0, 0, 100, 100], "desktops": [1]}]})");
        // Without a replacement the World's own list is read, whose single entry is UUID-A.
        if (c.list) program.addFault(axFault("ws.copyManagedDisplaySpaces", {}, (std::string("value:") + c.list).c_str()));
        EXPECT_EQ(program.onLane([&] { return SpacesService::displaysHaveSeparateSpaces(*program.context); }),
                  c.separate);
    }
}

TEST(SpacesService, AnUnreadableListReadsAsEmpty) {
    Spaces program;
    program.addFault(axFault("ws.copyManagedDisplaySpaces", {}, "null"));
    program.withDisplays([](ProcessContext& context, const std::vector<DisplayInfo>& displays) {
        EXPECT_TRUE(SpacesService::spaceIDs(context, displays[0]).empty());
        EXPECT_TRUE(SpacesService::desktopNumbers(context).empty());
        // An unreadable list gives no current Desktop and a total of 0, and the text is still
        // built.
        EXPECT_EQ(SpacesService::describeDisplay(context, displays[0]), "display 1 desktop ?/0");
        return true;
    });
}

// The readings of one list, over the forms a window server can give.
TEST(DisplaySpaces, EntriesSpacesAndIdsOverMalformedLists) {
    struct Case {
        const char* name;
        const char* list;
        // A Main entry can answer for UUID-A: in the first case it comes earlier than the
        // display's own entry, so the result is Desktop 1, not 2.
        std::vector<SpaceId> userA;    // user Desktops of display UUID-A
        // Order is the list's own and kinds are not filtered, so types 4, 7 and 2 stay here while
        // the user Desktops keep type 0 alone. Spaces with no usable id are missing from both.
        std::vector<SpaceId> allA;     // every Space of UUID-A
        // Numbers cover all entries, even one whose identifier is not a string. Type 4294967296 is
        // 2 to the 32nd and would become 0 if cut to 32 bits, so leaving out id 7 shows that the
        // full value is compared. For a repeated id the count goes on: 1 gets 1, 2 gets 2, then 1
        // is overwritten with 3.
        std::map<SpaceId, int> numbers;
    } cases[] = {
        {"a Main entry before the display's own wins",
         R"([{"Display Identifier": "Main", "Spaces": [{"type": 0, "id64": 1}]},
             {"Display Identifier": "UUID-A", "Spaces": [{"type": 0, "id64": 2}]}])",
         {1}, {1}, {{1, 1}, {2, 2}}},
        {"full-screen and unknown kinds only among all Spaces",
         R"([{"Display Identifier": "UUID-A", "Spaces": [{"type": 0, "id64": 1}, {"type": 4, "id64": 9},
             {"type": 7, "id64": 8}, {"type": 2, "id64": 6}, {"type": 0, "id64": 2}]}])",
         {1, 2}, {1, 9, 8, 6, 2}, {{1, 1}, {2, 2}}},
        {"ManagedSpaceID stands in for id64; a Space without either is passed over",
         R"([{"Display Identifier": "UUID-A", "Spaces": [{"type": 0, "id64": 1}, {"type": 0},
             {"type": 0, "id64": "x", "ManagedSpaceID": 5}, {"type": 0, "id64": -3}, {"type": 0, "id64": 3}]}])",
         {1, 5, 3}, {1, 5, 3}, {{1, 1}, {5, 2}, {3, 3}}},
        {"wrong kinds count as missing",
         R"([{"Display Identifier": 5, "Spaces": [{"type": 0, "id64": 1}]},
             {"Display Identifier": "UUID-A", "Spaces": {"type": 0}},
             {"Display Identifier": "UUID-B", "Spaces": [3, {"type": "0", "id64": 4}, {"type": true, "id64": 5},
              {"type": {"$real": 0}, "id64": 6}, {"type": 4294967296, "id64": 7}, {"type": 0, "id64": 8}]}])",
         {}, {}, {{1, 1}, {8, 2}}},
        {"an id listed twice keeps its later number",
         R"([{"Display Identifier": "UUID-A", "Spaces": [{"type": 0, "id64": 1}, {"type": 0, "id64": 2}]},
             {"Display Identifier": "UUID-B", "Spaces": [{"type": 0, "id64": 1}]}])",
         {1, 2}, {1, 2}, {{1, 3}, {2, 2}}},
        {"no entry for the display", R"([{"Display Identifier": "UUID-B"}])", {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DisplaySpacesList list = displaySpaces(c.list);
        const PlistDictionary* entry = DisplaySpaces::entryFor(list, "UUID-A");
        // entryFor gives null when no entry fits, so the result has to be tested before it is
        // dereferenced; the test treats null as an empty list.
        EXPECT_EQ(entry ? DisplaySpaces::userDesktopIDs(*entry) : std::vector<SpaceId>{}, c.userA);
        EXPECT_EQ(entry ? DisplaySpaces::allSpaceIDs(*entry) : std::vector<SpaceId>{}, c.allA);
        EXPECT_EQ(DisplaySpaces::desktopNumbers(list), c.numbers);
    }
}

TEST(DisplaySpaces, TenThousandSpacesAreNumberedInOrder) {
    PlistArray spaces;
    // Every fifth Space is full screen, which makes 2000 of the 10000 and leaves 8000 Desktops.
    for (std::uint64_t id = 1; id <= 10000; ++id)
        spaces.emplace_back(PlistDictionary{{"type", std::int64_t{id % 5 == 0 ? 4 : 0}}, {"id64", id}});
    const DisplaySpacesList list{PlistDictionary{{"Display Identifier", "UUID-A"}, {"Spaces", std::move(spaces)}}};
    const auto numbers = DisplaySpaces::desktopNumbers(list);
    EXPECT_EQ(numbers.size(), 8000u);
    // Below 9999 there are 1999 multiples of 5, so its number is 9999 - 1999 = 8000. It is also
    // the last Desktop, as 10000 is full screen.
    EXPECT_EQ(numbers.at(9999), 8000);
    EXPECT_EQ(DisplaySpaces::allSpaceIDs(*DisplaySpaces::entryFor(list, "UUID-A")).size(), 10000u);
}

}  // namespace
}  // namespace kestrune
