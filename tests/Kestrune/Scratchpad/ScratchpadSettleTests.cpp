/*
 * Follows what happens when an application comes forward with a window of the hidden shelf
 * focused. The helpers feed the manager the same events a running system would, and the tests then
 * advance a simulated clock past or just short of each delay and look at visibility, the pending
 * focus and the log. Application 501 owns the shelf's members and an ordinary window 12, while 502
 * with window 21 is the viewer that takes the front between steps. Most tests put the viewer in
 * front first, so that activating 501 is a real change. State is read through `now`, because the
 * moment of each check matters.
 */
#include "tests/Kestrune/Scratchpad/ScratchpadFixture.hpp"

#include "Kestrune/Scratchpad/ScratchpadShelf.hpp"
#include "Platform/Workspace/WorkspaceNotifications.hpp"

#include <gtest/gtest.h>

#include <tuple>

// Activations into the hidden shelf: the settle 0.35 s later shows it with
// the member, stands back when the activation bounced, waits for an
// ordinary activation, keeps the member through a sibling's re-key, and
// retries a show that came too early; the scheduler decides between the
// settle and showing at once.

namespace kestrune {
namespace {

constexpr std::uint16_t letterKey = 0;

// Uses `now`, which does just the work due at this moment, so that looking at the shelf does not
// itself let a pending settle run out.
bool visible(ScratchpadProgram& program) {
    return program.now([](WindowManager& wm) { return wm.scratchpad().visible(); });
}

// Returns the member focused on the shelf's canvas, or nothing when the canvas has no focused
// window. This is the shelf's own record, not the system's focus.
std::optional<WindowNumber> shelfFocus(ScratchpadProgram& program) {
    return program.now([](WindowManager& wm) -> std::optional<WindowNumber> {
        const auto focused = wm.scratchpad().canvas->focusedWindow();
        return focused ? std::optional(focused->windowID) : std::nullopt;
    });
}

/// An application activated with `wid` focused, as the running manager
/// hears it: the application-activated observer, then the focus report.
void activate(ScratchpadProgram& program, Pid pid, WindowNumber wid) {
    // The world must already report the new focus and front application when the manager is told,
    // since its handlers look at the live state. The notification goes first and the focus report
    // second.
    program.world.setFocusedWindow(pid, wid);
    program.world.activate(pid);
    program.now([&](WindowManager& wm) {
        const auto app = wm.context().host().workspace().application(pid);
        wm.applicationActivated(
            WorkspaceNotification{std::string(didActivateApplicationNotification), app, std::nullopt});
        (void)wm.handleFocusChanged(false);
        return true;
    });
}

/// The viewer in front, a second later.
void viewerInFront(ScratchpadProgram& program) {
    activate(program, 502, 21);
    // The second gives work started by the viewer's activation time to finish, so that later waits
    // start from a quiet state.
    program.world.advance(1);
}

TEST(ScratchpadSettle, AnActivationOfAHiddenMemberShowsTheShelfOnceFocusSettles) {
    ScratchpadProgram program;
    program.addMember(11, 600);
    program.addMember(12, 600);
    viewerInFront(program);
    activate(program, 501, 11);
    // At 0.3 s the 0.35 s settle is still pending; the further 0.1 s reaches 0.4 s and lets it
    // fire.
    program.world.advance(0.3);
    EXPECT_FALSE(visible(program)) << "not before the settle";
    EXPECT_TRUE(program.now([](WindowManager& wm) { return wm.scratchpad().pendingFocus.has_value(); }));
    program.world.advance(0.1);
    EXPECT_TRUE(visible(program));
    EXPECT_EQ(shelfFocus(program), std::optional<WindowNumber>(11));
    // Counted, not just searched for, so that a second show by the same activation would fail the
    // test.
    EXPECT_EQ(program.loggedCount("INFO  scratchpad: shown by activation of wid=11"), 1u);
    EXPECT_FALSE(program.now([](WindowManager& wm) { return wm.scratchpad().pendingFocus.has_value(); }));
}

// A Desktop switch by hot key on the hidden shelf's display: the member
// macOS then activates, as it gives the arrived Desktop its focus, belongs to
// the switch and does not bring the shelf back.
TEST(ScratchpadSettle, AMemberActivatedRightAfterOurDesktopSwitchLeavesTheShelfHidden) {
    ScratchpadProgram program;
    program.addMember(11, 600);
    viewerInFront(program);
    // The pointer is put in the middle of the 1440 × 900 display that holds the shelf, so that the
    // Desktop switch happens there.
    program.world.state().pointer = Point{720, 450};
    ASSERT_TRUE(program.now([](WindowManager& wm) {
        wm.startup.started = true;
        return wm.performCommand(CommandIdentity(CommandIdentity::Kind::nextSpace), CommandOrigin::hotkey);
    }));
    program.world.advance(0.1);
    const auto navigated = program.now([](WindowManager& wm) { return wm.scratchpad().hiddenNavigation; });
    ASSERT_TRUE(navigated) << "the switch is recorded for the shelf";
    // The switch goes from Desktop 1 to the next one, and the record holds the Desktop arrived at,
    // not the one left.
    EXPECT_EQ(navigated->spaceID, 2u);
    activate(program, 501, 11);
    // Waits well past the 0.35 s settle, so a hidden shelf here means that the show was declined
    // and not merely late.
    program.world.advance(0.6);
    EXPECT_FALSE(visible(program));
    EXPECT_FALSE(program.logged("scratchpad: shown by activation"));
}

TEST(ScratchpadSettle, ABouncedActivationShowsNothingAndInputStillLetsAFocusedMemberShow) {
    {
        ScratchpadProgram program;
        program.addMember(11, 600);
        viewerInFront(program);
        activate(program, 501, 11);
        // The viewer comes back 0.1 s into the settle. By the check at 0.6 s the settle has run
        // and found another application in front.
        program.world.advance(0.1);
        activate(program, 502, 21);  // handed back
        program.world.advance(0.5);
        EXPECT_FALSE(visible(program));
        EXPECT_FALSE(program.logged("scratchpad: shown by activation"));
        EXPECT_EQ(program.now([](WindowManager& wm) { return wm.scratchpad().selectedOnDeactivate; }),
                  (std::map<Pid, WindowNumber>{{501, 11}}))
            << "the editor's member is remembered for its next activation";
    }
    ScratchpadProgram program;
    program.addMember(11, 600);
    viewerInFront(program);
    activate(program, 501, 11);
    program.world.advance(0.1);
    // A key press during the wait must not count as the user moving on when the member still has
    // focus. The check comes at 0.5 s, after the settle.
    program.world.pressKey(letterKey, 0);
    program.world.advance(0.4);
    EXPECT_TRUE(visible(program)) << "the member has focus with its application in front";
}

TEST(ScratchpadSettle, ARememberedOrdinaryWindowWaitsForTheActivationToLand) {
    // Runs as system version 27 with development logging on; the test reads the settle's progress
    // from the log.
    ScratchpadProgram program(27, {{"KESTRUNE_DEV_LOG", "1"}});
    program.addMember(11, 600);
    // Window 12 was never added to the shelf, so it is an ordinary window. When the viewer takes
    // over, it becomes the window remembered for application 501.
    activate(program, 501, 12);
    program.world.advance(0.5);
    viewerInFront(program);
    EXPECT_EQ(program.now([](WindowManager& wm) { return wm.scratchpad().selectedOnDeactivate; }),
              (std::map<Pid, WindowNumber>{{501, 12}}));
    activate(program, 501, 11);  // the system focuses the member
    // One second is past the normal 0.35 s settle but short of the 1.5 s wait for an ordinary
    // activation. The next 0.6 s reaches 1.6 s and ends that wait.
    program.world.advance(1.0);
    EXPECT_FALSE(visible(program));
    EXPECT_TRUE(program.logged("INFO  scratchpad: awaiting ordinary activation wid=11 selected=12"));
    program.world.advance(0.6);
    EXPECT_TRUE(program.logged("INFO  scratchpad: ordinary activation settled wid=11 live=11 front=501"));
    EXPECT_TRUE(visible(program)) << "the member still had focus after 1.5 s";
}

TEST(ScratchpadSettle, ASiblingReKeyedOnAnotherDesktopKeepsTheSelectedMember) {
    for (const bool elsewhere : {true, false}) {
        ScratchpadProgram program;
        program.addMember(11, 600);
        viewerInFront(program);
        program.now([](WindowManager& wm) {
            // Marks member 11 as the window application 501 had selected when it last left the
            // front. Without this the activation of sibling 12 would have no member to return to.
            wm.scratchpad().selectedOnDeactivate[501] = 11;
            return true;
        });
        activate(program, 501, 12);
        program.world.advance(0.1);
        program.now([&](WindowManager& wm) {
            auto& target = wm.scratchpad().returnTarget;
            // The activation records where the user was: member 11, seen from Desktop 1. Both loop
            // passes start from this same record.
            EXPECT_TRUE(target && target->wid == 11 && target->space == 1);
            // The Desktop the user came from is another than the sibling's.
            if (target && elsewhere) target->space = 2;
            return true;
        });
        // Completes 0.4 s, past the settle. With the target on Desktop 2 and the sibling on
        // Desktop 1, member 11 is kept and the shelf shows; with both on Desktop 1, the activation
        // of 12 stands and the shelf stays hidden.
        program.world.advance(0.3);
        EXPECT_EQ(visible(program), elsewhere);
        EXPECT_EQ(program.logged("INFO  scratchpad: retained selected member wid=11 through sibling re-key wid=12"),
                  elsewhere);
    }
}

TEST(ScratchpadSettle, AShowTooSoonAfterAHideIsRetriedOnceWhileTheMemberHasFocus) {
    for (const bool keepsFocus : {true, false}) {
        // On version 26 an activation shows the shelf at once instead of settling, so the delay
        // seen here comes from the recent hide alone.
        ScratchpadProgram program(26);
        program.addMember(11, 600);
        viewerInFront(program);
        program.now([](WindowManager& wm) {
            // Pretends that the shelf was hidden at this very instant, which makes the show that
            // follows too early.
            wm.scratchpad().hiddenAt = wm.context().host().processInfo().uptime();
            return true;
        });
        activate(program, 501, 11);
        program.world.advance(0.3);
        EXPECT_FALSE(visible(program)) << keepsFocus;
        // Focus moves away before the retry is due, so the retry must find that the member lost it
        // and do nothing.
        if (!keepsFocus) activate(program, 502, 21);
        program.world.advance(0.4);
        EXPECT_EQ(visible(program), keepsFocus);
    }
}

TEST(ScratchpadSettle, TheSchedulerSettlesOnlyOnTheNewestSystemWithCompatibilityOn) {
    struct Case {
        int major;
        // No value means that the setting is absent. The version 27 case without a value settles,
        // so compatibility counts as on unless it is set to false.
        std::optional<JSONValue> compatibility;
        bool settles;
    };
    for (const Case& c : {Case{26, std::nullopt, false}, Case{27, JSONValue(false), false},
                         Case{27, std::nullopt, true}, Case{27, JSONValue(true), true}}) {
        ScratchpadProgram program(c.major);
        program.addMember(11, 600);
        viewerInFront(program);
        program.setConfig("system.computer-use-compatibility", c.compatibility);
        // Scheduling and reading share one call, so no time passes between them: a visible shelf
        // here was shown at once, and a hidden one has its settle pending.
        const auto [handled, shown, pending] = program.now([](WindowManager& wm) {
            const bool handled = wm.scheduleScratchpadFocusSettle(11, std::nullopt);
            return std::tuple(handled, wm.scratchpad().visible(), wm.scratchpad().pendingFocus.has_value());
        });
        EXPECT_TRUE(handled) << c.major;
        EXPECT_EQ(shown, !c.settles) << c.major;
        EXPECT_EQ(pending, c.settles) << c.major;
        // False tells the caller that the window was not the shelf's to handle. A member gives
        // true in both modes, whether it was shown at once or queued.
        EXPECT_FALSE(program.now([](WindowManager& wm) { return wm.scheduleScratchpadFocusSettle(99, std::nullopt); }))
            << "not a shelf window";
    }
}

TEST(ScratchpadSettle, OnAShownShelfOnlyFocusAndLevelsMove) {
    ScratchpadProgram program;
    program.addMember(11, 500);
    program.addMember(12, 500);
    ASSERT_TRUE(program.show());
    program.settle();
    // The member added last holds focus, so activating 11 below is a real change of focus.
    ASSERT_EQ(shelfFocus(program), std::optional<WindowNumber>(12));
    EXPECT_TRUE(program.now([](WindowManager& wm) {
        return wm.showScratchpadByActivation(11, wm.context().host().processInfo().uptime());
    }));
    EXPECT_EQ(shelfFocus(program), std::optional<WindowNumber>(11));
    // The one line comes from the first show; a shelf already on screen must not slide in again.
    EXPECT_EQ(program.loggedCount("INFO  scratchpad: shown on "), 1u) << "no second show";
    EXPECT_FALSE(program.logged("scratchpad: shown by activation"));
}

TEST(ScratchpadSettle, AMemberReplacedByAnotherRecordEndsTheSettleAsUnavailable) {
    ScratchpadProgram program(27, {{"KESTRUNE_DEV_LOG", "1"}});
    program.addMember(11, 600);
    viewerInFront(program);
    program.now([&](WindowManager& wm) {
        EXPECT_TRUE(wm.scheduleScratchpadFocusSettle(11, std::nullopt));
        auto& windows = wm.scratchpad().canvas->windows;
        auto app = program.host->workspace().application(501);
        // Swaps in a new record with the same element and window number while the settle is
        // pending. The settle must recognise its member by the record itself, since a match on
        // number 11 alone would go on to show the shelf.
        windows.front() = ManagedWindow::create(*app, windows.front()->element, 11, "", 600);
        return true;
    });
    program.world.advance(0.4);
    EXPECT_TRUE(program.logged("INFO  scratchpad: focus settle unavailable wid=11"));
    EXPECT_FALSE(visible(program));
    // Giving up must clear the pending focus as well, or the shelf would still seem to be waiting
    // for a settle that has ended.
    EXPECT_FALSE(program.now([](WindowManager& wm) { return wm.scratchpad().pendingFocus.has_value(); }));
}

}  // namespace
}  // namespace kestrune

