/*
 * Installs a MenuBox into a plain Menu and checks the items, tooltips, callbacks and pictures that
 * come out for given inputs. Most tests go through one scene whose callbacks append strings to a
 * shared list, so a click is judged by the text it leaves there. Inputs enter by two calls:
 * update() writes changed values at once, while reload() applies everything again and also settles
 * which items are hidden and how tall the header is. The later tests check the static helpers and
 * the drawn rows, counting view builds and comparing picture bytes with those of a freshly loaded
 * box.
 */
#include "Kestrune/MenuBar/MenuBox.hpp"
#include "Kestrune/Views/GraphicsContext.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewSurface.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace kestrune {
namespace {

using Kind = MenuHeaderState::Kind;

// The callbacks capture this, so a scene has to stay where it was constructed; a copy's callbacks
// would still write to the first scene's calls. The text system and menu are declared before the
// box and therefore outlive it on destruction.
struct BoxScene {
    TextSystem text;
    Menu menu;
    MenuBox box;
    std::shared_ptr<MenuItem> trailing;
    std::vector<std::string> calls;

    BoxScene() {
        // Only arranging gets its own word, so "header other" in the list means the box passed on
        // some different state.
        box.onHeaderAction = [this](const MenuHeaderState& s) {
            calls.push_back(s.kind == Kind::arranging ? "header arranging" : "header other");
        };
        box.onMinimap = [this](bool on) { calls.push_back(on ? "minimap on" : "minimap off"); };
        // The enum's integer value is recorded, which ties expectations such as "mode 1" to the
        // order of the enumerators.
        box.onMinimapMode = [this](MinimapMenuMode m) { calls.push_back("mode " + std::to_string(int(m))); };
        box.onCentering = [this](CenteringMode m) { calls.push_back("centering " + std::to_string(int(m))); };
        box.onPlacement = [this](StripPlacement::PlacementMode m) {
            calls.push_back("placement " + std::to_string(int(m)));
        };
        box.onFloat = [this] { calls.push_back("float"); };
        box.onOutline = [this] { calls.push_back("outline"); };
        box.onLimelight = [this] { calls.push_back("limelight"); };
        // The callbacks are set before install() runs, so they are in place from the first moment
        // an item exists.
        trailing = box.install(menu, text);
    }
    // Layout is found from the end because install() closes the menu with a separator: of 11 items
    // it is number 9. The menu needs at least two items, or the subtraction wraps around.
    Menu& layout() { return *menu.items()[menu.items().size() - 2]->submenu(); }
    /// The titles of a menu ("-" for a separator, "[row H]" for a hosted row), hidden ones left out when asked.
    static std::vector<std::string> titles(const Menu& menu, bool visibleOnly) {
        std::vector<std::string> out;
        for (const auto& item : menu.items()) {
            if (visibleOnly && item->isHidden()) continue;
            // The hosted view is looked for before the separator and title, so a row shows up by
            // its height alone, cut to a whole number.
            if (item->view()) out.push_back("[row " + std::to_string(int(item->viewHeight())) + "]");
            else out.push_back(item->isSeparator() ? "-" : item->title());
        }
        return out;
    }
    // The index counts menu items, separators included: the header is 0, the minimap row is 2
    // because 1 is a separator, and the outline row is 7. It must name an item that hosts a view.
    const ViewHost& row(std::size_t index) const { return *menu.items()[index]->view(); }
};

MenuBoxInputs permission() {
    MenuBoxInputs inputs;
    inputs.header = {Kind::needsPermission, std::nullopt};
    return inputs;
}

TEST(MenuBox, HeaderContentOfEachState) {
    // The order of the fields is symbol, status, detail, action title and tooltip. Waiting for a
    // logout is the one state here without an action, and both Separate Spaces cases share a kind,
    // so the status beside it has to decide between them.
    const struct {
        MenuHeaderState state;
        MenuBox::HeaderContent content;
    } cases[] = {
        {{Kind::needsSeparateSpaces, SeparateSpacesStatus::logOutToFinish},
         {"exclamationmark.triangle.fill", "Log out to finish",
          "It's turned on. Log out and back in, then open Kestrune.", std::nullopt,
          "Separate Spaces is turned on. Log out and back in to finish."}},
        {{Kind::needsSeparateSpaces, SeparateSpacesStatus::off},
         {"exclamationmark.triangle.fill", "Needs Separate Spaces",
          "Turn on \u201CDisplays have separate Spaces\u201D in Desktop & Dock \u203A Mission Control.", "Open\u2026",
          "Kestrune needs Separate Spaces for each display. Click for the fix."}},
        {{Kind::needsPermission, std::nullopt},
         {"exclamationmark.triangle.fill", "Needs permission",
          "Kestrune can't move windows until you turn it on in Privacy & Security \u203A Device Control and Data "
          "Access.",
          "Allow\u2026", "Kestrune needs permission to move windows. Click for the fix."}},
        {{Kind::configError, std::nullopt},
         {"exclamationmark.triangle.fill", "Config file has an error", std::nullopt, "Show\u2026",
          "The config file has an error. Show it in Settings \u203A Advanced."}},
        {{Kind::paused, std::nullopt},
         {"play.fill", "Paused", std::nullopt, "Resume", "Kestrune is paused. Windows are back under macOS."}},
        {{Kind::arranging, std::nullopt},
         {"pause.fill", "Arranging windows", std::nullopt, "Pause Kestrune",
          "Pause Kestrune. Windows go back to macOS until you resume."}},
    };
    for (const auto& c : cases) EXPECT_EQ(MenuBox::headerContent(c.state), c.content) << c.content.status;
}

TEST(MenuBox, InstallAppendsTheRowsAndTheLayoutMirrorInOrder) {
    BoxScene s;
    // Hidden items are listed too, so this fixes the full order that the index lookups in these
    // tests rely on. The rows are the header, minimap, centering and placement, then the three
    // 30-point switches for float, limelight and outline.
    EXPECT_EQ(BoxScene::titles(s.menu, false),
              (std::vector<std::string>{"[row 52]", "-", "[row 64]", "[row 82]", "[row 82]", "[row 30]", "[row 30]",
                                        "[row 30]", "-", "Layout", "-"}));
    // The item returned by install() is the closing separator itself, not a copy of it.
    EXPECT_EQ(s.trailing, s.menu.items().back());
    for (const auto& item : s.menu.items())
        if (item->view()) {
            // The items that host a row are disabled as menu items; presses are dealt with by the
            // view inside.
            EXPECT_FALSE(item->isEnabled());
            EXPECT_EQ(item->view()->tree().frame.size.width, 330);
        }
    // The rectangle is as wide as a row and as tall as the tallest header, 104 points, so shorter
    // rows fit inside it too.
    EXPECT_EQ(MenuBox::toolTipRect, (Rect{0, 0, 330, 104}));
    const auto& layoutItem = *s.menu.items()[9];
    EXPECT_FALSE(layoutItem.hasAction());
    EXPECT_EQ(layoutItem.keyEquivalent(), "");
    EXPECT_EQ(layoutItem.toolTip(), "Minimap, focused window, new windows, float, limelight and outline.");
    // Default inputs have an arranging header, which is where "Pause Kestrune" in the list below
    // comes from.
    s.box.reload(MenuBoxInputs{});
    // The list has 19 entries, counting the three mode items, which are hidden while no minimap is
    // enabled.
    EXPECT_EQ(BoxScene::titles(s.layout(), false),
              (std::vector<std::string>{"Kestrune", "Pause Kestrune", "-", "Minimap", "Show Minimap", "Pinned", "Peek",
                                        "Manual", "Focused Window", "Centered", "Fill to Edges", "Packed",
                                        "New Windows Open", "After Focused Window", "At End of Strip", "-",
                                        "Float Focused Window", "Limelight", "Outline Focused Window"}));
    EXPECT_TRUE(s.box.headerTitle->isSectionHeader());
    for (std::size_t i = 0; i < 3; ++i) {
        // The tag is the index into the choice table, and a click uses it to find its choice.
        // Reordering the table or the items alone would make an item report its neighbour's value.
        EXPECT_EQ(s.box.centeringItems[i]->tag(), std::int64_t(i));
        EXPECT_EQ(s.box.centeringItems[i]->toolTip(), MenuBox::centeringChoices[i].tooltip);
        EXPECT_TRUE(s.box.centeringItems[i]->image());
    }
    EXPECT_EQ(s.box.placementItems[1]->toolTip(), "New windows open at the end of the Strip.");
    EXPECT_EQ(s.box.outlineItem->toolTip(), "Draw a coloured outline around the focused window.");

    // Each item's action reaches its callback; a tag outside its table does nothing.
    for (const auto& item : {s.box.headerAction, s.box.minimapItem, s.box.modeItems[1], s.box.centeringItems[2],
                             s.box.placementItems[1], s.box.floatItem, s.box.limelightItem, s.box.outlineItem})
        item->perform();
    // Valid mode tags are 0 to 2, so 3 is just past the end and -1 just before the start. If
    // either were let through, a ninth entry would appear in the list of eight below.
    s.box.modeClicked(3);
    s.box.centeringClicked(-1);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"header arranging", "minimap on", "mode 1", "centering 2",
                                                 "placement 1", "float", "limelight", "outline"}));
}

