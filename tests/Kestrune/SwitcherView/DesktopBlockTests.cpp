/*
 * Drives DesktopBlock, and the SwitcherView that holds such blocks, from a SwitcherModel and
 * checks the trees they build, what their handlers do to the model and how they look. The first
 * tests call a block directly, through BlockScene; later ones put a tree in a ViewHost, which lays
 * it out, sends it pointer events and reports frames back to the view through onPreferences.
 * Unchanged subtrees may be kept between rebuilds, so the helpers look through kept nodes. The
 * last tests hold one long-lived host against a host built anew after each change: both must have
 * the same tree and the same pixels.
 */
#include "Kestrune/SwitcherView/DesktopBlock.hpp"
#include "Kestrune/SwitcherView/SwitcherView.hpp"
#include "Kestrune/Views/UX.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
#include "tests/Kestrune/Switcher/SwitcherModelFixture.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <filesystem>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kestrune {
namespace {

using testing::switcherDesktop;
using testing::switcherMonitor;
using testing::switcherWindow;

/// The node itself, or the subtree it stands for when it is a kept one.
const ViewNode& shownNode(const ViewNode& node) { return node.kept ? *node.kept : node; }

// Depth-first search that steps into the kept subtree at each level; without that, ids inside kept
// cards would not be found. It returns the shown node, not the one standing for it, and null when
// the id is absent. The pointer is good only while the tree passed in lives.
const ViewNode* nodeIn(const ViewNode& standing, const std::string& id) {
    const ViewNode& node = shownNode(standing);
    if (node.id == id) return &node;
    for (const ViewNode& child : node.children)
        if (const ViewNode* found = nodeIn(child, id)) return found;
    return nullptr;
}

/// The ids of the cards under `node`, in tree order.
void cardIDs(const ViewNode& standing, std::vector<std::string>& out) {
    // Cards are told by their accessibility identifier, not by their node id. The 16 characters of
    // "switcher-window-" are cut off, so the list holds bare window numbers as text. The search
    // stops at a card, so nothing inside it can add a second entry.
    const ViewNode& node = shownNode(standing);
    if (node.accessibility.identifier.rfind("switcher-window-", 0) == 0) {
        out.push_back(node.accessibility.identifier.substr(16));
        return;
    }
    for (const ViewNode& child : node.children) cardIDs(child, out);
}

/// A model of one monitor whose desktop 10 holds windows 1 to 4, with a block over it.
struct BlockScene {
    // Blocks work on this model itself: a tap on a block changes the selection read from here, and
    // a change made here shows in a block handed out before. The scene must outlive its blocks.
    SwitcherModel model;
    std::map<SpaceId, Rect> drops;
    std::map<SpaceId, BlockBoxes> boxes;
    bool dragActive = false;
    std::map<WindowNumber, bool> hovering;
    // Handed to the block by pointer, like hovering, so frames written here after block() are seen
    // by that block. The strip test relies on this when it fills in laneFrames late.
    DesktopBlockState state;

