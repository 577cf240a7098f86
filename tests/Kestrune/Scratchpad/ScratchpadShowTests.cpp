/*
 * Checks the shelf's geometry and appearance with exact numbers. Members are added with known
 * widths, the shelf is shown on a simulated display, and the tests compare scroll offset, stored
 * frames, container shifts and the frames written to the windows. The slide's arithmetic is tested
 * on plain values first and then in a running program, where a show interrupts a hide. Opacity
 * goes through the configuration and back, and the last test moves a shown shelf to a second
 * display. Calls are counted from a journal position taken beforehand, which is how the tests
 * prove that nothing was written.
 */
#include "tests/Kestrune/Scratchpad/ScratchpadFixture.hpp"

#include "Kestrune/Scratchpad/ScratchpadSlide.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

// Showing the shelf on a 1440 × 900 display (visible frame (0, 25, 1440,
// 875), so with the 8-point gap the area is (48, 33, 1344, 859)): the
// strip's layout, the slide, the backdrop's opacity and a second display.

namespace kestrune {
namespace {

// What the layout decided for one member: the frame given to the window, the horizontal shift left
// to its container, and whether it is parked out of view.
struct Placed {
    Rect frame;
    double baseDX = 0;
    bool parked = false;
};

Placed placed(ScratchpadProgram& program, WindowNumber wid) {
    return program.run([&](WindowManager& wm) {
        const auto& windows = wm.scratchpad().canvas->windows;
        // The search result is used at once, so `wid` must be a member of the shelf.
        const auto w = *std::find_if(windows.begin(), windows.end(), [&](const auto& x) { return x->windowID == wid; });
        // A member without a managed rectangle gives an empty one, and one without a recorded
        // shift gives 0.
        return Placed{w->lastManagedRect.value_or(Rect{}), wm.scratchpad().baseDX[wid], w->parked};
    });
}

TEST(ScratchpadLayout, ANarrowStripIsCentredAndAWideOneCentresItsFocus) {
    {
        ScratchpadProgram program;
        EXPECT_EQ(program.display().visibleFrame, Rect(0, 25, 1440, 875));
        program.addMember(11, 600);
        ASSERT_TRUE(program.show());
        // A strip narrower than the area gets a negative offset: (600 - 1344) / 2 = -372, which
        // puts the window at 48 + 372 = 420.
        EXPECT_DOUBLE_EQ(program.run([](WindowManager& wm) { return wm.scratchpad().canvas->scrollOffset(); }), -372);
        const Placed one = placed(program, 11);
        EXPECT_EQ(one.frame, Rect(420, 33, 600, 859));
        EXPECT_EQ(one.baseDX, 0);
        EXPECT_EQ(program.world.window(11).window->frame, Rect(420, 33, 600, 859)) << "written";
    }
    ScratchpadProgram program;
    program.addMember(12, 900);
    program.addMember(13, 900);  // focused
    ASSERT_TRUE(program.show());
    // The strip is 900 + 8 + 900 = 1808 wide. Centring member 13 would need 908 + 450 - 672 = 686,
    // but the scroll ends where the strip does, at 1808 - 1344 = 464.
    EXPECT_DOUBLE_EQ(program.run([](WindowManager& wm) { return wm.scratchpad().canvas->scrollOffset(); }), 464);
    const Placed first = placed(program, 12), second = placed(program, 13);
    // Member 12's place in the strip is 48 - 464 = -416. The window itself keeps a frame inside
    // the area at 48, and the shift of -464 makes up the difference. Member 13 sits at 48 + 908 -
    // 464 = 492 and needs none.
    EXPECT_EQ(first.frame, Rect(48, 33, 900, 859));
    EXPECT_EQ(first.baseDX, -464) << "its strip place is off to the left; the container shifts it there";
    EXPECT_EQ(second.frame, Rect(492, 33, 900, 859));
    EXPECT_EQ(second.baseDX, 0);

    // Nothing changed: a second pass writes no frame.
    const std::size_t before = program.journalSize();
    const DisplayInfo display = program.display();
    program.run([&](WindowManager& wm) {
        wm.layoutScratchpad(display);
        return true;
    });
    // Each frame write would appear as a set-attribute call, so an empty list since the mark
    // proves that the layout leaves unchanged windows alone.
    EXPECT_TRUE(program.calls("ax.setAttribute", before).empty());
}

TEST(ScratchpadLayout, AMemberBarelyInsideTheAreaIsParkedAndHidden) {
    ScratchpadProgram program;
    program.addMember(11, 1290);
    program.addMember(12, 1300);
    program.addMember(13, 1300);
    program.run([](WindowManager& wm) {
        // The member added last would otherwise have focus and pull the scroll towards member 13.
        wm.scratchpad().canvas->focusedIndex = 0;
        return true;
    });
    ASSERT_TRUE(program.show());
    program.settle();
    EXPECT_FALSE(placed(program, 11).parked);
    // Member 11 covers 48 to 1338, so after the gap member 12 starts at 1346 and 46 points remain
    // before the area's right edge at 1392. Member 13 would start at 2654, far beyond it.
    EXPECT_FALSE(placed(program, 12).parked) << "46 points inside the area";
    EXPECT_TRUE(placed(program, 13).parked);
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.scratchpad().hiddenContainers.count(13) == 1; }) ||
                program.context->spaceMover().isIdentityIssued(program.container(13)));
    const Rect frame = placed(program, 13).frame;
    // A parked member is hidden through its container, not by moving the window off the display;
    // at 1300 wide it still fits into the 1344 of the area.
    EXPECT_GE(frame.minX(), 48);
    EXPECT_LE(frame.maxX(), 1392) << "parked at a frame inside the area";
}

