/*
 * Checks the backdrop from outside, by the panels it makes in a simulated world: their frames,
 * levels, order and alpha, and the calls recorded in the world's journal. The scene's at runs work
 * on the host's main queue without moving time, and world.advance moves it, so a test picks the
 * moment within a fade at which it looks. A shown backdrop lists its panels in windows(); a hide
 * moves them to retiring() until their fade ends. A test that follows a panel past a hide
 * therefore takes its window number first. The dimView test needs no world and works on the view
 * alone.
 */
#include "Kestrune/Onboarding/OnboardingBackdrop.hpp"
#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewLayout.hpp"
#include "Kestrune/Views/ViewRenderer.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
#include "tests/Kestrune/DisplayModel/DisplayWorld.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The onboarding backdrop on the simulated Mac: a window per screen with
// the Dock covered and the menu bar not, its layers against the card and
// the user's windows, its fades on the virtual clock, what it does when the
// screens or the display options change, the card's placement, and clicks
// going through it.

namespace kestrune {
namespace {

// A primary 1440 × 900 with a menu bar of 25 and a Dock of 70 (visible
// frame 0, 70, 1440 × 805 bottom-left) and a 1920 × 1080 to its right.
constexpr const char* backdropScenario = R"({"format": 1, "os": {"major": 15, "minor": 0},
  "displays": [
    {"id": 1, "uuid": "A", "frame": [0, 0, 1440, 900], "menuBar": 25, "dock": {"edge": "bottom", "size": 70}, "desktops": [1]},
    {"id": 2, "uuid": "B", "frame": [1440, 0, 1920, 1080], "menuBar": 25, "desktops": [2]}],
  "apps": [{"pid": 501, "bundle": "com.example.editor", "name": "Editor", "windows": [
    {"id": 101, "title": "a", "frame": [10, 40, 400, 300], "spaces": [1]},
    {"id": 102, "title": "b", "frame": [600, 40, 400, 300], "spaces": [1]}]}]})";

using Layer = OnboardingBackdrop::Layer;

struct OnboardingBackdropScene : testing::DisplayWorld {
    std::shared_ptr<OnboardingBackdrop> backdrop;
    // Filled by the backdrop's onStep callback, which captures this scene, so the vector has to be
    // alive for as long as the backdrop may report a step.
    std::vector<std::string> steps;

    OnboardingBackdropScene() : DisplayWorld(backdropScenario) {
        backdrop = run([&] {
            auto made = std::make_shared<OnboardingBackdrop>(*context);
            made->onStep = [this](const std::string& text) { steps.push_back(text); };
            return made;
        });
    }
    ~OnboardingBackdropScene() {
        // steps is declared after backdrop and would be destroyed before it. Letting the backdrop
        // go here, on the lane, happens while steps and the base world are both still there.
        run([&] {
            backdrop.reset();
            return true;
        });
    }
    /// Runs on the lane now; the clock stays where it is.
    template <class F>
    auto at(F fn) {
        // The block captures locals by reference, which holds because advance(0) runs it before
        // this function returns. The optional needs a value type, so lambdas with nothing to
        // report return true.
        std::optional<decltype(fn())> result;
        host->mainQueue().async([&] { result = fn(); });
        world.advance(0);
        return *result;
    }
    Panels& panels() { return host->panels(); }
    std::vector<PanelId> windows() {
        return at([&] { return backdrop->windows(); });
    }
    std::vector<double> alphas() {
        // The alphas are read in a single block, so they belong to one moment, and they follow the
        // order of backdrop->windows().
        return at([&] {
            std::vector<double> out;
            for (const PanelId panel : backdrop->windows()) out.push_back(panels().alpha(panel));
            return out;
        });
    }
    // Dereferences what the world finds, so the panel must still exist. For panels that may be
    // gone, the tests ask world.panel with a saved number and check the result.
    const sim::PanelState& state(PanelId panel) { return *world.panel(at([&] { return panels().windowNumber(panel); })); }
    /// The place of each window front to back among those on screen.
    std::vector<WindowNumber> onScreenFrontToBack() {
        std::vector<WindowNumber> out;
        for (const auto& ref : world.windowsFrontToBack())
            if (ref.window && world.isOnScreen(ref)) out.push_back(ref.window->id);
        return out;
    }
    // Place 0 is the frontmost, so a larger place means further back. A number that isn't on
    // screen gets order.size(), one past the last place.
    std::size_t place(WindowNumber number) {
        const auto order = onScreenFrontToBack();
        return static_cast<std::size_t>(std::find(order.begin(), order.end(), number) - order.begin());
    }
    WindowNumber number(PanelId panel) {
        return at([&] { return panels().windowNumber(panel); });
    }
    /// A card of the program's own, shown at the normal level.
    PanelId card() {
        return at([&] {
            PanelOptions options{"Welcome", {500, 300, 540, 360}};
            options.closable = true;
            const PanelId made = panels().create(options);
            panels().orderFront(made);
            return made;
        });
    }
    void setAppearance(bool reduceMotion, bool reduceTransparency = false, bool increaseContrast = false) {
        // Starts from the world's current appearance, so other settings are kept, but all three
        // flags are written each time: setAppearance(false, false, true) also turns
        // reduceTransparency off again. The advance(0) at the end lets observers hear of the
        // change before the caller looks.
        Appearance appearance = world.state().appearance;
        appearance.reduceMotion = reduceMotion;
        appearance.reduceTransparency = reduceTransparency;
        appearance.increaseContrast = increaseContrast;
        world.setAppearance(appearance);
        world.advance(0);
    }
};

