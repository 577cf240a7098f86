/*
 * Tests the monitor sections of the switcher: the desktop blocks, the chips of empty desktops, the
 * drop frames, clicks, scrolling to the selection and the cards lifted in a drag. A scene loads
 * one snapshot into a model. Some tests read nodes built straight from the view; those that need
 * positions, clicks or scrolling call show first, which lays the view's body out in the host. The
 * host then reports frames back to the view, and later model changes appear after a rebuild. The
 * last test compares a whole section with a stored picture.
 */
#include "Kestrune/SwitcherView/SwitcherView.hpp"
#include "Kestrune/Views/UX.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
#include "tests/Kestrune/Switcher/SwitcherModelFixture.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kestrune {
namespace {

using testing::switcherDesktop;
using testing::switcherMonitor;
using testing::switcherWindow;

/// A root over a model loaded with `snapshot`, in a host of its own.
struct SectionScene {
    TextSystem text;
    SwitcherModel model;
    SwitcherView view{model, "AAAA1111-0000"};
    // Stands still unless a test sets it, so an animation can be seen both at its start and after
    // its end.
    double now = 0;
    ViewHost host{text, [this] { return now; }};
    Size size{1000, 700};

    // Loads the model but sets no root, so a test can change the model before the first layout or
    // do without one. The callback is in place before show, since the first layout reports frames
    // too.
    explicit SectionScene(SwitcherSnapshot snapshot) {
        model.loadSnapshot(std::move(snapshot));
        host.onPreferences = [this](const ViewPreferences& found, bool initial) {
            return view.preferencesChanged(found, initial);
        };
    }
    void show() { host.setRoot([this] { return view.body(size); }, size.width); }
    // Lists direct children only, in order; a child without an id gives an empty string.
    std::vector<std::string> childIDs(const ViewNode& node) const {
        std::vector<std::string> ids;
        for (const ViewNode& child : node.children) ids.push_back(child.id);
        return ids;
    }
};

// Searches depth first and returns the first match or null. The pointer leads into the given tree,
// so the caller must keep that tree alive.
const ViewNode* findIn(const ViewNode& held, const std::string& id) {
    // A kept subtree (a block's header, a card) is searched as it is shown.
    const ViewNode& node = held.kept ? *held.kept : held;
    if (node.id == id) return &node;
    for (const ViewNode& child : node.children)
        if (const ViewNode* found = findIn(child, id)) return found;
    return nullptr;
}

SwitcherWindow minimizedWindow(WindowNumber id, std::string app) {
    SwitcherWindow window = switcherWindow(id, std::move(app), "");
    window.minimized = true;
    return window;
}

/// One monitor: a desktop with windows, an empty one, one with only a
/// minimized window, an empty full-screen desktop, and unplaced windows
/// that are all minimized.
SwitcherSnapshot mixedSnapshot() {
    SwitcherDesktop only = switcherDesktop(30, 3, {});
    // Minimized windows are held apart from the desktop's windows, so this desktop has none of the
    // latter and still does not count as empty.
    only.minimized = {minimizedWindow(31, "Notes")};
    SwitcherDesktop fullscreen = switcherDesktop(40, 0, {});
    fullscreen.isFullscreen = true;
    SwitcherMonitor monitor = switcherMonitor(1, "AAAA1111-0000",
                                              {switcherDesktop(10, 1, {switcherWindow(11, "Mail", "Inbox")}, true),
                                               switcherDesktop(20, 2, {}), only, fullscreen});
    monitor.unplaced = {minimizedWindow(51, "Finder")};
    return SwitcherSnapshot{{monitor}};
}

TEST(SwitcherMonitorSections, ASectionListsItsBlocksTheOtherBlockAndTheEmptyDesktopsChips) {
    SectionScene scene(mixedSnapshot());
    const SwitcherMonitor& monitor = scene.model.snapshot().monitors.front();
    // False asks for the card's section, true for the canvas board's. They differ in what becomes
    // of desktop 20, which has no windows, no minimized windows and no full-screen flag.
    const ViewNode card = scene.view.monitorSection(monitor, false);
    // A desktop of only minimized windows and an empty full-screen one are blocks; the
    // minimized unplaced window makes the "Other" block, after them.
    EXPECT_EQ(scene.childIDs(card),
              (std::vector<std::string>{"switcher-monitor-header-1", "switcher-desktop-10", "switcher-desktop-30",
                                        "switcher-desktop-40", "switcher-other-1", "switcher-monitor-1-empty-desktops"}));
    EXPECT_EQ(card.children[0].children[0].text->runs[0].text, "MONITOR 1");
    EXPECT_EQ(card.children[0].children[0].text->runs[0].design, TextDesign::rounded);
    EXPECT_EQ(card.children[0].children[0].text->runs[0].tracking, 0.8);
    EXPECT_EQ(card.children[0].children[1].backgrounds[0].fill, UX::white24);
    EXPECT_EQ(findIn(card, "switcher-desktop-40-name")->text->runs[0].text, "Full Screen");
    EXPECT_EQ(findIn(card, "switcher-other-1-name")->text->runs[0].text, "Other");
    // Desktop 20 is the one chip; the row's last child carries no id.
    EXPECT_EQ(scene.childIDs(card.children[5]), (std::vector<std::string>{"switcher-desktop-20", ""}));

    // On the canvas every desktop is a block and, with one monitor, there is no title.
    const ViewNode canvas = scene.view.monitorSection(monitor, true);
    // Desktop 20 now stands in its own place between 10 and 30 instead of in a row at the end.
    EXPECT_EQ(scene.childIDs(canvas),
              (std::vector<std::string>{"switcher-desktop-10", "switcher-desktop-20", "switcher-desktop-30",
                                        "switcher-desktop-40", "switcher-other-1"}));

    // Nothing at all: the title over the note.
    const ViewNode bare = scene.view.monitorSection(switcherMonitor(2, "BBBB", {}), false);
    ASSERT_EQ(bare.children.size(), 2u);
    EXPECT_EQ(bare.children[1].text->runs[0].text, "No windows on this monitor");
}

TEST(SwitcherMonitorSections, ABlockTakesTheSectionsArgumentsWithFloatingWindowsApart) {
    SwitcherSnapshot snapshot{{switcherMonitor(
        1, "AAAA1111-0000",
        {switcherDesktop(10, 4, {switcherWindow(11, "A"), switcherWindow(12, "B"), switcherWindow(13, "C")})})}};
    snapshot.monitors[0].display.mainAxis = Axis::vertical;
    // The spaces are trimmed for display, so the block shows Work, while its label keeps the
    // numbered name.
    snapshot.monitors[0].desktops[0].customName = "  Work  ";
    SectionScene scene(std::move(snapshot));
    // Takes window 12 out of the tiled list; 11 and 13 keep their order.
    scene.model.floatingIDs = {12};
    scene.model.setShownMinimapDisplays({"AAAA1111-0000"});
    const SwitcherMonitor& monitor = scene.model.snapshot().monitors.front();
    const DesktopBlock block = scene.view.desktopBlock(monitor.desktops[0], false, monitor.display.uuid, true);
    EXPECT_EQ(block.label, "Desktop 4");
    EXPECT_EQ(block.displayName(), "Work");
    EXPECT_EQ(block.stripSpaceName(), "switcherStrip-10");
    std::vector<WindowNumber> tiled, floating;
    for (const auto& window : block.windows) tiled.push_back(window.windowID);
    for (const auto& window : block.floating) floating.push_back(window.windowID);
    EXPECT_EQ(tiled, (std::vector<WindowNumber>{11, 13}));
    EXPECT_EQ(floating, (std::vector<WindowNumber>{12}));
    EXPECT_EQ(block.displayUUID, "AAAA1111-0000");
    EXPECT_EQ(block.spaceID, 10u);
    EXPECT_TRUE(block.vertical);
    EXPECT_TRUE(block.showWindowHelp);
    // Comparing addresses shows that the block refers to the view's own state and holds no copy,
    // which would miss frames stored later. The canvas flag picks the board's map instead.
    EXPECT_EQ(&block.dropFrames, &scene.view.dropFrames);
    EXPECT_EQ(&block.dragActive, &scene.view.dragActive);
    EXPECT_EQ(&scene.view.desktopBlock(monitor.desktops[0], true, "", false).dropFrames, &scene.view.boardDropFrames);
}

TEST(SwitcherMonitorSections, AnEmptyDesktopsChipShowsItsStateAndItsTapCommitsTheDesktop) {
    SwitcherSnapshot snapshot{{switcherMonitor(1, "AAAA1111-0000",
                                               {switcherDesktop(10, 1, {switcherWindow(11, "Mail")}, true),
                                                switcherDesktop(20, 2, {}), switcherDesktop(30, 3, {})})}};
    SectionScene scene(std::move(snapshot));
    const ViewColor tint = scene.view.accent.current();
    // Refers into the model's snapshot, so it holds as long as no other snapshot is loaded.
    const SwitcherDesktop& desktop = scene.model.snapshot().monitors[0].desktops[1];
    // The expected look for one state of the chip. An absent fill stands for a chip without a
    // background.
    struct Case {
        const char* name;
        bool selected;
        bool dropTarget;
        bool highlighted;
        std::optional<ViewColor> fill;
        ViewColor text;
        FontWeight weight;
        double border;
        bool dashed;
    };
    const ViewColor tertiary = UX::resolvedColor(UX::textStyle(UX::TextLevel::tertiary, 0));
    // A drop target and a search hit look alike. Where states meet, the selection wins: the last
    // row is filled with the full accent and has white semibold text, though it is a drop target
    // too.
    const Case cases[] = {
        {"plain", false, false, false, std::nullopt, tertiary, FontWeight::medium, 1, true},
        {"drop target", false, true, false, UX::accent14.resolved(scene.view.accent), tint, FontWeight::medium, 2, false},
        {"search hit", false, false, true, UX::accent14.resolved(scene.view.accent), tint, FontWeight::medium, 2, false},
        {"selected and drop target", true, true, false, tint, UX::white, FontWeight::semibold, 2, false},
    };
    for (const Case& c : cases) {
        // Each round sets all three states, so nothing is left over from the case before.
        scene.model.setSelectedID(c.selected ? std::optional(SwitcherItemID::desktop(20)) : std::nullopt);
        scene.model.setDropTargetSpaceID(c.dropTarget ? std::optional<SpaceId>(20) : std::nullopt);
        scene.model.setHighlighted(c.highlighted ? std::set<SwitcherItemID>{SwitcherItemID::desktop(20)}
                                                 : std::set<SwitcherItemID>{});
        const ViewNode chip = scene.view.emptyDesktopChip(desktop);
        ASSERT_EQ(chip.children.size(), 1u);
        const ViewNode& label = chip.children[0];
        EXPECT_EQ(label.text->runs[0].text, "Desktop 2") << c.name;
        EXPECT_EQ(chip.backgrounds.empty() ? std::nullopt : chip.backgrounds[0].fill, c.fill) << c.name;
        EXPECT_EQ(label.foreground, c.text) << c.name;
        EXPECT_EQ(label.text->runs[0].weight, c.weight) << c.name;
        EXPECT_EQ(chip.overlays[0].strokeWidth, c.border) << c.name;
        EXPECT_EQ(chip.overlays[0].dash.empty(), !c.dashed) << c.name;
        EXPECT_EQ(chip.overlays[0].stroke, c.dashed ? UX::white14 : tint) << c.name;
        EXPECT_EQ(chip.hitShape, ShapeKind::capsule);
        EXPECT_EQ(chip.styleAnimation, UX::quickEaseOut);
    }
    scene.view.reduceMotion = true;
    EXPECT_FALSE(scene.view.emptyDesktopChip(desktop).styleAnimation);
    // The last case left desktop 20 selected; clearing it lets the check below prove that the tap
    // selects.
    scene.model.setSelectedID(std::nullopt);

    std::vector<SpaceId> committed;
    scene.model.onCommitDesktop = [&](const SwitcherDesktopTarget& target) { committed.push_back(target.spaceID); };
    scene.show();
    scene.view.emptyDesktopChip(desktop).onTap();
    EXPECT_EQ(committed, (std::vector<SpaceId>{20}));
    EXPECT_EQ(scene.model.selectedID(), SwitcherItemID::desktop(20));
    // An unset callback: the tap selects and does nothing more.
    scene.model.onCommitDesktop = nullptr;
    scene.view.emptyDesktopChip(scene.model.snapshot().monitors[0].desktops[2]).onTap();
    EXPECT_EQ(scene.model.selectedID(), SwitcherItemID::desktop(30));
}

TEST(SwitcherMonitorSections, TheRootStoresTheBlocksAndChipsDropFramesInTheCardsSpace) {
    SectionScene scene(mixedSnapshot());
    scene.show();
    const Rect board = scene.host.find("switcher-board-0")->frame;
    const Rect block = scene.host.find("switcher-desktop-10")->frame;
    const Rect chip = scene.host.find("switcher-desktop-20")->frame;
    ASSERT_GT(block.width(), 0);
    // Frames are relative to the board, so they do not depend on where the board lies in the
    // panel. A block's frame grows by 6 above and below: one at 40 below the board's top and 100
    // high is stored at 34 with a height of 112. A chip's frame is not grown. Desktop 30 is
    // compared with its own entry, which checks just that it is there.
    const std::map<SpaceId, Rect> expected{
        {10, Rect{block.minX() - board.minX(), block.minY() - board.minY() - 6, block.width(), block.height() + 12}},
        {20, chip.offsetBy(-board.minX(), -board.minY())},
        {30, scene.view.dropFrames.at(30)}};
    // The full-screen desktop and the "Other" block give none.
    EXPECT_EQ(scene.view.dropFrames, expected);
    EXPECT_TRUE(scene.view.boardDropFrames.empty());
}

// The size corner lies over the card's panel: a click on a window card goes
// past it to the card, and commits that window.
TEST(SwitcherMonitorSections, AClickOnAWindowCardInTheRootCommitsThatWindow) {
    SwitcherMonitor monitor = switcherMonitor(
        1, "AAAA1111-0000",
        {switcherDesktop(10, 1, {switcherWindow(11, "Mail", "Inbox"), switcherWindow(12, "Notes", "List")}, true)});
    SectionScene scene(SwitcherSnapshot{{monitor}});
    std::vector<WindowNumber> committed;
    scene.model.onCommit = [&](const SwitcherTarget& target) { committed.push_back(target.window.windowID); };
    scene.show();
    const auto* card = scene.host.find("switcher-window-12");
    ASSERT_NE(card, nullptr);
    const Point centre{card->frame.midX(), card->frame.midY()};
    scene.host.handle({PanelPointerEvent::Kind::leftDown, centre});
    scene.host.handle({PanelPointerEvent::Kind::leftUp, centre});
    EXPECT_EQ(committed, (std::vector<WindowNumber>{12}));
}

TEST(SwitcherMonitorSections, ASelectionChangeScrollsItsItemToTheCentre) {
    std::vector<SwitcherDesktop> desktops;
    // Desktops 10 to 120 hold one window each, numbered one higher, such as 21 on desktop 20.
    // Together they are taller than the scroll area, so there is something to scroll.
    for (int i = 1; i <= 12; ++i)
        desktops.push_back(switcherDesktop(static_cast<SpaceId>(i * 10), i,
                                           {switcherWindow(static_cast<WindowNumber>(i * 10 + 1), "App")}, i == 1));
    SectionScene scene(SwitcherSnapshot{{switcherMonitor(1, "AAAA1111-0000", desktops)}});
    // Selected before the first layout: what the root finds at the start is taken as given and not
    // scrolled to.
    scene.model.setSelectedID(SwitcherItemID::desktop(10));
    scene.show();
    const std::string area = SwitcherView::scrollAreaID;
    ASSERT_TRUE(scene.host.find(area));
    EXPECT_EQ(scene.host.find(area)->node->gradientMask, (ViewGradientMask{false, 12, 12}));
    EXPECT_EQ(scene.host.scrollOffset(area), 0) << "the first selection is no change";

    scene.view.reduceMotion = true;
    scene.model.setSelectedID(SwitcherItemID::desktop(90));
    scene.host.rebuild();
    // Finds the node again on each call, because scrolling moves the frames.
    const auto centre = [&](const std::string& id) { return scene.host.find(id)->frame.midY(); };
    EXPECT_NEAR(centre("switcher-desktop-90"), centre(area), 0.5) << "at once under reduce motion";
    const double there = scene.host.scrollOffset(area);
    ASSERT_GT(there, 0);

    // To none, or to an item no view carries: it stays.
    scene.model.setSelectedID(std::nullopt);
    scene.host.rebuild();
    scene.model.setSelectedID(SwitcherItemID::window(999));
    scene.host.rebuild();
    EXPECT_EQ(scene.host.scrollOffset(area), there);

    // Else eased.
    scene.view.reduceMotion = false;
    // Window 21 is on the second desktop, above the current position, so the offset must become
    // smaller.
    scene.model.setSelectedID(SwitcherItemID::window(21));
    scene.host.rebuild();
    EXPECT_EQ(scene.host.scrollOffset(area), there);
    EXPECT_TRUE(scene.host.isAnimating());
    // One second is past the end of the easing; the rebuild brings the offset to its final value.
    scene.now = 1;
    scene.host.rebuild();
    EXPECT_LT(scene.host.scrollOffset(area), there);
    EXPECT_FALSE(scene.host.isAnimating());
}

TEST(SwitcherMonitorSections, TheLiftOverlayDrawsTheDraggedCardsInIdOrderOnlyWhileADragRuns) {
    SectionScene scene(mixedSnapshot());
    DragBoxAnchors::Value anchors;
    // Added as 12, then 7, so the order found below cannot come from the order of insertion.
    for (WindowNumber id : {12u, 7u}) {
        ViewNode look;
        look.id = "look-" + std::to_string(id);
        look.kind = ViewNode::Kind::box;
        anchors[id] = DragBoxAnchors::Box{Rect{double(id), 0, 100, 60}, look, 1};
    }
    EXPECT_TRUE(scene.view.liftedCards(anchors).empty()) << "no drag";
    scene.view.dragActive = true;
    EXPECT_TRUE(scene.view.liftedCards(anchors).empty()) << "no dragged window";
    // An active drag alone lifts nothing; the model must name the dragged window too. Window 7 is
    // then lifted as well, since it has an anchor.
    scene.model.setDraggingWindow(12);
    const auto cards = scene.view.liftedCards(anchors);
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].id, "look-7");
    EXPECT_EQ(cards[1].id, "look-12");
    // The z index follows the id order, so window 12 lies over window 7.
    EXPECT_EQ(cards[0].zIndex, 1);
    EXPECT_EQ(cards[1].zIndex, 2);
    for (const ViewNode& card : cards) {
        EXPECT_EQ(card.opacity, 0.9);
        EXPECT_EQ(card.shadow, (ViewShadow{{0, 0, 0, 0.4}, 10, 0, 4}));
    }
    scene.show();
    const PlacedNode* overlay = scene.host.find(SwitcherView::liftOverlayID);
    ASSERT_TRUE(overlay);
    // The overlay lies over the board, so it must let the pointer through to what is below it and
    // stay out of the accessibility tree.
    EXPECT_FALSE(overlay->node->allowsHitTesting);
    EXPECT_TRUE(overlay->node->accessibility.hidden);
}