TEST(ScratchpadLayout, TheInnerGapSetsGapsAndTheVerticalInset) {
    ScratchpadProgram program;
    program.setConfig("layout.inner-gap", JSONValue(12));
    program.addMember(11, 400);
    program.addMember(12, 400);
    ASSERT_TRUE(program.show());
    const Placed a = placed(program, 11), b = placed(program, 12);
    // The gap is taken off above and below: 25 + 12 = 37 for the top and 875 - 24 = 851 for the
    // height. The side inset of 48 does not change with it.
    EXPECT_EQ(a.frame.minY(), 37);
    EXPECT_EQ(a.frame.height(), 851);
    EXPECT_EQ(b.frame.minX() - a.frame.maxX(), 12);
    // The strip is 400 + 12 + 400 = 812 wide, so it starts at 48 + 266 = 314.
    EXPECT_EQ(a.frame.minX(), 48 + (1344 - 812) / 2.0);
}

TEST(ScratchpadSlide, EasesOutInAndInOutWithTheBackdropFollowing) {
    ScratchpadSlide show{900, 0, 900, 10, ScratchpadSlide::showSeconds};
    EXPECT_TRUE(show.inward());
    // Begun at 10, the slide is half done 0.14 s later, so a show lasts 0.28 s.
    EXPECT_NEAR(show.progress(10 + 0.14), 0.5, 1e-9);
    // Moving in, the shelf starts fast and slows down: half way through the time, 0.5 cubed =
    // 0.125 of the distance is left, 112.5 points. The backdrop then has 1 - 112.5 / 900 = 0.875
    // of its configured opacity.
    EXPECT_DOUBLE_EQ(show.offset(0.5), 0.125 * 900);
    EXPECT_DOUBLE_EQ(show.backdropAlpha(1, show.offset(0.5)), 0.875);
    EXPECT_DOUBLE_EQ(show.backdropAlpha(0.6, show.offset(0.5)), 0.6 * 0.875);
    ScratchpadSlide hide{0, 900, 900, 10, ScratchpadSlide::hideSeconds};
    EXPECT_FALSE(hide.inward());
    // Moving out is the mirror image, slow at first: at half time just 0.125 of the way is
    // covered. Progress stops at 1 however late it is asked for.
    EXPECT_DOUBLE_EQ(hide.offset(0.5), 0.125 * 900);
    EXPECT_DOUBLE_EQ(hide.progress(11), 1);
    // A reversed slide begun on a taller display runs past this one's height.
    ScratchpadSlide reversed{1200, 0, 900, 0, ScratchpadSlide::showSeconds};
    // Without a lower limit, 1 - 1200 / 900 would give a negative opacity.
    EXPECT_EQ(reversed.backdropAlpha(1, 1200), 0);
}

