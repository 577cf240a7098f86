/*
 * Checks the panels that are laid over each display during a drag so that the drag's cursor shows
 * everywhere. The fixture asks the manager to show covers, then compares the manager's list of
 * them with the panels the simulated window server really holds. Covers go over displays showing
 * an ordinary desktop, are reused from one drag to the next, and are ordered out when a drag ends.
 * The last test looks at the result from the outside, through the cursor the simulated world
 * displays.
 */
#include "tests/Kestrune/WindowManager/WindowManagerFixture.hpp"

#include "Kestrune/SkyLight/SkyLight.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace kestrune {
namespace {

using Cursor = DragCursorCover::Cursor;

// Display A shows Desktop 1 and has a full-screen Space 3; B is shorter than
// the primary display, so its bottom-left frame differs from its top-left one.
constexpr const char* coverScenario = R"({ "format": 1,
  "displays": [
    { "id": 1, "uuid": "AAAAAAAA-1111", "frame": [0, 0, 1600, 1000], "menuBar": 25,
      "desktops": [1, { "id": 3, "type": "fullScreen" }], "current": 1 },
    { "id": 2, "uuid": "BBBBBBBB-2222", "frame": [1600, 0, 1200, 800], "menuBar": 25, "desktops": [2], "current": 2 } ],
  "apps": [],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

const Rect frameA{0, 0, 1600, 1000};
// These frames have to match the scenario text. B is 200 points shorter than the primary display,
// so measured from the bottom left its y would be 1000 - 800 = 200 and not 0, and a cover placed
// without converting would fail the comparison.
const Rect frameB{1600, 0, 1200, 800};

// Joins two sources: the number, visibility and cursor come from the manager's cover, the frame
// from the server's panel. The frame stays empty when the server has no panel with that number, so
// a missing panel shows up as a wrong frame.
struct CoverSeen {
    WindowNumber number = 0;
    bool visible = false;
    Rect frame;
    Cursor cursor = Cursor::arrow;
};

class DragCursorCovers : public ::testing::Test {
protected:
    DragCursorCovers() : program("", {}, coverScenario) {}

    void show(Cursor cursor) {
        program.run([&](WindowManager& wm) {
            wm.showDragCursorCovers(cursor);
            return true;
        });
    }
    /// Every cover as the window server has it, top-left.
    std::vector<CoverSeen> seen() {
        auto covers = program.run([](WindowManager& wm) {
            std::vector<CoverSeen> read;
            for (const auto& cover : wm.drag.dragCursorCovers)
                read.push_back({cover->windowNumber(), cover->isVisible(), {}, cover->view().cursor});
            return read;
        });
        // The frame is taken from the server's side because that is where an error in placing the
        // panel would be visible.
        for (CoverSeen& cover : covers)
            if (const auto* panel = program.world.panel(cover.number)) cover.frame = panel->window.frame;
        return covers;
    }

    ManagerProgram program;
};

TEST_F(DragCursorCovers, AreInvisibleLevelTwoPanelsOverOrdinaryDesktopsOnly) {
    // Display A must be on its full-screen Space before the covers are shown, which leaves B as
    // the one display that qualifies.
    program.world.switchDesktop(3);
    show(Cursor::closedHand);
    const auto covers = seen();
    ASSERT_EQ(covers.size(), 1U) << "the full-screen display gets none";
    EXPECT_TRUE(covers[0].visible);
    EXPECT_EQ(covers[0].frame, frameB);
    EXPECT_EQ(covers[0].cursor, Cursor::closedHand);
    const auto* panel = program.world.panel(covers[0].number);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->window.layer, 2);
    EXPECT_DOUBLE_EQ(panel->window.alpha, 0.001);
    EXPECT_EQ(panel->collection, 0x149U);
    EXPECT_TRUE(panel->joinsAllSpaces);
    EXPECT_TRUE(panel->nonActivating);
    EXPECT_FALSE(panel->ignoresMouse) << "the cover takes the pointer, so its cursor applies";
    // The panels don't activate the application, so its cursor has to take effect while another
    // application is in front.
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.context().skyLight().cursorInBackgroundEnabled(); }));
}

