/*
 * Checks where the minimap's preview card is put and when it appears, moves and goes away. A table
 * of rectangles exercises the placement arithmetic alone, and the other tests drive a controller
 * inside a simulated desktop whose clock they advance by hand. Hovers are passed in as anchors,
 * with the pill list they belong to, and results are read back from the panel, the current anchor
 * and a list of hover-end reports. Because time moves only through advance, a check made straight
 * after a hover sees just what the controller did at once.
 */
#include "Kestrune/MinimapPreviewCard/MinimapPreviewController.hpp"

#include <gtest/gtest.h>

namespace kestrune::minimap_preview_controller_tests {

// Y grows upward here. Below means card top 6 under the pill's bottom, 600 - 6 - 200 = 394; above
// means card bottom 6 over the pill's top, 40 + 20 + 6 = 66.
TEST(MinimapPreviewController, TheCardGoesBelowThePillElseAboveAndStaysOnTheScreen) {
    const struct {
        const char* shows;
        Rect screen;
        Point pill;
        Size card;
        Rect placed;
    } cases[] = {
        {"no room below: above", {0, 0, 1440, 900}, {100, 40}, {300, 200}, {100, 66, 300, 200}},
        {"room below", {0, 0, 1440, 900}, {100, 600}, {300, 200}, {100, 394, 300, 200}},
        {"too wide for the room right of the pill: moved left", {0, 0, 1440, 900}, {1300, 600}, {300, 200},
         {1136, 394, 300, 200}},
        {"left of the screen: 4 inside", {100, 0, 1440, 900}, {50, 600}, {300, 200}, {104, 394, 300, 200}},
        {"near the top: 4 below it, over the pill", {0, 0, 1440, 300}, {100, 150}, {300, 200}, {100, 96, 300, 200}},
        {"a second screen's coordinates", {1440, -200, 1000, 800}, {1500, -150}, {300, 200}, {1500, -124, 300, 200}},
    };
    // The pill height is 20 in each case. In the near-the-top case below gives -56 and above would
    // end at 376 on a screen 300 high, so the card is held 4 inside the top edge: 300 - 4 - 200 =
    // 96.
    for (const auto& c : cases)
        EXPECT_EQ(MinimapPreviewController::placement(c.screen, c.pill, 20, c.card), c.placed) << c.shows;
}

}  // namespace kestrune::minimap_preview_controller_tests

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/MinimapPreviewCard/MinimapPreviewCardHost.hpp"
#include "Kestrune/Previews/WindowPreviewPopoverController.hpp"
#include "tests/Kestrune/Minimap/MinimapScene.hpp"

namespace kestrune::minimap_preview_controller_tests {

using minimap_scene::primary;
using minimap_scene::studio;

// The one window gets an id derived from the index, 101 for desktop 1, so desktops differ in
// content and taking the front preview window is valid.
MinimapDesktop pill(std::int64_t index, SpaceId space) {
    MinimapDesktop desktop;
    desktop.index = index;
    desktop.number = index;
    desktop.spaceID = space;
    MinimapPreviewWindow window;
    window.id = static_cast<WindowNumber>(100 + index);
    window.title = "Window";
    window.width = 800;
    window.height = 600;
    desktop.previewWindows = {window};
    return desktop;
}

// The card on the default Mac's minimaps, each with two desktops; the pointer
// rests far from where cards go.
struct CardScene : minimap_scene::MinimapScene {
    std::vector<std::string> hoverEnds;
    std::shared_ptr<WindowPreviewPopoverController> popover = std::make_shared<WindowPreviewPopoverController>();

