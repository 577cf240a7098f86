/*
 * Builds switcher cards from a shared starting box and checks them in two ways. Some tests call
 * the card's body directly and search the returned tree by node id for fills, opacity, marks and
 * accessibility texts. Others mount the card in a view host, then drive it with pointer events, a
 * rebuild or a render to a picture. In the hosted tests the root builder captures local variables
 * by reference, so those locals must outlive the host, and changed inputs show up once the builder
 * runs again.
 */
#include "Kestrune/SwitcherView/SwitcherBox.hpp"
#include "Kestrune/SwitcherView/SwitcherPreferences.hpp"
#include "Kestrune/Views/UX.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
#include "tests/Kestrune/Switcher/SwitcherModelFixture.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <filesystem>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrune {
namespace {

// The matched fill is expected to be this colour at 0.22 opacity, and the ring's stroke this
// colour unchanged.
const ViewColor boxAccent{0, 0.5, 1, 1};

// The window number 101 ends up in the node ids, such as "switcher-window-101-look-tile", and in
// the drag anchor's key, so changing it breaks the lookups below. The three texts reappear word
// for word in the expected accessibility labels.
SwitcherBox editorBox() {
    SwitcherBox box;
    box.window = testing::switcherWindow(101, "Editor", "notes.md");
    box.destinationLabel = "Desktop 2, Monitor 1";
    return box;
}

// Searches depth first, testing a node before its children, and returns the first match or null.
// The pointer leads into the tree passed in, so that tree has to stay alive while the result is
// used.
const ViewNode* findNode(const ViewNode& node, const std::string& id) {
    if (node.id == id) return &node;
    for (const ViewNode& child : node.children)
        if (const ViewNode* found = findNode(child, id)) return found;
    return nullptr;
}

/// The tile's background fill, by its style.
std::optional<ViewColor> tileFill(const SwitcherBox& box, ViewImageCache& images) {
    const ViewNode card = box.body({160, 56}, boxAccent, images, nullptr);
    const ViewNode* tile = findNode(card, "switcher-window-101-look-tile");
    // A missing tile, a tile without backgrounds and an unset fill all come back as nullopt. Each
    // expected fill in the table below holds a colour, so any of these fails the comparison. The
    // fill is returned by value because the tree it came from ends with this function.
    return tile && !tile->backgrounds.empty() ? tile->backgrounds.back().fill : std::nullopt;
}

// The rows stack up states to show which one wins: matched beats hovered, and selected beats both.
// Dimming appears only in the row that filters without a match or selection; the two matched rows
// filter too, yet keep opacity 1.
TEST(SwitcherBox, TheStyleTheDimmingAndTheRingFollowTheCardsState) {
    ViewImageCache images;
    bool hovering = false;
    struct Case {
        const char* name;
        bool selected, matched, hover, filtering, multi;
        std::optional<ViewColor> fill;
        double opacity;
    };
    const Case cases[] = {
        {"rest", false, false, false, false, false, UX::white10, 1},
        {"hovered", false, false, true, false, false, UX::white16, 1},
        {"matched over hovered", false, true, true, true, false, withOpacity(boxAccent, 0.22), 1},
        {"selected over matched", true, true, true, true, false, UX::white10Alt, 1},
        {"filtered out", false, false, false, true, true, UX::white10, SwitcherBox::dimmedOpacity},
    };
    for (const Case& c : cases) {
        SwitcherBox box = editorBox();
        box.selected = c.selected;
        box.matched = c.matched;
        box.filtering = c.filtering;
        box.multiSelected = c.multi;
        // The box holds a pointer to the flag, not a copy, so the row's value must be in place
        // before the body is built.
        hovering = c.hover;
        box.hovering = &hovering;
        EXPECT_EQ(tileFill(box, images), c.fill) << c.name;
        const ViewNode card = box.body({160, 56}, boxAccent, images, nullptr);
        const ViewNode* look = findNode(card, "switcher-window-101-look");
        // ASSERT leaves the test here when the node is missing, since the next line dereferences
        // it.
        ASSERT_TRUE(look);
        EXPECT_EQ(look->opacity, c.opacity) << c.name;
        const ViewNode* ring = findNode(card, "switcher-window-101-look-ring");
        EXPECT_EQ(ring != nullptr, c.multi) << c.name;
        // The EXPECT above doesn't stop the test, and most rows have no ring, so the details are
        // read only when one was found.
        if (ring) {
            // The ring sits 1 inside each edge of the 160 by 56 card: 160 - 2 = 158 wide and 56 -
            // 2 = 54 high.
            EXPECT_EQ(ring->placedAt, (Rect{1, 1, 158, 54}));
            EXPECT_EQ(ring->overlays[0].stroke, boxAccent);
            EXPECT_EQ(ring->overlays[0].strokeWidth, 1.5);
        }
        EXPECT_EQ(look->styleAnimation, UX::quickEaseOut);
        EXPECT_EQ(card.hitCornerRadii, (std::array<double, 4>{8, 8, 8, 8}));
    }
    SwitcherBox still = editorBox();
    still.reduceMotion = true;
    still.jumping = true;
    const ViewNode card = still.body({160, 56}, boxAccent, images, nullptr);
    EXPECT_FALSE(findNode(card, "switcher-window-101-look")->styleAnimation);
    EXPECT_EQ(card.hitCornerRadii, (std::array<double, 4>{0, 0, 0, 0})) << "a plain rectangle while jumping";
}

// The badge shows a label outside jump mode, the tile's keycap in it; an
// absent, empty or "Unavailable" label shows neither (the badge no longer
// reads "Unavailable"), while the accessibility texts keep the Part's words.
TEST(SwitcherBox, TheJumpLabelIsABadgeOrAKeycapAndTheCardDescribesItself) {
    ViewImageCache images;
    struct Case {
        std::optional<std::string> label;
        bool jumping;
        bool badge;
        bool keycap;
        // The jump wording leads this label only in jump mode, while the value carries it in both
        // modes: "A" gives the value "Quick Jump A" whether or not the card is jumping.
        const char* a11yLabel;
        const char* a11yValue;
    };
    const Case cases[] = {
        {"A", false, true, false, "Editor, notes.md, Desktop 2, Monitor 1", "Quick Jump A"},
        {"A", true, false, true, "Quick Jump A, Editor, notes.md, Desktop 2, Monitor 1", "Quick Jump A"},
        {std::nullopt, true, false, false, "Quick Jump Unavailable, Editor, notes.md, Desktop 2, Monitor 1", ""},
        {"Unavailable", false, false, false, "Editor, notes.md, Desktop 2, Monitor 1", "Quick Jump Unavailable"},
        {"Unavailable", true, false, false, "Quick Jump Unavailable, Editor, notes.md, Desktop 2, Monitor 1",
         "Quick Jump Unavailable"},
        {"", true, false, false, "Quick Jump , Editor, notes.md, Desktop 2, Monitor 1", "Quick Jump "},
    };
    for (const Case& c : cases) {
        SwitcherBox box = editorBox();
        box.jumpLabel = c.label;
        box.jumping = c.jumping;
        const ViewNode card = box.body({200, 56}, boxAccent, images, nullptr);
        // Names the row in failure messages, for example "A jumping" or "none jumping".
        const std::string name = c.label.value_or("none") + (c.jumping ? " jumping" : "");
        EXPECT_EQ(findNode(card, "switcher-window-101-look-badge") != nullptr, c.badge) << name;
        EXPECT_EQ(findNode(card, "switcher-window-101-look-tile-keycap") != nullptr, c.keycap) << name;
        EXPECT_EQ(card.accessibility.label, c.a11yLabel) << name;
        EXPECT_EQ(card.accessibility.value, c.a11yValue) << name;
        EXPECT_EQ(card.accessibility.identifier, "switcher-window-101");
        EXPECT_FALSE(card.accessibility.childrenKept);
    }
    // With its title cleared, the card repeats "Editor" where the title would stand, and
    // "minimized" comes between that and the destination.
    SwitcherBox untitled = editorBox();
    untitled.window.title.clear();
    untitled.window.minimized = true;
    untitled.selected = true;
    const ViewNode card = untitled.body({200, 56}, boxAccent, images, nullptr);
    EXPECT_EQ(card.accessibility.label, "Editor, Editor, minimized, Desktop 2, Monitor 1");
    EXPECT_TRUE(card.accessibility.traits.contains(AccessibilityTrait::selected));
    const ViewNode* mark = findNode(card, "switcher-window-101-look-tile-minimized");
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->foreground, UX::white) << "white on a selected card";
}

