/*
 * Checks which preview is on show, and where, as the pointer rests on desktop pills or window
 * tiles of two displays. PreviewScene shares one window popover between the minimap controller and
 * its preview controller, so a hover reported by either display's model acts on the same card.
 * Events enter through the models' callbacks, simulated time is then advanced past or short of a
 * delay, and the popover or the preview controller is read back. A state read before the clock
 * moves is one that has to change at once.
 */
#include "tests/Kestrune/Minimap/MinimapScene.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <gtest/gtest.h>

namespace kestrune::minimap_previews_tests {

using minimap_scene::primary;
using minimap_scene::studio;

MinimapItem tile(WindowNumber id) {
    MinimapItem item;
    item.id = id;
    item.title = "Window " + std::to_string(id);
    item.appName = "App";
    return item;
}

// Index and number are equal while the space is separate, so a lookup by space can be told from
// one by index: desktop(2, 22) is found by 22 and reported as 2.
MinimapDesktop desktop(std::int64_t index, SpaceId space) {
    MinimapDesktop d;
    d.index = index;
    d.number = index;
    d.spaceID = space;
    return d;
}

// Both minimaps shown, a window preview that may show, the pointer on the primary display.
struct PreviewScene : minimap_scene::MinimapScene {
    std::shared_ptr<WindowPreviewPopoverController> popover = std::make_shared<WindowPreviewPopoverController>();

