/*
 * Each test drives a simulated world through a window manager: it adds members, shows the shelf,
 * lets the slide settle, then hides the shelf or moves focus and reads back three kinds of
 * evidence. These are the log lines, the journal of calls and the scratchpad's own state. Members
 * have to be added before the show and the slide settled before the action, or a check would catch
 * the shelf still on its way in. Checks on calls note the journal's size just before the action,
 * so calls made during setup are not counted.
 */
#include "tests/Kestrune/Scratchpad/ScratchpadFixture.hpp"

#include <gtest/gtest.h>

// Hiding the shelf and where focus goes: at once or after the slide, back to
// the Desktop's window (raised without activating when its application also
// owns a member), to the program on an empty Desktop, the empty shelf's
// second activation, yielding to another application, float levels under
// the float poll and the re-activation after an undone switch.

namespace kestrune {
namespace {

/// A window of the current Desktop's canvas, focused there.
void onDesktop(ScratchpadProgram& program, WindowNumber wid) {
    // The number picks the owner: 20 and up belongs to pid 502, anything lower to pid 501, and the
    // rest after taking off 20 or 10 numbers the accessibility element. So 21 becomes element 1 of
    // pid 502, and 12 becomes element 2 of pid 501, which also owns member 11. The display must
    // already have a current canvas. The focused index is the last tiled window, which is the one
    // just appended.
    const DisplayInfo display = program.display();
    program.run([&](WindowManager& wm) {
        auto canvas = wm.currentCanvas(display)->first;
        const Pid pid = wid >= 20 ? 502 : 501;
        auto app = program.host->workspace().application(pid);
        canvas->windows.push_back(ManagedWindow::create(*app, AXElement{pid, wid >= 20 ? wid - 20 : wid - 10, 0}, wid, "", 600));
        canvas->focusedIndex = static_cast<std::int64_t>(canvas->tiledWindows().size()) - 1;
        return true;
    });
}

// Sets the focused window before activating, so anything that reacts to the activation already
// finds wid focused.
void focusOn(ScratchpadProgram& program, Pid pid, WindowNumber wid) {
    program.world.setFocusedWindow(pid, wid);
    program.world.activate(pid);
}

// Needs some application to be frontmost, since its pid is read directly.
Pid frontmost(ScratchpadProgram& program) {
    return program.run([](WindowManager& wm) { return wm.context().host().workspace().frontmostApplication()->pid; });
}

// Compared with frontmost() to tell whether the window manager itself holds the focus.
Pid own(ScratchpadProgram& program) { return program.host->pid(); }

// Two ways to have no slide: the first round asks for none, the second asks for one on a display
// that does not exist.
TEST(ScratchpadHide, WithoutADisplayOrAnimationItFinishesAtOnce) {
    for (const bool animated : {false, true}) {
        ScratchpadProgram program;
        program.addMember(11, 600);
        ASSERT_TRUE(program.show());
        program.settle();
        program.run([&](WindowManager& wm) {
            // No display carries this UUID, so the animated hide has nothing to slide on. The
            // timer is checked inside the same callback, before any time can pass.
            if (animated) wm.scratchpad().displayUUID = "unplugged";
            wm.hideScratchpad(false, animated);
            EXPECT_FALSE(wm.scratchpad().slideTimer.has_value());
            return true;
        });
        EXPECT_TRUE(program.logged("INFO  scratchpad: hidden")) << animated;
        EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.scratchpad().handBackOwed == false; }));
    }
}

TEST(ScratchpadHide, ADisplayUnpluggedMidSlideFinishesTheHideAtOnce) {
    ScratchpadProgram program;
    program.addMember(11, 600);
    const DisplayInfo second = program.display("B2B2B2B2-0000");
    // The shelf goes on the second display, the one removed below, while the first stays
    // connected.
    program.run([&](WindowManager& wm) { return wm.showScratchpad(second, nullptr); });
    program.settle();
    program.now([](WindowManager& wm) {
        wm.hideScratchpad(false, true);
        return true;
    });
    // The first 0.05 s leaves the slide under way when the display goes. The second gives its
    // timer a chance to run without a display, and by then the hide must be complete and the timer
    // gone.
    program.world.advance(0.05);
    ASSERT_TRUE(program.world.removeDisplay(2));
    program.world.advance(0.05);
    EXPECT_TRUE(program.logged("INFO  scratchpad: hidden"));
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.scratchpad().slideTimer.has_value(); }));
}