TEST(OnboardingBackdrop, OneWindowAScreenCoversTheDockButNotTheMenuBarAndIsMadeClickThroughAndNeverKey) {
    OnboardingBackdropScene scene;
    scene.at([&] {
        scene.backdrop->show(Layer::behind, std::nullopt);
        return true;
    });
    const auto windows = scene.windows();
    ASSERT_EQ(windows.size(), 2u);
    // Each frame is the screen less its menu bar, measured from the bottom left of the primary.
    // The first is 900 - 25 = 875 high and starts at 0, so it covers the 70 of the Dock. The
    // second screen is 1080 high with its top level with the primary's, so it starts at 900 - 1080
    // = -180 and is 1080 - 25 = 1055 high.
    EXPECT_EQ(scene.at([&] { return scene.panels().frame(windows[0]); }), (Rect{0, 0, 1440, 875}));
    EXPECT_EQ(scene.at([&] { return scene.panels().frame(windows[1]); }), (Rect{1440, -180, 1920, 1055}));
    std::vector<std::string> made;
    for (const auto& entry : scene.world.journal().entries(scene.host->pid()))
        if (entry.method == "panel.create") made.push_back(entry.text());
    ASSERT_EQ(made.size(), 2u);
    // The journal keeps the options as they were passed at creation, so this proves that the
    // window starts at alpha 0 and lets the mouse through from the outset, not after a later call.
    EXPECT_NE(made[0].find("alpha=0 nonActivating=false opaque=false shadow=false"), std::string::npos) << made[0];
    EXPECT_NE(made[0].find("collection=81"), std::string::npos) << made[0];
    EXPECT_NE(made[0].find("ignoresMouse=true acceptsMouseMoved=false styleMask=0 animationBehavior=2 "
                           "releasedWhenClosed=false)"),
              std::string::npos)
        << made[0];
    for (const PanelId window : windows) {
        EXPECT_FALSE(scene.state(window).canBecomeKey);
        scene.at([&] {
            // Asking for key status outright must have no effect, which goes further than reading
            // canBecomeKey.
            scene.panels().makeKey(window);
            return true;
        });
        EXPECT_FALSE(scene.state(window).key);
    }
}