TEST(MenuBox, UpdateWritesOnlyWhatChangedAndReloadAppliesAgain) {
    BoxScene s;
    MenuBoxInputs inputs;
    // One enabled target out of two is neither on nor off, which gives the mixed state checked
    // below.
    inputs.minimapEnabledTargets = 1;
    inputs.minimapTargets = 2;
    inputs.focused = MenuBoxInputs::FocusedWindow{"Notes", true};
    s.box.update(inputs);
    // Both counters are read after the first update, so the second one with equal inputs has to
    // leave each of them exactly as it was.
    const auto written = s.box.applied();
    const auto changes = s.menu.changes();
    s.box.update(inputs);
    EXPECT_EQ(s.box.applied(), written);
    EXPECT_EQ(s.menu.changes(), changes) << "no item property written";
    EXPECT_EQ(s.box.minimapItem->state(), MenuItemState::mixed);
    EXPECT_EQ(s.box.minimapItem->toolTip(), "Turn off the minimap.");
    // A mixed minimap counts as on for a click: with 1 of 2 enabled the box asks for off, in
    // agreement with the tooltip.
    s.box.minimapClicked();
    EXPECT_EQ(s.calls.back(), "minimap off");
    EXPECT_EQ(s.box.floatItem->title(), "Float \u201CNotes\u201D");
    EXPECT_EQ(s.box.floatItem->state(), MenuItemState::on);
    EXPECT_EQ(s.box.headerAction->title(), "Pause Kestrune");
    EXPECT_TRUE(s.box.headerAction->isEnabled());
    s.box.headerClicked();
    EXPECT_EQ(s.calls.back(), "header arranging");

    // The same inputs through the reload are applied again.
    s.box.minimapItem->setState(MenuItemState::off);
    s.box.reload(inputs);
    EXPECT_EQ(s.box.minimapItem->state(), MenuItemState::mixed);

    // None enabled: off, the mode items hidden only at the next opening.
    inputs.minimapEnabledTargets = 0;
    s.box.update(inputs);
    EXPECT_EQ(s.box.minimapItem->state(), MenuItemState::off);
    EXPECT_EQ(s.box.minimapItem->toolTip(), "Turn on the minimap.");
    // The items stay visible after update() although no minimap is on any more. Visibility is
    // settled in reload(), so entries do not vanish from a menu that is already open.
    EXPECT_FALSE(s.box.modeItems[0]->isHidden());
    s.box.minimapClicked();
    EXPECT_EQ(s.calls.back(), "minimap on");
    s.box.reload(inputs);
    for (const auto& item : s.box.modeItems) EXPECT_TRUE(item->isHidden());

    // No preset: no mode on, each with the custom note; a preset: its own item.
    for (const auto& item : s.box.modeItems) {
        EXPECT_EQ(item->state(), MenuItemState::off);
        EXPECT_EQ(item->toolTip(), "Custom settings. Change them in Minimap & Switcher.");
    }
    // The values match the items by position: peek is index 1, edgePacked index 2 and end index 1.
    // Once a preset is set, the Pinned item also gets its own tooltip back in place of the custom
    // note.
    inputs.minimapMode = MinimapMenuMode::peek;
    inputs.centering = CenteringMode::edgePacked;
    inputs.placement = StripPlacement::PlacementMode::end;
    s.box.update(inputs);
    EXPECT_EQ(s.box.modeItems[1]->state(), MenuItemState::on);
    EXPECT_EQ(s.box.modeItems[0]->toolTip(), "Always visible.");
    EXPECT_EQ(s.box.centeringItems[2]->state(), MenuItemState::on);
    // The default choice has to lose its mark when another gains it, as only one centering item
    // may be on.
    EXPECT_EQ(s.box.centeringItems[0]->state(), MenuItemState::off);
    EXPECT_EQ(s.box.placementItems[1]->state(), MenuItemState::on);

    // Paused: the minimap and float items off limits with the paused note.
    inputs.paused = true;
    s.box.update(inputs);
    for (const auto& item : {s.box.minimapItem, s.box.floatItem}) {
        EXPECT_FALSE(item->isEnabled());
        EXPECT_EQ(item->toolTip(), "Off while Kestrune is paused.");
    }
    // No focused window.
    inputs.paused = false;
    inputs.focused.reset();
    s.box.update(inputs);
    EXPECT_EQ(s.box.floatItem->title(), "Float Focused Window");
    EXPECT_EQ(s.box.floatItem->state(), MenuItemState::off);
    EXPECT_FALSE(s.box.floatItem->isEnabled());
    EXPECT_EQ(s.box.floatItem->toolTip(), "No window is focused.");
}

