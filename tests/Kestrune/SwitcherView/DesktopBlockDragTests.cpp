/*
 * Tests dragging cards and whole strips in the switcher, at two levels. DragScene sends pointer
 * events through a real host and view, and its model callbacks write each outcome as a line of
 * text into calls, so a test compares what was committed as strings. LaneScene skips the host and
 * calls updateLaneDrag on strips with fixed frames, so its numbers can be worked out by hand. In
 * both, a drag lives partly in the model and partly in a block state that outlasts the single
 * block, so the tests check that a release or a cancel clears both. Where a test needs the state
 * in the middle of a drag, it holds the button and releases later with up.
 */
#include "Kestrune/SwitcherView/DesktopBlock.hpp"
#include "Kestrune/SwitcherView/SwitcherView.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
#include "Platform/Graphics/InputEvents.hpp"
#include "tests/Kestrune/Switcher/SwitcherModelFixture.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {
namespace {

using testing::switcherDesktop;
using testing::switcherMonitor;
using testing::switcherWindow;

// The monitor in the snapshot and the view must carry the same UUID. The lane drop recorder keeps
// its first four characters, hence AAAA in the expected lines.
constexpr const char* cardDragDisplay = "AAAA1111-0000";

/// One monitor: desktop 10 of two strips (a: 1 and 2, b: 3 and 4) over
/// desktop 20 of windows 5 and 6, in a card the root lays out, every window
/// draggable and both desktops reorderable.
struct DragScene {
    // The order of these members matters: the view is built from the model and the host from the
    // text system, and members are initialised in the order they are declared.
    TextSystem text;
    SwitcherModel model;
    SwitcherView view{model, cardDragDisplay};
    // The clock stands at 0, so no result here depends on elapsed time.
    ViewHost host{text, [] { return 0.0; }};
    std::vector<std::string> calls;
    // The callbacks read both flags when they are called, so a test may change them after the
    // scene is built.
    bool admits = true;
    bool canReorder = true;

    // The callbacks and the root closure capture this, so a scene has to stay where it was
    // constructed.
    DragScene() {
        model.loadSnapshot(SwitcherSnapshot{{switcherMonitor(
            1, cardDragDisplay,
            {switcherDesktop(10, 1,
                             {switcherWindow(1, "Mail"), switcherWindow(2, "Notes"), switcherWindow(3, "Maps"),
                              switcherWindow(4, "Music")},
                             true),
             switcherDesktop(20, 2, {switcherWindow(5, "Terminal"), switcherWindow(6, "Xcode")})})}});
        // Only desktop 10 gets strips. Desktop 20 has none, which makes its cards the plain case:
        // they are reordered or sent, and the chord does not pick up a strip there.
        model.lanes[10] = {SwitcherLane{"a", "A", {1, 2}, CenteringMode::alwaysCenter, std::nullopt},
                           SwitcherLane{"b", "B", {3, 4}, CenteringMode::alwaysCenter, std::nullopt}};
        model.draggableWindowIDs = {1, 2, 3, 4, 5, 6};
        model.reorderableSpaces = {10, 20};
        model.onCommit = [this](const SwitcherTarget& target) { calls.push_back("commit " + std::to_string(target.window.windowID)); };
        model.laneDropAdmission = [this](const std::string&, SpaceId, WindowNumber, const LaneLayout::Destination&,
                                         std::int64_t) {
            return admits ? LaneDropAdmission::allowed : LaneDropAdmission::refused;
        };
        model.onLaneDrop = [this](const std::string& uuid, SpaceId space, WindowNumber window,
                                  const LaneLayout::Destination& destination, std::int64_t) {
            calls.push_back("lane " + uuid.substr(0, 4) + " " + std::to_string(space) + " " + std::to_string(window) +
                            " " + describe(destination));
            return true;
        };
        model.onLaneRefused = [this](const std::string&, WindowNumber window, const LaneLayout::Destination& destination,
                                     std::int64_t) {
            calls.push_back("refused " + std::to_string(window) + " " + describe(destination));
        };
        // Records the windows sent and then the whole order asked for on the target desktop, such
        // as "send 1 to 20 order 5 1 6".
        model.onSendToDesktopBatch = [this](const std::vector<WindowNumber>& windows, SpaceId space, const std::vector<WindowNumber>& order) {
            std::string text = "send";
            for (WindowNumber w : windows) text += " " + std::to_string(w);
            text += " to " + std::to_string(space) + " order";
            for (WindowNumber w : order) text += " " + std::to_string(w);
            calls.push_back(text);
            return true;
        };
        // Asked about a strip's new place; a refusal leaves the strip drag running but without a
        // caret.
        model.canStripReorder = [this](const StripReorderRequest&, bool) { return canReorder; };
        model.onStripReorder = [this](const StripReorderRequest& request, bool dragged) {
            calls.push_back("strips " + request.source + " before " + request.before.value_or("end") +
                            (dragged ? " dragged" : ""));
            return true;
        };
        // The text system and the preference handler are set before the root, so the first build
        // already has them.
        view.textSystem = &text;
        host.onPreferences = [this](const ViewPreferences& found, bool initial) {
            return view.preferencesChanged(found, initial);
        };
        host.setRoot([this] { return view.body({900, 700}); }, 900);
    }