    BlockScene() {
        SwitcherDesktop desktop = switcherDesktop(
            10, 2,
            {switcherWindow(1, "Mail", "Inbox"), switcherWindow(2, "Notes"), switcherWindow(3, "Maps"),
             switcherWindow(4, "Editor", "notes.md")},
            true);
        // A second desktop, 20, is full-screen and holds window 5 alone; tests reach it with
        // block(20).
        SwitcherDesktop fullscreen = switcherDesktop(20, 0, {switcherWindow(5, "Movie")});
        fullscreen.isFullscreen = true;
        model.loadSnapshot(SwitcherSnapshot{{switcherMonitor(1, "AAAA1111-0000", {desktop, fullscreen})}});
    }
    // Takes the windows and the full-screen flag from the desktop with this id; an id the snapshot
    // lacks leaves the block without windows. The label is fixed, so the block of desktop 20 is
    // called "Desktop 2" as well.
    DesktopBlock block(SpaceId space = 10) {
        DesktopBlock made{model, drops, boxes, dragActive};
        made.label = "Desktop 2";
        made.spaceID = space;
        for (const SwitcherMonitor& monitor : model.snapshot().monitors)
            for (const SwitcherDesktop& desktop : monitor.desktops)
                if (desktop.spaceID == space) {
                    made.windows = desktop.windows;
                    made.isFullscreen = desktop.isFullscreen;
                }
        made.hovering = &hovering;
        made.state = &state;
        made.displayUUID = "AAAA1111-0000";
        made.width = 700;
        return made;
    }
    // Builds a new body at each call, so a change to the model between two calls shows. The result
    // is empty if the body has no strips node.
    std::vector<std::string> cards(const DesktopBlock& block) const {
        std::vector<std::string> out;
        // The strips' cards only: the header's chips carry the same identifiers.
        const ViewNode body = block.body("block", 1);
        if (const ViewNode* strips = nodeIn(body, "block-strips")) cardIDs(*strips, out);
        return out;
    }
};

TEST(DesktopBlock, StripsHoldTheirWindowsInTheDesktopsOrderAndTheRestComeAfter) {
    BlockScene scene;
    // Strip a lists 3 then 1 and a window no desktop has; strip b is empty; 2 and 4 are in none.
    scene.model.lanes[10] = {SwitcherLane{"a", "Main", {3, 1, 99}, CenteringMode::alwaysCenter, std::nullopt},
                             SwitcherLane{"b", "Side", {}, CenteringMode::alwaysCenter, CenteringMode::edgePacked}};
    const DesktopBlock block = scene.block();
    // The strip lists 3 before 1, but the desktop's own order puts 1 first. 99 matches no window
    // of the block and drops out. 2 and 4, listed in no strip, follow in the "none" strip, again
    // in desktop order.
    EXPECT_EQ(scene.cards(block), (std::vector<std::string>{"1", "3", "2", "4"}));
    const ViewNode body = block.body("block", 1);
    const ViewNode* empty = nodeIn(body, "block-strip-b");
    ASSERT_TRUE(empty);
    // Without a least height a strip with no cards would have nothing to give it one, and its band
    // would collapse.
    EXPECT_EQ(empty->minHeight, 24);
    EXPECT_TRUE(nodeIn(body, "block-strip-b-cue")) << "an empty strip keeps its band and cue";
    EXPECT_TRUE(nodeIn(body, "block-strip-none"));
    const ViewNode* strips = nodeIn(body, "block-strips");
    ASSERT_TRUE(strips);
    // The name carries the space id, which tells the strips of one desktop from those of another.
    EXPECT_EQ(strips->coordinateSpace, "switcherStrip-10");

    // Jump mode: the floating and minimized windows are a first row of cards.
    DesktopBlock jumping = scene.block();
    jumping.floating = {switcherWindow(7, "Clock")};
    SwitcherWindow hidden = switcherWindow(8, "Calc");
    hidden.minimized = true;
    jumping.minimized = {hidden};
    // Both extra windows are in the block already and still do not count here, since the helper
    // lists the cards of the strips and leaves out the header's chips.
    EXPECT_EQ(scene.cards(jumping), (std::vector<std::string>{"1", "3", "2", "4"})) << "search mode: chips only";
    scene.model.setMode(SwitcherJump::Mode::jump);
    // Floating comes before minimized, and both before the strips. The block is the one made
    // before the mode changed: it asks the model for the mode as it builds.
    EXPECT_EQ(scene.cards(jumping), (std::vector<std::string>{"7", "8", "1", "3", "2", "4"}));
}

TEST(DesktopBlock, WithoutStripsThePreviewRowsGetABandOnlyWhenThereAreTwo) {
    BlockScene scene;
    // Windows 1 and 2 are in row 0 and window 3 in row 1, which makes two rows, and so row 0 gets
    // its band.
    scene.model.previewLaneRows = {{1, 0}, {2, 0}, {3, 1}};
    const ViewNode body = scene.block().body("block", 1);
    // Window 4 has no row: it goes to the last row with the others of none.
    ASSERT_TRUE(nodeIn(body, "block-row-0"));
    EXPECT_EQ(nodeIn(body, "block-row-0")->backgrounds.size(), 1u);
    EXPECT_EQ(nodeIn(body, "block-row-0")->backgrounds[0].fill, withOpacity(UX::white10, 0.5));
    // Window 4 is listed this time. Left out, it would still join row 0, the last row, but with
    // all four in the map the single row does not depend on that rule.
    scene.model.previewLaneRows = {{1, 0}, {2, 0}, {3, 0}, {4, 0}};
    const ViewNode single = scene.block().body("block", 1);
    ASSERT_TRUE(nodeIn(single, "block-row-0"));
    EXPECT_TRUE(nodeIn(single, "block-row-0")->backgrounds.empty()) << "one row: no band";
    EXPECT_FALSE(nodeIn(single, "block-row-1"));
}

TEST(DesktopBlock, TheCardLayoutFollowsTheAxisAndThePresentation) {
    BlockScene scene;
    DesktopBlock block = scene.block();
    // The layout is asked for by type: std::get throws if the block answers with the other kind,
    // so a strip where a column is due, or the reverse, fails the test at once.
    const auto card = std::get<ToScaleStrip>(block.cardLayout());
    EXPECT_EQ(card, (ToScaleStrip{8, 8, 56, 96, std::numeric_limits<double>::infinity()}));
    scene.model.setPresentation(SwitcherPresentation::canvas);
    // The same block gives other numbers once the model's presentation changes: the third goes
    // from 56 to 96 and the last from no bound to 0.16.
    EXPECT_EQ(std::get<ToScaleStrip>(block.cardLayout()), (ToScaleStrip{8, 8, 96, 96, 0.16}));
    block.vertical = true;
    EXPECT_EQ(std::get<ToScaleColumn>(block.cardLayout()), (ToScaleColumn{8, 240, 36}));

    // Cards are scaled to their windows: a window twice as wide gets the wider card.
    scene.model.setPresentation(SwitcherPresentation::card);
    DesktopBlock wide = scene.block();
    // The widths are set on the block's own copy of the windows, not in the model. 1600 against
    // 800 has to come out as a ratio of 2 between the placed cards, within 0.01, while the card's
    // height stays at the strip's 56.
    wide.windows[0].width = 1600;
    wide.windows[1].width = 800;
    const ViewNode body = wide.body("block", 1);
    const ViewNode* first = nodeIn(body, "switcher-window-1");
    const ViewNode* second = nodeIn(body, "switcher-window-2");
    ASSERT_TRUE(first && second);
    EXPECT_NEAR(first->placedAt->width() / second->placedAt->width(), 2, 0.01);
    EXPECT_EQ(first->placedAt->height(), 56);
}

TEST(DesktopBlock, ASearchHitADropTargetAndAnEmptyCanvasDesktopShowSo) {
    BlockScene scene;
    scene.model.setHighlighted({SwitcherItemID::window(3)});
    const ViewNode hit = scene.block().body("block", 1);
    const ViewNode* content = nodeIn(hit, "block-name");
    ASSERT_TRUE(content);
    bool padded = false;
    // Searches by look, not by id: padding of 8, the tinted accent fill and a stroke of 1 have to
    // meet on one node. It is a std::function because a lambda held in an auto variable could not
    // call itself by name. The test for an empty background list comes before the list is indexed.
    std::function<void(const ViewNode&)> look = [&](const ViewNode& node) {
        if (node.padding == EdgeInsets{8, 8, 8, 8} && !node.backgrounds.empty() &&
            node.backgrounds[0].fill == UX::accent14.resolved(AccentColor()) && node.overlays[0].strokeWidth == 1)
            padded = true;
        for (const ViewNode& child : node.children) look(child);
    };
    look(hit);
    EXPECT_TRUE(padded) << "a search hit pads by 8 on the accent";

    // The drop highlight needs three things set up here: a running drag, this desktop as its
    // target and a stored frame for the desktop.
    scene.dragActive = true;
    scene.model.setDropTargetSpaceID(10);
    scene.drops[10] = Rect{0, 94, 700, 112};
    const ViewNode target = scene.block().body("block", 1);
    const ViewNode* drop = nodeIn(target, "block-drop");
    ASSERT_TRUE(drop);
    // The highlight has the 700 by 112 size of the stored frame but is placed at y -6, not at the
    // stored 94.
    EXPECT_EQ(drop->placedAt, (Rect{0, -6, 700, 112}));
    EXPECT_EQ(drop->backgrounds[0].fill, withOpacity(AccentColor().current(), 0.26));
    // The body publishes its own bounds under this key while it is the target, for whoever
    // collects the drop frames.
    EXPECT_EQ(target.publishesBounds->first, DesktopDropFrameKey::key);

    scene.model.setPresentation(SwitcherPresentation::canvas);
    DesktopBlock bare = scene.block();
    // Emptied on the block alone; the model's desktop still has its four windows. So it is the
    // block's list that decides whether the "none" text is shown.
    bare.windows.clear();
    EXPECT_TRUE(nodeIn(bare.body("block", 1), "block-none"));
    // Still empty and still in the canvas presentation, the block differs in its missing space id
    // and its label, and the text is gone.
    bare.spaceID.reset();
    bare.label = "Other";
    EXPECT_FALSE(nodeIn(bare.body("other", 1), "other-none")) << "never in the Other block";
}

TEST(DesktopBlock, ACardsClickTogglesExtendsOrSelectsAndCommits) {
    BlockScene scene;
    std::vector<WindowNumber> committed, jumped;
    scene.model.onCommit = [&](const SwitcherTarget& target) { committed.push_back(target.window.windowID); };
    scene.model.onJumpClick = [&](WindowNumber window) { jumped.push_back(window); };
    const DesktopBlock block = scene.block();
    scene.model.mouseDownModifiers = modifierFlag::command | modifierFlag::shift;
    // Command with Shift toggles the one card. Window 2 joins the selection and is the end from
    // which the next click extends.
    block.cardTapped(2);
    scene.model.mouseDownModifiers = modifierFlag::shift;
    // Shift alone extends from 2 to 4 along the block's order, which brings in 3 although it was
    // not clicked. Neither click commits.
    block.cardTapped(4);
    EXPECT_TRUE(scene.model.selection().contains(2));
    EXPECT_TRUE(scene.model.selection().contains(3)) << "the range along the block's order";
    EXPECT_TRUE(scene.model.selection().contains(4));
    EXPECT_TRUE(committed.empty());
    // A full-screen desktop's card: Command changes nothing.
    scene.model.mouseDownModifiers = modifierFlag::command;
    scene.block(20).cardTapped(5);
    EXPECT_FALSE(scene.model.selection().contains(5));
    // Without modifiers the click selects and commits. The list holds exactly window 3 afterwards,
    // which also shows that the Command click on the full-screen card committed nothing.
    scene.model.mouseDownModifiers = 0;
    block.cardTapped(3);
    EXPECT_EQ(scene.model.selectedID(), SwitcherItemID::window(3));
    EXPECT_EQ(committed, (std::vector<WindowNumber>{3}));
    // In jump mode the same call goes to onJumpClick, and the count of commits stays at one.
    scene.model.setMode(SwitcherJump::Mode::jump);
    block.cardTapped(1);
    EXPECT_EQ(jumped, (std::vector<WindowNumber>{1}));
    EXPECT_EQ(committed.size(), 1u);
}

TEST(DesktopBlock, HoverPreviewsInSearchModeAndNamesTheJumpTargetInJumpMode) {
    BlockScene scene;
    std::vector<std::pair<WindowNumber, bool>> previews;
    scene.model.onWindowHover = [&](const SwitcherWindow& window, bool inside) {
        previews.emplace_back(window.windowID, inside);
    };
    const DesktopBlock block = scene.block();
    // Entering and leaving are passed on one by one in search mode, and the jump target stays
    // unset.
    block.cardHovered(block.windows[0], true);
    block.cardHovered(block.windows[0], false);
    EXPECT_EQ(previews, (std::vector<std::pair<WindowNumber, bool>>{{1, true}, {1, false}}));
    EXPECT_EQ(scene.model.hoveredJumpID(), std::nullopt);

    scene.model.setMode(SwitcherJump::Mode::jump);
    int changes = 0;
    // Added after the mode is set, so that the counter sees the hover's changes and not the change
    // of mode.
    scene.model.willChange.push_back([&] { ++changes; });
    block.cardHovered(block.windows[1], true);
    // A repeated enter on the same card must not notify again: the model would otherwise announce
    // a change, and its listeners would act, for each pointer event over a card.
    block.cardHovered(block.windows[1], true);
    EXPECT_EQ(scene.model.hoveredJumpID(), 2u);
    EXPECT_EQ(changes, 1) << "written only when it changes";
    // Any card's exit clears it.
    block.cardHovered(block.windows[3], false);
    EXPECT_EQ(scene.model.hoveredJumpID(), std::nullopt);
    // Still the two from search mode: hovering in jump mode asks for no preview.
    EXPECT_EQ(previews.size(), 2u);
}

/// A card's node in a block's tree: its laid-out wrapper and the card inside it.
const ViewNode* cardWrapper(const ViewNode& node, WindowNumber window) {
    // Looks for a node whose last child is the wanted card. The two carry different things:
    // opacity and z-index sit on the wrapper, the scale on the card inside. The node passed in is
    // not tested itself, and null means that the card is not in the tree.
    for (const ViewNode& standing : shownNode(node).children) {
        const ViewNode& child = shownNode(standing);
        if (!child.children.empty() && child.children.back().id == "switcher-window-" + std::to_string(window))
            return &child;
        if (const ViewNode* found = cardWrapper(child, window)) return found;
    }
    return nullptr;
}

TEST(DesktopBlock, ADraggedCardCarriesItsGroupAndSelectionInItsOwnStripOnly) {
    BlockScene scene;
    scene.model.lanes[10] = {SwitcherLane{"a", "Main", {1, 2, 3}, CenteringMode::alwaysCenter, std::nullopt},
                             SwitcherLane{"b", "Side", {4}, CenteringMode::alwaysCenter, std::nullopt}};
    scene.model.draggableWindowIDs = {1, 2, 3, 4};
    // Windows 2 and 3 are one group; 4, in the other strip, is selected too.
    scene.model.windowGroup = [](WindowNumber window) -> std::optional<GroupID> {
        if (window == 2 || window == 3) return GroupID("g7");
        return std::nullopt;
    };
    // The selection holds 1 and 4 but not the dragged window 2, so at first it carries nothing; 3
    // comes along through the group it shares with 2.
    scene.model.replaceSelection({1, 4});
    scene.dragActive = true;
    // Which cards are carried is worked out from the dragged window, the group, the selection and
    // the drop target held by the model. The block made next is therefore asked again after each
    // change without being rebuilt.
    scene.model.setDraggingWindow(2);
    const DesktopBlock block = scene.block();
    EXPECT_FALSE(block.isCarried(1)) << "the selection does not hold the dragged card";
    EXPECT_TRUE(block.isCarried(3)) << "its group";
    EXPECT_FALSE(block.isCarried(4)) << "never a card of another strip";
    // Now the selection holds the dragged card, so 1 travels with it. 4 is selected too but stays,
    // since its strip is b and the drag is within strip a.
    scene.model.replaceSelection({1, 2, 4});
    EXPECT_TRUE(block.isCarried(1));
    EXPECT_FALSE(block.isCarried(4));
    const ViewNode body = block.body("block", 1);
    const ViewNode* dragged = cardWrapper(body, 2);
    const ViewNode* carried = cardWrapper(body, 3);
    const ViewNode* still = cardWrapper(body, 4);
    ASSERT_TRUE(dragged && carried && still);
    // The dragged card is the largest, the topmost and slightly see-through. The carried one lies
    // between it and the cards at rest, so the dragged card is not covered by its companions.
    EXPECT_EQ(dragged->children.back().scale, 1.03);
    EXPECT_EQ(dragged->zIndex, 2);
    EXPECT_EQ(dragged->opacity, 0.9);
    EXPECT_EQ(carried->children.back().scale, 1.02);
    EXPECT_EQ(carried->zIndex, 1);
    EXPECT_EQ(still->children.back().scale, 1);
    EXPECT_EQ(still->zIndex, 0);
    EXPECT_EQ(still->opacity, 1);

    // Over another desktop only a selection of several that holds the dragged card travels.
    scene.model.setDropTargetSpaceID(20);
    // With desktop 20 as the target the strips no longer matter: 4 is in the selection {1, 2, 4}
    // and goes along, while 3, which is only grouped with 2, does not.
    EXPECT_TRUE(block.isCarried(4));
    EXPECT_FALSE(block.isCarried(3)) << "the group does not come along";
    // The dragged card alone is not a selection of several, so nothing else travels.
    scene.model.replaceSelection({2});
    EXPECT_FALSE(block.isCarried(4));
}

TEST(DesktopBlock, TheStripActionsStepAStripOneRowAndDoNothingAtTheEdges) {
    BlockScene scene;
    std::vector<StripReorderRequest> asked;
    // Records what the model is asked for and answers true, as if the order had been accepted. The
    // dragging flag must be false, since these are single steps and not a pointer drag.
    scene.model.onStripReorder = [&](const StripReorderRequest& request, bool dragging) {
        EXPECT_FALSE(dragging);
        asked.push_back(request);
        return true;
    };
    scene.model.lanes[10] = {SwitcherLane{"a", "A", {1}, CenteringMode::alwaysCenter, std::nullopt},
                             SwitcherLane{"b", "B", {2, 3}, CenteringMode::alwaysCenter, std::nullopt},
                             SwitcherLane{"c", "C", {4}, CenteringMode::alwaysCenter, std::nullopt}};
    const DesktopBlock block = scene.block();
    // The first argument names a window, whose strip is moved; the second is true for down. With
    // no frames known yet the step is dropped.
    block.moveStrip(1, true);
    EXPECT_TRUE(asked.empty()) << "before every strip reported its frame";
    // The strips are 60 high and start 63 apart, in the order a, b, c. The block made above sees
    // them through its state pointer.
    scene.state.laneFrames = {{"a", Rect{0, 0, 600, 60}}, {"b", Rect{0, 63, 600, 60}}, {"c", Rect{0, 126, 600, 60}}};
    // Through the card's accessibility actions, as assistive software runs them.
    const ViewNode body = block.body("block", 1);
    const ViewNode* card = nodeIn(body, "switcher-window-1");
    ASSERT_TRUE(card);
    ASSERT_EQ(card->accessibilityActions.size(), 2u);
    EXPECT_EQ(card->accessibilityActions[0].first, "Move Strip Up");
    EXPECT_EQ(card->accessibilityActions[1].first, "Move Strip Down");
    card->accessibilityActions[0].second();
    EXPECT_TRUE(asked.empty()) << "up on the top strip";
    // One step down takes a, b, c to b, a, c. The request says where strip a ends up by naming the
    // strip that follows it, hence "c".
    card->accessibilityActions[1].second();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].source, "a");
    EXPECT_EQ(asked[0].before, std::optional<std::string>("c"));
    EXPECT_EQ(asked[0].key, (SpaceKey{"AAAA1111-0000", 10}));
    // The request carries the windows of the strips that stay put as well.
    EXPECT_EQ(asked[0].members.at("b"), (std::vector<WindowNumber>{2, 3}));
    // Window 4 is in strip c, the last one, so there is no place further down and the count stays
    // at one.
    block.moveStrip(4, true);
    EXPECT_EQ(asked.size(), 1u) << "down on the bottom strip";
    // Leaves strip a alone in the model, while the frames of three strips are still in the state.
    // Neither direction asks for anything.
    scene.model.lanes[10].resize(1);
    block.moveStrip(1, false);
    block.moveStrip(1, true);
    EXPECT_EQ(asked.size(), 1u) << "a single strip";
}

