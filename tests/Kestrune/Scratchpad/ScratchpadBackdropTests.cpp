/*
 * Makes a backdrop panel over the primary display and examines its options, its placed nodes, its
 * clicks and its pixels. The scene owns the panel and counts how often its action runs, and tests
 * reach the panel through calls that run on the program's lane. Clicks come by two routes: events
 * handed straight to the panel, which test the view alone, and clicks on the simulated screen,
 * which also depend on window order and on whether the panel ignores the mouse.
 */
#include "tests/Kestrune/Scratchpad/ScratchpadFixture.hpp"

#include "Kestrune/Scratchpad/ScratchpadBackdrop.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

// The backdrop panel as it is made, its tree, where a click goes, and the
// golden picture of the empty shelf on the primary display.

namespace kestrune {
namespace {

// Holds a reference to the program, so it has to be declared after the program and be destroyed
// before it.
struct BackdropScene {
    explicit BackdropScene(ScratchpadProgram& program) : program(program) {
        const Rect screen = program.display().screen.frame;
        program.onLane([&] {
            backdrop = std::make_unique<ScratchpadBackdrop>(
                ScratchpadBackdropServices{program.host->panels(), program.context->viewCommits(),
                                           program.context->logger(), program.context->textSystem()},
                [this] { ++clicks; }, screen);
            return true;
        });
    }
    // The panel is destroyed on the lane it was made on. A test may have dropped it already, in
    // which case the reset does nothing.
    ~BackdropScene() {
        program.onLane([&] {
            backdrop.reset();
            return true;
        });
    }
    // The reference passed to the callback is good only during the call. A failed ASSERT inside
    // the callback leaves the callback, not the test around it.
    template <class F>
    void with(F f) {
        program.onLane([&] {
            f(*backdrop);
            return true;
        });
    }
    // Brings a result back from the lane. Callers should return values and not pointers into the
    // tree, which can be rebuilt by later calls.
    template <class F>
    auto value(F f) {
        return program.onLane([&] { return f(*backdrop); });
    }
    ScratchpadProgram& program;
    // Null once a test has dropped the panel; neither helper above may be called after that, since
    // both dereference it.
    std::unique_ptr<ScratchpadBackdrop> backdrop;
    // Raised by the panel's action, which captures this scene, so the scene must stay at its
    // address while the panel lives.
    int clicks = 0;
};

TEST(ScratchpadBackdrop, AFreshPanelIsInvisibleAndLetsClicksThrough) {
    const PanelOptions options = ScratchpadBackdrop::panelOptions({0, 0, 1440, 900});
    EXPECT_EQ(options.title, "Scratchpad");
    EXPECT_EQ(options.level, 0);
    EXPECT_EQ(options.alpha, 0);
    EXPECT_TRUE(options.ignoresMouse && options.nonActivating && !options.opaque && !options.hasShadow);
    EXPECT_FALSE(options.hidesOnDeactivate);
    EXPECT_TRUE(options.becomesKeyOnlyIfNeeded);
    EXPECT_EQ(options.collection, 72u);
    EXPECT_EQ(options.appearance, "NSAppearanceNameDarkAqua");

    // The options above are only a description; from here a live panel is checked for the same
    // hidden start.
    ScratchpadProgram program;
    BackdropScene scene(program);
    const Rect screen = program.display().screen.frame;
    scene.with([&](ScratchpadBackdrop& backdrop) {
        EXPECT_EQ(backdrop.frame(), screen);
        EXPECT_TRUE(backdrop.emptyStateHidden());
        EXPECT_EQ(backdrop.view().find("backdrop.emptyState"), nullptr) << "hidden at creation";
        // A new backdrop has neither a space nor a name of its own yet.
        EXPECT_FALSE(backdrop.space || backdrop.name);
    });
}

TEST(ScratchpadBackdrop, TheTreeFillsThePanelWithItsEmptyStateCentred) {
    ScratchpadProgram program;
    BackdropScene scene(program);
    scene.with([&](ScratchpadBackdrop& backdrop) {
        // The empty state has to be shown first, because while hidden it is missing from the tree
        // altogether and find returns null.
        backdrop.setEmptyStateHidden(false);
        const ViewHost& view = backdrop.view();
        const PlacedNode* root = view.find("backdrop");
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->frame, Rect(0, 0, 1440, 900));
        ASSERT_TRUE(root->node->visualEffect);
        EXPECT_EQ(root->node->visualEffect->material, ViewMaterial::fullScreenUI);
        EXPECT_EQ(root->node->visualEffect->blending, ViewVisualEffect::Blending::behindWindow);
        const PlacedNode* dim = view.find("backdrop.dim");
        ASSERT_NE(dim, nullptr);
        EXPECT_EQ(dim->frame, Rect(0, 0, 1440, 900));
        ASSERT_EQ(dim->node->backgrounds.size(), 1u);
        EXPECT_EQ(dim->node->backgrounds[0].fill, (ViewColor{0, 0, 0, 0.3}));

        const PlacedNode* empty = view.find("backdrop.emptyState");
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->node->spacing, 8);
        // The centre of 1440 by 900 is (720, 450). Half a point of tolerance leaves room for
        // rounding, as the size of the labels depends on their text.
        EXPECT_NEAR(empty->frame.midX(), 720, 0.5);
        EXPECT_NEAR(empty->frame.midY(), 450, 0.5);
        const PlacedNode* title = view.find("backdrop.emptyState.title");
        const PlacedNode* hint = view.find("backdrop.emptyState.hint");
        ASSERT_TRUE(title && hint);
        EXPECT_EQ(title->node->text->runs, (std::vector<TextRun>{{"Scratchpad is empty", 22, FontWeight::semibold}}));
        EXPECT_EQ(hint->node->text->runs, (std::vector<TextRun>{{"Click anywhere to close.", 14, FontWeight::regular}}));
        EXPECT_LT(title->frame.maxY(), hint->frame.minY()) << "the title over the hint";
        // Hiding changes the tree, so the node is looked up anew and the pointers found above are
        // not used again.
        backdrop.setEmptyStateHidden(true);
        EXPECT_EQ(backdrop.view().find("backdrop.emptyState"), nullptr);
    });
}

