#include "tests/Kestrune/Navigation/NavigationFixture.hpp"

namespace kestrune {
namespace {

TEST(WrapRule, WrapsOrClampsAtTheEnds) {
    struct Row {
        std::int64_t current, delta, count;
        bool wrap;
        std::int64_t target;
    };
    for (const Row& row : {Row{0, -1, 4, true, 3}, Row{0, -1, 4, false, 0}, Row{3, 1, 4, true, 0},
                           Row{3, 1, 4, false, 3}, Row{1, 7, 4, true, 0}, Row{1, -9, 4, true, 0},
                           Row{1, 7, 4, false, 3}, Row{2, -1, 4, false, 1}, Row{0, 1, 1, true, 0}})
        EXPECT_EQ(WindowManager::wrappedTarget(row.current, row.delta, row.count, row.wrap), row.target)
            << row.current << " " << row.delta << " of " << row.count << (row.wrap ? " wrapping" : "");
}

TEST(FocusByIndex, MovesOneColumnScrollsToItAndRaisesIt) {
    NavigationProgram program;
    ASSERT_EQ(program.focusedID(displayA), 11u);
    const std::size_t before = program.journalSize();
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.focusByIndex(1); }));

    EXPECT_EQ(program.focusedIndex(displayA), 1);
    EXPECT_EQ(program.canvasOf(displayA)->scrollOffset(), program.focusOffset(displayA));
    EXPECT_TRUE(program.logged("focus index 1: 'todo.md'"));
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.flowAnchorID(); }), std::optional<WindowNumber>(12));
    // Main, focused, raised, then the application made frontmost.
    EXPECT_EQ(program.callsWith("ax.setAttribute", "AXMain", before).size(), 1u);
    EXPECT_EQ(program.callsWith("ax.setAttribute", "AXFocused", before).size(), 1u);
    EXPECT_EQ(program.callsWith("ax.performAction", "AXRaise", before).size(), 1u);
    // The direct path: no coalesced realisation.
    EXPECT_FALSE(program.logged("NATIVENAV"));
    // Every tiled window of the strip stands where the plan put it.
    for (const auto& window : program.canvasOf(displayA)->tiledWindows()) {
        ASSERT_TRUE(window->lastManagedRect) << window->windowID;
        EXPECT_EQ(program.world.window(window->windowID).window->frame, *window->lastManagedRect) << window->windowID;
    }
}

TEST(FocusByIndex, WrapsOnlyUnlessExplicitlyOff) {
    struct Row {
        const char* config;
        std::int64_t landed;
        bool changed;
    };
    for (const Row& row : {Row{"", 0, true}, Row{"[scrolling]\nwrap-at-ends = \"no\"\n", 0, true},
                           Row{"[scrolling]\nwrap-at-ends = false\n", 1, false}}) {
        NavigationProgram program(row.config);
        program.run([](WindowManager& wm) { return wm.focusByIndex(1); });
        EXPECT_EQ(program.run([](WindowManager& wm) { return wm.focusByIndex(1); }), row.changed) << row.config;
        EXPECT_EQ(program.focusedIndex(displayA), row.landed) << row.config;
    }
}

TEST(FocusByIndex, AStripWithNothingTiledAnswersFalseAndChangesNothing) {
    NavigationProgram program;
    const auto anchor = program.run([](WindowManager& wm) { return wm.flowAnchorID(); });
    EXPECT_FALSE(program.run([](WindowManager& wm) {
        auto canvas = wm.currentCanvas(*displayInfoForUUID(wm.context().displayModel(), displayA))->first;
        canvas->lastReconciledAt = wm.context().host().processInfo().uptime();
        for (const auto& window : canvas->windows) window->setFloating(true);
        return wm.focusByIndex(1);
    }));
    EXPECT_FALSE(program.logged("focus index"));
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.flowAnchorID(); }), anchor);
}