TEST(OnboardingBackdrop, TheDimViewIsTheBlurThenTheVeilAndOnlyTheVeilUnderReduceTransparency) {
    const struct {
        const char* name;
        bool reduceTransparency;
        bool increaseContrast;
        bool blur;
        double veil;
    } cases[] = {{"blur", false, false, true, 0.58},
                 {"veil", true, false, false, 0.68},
                 {"contrast", false, true, true, 0.68}};
    TextSystem text;
    for (const auto& c : cases) {
        ViewEnvironment environment;
        environment.reduceTransparency = c.reduceTransparency;
        environment.increasedContrast = c.increaseContrast;
        const ViewNode dim = OnboardingBackdrop::dimView({160, 100}, environment);
        // The two options act differently: reduced transparency removes the blur, while increased
        // contrast keeps it. Either one raises the veil from 0.58 to 0.68.
        EXPECT_EQ(dim.visualEffect.has_value(), c.blur) << c.name;
        if (dim.visualEffect) {
            EXPECT_EQ(dim.visualEffect->material, ViewMaterial::fullScreenUI);
        }
        ASSERT_EQ(dim.backgrounds.size(), 1u);
        EXPECT_DOUBLE_EQ(dim.backgrounds[0].fill->alpha, c.veil) << c.name;
        // Increased contrast has its values checked but no golden picture; only the blur and veil
        // cases are drawn and compared.
        if (c.increaseContrast) continue;
        ViewSurface surface({160, 100}, 1);
        ViewRenderer::render(surface, ViewLayout::layout(dim, std::nullopt, text), text);
        expectLikeGolden(surface, std::filesystem::path(testSourceDir()) / "tests/Kestrune/Onboarding/golden" /
                                      (std::string("backdrop-") + c.name + ".png"));
    }
}

TEST(OnboardingBackdrop, BehindSitsBelowEveryNormalWindowAndFrontDirectlyBelowTheCard) {
    OnboardingBackdropScene scene;
    scene.at([&] {
        scene.backdrop->show(Layer::behind, std::nullopt);
        return true;
    });
    const auto windows = scene.windows();
    const std::int32_t behind = scene.at([&] { return scene.backdrop->behindLevel(); });
    // The backdrop's level is exactly one above the level that graphics gives for key 18, and
    // still under the user's windows, as the places below show.
    EXPECT_EQ(behind, scene.at([&] { return scene.host->graphics().windowLevelForKey(18); }) + 1);
    for (const PanelId window : windows) {
        EXPECT_EQ(scene.state(window).window.layer, behind);
        EXPECT_GT(scene.place(scene.number(window)), scene.place(101));
        EXPECT_GT(scene.place(scene.number(window)), scene.place(102));
    }

    const PanelId card = scene.card();
    const WindowNumber cardNumber = scene.number(card);
    scene.at([&] {
        scene.backdrop->show(Layer::front, cardNumber);
        return true;
    });
    // Going from behind to front takes time, so the level and order are read only after 0.3 s. At
    // layer 0 the backdrop shares the level of normal windows, and only the order within that
    // level puts it between the card and windows 101 and 102.
    scene.world.advance(0.3);
    for (const PanelId window : windows) {
        EXPECT_EQ(scene.state(window).window.layer, 0);
        EXPECT_GT(scene.place(scene.number(window)), scene.place(cardNumber));
        EXPECT_LT(scene.place(scene.number(window)), scene.place(101)) << "the user's windows are dimmed";
    }
    const auto order = scene.world.state().zOrder;
    const auto cardAt = std::find(order.begin(), order.end(), cardNumber);
    ASSERT_NE(cardAt, order.end());
    // zOrder runs front to back. windows[0] is put directly below the card first, then windows[1]
    // takes that same place and pushes it down, which gives card, windows[1], windows[0].
    EXPECT_EQ(*(cardAt + 1), scene.number(windows[1]));
    EXPECT_EQ(*(cardAt + 2), scene.number(windows[0])) << "each ordered directly below the card";
}