TEST(ScratchpadHide, RefocusGoesBackToTheDesktopAsItsWindowsAllow) {
    struct Case {
        const char* what;
        std::optional<WindowNumber> desktopWindow;
        bool refocus;
        const char* line;
        bool programActive;
    };
    // Window 21 belongs to pid 502 and can be activated normally. Window 12 shares pid 501 with
    // member 11, so it is only raised and the program ends up frontmost, as it does on an empty
    // Desktop. A null line means that no refocus may be logged at all.
    for (const Case c : {Case{"refocus off", 21, false, nullptr, false},
                         Case{"empty Desktop", std::nullopt, true, "scratchpad: hide refocus → Kestrune (empty Desktop)", true},
                         Case{"the member's application", 12, true,
                              "scratchpad: hide refocus → Kestrune, raising wid=12 without activating", true},
                         Case{"another application", 21, true, "scratchpad: hide refocus → wid=21", false}}) {
        SCOPED_TRACE(c.what);
        ScratchpadProgram program;
        program.addMember(11, 600);
        if (c.desktopWindow) onDesktop(program, *c.desktopWindow);
        ASSERT_TRUE(program.show());
        program.settle();
        // Focus starts on the member, which is what makes the hide look for somewhere else to put
        // it. The block after the loop covers focus that is already elsewhere.
        focusOn(program, 501, 11);
        program.run([&](WindowManager& wm) {
            wm.hideScratchpad(c.refocus, true);
            return true;
        });
        program.settle();
        EXPECT_TRUE(program.logged("INFO  scratchpad: hidden"));
        if (c.line) {
            EXPECT_TRUE(program.logged(c.line));
        } else {
            EXPECT_FALSE(program.logged("scratchpad: hide refocus"));
        }
        EXPECT_EQ(frontmost(program) == own(program), c.programActive);
        // The row with refocus off also expects the program not to be frontmost, so that check
        // alone would not prove that 502 received the focus.
        if (std::string(c.what) == "another application") {
            EXPECT_EQ(frontmost(program), 502);
        }
    }
    // Focus already on another application's window that is no member: untouched.
    ScratchpadProgram program;
    program.addMember(11, 600);
    // Refocus is requested and window 12 would be a target, so the missing log line shows that
    // focus on pid 502 is respected.
    onDesktop(program, 12);
    ASSERT_TRUE(program.show());
    program.settle();
    focusOn(program, 502, 21);
    program.run([](WindowManager& wm) {
        wm.hideScratchpad(true, false);
        return true;
    });
    EXPECT_FALSE(program.logged("scratchpad: hide refocus"));
    EXPECT_EQ(frontmost(program), 502);
}

TEST(ScratchpadFocus, TheEmptyShelfActivatesTheProgramTwice) {
    ScratchpadProgram program;
    focusOn(program, 502, 21);
    // Taken after focusOn, whose own activation must not be counted.
    const std::size_t first = program.journalSize();
    const DisplayInfo display = program.display();
    ASSERT_TRUE(program.now([&](WindowManager& wm) { return wm.showScratchpad(display, nullptr); }));
    EXPECT_EQ(program.calls("workspace.activate", first).size(), 1u);
    // At 0.1 s the second activation is not yet due; at 0.2 s it has happened. Together the two
    // steps bracket the 0.15 s delay.
    program.world.advance(0.1);
    EXPECT_EQ(program.calls("workspace.activate", first).size(), 1u);
    program.world.advance(0.1);
    const auto activations = program.calls("workspace.activate", first);
    ASSERT_EQ(activations.size(), 2u) << "again 0.15 s later";
    for (const auto& call : activations) EXPECT_NE(call.find(std::to_string(own(program))), std::string::npos) << call;
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.scratchpad().backdrop->emptyStateHidden(); }));
}

TEST(ScratchpadFocus, AnotherApplicationsFocusMakesTheShelfYieldOnlyAfterADesktopChangeSettles) {
    ScratchpadProgram program;
    program.addMember(11, 600);
    ASSERT_TRUE(program.show());
    program.settle();
    program.run([](WindowManager& wm) {
        // Places the last Desktop change 1 s in the past, inside the 1.5 s during which foreign
        // focus is ignored.
        wm.desktops.lastSpaceChangeUptime = wm.context().host().processInfo().uptime() - 1;
        wm.yieldScratchpadToExternalFocus(502);
        EXPECT_TRUE(wm.scratchpad().visible()) << "within 1.5 s of a Desktop change";
        wm.yieldScratchpadToExternalFocus(wm.context().host().processInfo().ownPid());
        EXPECT_TRUE(wm.scratchpad().visible()) << "the program's own focus";
        // The change is now 2 s old, past the 1.5 s limit, so the same call with the same pid
        // makes the shelf yield.
        wm.desktops.lastSpaceChangeUptime -= 1;
        wm.yieldScratchpadToExternalFocus(502);
        EXPECT_FALSE(wm.scratchpad().visible());
        // The shelf stops counting as visible as soon as the hide begins, while the slide still
        // runs. The log line for the finished hide comes after settling.
        EXPECT_TRUE(wm.scratchpad().slideTimer.has_value()) << "animated";
        return true;
    });
    EXPECT_TRUE(program.logged("INFO  scratchpad: yielding to external focus pid=502"));
    program.settle();
    EXPECT_TRUE(program.logged("INFO  scratchpad: hidden"));
}