TEST(DesktopBlock, ACardsMenuHidesThePreviewAndItsActionsReachTheModel) {
    BlockScene scene;
    int hidden = 0;
    std::vector<WindowNumber> floated;
    std::vector<std::pair<WindowNumber, std::int64_t>> sent;
    int selections = 0;
    scene.model.onHideWindowPreview = [&] { ++hidden; };
    scene.model.onToggleFloat = [&](WindowNumber window) { floated.push_back(window); };
    scene.model.onSend = [&](WindowNumber window, std::int64_t step) { sent.emplace_back(window, step); };
    scene.model.onSelectionChanged = [&](const StripSelection&) { ++selections; };
    DesktopBlock block = scene.block();
    // A floating window is added to the block so that Select All, further down, has something to
    // leave out.
    block.floating = {switcherWindow(7, "Clock")};
    TextSystem text;
    ViewHost host(text, [] { return 0.0; });
    host.setRoot([&] { return block.body("block", 1); }, 700);
    const PlacedNode* card = host.find("switcher-window-1");
    ASSERT_TRUE(card);
    ASSERT_TRUE(card->node->contextMenu) << "a window without a bundle id gets its menu too";
    // Pressing the right button in the middle of the card hides the preview once, before an item
    // is chosen.
    host.handle({PanelPointerEvent::Kind::rightDown, {card->frame.midX(), card->frame.midY()}});
    EXPECT_EQ(hidden, 1);
    // The menu is the window menu, built as it opens; a choice runs the block's guarded action.
    const PlacedNode* opened = host.find("switcher-window-1");
    // Found again after the event instead of relying on the earlier pointer into the host's tree.
    ASSERT_TRUE(opened && opened->node->contextMenu);
    // The menu is made by calling the node's function. Choosing "Float Window" runs the item's
    // action straight from the result and has to arrive with the card's own window, 1.
    const ViewMenu menu = opened->node->contextMenu();
    const auto floatItem = std::find_if(menu.items.begin(), menu.items.end(),
                                        [](const ViewMenuItem& entry) { return entry.title == "Float Window"; });
    ASSERT_NE(floatItem, menu.items.end());
    floatItem->action();
    EXPECT_EQ(floated, (std::vector<WindowNumber>{1}));
    // Cleared so that the later check of the same callback counts its own call and not this one.
    floated.clear();
    // Kept in a variable because the root function captures it by reference and builds from it
    // whenever the host asks.
    DesktopBlock fullscreen = scene.block(20);
    host.setRoot([&] { return fullscreen.body("fs", 1); }, 700);
    const PlacedNode* movie = host.find("switcher-window-5");
    ASSERT_TRUE(movie && movie->node->contextMenu);
    EXPECT_TRUE(movie->node->contextMenu().items.empty()) << "a full-screen desktop's card shows no items";
    // The host goes back to the first block before the menu's parts are tried one by one.
    host.setRoot([&] { return block.body("block", 1); }, 700);

    const WindowMenuItem item = block.windowMenuItem(block.windows[0]);
    EXPECT_EQ(item.bundleID, std::nullopt);
    EXPECT_FALSE(item.isMinimized);
    // The same actions are taken from the block without a host or an open menu, so that each can
    // be called with chosen arguments.
    const WindowMenuActions actions = block.windowMenuActions();
    actions.onToggleFloat(1);
    actions.onSend(1, -1);
    EXPECT_EQ(floated, (std::vector<WindowNumber>{1}));
    EXPECT_EQ(sent, (std::vector<std::pair<WindowNumber, std::int64_t>>{{1, -1}}));
    EXPECT_TRUE(actions.displayTargets().empty());
    ASSERT_TRUE(actions.selection);
    EXPECT_EQ(actions.selection->fittingCount, 0);
    EXPECT_FALSE(actions.selection->showsArrange);
    actions.selection->onSelectAll();
    // 7 is floating and stays out, although the block holds it. The four ids are added with a
    // single notice to onSelectionChanged, as the counter shows next.
    EXPECT_EQ(scene.model.selection().ids(), (std::vector<std::uint32_t>{1, 2, 3, 4})) << "the tiled windows only";
    EXPECT_EQ(selections, 1);
    // Absent callbacks answer their neutral values.
    EXPECT_EQ(actions.ruleState("com.example", "x"), WindowRuleState{});
    EXPECT_FALSE(actions.canSendToScratchpad(1));
    EXPECT_FALSE(actions.selection->canGroupVerticalSplit(1));
    EXPECT_EQ(actions.stripMenu(1), std::nullopt);
    EXPECT_FALSE(actions.stripHeight);
    EXPECT_FALSE(actions.selection->groups);
}

