/*
 * Checks how displays get back to their recorded current Desktop, and how the manager's hooks tell
 * recovery's own switches and scrolls from those made outside it. The fixtures observe a simulated
 * world and then edit the checkpoint inside run(), so a test starts from an exact state. Tests
 * change the world, call a hook and read the checkpoint, the recovery state or the log. State and
 * simulated time carry over between the steps of a test, so their order matters.
 */
#include "tests/Kestrune/LayoutRecovery/LayoutRecoveryFixture.hpp"

namespace kestrune {
namespace {

// The checkpoint says display A showed Desktop 4; that knowledge is frozen.
struct CurrentProgram : RecoveryProgram {
    CurrentProgram() {
        observe();
        run([](WindowManager& wm) {
            auto& saved = wm.sessionLayout().checkpoint;
            for (const auto& desktop : wm.recovery.recoveryObservation->desktops)
                if (desktop.id == 4) saved.current[recoveryA] = desktop;
            // Display B gets neither a current Desktop nor a freeze, which leaves display A as the
            // only one to recover.
            saved.current.erase(recoveryB);
            saved.frozenCurrent = {recoveryA};
            return true;
        });
    }
    void recover(std::set<std::string> uncertain = {}) {
        // The Desktop list is the one stored by the last observation; recover() does not observe
        // again.
        run([&](WindowManager& wm) {
            wm.recoverCurrentDesktops(wm.recovery.recoveryObservation->desktops, uncertain);
            return true;
        });
    }
    std::size_t switches() const { return count("dock.switchDesktop") + loggedCount("switchSpace:"); }
    // operator[] gives 0 for a display without a count, so this can be asked before any switch was
    // made.
    std::int64_t made() { return manager->recovery.recoveryCurrentSwitches[recoveryA]; }
};

TEST(LayoutRecoveryCurrentDesktop, ADisplayAlreadyOnItsDesktopIsReleasedByReadBack) {
    CurrentProgram program;
    ASSERT_TRUE(program.world.switchDesktop(4));
    program.recover();
    EXPECT_FALSE(program.checkpoint().frozenCurrent.contains(recoveryA));
    EXPECT_TRUE(program.logged("layout-recovery completed generation=" + std::to_string(program.checkpoint().generation) +
                               " scope=current-desktop:AAAA reason=native-readback"));
    EXPECT_EQ(program.made(), 0);
}

TEST(LayoutRecoveryCurrentDesktop, SwitchesWaitForALandingAndStopAfterThree) {
    CurrentProgram program;
    program.recover({recoveryA});
    EXPECT_EQ(program.made(), 0) << "an uncertain display is never switched";

    program.recover();
    EXPECT_EQ(program.made(), 1);
    // The clock has not moved since the first switch, so this call must not add a second.
    program.recover();
    EXPECT_EQ(program.made(), 1) << "none while the first awaits its landing or has just landed";
    // Three switches made: the fourth attempt is refused, and said once.
    const std::string backoff = "scope=current-desktop:AAAA reason=switch-backoff";
    program.world.advance(3.0);
    // Takes display A off Desktop 4. On its recorded Desktop it would be released by read-back and
    // never reach the switch limit.
    ASSERT_TRUE(program.world.switchDesktop(1));
    program.world.advance(3.0);
    program.run([](WindowManager& wm) {
        // Sets the count straight to the limit instead of waiting out three landings, and freezes
        // the display again so there is something to recover. The refusal leaves both as they are.
        wm.recovery.recoveryCurrentSwitches[recoveryA] = 3;
        wm.sessionLayout().checkpoint.frozenCurrent = {recoveryA};
        return true;
    });
    program.recover();
    program.recover();
    EXPECT_EQ(program.made(), 3);
    EXPECT_EQ(program.loggedCount(backoff), 1U) << "reported once in the generation";
    EXPECT_TRUE(program.checkpoint().frozenCurrent.contains(recoveryA));
}

TEST(LayoutRecoveryCurrentDesktop, ProgramSwitchesAndNavigationsAreNoted) {
    CurrentProgram program;
    program.run([](WindowManager& wm) {
        auto& recovery = wm.recovery;
        recovery.recoverySystemSwitches[recoveryA] = 4;
        recovery.recoveryArrivalFocus[SpaceKey{recoveryA, 1}] = {};
        recovery.recoveryArrivalFocus[SpaceKey{recoveryB, 2}] = {};
        wm.noteDesktopSwitch(recoveryA, 4);
        EXPECT_FALSE(recovery.recoverySystemSwitches.contains(recoveryA)) << "recovery's own switch is superseded";
        EXPECT_EQ(recovery.recoveryRequestedDesktop.at(recoveryA), 4U);
        EXPECT_FALSE(recovery.recoveryArrivalFocus.contains(SpaceKey{recoveryA, 1}));
        EXPECT_TRUE(recovery.recoveryArrivalFocus.contains(SpaceKey{recoveryB, 2})) << "another display's stays";

        // This flag tells noteDesktopSwitch who is switching. Without it, recovery's own switch
        // would pass for a request from outside.
        recovery.applyingRecovery = true;
        wm.noteDesktopSwitch(recoveryB, 2);
        recovery.applyingRecovery = false;
        EXPECT_FALSE(recovery.recoveryRequestedDesktop.contains(recoveryB)) << "recovery's own switch is not noted";
        return true;
    });

    const auto origin = [&] { return program.manager->recovery.recoveryNavigationOrigin.at(recoveryA); };
    program.run([](WindowManager& wm) {
        wm.noteRecoveryUserNavigation(recoveryA);
        return true;
    });
    EXPECT_EQ(origin(), 1U);
    ASSERT_TRUE(program.world.switchDesktop(4));
    // The notes come at 0, 1 and 4 seconds. The second still belongs to the first navigation, so
    // the origin stays 1 although the display shows Desktop 4; the third, 3 seconds after the
    // second, starts a new one from 4.
    program.world.advance(1.0);
    program.run([](WindowManager& wm) {
        wm.noteRecoveryUserNavigation(recoveryA);
        return true;
    });
    EXPECT_EQ(origin(), 1U) << "one navigation in progress keeps its origin";
    program.world.advance(3.0);
    program.run([](WindowManager& wm) {
        wm.noteRecoveryUserNavigation(recoveryA);
        return true;
    });
    EXPECT_EQ(origin(), 4U);
}

// Windows 11 on Desktop 1 and 21 on Desktop 2 recorded; 11 is also in a
// recorded canvas of Desktop 4.
struct HookProgram : RecoveryProgram {
    std::shared_ptr<Canvas> one;
    HookProgram() {
        observe();
        one = canvas(recoveryA, 1);
        add(11, 1, recoveryA, 1);
        auto two = canvas(recoveryB, 2);
        add(21, 3, recoveryB, 2);
        record(one);
        record(two);
        run([](WindowManager& wm) {
            auto& saved = wm.sessionLayout().checkpoint;
            // Copies Desktop 1's record and swaps only its Desktop, so window 11 belongs to two
            // recorded canvases.
            auto copy = saved.canvases.at(recoveryKeyA1);
            for (const auto& desktop : wm.recovery.recoveryObservation->desktops)
                if (desktop.id == 4) copy.desktop = desktop;
            saved.canvases.emplace(recoveryKeyA4, copy);
            return true;
        });
    }
};

TEST(LayoutRecoveryHooks, AUserScrollReachesEveryRecordedCanvasOfItsWindowsButNotRecoverysOwn) {
    HookProgram program;
    program.one->setScrollOffset(120);
    program.run([&](WindowManager& wm) {
        // The live offset is already 120, so a saved offset of 0 shows that the flag kept it out.
        // The same call with the flag down writes it.
        wm.recovery.applyingRecovery = true;
        wm.noteRecoveryScroll(*program.one);
        wm.recovery.applyingRecovery = false;
        return true;
    });
    EXPECT_EQ(program.checkpoint().canvases.at(recoveryKeyA1).scrollOffset, 0);
    program.run([&](WindowManager& wm) {
        wm.noteRecoveryScroll(*program.one);
        return true;
    });
    EXPECT_EQ(program.checkpoint().canvases.at(recoveryKeyA1).scrollOffset, 120);
    EXPECT_EQ(program.checkpoint().canvases.at(recoveryKeyA4).scrollOffset, 120);
    EXPECT_EQ(program.checkpoint().canvases.at(recoveryKeyB2).scrollOffset, 0);
}

TEST(LayoutRecoveryHooks, PendingWindowsAreHeldOnlyWhereVerificationWillPlaceThem) {
    HookProgram program;
    program.run([](WindowManager& wm) {
        auto& saved = wm.sessionLayout().checkpoint;
        saved.canvases.erase(recoveryKeyA4);
        saved.freeze();
        return true;
    });
    // Asks which windows of a live canvas recovery will place on another one. Window 11 is not
    // among them, because it sits where it is recorded.
    auto elsewhere = [&](const char* display, SpaceId space) {
        auto target = program.canvas(display, space);
        return program.run([&](WindowManager& wm) { return wm.windowsRecoveryPlacesElsewhere(*target); });
    };
    // 21 sits on display A's Desktop 1 now.
    program.add(21, 3, recoveryA, 1);
    EXPECT_EQ(elsewhere(recoveryA, 1), (std::vector<WindowNumber>{21}));
    // This must agree with the answer above: Desktop 1 may give 21 up only while its recorded
    // canvas will take it, or neither would host it.
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.recoveryPlacesWindow(recoveryB, 2, 21); }));
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.recoveryPlacesWindow(recoveryA, 1, 21); }));

    // On an uncertain display pending windows are hosted as usual, and not held.
    program.run([](WindowManager& wm) {
        // Display B is where 21 is recorded, not where it sits. No placement will happen there, so
        // Desktop 1 keeps the window.
        wm.recovery.recoveryObservation->uncertain = {recoveryB};
        return true;
    });
    EXPECT_TRUE(elsewhere(recoveryA, 1).empty());
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.recoveryPlacesWindow(recoveryB, 2, 21); }));
    program.run([](WindowManager& wm) {
        wm.recovery.recoveryObservation->uncertain.clear();
        return true;
    });

    // A move the user made wins: placed elsewhere on every canvas but its target.
    program.run([](WindowManager& wm) {
        wm.noteRecoveryMove(21, 4);
        return true;
    });
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.recoveryPlacesWindow(recoveryB, 2, 21); }));
    // Window 21 is now in the strips of Desktops 1 and 4. Only Desktop 1 gives it up, since 4 is
    // the move's target.
    program.add(21, 3, recoveryA, 4);
    EXPECT_TRUE(elsewhere(recoveryA, 4).empty());
    EXPECT_EQ(elsewhere(recoveryA, 1), (std::vector<WindowNumber>{21}));

    // A released canvas holds nothing, even with a stale pending mark.
    program.run([](WindowManager& wm) {
        // Without the user's move, Desktop 2 would be the place for 21 again, so the negative
        // answers below come from the emptied frozen set.
        wm.recovery.recoveryUserMoves.clear();
        wm.sessionLayout().checkpoint.frozen.clear();
        return true;
    });
    EXPECT_TRUE(elsewhere(recoveryA, 1).empty());
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.recoveryPlacesWindow(recoveryB, 2, 21); }));
}

}  // namespace
}  // namespace kestrune