// Shows the split between the two calls: update() leaves sizes and visibility alone, and reload()
// changes them, in both directions.
TEST(MenuBox, ReloadSizesTheHeaderAndHidesWhatTheHeaderLeavesOut) {
    BoxScene s;
    s.box.update(permission());
    EXPECT_EQ(s.box.headerItem->viewHeight(), 52) << "hiding and resizing wait for the opening";
    EXPECT_FALSE(s.box.hostedLayoutRows[1]->isHidden());
    // A header with a detail text needs 104 points instead of 52. The item's height and the view's
    // frame must grow together, or the row would be clipped or leave a gap.
    s.box.reload(permission());
    EXPECT_EQ(s.box.headerItem->viewHeight(), 104);
    EXPECT_EQ(s.box.headerItem->view()->tree().frame.size.height, 104);
    // Seven of the 11 items go: the six other rows and one of the two separators that would
    // otherwise stand side by side.
    EXPECT_EQ(BoxScene::titles(s.menu, true), (std::vector<std::string>{"[row 104]", "-", "Layout", "-"}));
    EXPECT_EQ(BoxScene::titles(s.layout(), true), (std::vector<std::string>{"Kestrune", "Allow\u2026"}));

    MenuBoxInputs logOut;
    // This state has no action, so the submenu's action item is hidden, and its section title goes
    // with it rather than head an empty section.
    logOut.header = {Kind::needsSeparateSpaces, SeparateSpacesStatus::logOutToFinish};
    s.box.reload(logOut);
    EXPECT_TRUE(s.box.headerAction->isHidden());
    EXPECT_TRUE(s.box.headerTitle->isHidden());
    EXPECT_TRUE(BoxScene::titles(s.layout(), true).empty());

    // Going back to an ordinary header must undo everything: the height returns to 52, and of the
    // 19 submenu items only the three mode items stay hidden, leaving 16.
    s.box.reload(MenuBoxInputs{});
    EXPECT_EQ(s.box.headerItem->viewHeight(), 52);
    EXPECT_EQ(BoxScene::titles(s.layout(), true).size(), 16u) << "the mode items hidden with no minimap on";
}