    // Gives a destination a short text for comparison: "into b at 0" for a slot in an existing
    // strip, "new before c" for a new strip, and "new before end" when no strip follows it.
    static std::string describe(const LaneLayout::Destination& destination) {
        if (const auto* lane = std::get_if<LaneLayout::ToLane>(&destination))
            return "into " + lane->lane.raw + " at " + std::to_string(lane->slot);
        if (const auto* fresh = std::get_if<LaneLayout::NewLane>(&destination))
            return "new before " + (fresh->before ? fresh->before->raw : std::string("end"));
        return "other";
    }
    // Returns the frame by value, so a test can keep where a card stood before the drag moves it.
    // A missing card fails the test but does not stop it, and yields an empty rectangle.
    Rect card(WindowNumber window) {
        const PlacedNode* found = host.find("switcher-window-" + std::to_string(window));
        EXPECT_TRUE(found) << window;
        return found ? found->frame : Rect{};
    }
    /// Presses at `from`, moves through each point, and releases at the last unless `release` is false.
    void drag(Point from, const std::vector<Point>& through, bool release = true) {
        host.handle({PanelPointerEvent::Kind::leftDown, from});
        // Each event then the commit point's rebuild, as a panel's host runs them.
        for (Point p : through) {
            host.handle({PanelPointerEvent::Kind::leftDragged, p});
            host.rebuild();
        }
        // With no points to move through, the release falls on the press point, which makes a
        // plain click.
        if (release) up(through.empty() ? from : through.back());
    }
    // Kept apart from drag so that a test can look at the held state first. The rebuild lets the
    // tree drop what was shown only during the drag.
    void up(Point at) {
        host.handle({PanelPointerEvent::Kind::leftUp, at});
        host.rebuild();
    }
    // Reads the state kept for desktop 10; the map lives in the view, so it survives the rebuilds
    // between events.
    const DesktopBlockState& state() { return view.blockStates.at("desktop-10"); }
};

Point cardCentre(const Rect& r) { return {r.midX(), r.midY()}; }

// Uses window 5 on the desktop without strips, so only the click threshold and the card's own
// movement are in play.
TEST(DesktopBlockDrag, AShortMoveIsAClickAndALongOneDragsTheCardAlong) {
    DragScene scene;
    const Point start = cardCentre(scene.card(5));
    scene.drag(start, {{start.x + 5, start.y}});
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"commit 5"})) << "less than 8 points is a click";
    // Emptied so that the last expectation sees only what the second, longer drag records.
    scene.calls.clear();

    int hovers = 0;
    // Counts only the pointer leaving window 5; entering it or touching other cards does not add
    // to the number.
    scene.model.onWindowHover = [&](const SwitcherWindow& window, bool inside) {
        if (window.windowID == 5 && !inside) ++hovers;
    };
    scene.drag(start, {{start.x + 20, start.y + 2}}, false);
    ASSERT_EQ(scene.model.draggingID(), std::optional<WindowNumber>(5));
    EXPECT_TRUE(scene.view.dragActive);
    EXPECT_EQ(hovers, 1) << "the hover preview ends as the drag starts";
    const DesktopBlockState& state = scene.view.blockStates.at("desktop-20");
    // The frozen frames stay where the drag began; the live one follows the card.
    EXPECT_EQ(state.frozenFrames.at(6), state.frames.at(6));
    // The live frame is the frozen one shifted by the drag offset of 20 and 2, so hit tests
    // against frozen frames do not chase the moving card.
    EXPECT_EQ(state.frozenFrames.at(5).offsetBy(20, 2), state.frames.at(5));
    // The card moves with the pointer from where the drag started, lifted.
    EXPECT_EQ(state.dragOffset, (Size{20, 2}));
    const PlacedNode* lifted = scene.host.find("switcher-window-5");
    ASSERT_TRUE(lifted);
    EXPECT_EQ(lifted->node->offsetX, 20);
    EXPECT_EQ(lifted->node->scale, 1.03);
    scene.up({start.x + 20, start.y + 2});
    EXPECT_FALSE(scene.model.draggingID());
    EXPECT_FALSE(scene.view.dragActive);
    // The streamed front() is evaluated only when the expectation fails, which is when calls has
    // an entry to show.
    EXPECT_TRUE(scene.calls.empty()) << "dropped where the order does not change: " << scene.calls.front();
}

