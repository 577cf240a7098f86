// The portrait peek panels: one per parked window with peek geometry, placed
// over its sliver, drawing its snapshot or its title under the dim, kept per
// desktop, hidden while Mission Control shows, and a click that selects.

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/PortraitPeek/PortraitPeekController.hpp"
#include "Kestrune/Store/ConfigStore.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "tests/Kestrune/Overlays/OverlayScene.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace kestrune {
namespace {

using testing::OverlayScene;

// A picture of a window: a light top half over a darker bottom half.
Image windowPicture(int width, int height) {
    // Four bytes per pixel, widened to size_t before multiplying so that a large picture can't
    // overflow int.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &bytes[(static_cast<std::size_t>(y) * width + x) * 4];
            const std::uint8_t level = y < height / 2 ? 220 : 90;
            p[0] = level;
            p[1] = static_cast<std::uint8_t>(level - 40);
            // Blue rises from 0 at the left edge to 255 at the right, so a mirrored picture shows
            // as well as a flipped one. The max keeps a one-pixel width from dividing by zero.
            p[2] = static_cast<std::uint8_t>(x * 255 / std::max(1, width - 1));
            p[3] = 255;
        }
    return Image::rgba(width, height, std::move(bytes));
}

// Builds a parked window with peek geometry. Logical is the whole window's frame and visible the
// sliver left on screen, both in top-left points. An app of nullopt leaves the running app without
// a name.
std::shared_ptr<ManagedWindow> peeked(WindowNumber id, std::optional<std::string> app, std::string title, Rect logical,
                                      Rect visible) {
    RunningApp running;
    running.pid = 501;
    running.localizedName = std::move(app);
    auto window = ManagedWindow::create(running, AXElement{}, id, title, logical.width());
    // The title is moved only here, after create has been given it.
    window->lastKnownTitle = std::move(title);
    window->parked = true;
    window->portraitPeek = PortraitPeek{logical, visible};
    return window;
}

// Owns a peek controller and two peeked windows, and records what the controller reports: selected
// gets the ids of clicked peeks, activeChanges counts its calls to onActiveChanged.
struct PeekScene : OverlayScene {
    PeekScene() {
        peeks = at([&] {
            auto made = std::make_shared<PortraitPeekController>(*context);
            made->onActiveChanged = [this] { ++activeChanges; };
            return made;
        });
        // Above and below the focused window of a 900-point-high display.
        above = peeked(21, "Editor", "notes.md", Rect{100, -500, 600, 800}, Rect{100, 25, 600, 275});
        below = peeked(22, std::nullopt, "todo", Rect{100, 700, 600, 800}, Rect{100, 700, 600, 200});
    }
    // Releases the controller while selected and activeChanges, which its callbacks write, still
    // exist. Left to member destruction, which runs in reverse order, they would go before it.
    ~PeekScene() {
        at([&] {
            peeks.reset();
            return true;
        });
    }
    void show(const Canvas::WindowList& windows, SpaceId space = 1, bool withImages = true,
              const std::string& display = "A") {
        at([&] {
            peeks->show(windows, display, space, withImages, [this](WindowNumber id) { selected.push_back(id); });
            return true;
        });
    }
    // The id must have a panel already. root also relies on the built tree holding a portrait-peek
    // node, since find can return null.
    PortraitPeekPanel& peek(WindowNumber id) { return *peeks->panels.at(id).peek; }
    const ViewNode& root(WindowNumber id) { return *peek(id).content->view().find("portrait-peek")->node; }
    bool visible(WindowNumber id) { return state(peeks->panels.at(id).panel()).visible; }

    std::shared_ptr<PortraitPeekController> peeks;
    std::shared_ptr<ManagedWindow> above, below;
    std::vector<WindowNumber> selected;
    int activeChanges = 0;
};