TEST(MenuBox, FloatTitlesAreCutAtCharacters) {
    // The limit is 28 characters including the ellipsis. These 29 become 27 plus the ellipsis,
    // while the first 28 are kept whole. An empty title still gets its quotation marks.
    const std::string t29 = "abcdefghijklmnopqrstuvwxyz012";
    EXPECT_EQ(MenuBox::floatTitle({t29, false}), "Float \u201C" + t29.substr(0, 27) + "\u2026\u201D");
    EXPECT_EQ(MenuBox::floatTitle({t29.substr(0, 28), false}), "Float \u201C" + t29.substr(0, 28) + "\u201D");
    EXPECT_EQ(MenuBox::floatTitle({"", false}), "Float \u201C\u201D");
    // Emoji with a modifier and a letter with a combining mark are one character each.
    std::string clusters;
    // Fifteen pairs make 30 characters, so 27 are kept: 13 pairs are 26, and one more emoji
    // completes them. Each pair takes 11 bytes of UTF-8, so a cut at 27 bytes would land inside
    // the third emoji's modifier instead.
    for (int i = 0; i < 15; ++i) clusters += "\U0001F44D\U0001F3FD" "e\u0301";
    std::string first27;
    for (int i = 0; i < 13; ++i) first27 += "\U0001F44D\U0001F3FD" "e\u0301";
    first27 += "\U0001F44D\U0001F3FD";
    EXPECT_EQ(MenuBox::shortTitle(clusters), first27 + "\u2026");
}

