/*
 * Builds the rows and controls of the menu box as view nodes and checks their texts, symbols,
 * accessibility values and taps, then compares whole rows with golden pictures. Most tests set
 * inputs on the box's model and build a row directly from it, without a menu; a tap travels from
 * the node through the model to the box and ends in a recorded string. The placement row is also
 * tested inside an installed menu, with pointer events sent to its host. A built node is a
 * snapshot, so a row has to be built again after the inputs change.
 */
#include "Kestrune/MenuBar/MenuBoxViews.hpp"
#include "Kestrune/Views/PanelPointerEvent.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace kestrune {
namespace {

using Kind = MenuHeaderState::Kind;
// A fixed accent keeps the comparisons and golden pictures independent of the colour chosen on the
// machine running them.
const ViewColor accent{0, 122.0 / 255, 1, 1};

// Visits a node before its children, in order, so collected texts follow the tree from the first
// child to the last. Backgrounds and overlays are not visited.
void collect(const ViewNode& node, const std::function<void(const ViewNode&)>& visit) {
    visit(node);
    for (const auto& child : node.children) collect(child, visit);
}
std::vector<std::string> texts(const ViewNode& node) {
    std::vector<std::string> out;
    collect(node, [&](const ViewNode& n) {
        // Only the first run of each text is taken, so every text node in the tree must have at
        // least one.
        if (n.kind == ViewNode::Kind::text && n.text) out.push_back(n.text->runs.front().text);
    });
    return out;
}
// Returns the first match, parents before children, or null. The pointer leads into the given
// tree, so that tree must outlive its use; this is why the tests keep each built node in a local
// variable.
const ViewNode* byID(const ViewNode& node, const std::string& id) {
    if (node.id == id) return &node;
    for (const auto& child : node.children)
        if (const auto* found = byID(child, id)) return found;
    return nullptr;
}
const ViewNode* symbolOf(const ViewNode& node) {
    const ViewNode* found = nullptr;
    collect(node, [&](const ViewNode& n) {
        // The walk goes on to the end, so the test on found is what keeps the first symbol from
        // being replaced by a later one.
        if (!found && n.kind == ViewNode::Kind::symbol) found = &n;
    });
    return found;
}

/// A model whose box records what the rows report.
struct RowScene {
    TextSystem text;
    Menu menu;
    MenuBox box;
    ViewImageCache images;
    std::vector<std::string> calls;
    // No callbacks are set for centering, limelight or outline; the outline's absence is used
    // later to show that a click without a listener does nothing.
    RowScene() {
        box.onHeaderAction = [this](const MenuHeaderState& s) { calls.push_back("header " + std::to_string(int(s.kind))); };
        box.onMinimap = [this](bool on) { calls.push_back(on ? "minimap on" : "minimap off"); };
        box.onMinimapMode = [this](MinimapMenuMode m) { calls.push_back("mode " + std::to_string(int(m))); };
        box.onPlacement = [this](StripPlacement::PlacementMode m) { calls.push_back("placement " + std::to_string(int(m))); };
        box.onFloat = [this] { calls.push_back("float"); };
    }
    // Writes to the model alone, bypassing the box's update(), so the rows can be tested before a
    // menu has been installed.
    void show(const MenuBoxInputs& inputs) { box.model->setInputs(inputs); }
};

TEST(MenuBoxRows, TheHeaderRowShowsItsStateAndAsksTheBoxOnAClick) {
    RowScene s;
    const ViewNode arranging = MenuBoxHeaderRow{s.box.model, std::nullopt, 52}.node(s.images);
    // The button shows the short "Pause", while its accessibility label below carries the full
    // "Pause Kestrune".
    EXPECT_EQ(texts(arranging), (std::vector<std::string>{"Kestrune", "Arranging windows", "Pause"}));
    EXPECT_EQ(symbolOf(arranging)->symbol, "pause.fill");
    EXPECT_EQ(symbolOf(arranging)->foreground, MenuBoxColors::secondary);
    EXPECT_EQ(arranging.accessibility.label, "Kestrune, Arranging windows");
    EXPECT_EQ(arranging.accessibility.hint, "To change these with the keyboard or VoiceOver, open Layout below.");
    const ViewNode* button = byID(arranging, "menu-box-header-action");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->accessibility.label, "Pause Kestrune");
    EXPECT_EQ(button->helpText, "Pause Kestrune. Windows go back to macOS until you resume.");
    button->onTap();
    EXPECT_EQ(s.calls, (std::vector<std::string>{"header " + std::to_string(int(Kind::arranging))}));