TEST(DesktopBlock, TheRootKeepsEachBlocksFramesAndBoxesOutlinesItsGroupsAndEndsAReorderWhenTheStripsChange) {
    TextSystem text;
    SwitcherModel model;
    model.loadSnapshot(SwitcherSnapshot{{switcherMonitor(
        1, "AAAA1111-0000",
        {switcherDesktop(10, 1, {switcherWindow(1, "Mail"), switcherWindow(2, "Notes"), switcherWindow(3, "Maps")},
                         true)})}});
    model.lanes[10] = {SwitcherLane{"a", "A", {1, 2}, CenteringMode::alwaysCenter, std::nullopt},
                       SwitcherLane{"b", "B", {3}, CenteringMode::alwaysCenter, std::nullopt}};
    // Windows 1 and 2 are members of one group; 3 belongs to none, so one outline is expected.
    model.setGroupPresentation({{1, WindowGroups::Member{GroupID("g5"), 1, 2}}, {2, WindowGroups::Member{GroupID("g5"), 2, {}}}});
    SwitcherView view(model, "AAAA1111-0000");
    view.textSystem = &text;
    ViewHost host(text, [] { return 0.0; });
    // Set before the root: the checks below follow setRoot without a rebuild, so the frames and
    // boxes must reach the view during that first layout, and they come through this callback.
    host.onPreferences = [&](const ViewPreferences& found, bool initial) { return view.preferencesChanged(found, initial); };
    host.setRoot([&] { return view.body({900, 700}); }, 900);
    ASSERT_TRUE(view.cardBoxes.contains(10));
    EXPECT_EQ(view.cardBoxes.at(10).boxes.size(), 3u);
    // The view keeps one state for a block under a key made from the space id. It holds two strips
    // and three cards, matching the lanes set above.
    const DesktopBlockState& state = view.blockStates.at("desktop-10");
    EXPECT_EQ(state.laneFrames.size(), 2u);
    EXPECT_EQ(state.frames.size(), 3u);
    ASSERT_EQ(state.groupTileFrames.size(), 3u);
    EXPECT_EQ(state.groupTileFrames.at(1), state.frames.at(1)) << "at rest the laid-out frame is the card's";
    EXPECT_TRUE(host.find("switcher-group-outline-0")) << "the group of 1 and 2 is outlined over the cards";

    // A reorder of strip a is started by hand. The key has to name this display and space, as that
    // is how the drag belongs to the block under test.
    StripReorderPreview preview;
    preview.request.key = SpaceKey{"AAAA1111-0000", 10};
    preview.request.source = "a";
    model.setStripDrag(preview);
    // A rebuild with the strips unchanged must leave the reorder alone; this is the counterpart to
    // the check after the swap.
    host.rebuild();
    ASSERT_TRUE(model.stripDrag());
    // Both lanes are copied into the list before the assignment replaces the vector they are read
    // from, so the swap does not read what it has overwritten.
    model.lanes[10] = {model.lanes[10][1], model.lanes[10][0]};
    host.rebuild();
    EXPECT_FALSE(model.stripDrag()) << "another order of strips ends the reorder";
}