TEST(OnboardingBackdrop, ShowsAndHidesFadeOverTheirTimesAndAHideOrdersTheWindowsOutAndLetsThemGo) {
    OnboardingBackdropScene scene;
    scene.at([&] {
        scene.backdrop->show(Layer::front, std::nullopt);
        return true;
    });
    EXPECT_EQ(scene.alphas(), (std::vector<double>{0, 0}));
    // The fade in lasts 0.2 s: half way at 0.1 s the alpha is near 0.5, and after the next 0.1 s
    // it is exactly 1.
    scene.world.advance(0.1);
    for (const double alpha : scene.alphas()) EXPECT_NEAR(alpha, 0.5, 0.02);
    scene.world.advance(0.1);
    EXPECT_EQ(scene.alphas(), (std::vector<double>{1, 1}));
    const auto windows = scene.windows();
    const WindowNumber first = scene.number(windows[0]);
    const std::size_t contents = scene.calls("panel.setContent");
    EXPECT_EQ(contents, 2u) << "one content a screen";

    scene.at([&] {
        scene.backdrop->hide();
        return true;
    });
    // windows() is empty as soon as hide is called, although both panels are still on screen and
    // fading. They stay in retiring() until the fade is over.
    EXPECT_TRUE(scene.windows().empty());
    EXPECT_EQ(scene.at([&] { return scene.backdrop->retiring().size(); }), 2u);
    scene.world.advance(0.1);
    EXPECT_NEAR(scene.world.panel(first)->window.alpha, 0.5, 0.02);
    EXPECT_TRUE(scene.world.panel(first)->visible);
    // Together with the 0.1 s before, this makes 0.21 s, just past the end of the 0.2 s fade, when
    // the panels are ordered out and released.
    scene.world.advance(0.11);
    EXPECT_EQ(scene.at([&] { return scene.backdrop->retiring().size(); }), 0u);
    EXPECT_FALSE(scene.world.panel(first)) << "ordered out and let go";
    // A fade changes alpha alone. An equal count shows that neither the fade in nor the fade out
    // set the panels' content again.
    EXPECT_EQ(scene.calls("panel.setContent"), contents) << "no content a fade step";
    EXPECT_EQ(scene.steps, (std::vector<std::string>{"OnboardingBackdrop.show front", "OnboardingBackdrop.hide"}));
}