TEST(MenuBox, RowToolTipsFollowThePointer) {
    BoxScene s;
    MenuBoxInputs inputs;
    inputs.minimapMode = MinimapMenuMode::pinned;
    // Tooltips need only update(); they are worked out from the current inputs when asked for,
    // without a reload in between.
    s.box.update(inputs);
    const ViewHost& minimap = s.row(2);
    const ViewHost& centering = s.row(3);
    const ViewHost& placement = s.row(4);
    // The minimap row changes over between y 29, which is the switch, and y 30, which is the
    // segments. Sideways the choices share the width: 14 + 302 / 3 is about 114.67, so 114.7 is
    // already the second of three, and with two choices 165 belongs to the second. Points beyond
    // the ends take the nearest choice, so x -50 gives the first and x 330 the last.
    const struct {
        const ViewHost* view;
        Point at;
        std::string tip;
    } cases[] = {
        {&minimap, {100, 29}, "Turn on the minimap."},
        {&minimap, {14, 30}, "Always visible."},
        {&minimap, {114.7, 40}, "Appears as you move between windows, then hides."},
        {&minimap, {330, 40}, "Appears only when you show it, then hides after a moment."},
        {&centering, {-50, 40}, "Keep the focused window in the middle of the screen."},
        {&placement, {164, 40}, "New windows open right after the focused window."},
        {&placement, {165, 40}, "New windows open at the end of the Strip."},
        {&s.row(0), {10, 10}, "Pause Kestrune. Windows go back to macOS until you resume."},
        {&s.row(7), {10, 10}, "Draw a coloured outline around the focused window."},
    };
    for (const auto& c : cases) EXPECT_EQ(s.box.tooltip(*c.view, c.at), c.tip) << c.at.x << "," << c.at.y;
    TextSystem text;
    // A view the box did not install has no row kind, and the answer is an empty text rather than
    // an error.
    ViewHost stranger(text, [] { return 0.0; });
    EXPECT_EQ(s.box.tooltip(stranger, {10, 10}), "");
    // The same point that said "Always visible." now gives the custom note, because no segment
    // stands for the current settings.
    inputs.minimapMode.reset();
    s.box.update(inputs);
    EXPECT_EQ(s.box.tooltip(minimap, {14, 30}), MenuBox::customModeNote);
}

