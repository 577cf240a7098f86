// The window preview popover's controller on the simulated Mac: its sizes
// and delay, the stale frame then the fresh one, its panel and placement,
// and its hide.

#include "Kestrune/Previews/WindowPreviewPopoverController.hpp"

#include "tests/Kestrune/Overlays/OverlayScene.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrune {
namespace {

// The shade fills all four channels, alpha included. The casts come before the multiplication so
// that the byte count is worked out in size_t and not in int.
Image popoverPicture(int width, int height, std::uint8_t shade) {
    return Image::rgba(width, height,
                       std::vector<std::uint8_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, shade));
}

// A fresh picture one second after it is asked for.
Task<WindowThumbnailCache::Lookup> slowFresh(std::vector<WindowNumber>& asked, WindowNumber window,
                                             std::optional<Image> fresh) {
    // The window is noted before the wait, so `asked` also counts fetches whose answer is later
    // dropped. The list is held by reference and must outlive the fetch, while the picture is a
    // copy: changing the scene's `fresh` does not alter a fetch already under way.
    asked.push_back(window);
    co_await task::sleep(1);
    co_return WindowThumbnailCache::Lookup{std::move(fresh), false};
}

// An overlay scene with a controller whose picture sources are the scene's own fields. A test sets
// `cached` and `fresh`, calls show, moves the clock on and reads the result; `asked` and `ends`
// record the fetches and the ended hovers. Controller state is reached through `at`, whose
// callbacks return a value even where there is nothing to report.
struct PopoverScene : testing::OverlayScene {
    WindowPreviewPopoverController popover;
    WindowPreviewPopoverController::CachedFrame cached;
    std::optional<Image> fresh = popoverPicture(80, 50, 200);
    std::vector<WindowNumber> asked;
    std::vector<std::string> ends;

    explicit PopoverScene(const std::string& config = "") : OverlayScene(config) {
        // The pointer far from where the preview goes.
        world.moveMouse({1400, 20});
        at([&] {
            popover.attach(*context);
            popover.isActive = [] { return true; };
            // Both hooks read the scene's fields when they are called, so a test can change
            // `cached` or `fresh` between two shows. They hold `this`, so the scene must stay
            // where it was built.
            popover.cachedImage = [this](WindowNumber, bool) { return cached; };
            popover.provideImage = [this](WindowNumber window, bool) { return slowFresh(asked, window, fresh); };
            return true;
        });
    }
    WindowPreviewPopoverController::Request request(WindowNumber window, WindowNumber source = 7,
                                                    Point anchor = {600, 300}) {
        WindowPreviewPopoverController::Request r;
        r.windowID = window;
        r.title = "notes.md";
        r.appName = "Editor";
        r.anchorPoint = anchor;
        r.anchorScreen = Rect{0, 64, 1440, 811};
        r.sourceWindow = source;
        // The source is captured by value because the callback runs after this function has
        // returned. Its text names the requester, which lets a test see whose hover ended and how
        // often.
        r.onHoverEnd = [this, source] { ends.push_back("end " + std::to_string(source)); };
        return r;
    }
    void show(WindowNumber window, WindowNumber source = 7, Point anchor = {600, 300}) {
        at([&] {
            popover.show(request(window, source, anchor));
            return true;
        });
    }
    // A controller that has no panel yet counts as not visible, so this can be asked before the
    // first show.
    bool visible() {
        return at([&] {
            const auto panel = popover.panel();
            return panel && panels().isVisible(*panel);
        });
    }
};

