/*
 * Checks the rule that stretches a window alone in its lane to the full usable width and gives
 * widths back when it is no longer alone. A stretch keeps the old width in savedWidth, lists the
 * window in soloStretched and latches the lane, so it is not stretched again after the user
 * resizes it. Most tests refresh once, cut the canvas down with keepOnly and call applySoloWidth
 * directly through solo; the last goes through refresh and retile.
 */
#include "tests/Kestrune/Reconcile/StripFixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace kestrune {
namespace {

// A usable width of 1400 on the 1440-point display; a default width of 700.
constexpr const char* soloOn = "[layout]\nouter-gap-horizontal = 20\nmaximize-solo-window = true\n";
// Leaves the key out, to show that a missing setting acts like false.
constexpr const char* soloUnset = "[layout]\nouter-gap-horizontal = 20\n";
// The display's 1440 points less the outer gap of 20 on both sides.
constexpr double usable = 1400;
constexpr double defaultWidth = 700;

// The strip after one refresh, cut down to the given windows, each with its width.
void keepOnly(StripProgram& program, std::map<WindowNumber, double> widths) {
    // Changes the canvas alone; the other windows stay open in the world, which is why the rule is
    // then called directly and not through another refresh. The focus index is reset because the
    // old one could lie beyond the shortened strip.
    program.withCanvas([&](WindowManager&, std::shared_ptr<Canvas>& canvas, DisplayInfo&) {
        std::erase_if(canvas->windows, [&](const auto& window) { return !widths.count(window->windowID); });
        for (const auto& window : canvas->windows) window->requestedWidth = widths.at(window->windowID);
        canvas->focusedIndex = 0;
        return true;
    });
}

// The result tells whether a width was changed. It can be false although the lane was latched, as
// with a window that is already full.
bool solo(StripProgram& program, bool provisional = false) {
    return program.withCanvas([&](WindowManager& wm, std::shared_ptr<Canvas>& canvas, DisplayInfo& display) {
        return wm.applySoloWidth(*canvas, display, provisional);
    });
}

// Gives null for a window not in the strip. The pointer is shared, so one taken earlier stays
// usable after keepOnly has removed the window.
std::shared_ptr<ManagedWindow> window(StripProgram& program, WindowNumber id) {
    return program.withCanvas([&](WindowManager&, std::shared_ptr<Canvas>& canvas, DisplayInfo&) {
        for (const auto& w : canvas->windows)
            if (w->windowID == id) return w;
        return std::shared_ptr<ManagedWindow>{};
    });
}

TEST(SoloWidth, ALoneWindowIsStretchedOnceAndStaysLatchedThroughAResize) {
    StripProgram program(soloOn);
    program.refresh();
    keepOnly(program, {{101, 500}});
    const auto lone = window(program, 101);

    // The width goes from 500 to 1400, and 500 is kept for the way back.
    EXPECT_TRUE(solo(program));
    EXPECT_DOUBLE_EQ(lone->requestedWidth, usable);
    EXPECT_EQ(lone->savedWidth, 500.0);
    program.withCanvas([&](WindowManager&, std::shared_ptr<Canvas>& canvas, DisplayInfo&) {
        EXPECT_EQ(canvas->soloStretched, (Canvas::WindowSet{101}));
        EXPECT_TRUE(canvas->soloLatch.at(LaneID::defaultLane()).latched);
        return true;
    });

    EXPECT_FALSE(solo(program));
    lone->requestedWidth = 900;  // the user narrows it
    // The lane is still latched, so the 900 is taken as the user's choice and left alone.
    EXPECT_FALSE(solo(program));
    EXPECT_DOUBLE_EQ(lone->requestedWidth, 900);
}

// What a second window brings back depends on how the latch was made. A confirmed one sets both
// windows to the default 700. A provisional one is undone instead: the first returns to its saved
// 500 and the second keeps its 600.
TEST(SoloWidth, ASecondWindowReturnsSavedOrDefaultWidthsByTheLatchsConfirmation) {
    struct Row {
        const char* name;
        bool provisionalStretch;
        double first, second;
    };
    for (const Row& row : {Row{"confirmed latch retiles to defaults", false, defaultWidth, defaultWidth},
                           Row{"latch from the quick path reverts", true, 500, 600}}) {
        SCOPED_TRACE(row.name);
        StripProgram program(soloOn);
        program.refresh();
        // Fetched before keepOnly takes it off the canvas, so the same window can be put back as
        // the newcomer.
        const auto second = window(program, 102);
        keepOnly(program, {{101, 500}});
        ASSERT_TRUE(solo(program, row.provisionalStretch));
        program.withCanvas([&](WindowManager&, std::shared_ptr<Canvas>& canvas, DisplayInfo&) {
            EXPECT_EQ(canvas->soloLatch.at(LaneID::defaultLane()).needsConfirmation, row.provisionalStretch);
            second->requestedWidth = 600;
            canvas->windows.push_back(second);
            return true;
        });

        EXPECT_TRUE(solo(program));
        EXPECT_DOUBLE_EQ(window(program, 101)->requestedWidth, row.first);
        EXPECT_DOUBLE_EQ(second->requestedWidth, row.second);
        // The saved width, the stretched set and the latch must all go together, or the next lone
        // window would start from old state.
        EXPECT_FALSE(window(program, 101)->savedWidth.has_value());
        program.withCanvas([&](WindowManager&, std::shared_ptr<Canvas>& canvas, DisplayInfo&) {
            EXPECT_TRUE(canvas->soloStretched.empty());
            EXPECT_TRUE(canvas->soloLatch.empty());
            return true;
        });
    }
}

TEST(SoloWidth, LanesItMustNotTouch) {
    struct Row {
        const char* name;
        std::function<void(Canvas&)> arrange;
    };
    const Row rows[] = {
        {"a live group member alone in its lane",
         [](Canvas& canvas) {
             // Minimized so that 101 is the only window left showing in the lane; its group
             // membership is then what prevents the stretch.
             canvas.windows[1]->minimized = true;
             canvas.groupOf = {{101, GroupID("g")}, {102, GroupID("g")}};
         }},
        {"another window of the lane in native full screen",
         [](Canvas& canvas) { canvas.windows[1]->nativeFullscreenSuspended = true; }},
        {"another window of the lane just back from native full screen",
         [](Canvas& canvas) {
             // Minimized for the same reason: the resumed flag alone has to hold the stretch back.
             canvas.windows[1]->minimized = true;
             canvas.windows[1]->nativeFullscreenResumed = true;
         }},
        {"a hidden application's window in the lane", [](Canvas& canvas) { canvas.windows[1]->hiddenByApp = true; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StripProgram program(soloOn);
        program.refresh();
        keepOnly(program, {{101, 500}, {102, 600}});
        program.withCanvas([&](WindowManager&, std::shared_ptr<Canvas>& canvas, DisplayInfo&) {
            row.arrange(*canvas);
            return true;
        });
        // No change reported, the width still 500 and nothing listed as stretched: the lane was
        // passed over, not stretched and reverted.
        EXPECT_FALSE(solo(program));
        EXPECT_DOUBLE_EQ(window(program, 101)->requestedWidth, 500);
        program.withCanvas([&](WindowManager&, std::shared_ptr<Canvas>& canvas, DisplayInfo&) {
            EXPECT_TRUE(canvas->soloStretched.empty());
            return true;
        });
    }
}

TEST(SoloWidth, OnlyAnExplicitTrueStretchesAndTurningItOffReverts) {
    for (const char* config : {soloUnset, "[layout]\nouter-gap-horizontal = 20\nmaximize-solo-window = false\n"}) {
        SCOPED_TRACE(config);
        StripProgram program(config);
        program.refresh();
        keepOnly(program, {{101, 500}});
        EXPECT_FALSE(solo(program));
        EXPECT_DOUBLE_EQ(window(program, 101)->requestedWidth, 500);

        // A stretch left from while it was on goes back, and the lane forgets its latch.
        program.withCanvas([&](WindowManager&, std::shared_ptr<Canvas>& canvas, DisplayInfo&) {
            // Plants the state a stretch leaves behind, with 500 saved under a width of 1400. The
            // setting is off, so the next call has to restore 500 and clear both records.
            canvas->windows[0]->requestedWidth = usable;
            canvas->windows[0]->savedWidth = 500;
            canvas->soloStretched = {101};
            canvas->soloLatch[LaneID::defaultLane()] = SoloWidth::Latch{true, false};
            return true;
        });
        EXPECT_TRUE(solo(program));
        EXPECT_DOUBLE_EQ(window(program, 101)->requestedWidth, 500);
        program.withCanvas([&](WindowManager&, std::shared_ptr<Canvas>& canvas, DisplayInfo&) {
            EXPECT_TRUE(canvas->soloStretched.empty());
            EXPECT_TRUE(canvas->soloLatch.empty());
            return true;
        });
    }
}

TEST(SoloWidth, AWindowAlreadyFullIsLatchedWithoutAStretchAndAnEmptyLaneLosesItsLatch) {
    StripProgram program(soloOn);
    program.refresh();
    // At 1399.7 the window is close enough to 1400 to count as full. The lane is latched, but no
    // width is saved because nothing was changed.
    keepOnly(program, {{101, usable - 0.3}});
    EXPECT_FALSE(solo(program));
    EXPECT_FALSE(window(program, 101)->savedWidth.has_value());
    program.withCanvas([&](WindowManager& wm, std::shared_ptr<Canvas>& canvas, DisplayInfo& display) {
        EXPECT_TRUE(canvas->soloLatch.at(LaneID::defaultLane()).latched);
        // A minimized window no longer counts, which leaves the lane empty, and its latch is
        // dropped with it.
        canvas->windows[0]->minimized = true;
        wm.applySoloWidth(*canvas, display, false);
        EXPECT_TRUE(canvas->soloLatch.empty());
        return true;
    });
}

// The retile resets widths and the latch; the lone window is then stretched afresh.
TEST(SoloWidth, RetileReDecidesAStretchedLoneWindow) {
    StripProgram program(soloOn);
    // Closed in the world and not just taken off the canvas, because refresh and retile run in
    // full here and the strip must hold 101 alone.
    program.world.closeWindow(501, 102);
    program.world.closeWindow(501, 103);
    program.world.runUntilIdle();
    program.refresh();
    ASSERT_EQ(program.strip(), (std::vector<WindowNumber>{101}));
    const auto lone = window(program, 101);
    // The refresh has already stretched the window by itself, so the lane is latched before the
    // retile.
    ASSERT_DOUBLE_EQ(lone->requestedWidth, usable);
    lone->requestedWidth = 900;  // the user narrowed it; the latch keeps it so
    lone->savedWidth = 450;

    // The retile first sets the width to the default 700 and forgets the latch, then stretches to
    // 1400. The saved width is therefore 700 and not the 450 or 900 from before.
    program.onLane([&] {
        program.manager->retile();
        return true;
    });
    EXPECT_DOUBLE_EQ(lone->requestedWidth, usable);
    EXPECT_EQ(lone->savedWidth, defaultWidth);
}

}  // namespace
}  // namespace kestrune