TEST(ScratchpadBackdrop, AClickAnywhereLabelsIncludedReachesTheAction) {
    ScratchpadProgram program;
    BackdropScene scene(program);
    scene.with([&](ScratchpadBackdrop& backdrop) {
        backdrop.setEmptyStateHidden(false);
        // The title's centre is taken from the layout, so the point lies on the label whatever the
        // text measures.
        const Point onTitle{backdrop.view().find("backdrop.emptyState.title")->frame.midX(),
                            backdrop.view().find("backdrop.emptyState.title")->frame.midY()};
        // The outer two points lie 3 points in from opposite corners, which shows that the whole
        // panel takes clicks and not just the part around the labels.
        for (const Point at : {Point{3, 3}, onTitle, Point{1437, 897}}) {
            const int before = scene.clicks;
            backdrop.handle({PanelPointerEvent::Kind::leftDown, at});
            EXPECT_EQ(scene.clicks, before + 1) << "on the press, at " << at.x << "," << at.y;
            backdrop.handle({PanelPointerEvent::Kind::leftUp, at});
            EXPECT_EQ(scene.clicks, before + 1) << "the release adds nothing";
        }
        // In AppKit's terms, the first click on an inactive window is then acted on and not spent
        // on bringing the window forward.
        EXPECT_TRUE(BackdropView::acceptsFirstMouse());
    });
}

TEST(ScratchpadBackdrop, AClickOnTheMacReachesTheShownPanelAndPassesTheHiddenOne) {
    ScratchpadProgram program;
    BackdropScene scene(program);
    scene.with([&](ScratchpadBackdrop& backdrop) {
        Panels& panels = program.host->panels();
        // The panel is made opaque to the eye and put in front, so that ignoring the mouse is the
        // only reason left for the first click to miss it.
        panels.setAlpha(backdrop.panel, 1);
        panels.orderFrontRegardless(backdrop.panel);
    });
    const Point at{300, 400};
    // The comma expression gives the lambda a value to return, which onLane passes back.
    program.onLane([&] { return (program.world.click(at, false, 0, 1), true); });
    EXPECT_EQ(scene.clicks, 0) << "made ignoring the mouse";

    // The press went through to the window below, which came forward: the panel is put in front again.
    scene.with([&](ScratchpadBackdrop& backdrop) {
        program.host->panels().set(backdrop.panel, PanelAttribute::ignoresMouse(false));
        program.host->panels().orderFrontRegardless(backdrop.panel);
    });
    program.onLane([&] { return (program.world.click(at, false, 0, 1), true); });
    EXPECT_EQ(scene.clicks, 1) << "the window server's press reaches the view";

    // A backdrop that is gone drops what is still queued for it.
    scene.with([&](ScratchpadBackdrop& backdrop) {
        // The id is copied out first because it is a member of the object destroyed on the next
        // line; from then on the reference must not be touched.
        const PanelId panel = backdrop.panel;
        scene.backdrop.reset();
        program.host->panels().set(panel, PanelAttribute::ignoresMouse(false));
    });
    program.onLane([&] { return (program.world.click(at, false, 0, 1), true); });
    EXPECT_EQ(scene.clicks, 1);
}

TEST(ScratchpadBackdrop, TheEmptyShelfsGoldenPicture) {
    ScratchpadProgram program;
    BackdropScene scene(program);
    // Each call draws into a new surface and writes the same temporary file again, so the file
    // always holds the latest drawing.
    const auto render = [&] {
        return scene.value([&](ScratchpadBackdrop& backdrop) {
            backdrop.setEmptyStateHidden(false);
            ViewSurface surface({1440, 900}, 2);
            backdrop.view().render(surface);
            return std::make_pair(surface.pixels(), surface.writePNG((std::filesystem::temp_directory_path() /
                                                                      "kestrune-empty-shelf@2x.png").string()));
        });
    };
    const auto [pixels, written] = render();
    ASSERT_TRUE(written);
    EXPECT_EQ(render().first, pixels) << "the same tree, the same pixels";
    const auto golden = std::filesystem::path(testSourceDir()) / "tests/Kestrune/Scratchpad/golden/empty-shelf@2x.png";
    // With the variable set, the golden file is replaced before the comparison, which then
    // compares the drawing with itself. A run without the variable is needed to check against the
    // stored picture.
    if (std::getenv("KESTRUNE_UPDATE_GOLDEN"))
        std::filesystem::copy_file(std::filesystem::temp_directory_path() / "kestrune-empty-shelf@2x.png", golden,
                                   std::filesystem::copy_options::overwrite_existing);
    // The surface of 1440 by 900 points at scale 2 gives the 2880 by 1800 pixels named here. The
    // last argument grows with the buffer: half a percent of its length.
    expectLikeGolden(pixels, 2880, 1800, golden, pixels.size() / 200);
}

}  // namespace
}  // namespace kestrune