TEST(OnboardingBackdrop, TheEdgeCasesOfShowingAndHiding) {
    {   // Hiding while hidden does nothing.
        OnboardingBackdropScene scene;
        const std::size_t before = scene.world.journal().entries(scene.host->pid()).size();
        scene.at([&] {
            scene.backdrop->hide();
            return true;
        });
        EXPECT_EQ(scene.world.journal().entries(scene.host->pid()).size(), before);
    }
    {   // Front before any card, and with the card hidden: in front of every normal window.
        OnboardingBackdropScene scene;
        const PanelId card = scene.card();
        scene.at([&] {
            // The card still has a window number while ordered out, but it can't serve as a place
            // to order below. The backdrop then goes to the front, and does so at show, before its
            // fade has run.
            scene.panels().orderOut(card);
            scene.backdrop->show(Layer::front, scene.panels().windowNumber(card));
            return true;
        });
        for (const PanelId window : scene.windows()) EXPECT_LT(scene.place(scene.number(window)), scene.place(101));
    }
    {   // Front, behind, then front again within 0.125 s: the first completion does nothing.
        OnboardingBackdropScene scene;
        scene.at([&] {
            scene.backdrop->show(Layer::front, std::nullopt);
            return true;
        });
        scene.world.advance(0.3);
        scene.at([&] {
            scene.backdrop->show(Layer::behind, std::nullopt);
            return true;
        });
        scene.world.advance(0.05);
        scene.at([&] {
            scene.backdrop->show(Layer::front, std::nullopt);
            return true;
        });
        // By now 0.05 + 0.125 = 0.175 s have passed since behind was asked for, so that change's
        // completion, due at 0.125 s, has had its turn. Had it still acted, the windows would be
        // at the behind level here.
        scene.world.advance(0.125);
        for (const PanelId window : scene.windows()) EXPECT_EQ(scene.state(window).window.layer, 0) << "never behind";
        scene.world.advance(0.2);
        EXPECT_EQ(scene.alphas(), (std::vector<double>{1, 1}));
        EXPECT_EQ(scene.at([&] { return *scene.backdrop->layer(); }), Layer::front);
    }
    {   // A screen that vanishes mid-fade: the rebuild replaces the windows and the old fade's end orders nothing.
        OnboardingBackdropScene scene;
        scene.at([&] {
            scene.backdrop->show(Layer::front, std::nullopt);
            return true;
        });
        scene.world.advance(0.3);
        scene.at([&] {
            scene.backdrop->show(Layer::behind, std::nullopt);
            return true;
        });
        scene.world.advance(0.05);
        ASSERT_TRUE(scene.world.removeDisplay(2));
        scene.world.advance(0.3);
        EXPECT_EQ(scene.windows().size(), 1u);
        EXPECT_EQ(scene.alphas(), (std::vector<double>{1}));
        // Looks through the calls of the whole scene: a "gone" result would mean that a panel was
        // used after the rebuild had let it go, for instance by the completion of the interrupted
        // fade.
        for (const auto& entry : scene.world.journal().entries(scene.host->pid())) {
            if (entry.method.starts_with("panel.")) {
                EXPECT_NE(entry.result.text(), "gone") << entry.text();
            }
        }
    }
    {   // A show during a hide's fade makes new windows; the retiring ones finish and go.
        OnboardingBackdropScene scene;
        scene.at([&] {
            scene.backdrop->show(Layer::behind, std::nullopt);
            return true;
        });
        scene.world.advance(0.3);
        const auto old = scene.windows();
        const WindowNumber oldNumber = scene.number(old[0]);
        scene.at([&] {
            scene.backdrop->hide();
            return true;
        });
        scene.world.advance(0.05);
        scene.at([&] {
            scene.backdrop->show(Layer::behind, std::nullopt);
            return true;
        });
        const auto fresh = scene.windows();
        ASSERT_EQ(fresh.size(), 2u);
        EXPECT_NE(fresh, old);
        // This is 0.25 s after the hide and 0.2 s after the new show, so the old panels have
        // finished fading out and the new ones have just reached full alpha.
        scene.world.advance(0.2);
        EXPECT_FALSE(scene.world.panel(oldNumber));
        EXPECT_EQ(scene.alphas(), (std::vector<double>{1, 1}));
    }
    {   // Hide, show and hide again within a fade: each hide's end orders out its own windows only.
        OnboardingBackdropScene scene;
        scene.at([&] {
            scene.backdrop->show(Layer::behind, std::nullopt);
            return true;
        });
        scene.world.advance(0.3);
        scene.at([&] {
            scene.backdrop->hide();
            return true;
        });
        scene.world.advance(0.05);
        scene.at([&] {
            scene.backdrop->show(Layer::behind, std::nullopt);
            return true;
        });
        scene.world.advance(0.05);
        const WindowNumber second = scene.number(scene.windows()[0]);
        scene.at([&] {
            scene.backdrop->hide();
            return true;
        });
        // Counted from the first hide, the second comes at 0.10 s and this look at 0.22 s. The
        // first fade ended at 0.20 s and the second runs to 0.30 s, so its window must still be
        // visible; the next 0.1 s takes the clock to 0.32 s and past both.
        scene.world.advance(0.12);  // the first hide's end
        ASSERT_TRUE(scene.world.panel(second));
        EXPECT_TRUE(scene.world.panel(second)->visible) << "the second hide's windows are still fading";
        scene.world.advance(0.1);
        EXPECT_FALSE(scene.world.panel(second));
    }
}

TEST(OnboardingBackdrop, UnderReduceMotionEveryChangeIsAtOnce) {
    OnboardingBackdropScene scene;
    // Set before the first show, so that show, the change of layer and hide all meet the option.
    // Time never moves in this test: each result must be there after advance(0) alone.
    scene.setAppearance(true);
    scene.at([&] {
        scene.backdrop->show(Layer::front, std::nullopt);
        return true;
    });
    EXPECT_EQ(scene.alphas(), (std::vector<double>{1, 1}));
    scene.at([&] {
        scene.backdrop->show(Layer::behind, std::nullopt);
        return true;
    });
    for (const PanelId window : scene.windows())
        EXPECT_EQ(scene.state(window).window.layer, scene.at([&] { return scene.backdrop->behindLevel(); }));
    const WindowNumber first = scene.number(scene.windows()[0]);
    scene.at([&] {
        scene.backdrop->hide();
        return true;
    });
    EXPECT_FALSE(scene.world.panel(first));
}