TEST(DesktopBlockDrag, ACardDroppedOnAnotherDesktopIsSentThereBeforeTheCardUnderIt) {
    DragScene scene;
    const Rect six = scene.card(6);
    const Point start = cardCentre(scene.card(1));
    // The first point, 10 right and 10 down, is about 14 points away and passes the 8-point
    // threshold, so the drag is under way before the second point reaches the target. That point
    // lies 4 points inside card 6's left edge, left of its centre, so the card lands before 6.
    scene.drag(start, {{start.x + 10, start.y + 10}, {six.minX() + 4, six.midY()}}, false);
    EXPECT_EQ(scene.model.dropTargetSpaceID(), std::optional<SpaceId>(20));
    EXPECT_EQ(scene.model.dropBeforeID(), std::optional<WindowNumber>(6));
    EXPECT_TRUE(scene.host.find("switcher-desktop-20-drop")) << "the target fills its drop frame";
    scene.up({six.minX() + 4, six.midY()});
    // Desktop 20 held 5 and 6; window 1 goes in ahead of 6, which gives 5 1 6.
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"send 1 to 20 order 5 1 6"}));
    EXPECT_FALSE(scene.model.dropTargetSpaceID());
    EXPECT_FALSE(scene.model.dropBeforeID());

    // A desktop whose send would split a group is no target, yet the release
    // still sends there, to its end: the before found in the own desktop is not passed.
    DragScene refused;
    // Says yes for whatever windows are dragged, so desktop 20 cannot become the highlighted
    // target and is remembered as refused instead.
    refused.model.sendSplitsGroup = [](const std::vector<WindowNumber>&) { return true; };
    const Rect target = refused.card(6);
    const Point from = cardCentre(refused.card(2));
    refused.drag(from, {{from.x + 10, from.y + 10}, {target.minX() + 4, target.midY()}}, false);
    EXPECT_FALSE(refused.model.dropTargetSpaceID());
    EXPECT_EQ(refused.state().refusedDesktop, std::optional<SpaceId>(20));
    refused.up({target.minX() + 4, target.midY()});
    EXPECT_EQ(refused.calls, (std::vector<std::string>{"send 2 to 20 order 5 6 2"}));
    EXPECT_FALSE(refused.state().refusedDesktop);
}

