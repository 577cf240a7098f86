/*
 * These tests check where windows really are after the shelf is taken down, by asking the space
 * mover which Spaces hold a window and at which level a container sits. They compare that with
 * what the scratchpad has recorded in its sets of attached, hidden and muted members and in its
 * level map. The record and the system may differ when an operation is refused, so several tests
 * inject a fault and check what is remembered for the next attempt. Counting bridged operations
 * from a journal mark shows that no needless one was sent.
 */
#include "tests/Kestrune/Scratchpad/ScratchpadFixture.hpp"

#include <gtest/gtest.h>

// Taking the shelf down: detaching members and backdrop, container levels,
// clip hiding and its fall-back, occlusion mutes, and the confirmed move of
// a window back onto a user Desktop.

namespace kestrune {
namespace {

// Used both to count moves in the journal and to select which operation a fault refuses, so it
// must match the name the bridge reports.
constexpr const char* addAndRemove = "SLSBridgedSpaceAddWindowsAndRemoveFromSpacesOperation";

TEST(ScratchpadHiding, AnEmptyShelfDetachesOnlyItsBackdrop) {
    ScratchpadProgram program;
    ASSERT_TRUE(program.show());
    program.settle();
    // Keeps the backdrop's own Space and its panel's window number, so that its place can be
    // looked up again after the hide.
    const auto backdrop = program.run([](WindowManager& wm) {
        return std::make_pair(*wm.scratchpad().backdrop->space,
                              wm.context().host().panels().windowNumber(wm.scratchpad().backdrop->panel));
    });
    const auto shownOn = *program.context->spaceMover().bridgedSpacesForWindow(backdrop.second);
    EXPECT_NE(std::find(shownOn.begin(), shownOn.end(), SpaceId{1}), shownOn.end()) << "attached to the Desktop while shown";
    const std::size_t first = program.journalSize();
    program.run([](WindowManager& wm) {
        wm.hideScratchpad(true, false);
        return true;
    });
    // An exact match: the backdrop must be back in its own Space and must also have left Desktop
    // 1.
    EXPECT_EQ(program.context->spaceMover().bridgedSpacesForWindow(backdrop.second),
              (std::vector<SpaceId>{backdrop.first}));
    EXPECT_EQ(program.bridged(addAndRemove, first), 1u) << "the backdrop's move alone";
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.scratchpad().attached.empty(); }));
    EXPECT_TRUE(program.logged("INFO  scratchpad: hidden"));
}

TEST(ScratchpadHiding, DetachingMovesOnlyWhatIsAttachedAndWarnsOncePerHide) {
    ScratchpadProgram program;
    program.addMember(11, 600);
    program.addMember(12, 600);
    // Already only in their containers: no bridged move, no warning.
    std::size_t first = program.journalSize();
    // Before the first show the members sit only in their containers, so a detach has nothing to
    // move.
    program.run([](WindowManager& wm) {
        wm.detachScratchpadFromDesktop();
        return true;
    });
    EXPECT_EQ(program.bridged(addAndRemove, first), 0u);
    EXPECT_FALSE(program.logged("scratchpad: detach of wid="));

    ASSERT_TRUE(program.show());
    program.settle();
    EXPECT_TRUE(program.logged("INFO  scratchpad: attached 2 member(s) to Desktop 1"));
    const auto attached = *program.context->spaceMover().bridgedSpacesForWindow(11);
    EXPECT_NE(std::find(attached.begin(), attached.end(), SpaceId{1}), attached.end());
    // The move refused: each member warns, once per hide.
    program.fault("bridge.performSync", {{"class", addAndRemove}}, "refuse:reported");
    // The fault was given no count, so it refuses the moves of both members. The levels test below
    // passes 1, and there the next write succeeds.
    program.run([](WindowManager& wm) {
        wm.hideScratchpad(false, false);
        return true;
    });
    for (const char* wid : {"11", "12"})
        EXPECT_EQ(program.loggedCount(std::string("WARN  scratchpad: detach of wid=") + wid +
                                      " unconfirmed; retried on the next hide"),
                  1u);
    // Clearing the set even after a failure means that it cannot tell which windows are still on
    // the Desktop; the warning does.
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.scratchpad().attached.empty(); }))
        << "emptied whatever the outcome";
}

TEST(ScratchpadHiding, LevelsFollowFocusVisibilityAndTransients) {
    ScratchpadProgram program;
    program.addMember(11, 600);
    program.addMember(12, 500, true);
    program.addMember(13, 500, true);
    program.addMember(21, 500, true);
    ASSERT_TRUE(program.show());
    program.settle();
    program.run([&](WindowManager& wm) {
        Scratchpad& pad = wm.scratchpad();
        SpaceMover& mover = wm.context().spaceMover();
        // Window 21 is an unfocused float like 13 and would otherwise rise to level 1 as well.
        // Being listed here keeps it at 0.
        pad.transientBlocked = {21};
        wm.applyScratchpadLevels(12);
        EXPECT_EQ(mover.absoluteLevel(pad.members().at(12).space), 0) << "the focused float";
        EXPECT_EQ(mover.absoluteLevel(pad.members().at(13).space), 1) << "another visible float";
        EXPECT_EQ(mover.absoluteLevel(pad.members().at(21).space), 0) << "under a transient";
        EXPECT_EQ(mover.absoluteLevel(pad.members().at(11).space), 0) << "tiled";
        // The map holds entries for the three floats, including those at 0, but none for tiled
        // member 11.
        EXPECT_EQ(pad.levels, (std::map<WindowNumber, std::int32_t>{{12, 0}, {13, 1}, {21, 0}}))
            << "the tiled member was never raised, so holds nothing";
        EXPECT_EQ(pad.lastFocused, std::optional<WindowNumber>(12));
        return true;
    });
    // A refused level write warns and is tried again by the next call.
    program.fault("bridge.performSync", {{"class", "SLSBridgedSpaceSetAbsoluteLevelOperation"}}, "refuse:reported", 1);
    // Focus moves from 12 to 13, so 12 has to rise from 0 to 1. The single refusal hits that
    // write.
    program.run([](WindowManager& wm) {
        wm.applyScratchpadLevels(13);
        return true;
    });
    EXPECT_TRUE(program.logged("WARN  scratchpad: level 1 unconfirmed for wid=12"));
    program.run([&](WindowManager& wm) {
        // The recorded level stays at 0 because the write was not confirmed. That difference makes
        // the next call send it again; recording 1 too early would leave 12 low for good.
        EXPECT_EQ(wm.scratchpad().levels.at(12), 0) << "unchanged by the refused write";
        wm.applyScratchpadLevels(13);
        EXPECT_EQ(wm.scratchpad().levels.at(12), 1);
        return true;
    });
}

