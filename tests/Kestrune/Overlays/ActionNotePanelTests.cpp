/*
 * Shows short notes in a simulated display world and checks when they disappear, where they stand
 * and that they leave the keyboard focus alone. A test shows a message, moves the virtual clock,
 * the pointer or the displays, and then asks whether the panel is visible. One panel is used again
 * for later notes, so its id and frame can still be read after a note has gone.
 */
#include "Kestrune/Overlays/ActionNotePanel.hpp"
#include "tests/Kestrune/Overlays/OverlayScene.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kestrune {
namespace {

using testing::OverlayScene;

struct NoteScene : OverlayScene {
    // Taken from the context on each call, so all the notes of a test go through the same object.
    ActionNotePanel& note() { return context->actionNotePanel(); }
    void show(const std::string& message, std::size_t display = 0) {
        const DisplayInfo on = this->display(display);
        at([&] {
            note().show(message, "Dismiss note", on);
            return true;
        });
    }
    // The first half covers the time before any note has been shown, when there may be no panel to
    // ask.
    bool shown() { return note().panel() && state(note().panel()->id()).visible; }
    /// A top-left screen point of the note's card, from its own top-left.
    Point onNote(Point local) {
        const Rect frame = at([&] { return panels().frame(note().panel()->id()); });
        // Panel frames measure y upwards from the bottom, while the pointer's y runs down from the
        // top, so the upper edge is 900 − maxY. For the frame {480, 767, 480, 76} that is 900 −
        // 843 = 57, and the local point {100, 30} becomes {580, 87}.
        return {frame.origin.x + local.x, 900 - frame.maxY() + local.y};
    }
};

// The second note comes 2 seconds after the first and is still up at 7.99, so its six seconds
// count from its own showing and the first note's timer no longer ends it.
TEST(ActionNotePanel, ANoteGoesAfterSixSecondsAndASecondOneRestartsTheTime) {
    NoteScene scene;
    scene.show("Scratchpad is off in Labs");
    scene.advance(5.99);
    EXPECT_TRUE(scene.shown());
    scene.advance(0.02);
    EXPECT_FALSE(scene.shown());

    scene.show("first");
    const PanelId panel = scene.note().panel()->id();
    scene.advance(2);
    scene.show("second");
    EXPECT_EQ(scene.note().panel()->id(), panel);
    EXPECT_EQ(scene.note().message(), "second");
    scene.advance(5.99);
    EXPECT_TRUE(scene.shown());
    scene.advance(0.02);
    EXPECT_FALSE(scene.shown());
}

// The pointer arrives at 5 seconds and the note is still up at 7. Leaving starts a full six
// seconds, not the one second that was left.
TEST(ActionNotePanel, ThePointerOnTheNoteHoldsItUntilSixSecondsAfterItLeaves) {
    NoteScene scene;
    scene.show("A group stays on its Desktop. Ungroup it to move these windows.");
    scene.advance(5);
    scene.world.moveMouse(scene.onNote({100, 30}));
    scene.advance(2);
    EXPECT_TRUE(scene.shown());
    EXPECT_TRUE(scene.note().hovered());
    scene.world.moveMouse({700, 600});
    scene.advance(5.99);
    EXPECT_TRUE(scene.shown());
    scene.advance(0.02);
    EXPECT_FALSE(scene.shown());

    // Shown under a resting pointer: it stays until the pointer leaves.
    scene.world.moveMouse(scene.onNote({100, 30}));
    // The pointer was moved there before the note appeared and does not move afterwards, so
    // showing must itself find out that the pointer is on the card.
    scene.show("under the pointer");
    EXPECT_TRUE(scene.note().hovered());
    scene.advance(20);
    EXPECT_TRUE(scene.shown());
    scene.world.moveMouse({700, 600});
    scene.advance(6.01);
    EXPECT_FALSE(scene.shown());
}

TEST(ActionNotePanel, ADesktopChangeOrTheCloseButtonHidesItAndFocusStays) {
    NoteScene scene;
    scene.show("one");
    scene.world.switchDesktop(2);
    scene.advance(0);
    EXPECT_FALSE(scene.shown());

    scene.show("two");
    const PlacedNode* close = scene.note().content()->view().find("action-note.close");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->node->accessibility.label, "Dismiss note");
    EXPECT_EQ(close->node->symbol, "xmark");
    // The node's frame is measured from the card's top-left corner, which is what onNote expects.
    const Point centre{close->frame.midX(), close->frame.midY()};
    scene.world.click(scene.onNote(centre), false, 0, 1);
    scene.advance(0);
    EXPECT_FALSE(scene.shown());
    // Clicking the close button must leave the same application in front and its window 101 as the
    // key window.
    EXPECT_EQ(scene.world.state().frontmost, std::optional<Pid>(501));
    EXPECT_EQ(scene.world.keyWindow(), std::optional<WindowNumber>(101));
    EXPECT_FALSE(scene.at([&] { return scene.panels().isKey(scene.note().panel()->id()); }));

