/*
 * Tests the header and the status bar of the switcher: the search and jump fields, the mode
 * buttons, the result count and the key hints. The scene stacks the two parts in a column of a
 * chosen width and hosts them without the rest of the card. Tests change the model, rebuild and
 * then look nodes up by id; taps go through the host as pointer events, so hit testing and the
 * disabled state take part. The last test compares both modes with stored pictures.
 */
#include "Kestrune/SwitcherView/SwitcherView.hpp"
#include "Kestrune/Views/UX.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
#include "tests/Kestrune/Switcher/SwitcherModelFixture.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <filesystem>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kestrune {
namespace {

/// The header over the status bar, as the card stacks them, in a host of its own.
struct HeaderScene {
    TextSystem text;
    SwitcherModel model;
    SwitcherView view{model, "A"};
    // Time stands at 0, so no animation moves on during a test.
    ViewHost host{text, [] { return 0.0; }};
    double width = 960;
    std::vector<SwitcherJump::Mode> selected;

    // A fixed accent makes the expected colours independent of the system's accent: the selection
    // highlight is this blue at opacity 0.35.
    HeaderScene() { view.accent = AccentColor([] { return ViewColor{0, 0.5, 1, 1}; }); }
    void show() {
        // The root reads width when it builds, but the host takes its own copy here, so call show
        // again after changing width; after a model change a rebuild is enough.
        host.setRoot(
            [this] {
                ViewNode column;
                column.kind = ViewNode::Kind::vstack;
                column.alignment = ViewNode::Alignment::topLeading;
                column.fixedWidth = width;
                column.children.push_back(view.header());
                column.children.push_back(view.statusBar());
                return column;
            },
            width);
    }
    // The pointer belongs to the tree as last built, so look a node up again after a rebuild. Null
    // means that the node is not shown.
    const ViewNode* node(const std::string& id) const {
        const PlacedNode* placed = host.find(id);
        return placed ? placed->node : nullptr;
    }
    std::string textOf(const std::string& id) const {
        const ViewNode* found = node(id);
        // Reads the first run only. A missing node and one without text both give an empty string,
        // so compare with text that is not empty.
        return found && found->text ? found->text->runs[0].text : "";
    }
    void tap(const std::string& id) {
        const PlacedNode* placed = host.find(id);
        // In a helper this assertion returns from tap and not from the test, which fails but goes
        // on.
        ASSERT_NE(placed, nullptr) << id;
        const Point centre{placed->frame.midX(), placed->frame.midY()};
        host.handle({PanelPointerEvent::Kind::leftDown, centre});
        host.handle({PanelPointerEvent::Kind::leftUp, centre});
    }
};

TEST(SwitcherHeader, TheSearchFieldShowsThePlaceholderTheQueryAndTheCaret) {
    HeaderScene scene;
    scene.show();
    EXPECT_EQ(scene.node("switcher-mode-icon")->symbol, "magnifyingglass");
    EXPECT_EQ(scene.textOf("switcher-placeholder"), "Type to filter windows or Desktops…");
    ASSERT_NE(scene.node("switcher-caret"), nullptr);
    EXPECT_EQ(scene.node("switcher-caret")->fixedHeight, 19);

    // The placeholder depends on the raw query and the match count on the trimmed one, so three
    // spaces hide both.
    scene.model.setQuery("   ");
    scene.host.rebuild();
    EXPECT_EQ(scene.node("switcher-placeholder"), nullptr) << "a query of spaces is not empty";
    EXPECT_EQ(scene.node("switcher-search-status"), nullptr) << "but its trimmed text is";

    scene.model.setQuery("ma");
    scene.model.setFieldSelected(true);
    scene.host.rebuild();
    const ViewNode* query = scene.node("switcher-query-text");
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->text->runs[0].size, 17);
    ASSERT_EQ(query->backgrounds.size(), 1u);
    EXPECT_EQ(query->backgrounds[0].fill, (ViewColor{0, 0.5, 1, 0.35}));
    EXPECT_EQ(scene.node("switcher-caret"), nullptr) << "a selected text shows no caret";
    // While a desktop is renamed the selection highlight is off.
    scene.model.setEditingSpaceID(3);
    scene.host.rebuild();
    EXPECT_TRUE(scene.node("switcher-query-text")->backgrounds.empty());
    EXPECT_NE(scene.node("switcher-caret"), nullptr);
}

