/*
 * Drives the title-drag reorder and a float's move between displays in a simulated world, then
 * reads back the strip's order, the live drag entry and the log. Three tests hand
 * nativeDragReorder a frame directly on the lane through TitleDragProgram. Another goes the long
 * way, with mouse input, a window moved in the world and an observe after each move, so press,
 * moves and release are seen working together. The live drag entry is kept per space key, and the
 * tests look at home's. A release is checked only after the world's clock has advanced, because
 * the settle runs later.
 */
#include "tests/Kestrune/DragSessions/DragSessionsFixture.hpp"

#include <gtest/gtest.h>

// A tiled window dragged by its own title bar reorders its strip live; a
// floating one dragged onto another display moves its record there.

namespace kestrune {
namespace {

/// The window's record on any canvas; for use on the lane.
std::shared_ptr<ManagedWindow> recordOf(WindowManager& wm, WindowNumber wid) {
    // The search goes by window number alone, so it still finds a record that has moved to another
    // display's canvas.
    for (const auto& [key, canvas] : wm.model.canvases)
        for (const auto& w : canvas->windows)
            if (w->windowID == wid) return w;
    // Null when no canvas holds the number. The callers dereference the result at once, so the
    // window they ask for must be managed.
    return nullptr;
}

struct TitleDragProgram : DragProgram {
    using DragProgram::DragProgram;
    // A using-declaration does not inherit a default constructor, so it is declared here.
    TitleDragProgram() = default;
    /// Measured and dragged in one turn of the lane, so nothing moves the strip in between.
    void dragTo(double dx, WindowNumber wid = 42) {
        now([&](WindowManager& wm) {
            Canvas& canvas = *wm.model.canvases.at(home());
            const auto display = *displayInfoForUUID(wm.context().displayModel(), dragHomeUUID);
            const auto w = recordOf(wm, wid);
            const Rect placed = w->lastManagedRect.value_or(Rect{0, 100, 700, 600});
            // The distance is measured from the window's slot on the strip, not from its last
            // frame, so successive calls do not add up: 60 and then 60.5 means 60.5 in all. For a
            // slot at 0, a width of 700, no scroll and a display starting at 0, a dx of 60 gives a
            // centre of 410 and a left edge of 60.
            const double width = w->clampedRequestedWidth();
            const double center = w->canvasX + width / 2 + dx;
            const Rect frame{display.visibleFrame.minX() + center - width / 2 - canvas.scrollOffset(), placed.minY(),
                             width, placed.height()};
            wm.nativeDragReorder(*w, canvas, display, frame);
            return true;
        });
    }
    // Takes the frame as it is, for positions that are not a distance along home's strip, such as
    // one on another display. The canvas and display passed stay home's.
    void dragFrame(const Rect& frame, WindowNumber wid = 42) {
        now([&](WindowManager& wm) {
            Canvas& canvas = *wm.model.canvases.at(home());
            const auto display = *displayInfoForUUID(wm.context().displayModel(), dragHomeUUID);
            wm.nativeDragReorder(*recordOf(wm, wid), canvas, display, frame);
            return true;
        });
    }
    // Returns a copy, so a test can look at the entry off the lane; empty when home has no live
    // drag.
    std::optional<LiveDrag> live() {
        return now([&](WindowManager& wm) -> std::optional<LiveDrag> {
            const auto found = wm.drag.liveDragReorder.find(home());
            if (found == wm.drag.liveDragReorder.end()) return std::nullopt;
            return found->second;
        });
    }
};

TEST(NativeDragReorder, TheStripReordersOnlyOnceTheCentreHasTravelledMoreThanSixty) {
    TitleDragProgram p;
    // Exactly 60 already makes an entry but does not engage it; the limit itself is still too
    // short.
    p.dragTo(60);
    ASSERT_TRUE(p.live());
    EXPECT_FALSE(p.live()->engaged);
    p.dragTo(60.5);
    ASSERT_TRUE(p.live());
    EXPECT_TRUE(p.live()->engaged);
    // Engaging is not yet reordering: at 60.5 the window has not passed its neighbour, so the
    // order holds while the settle is already scheduled.
    EXPECT_EQ(p.order(p.home()), (std::vector<WindowNumber>{42, 43, 44}));
    EXPECT_TRUE(p.now([&](WindowManager& wm) { return wm.drag.dragSettleWork.count(p.home()) == 1; }));
}

TEST(NativeDragReorder, OnOneDisplayATitleDragPastTheNeighbourReordersAndTheReleaseSettlesThere) {
    TitleDragProgram p(DragSecondDisplay::none);
    p.world.advance(1);
    const Rect first = *p.window(42)->lastManagedRect;
    const Rect second = *p.window(43)->lastManagedRect;
    const Point grip{first.midX(), first.minY() + 10};
    // The press on 42's title, as the plain press noted it.
    p.world.mouseInput(1, grip);
    p.now([&](WindowManager& wm) {
        // The press is entered by hand for window 42 with no movement noted; the moves below must
        // set that themselves.
        wm.drag.nativePress = NativePress{p.home(), grip, 42, 42, 0, false, std::nullopt};
        return true;
    });
    // The application moves the window with the pointer, to the neighbour's slot.
    const double travel = second.midX() - first.midX();
    // The four distances count from the starting frame: one below the limit of 60, one just over
    // it, then half way and the whole way to the neighbour's centre.
    for (const double dx : {20.0, 61.0, travel / 2, travel}) {
        p.world.mouseInput(6, Point{grip.x + dx, grip.y});
        ASSERT_TRUE(p.world.selfMove(42, first.offsetBy(dx, 0)));
        p.observe(42);
    }
    EXPECT_EQ(p.order(p.home()), (std::vector<WindowNumber>{43, 42, 44}));
    EXPECT_EQ(p.loggedCount("drag reorder 0\u21921/3: 'Title'"), 1u) << "one reorder, however many moves";
    ASSERT_TRUE(p.live());
    EXPECT_TRUE(p.live()->engaged);
    EXPECT_TRUE(p.now([](WindowManager& wm) { return wm.drag.nativePress && wm.drag.nativePress->moved; }));

    p.world.mouseInput(2, Point{grip.x + travel, grip.y});
    // The drop is handled after the release, so the clock must run before the entry and the press
    // can be expected gone.
    p.world.advance(0.6);
    EXPECT_TRUE(p.logged("title-drag: native drop wid=42 at slot 1 from 0"));
    EXPECT_FALSE(p.live());
    EXPECT_FALSE(p.now([](WindowManager& wm) { return wm.drag.nativePress.has_value(); }));
    EXPECT_EQ(p.order(p.home()), (std::vector<WindowNumber>{43, 42, 44}));
    // Laid out in the new order, the gap between them as before, and put there.
    const Rect left = *p.window(43)->lastManagedRect;
    const Rect right = *p.window(42)->lastManagedRect;
    // Gaps are compared, not positions, so the check holds even if the two windows differ in
    // width.
    EXPECT_DOUBLE_EQ(right.minX() - left.maxX(), second.minX() - first.maxX());
    // The windows' real frames must match the records too; otherwise the new order would exist
    // only in the model.
    for (const WindowNumber wid : {42u, 43u})
        EXPECT_EQ(p.onLane([&] { return p.world.window(wid).window->frame; }), *p.window(wid)->lastManagedRect)
            << wid;
}

// Each case starts with an engaged entry and one reason why 42 may not reorder. The drag must then
// remove the entry, not merely leave it unused.
TEST(NativeDragReorder, AWindowThatMayNotReorderLosesItsEntry) {
    struct Case {
        const char* name;
        std::function<void(WindowManager&, ManagedWindow&)> set;
    };
    const std::vector<Case> cases{
        {"parked", [](WindowManager&, ManagedWindow& w) { w.parked = true; }},
        {"clipped", [](WindowManager&, ManagedWindow& w) { w.clippedAtPlacement = true; }},
        {"drag reorder off", [](WindowManager& wm, ManagedWindow&) { wm.settings().defaults()->setBool("dragReorder", false); }},
        {"alone", [](WindowManager& wm, ManagedWindow&) {
             // With the others floating, 42 is the only tiled window left and has nothing to
             // change places with.
             for (const auto& other : wm.model.canvases.at(SpaceKey{dragHomeUUID, 1})->windows)
                 if (other->windowID != 42) other->setFloating(true);
         }}};
    for (const Case& c : cases) {
        TitleDragProgram p;
        p.now([&](WindowManager& wm) {
            // Planted beforehand, so that its absence afterwards shows a removal and not an entry
            // that was never made.
            wm.drag.liveDragReorder[p.home()] = LiveDrag{42, true, 0};
            c.set(wm, *recordOf(wm, 42));
            return true;
        });
        // Far beyond the limit of 60, so distance cannot be what holds the reorder back.
        p.dragTo(760);
        EXPECT_FALSE(p.live()) << c.name;
        EXPECT_FALSE(p.logged("drag reorder")) << c.name;
    }
}

TEST(NativeDragReorder, OverAnotherDisplayTheStripHoldsAndAReleasedPressLeavesTheCueAlone) {
    TitleDragProgram p;
    p.dragTo(60.5);
    ASSERT_TRUE(p.live() && p.live()->engaged);
    const Rect over = Rect{1440 + 200, 100, 700, 600};
    p.now([&](WindowManager& wm) {
        wm.drag.nativePress = NativePress{p.home(), Point{300, 80}, 43, 42, 0, true, Point{1440 + 500, 300}};
        // The text is a marker: if the drag presented another cue or hid this one, it would no
        // longer read "kept".
        wm.dragCue().present("kept", 0, std::nullopt, std::nullopt, Rect{1, 2, 3, 4});
        return true;
    });
    p.dragFrame(over);
    EXPECT_EQ(p.now([](WindowManager& wm) { return wm.dragCue().shownText; }), std::optional<std::string>("kept"));
    EXPECT_EQ(p.order(p.home()), (std::vector<WindowNumber>{42, 43, 44}));
    EXPECT_TRUE(p.live() && p.live()->engaged) << "the engagement is kept for the way back";
}

TEST(NativeDragReorder, AFloatDraggedOntoAnotherDisplayMovesItsRecordThere) {
    TitleDragProgram p;
    p.now([&](WindowManager& wm) {
        Canvas& canvas = *wm.model.canvases.at(p.home());
        recordOf(wm, 42)->setFloating(true);
        // Both windows share a group, so 42 leaves one that still has a member, which is what the
        // note reports.
        canvas.groupOf[42] = GroupID("g");
        canvas.groupOf[43] = GroupID("g");
        wm.migrateFloatToDisplay(*recordOf(wm, 42), canvas, Rect{1440 + 100, 100, 700, 600});
        return true;
    });
    const auto home = p.order(p.home());
    // None at home and exactly one on the other display: the record is neither lost nor held
    // twice.
    EXPECT_EQ(std::count(home.begin(), home.end(), 42u), 0);
    const auto other = p.order(p.other());
    EXPECT_EQ(std::count(other.begin(), other.end(), 42u), 1);
    EXPECT_TRUE(p.logged("migrate FLOAT wid=42 'Title' AAAAAAAA \u2192 BBBBBBBB"));
    EXPECT_EQ(p.loggedCount("A window moved away and left its group."), 1u);

    // Back home and away again: the note waits 2 s before it is shown again.
    const auto again = [&] {
        p.now([&](WindowManager& wm) {
            Canvas& there = *wm.model.canvases.at(p.other());
            Canvas& here = *wm.model.canvases.at(p.home());
            // This shared pointer keeps the record alive while it is in neither list, between the
            // erase and the push.
            const auto record = recordOf(wm, 42);
            std::erase_if(there.windows, [](const auto& w) { return w->windowID == 42; });
            here.windows.push_back(record);
            // Membership is given back on each round, since the note is about leaving a group.
            here.groupOf[42] = GroupID("g");
            wm.migrateFloatToDisplay(*record, here, Rect{1440 + 100, 100, 700, 600});
            return true;
        });
    };
    again();
    EXPECT_EQ(p.loggedCount("A window moved away and left its group."), 1u);
    // 2.1 s is just past the 2 s wait, so the third departure is noted while the second, with no
    // time advanced, was not.
    p.world.advance(2.1);
    again();
    EXPECT_EQ(p.loggedCount("A window moved away and left its group."), 2u);
}

}  // namespace
}  // namespace kestrune