TEST(PortraitPeeks, EachParkedWindowWithPeekGeometryGetsAPanelOverItsSliver) {
    PeekScene scene;
    auto focused = peeked(23, "Editor", "plan.md", Rect{100, 300, 600, 400}, Rect{100, 300, 600, 400});
    focused->parked = false;
    auto parkedAway = peeked(24, "Editor", "away", Rect{5000, 0, 600, 400}, Rect{});
    parkedAway->portraitPeek.reset();
    scene.show({scene.above, focused, scene.below, parkedAway});

    // Two of the four windows qualify: the focused one has geometry but isn't parked, and the
    // parked-away one has no geometry.
    ASSERT_EQ(scene.peeks->panels.size(), 2u);
    ASSERT_TRUE(scene.peeks->panels.count(21) && scene.peeks->panels.count(22));
    EXPECT_EQ(scene.peeks->panels.at(21).key, (SpaceKey{"A", 1}));
    // Top-left slivers flipped into the bottom-left frames of a 900-point screen.
    EXPECT_EQ(scene.at([&] { return scene.panels().frame(scene.peeks->panels.at(21).panel()); }),
              (Rect{100, 600, 600, 275}));
    // Flipping takes the top and the height from 900: 900 − 700 − 200 = 0 here, and 900 − 25 − 275
    // = 600 for window 21.
    EXPECT_EQ(scene.at([&] { return scene.panels().frame(scene.peeks->panels.at(22).panel()); }),
              (Rect{100, 0, 600, 200}));
    const PanelId panel = scene.peeks->panels.at(21).panel();
    const sim::PanelState& state = scene.state(panel);
    EXPECT_TRUE(state.visible);
    EXPECT_EQ(state.window.layer, 3);
    EXPECT_EQ(state.collection, 72u);
    // Counts the journal's panel.set entries that turn the shadow off for this one panel. Window
    // 22's panel has another id and doesn't add to the count.
    std::size_t shadowless = 0;
    for (const auto& entry : scene.world.journal().entries(scene.host->pid()))
        if (entry.method == "panel.set" && entry.arguments.size() == 3 &&
            entry.arguments[0] == sim::JournalValue(std::to_string(panel)) &&
            entry.arguments[1] == sim::JournalValue("shadow") && entry.arguments[2] == sim::JournalValue("0"))
            ++shadowless;
    EXPECT_EQ(shadowless, 1u);

    // The whole window relative to the sliver, in the view's bottom-left points.
    EXPECT_EQ(scene.peek(21).view.logicalRect, (Rect{0, 0, 600, 800}));
    // Window 22 ends at 700 + 800 = 1500 while its sliver ends at 900, so its bottom lies 600
    // below the view's. Window 21 and its sliver both end at 300, which gives 0.
    EXPECT_EQ(scene.peek(22).view.logicalRect, (Rect{0, -600, 600, 800}));
    EXPECT_EQ(scene.peek(21).view.title, "Editor — notes.md");
    // With no app name the title falls back to "Window".
    EXPECT_EQ(scene.peek(22).view.title, "Window — todo");
    EXPECT_EQ(scene.root(22).accessibility.label, "Window — todo. Preview. Click to focus.");
    EXPECT_EQ(scene.root(22).accessibility.role, "AXButton");

    // A click and an Accessibility press select the window, after the event.
    scene.world.click(Point{400, 150}, false, 0, 1);
    // The click at (400, 150) from the top left falls in window 21's sliver, which spans y 25 to
    // 300. Selection arrives once the queue has run, hence the advance before the check.
    scene.advance(0.1);
    EXPECT_EQ(scene.selected, (std::vector<WindowNumber>{21}));
    scene.at([&] { return scene.peek(22).content->view().performAccessibilityDefault("portrait-peek"); });
    scene.advance(0);
    EXPECT_EQ(scene.selected, (std::vector<WindowNumber>{21, 22}));
}