TEST_F(DragCursorCovers, AreReusedAcrossDragsAndAnUnpluggedDisplaysCoverIsOrderedOutNotDestroyed) {
    show(Cursor::resizeLeftRight);
    auto covers = seen();
    ASSERT_EQ(covers.size(), 2U);
    EXPECT_EQ(covers[0].frame, frameA);
    EXPECT_EQ(covers[1].frame, frameB);
    // The window numbers serve as identity: the same number after the next show means the same
    // panel, not a new one with an equal frame.
    const WindowNumber first = covers[0].number;
    const WindowNumber second = covers[1].number;

    ASSERT_TRUE(program.world.removeDisplay(2));
    // Showing again after the display has gone is what sorts the covers out: A's cover takes the
    // new cursor, while B's stays in the list but is no longer visible.
    show(Cursor::resizeUpDown);
    covers = seen();
    ASSERT_EQ(covers.size(), 2U);
    EXPECT_EQ(covers[0].number, first);
    EXPECT_TRUE(covers[0].visible);
    EXPECT_EQ(covers[0].cursor, Cursor::resizeUpDown);
    EXPECT_EQ(covers[1].number, second) << "kept for a later drag";
    EXPECT_FALSE(covers[1].visible);
    // The server still knows the panel, so it was ordered out and not closed.
    EXPECT_NE(program.world.panel(second), nullptr);
}

TEST_F(DragCursorCovers, GoAtAHideAPauseAndWhenTileHostingIsLost) {
    // The entries are plain function pointers, so these lambdas can't capture anything. The
    // lost-hosting case comes last because nothing in the loop sets that flag back.
    const std::vector<std::pair<const char*, void (*)(WindowManager&)>> endings{
        {"hide", [](WindowManager& wm) { wm.hideDragCursorCovers(); }},
        {"pause", [](WindowManager& wm) { wm.endDragsForPause(); }},
        {"hosting lost", [](WindowManager& wm) { wm.setTileHostFailed(true); }},
    };
    for (const auto& [name, end] : endings) {
        // Covers are shown afresh for each ending, so the second and third rounds also start from
        // covers that an earlier ending had hidden. Both covers must still be in the list
        // afterwards, just not visible.
        show(Cursor::closedHand);
        program.run([&](WindowManager& wm) {
            end(wm);
            return true;
        });
        const auto covers = seen();
        EXPECT_EQ(covers.size(), 2U) << name;
        for (const CoverSeen& cover : covers) EXPECT_FALSE(cover.visible) << name;
    }
}


TEST_F(DragCursorCovers, PinTheirCursorOverEverythingOnTheirDisplaysUntilHidden) {
    // The pointer is parked on display A before any cover exists, which gives the arrow as the
    // starting point.
    program.world.mouseInput(cgEventType::mouseMoved, Point{800, 500});
    EXPECT_EQ(program.world.cursorShown(), CursorKind::arrow);
    show(Cursor::closedHand);
    // The cursor changes as soon as the covers are shown, without the pointer having to move.
    EXPECT_EQ(program.world.cursorShown(), CursorKind::closedHand);
    // x = 2000 lies in B, which spans 1600 to 2800, so this checks the second cover.
    program.world.mouseInput(cgEventType::mouseMoved, Point{2000, 400});
    EXPECT_EQ(program.world.cursorShown(), CursorKind::closedHand);
    show(Cursor::resizeUpDown);
    EXPECT_EQ(program.world.cursorShown(), CursorKind::resizeUpDown);
    program.run([](WindowManager& wm) {
        wm.hideDragCursorCovers();
        return true;
    });
    // The pointer hasn't moved since, so the return to the arrow comes from hiding the covers
    // alone.
    EXPECT_EQ(program.world.cursorShown(), CursorKind::arrow);
}

}  // namespace
}  // namespace kestrune