    // Hiding a hidden note changes nothing.
    const auto orderOuts = scene.calls("panel.orderOut");
    scene.at([&] {
        scene.note().hide();
        return true;
    });
    EXPECT_EQ(scene.calls("panel.orderOut"), orderOuts);
}

TEST(ActionNotePanel, ThePanelSitsAtTheTopCentreOfItsDisplayAndALongMessageWrapsInside) {
    NoteScene scene;
    // The 400 letters form one word with no space to break at, so the message must wrap inside a
    // word to stay within the card.
    scene.show(std::string(40, 'w') + " " + std::string(400, 'x'), 1);
    const PanelId panel = scene.note().panel()->id();
    // The centre is 2160 + 240 = 2400, on the second display. The empty note further down moves
    // the same panel to the first one, where 480 + 240 = 720 is half of 1440.
    EXPECT_EQ(scene.at([&] { return scene.panels().frame(panel); }), (Rect{2160, 767, 480, 76}));
    const auto& state = scene.state(panel);
    EXPECT_EQ(state.window.layer, 102);
    EXPECT_EQ(state.collection, 72u);
    EXPECT_TRUE(state.acceptsMouseMoved);
    const PlacedNode* card = scene.note().content()->view().find("action-note.card");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->frame.size, (Size{480, 76}));
    const PlacedNode* message = scene.note().content()->view().find("action-note.message");
    EXPECT_TRUE(message->node->text->wraps);
    EXPECT_LE(message->frame.size.width, 480 - 28);
    EXPECT_GT(message->frame.size.height, 40);  // more than one line

    // An empty message still shows the card with its close button.
    scene.show("");
    EXPECT_TRUE(scene.shown());
    EXPECT_NE(scene.note().content()->view().find("action-note.close"), nullptr);
    EXPECT_EQ(scene.at([&] { return scene.panels().frame(panel); }), (Rect{480, 767, 480, 76}));
}

// A display unplugged under its note: the panel stays where it stood and
// the timer still ends it.
TEST(ActionNotePanel, ANoteWhoseDisplayIsUnpluggedStaysPutAndStillGoes) {
    NoteScene scene;
    scene.show("On the second display", 1);
    const PanelId panel = scene.note().panel()->id();
    const Rect before = scene.at([&] { return scene.panels().frame(panel); });
    // Makes sure that the note really stands on the display about to be removed.
    EXPECT_GT(before.midX(), 1440);
    ASSERT_TRUE(scene.world.removeDisplay(2));
    scene.advance(3);
    EXPECT_TRUE(scene.shown());
    EXPECT_EQ(scene.at([&] { return scene.panels().frame(panel); }), before);
    // 6.01 seconds in all: removing the display neither restarted the timer nor cut it short.
    scene.advance(3.01);
    EXPECT_FALSE(scene.shown());
}

TEST(ActionNotePanel, TheTimerFiresDuringAModalAlert) {
    NoteScene scene;
    scene.world.knobs().modalRunsMain = true;
    scene.world.knobs().modalSeconds = 10;
    scene.show("note");
    // Queued without waiting for an answer, since the alert is set to last 10 seconds. At 7
    // seconds it is still up, while the note's six have passed.
    scene.host->mainQueue().async([&] { scene.panels().runAlert(AlertDescription{AlertStyle::warning, "Sure?", "", {"OK"}, std::nullopt}); });
    scene.advance(7);
    EXPECT_FALSE(scene.shown());
}

}  // namespace
}  // namespace kestrune