TEST(PortraitPeeks, ASnapshotOfTheWindowsSizeIsDrawnWhenPicturesAreAllowedUnderTheConfiguredDim) {
    PeekScene scene;
    // Off by 0.6 and 0.5 points from 600 × 800, so it still counts as the window's size. The
    // recorded size is what matters, not the picture's 60 × 80 pixels.
    scene.above->portraitSnapshot = PortraitSnapshot{windowPicture(60, 80), Size{600.6, 799.5}};
    // 20 points short in height, so this one is refused and the title is drawn instead.
    scene.below->portraitSnapshot = PortraitSnapshot{windowPicture(60, 80), Size{600, 780}};
    scene.show({scene.above, scene.below});
    EXPECT_TRUE(scene.peek(21).view.image) << "within a point of the window's size";
    EXPECT_FALSE(scene.peek(22).view.image) << "taken at another size";
    EXPECT_EQ(scene.peek(21).content->view().find("portrait-peek.caption")->node->text->runs[0].text,
              "Preview · Click to focus");
    EXPECT_EQ(scene.peek(22).content->view().find("portrait-peek.caption")->node->text->runs[0].text, "Window — todo");
    // The snapshot is still on the window, so the show itself must clear the image that an earlier
    // show put in the view.
    scene.show({scene.above, scene.below}, 1, false);
    EXPECT_FALSE(scene.peek(21).view.image) << "pictures not allowed";

    // An explicit intensity, also one the registry would refuse, dims at 0.92 of it up to 1.
    struct Row {
        std::optional<double> intensity;
        double dim;
    };
    // 2 is capped at 1 and gives 0.92, and 0.5 gives 0.46. NaN compares false with every number,
    // so a plain clamp could let it through; it must count as no dim.
    const Row rows[] = {{2, 0.92}, {0.5, 0.46}, {std::nullopt, 0}, {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const Row& row : rows) {
        scene.at([&] {
            // Writes the section directly, past the registry's range check, and starts from a
            // fresh one so no row inherits from the last.
            scene.context->configStore().config.limelight = LimelightSection{};
            scene.context->configStore().config.limelight->intensity = row.intensity;
            return true;
        });
        // The dim reaches the view through a show, so each row needs one after its config change.
        scene.show({scene.above, scene.below});
        EXPECT_NEAR(scene.peek(21).view.dim, row.dim, 1e-12) << row.dim;
        // At zero the dim node is left out of the tree, not drawn transparent.
        EXPECT_EQ(scene.peek(21).content->view().find("portrait-peek.dim") != nullptr, row.dim > 0) << row.dim;
    }
}

TEST(PortraitPeeks, PanelsFollowTheirDesktopAndTellTheShellOnlyOfNoneAndSome) {
    PeekScene scene;
    auto other = peeked(31, "Editor", "other", Rect{100, -500, 600, 800}, Rect{100, 25, 600, 275});
    scene.show({other}, 2);
    EXPECT_EQ(scene.activeChanges, 1);
    scene.show({scene.above, scene.below});
    EXPECT_EQ(scene.activeChanges, 1) << "some before, some after";
    const PanelId kept = scene.peeks->panels.at(21).panel();

    // The window lost its peek geometry: its panel on this desktop goes; the other desktop's stays.
    scene.below->portraitPeek.reset();
    // A show's list is complete for its own display and desktop only: window 22 is dropped from
    // desktop 1, while 31, absent from the list, stays because its key is desktop 2.
    scene.show({scene.above, scene.below});
    EXPECT_EQ(scene.peeks->panels.count(22), 0u);
    EXPECT_EQ(scene.peeks->panels.at(21).panel(), kept) << "reused";
    EXPECT_TRUE(scene.peeks->panels.count(31));

    // Moved to desktop 2 while peeked: the old panel is dismissed, a new one made there.
    scene.show({other, scene.above}, 2);
    EXPECT_EQ(scene.peeks->panels.at(21).key, (SpaceKey{"A", 2}));
    EXPECT_NE(scene.peeks->panels.at(21).panel(), kept);

    // Mission Control: every panel out; a show updates the panels without ordering any in.
    scene.at([&] {
        scene.peeks->setMissionControlOpen(true);
        return true;
    });
    EXPECT_FALSE(scene.visible(21));
    // Window 22 has no geometry at this point, so it gets no panel. The next show, with the
    // geometry restored, makes one that must stay hidden.
    scene.show({scene.below}, 1);
    scene.below->portraitPeek = PortraitPeek{Rect{100, 700, 600, 800}, Rect{100, 700, 600, 200}};
    scene.show({scene.below}, 1);
    ASSERT_TRUE(scene.peeks->panels.count(22));
    EXPECT_FALSE(scene.visible(22));
    scene.at([&] {
        // Closing brings in every panel held, including 22's, made while hidden, and those of
        // desktop 2.
        scene.peeks->setMissionControlOpen(false);
        return true;
    });
    EXPECT_TRUE(scene.visible(21) && scene.visible(22) && scene.visible(31));

    // Taken as a base so that the checks below count only changes between no panels and some.
    const int before = scene.activeChanges;
    scene.at([&] {
        scene.peeks->dismiss(21);
        scene.peeks->dismiss(22);
        scene.peeks->dismiss(31);
        return true;
    });
    EXPECT_EQ(scene.activeChanges, before + 1) << "once, for the last";
    scene.show({scene.above});
    EXPECT_EQ(scene.activeChanges, before + 2) << "and once for the first again";
    scene.at([&] {
        scene.peeks->dismissAll();
        scene.peeks->dismissAll();
        return true;
    });
    // The second dismissAll finds nothing to remove and must not report again.
    EXPECT_EQ(scene.activeChanges, before + 3);
    EXPECT_TRUE(scene.peeks->panels.empty());
}

// The picture of a peek's tree at 2×, against its golden file.
void expectPeekGolden(const PortraitPeekView& view, const std::string& name) {
    TextSystem text;
    // A clock fixed at 0 keeps the picture the same from run to run.
    ViewHost host(text, [] { return 0.0; });
    ViewImageCache images;
    host.setRoot([&] { return view.build(images, {}); });
    // The surface takes its size from the tree, so the root has to be set first.
    ViewSurface surface(host.tree().frame.size, 2);
    host.render(surface);
    expectLikeGolden(surface, std::filesystem::path(testSourceDir()) / "tests/Kestrune/PortraitPeek/golden" /
                                  (name + "@2x.png"));
}

TEST(PortraitPeekPictures, WithASnapshotAndWithout) {
    PortraitPeekView view;
    view.size = Size{600, 120};
    // The view shows the lowest 120 of the window's 800 points, which lie in the darker half of
    // windowPicture.
    view.logicalRect = Rect{0, 0, 600, 800};
    view.title = "Editor — notes.md";
    view.dim = PortraitPeekView::dimFor(0.5);
    // 150 × 200 has the same proportions as the 600 × 800 window, so the picture isn't distorted
    // when it fills the window's frame.
    view.image = windowPicture(150, 200);
    expectPeekGolden(view, "peek-snapshot");
    // Only the image changes between the two pictures, so the second golden file pins down the
    // title fallback under the same dim.
    view.image.reset();
    expectPeekGolden(view, "peek-title");
}

}  // namespace
}  // namespace kestrune