    CardScene() {
        world.moveMouse({1450, 500});
        at([&](MinimapController& minimap) {
            for (const char* display : {primary, studio})
                minimap.slots().at(display)->model->desktopPills.setDesktops({pill(1, 11), pill(2, 12)});
            // Reports are kept in order and with repeats, so a test notices a display told twice
            // or too early.
            minimap.previewController.onHoverEnd = [this](const std::string& d) { hoverEnds.push_back(d); };
            popover->attach(*context);
            popover->isActive = [] { return true; };
            // The scene keeps its own pointer to the same popover, which lets tests read its shown
            // flag directly.
            minimap.previewController.previewPopover = popover;
            return true;
        });
    }
    // Pills sit 60 apart and are 56 wide: index 1 starts at x 160, index 2 at 220. Both displays
    // get the same geometry, so only the uuid tells a hover on one from a hover on the other.
    MinimapPreviewController::Anchor anchor(const std::string& display, std::int64_t index) {
        MinimapPreviewController::Anchor a;
        a.uuid = display;
        a.desktopID = index;
        a.pillBottomLeftScreen = {100 + 60.0 * static_cast<double>(index), 40};
        a.pillWidth = 56;
        a.pillHeight = 20;
        a.screenFrame = {0, 0, 1512, 982};
        return a;
    }
    void hover(const std::string& display, std::int64_t index) {
        at([&](MinimapController& minimap) {
            const auto& model = minimap.slots().at(display)->model;
            // The second pointer shares ownership with the model but points at its pills member,
            // so holding it keeps the whole model alive.
            minimap.previewController.scheduleShow(anchor(display, index), model,
                                                   std::shared_ptr<MinimapDesktopPills>(model, &model->desktopPills));
            return true;
        });
    }
    template <class F>
    auto card(F fn) {
        return at([&](MinimapController& minimap) { return fn(minimap.previewController); });
    }
    bool visible() {
        return card([](MinimapPreviewController& c) { return c.panelVisible(); });
    }
    std::int64_t shownDesktop() {
        // No anchor reads as -1, which matches neither desktop 1 nor 2.
        return card([](MinimapPreviewController& c) { return c.anchor ? c.anchor->desktopID : -1; });
    }
};

TEST(MinimapPreviewController, ShowsAfterTheHoverDelayRetargetsAtOnceAndHidesAfterTheLeave) {
    CardScene scene;
    scene.hover(primary, 1);
    scene.advance(0.15);
    EXPECT_FALSE(scene.visible()) << "not before 0.16 s";
    scene.advance(0.02);
    EXPECT_TRUE(scene.visible());
    scene.hover(primary, 2);
    EXPECT_EQ(scene.shownDesktop(), 2) << "re-targeted at once";
    scene.hover(studio, 1);
    EXPECT_EQ(scene.hoverEnds, std::vector<std::string>{primary}) << "the first display is told first";
    EXPECT_TRUE(scene.visible());

    scene.card([](MinimapPreviewController& c) {
        c.scheduleHide();
        return true;
    });
    // The hide has a delay too: the card is still up after 0.1 s and gone by 0.2 s.
    scene.advance(0.1);
    EXPECT_TRUE(scene.visible());
    scene.advance(0.1);
    EXPECT_FALSE(scene.visible());
    EXPECT_EQ(scene.hoverEnds, (std::vector<std::string>{primary, studio}));

    // A hide within the delay cancels the show.
    scene.hover(primary, 1);
    scene.advance(0.1);
    scene.card([](MinimapPreviewController& c) {
        c.scheduleHide();
        return true;
    });
    // A full second is well past the 0.16 s delay, so a show left pending would have appeared by
    // now.
    scene.advance(1);
    EXPECT_FALSE(scene.visible());
}

TEST(MinimapPreviewController, ThePointerOnTheCardOrAnEditKeepsItAndOnlyItsOwnerHidesIt) {
    CardScene scene;
    scene.wake(primary);
    scene.hover(primary, 1);
    scene.advance(0.2);
    scene.card([](MinimapPreviewController& c) {
        // The hover report comes before the hide is scheduled, and the 0.5 s that follow outlast
        // the ordinary hide delay.
        c.hosting()->card().onCardHover(true);
        c.scheduleHide();
        return true;
    });
    scene.advance(0.5);
    EXPECT_TRUE(scene.visible()) << "the pointer came onto the card";
    EXPECT_FALSE(scene.card([](MinimapPreviewController& c) { return c.isHolding(primary); }))
        << "holding reads the live pointer, not the card's report";

    scene.card([](MinimapPreviewController& c) {
        // Leaving the card and starting the rename happen in one step, so no time passes in which
        // neither of them keeps the card.
        c.hosting()->card().onCardHover(false);
        c.hosting()->card().beginRename();
        return true;
    });
    scene.advance(3);
    EXPECT_TRUE(scene.visible()) << "editing keeps it wherever the pointer goes";
    EXPECT_TRUE(scene.card([](MinimapPreviewController& c) {
        return c.isHolding(primary) && !c.isHolding(studio) && c.panel()->allowKey() && c.panel()->isKey();
    }));
    EXPECT_TRUE(scene.at([](MinimapController& minimap) { return minimap.isShown(primary); }))
        << "its minimap does not fade";
    scene.card([](MinimapPreviewController& c) {
        c.hide(std::string(studio));
        return true;
    });
    EXPECT_TRUE(scene.visible()) << "another display's hide leaves it";
    scene.card([](MinimapPreviewController& c) {
        c.hide(std::string(primary));
        return true;
    });
    EXPECT_FALSE(scene.visible());
    // Hiding also ends the edit, and the panel stops accepting key status.
    EXPECT_FALSE(scene.card([](MinimapPreviewController& c) { return c.panel()->allowKey() || c.editing; }));
}

TEST(MinimapPreviewController, PlacementAndTheShieldDeadlineOnEachShow) {
    CardScene scene;
    scene.hover(primary, 1);
    scene.advance(0.2);
    const auto [frame, size, quiet, now] = scene.card([&](MinimapPreviewController& c) {
        // All four values are read in one call, so the deadline and the clock belong to the same
        // moment.
        return std::tuple(c.panel()->frame(), c.hosting()->fittingSize(),
                          scene.context->deadlines().missionControlPollQuietUntil, scene.host->mainQueue().now());
    });
    // The pill origin is the anchor of index 1: 100 + 60 * 1 = 160.
    EXPECT_EQ(frame, MinimapPreviewController::placement({0, 0, 1512, 982}, {160, 40}, 20, size));
    EXPECT_GT(frame.minY(), 40) << "no room below the pill: above it";
    // Even counted from the hover, a 0.4 s deadline has 0.2 s left after the 0.2 s advance; 1e-9
    // absorbs rounding.
    EXPECT_GE(quiet, now + 0.4 - 0.2 - 1e-9);
    // With an empty card size the placement check above would say little.
    EXPECT_GT(size.width, 1);
}

TEST(MinimapPreviewController, ARefreshAfterItsDesktopWentHidesTheCard) {
    CardScene scene;
    scene.hover(primary, 2);
    scene.advance(0.2);
    scene.at([](MinimapController& minimap) {
        minimap.slots().at(primary)->model->desktopPills.setDesktops({pill(1, 11)});
        // The anchor still names desktop 2 when the card is shown again, but the list now holds
        // only desktop 1.
        minimap.previewController.show();
        return true;
    });
    EXPECT_FALSE(scene.visible());
    EXPECT_EQ(scene.hoverEnds, std::vector<std::string>{primary});
}

TEST(MinimapPreviewController, TheSamePillKeepsTheCardsWindowPreviewAnotherClosesIt) {
    CardScene scene;
    scene.hover(primary, 1);
    scene.advance(0.2);
    scene.card([](MinimapPreviewController& c) {
        c.showWindowPreview(c.hosting()->card().desktop()->previewWindows.front(), true);
        return true;
    });
    scene.advance(0.6);
    EXPECT_TRUE(scene.popover->shown);
    // The clock does not move between these hovers, so keeping or closing the preview is decided
    // within the hover call itself.
    scene.hover(primary, 1);
    EXPECT_TRUE(scene.popover->shown) << "the same pill again";
    scene.hover(primary, 2);
    EXPECT_FALSE(scene.popover->shown) << "another desktop's pill";
}

}  // namespace kestrune::minimap_preview_controller_tests
