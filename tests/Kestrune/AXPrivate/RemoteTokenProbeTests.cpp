/*
 * Checks finding windows by trying element ids one after another through remote tokens. The Probe
 * fixture runs windowElementsByRemoteToken with a deadline counted from the present. A result
 * holds the windows found, the id to go on from and whether a step was too slow, so a caller can
 * carry on in a later call. The search ends when all wanted windows are found, the ids run out,
 * the deadline passes or a step is slow. The last tests take away or shorten what HIServices
 * offers and check that this gives no result and isn't looked up again.
 */
#include "tests/Kestrune/AXClient/AXClientFixture.hpp"

#include "Kestrune/AXPrivate/AXPrivate.hpp"

namespace kestrune {
namespace {

// The editor has windows on both Desktops and one whose role is not a
// window's; the palette's window shares element id 3 with the helper's.
constexpr const char* probeScenario = R"({ "format": 1,
  "displays": [ { "id": 1, "frame": [0, 0, 1440, 900], "menuBar": 25, "desktops": [1, 2], "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 11, "element": 7, "title": "notes.md", "frame": [40, 60, 900, 700] },
        { "id": 12, "element": 2, "title": "Sheet", "role": "AXSheet", "frame": [300, 200, 500, 400] },
        { "id": 13, "element": 9, "title": "Elsewhere", "frame": [0, 30, 400, 300], "spaces": [2] } ] },
    { "pid": 502, "bundle": "com.example.palette", "name": "Palette",
      "windows": [ { "id": 21, "element": 3, "title": "Colours", "frame": [1000, 100, 300, 300] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

// The 20 bytes are the pid in 4, four zeros, four fixed bytes and the element id in 8, numbers
// with their lowest byte first. 0x1234 thus starts 0x34, 0x12. The id begins at byte 12, where
// 0x0102030405060708 puts its 0x08, and a pid of -1 fills its bytes with 0xFF.
TEST(RemoteToken, IsTheLittleEndianPidZeroCocoAndElementId) {
    EXPECT_EQ(remoteToken(0x1234, 5), (RemoteToken{0x34, 0x12, 0, 0, 0, 0, 0, 0, 0x6F, 0x63, 0x6F, 0x63, 5, 0, 0, 0, 0,
                                                   0, 0, 0}));
    EXPECT_EQ(remoteToken(-1, 0x0102030405060708)[12], 0x08);
    EXPECT_EQ(remoteToken(-1, 0x0102030405060708)[0], 0xFF);
}

struct Probe : ::testing::Test {
    Probe() : program(probeScenario) {}
    // The ids run from `first` up to but not including `end`. The deadline is worked out on the
    // lane right before the search, so the way there uses up none of the `ahead` seconds. A
    // negative `ahead` gives a deadline already past.
    AXPrivate::ProbeResult probe(Pid pid, std::set<WindowNumber> wanted, std::uint64_t first, std::uint64_t end,
                                 double ahead = 0.03) {
        return program.onLane([&] {
            const double deadline = program.host->processInfo().uptime() + ahead;
            return program.context->axPrivate().windowElementsByRemoteToken(pid, wanted, first, end, deadline);
        });
    }
    ProgramOnWorld program;
};

TEST_F(Probe, FindsWantedWindowsOfAnyDesktopByElementIdAndStopsWhenAllAreFound) {
    const auto result = probe(501, {11, 13}, 0, 4096);
    // Window 13 is on Desktop 2 while Desktop 1 is current, and is found just like window 11.
    ASSERT_EQ(result.windows.size(), 2u);
    EXPECT_EQ(result.windows.at(11), (AXElement{501, 7, 0}));
    EXPECT_EQ(result.windows.at(13), (AXElement{501, 9, 0}));
    EXPECT_EQ(result.continueId, 10u);  // 9 was the last id tried
    EXPECT_FALSE(result.slow);
    // A kept element waits up to 1 s; the others were tried with 0.25 s.
    const auto timeouts = program.calls("ax.setMessagingTimeout");
    EXPECT_NE(timeouts.back().find("element(501, 9), 1)"), std::string::npos) << timeouts.back();
}

TEST_F(Probe, KeepsOnlyWantedWindowsWhoseRoleIsAWindowsAndGoesOnPastTheOthers) {
    // 12 is a sheet; its title-bar buttons and the application report window numbers too.
    const auto result = probe(501, {12, 11}, 0, 64);
    EXPECT_EQ(result.windows, (std::map<WindowNumber, AXElement>{{11, AXElement{501, 7, 0}}}));
    // The sheet is wanted but not kept, so the wanted set is never complete and the search runs to
    // the end of its range.
    EXPECT_EQ(result.continueId, 64u);
    // Another pid's windows are never reached through this pid's ids.
    EXPECT_TRUE(probe(501, {21}, 0, 64).windows.empty());
}

TEST_F(Probe, ReturnsAtOnceWithNothingToDo) {
    const std::size_t before = program.journalSize();
    // Three reasons to do nothing: no wanted windows, an empty range and a deadline already past.
    // In each case the id to go on from is the one passed in, so no id counts as tried.
    EXPECT_EQ(probe(501, {}, 5, 4096), (AXPrivate::ProbeResult{{}, 5, false}));
    EXPECT_EQ(probe(501, {11}, 4096, 4096), (AXPrivate::ProbeResult{{}, 4096, false}));
    EXPECT_EQ(probe(501, {11}, 0, 4096, -1), (AXPrivate::ProbeResult{{}, 0, false}));
    EXPECT_TRUE(program.calls("ax.createWithRemoteToken", before).empty());
}

TEST_F(Probe, StopsWithTheSlowFlagWhenOneStepTakesTooLong) {
    // Creating element 2 takes 0.15 s, well inside the deadline of 1 s. The search therefore ends
    // because of the single slow step, not because time ran out.
    program.addFault(axFault("ax.createWithRemoteToken", {{"element", "2"}}, "latency:0.15"));
    const auto result = probe(501, {11}, 0, 4096, 1);
    EXPECT_TRUE(result.slow);
    EXPECT_TRUE(result.windows.empty());
    // The slow id counts as tried. Going on from 3 keeps the next call from being held up by it
    // again.
    EXPECT_EQ(result.continueId, 3u);
}

TEST_F(Probe, EndsAtItsDeadlineWithTheIdToGoOnFrom) {
    // Each window number read takes 0.02 s: two reads come to 0.04 s and the third to 0.06 s, past
    // the 0.05 s allowed. Such a read isn't long enough to set the slow flag.
    program.addFault(axFault("ax.windowNumber", {{"app", "501"}}, "latency:0.02"));
    const auto result = probe(501, {13}, 0, 4096, 0.05);
    EXPECT_FALSE(result.slow);
    EXPECT_TRUE(result.windows.empty());
    // Ids 0, 2 and 7 name elements; their three reads reach the deadline.
    EXPECT_EQ(result.continueId, 8u);
    // Going on from 8 finds window 13 at id 9, although the reads are still as slow.
    EXPECT_EQ(probe(501, {13}, result.continueId, 4096, 1).windows.count(13), 1u);
}

TEST_F(Probe, SkipsElementsThatDieOrAnswerWronglyOnTheWay) {
    // Window 11's element dies between the token and the window number read.
    program.addFault(axFault("ax.windowNumber", {{"element", "7"}}, "error:-25202"));
    // Window 13's element reports a number nobody wants.
    program.addFault(axFault("ax.windowNumber", {{"element", "9"}}, "value:99"));
    const auto result = probe(501, {11, 13}, 0, 64);
    EXPECT_TRUE(result.windows.empty());
    // Neither the dead element nor the unwanted number ends the search; it goes through to the
    // last id.
    EXPECT_EQ(result.continueId, 64u);
}

TEST(RemoteTokenFunctions, WithoutHIServicesThereAreNoTokensAndItIsOpenedOnce) {
    ProgramOnWorld program(probeScenario);
    program.addFault(axFault("ws.openLibrary", {{"path", AXPrivate::hiServicesPath}}, "missing"));
    const auto [token, found] = program.onLane([&] {
        AXPrivate& ax = program.context->axPrivate();
        auto made = ax.axRemoteTokenCreate(AXElement{501, 7, 0});
        const double deadline = program.host->processInfo().uptime() + 1;
        return std::pair(made, ax.windowElementsByRemoteToken(501, {11}, 0, 64, deadline));
    });
    EXPECT_FALSE(token);
    EXPECT_TRUE(found.windows.empty());
    // The token creation and the search both need the library. The failed opening is remembered,
    // so the second of them doesn't try again.
    EXPECT_EQ(program.calls("ws.openLibrary").size(), 1u);
    EXPECT_TRUE(program.calls("ax.createWithRemoteToken").empty());
}

TEST(RemoteTokenFunctions, AFunctionHIServicesLacksIsLookedUpOnceAndFindsNothing) {
    ProgramOnWorld program(probeScenario);
    program.addFault(axFault("ws.lookup", {{"name", "_AXUIElementCreateWithRemoteToken"}}, "missing"));
    const auto [first, second, token] = program.onLane([&] {
        AXPrivate& ax = program.context->axPrivate();
        const double deadline = program.host->processInfo().uptime() + 1;
        // The same search twice, to show that a missing function is remembered like one that was
        // found.
        auto a = ax.windowElementsByRemoteToken(501, {11}, 0, 64, deadline);
        auto b = ax.windowElementsByRemoteToken(501, {11}, 0, 64, deadline);
        return std::tuple(a, b, ax.axRemoteTokenCreate(AXElement{501, 7, 0}));
    });
    EXPECT_TRUE(first.windows.empty());
    EXPECT_TRUE(second.windows.empty());
    EXPECT_EQ(token, remoteToken(501, 7));  // the other function is there
    // Two lookups for three calls: one for the missing function, used twice, and one for the
    // function that makes tokens.
    EXPECT_EQ(program.calls("ws.lookup").size(), 2u);
    EXPECT_TRUE(program.calls("ax.createWithRemoteToken").empty());
}

TEST(RemoteTokenFunctions, ATokenIsTakenOnlyWithATokensLength) {
    ProgramOnWorld program(probeScenario);
    // Element 9's token comes back short. It has to be refused, since a token's fields are found
    // by their place in its 20 bytes.
    program.addFault(axFault("ax.remoteTokenCreate", {{"element", "9"}}, "short"));
    const auto [whole, cut] = program.onLane([&] {
        AXPrivate& ax = program.context->axPrivate();
        return std::pair(ax.axRemoteTokenCreate(AXElement{501, 7, 0}), ax.axRemoteTokenCreate(AXElement{501, 9, 0}));
    });
    EXPECT_EQ(whole, remoteToken(501, 7));
    EXPECT_FALSE(cut);
}

}  // namespace
}  // namespace kestrune