TEST(MenuBox, ChoicePicturesDrawTheirBarsAndBlocks) {
    const TextSystem text;
    const ViewColor accent{1, 0, 0, 1};
    const ViewColor muted = MenuBox::muted;
    const Rect rect{0, 0, 54, 20};
    using Entry = RecordingGraphicsContext::Entry;
    // Collects the filled bars in drawing order and skips other entries. A fill must carry a
    // colour, since it is dereferenced here.
    const auto fills = [](const RecordingGraphicsContext& c) {
        std::vector<std::pair<Rect, ViewColor>> out;
        for (const Entry& e : c.entries()) {
            if (e.kind != Entry::Kind::fillRoundedRect) continue;
            out.push_back({e.rect, *e.colour});
            EXPECT_EQ(e.value, 2);
        }
        return out;
    };
    // The three bars keep 2 points clear at each side and between each other: 2 + 12 + 2 + 22 + 2
    // + 12 ends at 52 of 54. The focused bar is the 22-point one in the accent colour, and only
    // its position changes with the mode.
    const struct {
        CenteringMode mode;
        std::vector<std::pair<Rect, ViewColor>> bars;
    } centering[] = {
        {CenteringMode::alwaysCenter, {{{2, 3, 12, 14}, muted}, {{16, 3, 22, 14}, accent}, {{40, 3, 12, 14}, muted}}},
        {CenteringMode::fillToEdges, {{{2, 3, 22, 14}, accent}, {{26, 3, 12, 14}, muted}, {{40, 3, 12, 14}, muted}}},
        {CenteringMode::edgePacked, {{{2, 3, 12, 14}, muted}, {{16, 3, 12, 14}, muted}, {{30, 3, 22, 14}, accent}}},
    };
    for (const auto& c : centering) {
        RecordingGraphicsContext context(text);
        MenuBox::drawCentering(context, c.mode, accent, muted, rect);
        EXPECT_EQ(fills(context), c.bars);
    }
    // There are three slots of 15 points, starting at 2, 19 and 36. The focused window holds the
    // first; the new one takes 19 after it or 36 at the end, and the other window fills the slot
    // left over.
    for (const auto mode : {StripPlacement::PlacementMode::afterFocused, StripPlacement::PlacementMode::end}) {
        const bool after = mode == StripPlacement::PlacementMode::afterFocused;
        RecordingGraphicsContext context(text);
        MenuBox::drawPlacement(context, mode, accent, muted, rect);
        EXPECT_EQ(fills(context), (std::vector<std::pair<Rect, ViewColor>>{{{2, 3, 15, 14}, accent},
                                                                           {{after ? 36.0 : 19.0, 3, 15, 14}, muted}}));
        // The new window's outline has to be the last thing drawn. It is its slot inset by half a
        // point on each side, so the slot at 19 with 15 by 14 points becomes 19.5 with 14 by 13.
        const Entry& dashed = context.entries().back();
        ASSERT_EQ(dashed.kind, Entry::Kind::strokeRoundedRect);
        EXPECT_EQ(dashed.rect, (Rect{after ? 19.5 : 36.5, 3.5, 14, 13}));
        EXPECT_EQ(dashed.dash, (std::vector<double>{2, 1.5}));
        EXPECT_EQ(dashed.dashPhase, 0);
        EXPECT_EQ(dashed.value, 1);
        EXPECT_EQ(dashed.colour, accent);
    }
}

