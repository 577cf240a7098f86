/*
 * Checks the card that names windows left hidden, by two routes. Card lays out the view's content
 * in a bare host, without a panel or screen, so texts, frames and colours can be read by node id.
 * PanelScene makes the real panel on a simulated screen and checks its placement, its focus
 * behaviour and the OK callback. The panel is made, shown and destroyed on the scene's lane, and
 * showing is a step of its own after making.
 */
#include "Kestrune/Recovery/StuckWindowsWarningPanel.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Views/UX.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "tests/Kestrune/AXClient/AXClientFixture.hpp"
#include "tests/Kestrune/Overlays/OverlayScene.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// The recovery instance's warning card: its text and height from the stuck
// windows, its colours before and from macOS 26, the panel's place at the top
// of the main screen's visible frame, OK without and with a window, no screen
// at all, and rows that other applications' names and titles make hostile.

namespace kestrune {
namespace {

using Window = ExitHandBackWarning::Window;
using testing::OverlayScene;

// Two more than the five the card names, so using this list also brings up the "and 2 more" line.
std::vector<Window> sevenWindows() {
    return {{"Editor", "one.md"}, {"Editor", "two.md"}, {"Terminal", "zsh"}, {"Viewer", std::nullopt},
            {"Mail", "Inbox"},    {"Notes", "Notes"},   {"Music", "Library"}};
}

/// The card of `windows` laid out as the panel's view lays it out.
struct Card {
    // Declared before the host, which keeps a reference to it: members are built in this order and
    // destroyed in reverse.
    TextSystem text;
    // The clock is fixed at 0, so nothing in the layout or the rendered picture depends on when
    // the test runs.
    ViewHost host{text, [] { return 0.0; }};
    ExitHandBackWarning::Copy copy;

