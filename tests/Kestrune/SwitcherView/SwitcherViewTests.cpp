/*
 * Checks the switcher's root view as a whole: focus, the card's placement and structure, the
 * canvas presentation, cancelling and the keycap style. RootScene joins a model, a view and a
 * host, but lays nothing out until show() is called, so tests can prepare the model first. After
 * that, changes reach the tree through host.rebuild(), or through show() when the panel size
 * changes. Tests that need a logger or stored settings use a SwitcherProcess and work with the
 * view inside its onLane().
 */
#include "Kestrune/Store/Settings.hpp"
#include "Kestrune/SwitcherView/SwitcherView.hpp"
#include "Kestrune/Views/UX.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
#include "tests/Kestrune/Switcher/SwitcherModelFixture.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {
namespace {

using testing::switcherDesktop;
using testing::switcherMonitor;

/// A root view over a fixture model in a host of its own, 1440 × 900 with the menu bar's inset.
struct RootScene {
    TextSystem text;
    SwitcherModel model;
    SwitcherView view{model, "AAAA1111-0000"};
    ViewHost host{text, [] { return 0.0; }};
    Size size{1440, 900};
    int announcements = 0;

    RootScene() {
        model.safeInsets.top = 25;
        model.willChange.push_back([this] { ++announcements; });
        // Hands the preferences that the host found in the tree to the view, and the view's answer
        // back to the host.
        host.onPreferences = [this](const ViewPreferences& found, bool initial) {
            return view.preferencesChanged(found, initial);
        };
    }
    // The builder reads size each time it runs, but the width is an argument of setRoot(), so a
    // changed panel size needs another show() and not just a rebuild.
    void show() { host.setRoot([this] { return view.body(size); }, size.width); }
    Rect frame(const std::string& id) const {
        const PlacedNode* node = host.find(id);
        return node ? node->frame : Rect{};
    }
};

TEST(SwitcherView, FocusFollowsTheModelsModeFromTheFirstDisplayOn) {
    RootScene scene;
    scene.model.setMode(SwitcherJump::Mode::jump);
    // Setting the mode alone moves no focus; that happens when the view is displayed.
    EXPECT_EQ(scene.view.focusedMode, std::nullopt);
    scene.show();
    EXPECT_EQ(scene.view.focusedMode, SwitcherJump::Mode::jump);
    scene.model.setMode(SwitcherJump::Mode::search);
    scene.host.rebuild();
    EXPECT_EQ(scene.view.focusedMode, SwitcherJump::Mode::search);
    // A focus moved elsewhere stays until the mode changes again.
    scene.view.focusedMode.reset();
    scene.host.rebuild();
    EXPECT_EQ(scene.view.focusedMode, std::nullopt);
    scene.model.setMode(SwitcherJump::Mode::jump);
    scene.host.rebuild();
    EXPECT_EQ(scene.view.focusedMode, SwitcherJump::Mode::jump);
}

TEST(SwitcherView, TheCardFillsThePanelAtTheSizeItIsGiven) {
    RootScene scene;
    scene.show();
    EXPECT_EQ(scene.frame(SwitcherView::rootID), (Rect{0, 0, 1440, 900}));
    EXPECT_EQ(scene.frame(SwitcherView::backdropID), (Rect{0, 0, 1440, 900}));
    // Centred in the region below the top inset: x is (1440 - 960) / 2 = 240, and y is 25 + (875 -
    // 720) / 2 = 102.5.
    EXPECT_EQ(scene.frame(SwitcherView::cardID), (Rect{240, 102.5, 960, 720}));
    const PlacedNode* card = scene.host.find(SwitcherView::cardID);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->node->clipShape, SwitcherView::standardCardShape());
    EXPECT_TRUE(card->node->clipShape->continuousCorners);
    EXPECT_EQ(card->node->clipShape->cornerRadius, 16);
    EXPECT_EQ(card->node->shadow, (ViewShadow{{0, 0, 0, 0.45}, 40, 0, 20}));
    EXPECT_EQ(card->node->overlays[0].stroke, UX::white24);
    EXPECT_EQ(scene.host.find(InfiniteCanvasView::rootID), nullptr);