TEST(DesktopBlockDrag, AStripCardDroppedInItsDesktopGoesThroughTheLaneDrop) {
    // Before the other card of strip b: admitted, the lane drop carries its slot.
    DragScene scene;
    const Rect three = scene.card(3);
    const Point start = cardCentre(scene.card(1));
    // Three points inside card 3's left edge is before the first card of strip b, so the slot is
    // 0.
    scene.drag(start, {{start.x + 10, start.y + 10}, {three.minX() + 3, three.midY()}});
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"lane AAAA 10 1 into b at 0"}));

    // Refused: the refusal is told, nothing dropped.
    DragScene refused;
    refused.admits = false;
    const Rect four = refused.card(4);
    const Point from = cardCentre(refused.card(2));
    // Two points inside card 4's right edge is past both cards of strip b, which makes the slot 2.
    refused.drag(from, {{from.x + 10, from.y + 10}, {four.maxX() - 2, four.midY()}}, false);
    EXPECT_FALSE(refused.state().laneDrop);
    ASSERT_TRUE(refused.state().laneRefusal);
    // The model hears of the refusal on release, not while the card is held over the strip.
    refused.up({four.maxX() - 2, four.midY()});
    EXPECT_EQ(refused.calls, (std::vector<std::string>{"refused 2 into b at 2"}));
    EXPECT_FALSE(refused.state().laneRefusal) << "the release clears the refusal";

    // Just below the last strip (short of the next desktop): a new strip at the end, its gap and cue shown while held.
    DragScene below;
    const Rect last = below.card(4);
    const Point grab = cardCentre(below.card(1));
    // The frame of card 4 was read before the drag. Three points under it leaves the last strip
    // yet stays clear of desktop 20, which would otherwise take the card as a send.
    below.drag(grab, {{grab.x, grab.y + 10}, {grab.x, last.maxY() + 3}}, false);
    ASSERT_TRUE(below.state().laneDrop);
    EXPECT_TRUE(std::holds_alternative<MinimapLanes::NewLane>(*below.state().laneDrop));
    ASSERT_TRUE(below.state().lanePreview);
    // The strips are rows 0 and 1, so row 2 means after the last one.
    EXPECT_EQ(below.state().lanePreview->beforeRow, 2);
    EXPECT_EQ(below.state().lanePreview->height, 16);
    EXPECT_TRUE(below.host.find("switcher-desktop-10-lane-cue"));
    const PlacedNode* shrunk = below.host.find("switcher-window-1");
    ASSERT_TRUE(shrunk);
    // An ordinary lifted card is drawn at 1.03; the smaller scale applies while the landing place
    // is a new strip.
    EXPECT_EQ(shrunk->node->scale, 0.82) << "over a new strip's gap";
    below.up({grab.x, last.maxY() + 3});
    EXPECT_EQ(below.calls, (std::vector<std::string>{"lane AAAA 10 1 new before end"}));
    EXPECT_FALSE(below.state().lanePreview);
    EXPECT_FALSE(below.host.find("switcher-desktop-10-lane-cue"));
}

TEST(DesktopBlockDrag, TheChordDragsTheWholeStripWithItsCaret) {
    DragScene scene;
    // The modifiers are put on the model directly, since the pointer events sent here carry none.
    // They have to be set before the press that starts the drag.
    scene.model.mouseDownModifiers = modifierFlag::command | modifierFlag::option;
    const Rect four = scene.card(4);
    const Point start = cardCentre(scene.card(1));
    // The pointer moves straight down from strip a to 2 points below strip b, so the only place
    // left for strip a is the end.
    scene.drag(start, {{start.x, start.y + 10}, {start.x, four.maxY() + 2}}, false);
    EXPECT_FALSE(scene.model.draggingID()) << "a strip drag drags no card";
    ASSERT_TRUE(scene.model.stripDrag());
    EXPECT_EQ(scene.model.stripDrag()->request.source, "a");
    EXPECT_EQ(scene.model.stripDrag()->request.before, std::nullopt) << "to the end";
    ASSERT_TRUE(scene.model.stripDrag()->caretY);
    EXPECT_GT(scene.model.stripDrag()->offset, 0);
    const PlacedNode* caret = scene.host.find("switcher-desktop-10-strip-insertion");
    ASSERT_TRUE(caret);
    // The caret is drawn above the strips, so it must let pointer hits through to what lies under
    // it.
    EXPECT_FALSE(caret->node->allowsHitTesting);
    EXPECT_EQ(caret->node->zIndex, 4);
    const PlacedNode* moved = scene.host.find("switcher-desktop-10-strip-a");
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->node->opacity, 0.85);
    scene.up({start.x, four.maxY() + 2});
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"strips a before end dragged"}));
    EXPECT_FALSE(scene.model.stripDrag());
    EXPECT_FALSE(scene.state().stripDragSnapshot);

    // Refused by the model: no caret, nothing committed; the state still clears.
    DragScene refused;
    // The drag itself still starts and is tracked in the model; the refusal shows as a missing
    // caret position and an empty commit list.
    refused.canReorder = false;
    refused.model.mouseDownModifiers = modifierFlag::command | modifierFlag::option;
    const Point from = cardCentre(refused.card(1));
    refused.drag(from, {{from.x, from.y + 10}, {from.x, refused.card(4).maxY() + 2}}, false);
    ASSERT_TRUE(refused.model.stripDrag());
    EXPECT_FALSE(refused.model.stripDrag()->caretY);
    refused.up({from.x, refused.card(4).maxY() + 2});
    EXPECT_TRUE(refused.calls.empty());
    EXPECT_FALSE(refused.model.stripDrag());

    // A chord drag on a desktop of no strips is a card drag.
    DragScene plain;
    plain.model.mouseDownModifiers = modifierFlag::command | modifierFlag::option;
    const Point five = cardCentre(plain.card(5));
    plain.drag(five, {{five.x + 20, five.y}}, false);
    EXPECT_EQ(plain.model.draggingID(), std::optional<WindowNumber>(5));
    EXPECT_FALSE(plain.model.stripDrag());
}

