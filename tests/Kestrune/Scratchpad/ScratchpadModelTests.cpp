/*
 * Checks the shelf's own records through two routes: a bare Scratchpad driven by its setters, and
 * a ScratchpadProgram whose WindowManager holds a populated shelf. The program tests add members
 * and mostly show the shelf first, because the backdrop and several per-window tables are filled
 * only then. Closures passed to run do the reading and changing of the manager's state, and
 * results come back as values to compare.
 */
#include "tests/Kestrune/Scratchpad/ScratchpadFixture.hpp"

#include "Kestrune/Scratchpad/Scratchpad.hpp"

#include <gtest/gtest.h>

// The shelf's records: owned host names, the two setters and what they
// drop, the state's reset, and the canvas that no Desktop list shows.

namespace kestrune {
namespace {

TEST(ScratchpadModel, OwnedHostNamesAreTheMembersAndTheHostedBackdrop) {
    ScratchpadProgram program;
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.scratchpad().ownedHostNames().empty(); }));
    program.addMember(11, 600);
    program.addMember(12, 600);
    ASSERT_TRUE(program.show());
    const auto names = program.run([](WindowManager& wm) { return wm.scratchpad().ownedHostNames(); });
    ASSERT_EQ(names.size(), 3u);
    // The shared prefix marks a host name as the shelf's own, and the backdrop adds "backdrop."
    // after it. Two members and one backdrop give the three names expected above.
    const std::string prefix = Labs::scratchpadHostPrefix();
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [&](const std::string& n) { return n.rfind(prefix + "backdrop.", 0) == 0; }),
              1);
    for (const auto& name : names) EXPECT_EQ(name.rfind(prefix, 0), 0u) << name;
    // Persisting the owned names keeps the shelf's and drops what nobody owns.
    const auto persisted = program.run([](WindowManager& wm) {
        // A name with no owner is written next to the recorded ones. Persisting must then end with
        // exactly the set taken before, so both a lost shelf name and a surviving stray one fail
        // the comparison.
        OwnedTileHostLedger ledger = wm.ownedTileHostLedger();
        auto recorded = ledger.names();
        recorded.push_back("left.over");
        ledger.writeNames(recorded);
        wm.persistOwnedTileHostNames();
        return ledger.names();
    });
    EXPECT_EQ(std::set<std::string>(persisted.begin(), persisted.end()), names);
}

TEST(ScratchpadModel, SettersTellOnlyRealChanges) {
    Scratchpad pad;
    int changes = 0;
    pad.onChange = [&] { ++changes; };
    pad.setMembers({{11, {100, "a"}}});
    EXPECT_EQ(changes, 1);
    // The change callback follows the member count and not the identities: going from {11} to {12}
    // keeps the count at 1, so the callback stays quiet although the stored members are replaced.
    pad.setMembers({{12, {101, "b"}}});
    EXPECT_EQ(changes, 1) << "one member replaced by another: the count is the same";
    EXPECT_TRUE(pad.isMember(12) && !pad.isMember(11));

    // Both optionals are filled so that the next two calls can be told apart: setting visible to
    // the value it already has keeps them, while a real change from hidden to shown drops them.
    pad.hiddenNavigation = ArrivalFocus{"D", 1, std::nullopt, 5, false, std::nullopt};
    pad.pendingFocus = Scratchpad::PendingFocus{12, {}};
    pad.setVisible(false);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(pad.hiddenNavigation && pad.pendingFocus) << "its own value changes nothing";
    pad.setVisible(true);
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(pad.hiddenNavigation || pad.pendingFocus);
    // Negative infinity stands for a moment infinitely long ago, so any time elapsed since it
    // exceeds every finite limit.
    EXPECT_EQ(pad.lastDesktopSwipeAt, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(pad.hiddenAt, -std::numeric_limits<double>::infinity());
}

TEST(ScratchpadModel, ClearingTheStateLeavesNoMemberAnywhere) {
    ScratchpadProgram program;
    program.addMember(11, 600);
    program.addMember(21, 500, true);
    ASSERT_TRUE(program.show());
    program.settle();
    program.run([](WindowManager& wm) {
        Scratchpad& pad = wm.scratchpad();
        // These tables are filled by hand because showing two members does not by itself put
        // entries in them. The check before the clear covers the tables that showing did fill, so
        // the emptiness found afterwards is the work of the reset.
        pad.transientBlocked.insert(21);
        pad.occlusionMuted.insert(11);
        pad.captureAttempts.insert(11);
        pad.selectedOnDeactivate[501] = 11;
        pad.activationSelection = Scratchpad::ActivationSelection{501, 11, std::nullopt, 1};
        pad.returnTarget = Scratchpad::ReturnTarget{padDisplay, 1, 501, 11, 1};
        EXPECT_FALSE(pad.attached.empty() || pad.written.empty() || pad.baseDX.empty());
        wm.clearScratchpadState();
        EXPECT_TRUE(pad.members().empty() && pad.canvas->windows.empty());
        EXPECT_TRUE(pad.attached.empty() && pad.levels.empty() && pad.written.empty() && pad.baseDX.empty());
        EXPECT_TRUE(pad.transientBlocked.empty() && pad.captureAttempts.empty() && pad.hiddenContainers.empty() &&
                    pad.occlusionMuted.empty() && pad.selectedOnDeactivate.empty());
        EXPECT_FALSE(pad.activationSelection || pad.returnTarget || pad.redrawOnArrival || pad.visible());
        return true;
    });
}

TEST(ScratchpadModel, TheShelfsCanvasIsNoDesktop) {
    ScratchpadProgram program;
    program.addMember(11, 600);
    ASSERT_TRUE(program.show());
    program.settle();
    program.run([](WindowManager& wm) {
        // The shelf's canvas has a reserved key with the largest possible space id. It must be
        // missing both from the model's canvases and from the current ones, or code that walks
        // Desktops would treat the shelf as one.
        const SpaceKey key{"scratchpad", std::numeric_limits<SpaceId>::max()};
        EXPECT_EQ(wm.scratchpad().canvas->key, key);
        EXPECT_FALSE(wm.model.canvases.count(key));
        for (const auto& [canvas, display] : wm.currentCanvases()) EXPECT_NE(canvas->key, key);
        return true;
    });
}

}  // namespace
}  // namespace kestrune
