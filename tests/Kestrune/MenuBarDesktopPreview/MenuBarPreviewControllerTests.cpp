/*
 * Drives the desktop preview and its card through a simulated Mac. A scene loads the default
 * world, shows desktops made by two small builders, advances the virtual clock and reads back the
 * panel, the card and a list of recorded callbacks. Work on the controller is queued on the host's
 * main queue and run by an advance of zero, which leaves the clock where it was, so delays count
 * from the moment of the call. The card tests need no scene: they give a card straight to its host
 * and look at the placed tree, the hover pairs and a golden picture.
 */
#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/MenuBarDesktopPreview/MenuBarPreviewCard.hpp"
#include "Kestrune/MenuBarDesktopPreview/MenuBarPreviewController.hpp"
#include "Kestrune/Minimap/ScrollPanel.hpp"
#include "Kestrune/Previews/WindowPreviewPopoverController.hpp"
#include "tests/Kestrune/AXClient/AXClientFixture.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

// The menu bar's desktop preview on the default Mac, on the virtual clock:
// its delays and hand-overs, where it goes, the card's texts and tiles.

namespace kestrune::menu_bar_preview_controller_tests {
namespace {

// The scenario comes back as one string. A file that can't be opened gives an empty string, with
// no error here.
std::string defaultMac() {
    std::ifstream in(testSourceDir() + "/Sim/Scenarios/default.json");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

MinimapPreviewWindow tile(WindowNumber id, std::optional<std::int64_t> lane = 0) {
    MinimapPreviewWindow window;
    window.id = id;
    window.title = "Window " + std::to_string(id);
    window.appName = "Editor";
    window.width = 800;
    window.height = 600;
    window.lane = lane;
    return window;
}

// Identifiers follow from the number: desktop 3 has Space 103 and windows 30, 31 and so on. With
// more than ten windows they run into the next desktop's range: twelve on desktop 3 end at 41.
MenuBarDesktopPreviewData desktop(std::int64_t number, std::size_t windows) {
    MenuBarDesktopPreviewData data;
    data.number = number;
    data.spaceID = static_cast<SpaceId>(100 + number);
    for (std::size_t i = 0; i < windows; ++i) data.windows.push_back(tile(static_cast<WindowNumber>(number * 10 + i)));
    return data;
}

struct PreviewScene : ProgramOnWorld {
    std::unique_ptr<MenuBarPreviewController> preview;
    std::shared_ptr<WindowPreviewPopoverController> popover = std::make_shared<WindowPreviewPopoverController>();
    std::vector<std::string> calls;
    // What the provider passed to show() returns. The provider reads it when called, so a test can
    // change it between show() and refresh(); nullopt stands for a desktop that no longer has
    // data.
    std::optional<MenuBarDesktopPreviewData> fresh;
    /// A token at the top of the built-in display (982 high, bottom-left).
    Rect anchor{700, 945, 20, 37};

    PreviewScene() : ProgramOnWorld(defaultMac()) {
        world.moveMouse({1450, 500});
        at([&] {
            preview = std::make_unique<MenuBarPreviewController>();
            preview->attach(*context);
            popover->attach(*context);
            popover->isActive = [] { return true; };
            preview->windowPreview = popover;
            preview->onHide = [this] { calls.push_back("hide"); };
            preview->onJumpToWindow = [this](SpaceId space, WindowNumber window) {
                calls.push_back("jump " + std::to_string(space) + " " + std::to_string(window));
            };
        });
    }
    ~PreviewScene() {
        // Resetting here runs the controller's destructor on the main queue, while the host and
        // world of the base still exist. Left to the member's own destruction, it would run
        // outside the queue.
        at([&] { preview.reset(); });
    }
    template <class F>
    void at(F fn) {
        // The task holds fn by reference, so it must have run before at() returns; the advance by
        // zero sees to that.
        host->mainQueue().async([&] { fn(); });
        world.advance(0);
    }
    void show(const MenuBarDesktopPreviewData& data) {
        fresh = data;
        at([&] { preview->show(data, [this] { return fresh; }, anchor); });
    }
    bool visible() {
        bool shown = false;
        at([&] { shown = preview->panelVisible(); });
        return shown;
    }
    // Gives -1 while there is no hosting, a number the tests give to no desktop.
    std::int64_t shownNumber() { return preview->hosting() ? preview->hosting()->card().data.number : -1; }
    Rect frame() {
        Rect rect;
        at([&] { rect = preview->panel()->frame(); });
        return rect;
    }
};

TEST(MenuBarPreviewController, ShowsAfterItsDelaySwitchesAtOnceAndHidesAfterTheCheck) {
    PreviewScene scene;
    scene.show(desktop(3, 2));
    // 0.17 and then 0.19 s after the call: the two readings enclose the 0.18 s delay.
    scene.world.advance(0.17);
    EXPECT_FALSE(scene.visible()) << "not before 0.18 s";
    scene.world.advance(0.02);
    ASSERT_TRUE(scene.visible());
    EXPECT_EQ(scene.shownNumber(), 3);

    // show() advances the clock by zero, so a delayed switch would still read 3 here.
    scene.show(desktop(4, 1));
    EXPECT_EQ(scene.shownNumber(), 4) << "switched at once while visible";

    // Visible at 0.1 s and gone at 0.16 s, so the hide check falls between the two. The single
    // "hide" recorded also shows that switching from 3 to 4 reported none.
    scene.at([&] { scene.preview->scheduleHide(); });
    scene.world.advance(0.1);
    EXPECT_TRUE(scene.visible());
    scene.world.advance(0.06);
    EXPECT_FALSE(scene.visible());
    EXPECT_EQ(scene.calls, std::vector<std::string>{"hide"});

    // The pointer on the card keeps it; leaving it arms the check again.
    scene.show(desktop(3, 2));
    scene.world.advance(0.2);
    scene.at([&] {
        scene.preview->scheduleHide();
        scene.preview->hosting()->card().onHover(true);
    });
    scene.world.advance(0.5);
    EXPECT_TRUE(scene.visible()) << "entering the card cancels the check";
    scene.at([&] { scene.preview->hosting()->card().onHover(false); });
    scene.world.advance(0.16);
    EXPECT_FALSE(scene.visible());

    // A hide within the show's delay cancels it.
    scene.show(desktop(3, 2));
    // At 0.1 s the panel is not up yet. The full second that follows outlasts both delays, so a
    // show left pending would be seen.
    scene.world.advance(0.1);
    scene.at([&] { scene.preview->scheduleHide(); });
    scene.world.advance(1);
    EXPECT_FALSE(scene.visible());
}

TEST(MenuBarPreviewController, RefreshFollowsTheModelAndATileClickJumpsAndHides) {
    PreviewScene scene;
    scene.show(desktop(3, 2));
    scene.world.advance(0.2);
    // No second show(): refresh() has to ask the provider again to get from two windows to five.
    scene.fresh = desktop(3, 5);
    scene.at([&] { scene.preview->refresh(); });
    EXPECT_EQ(scene.preview->hosting()->card().data.windows.size(), 5u);

    // Window 31 is the second tile of desktop 3, whose Space is 103. The jump is reported before
    // the hide.
    scene.at([&] { scene.preview->hosting()->card().onJump(31); });
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"jump 103 31", "hide"}));
    EXPECT_FALSE(scene.visible());