TEST(WindowPreviewPopoverController, SizesAndDelaysFollowTheConfiguration) {
    // The values carry their own quotes, so the last one reaches the configuration as a bare
    // number. An unknown name and a value of the wrong type both give the size of "large", 430 by
    // 310.
    const std::pair<std::string, Size> sizes[] = {{"\"small\"", {210, 150}}, {"\"medium\"", {300, 220}},
                                                  {"\"large\"", {430, 310}}, {"\"xl\"", {580, 420}},
                                                  {"\"huge\"", {430, 310}},  {"3", {430, 310}}};
    for (const auto& [value, size] : sizes) {
        PopoverScene scene("[previews]\nsize = " + value + "\n");
        EXPECT_EQ(scene.at([&] { return scene.popover.previewSize(); }), size) << value;
    }

    PopoverScene unset;
    EXPECT_DOUBLE_EQ(unset.at([&] { return unset.popover.hoverDelay(); }), 0.5);
    PopoverScene two("[previews]\nhover-delay = 2\n");
    EXPECT_DOUBLE_EQ(two.at([&] { return two.popover.hoverDelay(); }), 2);
    two.show(11);
    // Checked on both sides of the configured 2 s: still hidden at 1.9, shown at 2.1.
    two.advance(1.9);
    EXPECT_FALSE(two.visible());
    two.advance(0.2);
    EXPECT_TRUE(two.visible());
}

TEST(WindowPreviewPopoverController, AStaleFrameShowsFirstThenTheFreshOneOnItsPanel) {
    PopoverScene scene;
    // The pair's second half marks the frame as stale, which is what makes the controller show it
    // and still ask for another.
    scene.cached = std::pair{popoverPicture(40, 40, 90), true};
    scene.show(11);
    scene.advance(0.49);
    EXPECT_FALSE(scene.visible()) << "0.5 s by default";
    scene.advance(0.02);
    ASSERT_TRUE(scene.visible());
    EXPECT_TRUE(scene.at([&] { return scene.popover.view->stale; }));
    EXPECT_EQ(scene.asked, std::vector<WindowNumber>{11}) << "a stale frame asks for a fresh one";

    const PanelId panel = *scene.at([&] { return scene.popover.panel(); });
    const sim::PanelState& state = scene.state(panel);
    EXPECT_EQ(state.window.layer, WindowPreviewPopoverController::panelLevel);
    EXPECT_EQ(state.collection, WindowPreviewPopoverController::panelCollection);
    EXPECT_TRUE(state.nonActivating);
    const Rect first = scene.at([&] { return scene.panels().frame(panel); });
    EXPECT_DOUBLE_EQ(first.midX(), 600);
    EXPECT_DOUBLE_EQ(first.minY(), 308) << "8 points above the anchor";

    // The fetch began when the preview showed at 0.5 s and takes 1 s, so its picture is there at
    // 1.5 s and this step ends at 1.51.
    scene.advance(1);
    EXPECT_FALSE(scene.at([&] { return scene.popover.view->stale; }));
    EXPECT_EQ(scene.at([&] { return scene.popover.view->image; }), scene.fresh);
    const Rect second = scene.at([&] { return scene.panels().frame(panel); });
    // The stale picture is 40 by 40 and the fresh one 80 by 50, so the panel has to change size.
    // Its centre must stay on the anchor's x, which a mere resize from the left edge would lose.
    EXPECT_NE(second.size, first.size) << "re-placed for the fresh picture's size";
    EXPECT_DOUBLE_EQ(second.midX(), 600);

    // The same window from the same requester only moves.
    scene.show(11, 7, {700, 300});
    // No time passes between the show and these checks: the move takes effect at once, without a
    // new delay or a second fetch.
    EXPECT_EQ(scene.asked.size(), 1u);
    EXPECT_DOUBLE_EQ(scene.at([&] { return scene.panels().frame(panel); }).midX(), 700);

    // Another requester's item shows at once and ends the first one's hover.
    scene.show(12, 8);
    // Advancing by nothing runs what is already due. The 0.5 s delay would still be pending here,
    // so a change of requester while the preview is up must skip it.
    scene.advance(0);
    EXPECT_EQ(scene.at([&] { return scene.popover.shownWindowID; }), std::optional<WindowNumber>(12));
    EXPECT_EQ(scene.ends, std::vector<std::string>{"end 7"});
    EXPECT_EQ(scene.at([&] { return scene.popover.panel(); }), std::optional<PanelId>(panel)) << "one panel, kept";
}