TEST(ScratchpadSlide, AShowDuringAHideReversesItFromWhereItIs) {
    ScratchpadProgram program;
    program.addMember(11, 600);
    const DisplayInfo display = program.display();
    // Each step with only the work due now: the slide runs as the test advances.
    ASSERT_TRUE(program.now([&](WindowManager& wm) { return wm.showScratchpad(display, nullptr); }));
    EXPECT_DOUBLE_EQ(program.now([](WindowManager& wm) { return wm.scratchpad().slideDY; }), 900) << "out of view";
    program.settle();
    EXPECT_DOUBLE_EQ(program.run([](WindowManager& wm) { return wm.scratchpad().slideDY; }), 0);
    // The offset in the shelf's state and the transform on the container must both come to rest at
    // 0; the second is what places the window on screen.
    EXPECT_EQ(program.context->spaceMover().spaceTransform(program.container(11))->ty, 0);
    program.now([](WindowManager& wm) {
        wm.hideScratchpad(true, true);
        return true;
    });
    // Stops the clock part way through the hide, so that the reversal has a real position to start
    // from.
    program.world.advance(0.15);
    const double midway = program.now([](WindowManager& wm) { return wm.scratchpad().slideDY; });
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 900);
    ASSERT_TRUE(program.now([&](WindowManager& wm) { return wm.showScratchpad(display, nullptr); }));
    EXPECT_DOUBLE_EQ(program.now([](WindowManager& wm) { return wm.scratchpad().slideDY; }), midway)
        << "not restarted from out of view";
    program.settle();
    EXPECT_FALSE(program.logged("scratchpad: hidden")) << "the hide's completion was dropped";
    // Had the dropped completion still run, it would have hidden the shelf after the new show
    // ended.
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.scratchpad().visible() && wm.scratchpad().slideDY == 0; }));
}

TEST(ScratchpadOpacity, ReadAndCycled) {
    // Each row sets a value, then expects what is read back and what one cycle step leads to. The
    // steps run 1, 0.6, 0.3, 0 and round to 1; a value between steps, such as 0.45, goes to the
    // next lower one, 0.3. An unset value reads as 1.
    struct Case {
        std::optional<JSONValue> set;
        double read;
        double next;
    };
    ScratchpadProgram program;
    program.addMember(11, 600);
    for (const auto& c : {Case{std::nullopt, 1, 0.6}, Case{JSONValue(0.6), 0.6, 0.3}, Case{JSONValue(0.3), 0.3, 0},
                          Case{JSONValue(0), 0, 1}, Case{JSONValue(0.45), 0.45, 0.3}}) {
        SCOPED_TRACE(c.read);
        program.setConfig("scratchpad.backdrop-opacity", c.set);
        EXPECT_DOUBLE_EQ(program.run([](WindowManager& wm) { return wm.backdropOpacity(); }), c.read);
        program.run([](WindowManager& wm) {
            wm.cycleScratchpadBackdropOpacity();
            return true;
        });
        EXPECT_DOUBLE_EQ(program.run([](WindowManager& wm) { return wm.backdropOpacity(); }), c.next);
    }
    EXPECT_TRUE(program.logged("INFO  scratchpad: backdrop opacity 0.6"));
    // Written into the configuration file.
    std::ifstream file(program.run([](WindowManager& wm) { return wm.context().configStore().path(); }));
    std::stringstream text;
    text << file.rdbuf();
    // The last row cycles 0.45 to 0.3, so this finds the result of the cycle and not a value the
    // test set itself.
    EXPECT_NE(text.str().find("backdrop-opacity = 0.3"), std::string::npos) << "the last value written";
}

