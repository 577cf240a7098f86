/*
 * Runs Google Test cases against a ViewWindowHost that shows a test form on a simulated desktop
 * read from a JSON scenario. GalleryWindow makes the world, holds the form's state and puts the
 * window in front. Tests send clicks, keys and drags to the world at screen points, let it run
 * until idle, then read the form's fields, the probe or the panel. Work on the window itself goes
 * inside run, its creation and destruction included. The last test needs no window and compares a
 * direct render with stored pictures.
 */
#include "Kestrune/Views/ViewLayout.hpp"
#include "Kestrune/Views/ViewProbe.hpp"
#include "Kestrune/Views/ViewRenderer.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
#include "Kestrune/Views/ViewWindowHost.hpp"
#include "Platform/Workspace/WorkspaceNotifications.hpp"
#include "Sim/Daemon/DaemonCommands.hpp"
#include "tests/Kestrune/DisplayModel/DisplayWorld.hpp"
#include "tests/Kestrune/Views/ControlGallery.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

// The gallery form in a titled window of the program on the simulated Mac:
// the World's clicks and keys reach its controls and its default and cancel
// buttons once each, pixels are handed only when the tree changed, its
// environment follows the display options, and the user's verbs answer as
// its style allows. And the gallery's golden picture.

namespace kestrune {
namespace {

// The editor's window covers x 10 to 410 and y 40 to 340, so it overlaps a form placed at (100,
// 60), and clicks there rely on the form being in front. GalleryWindow uses the display height of
// 900 again in its own sums, so the two change together.
constexpr const char* galleryScenario = R"({"format": 1, "os": {"major": 15, "minor": 0},
  "displays": [{"id": 1, "uuid": "A", "frame": [0, 0, 1440, 900], "menuBar": 25, "desktops": [1]}],
  "apps": [{"pid": 501, "bundle": "com.example.editor", "name": "Editor", "windows": [
    {"id": 101, "title": "a", "frame": [10, 40, 400, 300], "spaces": [1]}]}]})";

struct GalleryWindow : testing::DisplayWorld {
    testing::ControlGallery gallery;
    std::unique_ptr<ViewWindowHost> window;
    std::vector<PanelEvent::Kind> told;

    /// A titled window (no close button) at (100, 60) from the top-left corner.
    explicit GalleryWindow(bool movableByBackground = false) : DisplayWorld(galleryScenario) {
        run([&] {
            // Panel frames count y upwards from the bottom of the display, so the lower edge lies
            // at 900 - 60 - height. For a form 700 high that would be 140, with the upper edge at
            // 840, which is 60 below the top.
            PanelOptions options{"Gallery", {100, 900 - 60 - testing::ControlGallery::size.height,
                                             testing::ControlGallery::size.width, testing::ControlGallery::size.height}};
            options.titled = true;
            options.movableByBackground = movableByBackground;
            // The content reaches under the title bar, so the view's origin is the window's
            // top-left corner. onScreen depends on this: it adds 100 and 60 and no title bar
            // height.
            options.fullSizeContentView = true;
            options.titlebarTransparent = true;
            window = std::make_unique<ViewWindowHost>(*context, options,
                                                      [this](const ViewEnvironment& environment) { return gallery.body(environment); },
                                                      true);
            window->onWindowEvent = [this](const PanelEvent& event) { told.push_back(event.kind); };
            Panels& panels = host->panels();
            // The program has to be active and this panel key before key presses can arrive here;
            // ordering it front lifts it above the editor's window.
            host->workspace().activate(host->pid(), 0);
            panels.makeKey(window->panel());
            panels.orderFront(window->panel());
            return true;
        });
    }
    // Members are destroyed in reverse order, so told would go before window, whose callback
    // writes to it. Resetting the window first ends it while told and gallery still exist, and
    // inside run like its creation.
    ~GalleryWindow() {
        run([&] {
            window.reset();
            return true;
        });
    }
    /// A node's centre on the screen, top-left.
    Point onScreen(const std::string& id) {
        // The id has to name a node in the current tree, because the probe's result is
        // dereferenced. The origin is the one the constructor chose, so the answer holds only
        // until the window moves: a centre of (50, 30) in the view gives (150, 90).
        return run([&] {
            const Rect frame = ViewProbe(window->view()).byID(id)->frame;
            return Point{100 + frame.midX(), 60 + frame.midY()};
        });
    }
    void click(const std::string& id) {
        world.click(onScreen(id), false, 0, 1);
        world.runUntilIdle();
    }
};