TEST(DesktopBlock, TheDestinationLabelNamesThePlaceAndTheMonitor) {
    struct Case {
        bool fullscreen;
        std::optional<std::int64_t> desktop;
        const char* label;
    };
    // Full-screen is decided first: with desktop 3 and the flag set the label still says
    // "Fullscreen". Without the flag a missing index gives "Other windows", and index 3 gives
    // "Desktop 3".
    for (const Case& c : {Case{true, std::nullopt, "Fullscreen, Monitor 2"}, Case{false, std::nullopt, "Other windows, Monitor 2"},
                          Case{false, 3, "Desktop 3, Monitor 2"}, Case{true, 3, "Fullscreen, Monitor 2"}}) {
        SwitcherTarget target;
        target.isFullscreen = c.fullscreen;
        target.desktopIndex = c.desktop;
        target.monitorIndex = 2;
        EXPECT_EQ(DesktopBlock::destinationLabel(target), c.label);
    }
}

}  // namespace
}  // namespace kestrune

namespace kestrune {
namespace {

/// The card presentation of two monitors: a desktop of two strips with a
/// group and a selected card, a desktop of two preview rows, a full-screen desktop, an
/// "Other" block, and the second monitor's empty desktops as chips.
TEST(DesktopBlock, TheCardPresentationLooksAsItDid) {
    SwitcherDesktop strips = switcherDesktop(
        10, 1,
        {switcherWindow(1, "Mail", "Inbox"), switcherWindow(2, "Notes", "Groceries"), switcherWindow(3, "Safari", "News")},
        true);
    // One window is made wider, so that the picture also holds a card of another proportion.
    strips.windows[0].width = 1400;
    SwitcherDesktop rows = switcherDesktop(20, 2, {switcherWindow(4, "Terminal", "zsh"), switcherWindow(5, "Xcode", "App")});
    rows.customName = "Build";
    SwitcherDesktop fullscreen = switcherDesktop(30, 0, {switcherWindow(6, "Keynote", "Talk")});
    fullscreen.isFullscreen = true;
    SwitcherMonitor first = switcherMonitor(1, "AAAA1111-0000", {strips, rows, fullscreen});
    // Windows on no desktop of the monitor make up its "Other" block.
    first.unplaced = {switcherWindow(7, "Finder", "Downloads")};
    SwitcherMonitor second = switcherMonitor(2, "BBBB2222-0000", {switcherDesktop(40, 3, {}), switcherDesktop(50, 4, {})});
    TextSystem text;
    SwitcherModel model;
    model.loadSnapshot(SwitcherSnapshot{{first, second}});
    // Desktop 10 has strips; desktop 20 has none and is laid out by the preview rows instead.
    // Windows 4 and 5 are in different rows, and two rows are what it takes to get the bands.
    model.lanes[10] = {SwitcherLane{"a", "Main", {1, 2}, CenteringMode::alwaysCenter, std::nullopt},
                       SwitcherLane{"b", "Side", {3}, CenteringMode::fillToEdges, CenteringMode::fillToEdges}};
    model.previewLaneRows = {{4, 0}, {5, 1}};
    model.setGroupPresentation(
        {{1, WindowGroups::Member{GroupID("g1"), 1, 2}}, {2, WindowGroups::Member{GroupID("g1"), 2, {}}}});
    model.setSelectedID(SwitcherItemID::window(2));
    SwitcherView view(model, "AAAA1111-0000");
    view.textSystem = &text;
    ViewHost host(text, [] { return 0.0; });
    // A fixed moment keeps whatever blinks by the wall clock the same in each run.
    host.wallClock = [] { return Caret::referenceDate; };
    host.onPreferences = [&](const ViewPreferences& found, bool initial) { return view.preferencesChanged(found, initial); };
    // 900 by 1000 points, drawn at scale 2, give a picture of 1800 by 2000 pixels.
    const Size size{900, 1000};
    host.setRoot([&] { return view.body(size); }, size.width);
    ViewSurface surface(size, 2);
    host.render(surface);
    expectLikeGolden(surface,
                     std::filesystem::path(testSourceDir()) / "tests/Kestrune/SwitcherView/golden/switcher-card-blocks@2x.png");
}

TEST(DesktopBlock, ACardsKeptLookDrawsAsTheLookBuiltAfresh) {
    // Cards' looks are kept from one rebuild to the next: after each change a
    // host that has kept them draws what a host building the card anew draws.
    SwitcherDesktop desktop = switcherDesktop(
        10, 1, {switcherWindow(1, "Mail", "Inbox"), switcherWindow(2, "Notes"), switcherWindow(3, "Safari", "News")},
        true);
    SwitcherModel model;
    model.loadSnapshot(SwitcherSnapshot{{switcherMonitor(1, "AAAA1111-0000", {desktop})}});
    TextSystem text;
    // Both hosts read this variable by reference, so moving it on advances them together and an
    // animation cannot stand at different points in the two.
    double now = 0;
    const Size size{700, 400};
    // A view with its host. The host's functions capture this object's address, so a Card has to
    // stay where it was made and must not be copied or moved.
    struct Card {
        SwitcherView view;
        ViewHost host;
        Card(SwitcherModel& model, const TextSystem& text, const double& now, Size size)
            : view(model, "AAAA1111-0000"), host(text, [&now] { return now; }) {
            view.textSystem = &text;
            // The caret blinks by this clock: both cards show it alike.
            host.wallClock = [] { return Caret::referenceDate; };
            // In place before setRoot, so that the view gets the frames of the first layout too.
            host.onPreferences = [this](const ViewPreferences& found, bool initial) {
                return view.preferencesChanged(found, initial);
            };
            host.setRoot([this, size] { return view.body(size); }, size.width);
        }
        std::vector<std::uint32_t> drawn(Size size) const {
            ViewSurface surface(size, 2);
            host.render(surface);
            return surface.pixels();
        }
    };
    Card kept(model, text, now, size);
    // Hands out a shared pointer on purpose: while the test holds it the look stays alive, so a
    // newly built look cannot have the same address by chance. Null means that the card is missing
    // or that its look is not a kept one.
    const auto keptLook = [&](WindowNumber window) -> std::shared_ptr<const ViewNode> {
        const PlacedNode* look = kept.host.find("switcher-window-" + std::to_string(window) + "-look");
        return look ? look->kept : nullptr;
    };
    // One build is not enough: a look is kept when a later build finds it unchanged, so the host
    // rebuilds once before the looks are read.
    kept.host.rebuild();
    const auto second = keptLook(2);
    const auto third = keptLook(3);
    ASSERT_TRUE(second && third) << "a look built again unchanged is kept";
    // The changes add up and are not undone between steps, so a later step also runs over the
    // state left by the earlier ones, such as the query still being set in jump mode.
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"a selection", [&] { model.setSelectedID(SwitcherItemID::window(2)); }},
        {"a search hit", [&] { model.setHighlighted({SwitcherItemID::window(2)}); }},
        {"a query that dims the rest", [&] { model.setQuery("no"); }},
        {"a multi-selection", [&] { model.replaceSelection({1, 2}); }},
        {"jump labels", [&] { model.setJumpLabels({{1, "A"}, {2, "Unavailable"}}); }},
        {"jump mode", [&] { model.setMode(SwitcherJump::Mode::jump); }},
        {"a window renamed", [&] {
             SwitcherSnapshot snapshot = model.snapshot();
             snapshot.monitors[0].desktops[0].windows[1].title = "Shopping";
             model.loadSnapshot(std::move(snapshot));
         }},
    };
    for (const auto& step : changes) {
        step.change();
        kept.host.rebuild();
        // The restyles of kept looks have eased to their end; a fresh card shows its looks at once.
        now += 10;
        // Made after the change and at the same moment of the clock, so it has no earlier look to
        // reuse or to ease from.
        Card fresh(model, text, now, size);
        // Compared inside EXPECT_TRUE so that a difference names the step and does not print two
        // whole pictures.
        EXPECT_TRUE(kept.drawn(size) == fresh.drawn(size)) << step.what;
        // Just the first step is checked for identity: going from no selection to window 2 touches
        // that card and leaves window 3 as it was.
        if (&step == &changes[0]) {
            EXPECT_NE(keptLook(2), second) << "the selected card's look is built again";
            EXPECT_EQ(keptLook(3), third) << "a card the selection did not reach keeps its look";
        }
    }
}