// Two sets steer the hide: hiddenContainers says that a member is hidden now, and captureAttempts
// that an attempt was already made. The test clears them one at a time to show what each one
// controls.
TEST(ScratchpadHiding, ClipHidingBeyondTheFullFrameFallsBackOnceUntilTheNextLayout) {
    ScratchpadProgram program;
    auto window = program.addMember(11, 600);
    const SpaceId space = program.container(11);
    program.world.selfMove(11, {1500, 60, 600, 500});
    const DisplayInfo display = program.display();
    const auto hideOnce = [&] {
        program.run([&](WindowManager& wm) {
            wm.hideScratchpadMember(*window, space, display);
            return true;
        });
    };
    // Adding a member leaves its container marked as hidden, so the mark is removed to let the
    // hide do its work.
    program.run([&](WindowManager& wm) {
        wm.scratchpad().hiddenContainers.erase(11);
        return true;
    });
    std::size_t first = program.journalSize();
    hideOnce();
    EXPECT_TRUE(program.run([](WindowManager& wm) {
        return wm.scratchpad().hiddenContainers.count(11) && wm.scratchpad().captureAttempts.count(11);
    })) << "a plain hide";
    // After the plain hide no identity may be on record for the container.
    EXPECT_FALSE(program.context->spaceMover().isIdentityIssued(space));
    // Only the hidden mark is cleared and the attempt stays recorded, so the next hide must send
    // no hide operation.
    program.run([](WindowManager& wm) {
        wm.scratchpad().hiddenContainers.erase(11);
        return true;
    });
    first = program.journalSize();
    hideOnce();
    EXPECT_EQ(program.bridged("SLSBridgedHideSpacesOperation", first), 0u) << "not tried again";
    // Forgetting the attempt allows a new one, and the container is marked as hidden again.
    program.run([](WindowManager& wm) {
        wm.scratchpad().captureAttempts.erase(11);
        return true;
    });
    hideOnce();
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.scratchpad().hiddenContainers.count(11) == 1; }));
}

TEST(ScratchpadHiding, OcclusionMutesNeedMacOS27AndCompatibility) {
    struct Case {
        int major;
        const char* compatibility;
        bool muted;
    };
    // Each condition fails once: version 27 with the setting unset mutes, 27 with it set to false
    // does not, and neither does 26.
    for (const Case c : {Case{27, nullptr, true}, Case{27, "false", false}, Case{26, nullptr, false}}) {
        SCOPED_TRACE(std::to_string(c.major) + " " + (c.compatibility ? c.compatibility : "unset"));
        ScratchpadProgram program(c.major);
        program.addMember(11, 600);
        // The string serves as a flag and a trace label. When it is present the setting is written
        // as false, and when null the key stays unset.
        if (c.compatibility) program.setConfig("system.computer-use-compatibility", JSONValue(false));
        program.run([](WindowManager& wm) {
            wm.muteScratchpadMembersOcclusion();
            return true;
        });
        // The world's view and the manager's own set must agree, since the set decides what is
        // restored later.
        EXPECT_EQ(program.world.occlusionNotificationsMuted(11), c.muted);
        EXPECT_EQ(program.run([](WindowManager& wm) { return wm.scratchpad().occlusionMuted.count(11) == 1; }),
                  c.muted);
    }
    // A window closed meanwhile is restored by leaving the set, with no warning.
    ScratchpadProgram program;
    program.addMember(11, 600);
    program.run([](WindowManager& wm) {
        wm.muteScratchpadOcclusion(11);
        return true;
    });
    program.world.closeWindow(11);
    // Restoring must report success and empty the set although the window no longer exists;
    // otherwise its number would stay listed.
    EXPECT_TRUE(program.run([](WindowManager& wm) {
        return wm.restoreScratchpadOcclusion(11) && wm.scratchpad().occlusionMuted.empty();
    }));
    EXPECT_FALSE(program.logged("occlusion notifications NOT restored"));
}

TEST(ScratchpadHiding, TheConfirmedMoveRefusesAnythingButAUserDesktop) {
    ScratchpadProgram program;
    program.addMember(11, 600);
    const SpaceId space = program.container(11);
    // A container is no user Desktop.
    EXPECT_FALSE(program.run([&](WindowManager& wm) { return wm.moveWindowToDesktopConfirmed(11, space, space); }));
    // The refused call left the window in its container, so the same source Space works here. The
    // exact list afterwards shows that the window has left it.
    EXPECT_TRUE(program.run([&](WindowManager& wm) { return wm.moveWindowToDesktopConfirmed(11, space, 2); }));
    EXPECT_EQ(program.context->spaceMover().bridgedSpacesForWindow(11), (std::vector<SpaceId>{2}));
}

}  // namespace
}  // namespace kestrune