TEST(ScratchpadFocus, AFloatPollTickWithNothingNewWritesNoLevel) {
    ScratchpadProgram program;
    program.addMember(12, 500, true);
    program.addMember(13, 500, true);
    ASSERT_TRUE(program.show());
    program.settle();
    FloatPollTick::WindowList list;
    list.frontToBack = {12, 13};
    list.boundsByWid = {{12, Rect(100, 100, 500, 400)}, {13, Rect(700, 100, 500, 400)}};
    const FloatPollTick::FocusRead focus{FloatPollTick::FocusRead::Outcome::window, 12};
    program.run([&](WindowManager& wm) {
        // The first tick brings the levels into line with focus on 12, leaving 13 at level 1. The
        // journal is marked after it, so its writes do not count against the quiet ticks.
        wm.scratchpadFloatPollTick(&list, focus);
        EXPECT_EQ(wm.scratchpad().lastFocused, std::optional<WindowNumber>(12));
        EXPECT_EQ(wm.scratchpad().levels.at(13), 1);
        return true;
    });
    const std::size_t first = program.journalSize();
    program.run([&](WindowManager& wm) {
        // Three ticks that change nothing: identical input, a focus that could not be read, and no
        // window list with nothing focused. The second one has to fall back on 12, or the levels
        // would be rewritten.
        wm.scratchpadFloatPollTick(&list, focus);
        wm.scratchpadFloatPollTick(&list, FloatPollTick::FocusRead{});  // no reading: the last focus
        wm.scratchpadFloatPollTick(nullptr, FloatPollTick::FocusRead{FloatPollTick::FocusRead::Outcome::none, {}});
        return true;
    });
    EXPECT_EQ(program.bridged("SLSBridgedSpaceSetAbsoluteLevelOperation", first), 0u);
}

// The float poll orders the shown shelf's floats with its own reads: the
// focused member in front, the other one level below.
TEST(ScratchpadFocus, TheFloatPollOrdersTheShownShelfsFloats) {
    ScratchpadProgram program;
    program.addMember(12, 500, true);
    program.addMember(13, 500, true);
    ASSERT_TRUE(program.show());
    program.settle();
    program.world.setFocusedWindow(501, 12);
    program.world.activate(501);
    program.world.advance(0.1);
    program.run([](WindowManager& wm) {
        // No list or focus is passed in, unlike the test above: the tick must read both from the
        // world prepared here. For 13 only the presence of a recorded level is checked.
        wm.floatPollTick();
        EXPECT_EQ(wm.scratchpad().lastFocused, std::optional<WindowNumber>(12));
        EXPECT_EQ(wm.scratchpad().levels.count(13), 1u);
        return true;
    });
}

TEST(ScratchpadFocus, AnUndoneSwitchReactivatesThroughTheProgram) {
    ScratchpadProgram program;
    program.addMember(11, 600);
    ASSERT_TRUE(program.show());
    program.settle();
    focusOn(program, 501, 11);
    const std::size_t first = program.journalSize();
    program.run([](WindowManager& wm) {
        wm.reactivateAfterUndoneSwitch(11);
        wm.reactivateAfterUndoneSwitch(99);  // no such member: nothing
        return true;
    });
    // Exactly one line for two calls, so the unknown window 99 adds none.
    EXPECT_EQ(program.loggedCount("INFO  scratchpad: re-activating wid=11 after the undone switch"), 1u);
    const auto activations = program.calls("workspace.activate", first);
    ASSERT_FALSE(activations.empty());
    // The first activation must name the program's pid, although member 11 belongs to pid 501.
    EXPECT_NE(activations.front().find(std::to_string(own(program))), std::string::npos) << "the program, not the editor";
}

}  // namespace
}  // namespace kestrune