TEST(SwitcherBox, ADraggedCardHidesInPlaceAndPublishesOneAnchor) {
    TextSystem text;
    ViewImageCache images;
    std::optional<double> scale;
    ViewHost host(text, [] { return 0.0; });
    // The builder reads scale afresh on each run, so the rebuild after the assignment below is
    // what turns the resting card into a dragged one.
    host.setRoot([&] {
        SwitcherBox box = editorBox();
        box.dragScale = scale;
        ViewNode root;
        root.kind = ViewNode::Kind::vstack;
        root.children.push_back(box.body({160, 56}, boxAccent, images, nullptr));
        return root;
    });
    EXPECT_EQ(host.find("switcher-window-101")->node->opacity, 1);
    EXPECT_FALSE(host.preferences().contains(DragBoxAnchors::key));
    scale = 1.03;
    host.rebuild();
    EXPECT_EQ(host.find("switcher-window-101")->node->opacity, 0);
    EXPECT_EQ(host.find("switcher-window-101")->frame.size, (Size{160, 56})) << "it keeps its place";
    ASSERT_TRUE(host.preferences().contains(DragBoxAnchors::key));
    // The anchors are keyed by window number, and the dragged card adds just its own entry, 101.
    EXPECT_EQ(host.preferences().at(DragBoxAnchors::key).size(), 1u);
    EXPECT_TRUE(host.preferences().at(DragBoxAnchors::key).contains(101));
}