TEST(WindowPreviewPopoverController, AFreshPictureAfterAHideOrANewerRequestIsDropped) {
    PopoverScene scene;
    scene.show(11);
    scene.advance(0.51);
    ASSERT_TRUE(scene.visible());
    EXPECT_FALSE(scene.at([&] { return scene.popover.view->image.has_value(); })) << "no frame: the placeholder";
    // The hide is asked for at 0.51 s, while the fetch begun at 0.5 s is still waiting. The panel
    // is gone at about 0.76 s and the picture arrives at 1.5 s, inside the next step, so it has to
    // be discarded on arrival.
    scene.at([&] {
        scene.popover.scheduleHide();
        return true;
    });
    scene.advance(1);
    EXPECT_FALSE(scene.visible()) << "hidden 0.25 s later";
    EXPECT_FALSE(scene.at([&] { return scene.popover.view->image.has_value(); })) << "the late picture is dropped";
    EXPECT_EQ(scene.ends, std::vector<std::string>{"end 7"});

    // A fetch answering none shows the placeholder over the stale frame.
    scene.cached = std::pair{popoverPicture(40, 40, 90), true};
    // Cleared before the show because the fetch copies the value when it starts. The stale frame
    // is then up at 0.51 s, and the empty answer at 1.5 s takes away both the picture and the
    // stale mark.
    scene.fresh.reset();
    scene.show(11);
    scene.advance(0.51);
    EXPECT_TRUE(scene.at([&] { return scene.popover.view->image.has_value(); }));
    scene.advance(1);
    EXPECT_FALSE(scene.at([&] { return scene.popover.view->image.has_value(); }));
    EXPECT_FALSE(scene.at([&] { return scene.popover.view->stale; }));
}

TEST(WindowPreviewPopoverController, PlacementKeepsFourPointsInsideTheScreen) {
    PopoverScene scene;
    // Shown once first, since the panel measured below exists only after a show.
    scene.show(11);
    scene.advance(0.51);
    const PanelId panel = *scene.at([&] { return scene.popover.panel(); });
    // Sets the anchor and the screen directly and places the panel for a given content size, so
    // the arithmetic is tested without the delay or a picture.
    const auto placed = [&](Point anchor, Size size) {
        return scene.at([&] {
            scene.popover.anchorPoint = anchor;
            scene.popover.anchorScreen = Rect{0, 0, 1512, 944};
            scene.popover.positionPanel(size);
            return scene.panels().frame(panel);
        });
    };
    // Above the anchor the top would be at 900 + 8 + 330 = 1238, past the limit of 944 − 4 = 940,
    // so the panel goes below: 900 − 8 − 330 = 562. Centring gives x = 100 − 220 = −120, which is
    // moved to 4.
    EXPECT_EQ(placed({100, 900}, {440, 330}), (Rect{4, 562, 440, 330})) << "below, 4 points from the left";
    EXPECT_EQ(placed({756, 400}, {200, 100}), (Rect{656, 408, 200, 100})) << "centred 8 points above";
    // No position keeps 4 points on every side here. The right and top margins win over the left
    // and bottom ones, which puts the origin at −492, −60.
    EXPECT_EQ(placed({756, 400}, {2000, 1000}), (Rect{1512 - 2000 - 4, 944 - 1000 - 4, 2000, 1000}))
        << "larger than the screen: 4 points from the right and the top";
    const Rect before = scene.at([&] { return scene.panels().frame(panel); });
    // One side of a single point is enough to skip the placement. The anchor has changed by then,
    // so an unchanged frame shows that nothing was moved.
    EXPECT_EQ(placed({10, 10}, {1, 300}), before) << "a content of a point is ignored";
}

}  // namespace
}  // namespace kestrune
