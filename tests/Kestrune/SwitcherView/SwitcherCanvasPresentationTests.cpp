/*
 * Checks the switcher on its canvas: where the floating header and status bar lie, how the camera
 * goes to the selected item, and how the board layer eases after it. A scene joins a model, a view
 * and a host; the host lays out the view's body and hands the reported frames back to the view,
 * which aims the camera held in the model. A change to the model shows after a rebuild, and a
 * camera move made during one rebuild is drawn by the next. Time stands still until a test sets
 * the scene's clock.
 */
#include "Kestrune/SwitcherView/SwitcherView.hpp"
#include "Kestrune/Views/UX.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
#include "KestruneRules/Zoom/InfiniteCanvasCamera.hpp"
#include "tests/Kestrune/Switcher/SwitcherModelFixture.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// The board on the canvas: the chrome floating over it and the camera
// following the selection, on a root view over a fixture model.

namespace kestrune {
namespace {

using testing::switcherDesktop;
using testing::switcherMonitor;
using testing::switcherWindow;

/// Two monitors: Desktop 11 (windows 1, 2) on A, Desktop 12 (window 3) and 13 (window 4) on B.
struct CanvasPresentationScene {
    TextSystem text;
    SwitcherModel model;
    SwitcherView view{model, "AAAA1111-0000"};
    double now = 0;
    // The host reads the scene's own clock, so a test ends an animation by setting now. It is
    // declared after the text system, the model and the view and so is destroyed before them. Its
    // closures hold this, so a scene must stay where it was built.
    ViewHost host{text, [this] { return now; }};
    Size size{1440, 900};