    struct Case {
        Size panel;
        SwitcherCardSizing::Insets insets;
        bool fullHeight;
        Rect region;
        Rect card;
    };
    // The card keeps 40 free on each side of its region: 875 - 80 = 795 high in the first case,
    // 800 - 80 = 720 wide in the second. In the small panels the region is raised to 560 × 320.
    // There the card's width stays at 560 instead of shrinking to 480, while its height still
    // loses the margins: 320 - 80 = 240.
    const Case cases[] = {
        {{1440, 900}, {25, 0, 0, 0}, true, {0, 25, 1440, 875}, {240, 65, 960, 795}},
        {{800, 500}, {25, 0, 0, 0}, false, {0, 25, 800, 475}, {40, 65, 720, 395}},
        // Below the floor the region keeps 560 × 320 from the insets, drawn clipped by the panel.
        {{500, 300}, {10, 10, 10, 10}, false, {10, 10, 560, 320}, {10, 50, 560, 240}},
        {{0, 0}, {}, false, {0, 0, 560, 320}, {0, 40, 560, 240}},
    };
    // One scene serves all cases, so size, insets and full height are all set anew each time.
    for (const Case& c : cases) {
        scene.size = c.panel;
        scene.model.safeInsets = c.insets;
        scene.model.setFullHeight(c.fullHeight);
        scene.show();
        EXPECT_EQ(scene.view.cardRegion(c.panel), c.region) << c.panel.width;
        EXPECT_EQ(scene.frame(SwitcherView::cardID), c.card) << c.panel.width;
    }
}

TEST(SwitcherView, TheCardStacksHeaderRulesContentAndStatusAndItsBackdropCancels) {
    RootScene scene;
    int cancels = 0;
    scene.model.onCancel = [&] { ++cancels; };
    scene.show();
    const ViewNode* card = scene.host.find(SwitcherView::cardID)->node;
    // An assertion that stops the test, because the children are indexed below. Their order is
    // header, rule, content, rule, status bar, and index 2 holds either the empty state or the
    // scroll area.
    ASSERT_EQ(card->children.size(), 5u);
    EXPECT_EQ(card->children[0].id, SwitcherView::headerID);
    EXPECT_EQ(card->children[1].backgrounds[0].fill, UX::white14);
    EXPECT_EQ(card->children[2].id, SwitcherView::emptyStateID) << "no targets: the empty state";
    EXPECT_EQ(card->children[4].id, SwitcherView::statusBarID);
    EXPECT_GE(scene.frame(SwitcherView::emptyStateID).size.height, 160);
    EXPECT_NE(scene.host.find(SwitcherView::sizeToggleID), nullptr);
    EXPECT_EQ(scene.host.find(SwitcherView::sizeMenuID), nullptr);

    // A single desktop target, even a default one, is enough to replace the empty state with the
    // scroll area. The list is changed directly, so the tree follows only with the rebuild below.
    scene.model.desktopTargets.push_back(SwitcherDesktopTarget{});
    scene.model.setSizeHover(true);
    scene.host.rebuild();
    EXPECT_NE(scene.host.find(SwitcherView::scrollAreaID), nullptr);
    EXPECT_EQ(scene.host.find(SwitcherView::emptyStateID), nullptr);
    // The toggle sits 10 inside the card's bottom-right corner: 1168 + 22 = 1190 against 1200, and
    // 790.5 + 22 = 812.5 against 822.5. The menu ends at the same right edge.
    EXPECT_EQ(scene.frame(SwitcherView::sizeToggleID), (Rect{1168, 790.5, 22, 22}));
    EXPECT_EQ(scene.frame(SwitcherView::sizeMenuID).maxX(), 1190);
    EXPECT_EQ(scene.host.find(SwitcherView::sizeToggleID)->node->symbol, "arrow.down.right.and.arrow.up.left");

    // A click on the card is not a cancel; one on the backdrop is.
    for (const Point at : {Point{600, 400}, Point{100, 450}}) {
        scene.host.handle({PanelPointerEvent::Kind::leftDown, at});
        scene.host.handle({PanelPointerEvent::Kind::leftUp, at});
    }
    EXPECT_EQ(cancels, 1);
}

