/*
 * Checks how a window sent to another Desktop is followed once that Desktop is laid out. A note in
 * the model's moveArrivals names the window and the Desktop it is meant for; followMovedWindow
 * uses it to set focus, width and scroll, then removes it. Sent plants such a note for window 102
 * after a first refresh and focuses that window in the world, and each test then calls follow()
 * and reads the canvas. The last test goes through reconcile instead, for a note that expires.
 */
#include "tests/Kestrune/Reconcile/StripFixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

namespace kestrune {
namespace {

constexpr const char* gaps = "[layout]\nouter-gap-horizontal = 20\n";
// Both the strip's own key and the target of the planted note, so by default the note is due on
// this Desktop.
const SpaceKey here{stripDisplayUUID, 1};

// Three tiled windows, 102 sent here to be followed and focused in the editor.
struct Sent {
    // The width becomes the arrival's requested width, so a test can make it wider than the
    // display before following.
    explicit Sent(double width = 700) {
        program.refresh();
        program.withCanvas([&](WindowManager& wm, std::shared_ptr<Canvas>& canvas, DisplayInfo&) {
            // The arrival is not the first column, so focusing it moves the focus and the scroll.
            const auto arrival = std::find_if(canvas->windows.begin(), canvas->windows.end(),
                                              [](const auto& window) { return window->windowID == 102; });
            // Moves 102 to the front and then swaps it into second place, wherever it stood: 101,
            // 102, 103 becomes 102, 101, 103 and then 101, 102, 103 again. The strip must hold 102
            // and at least one more window.
            std::rotate(canvas->windows.begin(), arrival, arrival + 1);
            std::swap(canvas->windows[0], canvas->windows[1]);
            canvas->focusedIndex = 0;
            canvas->setScrollOffset(0);
            canvas->windows[1]->requestedWidth = width;
            wm.model.moveArrivals[102] = ModelState::MoveArrival{0, here};
            return true;
        });
        // The world has to agree that 102 is focused, because the follow waits when the user has
        // gone to another window.
        program.world.activate(501);
        program.world.setFocusedWindow(501, 102);
        program.world.runUntilIdle();
    }
    void follow() {
        program.withCanvas([&](WindowManager& wm, std::shared_ptr<Canvas>& canvas, DisplayInfo& display) {
            wm.followMovedWindow(*canvas, display);
            return true;
        });
    }
    std::shared_ptr<Canvas> canvas() {
        return program.withCanvas([](WindowManager&, std::shared_ptr<Canvas>& canvas, DisplayInfo&) { return canvas; });
    }
    bool entryStays() {
        return program.withCanvas(
            [](WindowManager& wm, std::shared_ptr<Canvas>&, DisplayInfo&) { return wm.model.moveArrivals.count(102) > 0; });
    }
    StripProgram program{gaps};
};

TEST(FollowMovedWindow, FocusesAndScrollsToTheArrivalOnceAndForgetsIt) {
    Sent sent;
    sent.follow();
    const auto canvas = sent.canvas();
    EXPECT_EQ(canvas->focusedIndex, 1);
    EXPECT_EQ(sent.program.manager->flowAnchorID(), std::optional<WindowNumber>(102));
    EXPECT_FALSE(sent.entryStays());
    const double followed = canvas->scrollOffset();
    // A scroll above 0 is needed for the second half: it makes a repeated scroll distinguishable
    // from the 0 set by hand below.
    EXPECT_GT(followed, 0);

    // Scrolled once: a later apply leaves the user's scroll alone.
    canvas->setScrollOffset(0);
    sent.follow();
    EXPECT_EQ(canvas->scrollOffset(), 0);
}

TEST(FollowMovedWindow, NarrowsAWindowWiderThanTheDisplayAndKeepsANarrowerOnesClampedWidth) {
    struct Row {
        const char* name;
        double width;
        std::optional<double> minMain, saved;
        double expected;
        std::optional<double> expectedSaved;
    };
    // The usable width is 1440 less two gaps of 20, so 1400. A width of 2000 and a saved 1800 are
    // both cut to that. A width of 600 under a minimum of 650 is raised to 650, while 600 without
    // a minimum stays, as does its saved 500.
    for (const Row& row : {Row{"wider", 2000, std::nullopt, 1800, 1400, 1400},
                           Row{"narrower below its minimum", 600, 650, std::nullopt, 650, std::nullopt},
                           Row{"narrower", 600, std::nullopt, 500, 600, 500}}) {
        SCOPED_TRACE(row.name);
        Sent sent(row.width);
        // The canvas shares this object, so the minimum and saved width set on it are what the
        // follow reads.
        const auto window = sent.canvas()->windows[1];
        window->minMain = row.minMain;
        window->savedWidth = row.saved;
        sent.follow();
        EXPECT_DOUBLE_EQ(window->requestedWidth, row.expected);
        EXPECT_EQ(window->savedWidth, row.expectedSaved);
    }
}

// In each case nothing may move and the note must stay, so that a later pass can still follow the
// window.
TEST(FollowMovedWindow, WaitsWithItsEntryWhileSendingOrWhenTheUserWentElsewhere) {
    struct Row {
        const char* name;
        std::function<void(Sent&)> arrange;
    };
    const Row rows[] = {
        {"a send still in progress",
         [](Sent& sent) {
             sent.program.withCanvas([](WindowManager& wm, std::shared_ptr<Canvas>&, DisplayInfo&) {
                 wm.desktops.isSendingWindow = true;
                 return true;
             });
         }},
        {"another window focused before the desktop showed",
         [](Sent& sent) {
             sent.program.world.setFocusedWindow(501, 103);
             sent.program.world.runUntilIdle();
         }},
        {"the arrival is meant for another desktop",
         [](Sent& sent) {
             sent.program.withCanvas([](WindowManager& wm, std::shared_ptr<Canvas>&, DisplayInfo&) {
                 // Desktop 7 differs from the strip's own key, so this layout is not the one the
                 // note waits for.
                 wm.model.moveArrivals[102].followTarget = SpaceKey{stripDisplayUUID, 7};
                 return true;
             });
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Sent sent;
        row.arrange(sent);
        sent.follow();
        EXPECT_EQ(sent.canvas()->focusedIndex, 0);
        EXPECT_EQ(sent.canvas()->scrollOffset(), 0);
        EXPECT_TRUE(sent.entryStays());
    }
}

// The strip's first window was sent to another Desktop to be followed there
// and left the strip, which nothing laid out since. Its note expires
// unconfirmed in a pass that lays out nothing itself: the strip is laid out
// again, the next window taking the place the sent one left.
TEST(FollowMovedWindow, ANoteThatExpiresUnconfirmedLaysOutTheStripTheWindowLeft) {
    StripProgram program{gaps};
    // Made first: a Desktop added later would have layout recovery send the window back.
    const SpaceId elsewhere = program.world.addDesktop(0);
    ASSERT_NE(elsewhere, 0u);
    program.refresh();
    const auto ids = program.strip();
    ASSERT_EQ(ids.size(), 3u);
    const WindowNumber sent = ids[0];
    const WindowNumber next = ids[1];
    const Rect left = program.world.window(sent).window->frame;
    const Rect before = program.world.window(next).window->frame;
    // With equal frames the final check would pass even if nothing had been laid out again.
    ASSERT_NE(left, before);
    ASSERT_TRUE(program.world.moveWindowToManagedSpace(sent, elsewhere));
    program.world.runUntilIdle();
    program.withCanvas([&](WindowManager& wm, std::shared_ptr<Canvas>& canvas, DisplayInfo&) {
        // Taken out of the model by hand, without a layout, which leaves the gap the later pass
        // has to close.
        canvas->removeWindow(sent);
        const double now = wm.context().host().processInfo().uptime();
        // A time 601 seconds back makes the note old enough to expire in the next pass.
        wm.model.moveArrivals[sent] = ModelState::MoveArrival{now - 601, SpaceKey{stripDisplayUUID, elsewhere}};
        return true;
    });
    // Confirms that the gap is still open, so the move seen later comes from the reconcile.
    ASSERT_EQ(program.world.window(next).window->frame, before);
    program.withCanvas([&](WindowManager& wm, std::shared_ptr<Canvas>& canvas, DisplayInfo& display) {
        wm.reconcile(canvas, display, nullptr, nullptr, nullptr, std::nullopt);
        return true;
    });
    program.world.runUntilIdle();
    EXPECT_FALSE(program.withCanvas(
        [&](WindowManager& wm, std::shared_ptr<Canvas>&, DisplayInfo&) { return wm.model.moveArrivals.count(sent) > 0; }));
    // Just the origin is compared, since the next window takes over the place but keeps its own
    // size.
    EXPECT_EQ(program.world.window(next).window->frame.origin, left.origin);
}

}  // namespace
}  // namespace kestrune