/// What a host's tree holds that a test or a user reaches, node by node:
/// ids, frames, accessibility, which handlers each has, its menu's titles.
std::string describedTree(const ViewHost& host, const PlacedNode& placed) {
    // Frames are written with the six decimals of std::to_string, so a shift smaller than that
    // does not show. Fills and colours are left out, which is why the tests compare pixels
    // besides.
    const ViewNode& node = *placed.node;
    std::string out = node.id + " " + std::to_string(placed.frame.minX()) + "," + std::to_string(placed.frame.minY()) +
                      " " + std::to_string(placed.frame.width()) + "x" + std::to_string(placed.frame.height());
    out += " [" + node.accessibility.identifier + "|" + node.accessibility.label + "|" + node.accessibility.value + "|" +
           std::to_string(node.accessibility.traits.size()) + "]";
    for (const auto& [name, action] : node.accessibilityActions) out += " action:" + name;
    // Handlers are noted as present or absent; two trees with equal text may still do different
    // things on a click, so the click and hover are tried separately.
    if (node.onTap) out += " tap";
    if (node.onHover) out += " hover";
    if (node.onMove) out += " move";
    if (node.onMenuOpen) out += " menu-open";
    if (node.drag) out += " drag:" + node.drag->spaceName;
    if (node.publishesBounds) out += " publishes:" + node.publishesBounds->first;
    // The menu is built here just to read its titles; no item is run.
    if (node.contextMenu)
        for (const ViewMenuItem& item : node.contextMenu().items) out += " item:" + item.title;
    out += "\n";
    // Parent first, then the children in the host's order, so equal texts mean the same nodes in
    // the same sequence.
    for (const PlacedNode& child : host.childrenOf(placed)) out += describedTree(host, child);
    return out;
}

