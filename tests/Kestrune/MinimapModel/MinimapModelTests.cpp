/*
 * Checks the MinimapState the window manager builds for one display: extents, item widths, titles,
 * axis, focus and lanes. Tests put windows straight onto the current canvas with onStrip, then
 * either build a fresh model through MinimapModelProgram::model or publish one and read it back
 * from minimapPublication.lastMinimapState. Limits, float flags and the flow anchor have to be set
 * before the model is built, because the returned state does not follow later changes. Title
 * timing is driven by advancing the program's own world clock.
 */
#include "tests/Kestrune/MinimapModel/MinimapModelProgram.hpp"
#include "tests/Kestrune/Reconcile/StripFixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace kestrune {
namespace {

// Ten points off each side turn a 1440-point width into the 1420-point viewport expected below.
constexpr const char* gapsOf10 = "[layout]\nouter-gap-horizontal = 10\nouter-gap-vertical = 10\n";

// A window of the editor (pid 501) or of an application without a name.
std::shared_ptr<ManagedWindow> onStrip(MinimapModelProgram& program, WindowNumber id, std::uint64_t element, double x,
                                       double width, bool named = true) {
    // The caller's x is stored as it is, so callers pass positions that already suit the strip
    // they want. Pid 501 has to be in the scenario, as the result of the lookup is dereferenced
    // directly.
    return program.run([&](WindowManager& wm) {
        RunningApp app = named ? *program.host->workspace().application(501) : RunningApp{};
        if (!named) app.pid = 777;
        auto window = ManagedWindow::create(app, AXElement{app.pid, element, 0}, id, "", width);
        window->canvasX = x;
        wm.currentCanvas(*displayInfoForUUID(wm.context().displayModel(), stripDisplayUUID))->first->windows.push_back(window);
        return window;
    });
}

// Counts over everything the call log holds, setup included, so callers compare two readings
// instead of expecting an absolute number.
std::size_t titleReads(const MinimapModelProgram& program) {
    const auto reads = program.calls("ax.copyAttribute");
    return static_cast<std::size_t>(
        std::count_if(reads.begin(), reads.end(), [](const std::string& call) { return call.find("AXTitle") != std::string::npos; }));
}

TEST(MinimapModel, AnEmptyStripFillsTheDisplayAndCountsNothing) {
    MinimapModelProgram program(gapsOf10, stripScenario);
    const MinimapState state = program.model(stripDisplayUUID);
    EXPECT_EQ(state.viewportWidth, 1420);
    EXPECT_GE(state.contentExtent, 1440);
    EXPECT_EQ(state.count, 0);
    EXPECT_TRUE(state.items.empty());
    EXPECT_FALSE(state.focusedID);
    EXPECT_EQ(state.spaceKey, (SpaceKey{stripDisplayUUID, 1}));
    EXPECT_EQ(state.axis, Axis::horizontal);
}

TEST(MinimapModel, ItemsTakeClampedWidthsAndTheStripsEndWidensTheContent) {
    MinimapModelProgram program(gapsOf10, stripScenario);
    // The requested widths lie outside the limits: 100 against a minimum of 300, 5000 against a
    // maximum of 2400. The second window starts at 10 + 300 + 10 = 320, which already allows for
    // its neighbour's raised width.
    auto narrow = onStrip(program, 101, 1, 10, 100);
    narrow->minMain = 300;
    auto wide = onStrip(program, 102, 2, 320, 5000, false);
    wide->maxMain = 2400;
    const MinimapState state = program.model(stripDisplayUUID);
    ASSERT_EQ(state.items.size(), 2u);
    EXPECT_EQ(state.items[0].width, 300) << "raised to its minimum";
    EXPECT_EQ(state.items[1].width, 2400) << "lowered to its maximum";
    EXPECT_EQ(state.items[0].appName, "Editor");
    EXPECT_EQ(state.items[1].appName, "Window") << "an application without a name";
    EXPECT_EQ(state.count, 2);
    EXPECT_GE(state.contentOrigin + state.contentExtent, 320 + 2400);
    EXPECT_EQ(state.focusedID, std::optional<WindowNumber>(101));
    EXPECT_TRUE(state.items[0].isFocused);
    EXPECT_TRUE(state.items[0].stackInView);
}

// Models are built at 0, 1.5 and 2.1 seconds. The first reads the title, the second is inside the
// interval and reuses it, the third (1.5 + 0.6) is past it and reads again.
TEST(MinimapModel, ATitleIsReadAtMostOncePerWindowEveryTwoSeconds) {
    MinimapModelProgram program("", stripScenario);
    onStrip(program, 101, 1, 0, 700);
    const std::size_t before = titleReads(program);
    EXPECT_EQ(program.model(stripDisplayUUID).items.at(0).title, "one.md");
    EXPECT_EQ(titleReads(program), before + 1);
    program.world.advance(1.5);
    program.model(stripDisplayUUID);
    EXPECT_EQ(titleReads(program), before + 1) << "read 1.5 s ago";
    program.world.advance(0.6);
    program.model(stripDisplayUUID);
    EXPECT_EQ(titleReads(program), before + 2);
}

TEST(MinimapModel, PortraitDisplaysGetAVerticalMinimapUnlessTurnedOff) {
    struct Row {
        const char* config;
        Axis display;
        Axis expected;
    };
    // The first row shows that an absent setting counts as on, the last that the setting leaves a
    // horizontal display alone.
    for (const Row& row : {Row{"", Axis::vertical, Axis::vertical},
                           Row{"[minimap]\nvertical-for-portrait = true\n", Axis::vertical, Axis::vertical},
                           Row{"[minimap]\nvertical-for-portrait = false\n", Axis::vertical, Axis::horizontal},
                           Row{"[minimap]\nvertical-for-portrait = true\n", Axis::horizontal, Axis::horizontal}}) {
        MinimapModelProgram program(row.config, stripScenario);
        const MinimapState state = program.run([&](WindowManager& wm) {
            auto [canvas, display] = *wm.currentCanvas(*displayInfoForUUID(wm.context().displayModel(), stripDisplayUUID));
            // Changed on the copy held by the structured binding, so one scenario serves both
            // axes.
            display.mainAxis = row.display;
            return wm.buildMinimapModel(*canvas, display, false, false);
        });
        EXPECT_EQ(state.axis, row.expected) << row.config;
    }
}

// An anchor found on the canvas, even a floating one, becomes the focus and makes the display
// active. One that is not there leaves the canvas's own focused tiled window as the focus, and the
// display counts as inactive.
TEST(MinimapModel, TheAnchorDecidesTheFocusAndTheActiveDisplay) {
    MinimapModelProgram program("", stripScenario);
    onStrip(program, 101, 1, 0, 700);
    auto floating = onStrip(program, 102, 2, 0, 700);
    floating->setFloating(true);

    program.run([](WindowManager& wm) {
        wm.setFlowAnchorID(102);
        return true;
    });
    MinimapState state = program.model(stripDisplayUUID);
    EXPECT_EQ(state.focusedID, std::optional<WindowNumber>(102)) << "the anchor is a float of this canvas";
    EXPECT_TRUE(std::none_of(state.items.begin(), state.items.end(), [](const MinimapItem& i) { return i.isFocused; }));
    ASSERT_EQ(state.floats.size(), 1u);
    EXPECT_TRUE(state.floats[0].isFocused);
    EXPECT_TRUE(state.isActiveDisplay);

    program.run([](WindowManager& wm) {
        wm.setFlowAnchorID(999);
        return true;
    });
    state = program.model(stripDisplayUUID);
    EXPECT_EQ(state.focusedID, std::optional<WindowNumber>(101)) << "its own focused tiled window";
    EXPECT_FALSE(state.isActiveDisplay);
}

// Compares three kinds of publication on one canvas: a tick reuses the stored title, a navigation
// reuses the stored float chips and moves their mark, an ordinary one reads the title again. The
// ordinary one has to come first, as the other two draw on the state it leaves.
TEST(MinimapModel, TicksKeepThePreviousTextsAndNavigationsMoveTheFloatMark) {
    // Kept on screen past the fade delay: a hidden minimap takes no publication.
    MinimapModelProgram program("[minimap]\nalways-show = true\n", stripScenario);
    auto tiled = onStrip(program, 101, 1, 0, 700);
    auto first = onStrip(program, 102, 2, 0, 700);
    auto second = onStrip(program, 103, 3, 0, 700);
    first->setFloating(true);
    second->setFloating(true);
    // Calls publishMinimap directly, past the deferral that requestMinimapPublish applies, so the
    // stored state can be read in the same run. at() throws if nothing was stored, which exposes a
    // dropped publication.
    const auto publish = [&](bool tick, bool navigation) {
        return program.run([&](WindowManager& wm) {
            auto [canvas, display] = *wm.currentCanvas(*displayInfoForUUID(wm.context().displayModel(), stripDisplayUUID));
            wm.publishMinimap(*canvas, display, tick, navigation);
            return wm.minimapPublication.lastMinimapState.at(stripDisplayUUID).second;
        });
    };
    program.run([](WindowManager& wm) {
        wm.setFlowAnchorID(102);
        return true;
    });
    ASSERT_EQ(publish(false, false).items.at(0).title, "one.md");
    const std::size_t floatLines = program.loggedCount("floats=[");

    program.world.window(101).window->title = "renamed.md";
    // 2.5 seconds is beyond the two-second title interval, so an unchanged title is due to the
    // tick and not to the throttle.
    program.world.advance(2.5);
    EXPECT_EQ(publish(true, false).items.at(0).title, "one.md") << "a tick reads no title";
    program.run([](WindowManager& wm) {
        wm.setFlowAnchorID(103);
        return true;
    });
    const MinimapState navigated = publish(false, true);
    ASSERT_EQ(navigated.floats.size(), 2u);
    EXPECT_FALSE(navigated.floats[0].isFocused);
    EXPECT_TRUE(navigated.floats[1].isFocused) << "the mark moved without rebuilding the chips";
    EXPECT_EQ(program.loggedCount("floats=["), floatLines) << "reused chips log nothing";
    EXPECT_EQ(publish(false, false).items.at(0).title, "renamed.md");
    (void)tiled;
}

TEST(MinimapModel, LanesGiveOneRowEachWhileTheStripShowsTheActiveLane) {
    // Strips are available from macOS 27 on.
    std::string scenario = stripScenario;
    const std::string os = R"("major": 15, "minor": 3)";
    // replace throws std::out_of_range when find returns npos, so a changed version text in the
    // scenario stops the test here instead of letting it run on a system without strips.
    scenario.replace(scenario.find(os), os.size(), R"("major": 27)");
    MinimapModelProgram program(gapsOf10, scenario);
    onStrip(program, 101, 1, 0, 700);
    onStrip(program, 102, 2, 710, 700);
    onStrip(program, 103, 3, 0, 900);
    const LaneID second("second");
    // Both calls write to the same canvas; just the lane order and the lane of window 103 depend
    // on split. The second lane's height, scroll and centring are set even in the one-lane case,
    // where it must still add no row.
    const auto lanes = [&](bool split) {
        return program.run([&](WindowManager& wm) {
            auto [canvas, display] = *wm.currentCanvas(*displayInfoForUUID(wm.context().displayModel(), stripDisplayUUID));
            canvas->lanesEnabled = true;
            canvas->laneOrder = split ? std::vector{LaneID::defaultLane(), second} : std::vector{LaneID::defaultLane()};
            canvas->laneOf = {{101, LaneID::defaultLane()}, {102, LaneID::defaultLane()},
                              {103, split ? second : LaneID::defaultLane()}};
            canvas->laneHeight = {{LaneID::defaultLane(), 0.5}, {second, 0.5}};
            canvas->laneScroll[second] = -300;
            canvas->laneCentering[second] = CenteringMode::edgePacked;
            return wm.buildMinimapModel(*canvas, display, false, false);
        });
    };

    const MinimapState one = lanes(false);
    ASSERT_TRUE(one.lanesEnabled);
    ASSERT_EQ(one.lanes.size(), 1u) << "lanes on with one lane";
    // The stored fraction of 0.5 stays in the model but does not shrink the row while the lane is
    // alone.
    EXPECT_EQ(one.lanes[0].rowHeight, 50) << "a single lane has the whole cross size";
    EXPECT_EQ(one.lanes[0].heightFraction, 0.5);
    EXPECT_FALSE(one.lanes[0].centeringOverride);
    EXPECT_EQ(one.lanes[0].effectiveCentering, program.settings->centering());
    EXPECT_EQ(one.count, 3);

    const MinimapState two = lanes(true);
    ASSERT_EQ(two.lanes.size(), 2u);
    EXPECT_EQ(two.count, 2) << "the strip is the active lane's";
    EXPECT_EQ(two.items.size(), 2u);
    EXPECT_EQ(two.lanes[0].rowHeight, two.lanes[1].rowHeight) << "equal shares";
    EXPECT_LT(two.lanes[0].rowHeight, 50);
    EXPECT_GE(two.lanes[0].rowHeight, 18);
    EXPECT_EQ(two.lanes[1].id, "second");
    EXPECT_EQ(two.lanes[1].items.at(0).id, 103u);
    EXPECT_EQ(two.lanes[1].scrollOffset, -300);
    EXPECT_EQ(two.lanes[1].centeringOverride, std::optional(CenteringMode::edgePacked));
    EXPECT_EQ(two.lanes[1].effectiveCentering, CenteringMode::edgePacked);
    EXPECT_TRUE(two.lanes[0].isActive);
    EXPECT_FALSE(two.lanes[1].isActive);
    // The second lane shows 1420 points from -300, so it spans -300 to 1120. The content has to
    // contain that span although the lane is not the active one.
    EXPECT_LE(two.contentOrigin, -300) << "every lane's offset counts";
    EXPECT_GE(two.contentOrigin + two.contentExtent, 1420 - 300);
}

}  // namespace
}  // namespace kestrune
