/*
 * Checks where a HUD panel is put on a screen and how it is set up. The placement test calls the
 * two origin functions directly; the construction test makes a panel in a simulated scene, reads
 * its settings from the journal and the state, then places it and tries to make it key.
 */
#include "Kestrune/Overlays/HUDPanel.hpp"
#include "tests/Kestrune/Overlays/OverlayScene.hpp"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

using testing::OverlayScene;

TEST(HUDPanel, PlacementKeepsThePanelInsideTheVisibleFrameAndTheLowerBoundWins) {
    const Rect visible{100, 50, 800, 600};  // x 100..900, y 50..650
    struct Case {
        const char* what;
        bool top;
        Size size;
        double inset;
        Point origin;
    };
    // Origins are bottom left with y upward. Top centre gives x = 100 + (800 - 200) / 2 = 400 and
    // y = 650 - 32 - 80 = 538. A panel too tall cannot meet both bounds: 650 - 32 - 700 = -82 is
    // raised to 50, and its top sticks out.
    const Case cases[] = {
        {"top centre", true, {200, 80}, 32, {400, 538}},
        {"bottom centre", false, {200, 80}, 120, {400, 170}},
        {"wider: left edge on the frame's", true, {1000, 80}, 32, {100, 538}},
        {"taller, top: bottom edge on the frame's", true, {200, 700}, 32, {400, 50}},
        {"taller, bottom: bottom edge on the frame's", false, {200, 700}, 120, {400, 50}},
        {"top, inset 0: top edge on the frame's", true, {200, 80}, 0, {400, 570}},
        {"top, inset -5: capped the same", true, {200, 80}, -5, {400, 570}},
        {"top, inset above the height: bottom edge on the frame's", true, {200, 80}, 700, {400, 50}},
        {"bottom, inset 0: bottom edge on the frame's", false, {200, 80}, 0, {400, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Point got = c.top ? HUDPanel::topCenterOrigin(visible, c.size, c.inset)
                                : HUDPanel::bottomCenterOrigin(visible, c.size, c.inset);
        EXPECT_EQ(got, c.origin);
    }
}

// Made with every standard setting and not ordered in; a placement moves the
// origin only.
TEST(HUDPanel, TheStandardConstructionIsOffScreenAndNeverKey) {
    OverlayScene scene;
    auto panel = scene.at([&] { return std::make_shared<HUDPanel>(scene.panels(), Rect{0, 0, 220, 78}); });
    // The lambda returns the entry by value, and binding it to a const reference keeps that copy
    // alive for the rest of the test.
    const auto& create = [&] {
        for (const auto& entry : scene.world.journal().entries(scene.host->pid()))
            if (entry.method == "panel.create") return entry;
        throw std::runtime_error("no panel.create");
    }();
    ASSERT_EQ(create.arguments.size(), 4u);
    EXPECT_EQ(create.arguments[2], sim::JournalValue("3"));
    EXPECT_EQ(create.arguments[3],
              sim::JournalValue("alpha=1 nonActivating=true opaque=false shadow=true floating=true keyOnlyIfNeeded=true "
                                "hidesOnDeactivate=false movableByBackground=false collection=337 "
                                "appearance=\"NSAppearanceNameDarkAqua\" ignoresMouse=false acceptsMouseMoved=false "
                                "styleMask=128"));
    const auto& state = scene.state(panel->id());
    EXPECT_FALSE(state.visible);
    EXPECT_FALSE(state.canBecomeKey);
    EXPECT_TRUE(state.joinsAllSpaces);

    scene.at([&] {
        panel->placeTopCenter(*scene.host->workspace().mainScreen(), 32);
        return true;
    });
    // 765 + 78 + 32 = 875 is the upper edge of the main screen's visible frame.
    EXPECT_EQ(scene.at([&] { return scene.panels().frame(panel->id()); }), (Rect{610, 765, 220, 78}));
    EXPECT_FALSE(scene.state(panel->id()).visible);
    scene.at([&] {
        // The request is made and has to have no effect, or the HUD would take keyboard input from
        // the window in use.
        scene.panels().makeKey(panel->id());
        return true;
    });
    EXPECT_FALSE(scene.at([&] { return scene.panels().isKey(panel->id()); }));
    scene.at([&] {
        panel.reset();
        return true;
    });
}

}  // namespace
}  // namespace kestrune
