/*
 * Calls the activation handlers directly on shelf state that is partly set by hand, then checks
 * which of the remembered selection, return target and pending focus are left. Window 11 is made a
 * member while the shelf is hidden, with 12 as a sibling of the same application that is not on
 * the shelf. Time stamps are written relative to a reading of the uptime clock made inside the
 * same call, so an age such as 0.5 does not depend on how long the set-up took.
 */
#include "tests/Kestrune/Scratchpad/ScratchpadFixture.hpp"

#include "Kestrune/Scratchpad/ScratchpadShelf.hpp"

#include <gtest/gtest.h>

// Following application activations into the hidden shelf: what is
// remembered for an application left and activated again, the return
// target's origin around a Desktop switch, undoing the system's switch on
// activation, and the external-activation follower held back by the shelf.

namespace kestrune {
namespace {

// The second that passes lets the real activation of the viewer be dealt with before a test calls
// a handler itself.
void viewerFocusedNow(ScratchpadProgram& program) {
    program.focusWindow(502, 21);
    program.world.advance(1);
}

double uptimeNow(WindowManager& wm) { return wm.context().host().processInfo().uptime(); }

// Both memories are filled beforehand, so their being empty afterwards shows that they were
// cleared and not merely never set. Although 11 was remembered for 501, no return target and no
// focus request come of it.
TEST(ScratchpadFollow, BeforeTheNewestSystemTheFollowerOnlyForgets) {
    ScratchpadProgram program(26);
    program.addMember(11, 600);
    viewerFocusedNow(program);
    program.now([](WindowManager& wm) {
        Scratchpad& pad = wm.scratchpad();
        pad.selectedOnDeactivate[501] = 11;
        pad.activationSelection = Scratchpad::ActivationSelection{501, 11, 502, uptimeNow(wm)};
        wm.scratchpadFollowActivation(501, 502);
        EXPECT_TRUE(pad.selectedOnDeactivate.empty());
        EXPECT_FALSE(pad.activationSelection);
        EXPECT_FALSE(pad.returnTarget);
        EXPECT_FALSE(pad.pendingFocus);
        return true;
    });
}

// The first argument of the handler is the application activated and the second the one left.
// Leaving 501 stores its focused member, and coming back takes that entry out and asks for focus
// on it.
TEST(ScratchpadFollow, ALeftApplicationsMemberIsPickedOnItsNextActivation) {
    ScratchpadProgram program;
    program.addMember(11, 600);
    viewerFocusedNow(program);
    // The viewer stays the active application, but 11 is now the editor's own focused window,
    // which is what gets remembered when the editor is left.
    program.world.setFocusedWindow(501, 11);
    program.now([](WindowManager& wm) {
        Scratchpad& pad = wm.scratchpad();
        // Activated again while already active: the selection only.
        wm.scratchpadFollowActivation(501, 501);
        EXPECT_TRUE(pad.activationSelection && pad.activationSelection->pid == 501);
        EXPECT_FALSE(pad.pendingFocus);
        wm.scratchpadFollowActivation(502, 501);
        EXPECT_EQ(pad.selectedOnDeactivate, (std::map<Pid, WindowNumber>{{501, 11}}));
        return true;
    });
    program.world.setFocusedWindow(501, 12);  // the system picks a sibling
    program.now([](WindowManager& wm) {
        Scratchpad& pad = wm.scratchpad();
        // The remembered 11 wins over 12, which the system has just focused. The return target
        // names Desktop 1, where the user is at that moment.
        wm.scratchpadFollowActivation(501, 502);
        EXPECT_TRUE(pad.selectedOnDeactivate.empty());
        EXPECT_EQ(pad.activationSelection->wid, std::optional<WindowNumber>(11));
        EXPECT_TRUE(pad.pendingFocus && pad.pendingFocus->wid == 11);
        EXPECT_TRUE(pad.returnTarget && pad.returnTarget->wid == 11 && pad.returnTarget->space == 1);
        return true;
    });
}

// Desktop 1 is current and 2 is recorded as the one before it. The origin is 2 only if the switch
// is recent and close to the activation: 0.1 after it counts and 0.2 does not, 0.9 before it
// counts and 1.1 does not, and a switch 0.9 old is too old in itself.
TEST(ScratchpadFollow, TheOriginIsTheDesktopBeforeASwitchThatCameWithTheActivation) {
    struct Case {
        const char* what;
        double switchAge;
        /// Activation time less the switch's.
        double activationAfterSwitch;
        SpaceId origin;
    };
    for (const Case c : {Case{"just after the switch", 0.3, 0.1, 2}, Case{"too long after", 0.3, 0.2, 1},
                         Case{"an old switch", 0.9, 0, 1}, Case{"just before", 0.5, -0.9, 2},
                         Case{"long before", 0.5, -1.1, 1}}) {
        ScratchpadProgram program;
        const auto member = program.addMember(11, 600);
        const DisplayInfo display = program.display();
        const SpaceId origin = program.now([&](WindowManager& wm) {
            const double t = uptimeNow(wm) + 5;
            wm.desktops.spaceChangedAt[display.uuid] = t - c.switchAge;
            wm.desktops.spaceBeforeLastChange[display.uuid] = 2;
            wm.desktops.activatedAt[501] = t - c.switchAge + c.activationAfterSwitch;
            wm.scratchpadShelf().recordScratchpadReturnTarget(*member, display, t);
            // Zero is no case's expected origin, so a return target that was never recorded fails
            // the comparison instead of being dereferenced.
            return wm.scratchpad().returnTarget ? wm.scratchpad().returnTarget->space : SpaceId{0};
        });
        EXPECT_EQ(origin, c.origin) << c.what;
    }
}

// The switch is undone for a target recorded 0.5 ago. A key press or swipe since then, an age of
// 1.6, or a Desktop that does not exist each leave the user on Desktop 2.
TEST(ScratchpadFollow, TheSystemsSwitchOnActivationIsUndoneOnlyInItsWindow) {
    struct Case {
        const char* what;
        double age;
        bool keyPressed;
        bool swiped;
        SpaceId target;
        bool undone;
    };
    for (const Case c : {Case{"fresh", 0.5, false, false, 1, true}, Case{"a key went down", 0.5, true, false, 1, false},
                         Case{"a swipe", 0.5, false, true, 1, false}, Case{"too old", 1.6, false, false, 1, false},
                         Case{"a closed Desktop", 0.5, false, false, 99, false}}) {
        ScratchpadProgram program;
        program.addMember(11, 600);
        // Brings about the state after such a switch: the editor has a window on Desktop 2 and
        // that Desktop is current, while its member's return target names Desktop 1.
        ASSERT_TRUE(program.world.moveWindowToManagedSpace(13, 2));
        ASSERT_TRUE(program.world.switchDesktop(2));
        program.world.advance(1);
        if (c.keyPressed) program.world.pressKey(0, 0);
        const DisplayInfo display = program.display();
        program.now([&](WindowManager& wm) {
            Scratchpad& pad = wm.scratchpad();
            // A key press lands now; the target was recorded before it.
            pad.returnTarget = Scratchpad::ReturnTarget{display.uuid, c.target, 501, 11, uptimeNow(wm) - c.age};
            if (c.swiped) pad.lastDesktopSwipeAt = uptimeNow(wm);
            wm.undoScratchpadSwitchOnActivate(display);
            // The target is used up even when nothing is undone, so a later activation cannot act
            // on it.
            EXPECT_FALSE(pad.returnTarget) << c.what;
            return true;
        });
        program.world.advance(1);
        EXPECT_EQ(program.logged("INFO  scratchpad: undo switch-on-activate 2 → 1"), c.undone) << c.what;
        const auto current = program.now([&](WindowManager& wm) {
            return wm.context().skyLight().managedDisplayCurrentSpace(display.uuid, true);
        });
        EXPECT_EQ(current, std::optional<SpaceId>(c.undone ? 1 : 2)) << c.what;
    }
}

// Being the active application is not enough: 501 counts only once its focused window is 11, the
// member, and not 12.
TEST(ScratchpadFollow, TheShelfOwnsFocusOnlyWhileAMemberIsFocused) {
    ScratchpadProgram program;
    program.addMember(11, 600);
    viewerFocusedNow(program);
    EXPECT_FALSE(program.now([](WindowManager& wm) { return wm.scratchpadOwnsFocus(502); })) << "no shelf window";
    program.world.setFocusedWindow(501, 12);
    program.world.activate(501);
    EXPECT_FALSE(program.now([](WindowManager& wm) { return wm.scratchpadOwnsFocus(501); }));
    program.world.setFocusedWindow(501, 11);
    EXPECT_TRUE(program.now([](WindowManager& wm) { return wm.scratchpadOwnsFocus(501); }));
}

}  // namespace
}  // namespace kestrune
