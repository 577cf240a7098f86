/*
 * Leaves a tile container that window 11 has handed off in a simulated world, then checks when the
 * manager lets it be destroyed. The verdict has three values: true lets the container go, false
 * keeps it, and an empty optional means the question is not settled yet. It rests on the ledger
 * record, on the primary window's state and on whether a member shows, and the tests vary these in
 * turn. The last two follow the orphan pass through to destruction and check the membership and
 * visibility reads on their own.
 */
#include "tests/Kestrune/HostLifecycle/HostCleanupFixture.hpp"

#include <gtest/gtest.h>

// The verdict on a container handed to native full screen, the detaching of
// a window from a container, and the visibility read they use.

namespace kestrune {
namespace {

const std::string nativeName = hostPrefix + "native";

/// A container handed off by the editor's window 11 (back on Desktop 1),
/// hidden, holding `members`.
SpaceId handOff(CleanupProgram& program, const std::vector<WindowNumber>& members) {
    const SpaceId space = program.leaveHost(nativeName, members);
    program.run([&](WindowManager& wm) {
        // Replaces the record leaveHost made, whose primary is the first member, or 0 when there
        // is none: for {12} it would name 12, while the window handing off is 11.
        wm.ownedTileHostLedger().recordOwnedTileHost(nativeName, std::string(hostDisplay), 1, 11, 501);
        TileHost host;
        host.space = space;
        host.name = nativeName;
        wm.recordNativeHandoff(host);
        const std::array<SpaceId, 1> spaces{space};
        return wm.context().spaceMover().hideSpaces(spaces);
    });
    return space;
}

std::optional<bool> verdict(CleanupProgram& program, SpaceId space, const std::string& name = nativeName) {
    return program.run([&](WindowManager& wm) { return wm.cleanUpNativeContainers(space, name); });
}

TEST(NativeContainerCleanup, ARecordTheHandOffDidNotWriteNeverLetsTheContainerGo) {
    struct Case {
        const char* label;
        PlistDictionary record;
    };
    const std::vector<Case> cases{
        {"no flag", {{"window", PlistValue(std::uint64_t{11})}, {"pid", PlistValue(std::int64_t{501})}}},
        {"flag false",
         {{"window", PlistValue(std::uint64_t{11})}, {"pid", PlistValue(std::int64_t{501})},
          {"nativeCleanup", PlistValue(false)}}},
        {"flag of the wrong kind",
         {{"window", PlistValue(std::uint64_t{11})}, {"pid", PlistValue(std::int64_t{501})},
          {"nativeCleanup", PlistValue("true")}}},
        {"another container",
         {{"window", PlistValue(std::uint64_t{11})}, {"pid", PlistValue(std::int64_t{501})},
          {"nativeCleanup", PlistValue(true)}, {"container", PlistValue(std::uint64_t{999})}}},
        {"no pid",
         {{"window", PlistValue(std::uint64_t{11})}, {"nativeCleanup", PlistValue(true)},
          {"container", PlistValue(std::uint64_t{0})}}},
    };
    for (const Case& c : cases) {
        CleanupProgram program;
        const SpaceId space = handOff(program, {});
        program.onLane([&] {
            PlistDictionary record = c.record;
            // 0 holds the place of the real container id, unknown when the table is built.
            // "another container" keeps its 999, so its record names a different Space.
            if (const auto found = record.find("container");
                found != record.end() && found->second == PlistValue(std::uint64_t{0}))
                found->second = PlistValue(std::uint64_t{space});
            program.host->defaults().userDefaults().standard()->setObject(
                "tileHostOwnedHomes", PlistValue(PlistDictionary{{nativeName, PlistValue(record)}}));
            return true;
        });
        // Marked after the record is written: the refusal has to come from the record alone,
        // without one window server call.
        const std::size_t journal = program.journalSize();
        EXPECT_EQ(verdict(program, space), std::optional(false)) << c.label;
        EXPECT_EQ(program.windowServerCalls(journal), 0u) << c.label;
    }
}

TEST(NativeContainerCleanup, TheContainerGoesOnlyWhenItsPrimaryIsBackAndNoMemberIsSeen) {
    CleanupProgram program;
    const SpaceId space = handOff(program, {12});
    // Window 11 is back on Desktop 1 and answers "AXFullScreen" false; 12 is hidden in the container.
    EXPECT_EQ(verdict(program, space), std::optional(true));
    // A member that shows is still needed.
    program.run([&](WindowManager& wm) {
        // Nothing but the visibility changes: 12 is still the member and 11 is still home, so the
        // turn from true to false comes from showing the container.
        const std::array<SpaceId, 1> spaces{space};
        return wm.context().spaceMover().showSpaces(spaces);
    });
    EXPECT_EQ(verdict(program, space), std::optional(false));
    // A name that no longer resolves, and a closed query gate.
    EXPECT_EQ(verdict(program, space + 1000), std::optional(false));
    // With the class missing the manager cannot ask, which gives an empty verdict and not the firm
    // false of a refusal.
    CleanupProgram closed;
    const SpaceId other = handOff(closed, {12});
    closed.fault("bridge.classExists", {{"class", "SLSBridgedSpaceWithNameOperation"}}, "missing");
    EXPECT_EQ(verdict(closed, other), std::nullopt);
}

TEST(NativeContainerCleanup, AnUnknownFullScreenStateAllowsCleanupOnlyOnceStableFor5SecondsAcrossAttempts) {
    CleanupProgram program;
    const SpaceId space = handOff(program, {});
    // Set without a count, the fault lasts through the attempts below, so the state stays unknown
    // throughout.
    program.fault("ax.copyAttribute", {{"attribute", "AXFullScreen"}}, "error:-25204");
    const std::string line = "WARN  tileHost: stale cleanup space=" + std::to_string(space) + " wid=11 reason=";
    EXPECT_EQ(verdict(program, space), std::nullopt);
    EXPECT_EQ(program.lines(line + "native-cleanup AX unknown awaiting retry").size(), 1u);
    // At 0 s the probe starts and the verdict is empty. At 5 s in the same attempt it is still
    // empty, and at 5 s with the attempt count raised it is true: the wait has to span two
    // attempts.
    program.world.advance(5);
    EXPECT_EQ(verdict(program, space), std::nullopt) << "the same attempt";
    program.run([](WindowManager& wm) { return ++wm.tileHosting.tileCleanupAttempts; });
    EXPECT_EQ(verdict(program, space), std::optional(true));
    EXPECT_EQ(program.lines(line + "native-cleanup AX unknown stable for 5s").size(), 1u);
    // A new hand-off starts the probe again.
    program.run([&](WindowManager& wm) {
        TileHost host;
        host.space = space;
        host.name = nativeName;
        wm.recordNativeHandoff(host);
        return wm.tileHosting.nativeCleanupProbes.count(space);
    });
    EXPECT_EQ(program.hosting().nativeCleanupProbes.count(space), 0u);
    // A window id now owned by another process is never cleaned as this one.
    EXPECT_EQ(program.run([&](WindowManager& wm) { return wm.staleNativeCleanupVerdict(11, 502, space, {1}); }),
              std::optional(false));
    EXPECT_EQ(program.lines(line + "native-cleanup trust or identity unconfirmed").size(), 1u);
}

TEST(NativeContainerCleanup, TheOrphanPassDestroysAHandedOffContainerAndItsCompanionGoesHome) {
    CleanupProgram program;
    const SpaceId space = handOff(program, {});
    // The window server still counts the companion in the container, beside its Desktop.
    ASSERT_TRUE(program.onLane([&] { return program.world.addWindowToSpace(12, space, false); }));
    ASSERT_EQ(program.spacesOf(12), (std::optional<std::vector<SpaceId>>{{1, space}}));
    // The pass does only the work due now, so the container is still waiting in
    // tilePendingDestruction afterwards. Advancing 5 seconds lets that work finish and the record
    // go.
    program.pass();
    EXPECT_EQ(program.spacesOf(12), std::optional(std::vector<SpaceId>{1}));
    EXPECT_EQ(program.hosting().tilePendingDestruction, (std::map<std::string, SpaceId>{{nativeName, space}}));
    program.world.advance(5);
    EXPECT_TRUE(program.names().empty());
}

TEST(NativeContainerCleanup, DetachingAWindowAlreadyOutsideChangesNothingAndOffScreenWindowsReadFalse) {
    CleanupProgram program;
    const SpaceId space = program.leaveHost(hostPrefix + "c", {12});
    const std::size_t journal = program.journalSize();
    // The false asks for 11 to be outside the container. It was not put there, so the first read
    // settles it.
    EXPECT_TRUE(program.run([&](WindowManager& wm) { return wm.confirmSpaceMembership(11, space, 1, false, {}); }));
    EXPECT_EQ(program.calls("bridge.performSync", journal).size(), 1u) << "one read, no removal";
    // 999 gets no entry at all, which keeps a window without an answer apart from one that is off
    // screen, such as 13.
    const std::vector<WindowNumber> windows{11, 13, 999};
    EXPECT_EQ(program.run([&](WindowManager& wm) { return wm.onscreenStates(windows); }),
              (std::map<WindowNumber, bool>{{11, true}, {13, false}}));
}

}  // namespace
}  // namespace kestrune