TEST(SwitcherView, TheCanvasGetsTheModelsCameraInsetsAndHome) {
    RootScene scene;
    scene.model.safeInsets = {25, 4, 70, 6};
    scene.model.setPresentation(SwitcherPresentation::canvas);
    scene.show();
    EXPECT_NE(scene.host.find(InfiniteCanvasView::rootID), nullptr);
    EXPECT_EQ(scene.host.find(SwitcherView::cardID), nullptr);
    // Compares addresses: the canvas has to work on the model's own camera, since a copy would
    // miss later changes.
    EXPECT_EQ(&scene.view.canvas().camera, &scene.model.camera);
    EXPECT_EQ(scene.view.canvas().insets, (EdgeInsets{25, 4, 70, 6}));
    EXPECT_EQ(scene.view.canvas().home, std::nullopt);

    // The two generations have to match for a frame to count as the home. The frame put in for
    // desktop 12 is a placeholder that the board's own report must replace during the rebuild.
    scene.model.camera.openingGeneration = 3;
    scene.view.boardFrameGeneration = 3;
    scene.view.boardDropFrames[12] = Rect{10, 20, 300, 200};
    // Display B belongs to the second monitor, so its current desktop 12 gives the home, not
    // desktop 11, which is current on A.
    scene.model.canvasDisplayUUID = "B";
    scene.model.setSnapshot(SwitcherSnapshot{{switcherMonitor(1, "A", {switcherDesktop(11, 1, {}, true)}),
                                              switcherMonitor(2, "B", {switcherDesktop(12, 1, {}, true)})}});
    scene.host.rebuild();
    // The board on the canvas reports its own frames for this opening: the current desktop's is the home.
    ASSERT_TRUE(scene.view.boardDropFrames.contains(12));
    EXPECT_NE(scene.view.boardDropFrames.at(12), (Rect{10, 20, 300, 200}));
    EXPECT_EQ(scene.view.canvas().home, scene.view.boardDropFrames.at(12));
    EXPECT_EQ(scene.view.canvas().homeGeneration, 3u);
}

TEST(SwitcherView, TheHomeFrameIsTrustedOnlyForTheOpeningItWasReportedFor) {
    RootScene scene;
    const Rect reported{10, 20, 300, 200};
    struct Case {
        const char* what;
        std::optional<std::uint64_t> generation;
        std::optional<std::string> canvasDisplay;
        bool current;
        std::optional<Rect> home;
    };
    const std::vector<Case> cases = {
        {"reported for this opening", 5, "A", true, reported},
        {"no report yet", std::nullopt, "A", true, std::nullopt},
        {"reported for another opening", 4, "A", true, std::nullopt},
        {"no canvas display", 5, std::nullopt, true, std::nullopt},
        {"a display no monitor has", 5, "Z", true, std::nullopt},
        {"no current desktop", 5, "A", false, std::nullopt},
    };
    scene.model.camera.openingGeneration = 5;
    // The scene is never shown in this test, so no board reports frames and the one stored here
    // stays as it is. Each case then breaks at most one condition: the generation, the canvas
    // display or the current desktop.
    scene.view.boardDropFrames[21] = reported;
    for (const Case& c : cases) {
        scene.view.boardFrameGeneration = c.generation;
        scene.model.canvasDisplayUUID = c.canvasDisplay;
        scene.model.setSnapshot(SwitcherSnapshot{
            {switcherMonitor(1, "A", {switcherDesktop(20, 1, {}), switcherDesktop(21, 2, {}, c.current)})}});
        EXPECT_EQ(scene.view.homeFrame(), c.home) << c.what;
    }
    // The current desktop without a reported frame has no home.
    scene.view.boardFrameGeneration = 5;
    scene.model.canvasDisplayUUID = "A";
    scene.view.boardDropFrames.erase(21);
    EXPECT_EQ(scene.view.homeFrame(), std::nullopt);
}