TEST(OnboardingBackdrop, ScreenAndDisplayOptionChangesRebuildAtOnceAndActivationReordersWhileShown) {
    OnboardingBackdropScene scene;
    scene.at([&] {
        scene.backdrop->show(Layer::behind, std::nullopt);
        return true;
    });
    scene.world.advance(0.3);
    ASSERT_TRUE(scene.world.removeDisplay(2));
    // No fade time is given, so the remaining window must already be at alpha 1 and at the behind
    // level. A rebuild keeps the layer but doesn't fade in again.
    scene.world.advance(0);
    EXPECT_EQ(scene.windows().size(), 1u);
    EXPECT_EQ(scene.alphas(), (std::vector<double>{1}));
    for (const PanelId window : scene.windows())
        EXPECT_EQ(scene.state(window).window.layer, scene.at([&] { return scene.backdrop->behindLevel(); }));

    const auto before = scene.windows();
    scene.setAppearance(false, true);
    // A rebuild makes new panels, so a changed list of ids is the sign that one took place.
    EXPECT_NE(scene.windows(), before) << "rebuilt without the blur";
    EXPECT_EQ(scene.alphas(), (std::vector<double>{1}));

    // orderFront is journalled as an order to the front.
    const std::size_t orders = scene.calls("panel.order");
    scene.at([&] {
        scene.host->workspace().activate(scene.host->pid(), 0);
        return true;
    });
    scene.world.advance(0);
    // One screen is left after the removal, so a single window is reordered and the count rises by
    // exactly one.
    EXPECT_EQ(scene.calls("panel.order"), orders + 1) << "reordered on becoming active";

    scene.at([&] {
        scene.backdrop->hide();
        return true;
    });
    scene.world.advance(0.3);
    const std::size_t made = scene.calls("panel.create");
    // This changes both transparency and contrast, which would rebuild a shown backdrop. An
    // unchanged count of created panels shows that a hidden one no longer reacts.
    scene.setAppearance(false, false, true);
    EXPECT_EQ(scene.calls("panel.create"), made) << "hidden: the observers are gone";
}

TEST(OnboardingBackdrop, ACardIsPlacedARaisedTenthAboveTheCentreOfTheDisplayUnderThePointer) {
    OnboardingBackdropScene scene;
    // x = 2000 lies past the first display's right edge at 1440. The card is made at 500, 300 on
    // the first display, so placeCard has to go by the pointer and not by where the card already
    // is.
    scene.world.mouseInput(cgEventType::mouseMoved, {2000, 500});  // on the second display
    scene.world.advance(0);
    const PanelId card = scene.card();
    scene.at([&] {
        scene.backdrop->placeCard(card);
        return true;
    });
    // The second display's visible frame: 1440, -180, 1920 × 1055 bottom-left.
    const Rect visible{1440, -180, 1920, 1055};
    const Rect placed = scene.at([&] { return scene.panels().frame(card); });
    EXPECT_DOUBLE_EQ(placed.midX(), visible.midX());
    // The centre is -180 + 1055 / 2 = 347.5 and a tenth of the height is 105.5, so the card's
    // middle lands at 453. The y axis points up here, so adding raises the card.
    EXPECT_DOUBLE_EQ(placed.midY(), visible.midY() + visible.height() / 10);
    EXPECT_EQ(placed.size, (Size{540, 360}));
}

TEST(OnboardingBackdrop, AClickOnADimmedAreaGoesToWhatLiesBelow) {
    OnboardingBackdropScene scene;
    scene.at([&] {
        scene.backdrop->show(Layer::front, std::nullopt);
        return true;
    });
    scene.world.advance(0.3);
    // Window 102 spans x 600 to 1000 and y 40 to 340, so it contains the point, while window 101
    // ends at x 410. The backdrop lies in front of both and must let the click through for process
    // 501 to become frontmost.
    scene.world.click({700, 100}, false, 0, 1);  // window 102 lies below
    scene.world.advance(0);
    EXPECT_EQ(scene.world.state().frontmost, std::optional<Pid>(501));
    EXPECT_EQ(scene.world.state().zOrder.front(), 102u) << "the window below came forward";
}

}  // namespace
}  // namespace kestrune
