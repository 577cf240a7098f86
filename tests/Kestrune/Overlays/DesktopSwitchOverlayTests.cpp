/*
 * Checks the card that names a Desktop, first as a view laid out in a ViewHost and then as a panel
 * run by its controller on a simulated clock. A show fades the card in, holds it and fades it out,
 * and a later show takes over the same card and cancels what the earlier one had planned. Time
 * passes only through advance, so opacity can be checked at exact moments.
 */
#include "Kestrune/Overlays/DesktopSwitchOverlay.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "tests/Kestrune/Overlays/OverlayScene.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kestrune {
namespace {

using testing::OverlayScene;

// Owns the controller and runs its calls through at, where the controller is also made and
// released.
struct SwitchScene : OverlayScene {
    SwitchScene() {
        overlay = at([&] { return std::make_shared<DesktopSwitchOverlayController>(*context); });
    }
    // This destructor runs before the base scene's, so the controller is gone while its context
    // still exists.
    ~SwitchScene() {
        at([&] {
            overlay.reset();
            return true;
        });
    }
    void show(std::int64_t number, std::optional<std::string> name = std::nullopt, std::size_t display = 0) {
        const Screen screen = this->display(display).screen;
        at([&] {
            overlay->show(number, name, screen);
            return true;
        });
    }
    void hide() {
        at([&] {
            overlay->hide();
            return true;
        });
    }
    // There is no panel until the first show, so that has to be tested before its id is used.
    bool shown() { return overlay->panel() && state(overlay->panel()->id()).visible; }
    double alpha() { return at([&] { return panels().alpha(overlay->panel()->id()); }); }
    Rect frame() { return at([&] { return panels().frame(overlay->panel()->id()); }); }

    std::shared_ptr<DesktopSwitchOverlayController> overlay;
};

TEST(DesktopSwitchOverlay, TheCardShowsTheNumberAloneOrTheNameAboveIt) {
    TextSystem text;
    ViewHost host(text, [] { return 0.0; });
    DesktopSwitchOverlayView view{3, std::nullopt, 560};
    // The view is captured by reference: a changed field appears after the next rebuild.
    host.setRoot([&] { return view.build(); });
    EXPECT_EQ(host.find("desktop-switch.title")->node->text->runs[0].text, "3");
    EXPECT_EQ(host.find("desktop-switch.title")->node->text->runs[0].size, 30);
    EXPECT_EQ(host.find("desktop-switch.subtitle"), nullptr);

    view.name = "Mail";
    host.rebuild();
    EXPECT_EQ(host.find("desktop-switch.title")->node->text->runs[0].text, "Mail");
    EXPECT_EQ(host.find("desktop-switch.subtitle")->node->text->runs[0].text, "Desktop 3");

    // A long name is cut on one line; the card keeps within its widest.
    view.name = std::string(300, 'M');
    view.maxWidth = 400;
    host.rebuild();
    EXPECT_LE(host.tree().frame.size.width, 400);
    EXPECT_LT(host.find("desktop-switch.title")->frame.size.height, 60);

    // The widths fit a margin of 80 and a cap of 560: 1440 - 80 is cut to 560, 500 - 80 gives 420,
    // and 50 - 80 stops at 0.
    EXPECT_EQ(DesktopSwitchOverlayView::maxWidthFor(1440), 560);
    EXPECT_EQ(DesktopSwitchOverlayView::maxWidthFor(500), 420);
    EXPECT_EQ(DesktopSwitchOverlayView::maxWidthFor(50), 0);
}

// The steps fit a fade-in of 0.12, full opacity until 1.02 and a fade-out of 0.45. Half opacity is
// thus met at 0.06 and at 1.02 + 0.225 = 1.245, and at 1.471 the card is just past its end at
// 1.47.
TEST(DesktopSwitchOverlay, ItFadesInHoldsAndFadesOutOnTheClock) {
    SwitchScene scene;
    scene.hide();  // before any show: nothing
    EXPECT_EQ(scene.overlay->panel(), nullptr);
    EXPECT_EQ(scene.overlay->generation(), 0u);

    scene.show(2);
    EXPECT_TRUE(scene.shown());
    EXPECT_TRUE(scene.state(scene.overlay->panel()->id()).ignoresMouse);
    scene.advance(0.06);
    EXPECT_NEAR(scene.alpha(), 0.5, 1e-6);
    scene.advance(0.96 - 0.001);
    EXPECT_DOUBLE_EQ(scene.alpha(), 1);
    scene.advance(0.001 + 0.225);
    EXPECT_NEAR(scene.alpha(), 0.5, 1e-6);
    EXPECT_TRUE(scene.shown());
    scene.advance(0.226);
    EXPECT_FALSE(scene.shown());
    // Centred on the visible frame (0, 64, 1440 × 811).
    const Rect frame = scene.frame();
    EXPECT_NEAR(frame.midX(), 720, 0.5);
    EXPECT_NEAR(frame.midY(), 64 + 811 / 2.0, 0.5);
}

TEST(DesktopSwitchOverlay, ALaterShowKeepsTheCardAndAHideDuringItsFadeIsUndone) {
    SwitchScene scene;
    scene.show(1);
    scene.advance(0.5);
    scene.show(2, "Code", 1);  // on the other display: the single card moves
    EXPECT_GT(scene.frame().midX(), 1440);
    EXPECT_DOUBLE_EQ(scene.alpha(), 1);  // no flash
    // This is 1.5 after the first show, whose fade would have ended the card at 1.47, but only 1.0
    // after the second, which is still holding.
    scene.advance(1.0);
    EXPECT_DOUBLE_EQ(scene.alpha(), 1);  // the first show's fade did nothing
    scene.advance(0.02 + 0.46);
    EXPECT_FALSE(scene.shown());

    scene.show(3);
    scene.advance(0.5);
    // The next show comes 0.2 into this fade. It must cancel the fade, or the card would be gone
    // by the check 0.5 later.
    scene.hide();
    scene.advance(0.2);
    scene.show(3);
    scene.advance(0.5);
    EXPECT_TRUE(scene.shown());
    EXPECT_DOUBLE_EQ(scene.alpha(), 1);
}

// A screen that goes between show and hide: the card stays where it was and
// its fade still ends it on time.
TEST(DesktopSwitchOverlay, ACardWhoseScreenGoesStaysPutAndStillFades) {
    SwitchScene scene;
    scene.show(3, std::nullopt, 1);
    const Rect before = scene.frame();
    // Display id 2 is the one at index 1, where the card was shown.
    ASSERT_TRUE(scene.world.removeDisplay(2));
    scene.advance(1.0);
    EXPECT_TRUE(scene.shown());
    EXPECT_EQ(scene.frame(), before);
    // In all 1.48 after the show, just past the usual end at 1.47.
    scene.advance(0.02 + 0.46);
    EXPECT_FALSE(scene.shown());
}

}  // namespace
}  // namespace kestrune
