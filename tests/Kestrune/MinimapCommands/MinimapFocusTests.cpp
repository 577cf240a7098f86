/*
 * Drives the minimap's window commands: focusing by strip position or window number, focusing or
 * restoring a float, and unhiding an application. Successes are checked on both sides, in the
 * manager's focus state and in the simulated world's key window or flags. Refusals are checked
 * just as closely, because a command may wake the minimap before it finds that it cannot apply.
 */
#include "tests/Kestrune/MinimapCommands/MinimapCommandsFixture.hpp"
#include "tests/Kestrune/Snooze/PlantedSnooze.hpp"

#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"

namespace kestrune {
namespace {

TEST(MinimapFocus, AClickOnAPositionFocusesAndScrollsToIt) {
    MinimapProgram program;
    const double before = program.withCanvas([](WindowManager&, Canvas& canvas) { return canvas.scrollOffset(); });
    const std::uint64_t generation = program.generation();
    // Fetched before the callback, because window() enters run itself.
    const AXElement draft = program.window(201)->element;
    program.run([&](WindowManager& wm) {
        // The snooze is planted on the very window about to be chosen, so its absence afterwards
        // shows that the choice counts as activity for that window.
        plantSnooze(wm, draft, true);
        // Positions count from 0 in strip order 101, 102, 103, 201, so 3 is the draft.
        wm.minimapSelect(minimapDisplay, 3);
        return true;
    });
    EXPECT_EQ(program.focused(), 201u);
    EXPECT_TRUE(program.logged("minimap focus index 3 on display 1A2B3C4D-5555: 'draft'"));
    // The scenario's four windows are 700 wide on a display of 1440, so the last one is out of
    // view until the strip scrolls.
    EXPECT_NE(program.withCanvas([](WindowManager&, Canvas& canvas) { return canvas.scrollOffset(); }), before);
    EXPECT_EQ(program.generation(), generation + 1);
    EXPECT_EQ(program.world.keyWindow(), 201u);
    EXPECT_TRUE(program.woken());
    program.run([&](WindowManager& wm) {
        EXPECT_FALSE(wm.snoozes().hasQuietRecord(draft.pid)) << "the selection reached the snooze";
        EXPECT_EQ(wm.flowAnchorID(), 201u);
        EXPECT_EQ(wm.model.activeDesktopKey, (SpaceKey{minimapDisplay, 1}));
        return true;
    });

    // Positions outside the strip, and displays without a canvas, do nothing.
    for (const std::int64_t index : {-1, 4}) {
        program.run([&](WindowManager& wm) {
            wm.minimapSelect(minimapDisplay, index);
            wm.minimapSelect("CCCCCCCC-0000", 0);
            return true;
        });
        EXPECT_EQ(program.loggedCount("minimap focus index"), 1u) << index;
        EXPECT_EQ(program.focused(), 201u);
    }
}

// With two lanes a position counts within the active lane, not the whole strip.
TEST(MinimapFocus, APositionCountsWithinTheActiveLane) {
    MinimapProgram program;
    const LaneID top = LaneID::defaultLane();
    const LaneID bottom("bottom");
    program.withCanvas([&](WindowManager& wm, Canvas& canvas) {
        canvas.lanesEnabled = true;
        canvas.laneOrder = {top, bottom};
        for (WindowNumber id : {101u, 102u}) canvas.laneOf[id] = top;
        for (WindowNumber id : {103u, 201u}) canvas.laneOf[id] = bottom;
        // The index runs over the whole strip, so 2 is window 103 and the bottom lane becomes
        // active. Position 1 of that lane is 201; counted over the strip it would be 102.
        canvas.focusedIndex = 2;
        // Lanes and focus were written directly into the canvas, so the layout is computed again
        // before the command uses it.
        pack(canvas, currentLayoutConfiguration(wm.settings()), wm.context().logger());
        return true;
    });
    program.run([](WindowManager& wm) {
        wm.minimapSelect(minimapDisplay, 1);
        return true;
    });
    EXPECT_EQ(program.focused(), 201u);
}

// A tab drag holding the canvas, a window that is not tiled there, and a
// record that is not the one expected: false, and the focus stays.
TEST(MinimapFocus, AFocusThatCannotApplyAnswersFalse) {
    // `stranger` passes a different record as the expected one; `held` puts a tab drag on the
    // canvas during the call.
    struct Case {
        const char* name;
        WindowNumber window;
        bool stranger;
        bool held;
    };
    const Case cases[] = {
        {"held by a tab drag", 102, false, true},
        {"not on the canvas", 999, false, false},
        {"another record", 102, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MinimapProgram program;
        // Same process, element and window number as the real record for 102, but a separate
        // object. A refusal therefore means that the record itself is compared, not its numbers.
        const auto stranger = ManagedWindow::create(program.window(102)->app, AXElement{501, 2, 0}, 102, "", 700);
        const auto before = program.focused();
        EXPECT_FALSE(program.run([&](WindowManager& wm) {
            // Set and reset within one run, so the hold covers just this call and does not affect
            // the checks below.
            if (c.held) wm.tileHosting.tabDrag = TabDragHold{501, {SpaceKey{minimapDisplay, 1}}};
            const bool focused = wm.minimapFocusIndex(minimapDisplay, c.window, c.stranger ? stranger.get() : nullptr,
                                                      true);
            wm.tileHosting.tabDrag.reset();
            return focused;
        }));
        EXPECT_EQ(program.focused(), before);
        // Unlike an out-of-range Desktop choice, a refused focus does not advance the selection
        // count.
        EXPECT_EQ(program.generation(), 0u);
        EXPECT_FALSE(program.logged("minimap focus index"));
        // This fixes the order of the checks: the hold is tested before the wake, the window and
        // its record after it.
        EXPECT_EQ(program.woken(), !c.held) << "a held canvas is not even woken";
    }
    // The record itself is accepted.
    MinimapProgram program;
    // Kept in a shared pointer because the command receives only a raw one.
    const auto own = program.window(102);
    EXPECT_TRUE(program.run([&](WindowManager& wm) { return wm.minimapFocusIndex(minimapDisplay, 102, own.get(), true); }));
    EXPECT_EQ(program.focused(), 102u);
}

TEST(MinimapFocus, TheNavigationWakeFollowsItsSetting) {
    struct Case {
        const char* config;
        bool wakes;
    };
    // Only a boolean false turns the wake off. A missing key and a value of the wrong type, such
    // as the string "no", both leave it on.
    const Case cases[] = {
        {"", true},
        {"[minimap]\nwake-on-navigation = false\n", false},
        {"[minimap]\nwake-on-navigation = true\n", true},
        {"[minimap]\nwake-on-navigation = \"no\"\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        MinimapProgram program(c.config);
        program.run([](WindowManager& wm) {
            wm.minimapSelect(minimapDisplay, 1);
            return true;
        });
        EXPECT_EQ(program.woken(), c.wakes);
    }
}

TEST(MinimapFocus, AFloatChipFocusesItsWindowOrReportsItMissing) {
    MinimapProgram program;
    // All windows start out tiled, so 201 has to be made a float before its chip can be used.
    program.window(201)->setFloating(true);
    const auto publications = [&] { return program.run([](WindowManager& wm) { return wm.collaborators.minimap->publications; }); };
    const int before = publications();
    program.run([](WindowManager& wm) {
        // 101 is on the canvas but tiled and 999 is not there at all; both get the same warning
        // and publish nothing.
        wm.minimapFocusFloat(minimapDisplay, 101, nullptr);
        wm.minimapFocusFloat(minimapDisplay, 999, nullptr);
        return true;
    });
    EXPECT_TRUE(program.logged("WARN  minimap focusFloat: wid=101 not a float on display 1A2B3C4D"));
    EXPECT_TRUE(program.logged("WARN  minimap focusFloat: wid=999 not a float on display 1A2B3C4D"));
    EXPECT_EQ(publications(), before);

    // Taken after the two refusals, so the single step counted below belongs to the successful
    // focus.
    const std::uint64_t generation = program.generation();
    program.run([](WindowManager& wm) {
        wm.minimapFocusFloat(minimapDisplay, 201, nullptr);
        return true;
    });
    EXPECT_TRUE(program.logged("minimap focus FLOAT wid=201 on display 1A2B3C4D: 'draft'"));
    EXPECT_GT(publications(), before);
    EXPECT_EQ(program.world.keyWindow(), 201u);
    EXPECT_EQ(program.generation(), generation + 1);

    // A minimised float is restored instead.
    program.world.window(201).window->minimized = true;
    // The manager's record is set by hand along with the world's window, because no refresh runs
    // in between to carry the state over.
    program.window(201)->minimized = true;
    program.run([](WindowManager& wm) {
        wm.minimapFocusFloat(minimapDisplay, 201, nullptr);
        return true;
    });
    EXPECT_TRUE(program.logged("INFO  minimap restore MINIMIZED wid=201 on display 1A2B3C4D: 'draft'"));
    EXPECT_FALSE(program.world.window(201).window->minimized);
    // Still the one line from the first focus: a restore logs its own line and not a focus as
    // well.
    EXPECT_EQ(program.loggedCount("minimap focus FLOAT"), 1u);
}

TEST(MinimapFocus, UnhidingAnApplicationNeedsAHiddenWindowOfIt) {
    MinimapProgram program;
    // Drafts is running and has a window here, but that window is not hidden, so there is nothing
    // to unhide.
    program.run([](WindowManager& wm) {
        wm.minimapUnhideApp(minimapDisplay, 502);
        return true;
    });
    EXPECT_TRUE(program.logged("WARN  minimap unhideApp: pid=502 has no hidden window on display 1A2B3C4D"));
    EXPECT_TRUE(program.woken()) << "the wake comes first";

    // Application and window record must agree: the command looks for a hidden window on the
    // canvas, and the result is read from the application.
    program.world.app(502)->hidden = true;
    program.window(201)->hiddenByApp = true;
    program.run([](WindowManager& wm) {
        // Leftovers of a navigation towards Editor's 101. If they outlived the command, a late
        // raise could compete with the application being unhidden.
        wm.focus.navCoalesced = 3;
        wm.focus.navPendingRaiseWID = 101;
        FocusRaiseIntent intent;
        intent.windowID = 101;
        intent.pid = 501;
        // The current generation makes the intent a live one, so it is not dropped merely for
        // being out of date.
        intent.generation = wm.focus.focusPinGeneration;
        wm.focus.focusRaiseIntent = intent;
        wm.minimapUnhideApp(minimapDisplay, 502);
        EXPECT_FALSE(wm.focus.focusRaiseIntent) << "the intent is cleared";
        EXPECT_EQ(wm.focus.navCoalesced, 0);
        EXPECT_EQ(wm.focus.navPendingRaiseWID, std::nullopt);
        return true;
    });
    EXPECT_TRUE(program.logged("minimap unhide APP pid=502 on display 1A2B3C4D: 'Drafts'"));
    EXPECT_FALSE(program.world.app(502)->hidden);
}

}  // namespace
}  // namespace kestrune