    CanvasPresentationScene() {
        model.safeInsets = {25, 0, 70, 0};
        model.loadSnapshot(SwitcherSnapshot{
            {switcherMonitor(1, "A", {switcherDesktop(11, 1, {switcherWindow(1), switcherWindow(2)}, true)}),
             switcherMonitor(2, "B",
                             {switcherDesktop(12, 1, {switcherWindow(3)}, true), switcherDesktop(13, 2, {switcherWindow(4)})})}});
        model.setPresentation(SwitcherPresentation::canvas);
        // Set before the root, so that the frames reported by the first layout already reach the
        // view.
        host.onPreferences = [this](const ViewPreferences& found, bool initial) {
            return view.preferencesChanged(found, initial);
        };
        host.setRoot([this] { return view.body(size); }, size.width);
    }
    // A missing node gives an empty rect, so a wrong id fails the comparison instead of
    // dereferencing null.
    Rect frame(const std::string& id) const {
        const PlacedNode* node = host.find(id);
        return node ? node->frame : Rect{};
    }
};

TEST(SwitcherCanvasPresentation, TheHeaderAndStatusBarFloatAtMost760WideInsideTheSafeInsets) {
    CanvasPresentationScene scene;
    const Rect chrome = scene.frame(SwitcherView::canvasChromeID);
    // The column is centred: (1440 - 760) / 2 = 340. It spans the full height and the insets are
    // kept inside it: the header starts at 25 + 10 = 35 and the status bar ends at 900 - 70 - 10 =
    // 820.
    EXPECT_EQ(chrome, (Rect{340, 0, 760, 900}));
    const Rect header = scene.frame(SwitcherView::headerID);
    const Rect status = scene.frame(SwitcherView::statusBarID);
    EXPECT_NEAR(header.minY(), 35, 0.5) << "10 below the top inset";
    EXPECT_NEAR(status.maxY(), 820, 0.5) << "10 above the bottom inset";
    EXPECT_NEAR(header.width(), 760, 0.5);
    const ViewNode& column = *scene.host.find(SwitcherView::canvasChromeID)->node;
    ASSERT_EQ(column.children.size(), 3u);
    // The middle child lies between the two panels, so just the first and the last are checked for
    // the card look.
    for (const ViewNode* panel : {&column.children[0], &column.children[2]}) {
        EXPECT_EQ(panel->clipShape, SwitcherView::standardCardShape());
        EXPECT_EQ(panel->overlays[0].strokeWidth, 0.75);
        EXPECT_FALSE(panel->shadow.has_value()) << "the floating panels cast no shadow";
    }
    // A narrow panel narrows the chrome.
    scene.size = {600, 900};
    // The host gets the width by value, so a new size needs the root set again and not just a
    // rebuild.
    scene.host.setRoot([&] { return scene.view.body(scene.size); }, scene.size.width);
    EXPECT_EQ(scene.frame(SwitcherView::canvasChromeID).width(), 600);
    // Between the panels the board takes the clicks: the chrome's path ends under them.
    const auto path = scene.host.hitNodes({300, 450});
    for (const PlacedNode* placed : path) EXPECT_NE(placed->node->id, SwitcherView::canvasChromeID);
}

TEST(SwitcherCanvasPresentation, TheCameraFollowsTheSelectionToItsCardOrDesktop) {
    CanvasPresentationScene scene;
    InfiniteCanvasCameraModel& camera = scene.model.camera;
    const Rect visible = camera.visible;
    ASSERT_GT(visible.width(), 0) << "framed by the first layout";
    // Fixed boxes replace the ones the first layout reported, so the expected rects are known
    // numbers. Window 4 gets no box, which leaves the drop frame of its desktop 13 as the
    // fallback.
    scene.view.boardBoxes.clear();
    scene.view.boardBoxes[11] = BlockBoxes{false, {{1, {100, 100, 200, 120}}, {2, {320, 100, 200, 120}}}};
    scene.view.boardBoxes[12] = BlockBoxes{false, {{3, {2600, 1800, 200, 120}}}};
    scene.view.boardDropFrames = {{11, {90, 80, 460, 180}}, {12, {2590, 1780, 240, 180}}, {13, {2900, 2400, 300, 200}}};
    camera.board = Size{4000, 3000};
    const auto start = ZoomOverview::Camera{0.5, {0, 0}};
    struct Case {
        const char* what;
        std::optional<SwitcherItemID> selected;
        std::optional<Rect> rect;
    };
    const std::vector<Case> cases = {
        {"a measured card", SwitcherItemID::window(1), Rect{100, 100, 200, 120}},
        {"a card on the other monitor's desktop", SwitcherItemID::window(3), Rect{2600, 1800, 200, 120}},
        {"an unmeasured card: its desktop", SwitcherItemID::window(4), Rect{2900, 2400, 300, 200}},
        {"a desktop: its drop frame", SwitcherItemID::desktop(12), Rect{2590, 1780, 240, 180}},
        {"an unknown window", SwitcherItemID::window(99), std::nullopt},
        {"a desktop without a frame", SwitcherItemID::desktop(77), std::nullopt},
        {"none", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // The camera keeps its position between calls, so each case must start from the same one.
        camera.updateCamera(start);
        scene.view.followSelectionOnCanvas(c.selected);
        // The expected camera comes from the same reveal function, so this checks which rect is
        // chosen and that nothing moves without one, not the reveal arithmetic itself.
        const auto expected =
            c.rect ? InfiniteCanvasCamera::reveal(*c.rect, start, camera.board, camera.visible) : start;
        EXPECT_EQ(camera.camera().scale, 0.5) << c.what << ": the scale is kept";
        EXPECT_EQ(camera.camera().origin, expected.origin) << c.what;
    }
    // A change of the model's selection moves the camera after the update.
    camera.updateCamera(start);
    scene.model.setSelectedID(SwitcherItemID::window(3));
    scene.host.rebuild();
    EXPECT_NE(camera.camera().origin, start.origin);
    // A camera framed on nothing is left where it is.
    camera.updateCamera(start);
    // With an empty visible rect there is no viewport to bring the card into.
    camera.visible = Rect{};
    scene.view.followSelectionOnCanvas(SwitcherItemID::window(1));
    EXPECT_EQ(camera.camera().origin, start.origin);
}

TEST(SwitcherCanvasPresentation, TheBoardEasesToACameraThatFollowsTheSelectionUnlessMotionIsReduced) {
    for (const bool reduced : {false, true}) {
        CanvasPresentationScene scene;
        scene.view.reduceMotion = reduced;
        InfiniteCanvasCameraModel& camera = scene.model.camera;
        camera.board = Size{4000, 3000};
        camera.updateCamera(ZoomOverview::Camera{0.5, {0, 0}});
        scene.view.boardBoxes[12] = BlockBoxes{false, {{3, {2600, 1800, 200, 120}}}};
        // Draws the start camera, so that the transform taken below is what the board showed
        // before the selection changed.
        scene.host.rebuild();
        // Finds the layer anew on each call and returns a copy, since a rebuild may replace the
        // nodes a pointer would refer to.
        const auto layer = [&] { return *scene.host.find(InfiniteCanvasView::boardLayerID)->node; };
        const auto before = layer().contentTransform;
        scene.model.setSelectedID(SwitcherItemID::window(3));
        scene.host.rebuild();
        const auto moved = camera.camera();
        ASSERT_NE(moved.origin, (Point{0, 0})) << "the model holds the new camera at once";
        // The rebuild above moved the camera in the model after its own update; this one builds
        // the board layer from the new camera.
        scene.host.rebuild();
        if (reduced) {
            EXPECT_FALSE(layer().transformAnimation.has_value());
            EXPECT_NE(layer().contentTransform, before) << "under reduce motion the board moves at once";
            EXPECT_FALSE(scene.host.isAnimating());
            continue;
        }
        EXPECT_EQ(layer().transformAnimation, UX::quickEaseOut);
        EXPECT_EQ(layer().contentTransform, before) << "the board starts where it showed";
        EXPECT_TRUE(scene.host.isAnimating());
        // One second is past the end of the easing, and taking the damage steps the animation to
        // that time.
        scene.now = 1;
        scene.host.takeDamage();
        const auto eased = layer().contentTransform;
        EXPECT_NE(eased, before);
        EXPECT_FALSE(scene.host.isAnimating());
        // A later camera change of another kind (a pan) shows at once.
        camera.updateCamera(ZoomOverview::Camera{moved.scale, {moved.origin.x + 50, moved.origin.y}});
        scene.host.rebuild();
        EXPECT_FALSE(layer().transformAnimation.has_value());
        EXPECT_NE(layer().contentTransform, eased);
        EXPECT_FALSE(scene.host.isAnimating());
    }
}

TEST(SwitcherCanvasPresentation, ThePictureOfTheChromeOverASmallBoard) {
    CanvasPresentationScene scene;
    scene.size = {800, 500};
    scene.host.setRoot([&] { return scene.view.body(scene.size); }, scene.size.width);
    scene.host.rebuild();
    ViewSurface surface(scene.size, 2);
    scene.host.render(surface);
    expectLikeGolden(surface, std::filesystem::path(testSourceDir()) /
                                  "tests/Kestrune/SwitcherView/golden/switcher-canvas-chrome@2x.png");
}

}  // namespace
}  // namespace kestrune