    MenuBoxInputs inputs;
    inputs.header = {Kind::needsPermission, std::nullopt};
    s.show(inputs);
    const ViewNode permission = MenuBoxHeaderRow{s.box.model, std::nullopt, 104}.node(s.images);
    EXPECT_EQ(symbolOf(permission)->symbol, "exclamationmark.triangle.fill");
    EXPECT_EQ(symbolOf(permission)->foreground, MenuBoxColors::orange);
    const auto shown = texts(permission);
    // Asserted rather than expected, because the next lines index into the list: name, status,
    // detail and action, in that order.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[2], MenuBox::headerContent(inputs.header).detail);
    EXPECT_EQ(shown[3], "Allow\u2026");
    // The detail wraps onto four lines at most, and fits the row's 104 points.
    ViewHost host(s.text, [] { return 0.0; });
    host.setRoot([&] { return MenuBoxHeaderRow{s.box.model, std::nullopt, 104}.node(s.images); }, 330);
    EXPECT_EQ(host.tree().frame.size, (Size{330, 104}));

    inputs.header = {Kind::needsSeparateSpaces, SeparateSpacesStatus::logOutToFinish};
    s.show(inputs);
    const ViewNode logOut = MenuBoxHeaderRow{s.box.model, std::nullopt, 104}.node(s.images);
    // A state without an action builds no button at all, not a disabled one, and the spacer is
    // then the last child.
    EXPECT_FALSE(byID(logOut, "menu-box-header-action"));
    EXPECT_EQ(logOut.children.back().kind, ViewNode::Kind::spacer) << "the row ends with its spacer";
}

TEST(MenuBoxRows, TheMinimapRowFollowsTheCountsAndPause) {
    RowScene s;
    MenuBoxInputs inputs;
    inputs.displays = 2;
    // Builds the row anew on each call from what the model holds at that moment; changing inputs
    // has no effect until show() passes them on.
    const auto row = [&] { return MenuBoxMinimapRow{s.box.model, accent}.node(); };
    ViewNode off = row();
    const ViewNode* toggle = byID(off, "menu-box-minimap-switch");
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->accessibility.value, "Off");
    const ViewNode* modes = byID(off, "menu-box-minimap-modes");
    // With no minimap enabled there is nothing for a mode to act on, so the segments are dimmed,
    // while the switch stays usable to turn one on.
    EXPECT_TRUE(modes->disabled);
    EXPECT_EQ(modes->opacity, 0.4);
    toggle->onTap();
    EXPECT_EQ(s.calls.back(), "minimap on");

    inputs.minimapEnabledTargets = 1;
    inputs.minimapEnabledDisplays = 1;
    inputs.paused = true;
    s.show(inputs);
    ViewNode paused = row();
    toggle = byID(paused, "menu-box-minimap-switch");
    // One enabled display out of two already reads as "On"; unlike the menu item, the switch has
    // no mixed value here.
    EXPECT_EQ(toggle->accessibility.value, "On");
    EXPECT_TRUE(toggle->disabled);
    EXPECT_EQ(toggle->opacity, 0.4);
    EXPECT_FALSE(toggle->onTap) << "a disabled switch calls nothing";
    EXPECT_EQ(toggle->helpText, "Off while Kestrune is paused.");
    modes = byID(paused, "menu-box-minimap-modes");
    // The segments depend on whether a minimap is enabled and not on the pause, so a mode can
    // still be chosen while the switch beside them is off limits.
    EXPECT_FALSE(modes->disabled);
    EXPECT_EQ(modes->opacity, 1);
    // No preset: nothing selected, every segment the custom note, each its own hint.
    for (std::size_t i = 0; i < 3; ++i) {
        // The help text says the settings are custom, but the hint keeps describing the segment
        // itself, so a listener still learns what choosing it would do.
        const ViewNode& segment = modes->children[i];
        EXPECT_EQ(segment.helpText, MenuBox::customModeNote);
        EXPECT_EQ(segment.accessibility.hint, MenuBox::modeChoices[i].tooltip);
        EXPECT_FALSE(segment.accessibility.traits.contains(AccessibilityTrait::selected));
    }
    modes->children[2].onTap();
    EXPECT_EQ(s.calls.back(), "mode 2");
}

