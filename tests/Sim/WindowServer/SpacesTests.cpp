/*
 * Checks what the window server answers about Spaces: the nested list of displays and their
 * Spaces, the current Space, types, names, and which windows and Spaces belong together. Most
 * tests share the fixture's world of two displays, with Spaces 1 to 5 on the first and 10 and 11
 * on the second, and compare the answers with it before and after changes. Others build a world
 * with shared Spaces or read a scenario directly. Faults make the list malformed in chosen places,
 * and calls with a foreign connection must be refused without effect.
 */
#include "tests/Sim/WindowServer/WindowServerFixture.hpp"

#include "Sim/Scenario/PlistJSON.hpp"
#include "Sim/WindowServer/ManagedDisplaySpaces.hpp"

#include <functional>
#include <iterator>
#include <optional>

namespace kestrune::sim {
namespace {

using Spaces = WindowServerTest;

// Dereferences without a check, so the value must be a dictionary. The result refers into that
// value and must not outlive it.
const PlistDictionary& dict(const PlistValue& value) { return *value.asDictionary(); }

TEST_F(Spaces, ManagedDisplaySpacesListEveryDisplayWithItsSpacesInOrder) {
    // The references taken below point into this answer, so it has to stay alive for the whole
    // test.
    auto answer = ws.copyManagedDisplaySpaces(cid);
    ASSERT_TRUE(answer && answer->asArray());
    const PlistArray& displays = *answer->asArray();
    ASSERT_EQ(displays.size(), 2u);
    EXPECT_EQ(dict(displays[0]).at("Display Identifier"), PlistValue("UUID-A"));
    EXPECT_EQ(dict(displays[1]).at("Display Identifier"), PlistValue("UUID-B"));
    const PlistArray& spaces = *dict(displays[0]).at("Spaces").asArray();
    ASSERT_EQ(spaces.size(), 5u);
    // Raw type numbers in list order. Spaces 1 and 2 are user desktops (0), 3 is full screen (4),
    // 4 is a system Space (2), and 5 has a number without a name of its own (7).
    const std::int64_t types[] = {0, 0, 4, 2, 7};
    for (std::size_t i = 0; i < spaces.size(); ++i) {
        EXPECT_EQ(dict(spaces[i]).at("type"), PlistValue(types[i])) << i;
        // The ids on this display run from 1 to 5 in list order, so the entry at index 2 must be
        // Space 3. ManagedSpaceID repeats the same id.
        EXPECT_EQ(dict(spaces[i]).at("id64"), PlistValue(std::uint64_t{i + 1})) << i;
        EXPECT_EQ(dict(spaces[i]).at("ManagedSpaceID"), PlistValue(std::uint64_t{i + 1})) << i;
    }
    EXPECT_EQ(dict(spaces[1]).at("uuid"), PlistValue("D2"));
    EXPECT_EQ(dict(dict(displays[1]).at("Current Space")).at("id64"), PlistValue(std::uint64_t{11}));

    EXPECT_EQ(ws.managedDisplayGetCurrentSpace(cid, "UUID-A"), 1u);
    EXPECT_EQ(ws.managedDisplayGetCurrentSpace(cid, "UUID-B"), 11u);
    // "Main" names no display while each has its own Spaces, and the answer is then 0, which is no
    // Space here.
    EXPECT_EQ(ws.managedDisplayGetCurrentSpace(cid, "Main"), 0u);
    EXPECT_EQ(ws.getSpaceManagementMode(cid), 1);
}

// Asked again after each change of what it is made from, the list is the one
// the World builds then, not the one given before.
TEST_F(Spaces, ManagedDisplaySpacesFollowEachChangeOfTheSpaces) {
    // Builds the expected list from the world as it is at the moment of the call, without asking
    // ws. An answer of ws that lags behind a change would differ from it.
    const auto built = [&] {
        PlatformCall call(world, Caller{}, "test.managedDisplaySpaces", {});
        return std::optional<PlistValue>(managedDisplaySpaces(world, Caller{}, call));
    };
    // Has to be a reference: the changes below must reach the world itself and not a copy.
    auto& displays = world.state().displays;
    // The changes pile up on one world, so their order matters. Those that touch displays[1] must
    // run before pop_back removes it, and each one alters something the list is made from.
    const std::function<void()> changes[] = {
        [&] { displays[0].current = 2; },
        [&] { displays[0].desktops.push_back(DesktopState{6, SpaceType::user, "D6"}); },
        [&] { displays[0].desktops[1].uuid = "D2 again"; },
        [&] { displays[0].desktops[0].type = SpaceType::fullScreen; },
        [&] { displays[0].desktops[4].unknownType = 8; },
        [&] { displays[1].uuid = "UUID-C"; },
        [&] { displays[1].desktops.erase(displays[1].desktops.begin()); },
        [&] { displays.pop_back(); },
        [&] { world.state().separateSpaces = false; },
    };
    EXPECT_EQ(ws.copyManagedDisplaySpaces(cid), built());
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        // Asks just before the change, so that an answer kept from here would be caught if it were
        // given again afterwards.
        const auto before = ws.copyManagedDisplaySpaces(cid);
        changes[i]();
        const auto after = ws.copyManagedDisplaySpaces(cid);
        // Makes sure that the change shows in the list at all; without this, a change with no
        // visible effect would pass the comparison below.
        EXPECT_NE(after, before) << i;
        EXPECT_EQ(after, built()) << i;
        // Asking twice with nothing changed in between must give equal lists.
        EXPECT_EQ(ws.copyManagedDisplaySpaces(cid), after) << i;
    }
}

TEST(SharedSpaces, OneMainEntryServesEveryDisplay) {
    World world(scenarioFrom(R"({"format": 1, "spaces": {"spansDisplays": true},
      "displays": [{"id": 1, "uuid": "UUID-A", "frame": [0, 0, 100, 100], "desktops": [1, 2], "current": 2},
                   {"id": 2, "uuid": "UUID-B", "frame": [100, 0, 100, 100]}]})"));
    LocalHost host(world);
    WindowServer& ws = host.windowServer();
    const Cid cid = ws.mainConnectionID();
    auto answer = ws.copyManagedDisplaySpaces(cid);
    ASSERT_TRUE(answer && answer->asArray());
    ASSERT_EQ(answer->asArray()->size(), 1u);
    EXPECT_EQ(dict(answer->asArray()->front()).at("Display Identifier"), PlistValue("Main"));
    // With shared Spaces, "Main" and both UUIDs lead to the same current Space, 2. With separate
    // Spaces, "Main" gives 0.
    for (const char* name : {"Main", "UUID-A", "UUID-B"}) EXPECT_EQ(ws.managedDisplayGetCurrentSpace(cid, name), 2u);
    EXPECT_EQ(ws.getSpaceManagementMode(cid), 0);
    EXPECT_FALSE(host.workspace().screensHaveSeparateSpaces());

    // Shared Spaces are listed on the first display only. A second display with desktops of its
    // own is refused while the scenario loads, and the error points at that display.
    auto refused = Scenario::decode(R"({"format": 1, "spaces": {"spansDisplays": true},
      "displays": [{"id": 1, "frame": [0, 0, 9, 9], "desktops": [1]}, {"id": 2, "frame": [9, 0, 9, 9], "desktops": [2]}]})",
                                    "t.json");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().path, "$.displays[1]");
}