// A change rebuilds only the rows that read it, and every row's picture,
// drawn again only where it changed, is what a box showing the new inputs
// from the start draws whole.
TEST(MenuBox, AChangeRedrawsOnlyTheRowsItTouchesAndThePicturesStayExact) {
    using Row = MenuBox::RowKind;
    // The base sits between the extremes, with one of two targets and displays enabled, a preset
    // chosen and a window focused, so that a change in either direction can show. The cases that
    // write through focused need it to be set.
    MenuBoxInputs base;
    base.displays = 2;
    base.minimapTargets = 2;
    base.minimapEnabledTargets = 1;
    base.minimapEnabledDisplays = 1;
    base.minimapMode = MinimapMenuMode::peek;
    base.focused = MenuBoxInputs::FocusedWindow{"Notes", false};
    // Each case changes one input and names the rows that must be rebuilt. A third target changes
    // none, since 1 of 3 is as mixed as 1 of 2. The header case uses a state that keeps the row's
    // height; one that grows to 104 points would differ from a reloaded box, because update() does
    // not resize.
    const std::vector<std::pair<std::function<void(MenuBoxInputs&)>, std::set<Row>>> cases{
        {[](MenuBoxInputs& i) { i.header = {Kind::paused, std::nullopt}; }, {Row::header}},
        {[](MenuBoxInputs& i) { i.paused = true; }, {Row::minimap, Row::floatWindow}},
        {[](MenuBoxInputs& i) { i.minimapEnabledTargets = 0; }, {Row::minimap}},
        {[](MenuBoxInputs& i) { i.minimapEnabledDisplays = 2; }, {Row::minimap}},
        {[](MenuBoxInputs& i) { i.displays = 3; }, {Row::minimap}},
        {[](MenuBoxInputs& i) { i.minimapMode.reset(); }, {Row::minimap}},
        {[](MenuBoxInputs& i) { i.minimapTargets = 3; }, {}},
        {[](MenuBoxInputs& i) { i.centering = CenteringMode::edgePacked; }, {Row::centering}},
        {[](MenuBoxInputs& i) { i.placement = StripPlacement::PlacementMode::end; }, {Row::placement}},
        {[](MenuBoxInputs& i) { i.focused->floating = true; }, {Row::floatWindow}},
        {[](MenuBoxInputs& i) { i.focused->title = "A window whose title runs to forty chars"; }, {Row::floatWindow}},
        {[](MenuBoxInputs& i) { i.focused.reset(); }, {Row::floatWindow}},
        {[](MenuBoxInputs& i) { i.limelight = true; }, {Row::limelight}},
        {[](MenuBoxInputs& i) { i.outline = true; }, {Row::outline}},
    };
    const auto rows = [](const BoxScene& scene) {
        std::vector<std::shared_ptr<MenuItem>> out;
        for (const auto& item : scene.menu.items())
            if (item->view()) out.push_back(item);
        return out;
    };
    // A missing picture becomes an empty list, and two of those compare equal, which is why each
    // shown row is first asserted to have a picture.
    const auto bytes = [](const std::optional<Image>& image) {
        return image && image->pixels ? *image->pixels : std::vector<std::uint8_t>{};
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE("case " + std::to_string(c));
        MenuBoxInputs changed = base;
        cases[c].first(changed);
        BoxScene shown;
        shown.box.reload(base);
        const auto items = rows(shown);
        std::vector<std::uint64_t> builds;
        for (const auto& item : items) {
            // Asking for the picture here also draws it once with the base inputs, so the later
            // request has an earlier drawing to build on.
            builds.push_back(item->view()->builds());
            ASSERT_TRUE(item->rowPicture());
        }
        const auto changes = shown.menu.changes();
        shown.box.update(changed);
        std::set<Row> rebuilt;
        // A row counts as rebuilt when its view's build counter has moved; the box's map then
        // turns the view's address into a row kind.
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i]->view()->builds() != builds[i]) rebuilt.insert(shown.box.rowKinds.at(items[i]->view().get()));
        EXPECT_EQ(rebuilt, cases[c].second);
        if (rebuilt.empty()) {
            EXPECT_EQ(shown.menu.changes(), changes) << "no row told its menu it changed";
        }

        // This box sees only the changed inputs, so its pictures carry nothing over from the base.
        // Any leftover pixel in the updated row shows up as a difference.
        BoxScene fresh;
        fresh.box.reload(changed);
        const auto freshItems = rows(fresh);
        ASSERT_EQ(freshItems.size(), items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            SCOPED_TRACE("row " + std::to_string(i));
            const auto picture = items[i]->rowPicture();
            EXPECT_EQ(bytes(picture), bytes(freshItems[i]->rowPicture()));
            // Nothing changed since: the same picture again.
            EXPECT_EQ(bytes(items[i]->rowPicture()), bytes(picture));
        }
    }
    // A row's picture is what a whole render of its view draws.
    BoxScene scene;
    scene.box.reload(base);
    for (const auto& item : rows(scene)) {
        // The surface must have the row's own size and the scale of 2 used for row pictures, or
        // the byte lists would differ in length.
        ViewSurface surface(Size{MenuBox::rowWidth, item->viewHeight()}, 2);
        item->view()->render(surface);
        EXPECT_EQ(bytes(item->rowPicture()), bytes(surface.image()));
    }
}

}  // namespace
}  // namespace kestrune