TEST(SwitcherHeader, TheJumpFieldIsOneElementOfPrefixAndHint) {
    HeaderScene scene;
    scene.model.setMode(SwitcherJump::Mode::jump);
    scene.show();
    EXPECT_EQ(scene.node("switcher-mode-icon")->symbol, "arrow.up.right");
    const ViewNode* input = scene.node("switcher-jump-input");
    ASSERT_NE(input, nullptr);
    // Assistive technology gets one element with the field's identifier instead of the separate
    // texts.
    EXPECT_FALSE(input->accessibility.childrenKept);
    EXPECT_EQ(input->accessibility.identifier, "switcher-jump-input");
    // Without a prefix the prompt is the only child; once S is typed, the prefix and a short hint
    // take its place.
    ASSERT_EQ(input->children.size(), 1u);
    EXPECT_EQ(input->children[0].text->runs[0].text, "Type a window\u2019s jump label…");
    scene.model.setJumpPrefix("S");
    scene.host.rebuild();
    input = scene.node("switcher-jump-input");
    ASSERT_EQ(input->children.size(), 2u);
    const TextRun& prefix = input->children[0].text->runs[0];
    EXPECT_EQ(prefix.text, "S");
    EXPECT_EQ(prefix.size, 20);
    EXPECT_EQ(prefix.weight, FontWeight::semibold);
    EXPECT_EQ(prefix.design, TextDesign::monospaced);
    EXPECT_EQ(input->children[1].text->runs[0].text, "Jump label");
}

TEST(SwitcherHeader, TheModeButtonsShowTheModeAndAskForTheOther) {
    HeaderScene scene;
    scene.show();
    const ViewNode* search = scene.node("switcher-mode-search");
    const ViewNode* jump = scene.node("switcher-mode-jump");
    ASSERT_TRUE(search && jump);
    EXPECT_EQ(search->helpText, "Search by name (⌥F or ⌘F)");
    EXPECT_EQ(jump->helpText, "Jump by label (⌥J or ⌘J)");
    EXPECT_TRUE(search->accessibility.traits.count(AccessibilityTrait::selected));
    EXPECT_FALSE(jump->accessibility.traits.count(AccessibilityTrait::selected));
    EXPECT_EQ(search->foreground, UX::white);
    EXPECT_FALSE(search->backgrounds.empty());
    EXPECT_TRUE(jump->backgrounds.empty());
    EXPECT_EQ(jump->children[1].text->runs[0].text, "⌥J / ⌘J");

    scene.tap("switcher-mode-jump");  // unset: nothing
    scene.model.onSelectMode = [&](SwitcherJump::Mode mode) { scene.selected.push_back(mode); };
    // The same tap now reaches the callback. The list holds one entry afterwards, so the tap made
    // before the callback was set was not kept.
    scene.tap("switcher-mode-jump");
    EXPECT_EQ(scene.selected, (std::vector{SwitcherJump::Mode::jump}));
    scene.model.setEditingSpaceID(2);
    scene.host.rebuild();
    EXPECT_TRUE(scene.node("switcher-mode-search")->disabled);
    // Checks that the host respects the flag and not just that the node carries it: a tap that got
    // through would make the size 2.
    scene.tap("switcher-mode-search");
    EXPECT_EQ(scene.selected.size(), 1u) << "disabled while renaming";
}