TEST(DesktopBlockDrag, ADragEndsWithoutCommittingWhenThePressWasEndedOrTheStripsChange) {
    DragScene scene;
    const Rect three = scene.card(3);
    const Point start = cardCentre(scene.card(1));
    scene.drag(start, {{start.x + 10, start.y + 10}, {three.minX() + 3, three.midY()}}, false);
    ASSERT_TRUE(scene.model.draggingID());
    // Another window joins strip b: the frozen strips no longer hold, the drag ends.
    scene.model.lanes[10][1].windowIDs.push_back(9);
    // Window 9 is in no snapshot; the changed list of IDs is enough to end the drag, because slots
    // worked out on the frozen strips would no longer match the model's.
    scene.host.rebuild();
    EXPECT_FALSE(scene.model.draggingID());
    // The model's publish rebuilds again: the block hears the drag gone and resets.
    scene.host.rebuild();
    EXPECT_FALSE(scene.view.dragActive);
    EXPECT_TRUE(scene.state().frozenLanes.empty());
    // The button is still down when the drag is cancelled, so its release arrives late and must
    // count neither as a drop nor as a click on card 1.
    scene.up({three.minX() + 3, three.midY()});
    EXPECT_TRUE(scene.calls.empty());

    // A strip drag of a press the model already ended commits nothing but clears.
    DragScene ended;
    ended.model.mouseDownModifiers = modifierFlag::command | modifierFlag::option;
    const Point from = cardCentre(ended.card(1));
    ended.drag(from, {{from.x, from.y + 10}, {from.x, ended.card(4).maxY() + 2}}, false);
    ASSERT_TRUE(ended.model.stripDrag());
    // Set by hand while the strip drag is still in the model, so the release has a drag to clear
    // but no right to commit it.
    ended.model.dragEndedForPress = true;
    ended.up({from.x, ended.card(4).maxY() + 2});
    EXPECT_TRUE(ended.calls.empty());
    EXPECT_FALSE(ended.model.stripDrag());
    EXPECT_FALSE(ended.state().stripDragSnapshot);
}

/// A block of frozen strips driven through its lane drop directly: three
/// strips 40 high, 10 apart, cards 100 wide at x 0 and 110.
struct LaneScene {
    SwitcherModel model;
    std::map<SpaceId, Rect> drops;
    std::map<SpaceId, BlockBoxes> boxes;
    bool dragActive = true;
    DesktopBlockState state;
    // Each destination the block asked admission for, in order. An empty list shows that the block
    // decided without asking.
    std::vector<LaneLayout::Destination> asked;