TEST(ScratchpadOpacity, TheEmptyShelfIsOpaqueAndAClearOneLetsClicksThrough) {
    ScratchpadProgram program;
    program.setConfig("scratchpad.backdrop-opacity", JSONValue(0));
    ASSERT_TRUE(program.show());
    program.settle();
    // Finds the backdrop among the program's own windows by number and returns its opacity and
    // whether it ignores the mouse.
    const auto panelState = [&] {
        return program.run([&](WindowManager& wm) {
            const WindowNumber number = wm.context().host().panels().windowNumber(wm.scratchpad().backdrop->panel);
            for (const auto& own : wm.context().host().panels().ownWindows())
                if (own.number == number) return std::make_pair(program.world.panel(number)->window.alpha, own.ignoresMouse);
            // An opacity of -1 can't match either expected pair, so a backdrop that is not found
            // fails the test.
            return std::make_pair(-1.0, true);
        });
    };
    EXPECT_EQ(panelState(), std::make_pair(1.0, false)) << "empty: opaque whatever the setting";
    EXPECT_TRUE(program.run([](WindowManager& wm) { return !wm.scratchpad().backdrop->emptyStateHidden(); }));
    EXPECT_TRUE(program.logged("INFO  scratchpad: shown on 37D8832A members=0"));
    program.addMember(11, 600);
    program.run([](WindowManager& wm) {
        // The shelf is already on screen when the member arrives, so the backdrop's appearance is
        // applied again to take the new count into account.
        wm.applyScratchpadBackdropAppearance();
        return true;
    });
    // With a member present the configured 0 takes effect, and the clear panel must ignore the
    // mouse or it would swallow clicks meant for what lies beneath.
    EXPECT_EQ(panelState(), std::make_pair(0.0, true));
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.scratchpad().backdrop->emptyStateHidden(); }));
}

TEST(ScratchpadShow, AnotherDisplayMovesFloatsByTheOriginsAndTheSameReshapesNothing) {
    ScratchpadProgram program;
    auto inside = program.addMember(21, 500, true);
    auto outside = program.addMember(12, 400, true);
    program.run([&](WindowManager&) {
        inside->lastManagedRect = Rect(100, 100, 500, 400);
        outside->lastManagedRect = Rect(1300, 700, 400, 300);
        return true;
    });
    ASSERT_TRUE(program.show());
    program.settle();
    // Later counts start after the first show, which shapes the containers itself.
    const std::size_t first = program.journalSize();
    ASSERT_TRUE(program.show());
    EXPECT_EQ(program.bridged("SLSBridgedSpaceSetShapeOperation", first), 0u) << "the same display";
    for (const auto& call : program.calls("ax.setAttribute", first))
        EXPECT_EQ(call.find("AXPosition"), std::string::npos) << "no float moved: " << call;

    const DisplayInfo other = program.display("B2B2B2B2-0000");
    const DisplayInfo home = program.display();
    // The shift is the difference between the visible frames' origins: 1440 - 0 across and 125 -
    // 25 = 100 down.
    const double dx = other.visibleFrame.minX() - home.visibleFrame.minX();
    const double dy = other.visibleFrame.minY() - home.visibleFrame.minY();
    program.run([&](WindowManager& wm) { return wm.showScratchpad(other, nullptr); });
    EXPECT_EQ(program.bridged("SLSBridgedSpaceSetShapeOperation", first), 3u) << "both containers and the backdrop's";
    // Lands at (1540, 200), well within display 2's visible frame, so the offset is kept.
    EXPECT_EQ(inside->lastManagedRect, Rect(100 + dx, 100 + dy, 500, 400));
    const Rect moved = *outside->lastManagedRect;
    EXPECT_EQ(moved.size, (Size{400, 300}));
    // 1300 + 1440 = 2740 lies past display 2's right edge at 2720, so this window is centred with
    // its size unchanged.
    EXPECT_DOUBLE_EQ(moved.midX(), other.visibleFrame.midX()) << "it would have fallen outside";
    EXPECT_DOUBLE_EQ(moved.midY(), other.visibleFrame.midY());
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.scratchpad().displayUUID; }),
              std::optional<std::string>("B2B2B2B2-0000"));
}

}  // namespace
}  // namespace kestrune