    // Both slots must be awake before their models are filled. The popover is attached to the
    // context and forced active before the controllers get it, so that a hover in a test can
    // present it.
    explicit PreviewScene(const std::string& config = "") : MinimapScene(config) {
        wake(primary);
        wake(studio);
        world.moveMouse({700, 500});
        at([&](MinimapController& minimap) {
            popover->attach(*context);
            popover->isActive = [] { return true; };
            minimap.windowPreview = popover;
            minimap.previewController.previewPopover = popover;
            // Sets the pills directly, without publishing a state. Their spaces are 11 and 12,
            // which differ from those the drag test supplies later.
            for (const char* display : {primary, studio})
                minimap.slots().at(display)->model->desktopPills.setDesktops({desktop(1, 11), desktop(2, 12)});
            return true;
        });
    }
    MinimapModel& model(const std::string& display) { return *slot(display).model; }
    void enter(const std::string& display, WindowNumber id) {
        at([&](MinimapController&) {
            model(display).onWindowPreviewHover(tile(id), true);
            return true;
        });
    }
    // The distance is that from the pointer to the tile's end, passed in by the test and not
    // worked out from the location.
    void move(const std::string& display, WindowNumber id, Point location, double distance) {
        at([&](MinimapController&) {
            model(display).onWindowPreviewMove(tile(id), location, distance);
            return true;
        });
    }
    // The window's number counts only while the popover is shown, so one left over from a hidden
    // card reads as nothing.
    std::optional<WindowNumber> shownWindow() {
        return at([&](MinimapController&) { return popover->shown ? popover->shownWindowID : std::nullopt; });
    }
};

// The pill's rectangle is measured from the panel's top, so its lower edge is 8 + 20 = 28 below
// it. Screen coordinates grow upwards, hence the panel's top edge minus 28.
TEST(MinimapPreviews, ThePillsCornerOnTheScreenAnchorsTheCardAndAnUnknownDragTargetHidesIt) {
    PreviewScene scene;
    const Rect pillRect{10, 8, 56, 20};
    const auto [anchor, frame, display] = scene.at([&](MinimapController& minimap) {
        minimap.slots().at(primary)->model->onShowPreview(2, pillRect);
        return std::tuple(minimap.previewController.anchor, scene.slot(primary).panel->frame(),
                          scene.slot(primary).displayFrame);
    });
    ASSERT_TRUE(anchor);
    EXPECT_EQ(anchor->uuid, primary);
    EXPECT_EQ(anchor->desktopID, 2);
    EXPECT_EQ(anchor->pillBottomLeftScreen, (Point{frame.minX() + 10, frame.minY() + frame.height() - 28}));
    EXPECT_EQ(anchor->pillHeight, 20);
    EXPECT_EQ(anchor->screenFrame, display);
    // The card opens after a short wait, so visibility is read once the clock has moved, while the
    // anchor is already set.
    scene.advance(0.2);
    EXPECT_TRUE(scene.at([](MinimapController& minimap) { return minimap.previewController.panelVisible(); }));

    // While a window is dragged over the other display's pills.
    scene.at([&](MinimapController& minimap) {
        // Space 22 occurs only in this list and not among the pills set up by the scene, so the
        // drag preview has to ask this callback for the target display's desktops to arrive at 2.
        minimap.callbacks.minimapDesktops = [](const std::string& uuid) {
            return uuid == studio ? std::vector<MinimapDesktop>{desktop(1, 21), desktop(2, 22)}
                                  : std::vector<MinimapDesktop>{};
        };
        scene.model(primary).onShowDragPreview(22, studio, pillRect);
        return true;
    });
    EXPECT_EQ(scene.at([](MinimapController& minimap) { return minimap.previewController.anchor->desktopID; }), 2);
    EXPECT_EQ(scene.at([](MinimapController& minimap) { return minimap.dragPreviewPills->desktops().size(); }), 2u);
    scene.at([&](MinimapController&) {
        // No desktop has space 999. The card already open for the previous target must close and
        // not keep showing a desktop the pointer has left.
        scene.model(primary).onShowDragPreview(999, studio, pillRect);
        return true;
    });
    scene.advance(0.2);
    EXPECT_FALSE(scene.at([](MinimapController& minimap) { return minimap.previewController.panelVisible(); }));

    // A display without a shown minimap opens no card.
    scene.at([&](MinimapController& minimap) {
        // Closing the slot first leaves the display without a shown minimap. The wait of 0.3 s is
        // longer than the 0.2 s in which a card opened above, so a late opening would be noticed.
        minimap.closeForSession(studio);
        minimap.showPreview(studio, 1, pillRect);
        return true;
    });
    scene.advance(0.3);
    EXPECT_FALSE(scene.at([](MinimapController& minimap) { return minimap.previewController.panelVisible(); }));
}

// The delay applies to the first card only: 0.45 s is too short and 0.55 s is enough. While a card
// is up, the next tile replaces it without a wait.
TEST(MinimapPreviews, TheWindowPreviewWaitsForTheHoverDelaySwitchesAtOnceAndGoesNearATilesEnd) {
    PreviewScene scene;
    scene.enter(primary, 5);
    scene.advance(0.45);
    EXPECT_FALSE(scene.shownWindow()) << "0.5 s by default";
    scene.advance(0.1);
    EXPECT_EQ(scene.shownWindow(), std::optional<WindowNumber>(5));

    scene.enter(primary, 6);
    EXPECT_EQ(scene.shownWindow(), std::optional<WindowNumber>(6)) << "the next tile at once";
    // Counted before the move, so that a repositioning, which changes the anchor point alone, can
    // be told from a new presentation.
    const int presentations = scene.at([&](MinimapController&) { return scene.popover->presentations; });
    scene.move(primary, 6, {300, 200}, 40);
    EXPECT_EQ(scene.at([&](MinimapController&) { return scene.popover->presentations; }), presentations)
        << "moving inside the tile shown only repositions it";
    EXPECT_EQ(scene.at([&](MinimapController&) { return scene.popover->anchorPoint; }), (Point{300, 200}));

    scene.move(primary, 6, {300, 200}, 7);
    scene.advance(0.3);
    EXPECT_TRUE(scene.shownWindow()) << "7 points from the end still shows";
    // The limit for hiding lies between 3 and 7 points. Time is advanced after both moves because
    // hiding is not immediate, and the wait after 7 shows that no hiding was pending.
    scene.move(primary, 6, {300, 200}, 3);
    scene.advance(0.3);
    EXPECT_FALSE(scene.shownWindow()) << "3 points from the end hides";

    // Leaving another tile than the one recorded ends nothing.
    scene.at([&](MinimapController& minimap) {
        // The recorded tile is 6. A late leave event of tile 9 must not clear it, since enter and
        // leave events of neighbouring tiles can arrive in either order.
        scene.model(primary).onWindowPreviewHover(tile(9), false);
        return minimap.stripHoverItem.has_value();
    });
    EXPECT_TRUE(scene.at([](MinimapController& minimap) { return minimap.stripHoverItem.has_value(); }));

    // Nothing while a press or drag is under way in any minimap.
    scene.at([](MinimapController& minimap) {
        minimap.stripInteracting = true;
        return true;
    });
    scene.enter(primary, 7);
    // Twice the default delay of 0.5 s, so a timer started in spite of the interaction would have
    // fired.
    scene.advance(1);
    EXPECT_FALSE(scene.shownWindow());
}

// At 0.9 s the card is still hidden, which rules out both the default of 0.5 s and a reading in
// milliseconds; at 1.1 s it shows.
TEST(MinimapPreviews, AnIntegerHoverDelayIsSecondsAndAnotherDisplaysTileRearmsTheFirstPanelsFadeOnce) {
    PreviewScene scene("[previews]\nhover-delay = 1\n");
    scene.enter(primary, 5);
    scene.advance(0.9);
    EXPECT_FALSE(scene.shownWindow());
    scene.advance(0.2);
    EXPECT_EQ(scene.shownWindow(), std::optional<WindowNumber>(5));

    int rearmed = 0;
    scene.at([&](MinimapController&) {
        // The earlier handler is kept and still called, so counting does not change how the hover
        // ends.
        auto end = scene.popover->onHoverEnd;
        scene.popover->onHoverEnd = [&rearmed, end] {
            ++rearmed;
            if (end) end();
        };
        return true;
    });
    // The pointer is moved to the other display before its tile is entered, so that its position
    // agrees with the hover reported there.
    scene.world.moveMouse({2200, 500});
    scene.enter(studio, 8);
    EXPECT_EQ(rearmed, 1);
    EXPECT_EQ(scene.shownWindow(), std::optional<WindowNumber>(8)) << "visible already: at once";
}

}  // namespace kestrune::minimap_previews_tests