/// One monitor section: two blocks, the "Other" block and a row of chips,
/// one selected and one a drop target.
TEST(SwitcherMonitorSections, ASectionLooksAsItDid) {
    SwitcherDesktop second = switcherDesktop(20, 2, {switcherWindow(21, "Terminal", "zsh")});
    second.customName = "Build";
    SwitcherMonitor monitor =
        switcherMonitor(1, "AAAA1111-0000",
                        {switcherDesktop(10, 1, {switcherWindow(11, "Mail", "Inbox"), switcherWindow(12, "Notes", "")},
                                         true),
                         second, switcherDesktop(30, 3, {}), switcherDesktop(40, 4, {}), switcherDesktop(50, 5, {})});
    monitor.unplaced = {switcherWindow(61, "Finder", "Downloads")};
    SectionScene scene(SwitcherSnapshot{{monitor}});
    scene.size = {640, 420};
    // Of the three chips, 30 is selected, 40 is the drop target and 50 stays plain, so the picture
    // holds three different looks.
    scene.model.setSelectedID(SwitcherItemID::desktop(30));
    scene.model.setDropTargetSpaceID(40);
    // Hosts the board alone on the panel's colour instead of the view's body, so changes to the
    // header or the status bar do not touch this picture.
    scene.host.setRoot([&] {
        ViewNode root;
        root.kind = ViewNode::Kind::zstack;
        root.alignment = ViewNode::Alignment::topLeading;
        root.fixedWidth = scene.size.width;
        root.fixedHeight = scene.size.height;
        ViewShape back;
        back.kind = ShapeKind::roundedRect;
        back.fill = UX::panelBase;
        root.backgrounds = {back};
        ViewNode board = scene.view.board(false);
        board.fixedWidth = scene.size.width;
        root.children.push_back(std::move(board));
        return root;
    }, scene.size.width);
    // 640 by 420 points at scale 2 make 1280 by 840 pixels.
    ViewSurface surface(scene.size, 2);
    scene.host.render(surface);
    expectLikeGolden(surface,
                     std::filesystem::path(testSourceDir()) / "tests/Kestrune/SwitcherView/golden/switcher-monitor-section@2x.png");
}

}  // namespace
}  // namespace kestrune