TEST(ViewWindowHost, WorldClicksAndKeysReachTheControlsAndTheDefaultAndCancelButtonsOnceEach) {
    GalleryWindow scene;
    scene.click("gallery.save");
    EXPECT_EQ(scene.gallery.saves, 1);
    scene.world.pressKey(36, 0);  // Return: the focused field has no submit, the default button takes it
    scene.world.runUntilIdle();
    EXPECT_EQ(scene.gallery.saves, 2);
    scene.world.pressKey(53, 0);
    scene.world.runUntilIdle();
    EXPECT_EQ(scene.gallery.cancels, 1);
    scene.run([&] {
        // Changing the field does not touch the window by itself; without the rebuild the tree in
        // use would still carry the cancel role.
        scene.gallery.cancelRole = false;
        scene.window->rebuild();
        return true;
    });
    scene.world.pressKey(53, 0);
    scene.world.runUntilIdle();
    EXPECT_EQ(scene.gallery.cancels, 1) << "Escape presses the cancel button only while its role is on";
    EXPECT_NE(std::find(scene.told.begin(), scene.told.end(), PanelEvent::Kind::keyDown), scene.told.end())
        << "the key no control took went to the controller";

    scene.click("gallery.wifi");
    EXPECT_FALSE(scene.gallery.wifi);
    EXPECT_FALSE(scene.gallery.nameFocused) << "the click took the field's focus";
    scene.world.pressKey(0, 0);  // "a": nothing has focus now
    scene.world.runUntilIdle();
    EXPECT_EQ(scene.gallery.name, "Desk");
    scene.click("gallery.name");
    scene.world.pressKey(0, 0);
    scene.world.runUntilIdle();
    EXPECT_EQ(scene.gallery.name, "Deska");
}

TEST(ViewWindowHost, APopUpOpensThePlatformsMenuAndItsChoiceReachesTheBinding) {
    GalleryWindow scene;
    // The choice is scripted before the click, because click runs the world until idle and the
    // menu opens and is answered within that time.
    scene.world.scriptMenuChoice(std::vector<sim::World::MenuStep>{std::string("Automatic")});
    scene.click("gallery.theme");
    EXPECT_EQ(scene.gallery.theme, 3);
    EXPECT_EQ(scene.run([&] { return ViewProbe(scene.window->view()).value("gallery.theme"); }), "Automatic");
}

TEST(ViewWindowHost, PixelsAreHandedOnlyWhenTheTreeChanged) {
    GalleryWindow scene;
    scene.world.runUntilIdle();
    // The count is taken once the opening has settled. It has to be at least 1, or the equality
    // below would also hold for a window that never handed over a picture.
    const std::size_t handed = scene.calls("panel.setContent");
    EXPECT_GE(handed, 1u);
    scene.run([&] {
        scene.window->rebuild();  // the same model: the same pixels
        return true;
    });
    scene.world.runUntilIdle();
    EXPECT_EQ(scene.calls("panel.setContent"), handed);
    scene.click("gallery.sounds");
    EXPECT_EQ(scene.calls("panel.setContent"), handed + 1);
}

TEST(ViewWindowHost, TheEnvironmentFollowsTheDisplayOptionsAndKeepsAForcedAppearance) {
    GalleryWindow scene;
    EXPECT_TRUE(scene.run([&] { return scene.window->environment().dark; })) << "forced dark on a light Mac";
    EXPECT_FALSE(scene.run([&] { return scene.window->environment().increasedContrast; }));
    Appearance appearance = scene.world.state().appearance;
    appearance.increaseContrast = true;
    scene.world.setAppearance(appearance);
    scene.world.runUntilIdle();
    EXPECT_TRUE(scene.run([&] { return scene.window->environment().increasedContrast; }));
    EXPECT_TRUE(scene.run([&] { return scene.window->environment().dark; }));
}