namespace kestrune {
namespace {

TEST(ScratchpadSettle, AFollowAndASettleReadAsMuchWithOneMemberAsWithThree) {
    std::vector<std::pair<std::size_t, std::size_t>> reads;
    // The first pass has one member, 11, and the second has three, 11 to 13.
    for (const WindowNumber last : {11u, 13u}) {
        ScratchpadProgram program;
        for (WindowNumber wid = 11; wid <= last; ++wid) program.addMember(wid, 400);
        viewerInFront(program);
        program.world.setFocusedWindow(501, 11);
        program.world.advance(0.5);
        // Everything up to here differs with the number of members, so the journal is measured
        // only from this point.
        const std::size_t before = program.journalSize();
        program.now([](WindowManager& wm) {
            wm.scratchpadFollowActivation(501, 502);
            return true;
        });
        const std::size_t followed = program.journalSize();
        program.world.advance(0.4);  // the viewer is still in front: handed back
        // Keeps two separate growths of the journal, one for the follow and one for the settle, so
        // that extra calls in one can't be hidden by fewer in the other.
        reads.emplace_back(followed - before, program.journalSize() - followed);
        EXPECT_FALSE(visible(program));
    }
    // Equal pairs mean that neither step makes calls per member; a loop asking the system about
    // each window would make the second pair larger.
    EXPECT_EQ(reads[0], reads[1]);
}

}  // namespace
}  // namespace kestrune