    explicit LaneScene(bool vertical = false) {
        model.loadSnapshot(SwitcherSnapshot{{switcherMonitor(
            1, cardDragDisplay,
            {switcherDesktop(10, 1, {switcherWindow(1), switcherWindow(2), switcherWindow(3), switcherWindow(4)}, true)})}});
        model.lanes[10] = {SwitcherLane{"a", "A", {1, 2}, CenteringMode::alwaysCenter, std::nullopt},
                           SwitcherLane{"b", "B", {3}, CenteringMode::alwaysCenter, std::nullopt},
                           SwitcherLane{"c", "C", {4}, CenteringMode::alwaysCenter, std::nullopt}};
        // Admits whatever it is asked, so a test that finds no drop knows the block itself turned
        // it down.
        model.laneDropAdmission = [this](const std::string&, SpaceId, WindowNumber,
                                         const LaneLayout::Destination& destination, std::int64_t) {
            asked.push_back(destination);
            return LaneDropAdmission::allowed;
        };
        // The frozen strips and frames are filled in by hand in place of a drag's start. Strip a
        // covers y 0 to 40, b 50 to 90 and c 100 to 140, so 40 to 50 and 90 to 100 are the gaps
        // where a new strip can go.
        state.frozenLanes = model.lanes[10];
        state.frozenLaneFrames = {{"a", {0, 0, 400, 40}}, {"b", {0, 50, 400, 40}}, {"c", {0, 100, 400, 40}}};
        state.frozenFrames = {{1, {0, 0, 100, 40}}, {2, {110, 0, 100, 40}}, {3, {0, 50, 100, 40}}, {4, {0, 100, 100, 40}}};
        if (vertical) {
            // One column: strip a's two cards one above the other, the strips below.
            state.frozenLaneFrames = {{"a", {0, 0, 100, 90}}, {"b", {0, 100, 100, 40}}, {"c", {0, 150, 100, 40}}};
            state.frozenFrames = {{1, {0, 0, 100, 40}}, {2, {0, 50, 100, 40}}, {3, {0, 100, 100, 40}}, {4, {0, 150, 100, 40}}};
        }
        // The live frames start equal to the frozen ones, as no card has moved yet.
        state.frames = state.frozenFrames;
        state.selfCardFrame = {20, 20, 400, 140};
        // Window 1 is the dragged card unless a test sets another one before it updates the drag.
        model.setDraggingWindow(1);
    }
    // Makes a new block over the same state at each call, so two updates through separate blocks
    // continue one drag. The vertical flag has to match the one given to the constructor, which
    // chose the frames.
    DesktopBlock block(bool vertical = false) {
        DesktopBlock made{model, drops, boxes, dragActive};
        made.spaceID = 10;
        made.displayUUID = cardDragDisplay;
        made.windows = model.snapshot().monitors[0].desktops[0].windows;
        made.vertical = vertical;
        made.state = &state;
        return made;
    }
};