TEST(FocusWindowAtIndex, FocusesTheNthWindowOrSaysThereIsNone) {
    NavigationProgram program;
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.focusWindowAtIndex(2); }));
    EXPECT_EQ(program.focusedID(displayA), 12u);
    EXPECT_TRUE(program.logged("focus window 2 (index 1): 'todo.md'"));
    // Focused already and nothing moved: no visible change.
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.focusWindowAtIndex(2); }));
    for (std::int64_t n : {0, 3}) {
        EXPECT_FALSE(program.run([n](WindowManager& wm) { return wm.focusWindowAtIndex(n); }));
        EXPECT_TRUE(program.logged("focus window " + std::to_string(n) + ": no such window (2 in strip)"));
    }
}

// A window the strip did not know yet is taken in by the command's reconcile;
// the command itself places nothing, so a refresh is asked for at once. When
// the keyboard is already on that window, the refresh follows it.
TEST(FocusWindowAtIndex, AWindowTheReconcileTakesInIsLeftToARefresh) {
    for (const bool keyboardOnIt : {false, true}) {
        NavigationProgram program;
        sim::WindowState third;
        third.id = 13;
        third.title = "third.md";
        third.frame = Rect{100, 100, 500, 500};
        struct Asked {
            bool taken = false, refresh = false, syncsFocus = false;
        };
        const Asked asked = program.run([&](WindowManager& wm) {
            wm.refreshing.refreshDeadline.reset();
            if (wm.refreshing.refreshWork) wm.refreshing.refreshWork->cancel();
            // Opened under the command, before its notice can ask for anything.
            if (!program.world.openWindow(501, third)) return Asked{};
            if (keyboardOnIt && !(program.world.setFocusedWindow(501, 13) && program.world.activate(501)))
                return Asked{};
            wm.focusWindowAtIndex(9);
            const auto canvas = wm.currentCanvas(*displayInfoForUUID(wm.context().displayModel(), displayA))->first;
            return Asked{canvas->containsWindow(13), wm.refreshing.refreshDeadline.has_value(),
                         wm.refreshing.refreshSyncsFocus};
        });
        EXPECT_TRUE(program.logged("focus window 9: no such window (3 in strip)")) << keyboardOnIt;
        EXPECT_TRUE(asked.taken) << keyboardOnIt;
        EXPECT_TRUE(asked.refresh) << keyboardOnIt;
        EXPECT_EQ(asked.syncsFocus, keyboardOnIt);
        if (keyboardOnIt) {
            program.run([](WindowManager& wm) {
                wm.runScheduledRefresh();
                return true;
            });
            EXPECT_EQ(program.focusedID(displayA), 13u);
        }
        // Without a change the command asks for nothing.
        EXPECT_FALSE(program.run([](WindowManager& wm) {
            wm.refreshing.refreshDeadline.reset();
            wm.focusWindowAtIndex(9);
            return wm.refreshing.refreshDeadline.has_value();
        })) << keyboardOnIt;
    }
}

// The reconcile finds an application shown again before its notice arrives:
// its windows keep their places in the list but are tiled now, and the
// command places nothing, so it asks for the refresh that does.
TEST(FocusWindowAtIndex, AnApplicationFoundShownAgainIsLeftToARefresh) {
    NavigationProgram program;
    ASSERT_TRUE(program.world.hide(501));
    program.refresh();
    ASSERT_TRUE(program.canvasOf(displayA)->tiledWindows().empty());
    const bool asked = program.run([&](WindowManager& wm) {
        wm.refreshing.refreshDeadline.reset();
        if (wm.refreshing.refreshWork) wm.refreshing.refreshWork->cancel();
        if (!program.world.unhide(501)) return false;
        wm.focusWindowAtIndex(9);
        return wm.refreshing.refreshDeadline.has_value();
    });
    EXPECT_TRUE(program.logged("focus window 9: no such window (2 in strip)"));
    EXPECT_TRUE(asked);
}

}  // namespace
}  // namespace kestrune