TEST(MenuBoxRows, SwitchRowsAndAClickWithoutABox) {
    RowScene s;
    MenuBoxInputs inputs;
    const auto floatRow = [&] { return MenuBoxSwitchRow{s.box.model, MenuBoxSwitchRow::Kind::floatWindow, accent}.node(); };
    // Without a focused window only the fixed label is shown; the second text appears once there
    // is a title.
    ViewNode none = floatRow();
    EXPECT_EQ(texts(none), (std::vector<std::string>{"Float focused window"}));
    const ViewNode* toggle = byID(none, "menu-box-float-switch");
    EXPECT_EQ(toggle->accessibility.value, "Off");
    EXPECT_TRUE(toggle->disabled);
    EXPECT_EQ(toggle->helpText, "No window is focused.");

    // The 40 letters are cut to 27 and an ellipsis, the same 28-character limit that the menu
    // item's title follows.
    inputs.focused = MenuBoxInputs::FocusedWindow{std::string(40, 'w'), true};
    s.show(inputs);
    ViewNode titled = floatRow();
    EXPECT_EQ(texts(titled), (std::vector<std::string>{"Float focused window", std::string(27, 'w') + "\u2026"}));
    toggle = byID(titled, "menu-box-float-switch");
    EXPECT_EQ(toggle->accessibility.value, "On");
    toggle->onTap();
    EXPECT_EQ(s.calls, (std::vector<std::string>{"float"}));

    // A model with no box, or a box without the callback: nothing happens.
    auto orphan = std::make_shared<MenuBoxModel>();
    // The orphan gets a focused window so that its switch is enabled; a disabled switch has no tap
    // handler to call.
    orphan->setInputs(inputs);
    // The row is a temporary that lives until the end of the full statement, so the pointer from
    // byID is still valid when the tap runs.
    byID(MenuBoxSwitchRow{orphan, MenuBoxSwitchRow::Kind::floatWindow, accent}.node(), "menu-box-float-switch")->onTap();
    byID(MenuBoxSwitchRow{s.box.model, MenuBoxSwitchRow::Kind::outline, accent}.node(), "menu-box-outline-switch")->onTap();
    EXPECT_EQ(s.calls.size(), 1u);
}