TEST(DesktopBlockDrag, TheLaneDropDecidesOnTheFrozenStrips) {
    // Card 3 has its centre at x 50. In strip b, x 150 is right of it and gives slot 1, while x 20
    // gives slot 0. Height 95 lies in the gap between b and c, and 150 is below c's bottom edge at
    // 140.
    struct Case {
        const char* name;
        Point at;
        double travel;
        std::string destination;
    };
    // Window 1 of strip a (its card at x 0 to 100), dragged by the pointer.
    for (const Case& c : {Case{"into strip b after its card", {150, 70}, 20, "into b at 1"},
                          Case{"into strip b before its card", {20, 70}, 20, "into b at 0"},
                          Case{"between strips b and c", {50, 95}, 20, "new before c"},
                          Case{"below the last strip", {50, 150}, 20, "new before end"}}) {
        LaneScene scene;
        const DesktopBlock block = scene.block();
        // The offset is taken from card 1's centre at x 50, as if it had been pressed there: a
        // pointer at 150 has moved 100.
        block.updateLaneDrag(1, c.at, {c.at.x - 50, 0}, c.travel);
        ASSERT_EQ(scene.asked.size(), 1u) << c.name;
        EXPECT_EQ(DragScene::describe(scene.asked[0]), c.destination) << c.name;
        ASSERT_TRUE(scene.state.laneDestination) << c.name;
    }

    LaneScene below;
    below.block().updateLaneDrag(1, {50, 150}, {0, 0}, 20);
    ASSERT_TRUE(below.state.lanePreview);
    // Three strips take rows 0 to 2, so 3 is the end; the gap starts at strip c's bottom, 100 plus
    // 40.
    EXPECT_EQ(below.state.lanePreview->beforeRow, 3);
    EXPECT_EQ(below.state.lanePreview->minY, 140) << "the gap under the last strip";
    // Back into a strip: the gap goes at once.
    below.block().updateLaneDrag(1, {150, 70}, {100, 0}, 20);
    EXPECT_FALSE(below.state.lanePreview);
    EXPECT_EQ(below.model.dropBeforeID(), std::nullopt) << "after the last card of strip b";

    // Outside the strip area's width, or without admission: no drop; a refused new strip is an attempt too.
    LaneScene outside;
    // The strips start at x 0, so -5 is outside them although the height falls in strip b. The
    // block stops before it asks for admission.
    outside.block().updateLaneDrag(1, {-5, 70}, {0, 0}, 20);
    EXPECT_FALSE(outside.state.laneDrop);
    EXPECT_TRUE(outside.asked.empty());
    LaneScene unasked;
    // With no admission callback set, the block treats the place as refused and keeps it as the
    // attempt.
    unasked.model.laneDropAdmission = nullptr;
    unasked.block().updateLaneDrag(1, {50, 150}, {0, 0}, 20);
    EXPECT_FALSE(unasked.state.laneDrop);
    ASSERT_TRUE(unasked.state.laneRefusal);
    EXPECT_EQ(unasked.state.laneAttempt, unasked.state.laneRefusal);
}

TEST(DesktopBlockDrag, ASelectionOfSeveralOnlyReordersItsOwnStrip) {
    LaneScene scene;
    // Window 1 is dragged while 1 and 2 are both selected, and both belong to strip a.
    scene.model.replaceSelection({1, 2});
    scene.block().updateLaneDrag(1, {150, 70}, {100, 0}, 20);
    EXPECT_FALSE(scene.state.laneDrop) << "another strip: nothing";
    scene.block().updateLaneDrag(1, {50, 150}, {0, 0}, 20);
    EXPECT_FALSE(scene.state.laneDrop) << "a new strip: nothing";
    EXPECT_TRUE(scene.asked.empty());
    // Height 20 is in strip a, and x 200 is right of card 2's centre at 160. Window 1 therefore
    // lands behind card 2, at slot 1 of strip 0.
    scene.block().updateLaneDrag(1, {200, 20}, {150, 0}, 0);
    ASSERT_TRUE(scene.state.laneDrop);
    EXPECT_EQ(std::get<MinimapLanes::Lane>(*scene.state.laneDrop), (MinimapLanes::Lane{0, 1}));
    EXPECT_FALSE(scene.state.laneDestination) << "a plain reorder, asked of no one";
    EXPECT_TRUE(scene.asked.empty());
}

TEST(DesktopBlockDrag, AVerticalBlockPlacesTheSlotByHeight) {
    // Window 3 of strip b dragged into strip a of one column: over card 2's lower half lands after it.
    LaneScene scene(true);
    scene.model.setDraggingWindow(3);
    // Height 85 is below card 2's centre at 70, so the slot follows both cards. The x of 50 is the
    // centre of the column and favours neither side.
    scene.block(true).updateLaneDrag(3, {50, 85}, {0, 0}, 0);
    ASSERT_EQ(scene.asked.size(), 1u);
    EXPECT_EQ(DragScene::describe(scene.asked[0]), "into a at 2");
    LaneScene upper(true);
    upper.model.setDraggingWindow(3);
    // Height 10 is above card 1's centre at 20, which puts the slot ahead of both cards.
    upper.block(true).updateLaneDrag(3, {50, 10}, {0, 0}, 0);
    ASSERT_EQ(upper.asked.size(), 1u);
    EXPECT_EQ(DragScene::describe(upper.asked[0]), "into a at 0");
}