TEST(SwitcherView, TheCanvasCancelLogsAndTellsTheModel) {
    testing::SwitcherProcess process;
    process.onLane([&] {
        TextSystem text;
        SwitcherModel model;
        SwitcherView view(model, "AAAA1111-0000");
        view.logger = &process.context->logger();
        model.setPresentation(SwitcherPresentation::canvas);
        ViewHost host(text, [] { return 0.0; });
        host.setRoot([&] { return view.body({1440, 900}); }, 1440.0);
        // Without a callback it only logs.
        view.cancelFromCanvas();
        int cancels = 0;
        model.onCancel = [&] { ++cancels; };
        // A click on the dimmed backdrop is the canvas's cancel.
        host.handle({PanelPointerEvent::Kind::leftDown, {5, 5}});
        host.handle({PanelPointerEvent::Kind::leftUp, {5, 5}});
        EXPECT_EQ(cancels, 1);
        return true;
    });
    EXPECT_EQ(process.logLines("switcher cancel").size(), 2u);
}

TEST(SwitcherView, TheKeycapStyleFollowsTheSettingsOnlyWhenItChanged) {
    testing::SwitcherProcess process;
    int announced = 0;
    // The model is held outside the view and declared before it, so it can still be read after the
    // view is gone.
    auto model = std::make_unique<SwitcherModel>();
    std::unique_ptr<SwitcherView> view;
    process.onLane([&] {
        // Registered before the view exists, so the count of 0 below also shows that building the
        // view and starting to observe write nothing to the model.
        model->willChange.push_back([&] { ++announced; });
        view = std::make_unique<SwitcherView>(*model, "AAAA1111-0000");
        view->settings = std::make_shared<Settings>(process.context->sharedConfigStore(),
                                                    process.host->defaults().userDefaults().standard());
        view->observeDefaults(process.host->notificationCenter());
        // An unrelated setting: the store changes, but the keycap style read from it is the same,
        // so the model must not announce anything.
        process.context->sharedConfigStore()->set("layout.inner-gap", JSONValue(9));
        return true;
    });
    EXPECT_EQ(announced, 0) << "a change that leaves the style as it was writes nothing";
    process.onLane([&] {
        process.context->sharedConfigStore()->set("switcher.jump-keycap-style", JSONValue("accent"));
        return true;
    });
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(model->jumpKeycapStyle(), SwitcherJumpKeycapStyleToken::accent);
    // Gone with the view: a later change reaches nothing.
    process.onLane([&] {
        // The view goes before the setting changes, in that order, so its observer has to be gone
        // by then. The model therefore keeps accent although the store now says neutral.
        view.reset();
        process.context->sharedConfigStore()->set("switcher.jump-keycap-style", JSONValue("neutral"));
        return true;
    });
    EXPECT_EQ(model->jumpKeycapStyle(), SwitcherJumpKeycapStyleToken::accent);
}

TEST(SwitcherView, ThePictureOfTheCardWithNoTargets) {
    RootScene scene;
    scene.model.safeInsets.bottom = 70;
    // No targets were added, so the card is drawn with its empty state.
    scene.show();
    ViewSurface surface(scene.size, 2);
    scene.host.render(surface);
    expectLikeGolden(surface, std::filesystem::path(testSourceDir()) / "tests/Kestrune/SwitcherView/golden/switcher-root-card@2x.png");
}

}  // namespace
}  // namespace kestrune
