/*
 * Drives the window actions of the minimap and the menu on a WindowManager, then compares the
 * tiled order, the floating flags, the log and the simulated world with what is expected. A test
 * builds its own FloatSwitchProgram and reaches the manager through run, which hands back whatever
 * its callback returns. The expected orders all start from the tiles 101, 102, 103, 201, so a
 * change to that starting strip changes the numbers here.
 */
#include "tests/Kestrune/FloatingWindows/FloatSwitchFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "KestruneRules/Groups/GroupID.hpp"

#include <fstream>
#include <sstream>

namespace kestrune {
namespace {

constexpr const char* actionsDisplay8 = "1A2B3C4D";

void floatToTile(FloatSwitchProgram& program, WindowNumber id, std::int64_t slot) {
    program.run([&](WindowManager& wm) {
        wm.minimapFloatToTile(minimapDisplay, id, slot);
        return true;
    });
}

void tileToFloat(FloatSwitchProgram& program, WindowNumber id) {
    program.run([&](WindowManager& wm) {
        wm.minimapTileToFloat(minimapDisplay, id);
        return true;
    });
}

// The tile first lands back at its old index, the from= in the log, and is then moved to the slot
// asked. For 101 and slot 99, the three other tiles leave 3 as the last index, so it ends behind
// 201; for 103 and slot -5 the index becomes 0.
TEST(WindowMenuActions, AFloatDroppedOnTheStripTakesTheSlotAskedClampedToItsLane) {
    struct Case {
        const char* name;
        WindowNumber window;
        std::int64_t slot;
        std::vector<WindowNumber> order;
        const char* line;
    };
    const Case cases[] = {
        {"past the end", 101, 99, {102, 103, 201, 101}, "\u2192 slot 99 (from=0 to=3)"},
        {"before the start", 103, -5, {103, 101, 102, 201}, "\u2192 slot -5 (from=2 to=0)"},
        {"where it lands already", 101, 0, {101, 102, 103, 201}, "\u2192 slot 0 (from=0 to=0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FloatSwitchProgram program;
        tileToFloat(program, c.window);
        EXPECT_TRUE(program.logged("minimap tile\u2192float wid=" + std::to_string(c.window) + " on display " + actionsDisplay8));
        // This check is fatal because a window that is still tiled would be refused by the next
        // call, and the order checks below would then compare a strip nothing had moved.
        ASSERT_TRUE(program.window(c.window)->isFloating());
        floatToTile(program, c.window, c.slot);
        EXPECT_EQ(program.tiled(), c.order);
        // The line keeps both numbers: the slot as asked, such as -5, and the index really used
        // after to=.
        EXPECT_TRUE(program.logged("minimap float\u2192tile wid=" + std::to_string(c.window) + " " + c.line + " on " +
                                   actionsDisplay8));
    }
}

TEST(WindowMenuActions, MinimapActionsOnAWindowInTheWrongStateWarnAndChangeNothing) {
    FloatSwitchProgram program;
    // 101 is still tiled here, so there is no float to drop.
    floatToTile(program, 101, 1);
    EXPECT_TRUE(program.logged("minimap floatToTile: wid=101 not a float on display 1A2B3C4D"));
    tileToFloat(program, 102);
    // The first call floats 102; the second finds it floating already and is the one that warns.
    tileToFloat(program, 102);
    EXPECT_TRUE(program.logged("minimap tileToFloat: wid=102 not a tiled window on display 1A2B3C4D"));
    program.run([](WindowManager& wm) {
        wm.minimapMinimize(minimapDisplay, 102);
        wm.minimapMinimize(minimapDisplay, 999);
        wm.minimapMinimize("CCCCCCCC-0000", 103);
        return true;
    });
    // Three calls are refused, for a float, an unknown window and a display key other than the
    // strip's, yet just two lines carry this prefix.
    EXPECT_EQ(program.loggedCount("minimap minimizeWindow: wid="), 2u);
    // 102 is absent because it was floated above, not because of the minimize calls; 103 keeps its
    // place.
    EXPECT_EQ(program.tiled(), (std::vector<WindowNumber>{101, 103, 201}));

    // A visible tile is minimized through Accessibility; the canvas learns it by itself.
    program.run([](WindowManager& wm) {
        wm.minimapMinimize(minimapDisplay, 103);
        return true;
    });
    EXPECT_TRUE(program.logged("minimap tile\u2192minimize wid=103 on display 1A2B3C4D"));
    EXPECT_TRUE(program.world.window(103).window->minimized);
}

// A member of a live group goes back to its group's lane and keeps no slot of its own.
TEST(WindowMenuActions, AGroupMemberRejoinsItsGroupWithoutASlot) {
    FloatSwitchProgram program;
    program.withCanvas([](WindowManager&, Canvas& canvas) {
        canvas.groupOf = {{102, GroupID("g")}, {103, GroupID("g")}};
        return true;
    });
    // The flag is set directly on the window, so the drop below is the sole minimap action in this
    // test.
    program.window(103)->setFloating(true);
    floatToTile(program, 103, 0);
    EXPECT_FALSE(program.window(103)->isFloating());
    // Slot 0 would have put 103 ahead of 101; the group's place wins and the strip reads as it did
    // at the start.
    EXPECT_EQ(program.tiled(), (std::vector<WindowNumber>{101, 102, 103, 201}));
    EXPECT_FALSE(program.logged("minimap float\u2192tile"));
}

TEST(WindowMenuActions, RuleOverridesWriteTheRuleAndFloatTheWindowAtOnce) {
    FloatSwitchProgram program;
    const auto state = [&](const std::string& title) {
        return program.run([&](WindowManager& wm) { return wm.ruleState("com.example.editor", title); });
    };
    program.run([](WindowManager& wm) {
        wm.applyRuleOverride({101, "com.example.editor", "Editor", "one.md", RuleLevel::window,
                              RuleOverride::Dimension::float_, true});
        return true;
    });
    EXPECT_TRUE(program.logged("menu override float window on bundle=com.example.editor title='one.md' app='Editor'"));
    EXPECT_TRUE(program.window(101)->isFloating());
    // One flag is set for the title named, and the next check shows that another title of the same
    // app stays at the defaults: a window-level override does not spread.
    EXPECT_EQ(state("one.md"), (WindowRuleState{false, false, true, false}));
    EXPECT_EQ(state("two.md"), WindowRuleState{});
    // The rule counts in memory at once, but the file is read only after the clock has moved a
    // second, which leaves time for the write.
    program.world.advance(1);
    std::ifstream file(program.context->configStore().path());
    std::stringstream written;
    written << file.rdbuf();
    // The title is stored as a pattern anchored at its start. Searching for no more than ^one
    // leaves open how the dot in one.md is written.
    EXPECT_NE(written.str().find("^one"), std::string::npos) << written.str();

    // An ignore override only writes; a window that is gone still gets its rule.
    program.run([](WindowManager& wm) {
        wm.applyRuleOverride({102, "com.example.editor", "Editor", "", RuleLevel::app,
                              RuleOverride::Dimension::ignore, false});
        wm.applyRuleOverride({999, "com.example.editor", "Editor", "", RuleLevel::app,
                              RuleOverride::Dimension::float_, true});
        return true;
    });
    EXPECT_TRUE(program.logged("menu override ignore app off bundle=com.example.editor app='Editor'"));
    EXPECT_FALSE(program.window(102)->isFloating());
    // This flag comes from the override sent for 999, a window that does not exist, and it is read
    // through a title no override named, since an app-level rule covers them all.
    EXPECT_TRUE(state("two.md").appFloat);
}

TEST(WindowMenuActions, TheMenuClosesQuitsAndTogglesOneWindow) {
    FloatSwitchProgram program;
    program.run([](WindowManager& wm) {
        wm.menuToggleFloat(102);
        wm.menuToggleFloat(999);
        wm.menuCloseWindow(101);
        wm.menuCloseWindow(999);
        return true;
    });
    EXPECT_TRUE(program.window(102)->isFloating());
    EXPECT_TRUE(program.woken());
    EXPECT_TRUE(program.logged("toggleFloat(menu): wid=999 not on any canvas"));
    EXPECT_TRUE(program.logged("menu close wid=101 'one.md' ok=true"));
    EXPECT_EQ(program.world.window(101).window, nullptr);
    // Closing 999 leaves no line at all, unlike toggling it, which warns.
    EXPECT_EQ(program.loggedCount("menu close"), 1u);

    // With the name emptied, the log line has to fall back to '?'.
    program.world.app(502)->name.clear();
    program.run([](WindowManager& wm) {
        wm.menuQuitApp(201);
        return true;
    });
    EXPECT_TRUE(program.logged("menu quitApp wid=201 '?'"));
    // Quitting is asked by window, 201, but ends the whole application that owns it.
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.context().host().workspace().application(502); }));
}

}  // namespace
}  // namespace kestrune