TEST(DesktopBlock, ACardKeptWholeHoldsAndDoesWhatACardBuiltAfreshDoes) {
    // A card at rest is kept whole between rebuilds, its handlers reading the
    // block of the latest build: after each change its tree is what a host
    // building every card anew holds, and its click and hover still reach the model.
    SwitcherDesktop desktop = switcherDesktop(
        10, 1, {switcherWindow(1, "Mail", "Inbox"), switcherWindow(2, "Notes"), switcherWindow(3, "Safari", "News")},
        true);
    SwitcherModel model;
    model.loadSnapshot(SwitcherSnapshot{{switcherMonitor(1, "AAAA1111-0000", {desktop})}});
    // Dragging is allowed for the three windows at the start, so that a later step can take it
    // away from window 3 and the kept card has to follow.
    model.draggableWindowIDs = {1, 2, 3};
    std::vector<WindowNumber> committed;
    model.onCommit = [&](const SwitcherTarget& target) { committed.push_back(target.window.windowID); };
    std::vector<std::string> hovered;
    model.onWindowHover = [&](const SwitcherWindow& window, bool inside) {
        hovered.push_back(window.title + (inside ? " in" : " out"));
    };
    TextSystem text;
    const Size size{700, 400};
    struct Card {
        /// The host's clock: moved on, what eases shows as it ends.
        double now = 100;
        SwitcherView view;
        ViewHost host;
        // The clock function reads this Card's own now, so the kept host's time can be moved on
        // without touching the fresh host, which starts at 100.
        Card(SwitcherModel& model, const TextSystem& text, Size size)
            : view(model, "AAAA1111-0000"), host(text, [this] { return now; }) {
            view.textSystem = &text;
            host.wallClock = [] { return Caret::referenceDate; };
            host.onPreferences = [this](const ViewPreferences& found, bool initial) {
                return view.preferencesChanged(found, initial);
            };
            host.setRoot([this, size] { return view.body(size); }, size.width);
        }
    };
    Card kept(model, text, size);
    kept.host.rebuild();
    // Gives the address of the card's node. Equal addresses before and after a rebuild mean that
    // the node itself was reused and not built again with equal content.
    const auto cardNode = [&](WindowNumber window) {
        const PlacedNode* card = kept.host.find("switcher-window-" + std::to_string(window));
        return card ? card->node : nullptr;
    };
    const ViewNode* third = cardNode(3);
    ASSERT_TRUE(third);
    kept.host.rebuild();
    EXPECT_EQ(cardNode(3), third) << "a card built again unchanged is the one kept";
    // The steps run one after another on the same model. Between them they change the selection,
    // the desktop's name, the drag and float sets, a title, the query and the mode, and a kept
    // card must not miss one of these.
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"a selection", [&] { model.setSelectedID(SwitcherItemID::window(2)); }},
        {"the desktop selected", [&] { model.setSelectedID(SwitcherItemID::desktop(10)); }},
        {"a window again", [&] { model.setSelectedID(SwitcherItemID::window(2)); }},
        {"the desktop renamed", [&] {
             SwitcherSnapshot snapshot = model.snapshot();
             snapshot.monitors[0].desktops[0].customName = "Work";
             model.loadSnapshot(std::move(snapshot));
         }},
        {"a window no longer draggable", [&] { model.draggableWindowIDs = {1, 2}; }},
        {"a window floated", [&] { model.floatingIDs = {3}; }},
        {"a window renamed", [&] {
             SwitcherSnapshot snapshot = model.snapshot();
             snapshot.monitors[0].desktops[0].windows[2].title = "Shopping";
             model.loadSnapshot(std::move(snapshot));
         }},
        {"a query", [&] { model.setQuery("no"); }},
        {"jump mode", [&] { model.setMode(SwitcherJump::Mode::jump); }},
    };
    for (const auto& step : changes) {
        // Read before the change and used after it; the first step alone compares it, as the later
        // ones may well reach window 3.
        const ViewNode* before = cardNode(3);
        step.change();
        kept.host.rebuild();
        Card fresh(model, text, size);
        // The trees are compared before the clock moves, the pictures after it, because easing
        // shows in the pixels and the kept host is still on its way to the new look.
        EXPECT_EQ(describedTree(kept.host, kept.host.tree()), describedTree(fresh.host, fresh.host.tree())) << step.what;
        // What the tree does not tell, a fill or a colour, shows in the picture
        // once the kept host's restyling has eased to its end.
        kept.now += 10;
        const auto drawn = [&](const ViewHost& host) {
            ViewSurface surface(size, 1);
            host.render(surface);
            return surface.pixels();
        };
        EXPECT_TRUE(drawn(kept.host) == drawn(fresh.host)) << step.what;
        if (&step == &changes[0]) {
            EXPECT_EQ(cardNode(3), before) << "a card the selection did not reach is kept";
        }
    }

    // The kept card's click and hover reach the model with the window as it is now.
    model.setMode(SwitcherJump::Mode::search);
    // Query and floating set go back to empty, while the new title "Shopping" and the desktop's
    // name "Work" stay in the snapshot.
    model.setQuery("");
    model.floatingIDs = {};
    // Two rebuilds: the first takes in the restored state, the second finds the cards unchanged,
    // so the events below meet kept cards.
    kept.host.rebuild();
    kept.host.rebuild();
    const PlacedNode* card = kept.host.find("switcher-window-3");
    ASSERT_TRUE(card);
    const Point middle{card->frame.midX(), card->frame.midY()};
    kept.host.handle({PanelPointerEvent::Kind::moved, middle});
    ASSERT_FALSE(hovered.empty());
    // The handler answers with the title given by a later step, not with "News", which the card
    // had when the first tree was built.
    EXPECT_EQ(hovered.back(), "Shopping in");
    // Press and release at the same point make the click.
    kept.host.handle({PanelPointerEvent::Kind::leftDown, middle});
    kept.host.handle({PanelPointerEvent::Kind::leftUp, middle});
    EXPECT_EQ(committed, (std::vector<WindowNumber>{3}));

    // The header is kept too, and its buttons still act on the model.
    kept.host.rebuild();
    const PlacedNode* header = kept.host.find("switcher-desktop-10-header");
    ASSERT_TRUE(header);
    // Saved as an address to compare after one more rebuild; the text of the tree could not tell a
    // reused header from an equal new one.
    const ViewNode* headerBefore = header->node;
    kept.host.rebuild();
    header = kept.host.find("switcher-desktop-10-header");
    ASSERT_TRUE(header);
    EXPECT_EQ(header->node, headerBefore) << "a header built again unchanged is the one kept";
    const PlacedNode* rename = kept.host.find("switcher-desktop-10-rename");
    ASSERT_TRUE(rename);
    const Point button{rename->frame.midX(), rename->frame.midY()};
    kept.host.handle({PanelPointerEvent::Kind::leftDown, button});
    kept.host.handle({PanelPointerEvent::Kind::leftUp, button});
    EXPECT_EQ(model.editingSpaceID(), std::optional<SpaceId>(10));
    kept.host.rebuild();
    // A host that starts while the rename is already running must agree with the one that got
    // there by a click on the kept button.
    Card renaming(model, text, size);
    EXPECT_EQ(describedTree(kept.host, kept.host.tree()), describedTree(renaming.host, renaming.host.tree()));
}