// Keeps order and repeats, so that a doubled Space shows as 1, 2, 2, 3. Every entry must have an
// unsigned id64, which makes this unfit for the case that removes that key.
std::vector<std::uint64_t> firstDisplayIds(const PlistArray& displays) {
    std::vector<std::uint64_t> ids;
    for (const auto& space : *dict(displays.at(0)).at("Spaces").asArray()) ids.push_back(*dict(space).at("id64").asUnsigned());
    return ids;
}

// The malformed answers a real window server can give, one fault each.
TEST_F(Spaces, FaultsGiveEveryMalformedFormOfTheList) {
    using Check = std::function<void(const PlistArray&)>;
    // Returns a copy of the first Space's dictionary, as the lambda's return type drops the
    // reference.
    const auto space1 = [](const PlistArray& displays) { return dict(dict(displays[0]).at("Spaces").asArray()->at(0)); };
    // Pairs one fault with a check of the list it yields. The checks also look at what the fault
    // should leave alone, such as ManagedSpaceID when id64 is gone.
    struct Case {
        const char* what;
        FaultRecord fault;
        Check check;
    } cases[] = {
        {"Space 2 twice", {"ws.managedSpace", {{"space", "2"}}, FaultEffect::duplicated(2), {}, 0, {}},
         [](const PlistArray& d) { EXPECT_EQ(firstDisplayIds(d), (std::vector<std::uint64_t>{1, 2, 2, 3, 4, 5})); }},
        {"Space 2 left out", {"ws.managedSpace", {{"space", "2"}}, FaultEffect::missing(), {}, 0, {}},
         [](const PlistArray& d) { EXPECT_EQ(firstDisplayIds(d), (std::vector<std::uint64_t>{1, 3, 4, 5})); }},
        {"no id64", {"ws.managedSpaceKey", {{"space", "1"}, {"key", "id64"}}, FaultEffect::missing(), {}, 0, {}},
         [&](const PlistArray& d) {
             EXPECT_FALSE(space1(d).count("id64"));
             EXPECT_EQ(space1(d).at("ManagedSpaceID"), PlistValue(std::uint64_t{1}));
         }},
        {"type of a wrong kind",
         {"ws.managedSpaceKey", {{"space", "1"}, {"key", "type"}}, FaultEffect::wrongType(), {}, 0, {}},
         [&](const PlistArray& d) { EXPECT_TRUE(space1(d).at("type").asString()); }},
        {"a Main entry among UUIDs",
         {"ws.managedSpaceKey", {{"display", "UUID-B"}, {"key", "Display Identifier"}}, FaultEffect::answer("Main"), {}, 0,
          {}},
         [](const PlistArray& d) {
             EXPECT_EQ(dict(d[0]).at("Display Identifier"), PlistValue("UUID-A"));
             EXPECT_EQ(dict(d[1]).at("Display Identifier"), PlistValue("Main"));
         }},
        {"Spaces not an array",
         {"ws.managedSpaceKey", {{"display", "UUID-A"}, {"space", ""}, {"key", "Spaces"}}, FaultEffect::wrongType(), {}, 0, {}},
         [](const PlistArray& d) { EXPECT_FALSE(dict(d[0]).at("Spaces").asArray()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // These faults have no limit on their uses, so one left in place would also spoil the list
        // of the next case.
        world.faults().clear();
        ASSERT_TRUE(world.addFault(c.fault));
        auto answer = ws.copyManagedDisplaySpaces(cid);
        ASSERT_TRUE(answer && answer->asArray());
        c.check(*answer->asArray());
        // The last journal entry belongs to the call just made. A fault recorded there shows that
        // it really took effect, and that the check did not pass on an untouched list.
        EXPECT_NE(world.journal().entries().back().fault, std::nullopt);
    }

    world.faults().clear();
    // Two faults on the same call, each good for one use, are spent in the order they were added:
    // the first answer is null, the second a dictionary where an array belongs.
    ASSERT_TRUE(world.addFault({"ws.copyManagedDisplaySpaces", {}, FaultEffect::of(FaultEffectKind::null), 1, 0, {}}));
    ASSERT_TRUE(world.addFault({"ws.copyManagedDisplaySpaces", {}, FaultEffect::of(FaultEffectKind::notArray), 1, 0, {}}));
    EXPECT_EQ(ws.copyManagedDisplaySpaces(cid), std::nullopt);
    auto notArray = ws.copyManagedDisplaySpaces(cid);
    EXPECT_TRUE(notArray && notArray->asDictionary());
}

TEST_F(Spaces, TypesNamesAndSpaceListsFollowTheWorld) {
    // An unknown Space such as 999 gets type 0, the same as a user desktop, so a 0 does not prove
    // that the Space exists.
    const std::pair<SpaceId, std::int32_t> types[] = {{1, 0}, {3, 4}, {4, 2}, {5, 7}, {999, 0}};
    for (const auto& [space, type] : types) EXPECT_EQ(ws.spaceGetType(cid, space), type) << space;
    // The name is the text the managed list gives as the uuid of Space 2. Space 1 has none, which
    // is told by an empty optional.
    EXPECT_EQ(ws.spaceCopyName(cid, 2), "D2");
    EXPECT_EQ(ws.spaceCopyName(cid, 1), std::nullopt);

    // The mask picks by state: 1 asks for the current Space of each display, here 1 and 11, and 2
    // asks for the others. With both bits set, the list runs display by display.
    EXPECT_EQ(idsOf(ws.copySpaces(cid, 0xffff)), (std::vector<std::uint64_t>{1, 2, 3, 4, 5, 10, 11}));
    EXPECT_EQ(idsOf(ws.copySpaces(cid, 1)), (std::vector<std::uint64_t>{1, 11}));
    EXPECT_EQ(idsOf(ws.copySpaces(cid, 2)), (std::vector<std::uint64_t>{2, 3, 4, 5, 10}));
    // A container a program made is one of the others.
    const SpaceId made = world.createContainer();
    EXPECT_EQ(idsOf(ws.copySpaces(cid, 2)), (std::vector<std::uint64_t>{2, 3, 4, 5, 10, made}));
    EXPECT_EQ(idsOf(ws.copySpaces(cid, 1)), (std::vector<std::uint64_t>{1, 11}));
    ASSERT_TRUE(world.destroyContainer(made));

    const WindowNumber both[] = {102, 101, 999};
    // The Spaces follow the order of the windows asked about and are not sorted: 102 comes first,
    // so 2 stands before 1. The unknown window 999 adds nothing.
    EXPECT_EQ(idsOf(ws.copySpacesForWindows(cid, 7, both)), (std::vector<std::uint64_t>{2, 10, 1}));
    // Mask 1 keeps current Spaces only, so 2 and 10 drop out.
    EXPECT_EQ(idsOf(ws.copySpacesForWindows(cid, 1, both)), (std::vector<std::uint64_t>{1}));

    std::uint64_t set = 0, clear = 0;
    const SpaceId first[] = {1};
    EXPECT_EQ(idsOf(ws.copyWindowsWithOptionsAndTags(cid, 0, first, 7, set, clear)),
              (std::vector<std::uint64_t>{101, 104}));
    EXPECT_EQ(idsOf(ws.copyWindowsWithOptionsAndTags(cid, 0, first, 2, set, clear)), (std::vector<std::uint64_t>{101}));

    // A switch shows at once in every answer.
    ASSERT_TRUE(world.switchDesktop(2));
    EXPECT_EQ(ws.managedDisplayGetCurrentSpace(cid, "UUID-A"), 2u);
    // Space 2 takes the place of 1 on the first display; 11 stays, as the second display was not
    // switched.
    EXPECT_EQ(idsOf(ws.copySpaces(cid, 1)), (std::vector<std::uint64_t>{2, 11}));
    EXPECT_FALSE(world.switchDesktop(999));
}

TEST_F(Spaces, AConnectionNotTheCallersOwnIsRefused) {
    // Each call reports the refusal in the form its result allows: lists come back as an empty
    // optional, a Space id as 0, and commands as invalidConnection.
    const Cid other = cid + 1;
    std::uint64_t set = 0, clear = 0;
    const SpaceId first[] = {1};
    const WindowNumber window[] = {101};
    EXPECT_EQ(ws.copyManagedDisplaySpaces(other), std::nullopt);
    EXPECT_EQ(ws.copySpaces(0, 0xffff), std::nullopt);
    EXPECT_EQ(ws.copySpacesForWindows(0, 7, window), std::nullopt);
    EXPECT_EQ(ws.copyWindowsWithOptionsAndTags(0, 0, first, 7, set, clear), std::nullopt);
    EXPECT_EQ(ws.managedDisplayGetCurrentSpace(0, "UUID-A"), 0u);
    EXPECT_EQ(ws.disableUpdate(0), wsStatus::invalidConnection);
    // The refused calls must leave the world as it was: no freeze here, and window 101 still at
    // 10,40 below.
    EXPECT_FALSE(world.updatesFrozen());
    EXPECT_EQ(ws.moveWindow(other, 101, Point{0, 0}), wsStatus::invalidConnection);
    EXPECT_EQ(world.window(101).window->frame.origin, (Point{10, 40}));

    // Created only after the checks above; earlier, its connection might have been the very id
    // used as the foreign one.
    LocalHost second(world);
    EXPECT_NE(second.windowServer().mainConnectionID(), cid);
}

TEST_F(Spaces, ScalarFaultsAnswerTheirValue) {
    // Good for one call on display UUID-A, so the first read gives the planted 5 and the next one
    // the true Space, 1.
    ASSERT_TRUE(world.addFault({"ws.managedDisplayGetCurrentSpace", {{"display", "UUID-A"}}, FaultEffect::answer(PlistValue(std::int64_t{5})), 1, 0, {}}));
    ASSERT_TRUE(world.addFault({"ws.spaceGetType", {{"space", "1"}}, FaultEffect::answer(PlistValue(std::int64_t{-1})), 1, 0, {}}));
    // Successive reads of one display disagree: an uncertain observation.
    EXPECT_EQ(ws.managedDisplayGetCurrentSpace(cid, "UUID-A"), 5u);
    EXPECT_EQ(ws.managedDisplayGetCurrentSpace(cid, "UUID-A"), 1u);
    // The planted number comes back as it is, even though no Space in this world has the type -1.
    EXPECT_EQ(ws.spaceGetType(cid, 1), -1);
}

TEST(SpacesScenario, DesktopTypesReadByNameOrNumber) {
    Scenario scenario = scenarioFrom(spacesScenario());
    const auto& desktops = scenario.state.displays[0].desktops;
    EXPECT_EQ(desktops[3].type, SpaceType::system);
    EXPECT_EQ(desktops[4].type, SpaceType::unknown);
    // The named type is only unknown, but the number from the scenario is kept beside it.
    EXPECT_EQ(rawSpaceType(desktops[4]), 7);
    // Moves the scenario away, so the desktops reference taken from it must not be used after
    // this.
    World world(std::move(scenario));
    // The star marks the current Space. Types other than user follow in brackets, by name where
    // there is one and otherwise by number.
    EXPECT_NE(world.describe().find("desktops 1* 2 3(fullScreen) 4(system) 5(7)"), std::string::npos) << world.describe();
}

}  // namespace
}  // namespace kestrune::sim