TEST(MenuBoxControls, SwitchAndSegmentsShowWhatTheyAreGiven) {
    std::vector<int> clicks;
    MenuSwitch toggle{true, "Limelight", true, "help", [&] { clicks.push_back(-1); }};
    ViewNode on = toggle.node("switch", accent);
    EXPECT_EQ(on.fixedWidth, 30);
    EXPECT_EQ(on.fixedHeight, 17);
    EXPECT_EQ(on.backgrounds.front().fill, accent);
    // The knob is 15 points in a 30 by 17 track and keeps 1 point clear all round: on puts it at
    // 30 - 15 - 1 = 14, off at 1.
    EXPECT_EQ(on.children.front().placedAt, (std::optional<Rect>(Rect{14, 1, 15, 15})));
    EXPECT_EQ(on.children.front().shadow, (std::optional<ViewShadow>(ViewShadow{{0, 0, 0, 0.25}, 0.5, 0, 0.5})));
    EXPECT_EQ(on.accessibility.hint, "help");
    toggle.isOn = false;
    ViewNode off = toggle.node("switch", accent);
    EXPECT_EQ(off.backgrounds.front().fill, MenuBoxColors::ink(0.18));
    EXPECT_EQ(off.children.front().placedAt->minX(), 1);

    Segments<int> segments;
    segments.title = "Numbers";
    segments.choices = {{1, "One", "one"}, {2, "Two", "two"}, {3, "Three", "three"}};
    segments.onSelect = [&](int v) { clicks.push_back(v); };
    // The three passes are no selection, a value that matches no choice, and the second choice.
    // The first two must light nothing; 9 is not moved to the nearest segment.
    for (const std::optional<int> selected : {std::optional<int>(), std::optional<int>(9), std::optional<int>(2)}) {
        segments.selected = selected;
        const ViewNode row = segments.node("numbers", 302, accent);
        EXPECT_EQ(row.accessibility.label, "Numbers");
        for (std::size_t i = 0; i < 3; ++i) {
            const ViewNode& segment = row.children[i];
            // Choices count from 1 and the index from 0. An empty selection compares unequal to
            // every number, so that pass needs no special case.
            const bool lit = selected == int(i) + 1;
            // Two gaps of 4 points are taken off before dividing: (302 - 8) / 3 gives 98 points a
            // segment.
            EXPECT_EQ(segment.fixedWidth, (302.0 - 8) / 3);
            EXPECT_EQ(segment.backgrounds.front().fill, lit ? withOpacity(accent, 0.22) : MenuBoxColors::ink(0.05));
            // An unselected segment keeps its border overlay and only makes it transparent, so the
            // overlay can be read in both cases.
            const ViewColor border = lit ? accent : ViewColor{0, 0, 0, 0};
            EXPECT_EQ(segment.overlays.front().stroke, border);
            EXPECT_EQ(segment.accessibility.traits.contains(AccessibilityTrait::selected), lit);
            EXPECT_EQ(segment.helpText, segments.choices[i].tooltip);
        }
        // The second segment is tapped on every pass, including the last, where it is already
        // selected, which gives three equal entries.
        row.children[1].onTap();
    }
    EXPECT_EQ(clicks, (std::vector<int>{2, 2, 2})) << "the selected segment calls again";
}

// A change of placement moves the selection; the pictures stay.
TEST(MenuBoxRows, APlacementChangeMovesTheSelectedSegment) {
    RowScene s;
    s.box.install(s.menu, s.text);
    // Item 4 is the placement row, counting the separator after the header.
    const ViewHost& placement = *s.menu.items()[4]->view();
    // Looks the segments up again on each call, because an update rebuilds the row and a node
    // pointer kept from before might not survive it.
    const auto selected = [&] {
        const ViewNode* row = byID(*placement.tree().node, "menu-box-placement-segments");
        std::vector<bool> out;
        for (const auto& segment : row->children) out.push_back(segment.accessibility.traits.contains(AccessibilityTrait::selected));
        return out;
    };
    // The picture sits three levels below the row of segments; a change in how a segment is nested
    // has to be followed here.
    const auto picture = [&] { return byID(*placement.tree().node, "menu-box-placement-segments")->children[0].children[0].children[0].image; };
    EXPECT_EQ(selected(), (std::vector<bool>{true, false}));
    const auto before = picture();
    MenuBoxInputs inputs;
    inputs.placement = StripPlacement::PlacementMode::end;
    s.box.update(inputs);
    EXPECT_EQ(selected(), (std::vector<bool>{false, true}));
    // The selection is shown by the segment around the picture, so changing it must leave the
    // picture itself equal.
    EXPECT_EQ(picture(), before);
    // A press on the first segment reaches the box through the model.
    const_cast<ViewHost&>(placement).handle({PanelPointerEvent::Kind::leftDown, {60, 50}, 0, 1});
    const_cast<ViewHost&>(placement).handle({PanelPointerEvent::Kind::leftUp, {60, 50}, 0, 1});
    EXPECT_EQ(s.calls, (std::vector<std::string>{"placement 0"}));
}