    // Copy is made with the limit of five names. The content closure reads it through this, so a
    // Card has to stay where it was built.
    Card(const std::vector<Window>& windows, int osMajor) : copy(ExitHandBackWarning::copy(windows, 5)) {
        host.setRoot([this, osMajor] { return StuckWindowsWarningPanel::content(copy, osMajor, [] {}); },
                     StuckWindowsWarningPanel::width);
    }
    // A missing node is reported as a failure but yields an empty placed node, so the test goes on
    // to its other checks instead of following a null pointer.
    const PlacedNode& node(const std::string& id) {
        const PlacedNode* found = host.find(id);
        EXPECT_TRUE(found) << id;
        static const PlacedNode none;
        return found ? *found : none;
    }
    // Reads the first run of the text only, and gives an empty string for a node without text.
    std::string textOf(const std::string& id) {
        const PlacedNode& placed = node(id);
        return placed.node && placed.node->text ? placed.node->text->runs.front().text : std::string();
    }
};

TEST(StuckWindowsWarning, TheCardNamesFiveWindowsAndGrowsWithTheLinesItShows) {
    struct Case {
        const char* what;
        std::vector<Window> windows;
        const char* title;
        std::vector<std::string> rows;
        std::optional<std::string> more;
        double height;
    };
    // Each line under the body adds 20 points: one row gives 170, two give 190, and five rows plus
    // the "more" line give 170 + 5 * 20 = 270. A title that repeats its application's name is
    // dropped, so that row reads just "Editor".
    const Case cases[] = {
        {"one untitled window", {{"Editor", std::nullopt}}, "Kestrune couldn't bring back 1 window", {"Editor"},
         std::nullopt, 170},
        {"a title equal to its application's name", {{"Editor", "Editor"}, {"Terminal", "zsh"}},
         "Kestrune couldn't bring back 2 windows", {"Editor", "Terminal — zsh"}, std::nullopt, 190},
        {"seven windows", sevenWindows(), "Kestrune couldn't bring back 7 windows",
         {"Editor — one.md", "Editor — two.md", "Terminal — zsh", "Viewer", "Mail — Inbox"}, "and 2 more", 270},
    };
    for (const Case& c : cases) {
        Card card(c.windows, 15);
        EXPECT_EQ(card.textOf("stuck-warning.title"), c.title) << c.what;
        EXPECT_EQ(card.textOf("stuck-warning.body"),
                  "They stay hidden until Kestrune runs again. Open Kestrune once to restore them — you can quit "
                  "it right after.")
            << c.what;
        std::vector<std::string> rows;
        // Collects rows until an id is missing instead of counting to the expected number, so a
        // sixth row would show up as a difference.
        for (std::size_t i = 0; card.host.find("stuck-warning.row." + std::to_string(i)); ++i)
            rows.push_back(card.textOf("stuck-warning.row." + std::to_string(i)));
        EXPECT_EQ(rows, c.rows) << c.what;
        EXPECT_EQ(card.host.find("stuck-warning.more") != nullptr, c.more.has_value()) << c.what;
        if (c.more) {
            EXPECT_EQ(card.textOf("stuck-warning.more"), *c.more);
        }
        EXPECT_EQ(StuckWindowsWarningPanel::height(card.copy), c.height) << c.what;
        EXPECT_EQ(card.node("stuck-warning.card").frame, Rect(0, 0, 420, c.height)) << c.what;
        // Padded 16 on every edge: the title at the top-left corner, OK at the bottom-right.
        EXPECT_EQ(card.node("stuck-warning.title").frame.origin, (Point{16, 16})) << c.what;
        const Rect ok = card.node("stuck-warning.ok").frame;
        // The card is 420 wide, and 420 - 16 = 404.
        EXPECT_DOUBLE_EQ(ok.maxX(), 404) << c.what;
        EXPECT_DOUBLE_EQ(ok.maxY(), c.height - 16) << c.what;
    }
}

TEST(StuckWindowsWarning, TheCardsBorderAndSecondaryTextFollowTheSystem) {
    struct Case {
        int major;
        ViewColor border;
        double fillOpacity;
    };
    // One version on each side of the change: 15 has the stronger border and an opaque fill, 26
    // the fainter border and a fill of 0.85.
    for (const Case c : {Case{15, UX::white24, 1}, Case{26, UX::white16, 0.85}}) {
        // Seven windows are needed because the "more" line, whose colour is checked below, exists
        // only beyond five.
        Card card(sevenWindows(), c.major);
        const ViewNode& stack = *card.node("stuck-warning.card").node;
        // Fatal, since the lines after it index the first overlay.
        ASSERT_EQ(stack.overlays.size(), 1u);
        EXPECT_EQ(stack.overlays[0].stroke, std::optional(c.border)) << c.major;
        EXPECT_EQ(stack.overlays[0].strokeWidth, 0.75);
        EXPECT_EQ(stack.overlays[0].cornerRadius, 18);
        ASSERT_EQ(stack.backgrounds.size(), 1u);
        EXPECT_EQ(stack.backgrounds[0].cornerRadius, 18);
        EXPECT_EQ(stack.backgrounds[0].opacity, c.fillOpacity) << c.major;
        EXPECT_EQ(stack.spacing, 8);
        const ViewColor secondary = UX::resolvedColor(UX::textStyle(UX::TextLevel::secondary, c.major));
        EXPECT_EQ(card.node("stuck-warning.body").node->foreground, std::optional(secondary)) << c.major;
        EXPECT_EQ(card.node("stuck-warning.more").node->foreground, std::optional(secondary)) << c.major;
        // The expected colour above comes from the same style functions the card may use, so
        // before 26 it is also pinned to a named constant.
        if (c.major < 26) {
            EXPECT_EQ(secondary, UX::textSecondary);
        }
    }
}

TEST(StuckWindowsWarning, HostileNamesAndTitlesStayOneLineEach) {
    const std::string longTitle(400, 'W');
    // An empty name without a title, a title of 400 wide letters, line breaks inside a title,
    // right-to-left text, and an empty title. Each could make a row taller, wider or vanish.
    const std::vector<Window> hostile = {{"", std::nullopt},
                                         {"Editor", longTitle},
                                         {"Terminal", "first\nsecond\nthird"},
                                         {"\u05e2\u05d5\u05e8\u05da", "\u05de\u05e1\u05de\u05da \u05d7\u05d3\u05e9"},
                                         {"Mail", ""}};
    // The yardstick: as many rows as the hostile card, each a single letter that surely fits on
    // one line.
    Card plain({{"A", std::nullopt}, {"B", std::nullopt}, {"C", std::nullopt}, {"D", std::nullopt}, {"E", std::nullopt}},
               15);
    Card card(hostile, 15);
    const double oneLine = plain.node("stuck-warning.row.0").frame.height();
    for (int i = 0; i < 5; ++i) {
        const Rect row = card.node("stuck-warning.row." + std::to_string(i)).frame;
        EXPECT_DOUBLE_EQ(row.height(), oneLine) << i;
        EXPECT_LE(row.maxX(), 404) << "cut inside the padding " << i;
    }
    // Equal frames show that the card's size depends on the number of rows and not on what they
    // say.
    EXPECT_EQ(card.node("stuck-warning.card").frame, plain.node("stuck-warning.card").frame);
}

struct PanelScene : OverlayScene {
    using OverlayScene::OverlayScene;
    // Counts runs of the OK callback, whether from a click, from pressOK or from show itself.
    int oks = 0;
    std::unique_ptr<StuckWindowsWarningPanel> warning;

