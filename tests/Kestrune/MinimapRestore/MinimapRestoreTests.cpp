#include "tests/Kestrune/MinimapRestore/MinimapRestoreFixture.hpp"

#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"

namespace kestrune {
namespace {

using Order = std::vector<WindowNumber>;

// The un-minimise lands a quarter second after it is written, so the first
// attempts find nothing tiled and the placement waits for it.
TEST(MinimapRestore, ADropLandsBeforeTheWindowThatHeldThePosition) {
    struct Case {
        const char* name;
        bool recordFirst;
        std::int64_t slot;
        Order expected;
    };
    const Case cases[] = {
        {"slot 2, adopted last", false, 2, {101, 102, 201, 103, 104, 105}},
        {"slot 2, adopted first", true, 2, {101, 102, 201, 103, 104, 105}},
        {"slot 0, adopted last", false, 0, {201, 101, 102, 103, 104, 105}},
        {"slot 5, just past the end", true, 5, {101, 102, 103, 104, 105, 201}},
        {"slot 40, far past the end", true, 40, {101, 102, 103, 104, 105, 201}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestoreProgram program;
        program.recordAt(c.recordFirst);
        ASSERT_EQ(program.tiled(), (Order{101, 102, 103, 104, 105}));
        const std::uint64_t generation = program.generation();
        program.restore(c.slot, false);

        const auto retries = program.retriesUntil(c.expected);
        ASSERT_TRUE(retries.has_value()) << "not placed within 7 attempts";
        EXPECT_GT(*retries, 0) << "the window cannot be tiled before the un-minimise lands";
        EXPECT_EQ(program.focused(), 201u);
        EXPECT_EQ(program.world.keyWindow(), 201u);
        EXPECT_FALSE(program.world.window(201).window->minimized);
        EXPECT_TRUE(program.logged("INFO  minimap restore MINIMIZED wid=201 → slot " + std::to_string(c.slot) +
                                   " on display 1A2B3C4D: 'draft'"));
        EXPECT_EQ(program.generation(), generation + 1);
        EXPECT_TRUE(program.woken());
        program.run([](WindowManager& wm) {
            EXPECT_EQ(wm.flowAnchorID(), 201u);
            EXPECT_EQ(wm.model.activeDesktopKey, (SpaceKey{minimapDisplay, 1}));
            return true;
        });
        EXPECT_EQ(program.tiled(), c.expected) << "later refreshes keep the place";
    }
}

// No position asked, a live group, or a position it already has: the window
// is focused where the reconcile pass put it and nothing else moves.
TEST(MinimapRestore, WithoutAMoveTheWindowIsFocusedWhereItLands) {
    struct Case {
        const char* name;
        bool recordFirst;
        std::int64_t slot;
        bool atEnd;
        std::optional<WindowNumber> groupedWith;
        Order expected;
        const char* line;
    };
    const char* plain = "INFO  minimap restore MINIMIZED wid=201 on display 1A2B3C4D: 'draft'";
    const char* slot1 = "INFO  minimap restore MINIMIZED wid=201 → slot 1 on display 1A2B3C4D: 'draft'";
    const Case cases[] = {
        {"a click, adopted first", true, 3, true, std::nullopt, {201, 101, 102, 103, 104, 105}, plain},
        {"a click, adopted last", false, 0, true, std::nullopt, {101, 102, 103, 104, 105, 201}, plain},
        {"a live group member", false, 1, false, 105, {101, 102, 103, 104, 105, 201}, slot1},
        {"already in place", true, 0, false, std::nullopt, {201, 101, 102, 103, 104, 105},
         "INFO  minimap restore MINIMIZED wid=201 → slot 0 on display 1A2B3C4D: 'draft'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestoreProgram program;
        program.recordAt(c.recordFirst);
        if (c.groupedWith)
            program.withCanvas([&](WindowManager&, Canvas& canvas) {
                canvas.groupOf[201] = GroupID("pair");
                canvas.groupOf[*c.groupedWith] = GroupID("pair");
                return true;
            });
        program.restore(c.slot, c.atEnd);
        ASSERT_TRUE(program.retriesUntil(c.expected).has_value());
        program.world.runUntilIdle();
        EXPECT_EQ(program.tiled(), c.expected);
        EXPECT_EQ(program.focused(), 201u);
        EXPECT_EQ(program.world.keyWindow(), 201u);
        EXPECT_TRUE(program.logged(c.line));
        const double offset = program.withCanvas([](WindowManager& wm, Canvas& canvas) {
            const double stored = canvas.scrollOffset();
            const auto display = displayInfoForUUID(wm.context().displayModel(), minimapDisplay);
            wm.scrollToFocus(canvas, *display);
            return stored - canvas.scrollOffset();
        });
        EXPECT_EQ(offset, 0.0) << "scrolled to the window";
    }
}

// The window that held the position decides, not the number: the strip may
// change while the un-minimise is on its way.
TEST(MinimapRestore, TheWindowThatHeldThePositionDecidesWhenTheStripChanges) {
    RestoreProgram program;
    program.restore(2, false);
    program.now([](WindowManager& wm) {
        const auto display = displayInfoForUUID(wm.context().displayModel(), minimapDisplay);
        auto& windows = wm.currentCanvas(*display)->first->windows;
        std::rotate(windows.begin(), windows.begin() + 4, windows.begin() + 5);
    });
    ASSERT_EQ(program.tiled(), (Order{105, 101, 102, 103, 104}));
    EXPECT_TRUE(program.retriesUntil({105, 101, 102, 201, 103, 104}).has_value());
}

// An application hidden since the window was minimised is shown again with it.
TEST(MinimapRestore, AHiddenApplicationIsUnhidden) {
    RestoreProgram program;
    program.world.app(502)->hidden = true;
    program.restore(1, false);
    EXPECT_TRUE(program.retriesUntil({101, 201, 102, 103, 104, 105}).has_value());
    EXPECT_FALSE(program.world.app(502)->hidden);
    EXPECT_EQ(program.focused(), 201u);
}

// A group whose other member is not on the canvas is no live group: the drop moves the window.
TEST(MinimapRestore, AGroupWithoutAnotherPresentMemberDoesNotHoldTheWindow) {
    RestoreProgram program;
    program.withCanvas([](WindowManager&, Canvas& canvas) {
        canvas.groupOf[201] = GroupID("pair");
        canvas.groupOf[999] = GroupID("pair");
        return true;
    });
    program.restore(1, false);
    EXPECT_TRUE(program.retriesUntil({101, 201, 102, 103, 104, 105}).has_value());
}

// Positions count within the active lane, and the window stays in its own lane.
TEST(MinimapRestore, WithSeveralLanesPositionsCountWithinTheActiveLane) {
    // Strips are available from macOS 27 on.
    std::string scenario = minimapRestoreScenario;
    scenario.insert(scenario.find('{') + 1, R"( "os": { "major": 27 },)");
    RestoreProgram program(scenario);
    const LaneID top = LaneID::defaultLane();
    const LaneID bottom("bottom");
    program.withCanvas([&](WindowManager& wm, Canvas& canvas) {
        canvas.lanesEnabled = true;
        canvas.laneOrder = {top, bottom};
        for (WindowNumber id : {101u, 102u, 103u}) canvas.laneOf[id] = top;
        for (WindowNumber id : {104u, 105u, 201u}) canvas.laneOf[id] = bottom;
        canvas.focusedIndex = 3;
        pack(canvas, currentLayoutConfiguration(wm.settings()), wm.context().logger());
        return true;
    });
    ASSERT_EQ(program.withCanvas([](WindowManager&, Canvas& canvas) { return canvas.activeLane(); }), bottom);
    program.restore(1, false);
    ASSERT_TRUE(program.retriesUntil({101, 102, 103, 104, 201, 105}).has_value());
    EXPECT_EQ(program.withCanvas([](WindowManager&, Canvas& canvas) { return canvas.lane(201); }), bottom);
    EXPECT_EQ(program.focused(), 201u);
}

TEST(MinimapRestore, AWindowThatIsNotMinimisedIsReported) {
    RestoreProgram program;
    const std::size_t first = program.journalSize();
    program.run([](WindowManager& wm) {
        wm.minimapRestoreMinimized(minimapDisplay, 101, 2, false);
        wm.minimapRestoreMinimized(minimapDisplay, 999, 0, true);
        wm.minimapRestoreMinimized("CCCCCCCC-0000", 201, 0, true);
        return true;
    });
    EXPECT_TRUE(program.logged("WARN  minimap restoreMinimized: wid=101 not minimized on display 1A2B3C4D"));
    EXPECT_TRUE(program.logged("WARN  minimap restoreMinimized: wid=999 not minimized on display 1A2B3C4D"));
    EXPECT_EQ(program.loggedCount("minimap restore"), 2u) << "an unknown display is not even reported";
    EXPECT_TRUE(program.woken()) << "the wake comes first";
    EXPECT_EQ(program.generation(), 0u);
    EXPECT_EQ(program.count("ax.setAttribute", first), 0u);
    EXPECT_EQ(program.tiled(), (Order{101, 102, 103, 104, 105}));
    EXPECT_TRUE(program.world.window(201).window->minimized);
}

// An application that ignores the un-minimise: seven attempts 0.08 s apart,
// then nothing more, and nothing logged after the restore's own line.
TEST(MinimapRestore, AWindowThatNeverComesBackEndsTheAttemptsSilently) {
    RestoreProgram program;
    program.fault("ax.setAttribute", {{"attribute", "AXMinimized"}}, "refuse:silent");
    const std::size_t first = program.context->logger().tailSnapshot().size();
    program.restore(2, false);
    program.world.advance(2.0);

    // The restore's own pass and the first attempt share the start.
    const std::vector<double> reads = program.minimizedReads();
    ASSERT_EQ(reads.size(), 7u);
    for (std::size_t i = 0; i < reads.size(); ++i)
        EXPECT_NEAR(reads[i], static_cast<double>(i) * WindowManager::restorePlacementRetrySeconds, 1e-6) << i;
    const auto lines = program.context->logger().tailSnapshot();
    for (std::size_t i = first; i < lines.size(); ++i) {
        if (lines[i].find("INFO  reconcile: space=1 ") != std::string::npos) continue;
        EXPECT_NE(lines[i].find("INFO  minimap restore MINIMIZED wid=201"), std::string::npos) << lines[i];
    }
    EXPECT_EQ(program.tiled(), (Order{101, 102, 103, 104, 105}));
    EXPECT_TRUE(program.window(201)->minimized);

    // Once the chain has ended a late un-minimise stays where the pass puts it.
    program.world.window(201).window->minimized = false;
    program.run([](WindowManager& wm) {
        wm.refresh(true, true, std::nullopt);
        return true;
    });
    EXPECT_EQ(program.tiled(), (Order{101, 102, 103, 104, 105, 201}));
}

// A manager gone before the retry comes does nothing.
TEST(MinimapRestore, ARetryHoldsTheManagerWeakly) {
    RestoreProgram program;
    program.restore(2, false);
    program.now([](WindowManager&) {});
    program.onLane([&] {
        program.manager.reset();
        return true;
    });
    // The sanitizers catch a retry that reaches the gone manager.
    program.world.advance(1.0);
}

}  // namespace
}  // namespace kestrune