TEST(MenuBoxRows, EachRowLooksAsItsGoldenPicture) {
    RowScene s;
    const auto golden = [](const std::string& name) {
        return std::filesystem::path(testSourceDir()) / "tests/Kestrune/MenuBar/golden" / (name + "@2x.png");
    };
    // Renders one row at scale 2, matching the "@2x" in the file name. The height has to be the
    // row's own, and the trace names the picture when a comparison fails.
    const auto draw = [&](const std::string& name, double height, std::function<ViewNode()> build) {
        SCOPED_TRACE(name);
        ViewHost host(s.text, [] { return 0.0; });
        host.setRoot(std::move(build), 330);
        ViewSurface surface(Size{330, height}, 2);
        host.render(surface);
        expectLikeGolden(surface, golden(name));
    };
    MenuBoxInputs inputs;
    // The title has 40 characters, so the float row's picture shows it cut after "runs t" with an
    // ellipsis.
    inputs.focused = MenuBoxInputs::FocusedWindow{"A window whose title runs to forty chars", false};
    inputs.placement = StripPlacement::PlacementMode::end;
    inputs.centering = CenteringMode::fillToEdges;
    inputs.limelight = true;
    s.show(inputs);
    draw("menu-box-header-arranging", 52, [&] { return MenuBoxHeaderRow{s.box.model, std::nullopt, 52}.node(s.images); });
    // This must be drawn before the minimap is enabled further down, since each picture shows the
    // model as it is at that moment.
    draw("menu-box-minimap-off", 64, [&] { return MenuBoxMinimapRow{s.box.model, accent}.node(); });
    // The next two pictures take their nodes from the installed menu, so the rows must exist and
    // have the inputs before they are drawn.
    s.box.install(s.menu, s.text);
    s.box.update(inputs);
    draw("menu-box-centering", 82, [&] { return s.menu.items()[3]->view()->tree().node ? ViewNode(*s.menu.items()[3]->view()->tree().node) : ViewNode{}; });
    // The node is copied, so the drawing host gets a tree of its own and the installed row keeps
    // its node.
    draw("menu-box-placement", 82, [&] { return ViewNode(*s.menu.items()[4]->view()->tree().node); });
    // The file name contains the kind's integer value, so reordering that enum would pair rows
    // with the wrong pictures.
    for (const auto kind : {MenuBoxSwitchRow::Kind::floatWindow, MenuBoxSwitchRow::Kind::limelight, MenuBoxSwitchRow::Kind::outline})
        draw("menu-box-switch-" + std::to_string(int(kind)), 30, [&] { return MenuBoxSwitchRow{s.box.model, kind, accent}.node(); });
    // From here on the model changes for the last two pictures, an enabled minimap with a preset
    // and the tall header.
    inputs.minimapEnabledTargets = 1;
    inputs.minimapEnabledDisplays = 1;
    inputs.minimapMode = MinimapMenuMode::peek;
    inputs.header = {Kind::needsPermission, std::nullopt};
    s.show(inputs);
    draw("menu-box-minimap-on", 64, [&] { return MenuBoxMinimapRow{s.box.model, accent}.node(); });
    draw("menu-box-header-permission", 104, [&] { return MenuBoxHeaderRow{s.box.model, std::nullopt, 104}.node(s.images); });
}

}  // namespace
}  // namespace kestrune