TEST(SwitcherHeader, TheStatusBarCountsNamesTheJumpAndFitsItsHints) {
    HeaderScene scene;
    scene.model.setQuery("m");
    // A count of 0 with a query gives the red message; the picture test below covers 3 matches.
    scene.model.setMatchCount(0);
    scene.show();
    EXPECT_EQ(scene.textOf("switcher-search-status"), "No matches");
    EXPECT_EQ(scene.node("switcher-search-status")->foreground, UX::softRed);
    EXPECT_NE(scene.host.find("switcher-hints-row"), nullptr) << "one row when it fits";
    EXPECT_EQ(scene.host.find("switcher-hints-column"), nullptr);
    EXPECT_EQ(scene.node("switcher-hints-row-escape")->accessibility.label, "esc Clear search");

    scene.model.setMode(SwitcherJump::Mode::jump);
    scene.host.rebuild();
    EXPECT_EQ(scene.node("switcher-search-status"), nullptr);
    // No prefix is typed and no window is hovered, so this line explains the 0-prefix labels
    // instead of naming a window.
    EXPECT_EQ(scene.textOf("switcher-jump-identity"), "0-prefix hints: fullscreen and other windows");

    // Too narrow for one row: the escape hint goes below the chips.
    scene.width = 260;
    // 260 instead of 960 wide. A rebuild would not do, since the host must be given the new width.
    scene.show();
    EXPECT_EQ(scene.host.find("switcher-hints-row"), nullptr);
    EXPECT_NE(scene.host.find("switcher-hints-column-escape"), nullptr);
    scene.model.setEditingSpaceID(5);
    scene.host.rebuild();
    EXPECT_EQ(scene.host.find("switcher-hints-column-escape"), nullptr) << "no escape hint while renaming";
}

/// The header and the status bar on the panel's colour at 2×: in search
/// mode with "ma" typed and 3 matches, and in jump mode with "S" typed over
/// a hovered window (the caret's full phase: the wall clock at the reference date).
TEST(SwitcherHeader, TheHeaderAndStatusBarLookAsTheyDid) {
    struct Case {
        const char* golden;
        bool jump;
    };
    for (const Case c : {Case{"switcher-header-search@2x.png", false}, Case{"switcher-header-jump@2x.png", true}}) {
        HeaderScene scene;
        scene.width = 720;
        // The caret's look depends on the wall clock, so a running clock would make the picture
        // differ between runs.
        scene.host.wallClock = [] { return Caret::referenceDate; };
        SwitcherMonitor monitor = testing::switcherMonitor(
            1, "A", {testing::switcherDesktop(10, 2, {testing::switcherWindow(11, "Safari", "Start Page")}, true)});
        scene.model.loadSnapshot(SwitcherSnapshot{{monitor}});
        if (c.jump) {
            scene.model.setMode(SwitcherJump::Mode::jump);
            // Both labels begin with S, so the typed S fits two and settles on neither. The
            // identity line comes from the hovered window 11.
            scene.model.setJumpLabels({{11, "SA"}, {12, "SD"}});
            scene.model.setJumpPrefix("S");
            scene.model.setHoveredJumpID(11);
        } else {
            scene.model.setQuery("ma");
            scene.model.setMatchCount(3);
        }
        scene.host.setRoot(
            [&] {
                ViewNode column;
                column.kind = ViewNode::Kind::vstack;
                column.alignment = ViewNode::Alignment::topLeading;
                column.fixedWidth = scene.width;
                ViewShape back;
                back.kind = ShapeKind::roundedRect;
                back.fill = UX::panelBase;
                column.backgrounds = {back};
                column.children.push_back(scene.view.header());
                column.children.push_back(scene.view.statusBar());
                return column;
            },
            scene.width);
        if (c.jump)
            EXPECT_EQ(scene.textOf("switcher-jump-identity"), "Start Page · Safari · Desktop 2 · Monitor 1");
        else
            EXPECT_EQ(scene.textOf("switcher-search-status"), "3 matches");
        // The surface takes the size of the laid out column, so its height follows the content; at
        // scale 2 a width of 720 gives 1440 pixels.
        const Rect frame = scene.host.tree().frame;
        ViewSurface surface(frame.size, 2);
        scene.host.render(surface);
        expectLikeGolden(surface, std::filesystem::path(testSourceDir()) / "tests/Kestrune/SwitcherView/golden" / c.golden);
    }
}

}  // namespace
}  // namespace kestrune