    scene.show(desktop(3, 2));
    scene.world.advance(0.2);
    scene.fresh.reset();
    scene.at([&] { scene.preview->refresh(); });
    EXPECT_FALSE(scene.visible()) << "the desktop's data is gone";
    EXPECT_EQ(scene.preview->lastAnchor, std::nullopt);
}

TEST(MenuBarPreviewController, TheCardGoesUnderItsTokenInsideTheVisibleFrame) {
    const Rect visible{0, 0, 1512, 945};
    struct Case {
        const char* what;
        Rect anchor;
        std::optional<Rect> screen;
        double x;
    };
    // The x values are the anchor's centre less half the card's 100, then clamped 4 pt inside the
    // screen. Centre 1500 would give 1450 and end at 1550, so it becomes 1408; centre 10 would
    // give -40 and becomes 4. On the 50-pt screen the bounds cross, 4 on the left and -54 on the
    // right, and -54 is taken.
    const std::vector<Case> cases{
        {"centred", {700, 945, 20, 37}, visible, 710 - 50},
        {"near the right edge", {1490, 945, 20, 37}, visible, 1512 - 100 - 4},
        {"near the left edge", {0, 945, 20, 37}, visible, 4},
        {"the right bound wins", {0, 945, 20, 37}, Rect{0, 0, 50, 945}, 50 - 100 - 4},
        {"no screen: unclamped", {1490, 945, 20, 37}, std::nullopt, 1500 - 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Rect placed = MenuBarPreviewController::placement(c.anchor, Size{100, 60}, c.screen);
        EXPECT_EQ(placed, (Rect{c.x, 945 - 60 - 4, 100, 60}));
    }

    // On the Mac: the screen under the anchor's centre, its visible frame.
    PreviewScene scene;
    // The anchor's centre is 1506, so a card wider than 4 pt would pass the bound of 1508. The
    // right clamp therefore applies whatever width the text gives the card.
    scene.anchor = Rect{1500, 945, 12, 37};
    scene.show(desktop(3, 1));
    scene.world.advance(0.2);
    const Rect frame = scene.frame();
    EXPECT_EQ(frame.maxX(), 1512 - 4);
    EXPECT_EQ(frame.maxY(), 945 - 4);
}

TEST(MenuBarPreviewCard, TitlesRowsAndTheLateExitOfAPreviousTile) {
    struct Case {
        std::size_t windows;
        const char* title;
    };
    for (const Case& c : {Case{0, "Desktop 3"}, Case{1, "Desktop 3 \u2014 1 window"}, Case{5, "Desktop 3 \u2014 5 windows"}})
        EXPECT_EQ(MenuBarPreviewCard::title(desktop(3, c.windows)), c.title);

    TextSystem text;
    MenuBarPreviewCardHost host(text, [] { return 0.0; });
    MenuBarPreviewCard card;
    card.data = desktop(3, 0);
    host.setCard(card);
    // Depth-first search of the tree as it stands at the call. Entries without a node are passed
    // over but their children are still searched. The result points into the host's tree, so it is
    // used before the next setCard().
    const auto find = [&](const std::string& id) -> const PlacedNode* {
        std::vector<const PlacedNode*> stack{&host.host().tree()};
        while (!stack.empty()) {
            const PlacedNode* node = stack.back();
            stack.pop_back();
            if (node->node && node->node->id == id) return node;
            for (const auto& child : node->children) stack.push_back(&child);
        }
        return nullptr;
    };
    const PlacedNode* empty = find("menubar-preview-empty");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->frame.height(), 24);
    EXPECT_FALSE(find("menubar-preview-rows"));

    // Twelve windows in one lane and one in another: ten tiles, then the next lane's, three hidden.
    card.data = desktop(3, 12);
    card.data.windows.push_back(tile(99, 1));
    std::vector<std::pair<WindowNumber, bool>> hovers;
    card.onWindowHover = [&](const MinimapPreviewWindow& window, bool inside) { hovers.emplace_back(window.id, inside); };
    host.setCard(card);
    EXPECT_TRUE(find("menubar-preview-rows"));
    EXPECT_EQ(MenuBarPreviewCard::title(card.data), "Desktop 3 \u2014 13 windows") << "the full count";

    // The order of a pointer crossing between neighbours when the new tile's enter arrives before
    // the old tile's exit. The exit of 30 comes while 31 is hovered and is dropped; the exit of 31
    // is passed on.
    const MenuBarPreviewCard& shown = host.card();
    shown.tileHover(card.data.windows[0], true);
    shown.tileHover(card.data.windows[1], true);
    shown.tileHover(card.data.windows[0], false);
    shown.tileHover(card.data.windows[1], false);
    EXPECT_EQ(hovers, (std::vector<std::pair<WindowNumber, bool>>{{30, true}, {31, true}, {31, false}}))
        << "the first tile's late exit ends nothing";
}

TEST(MenuBarPreviewCard, ThePictureAtTwiceTheScale) {
    TextSystem text;
    MenuBarPreviewCardHost host(text, [] { return 0.0; });
    MenuBarPreviewCard card;
    card.data = desktop(3, 3);
    card.data.windows[2].lane = 1;
    card.data.windows[0].isFocused = true;
    host.setCard(card);
    // The size is the one the host asks for with this card, so setCard() has to come first.
    ViewSurface surface(host.fittingSize(), 2);
    host.host().render(surface);
    expectLikeGolden(surface, std::filesystem::path(testSourceDir()) / "tests/Kestrune/MenuBarDesktopPreview/golden/card@2x.png");
}

}  // namespace
}  // namespace kestrune::menu_bar_preview_controller_tests