TEST(DesktopBlock, ACardKeptAtANewSizeHoldsAndDrawsWhatACardBuiltAtThatSizeDoes) {
    // A resize gives every card a new size: a card whose tile takes its size
    // from its frame is kept across the sizes of one tile layout. At each
    // size, wider and narrower, titles cut and uncut, the kept host's tree
    // and picture are those of a host building every card anew.
    std::vector<SwitcherWindow> windows;
    // The windows are 630, 860, 1090, 1320 and 1550 wide, so the cards differ in width. The fourth
    // has no title, which puts a card without one among the rest.
    for (WindowNumber w = 1; w <= 5; ++w) {
        SwitcherWindow window =
            switcherWindow(w, "App " + std::to_string(w), w == 4 ? "" : "Document " + std::to_string(100 + w));
        window.width = 400 + 230 * static_cast<double>(w);
        windows.push_back(std::move(window));
    }
    SwitcherModel model;
    model.loadSnapshot(SwitcherSnapshot{{switcherMonitor(1, "AAAA1111-0000", {switcherDesktop(10, 1, windows, true)})}});
    model.draggableWindowIDs = {1, 2, 3, 4, 5};
    model.setSelectedID(SwitcherItemID::window(2));
    std::vector<WindowNumber> committed;
    model.onCommit = [&](const SwitcherTarget& target) { committed.push_back(target.window.windowID); };
    std::vector<std::string> hovered;
    model.onWindowHover = [&](const SwitcherWindow& window, bool inside) {
        hovered.push_back(window.appName + (inside ? " in" : " out"));
    };
    TextSystem text;
    struct Card {
        SwitcherView view;
        ViewHost host;
        Card(SwitcherModel& model, const TextSystem& text, const Size& size)
            : view(model, "AAAA1111-0000"), host(text, [] { return 100.0; }) {
            view.textSystem = &text;
            host.wallClock = [] { return Caret::referenceDate; };
            host.onPreferences = [this](const ViewPreferences& found, bool initial) {
                return view.preferencesChanged(found, initial);
            };
            // Here the size is captured by reference: the caller's variable has to outlive the
            // Card, and a change to it shows in the next build.
            host.setRoot([this, &size] { return view.body(size); }, size.width);
        }
        std::vector<std::uint32_t> drawn(Size size) const {
            ViewSurface surface(size, 2);
            host.render(surface);
            return surface.pixels();
        }
    };
    // Not const, because the loop changes it under the kept Card, whose root function reads it.
    Size size{900, 420};
    Card kept(model, text, size);
    kept.host.rebuild();
    const auto cardNode = [&](WindowNumber window) {
        const PlacedNode* card = kept.host.find("switcher-window-" + std::to_string(window));
        return card ? card->node : nullptr;
    };
    int keptAcross = 0;
    // The widths shrink from the first 900 down to 480 and then grow again beyond the start, with
    // fractions among them, so a card is kept in both directions and at frames off whole points.
    for (const double width : {873.4, 861.0, 840.25, 760.5, 700.0, 640.75, 566.3, 480.0, 520.6, 610.1, 905.7}) {
        std::map<WindowNumber, const ViewNode*> before;
        // Noted before setRoot, since setting the root builds the tree for the new width.
        for (WindowNumber w = 1; w <= 5; ++w) before[w] = cardNode(w);
        // The host's width follows the card's, as the panel's does.
        size.width = width;
        kept.host.setRoot([&] { return kept.view.body(size); }, width);
        // The fresh Card captures its size by reference, so it gets a constant that lasts until
        // the end of this pass and is not shared with the kept one.
        const Size fixed = size;
        Card fresh(model, text, fixed);
        EXPECT_EQ(describedTree(kept.host, kept.host.tree()), describedTree(fresh.host, fresh.host.tree())) << width;
        EXPECT_TRUE(kept.drawn(size) == fresh.drawn(size)) << width;
        // Adds one for a card whose node is the same as before the resize. The null test comes
        // first, so a card absent both times does not count as kept. 11 widths and 5 cards allow
        // at most 55.
        for (WindowNumber w = 1; w <= 5; ++w) keptAcross += before[w] && cardNode(w) == before[w];
    }
    EXPECT_GT(keptAcross, 5) << "cards framed at one tile layout are kept at its other sizes";

    // A card kept at a new size still takes its hover and click.
    const PlacedNode* card = kept.host.find("switcher-window-3");
    ASSERT_TRUE(card);
    // Taken from the card's frame at the last width, 905.7; a kept card must be hit where it lies
    // now and not where it was first laid out.
    const Point middle{card->frame.midX(), card->frame.midY()};
    kept.host.handle({PanelPointerEvent::Kind::moved, middle});
    ASSERT_FALSE(hovered.empty());
    // This callback records the app's name, and "App 3" shows that the event reached the third
    // window's card.
    EXPECT_EQ(hovered.back(), "App 3 in");
    kept.host.handle({PanelPointerEvent::Kind::leftDown, middle});
    kept.host.handle({PanelPointerEvent::Kind::leftUp, middle});
    EXPECT_EQ(committed, (std::vector<WindowNumber>{3}));
}

}  // namespace
}  // namespace kestrune