TEST(SwitcherBox, HoverReportsEnterEveryMoveAndLeaveAndAClickSelects) {
    TextSystem text;
    ViewImageCache images;
    bool hovering = false;
    std::vector<bool> reports;
    int selects = 0;
    ViewHost host(text, [] { return 0.0; });
    host.setRoot([&] {
        SwitcherBox box = editorBox();
        box.hovering = &hovering;
        box.onHoverPreview = [&](bool inside) { reports.push_back(inside); };
        box.onSelect = [&] { ++selects; };
        ViewNode root;
        root.kind = ViewNode::Kind::vstack;
        // The padding puts the card at x 20 to 180 and y 20 to 76 from the root's corner, so (40,
        // 40), (60, 40) and (80, 41) are inside and (400, 400) is outside.
        root.padding = {20, 20, 20, 20};
        root.children.push_back(box.body({160, 56}, boxAccent, images, nullptr));
        return root;
    });
    const auto move = [&](Point at) { host.handle({PanelPointerEvent::Kind::moved, at}); };
    move({40, 40});
    EXPECT_TRUE(hovering);
    // Taken after the entering move, so a build caused by the hover change itself isn't counted.
    const std::uint64_t builds = host.builds();
    move({60, 40});
    move({80, 41});
    EXPECT_EQ(host.builds(), builds) << "a move inside builds nothing";
    move({400, 400});
    EXPECT_FALSE(hovering);
    // The enter, each move inside (the entering one too), then the leave once.
    EXPECT_EQ(reports, (std::vector<bool>{true, true, true, true, false}));
    // The click comes after the reports were compared, so hover calls it might cause can't upset
    // that list.
    host.handle({PanelPointerEvent::Kind::leftDown, {50, 40}});
    host.handle({PanelPointerEvent::Kind::leftUp, {50, 40}});
    EXPECT_EQ(selects, 1);
}

/// A sheet of the card's looks: rest, hovered, selected, matched, dimmed,
/// ringed, with a badge, and with a keycap (jump mode, accent style).
TEST(SwitcherBox, TheCardsLooksLookAsTheyDid) {
    TextSystem text;
    ViewImageCache images;
    bool hovered = true;
    // Eight copies of one box; the first stays unchanged as the resting look, and each other index
    // below gets its own state.
    std::vector<SwitcherBox> boxes(8, editorBox());
    boxes[1].hovering = &hovered;
    boxes[2].selected = true;
    boxes[3].matched = true;
    boxes[4].filtering = true;
    boxes[5].multiSelected = true;
    boxes[6].jumpLabel = "A";
    boxes[7].jumpLabel = "SD";
    boxes[7].jumping = true;
    boxes[7].jumpKeycapStyle = SwitcherJumpKeycapStyleToken::accent;
    ViewHost host(text, [] { return 0.0; });
    host.setRoot([&] {
        ViewNode sheet;
        sheet.kind = ViewNode::Kind::vstack;
        sheet.alignment = ViewNode::Alignment::topLeading;
        sheet.spacing = 8;
        sheet.padding = {8, 8, 8, 8};
        ViewShape back;
        back.kind = ShapeKind::roundedRect;
        back.fill = UX::panelBase;
        sheet.backgrounds = {back};
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            // Gives the cards numbers 101 to 108, so their node ids don't collide in the one tree.
            // The number depends only on the index, so running the builder again yields the same
            // ids.
            boxes[i].window.windowID = static_cast<WindowNumber>(101 + i);
            sheet.children.push_back(boxes[i].body({200, 56}, boxAccent, images, &text));
        }
        return sheet;
    });
    // The size comes from the laid-out tree, so the root must be set first. Cards, gaps and
    // padding add up to 216 by 520: 200 + 16 across, and 8 * 56 + 7 * 8 + 16 down. The scale of 2
    // goes with the @2x picture.
    ViewSurface surface(host.tree().frame.size, 2);
    host.render(surface);
    expectLikeGolden(surface, std::filesystem::path(testSourceDir()) / "tests/Kestrune/SwitcherView/golden/switcher-box-looks@2x.png");
}

}  // namespace
}  // namespace kestrune