TEST(DesktopBlockDrag, TheDropMarkerStandsBeforeTheLandingCardOrAlongALoneCardsStrip) {
    LaneScene scene;
    const DesktopBlock block = scene.block();
    block.updateLaneDrag(1, {20, 70}, {-30, 0}, 20);
    ASSERT_TRUE(block.showsDropMarker());
    // The bar starts 4 points left of card 3's edge at x 0 and takes the card's top and height.
    EXPECT_EQ(block.dropMarkerRect(), (Rect{-4, 50, 2.5, 40})) << "before card 3";
    // Window 4 alone in strip c, dragged within it: the bar runs along the strip's leading edge.
    LaneScene alone;
    alone.model.setDraggingWindow(4);
    const DesktopBlock own = alone.block();
    // With window 4 being dragged, strip c has no other card to stand before, so the marker takes
    // the strip's own frame and starts at x 0 instead of -4.
    own.updateLaneDrag(4, {60, 120}, {10, 0}, 0);
    ASSERT_TRUE(alone.state.laneDrop);
    EXPECT_EQ(own.dropMarkerRect(), (Rect{0, 100, 2.5, 40}));
}

/// The scene's card at a size a picture keeps small.
void showDragSceneSmall(DragScene& scene) {
    // Replaces the 900-wide root of the constructor. The rebuild has to come before any card is
    // looked up, or the frames would belong to the old size.
    scene.host.setRoot([&scene] { return scene.view.body({640, 440}); }, 640);
    scene.host.rebuild();
}

TEST(DesktopBlockDrag, PicturesOfAStripDragAndOfACardOverANewStripsGap) {
    // Three strips; the first dragged with the chord over the second: dimmed, moved, the caret before the third.
    DragScene strips;
    strips.model.lanes[10] = {SwitcherLane{"a", "A", {1}, CenteringMode::alwaysCenter, std::nullopt},
                              SwitcherLane{"b", "B", {2, 3}, CenteringMode::alwaysCenter, std::nullopt},
                              SwitcherLane{"c", "C", {4}, CenteringMode::alwaysCenter, std::nullopt}};
    // Called after the strips are replaced, so its rebuild also lays out the three new strips that
    // the card positions are read from.
    showDragSceneSmall(strips);
    strips.model.mouseDownModifiers = modifierFlag::command | modifierFlag::option;
    const Point start = cardCentre(strips.card(1));
    // Six points below the middle of strip b's cards is past that strip's centre, so strip a would
    // land between b and c.
    strips.drag(start, {{start.x, start.y + 10}, {start.x, strips.card(2).midY() + 6}}, false);
    ASSERT_TRUE(strips.model.stripDrag());
    EXPECT_EQ(strips.model.stripDrag()->request.before, std::optional<std::string>("c"));
    ASSERT_TRUE(strips.model.stripDrag()->caretY);
    // Drawn at a scale of 2, in step with the @2x golden. The assertions before it stop the test
    // if the drag never reached the state to be pictured.
    ViewSurface stripPicture({640, 440}, 2);
    strips.host.render(stripPicture);
    expectLikeGolden(stripPicture, std::filesystem::path(testSourceDir()) /
                                       "tests/Kestrune/SwitcherView/golden/switcher-strip-drag@2x.png");

    // A card held just under the last strip: the gap with its cue, the card lifted at 0.82.
    DragScene gap;
    showDragSceneSmall(gap);
    const Point grab = cardCentre(gap.card(1));
    gap.drag(grab, {{grab.x, grab.y + 10}, {grab.x, gap.card(4).maxY() + 3}}, false);
    ASSERT_TRUE(gap.state().lanePreview);
    // Checks for the separate lifted node of the card before drawing, so that a missing one is
    // reported by name and not as a picture difference.
    ASSERT_TRUE(gap.host.find("switcher-window-1-lifted"));
    ViewSurface gapPicture({640, 440}, 2);
    gap.host.render(gapPicture);
    expectLikeGolden(gapPicture, std::filesystem::path(testSourceDir()) /
                                     "tests/Kestrune/SwitcherView/golden/switcher-card-strip-gap@2x.png");
}

}  // namespace
}  // namespace kestrune