    void make(const std::vector<Window>& windows) {
        at([&] {
            warning = std::make_unique<StuckWindowsWarningPanel>(*context, windows, [this] { ++oks; });
            return true;
        });
    }
    // The panel is destroyed on the lane and ahead of the base scene, whose context it was built
    // with; left to the unique_ptr alone, it would go on whichever thread ends the test.
    ~PanelScene() {
        at([&] {
            warning.reset();
            return true;
        });
    }
};

TEST(StuckWindowsWarning, ThePanelFloatsOnEveryDesktopAtTheTopOfTheVisibleFrameWithoutTakingFocus) {
    PanelScene scene;
    scene.make(sevenWindows());
    const PanelId id = scene.warning->panel->id();
    EXPECT_FALSE(scene.state(id).visible) << "made, not shown";
    scene.at([&] {
        scene.warning->show();
        return true;
    });
    const sim::PanelState& state = scene.state(id);
    EXPECT_TRUE(state.visible);
    EXPECT_EQ(state.window.layer, HUDPanel::floatingLevel);
    EXPECT_TRUE(state.nonActivating);
    EXPECT_TRUE(state.joinsAllSpaces);
    EXPECT_FALSE(state.key);
    EXPECT_EQ(state.collection, HUDPanel::standardCollection) << "all Spaces, stationary, out of the cycle, full screen";
    EXPECT_FALSE(state.canBecomeKey);
    // Visible frame (0, 64, 1440, 811): centred, its top 24 points below 875.
    EXPECT_EQ(scene.at([&] { return scene.panels().frame(id); }), Rect(510, 875 - 24 - 270, 420, 270));
    EXPECT_EQ(scene.world.keyWindow(), std::optional<WindowNumber>(101)) << "the editor keeps the keyboard";

    // OK as the user clicks it on the simulated screen (top-left points).
    const Rect ok = scene.warning->view().view().find("stuck-warning.ok")->frame;
    // Panel frames count upwards from the bottom of the screen, while clicks and view frames count
    // downwards from the top. The panel's top is at 875 - 24 = 851, so on a screen 900 high it
    // lies 900 - 851 = 49 points down, and the button's own middle is added to that.
    const Rect frame = scene.at([&] { return scene.panels().frame(id); });
    scene.world.click({frame.minX() + ok.midX(), 900 - frame.maxY() + ok.midY()}, false, 0, 1);
    // Lets the click be delivered without moving time on.
    scene.advance(0);
    EXPECT_EQ(scene.oks, 1);
    // The direct call reaches the same callback, and the panel accepts it a second time.
    scene.at([&] {
        scene.warning->pressOK();
        return true;
    });
    EXPECT_EQ(scene.oks, 2);
    // Whoever owns the panel has to take it down; pressing OK only reports back.
    EXPECT_TRUE(scene.state(id).visible) << "the panel never closes itself";
}

TEST(StuckWindowsWarning, WithoutAMainScreenTheFirstServesAndWithoutAnyOKRunsAtOnce) {
    {
        PanelScene scene;
        // Only the main screen is missing here, so the panel takes the first of the screen list
        // and lands where it would otherwise: (1440 - 420) / 2 = 510 from the left, with the 170
        // height of a single row.
        ASSERT_TRUE(scene.world.addFault(axFault("workspace.mainScreen", {}, "null")));
        scene.make({{"Editor", std::nullopt}});
        scene.at([&] {
            scene.warning->show();
            return true;
        });
        EXPECT_EQ(scene.at([&] { return scene.panels().frame(scene.warning->panel->id()); }),
                  Rect(510, 875 - 24 - 170, 420, 170));
        EXPECT_EQ(scene.oks, 0);
    }
    PanelScene scene;
    ASSERT_TRUE(scene.world.addFault(axFault("workspace.mainScreen", {}, "null")));
    // With the list gone too there is nowhere to put the panel. The callback then runs from within
    // show, so a caller waiting for OK is not left waiting, and must be ready for it before show
    // returns.
    ASSERT_TRUE(scene.world.addFault(axFault("workspace.screens", {}, "null")));
    scene.make({{"Editor", std::nullopt}});
    scene.at([&] {
        scene.warning->show();
        return true;
    });
    EXPECT_EQ(scene.oks, 1);
    EXPECT_FALSE(scene.state(scene.warning->panel->id()).visible);
}

TEST(StuckWindowsWarning, SevenWindowsLookAsTheGoldenPicture) {
    Card card(sevenWindows(), 15);
    // Sized from the laid-out tree and drawn at two pixels per point, to match the @2x picture.
    ViewSurface surface(card.host.tree().frame.size, 2);
    card.host.render(surface);
    // Found from the source directory, so the result does not depend on where the test is started.
    expectLikeGolden(surface, std::filesystem::path(testSourceDir()) / "tests/Kestrune/Recovery/golden" /
                                  "stuck-warning-seven@2x.png");
}

}  // namespace
}  // namespace kestrune