TEST(ViewWindowHost, AWindowMovableByItsBackgroundMovesWithADragBesideItsControlsOnly) {
    GalleryWindow scene(true);
    const auto frame = [&] { return scene.run([&] { return scene.host->panels().frame(scene.window->panel()); }); };
    const Rect before = frame();
    const Point slider = scene.onScreen("gallery.level");
    scene.world.drag(slider, {slider.x + 40, slider.y}, 0, 0);
    scene.world.runUntilIdle();
    EXPECT_EQ(frame(), before) << "the slider took its drag";
    EXPECT_GT(scene.gallery.level, 0.4);
    // World points count y downwards and panel frames upwards, so the drag from (400, 800) to
    // (440, 760) shows in the frame as x + 40 and y + 40. Seen from the window's corner it starts
    // at (300, 740).
    scene.world.drag({400, 60 + 740}, {440, 60 + 700}, 0, 0);  // the empty foot of the form
    scene.world.runUntilIdle();
    EXPECT_EQ(frame(), before.offsetBy(40, 40)) << "40 right, 40 up";
}

TEST(ViewWindowHost, TheUsersCloseOfAWindowWithoutACloseButtonAnswersStatusOne) {
    GalleryWindow scene;
    const WindowNumber number = scene.run([&] { return scene.window->windowNumber(); });
    // The command reports a refusal by throwing, so getting past it is the failure. A refused
    // close must also leave the panel visible.
    try {
        sim::runWorldCommand(scene.world, "sim.window", remote::Json::array({number, "close", nullptr, nullptr}));
        ADD_FAILURE() << "the close went through";
    } catch (const sim::DaemonCommandError& error) {
        EXPECT_EQ(std::string(error.what()), "window " + std::to_string(number) + " has no close button");
    }
    EXPECT_TRUE(scene.run([&] { return scene.host->panels().isVisible(scene.window->panel()); }));
}

// A node hears the default centre's and the workspace's notifications while
// it is in the window's tree, and neither once it has left.
TEST(ViewWindowHost, ANodeHearsBothCentresOnlyWhileItIsInTheTree) {
    testing::DisplayWorld scene(galleryScenario);
    bool shown = true;
    std::vector<std::string> heard;
    std::unique_ptr<ViewWindowHost> window;
    const auto post = [&] {
        scene.run([&] {
            scene.host->notificationCenter().post("NSSystemClockDidChangeNotification");
            return true;
        });
        Appearance appearance = scene.world.state().appearance;
        // Flipping the option makes each call a real change. A fixed value would change nothing
        // the second time, and the silence checked at the end would then prove nothing.
        appearance.reduceMotion = !appearance.reduceMotion;
        scene.world.setAppearance(appearance);
        scene.world.runUntilIdle();
    };
    scene.run([&] {
        window = std::make_unique<ViewWindowHost>(*scene.context, PanelOptions{"Heard", {100, 100, 200, 100}},
                                                  [&](const ViewEnvironment&) {
                                                      ViewNode root;
                                                      root.id = "root";
                                                      if (!shown) return root;
                                                      ViewNode child;
                                                      child.id = "listener";
                                                      child.observes.push_back({"NSSystemClockDidChangeNotification",
                                                                                [&] { heard.push_back("clock"); },
                                                                                ViewObservation::Center::defaultCenter});
                                                      // No centre is named here, which means the
                                                      // workspace's; the entry above has to name the
                                                      // default centre.
                                                      child.observes.push_back({std::string(accessibilityDisplayOptionsDidChangeNotification),
                                                                                [&] { heard.push_back("options"); }});
                                                      root.children.push_back(std::move(child));
                                                      return root;
                                                  });
        return true;
    });
    post();
    EXPECT_EQ(heard, (std::vector<std::string>{"clock", "options"}));
    scene.run([&] {
        shown = false;
        window->rebuild();
        return true;
    });
    heard.clear();
    post();
    EXPECT_TRUE(heard.empty());
    scene.run([&] {
        window.reset();
        return true;
    });
}

TEST(ViewWindowHost, TheControlGalleryLooksAsItsGoldenPicture) {
    // Each pass makes its own text system, form and surface, so nothing carries over from dark to
    // light. A wanted change to the form's look has to reach both pictures.
    for (const bool dark : {true, false}) {
        TextSystem text;
        testing::ControlGallery gallery;
        ViewEnvironment environment;
        environment.dark = dark;
        const ViewNode root = gallery.body(environment);
        const PlacedNode placed = ViewLayout::layout(root, testing::ControlGallery::size.width, text);
        ViewSurface surface(testing::ControlGallery::size, 2);
        ViewRenderer::render(surface, placed, text);
        expectLikeGolden(surface, std::filesystem::path(testSourceDir()) / "tests/Kestrune/Views/golden" /
                                      (std::string("control-gallery-") + (dark ? "dark" : "light") + ".png"));
    }
}

}  // namespace
}  // namespace kestrune
