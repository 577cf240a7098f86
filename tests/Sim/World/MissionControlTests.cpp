/*
 * Drives a simulated Mission Control and checks what the user, the window list and event taps see
 * of it. The OverviewWorld fixture decodes one JSON scenario, with extra sections spliced in, and
 * tests then open the overview and advance the clock before acting, because its shield and tree
 * appear some time after the opening. Closing, dragging windows or tiles, dock swipes and scripted
 * steps all act on that one World, and results are read from its state, its hazard counts or the
 * Graphics window list. System windows and refused scenario entries are covered with the same
 * scenario text.
 */
#include "tests/Sim/ScenarioOf.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "Sim/World/World.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kestrune::sim {
namespace {

// macOS 27, two displays: Desktops 1 and 2 on the first, 3 on the second.
// Editor's windows 10 and 11 are on Desktop 1; Notes (frontmost) has 20 on it.
std::string overviewScenario(const std::string& extra = "") {
    // The extra text goes in at the top level after the apps, before the closing brace, so a
    // caller's text has to begin with a comma, as in `, "script": [...]`.
    return R"({"format": 1, "os": {"major": 27},
      "displays": [
        {"id": 1, "uuid": "A", "frame": [0, 0, 1440, 900], "desktops": [1, 2], "current": 1},
        {"id": 2, "uuid": "B", "frame": [1440, 0, 1440, 900], "desktops": [3], "current": 3}],
      "apps": [
        {"pid": 501, "bundle": "com.example.editor", "name": "Editor", "windows": [
          {"id": 10, "frame": [100, 100, 400, 300], "spaces": [1]},
          {"id": 11, "frame": [600, 100, 400, 300], "spaces": [1]}]},
        {"pid": 502, "bundle": "com.example.notes", "name": "Notes", "windows": [
          {"id": 20, "frame": [100, 500, 300, 200], "spaces": [1]}]}])" +
           extra + "}";
}

// Starts with Notes frontmost. Activating it also lifts its window 20, so the app windows stack as
// 20, 10, 11. The base takes extra scenario text, which a derived fixture passes on, because the
// World is built from the text at once and cannot be given more sections later.
struct OverviewWorld : ::testing::Test {
    explicit OverviewWorld(const std::string& extra = "") : world(scenarioOf(overviewScenario(extra))) {
        world.activate(502);
        world.runUntilIdle();
    }
    // Opening is immediate, but the shield and the tree need time. Half a second is enough for
    // both, as the Escape test asserts after the same wait.
    void openAndList() {
        world.exposeAwake();
        world.advance(0.5);
    }
    bool open() const { return world.state().missionControlOpen; }
    // Posts one gesture event in the name of the host. Its fields are the same on each call except
    // for the phase, so a difference in outcome comes from the phase alone.
    void verticalSwipe(std::int64_t phase) {
        Event event;
        event.type = 29;
        event.location = {700, 400};
        event.integerFields[eventField::gestureEventType] = 30;
        event.integerFields[eventField::gestureHIDType] = 23;
        event.integerFields[eventField::gestureSwipeMotion] = 2;
        event.integerFields[eventField::gesturePhase] = phase;
        world.postEvent(host.pid(), EventTapLocation::session, event);
    }
    World world;
    // Declared after the World, and so built after it and destroyed before it, because the host
    // refers to the World.
    LocalHost host{world};
};

TEST_F(OverviewWorld, EscapeClosesMissionControlOrAppExposeAndIsConsumed) {
    for (bool appExpose : {false, true}) {
        if (appExpose) world.appExposeAwake(); else world.exposeAwake();
        world.advance(0.5);
        ASSERT_TRUE(world.shieldShown() && world.treePublished());
        world.keyDown(53);
        EXPECT_FALSE(open()) << appExpose;
        EXPECT_FALSE(world.shieldShown());
        EXPECT_FALSE(world.treePublished());
        // The release comes when the overview is already closed. It must still be swallowed, or
        // the focused app would get a key up with no key down before it.
        world.keyUp(53);
        EXPECT_TRUE(world.strayKeystrokes().empty()) << "the press and its release were the overview's";
    }
    // With the overview closed, Escape is the focused application's.
    world.keyDown(53);
    world.keyUp(53);
    // The press and the release each count, and both go to Notes, which the fixture made
    // frontmost.
    ASSERT_EQ(world.strayKeystrokes().size(), 2u);
    EXPECT_EQ(world.strayKeystrokes()[0].app, std::optional<Pid>(502));
}

TEST_F(OverviewWorld, AClickOnAWindowClosesItAndBringsThatWindowForwardOnNoneItStaysOpen) {
    openAndList();
    // This point lies outside the frames of all three app windows, so the click finds no window
    // and the overview stays.
    EXPECT_EQ(world.click({1300, 850}), std::nullopt);
    EXPECT_TRUE(open());
    EXPECT_TRUE(world.shieldShown());

    // The point is inside window 11's frame, which spans x 600 to 1000 and y 100 to 400. The click
    // has to move the front from Notes to Editor and give the key to 11 itself, not to Editor's
    // first window.
    EXPECT_EQ(world.click({700, 200}), std::optional<WindowNumber>(11));
    EXPECT_FALSE(open());
    EXPECT_FALSE(world.shieldShown());
    EXPECT_EQ(world.state().zOrder.front(), 11u);
    EXPECT_EQ(world.state().frontmost, std::optional<Pid>(501));
    EXPECT_EQ(world.keyWindow(), std::optional<WindowNumber>(11));
}

TEST_F(OverviewWorld, AWindowDraggedOntoADesktopTileMovesThereKeepingItsPlaceOnItsDisplay) {
    EXPECT_FALSE(world.missionControlDrag(10, 2)) << "only while the overview is open";
    openAndList();
    ASSERT_TRUE(world.missionControlDrag(10, 2));
    EXPECT_EQ(world.window(10).window->spaces, (std::vector<SpaceId>{2}));
    // Desktop 2 is on the window's own display, so the frame does not change at all.
    EXPECT_EQ(world.window(10).window->frame, (Rect{{100, 100}, {400, 300}}));
    // To another display's Desktop: it keeps its place relative to that display.
    ASSERT_TRUE(world.missionControlDrag(11, 3));
    EXPECT_EQ(world.window(11).window->spaces, (std::vector<SpaceId>{3}));
    // The second display starts at x 1440, so 600 becomes 2040; both displays start at y 0, so y
    // stays 100.
    EXPECT_EQ(world.window(11).window->frame, (Rect{{2040, 100}, {400, 300}}));
    // A container keeps the window; only its Desktop changes.
    const SpaceId container = world.createContainer();
    ASSERT_TRUE(world.addWindowToSpace(20, container, false));
    ASSERT_TRUE(world.missionControlDrag(20, 2));
    EXPECT_EQ(world.window(20).window->spaces, (std::vector<SpaceId>{container, 2}));
    EXPECT_FALSE(world.missionControlDrag(20, container)) << "a container has no tile";
    // An unknown window number is refused without any effect on the overview.
    EXPECT_FALSE(world.missionControlDrag(999, 2));
    EXPECT_TRUE(open()) << "a drag leaves the overview open";
}

// A tall display beside a wider, shorter one: a window nearly off the tall
// one's bottom-right corner would, at the same place on the other, show on
// neither display.
TEST(OverviewDrag, AWindowWhosePlaceLiesBeyondTheTargetDisplayComesOntoIt) {
    // Window 10 shows a single point of itself, in display A's bottom-right corner. Window 11
    // starts beyond both displays.
    World world(scenarioOf(R"({"format": 1, "os": {"major": 27},
      "displays": [
        {"id": 1, "uuid": "A", "frame": [0, 0, 900, 1440], "desktops": [1], "current": 1},
        {"id": 2, "uuid": "B", "frame": [900, 0, 1920, 1080], "desktops": [3], "current": 3}],
      "apps": [
        {"pid": 501, "bundle": "com.example.editor", "name": "Editor", "windows": [
          {"id": 10, "frame": [899, 1439, 900, 700], "spaces": [1]},
          {"id": 11, "frame": [2000, 2000, 400, 300], "spaces": [1]}]}]})"));
    world.runUntilIdle();
    world.exposeAwake();
    world.advance(0.5);
    ASSERT_TRUE(world.missionControlDrag(10, 3));
    EXPECT_EQ(world.window(10).window->spaces, (std::vector<SpaceId>{3}));
    // The plain shift by 900 gives (1799, 1439). The width still fits, as 1799 + 900 is 2699 and B
    // ends at 2820. The height does not, so y is pulled up to 1080 - 700, which is 380.
    EXPECT_EQ(world.window(10).window->frame, (Rect{{1799, 380}, {900, 700}})) << "whole, on B, as near its place as fits";
    // One off every display before the drag is left where the shift puts it.
    ASSERT_TRUE(world.missionControlDrag(11, 3));
    // Only the shift is applied: 2000 + 900 is 2900, with y unchanged, which is still off every
    // display.
    EXPECT_EQ(world.window(11).window->frame, (Rect{{2900, 2000}, {400, 300}}));
}

TEST(ScriptedOverview, TheScriptOpensDragsAndCloses) {
    World world(scenarioOf(overviewScenario(R"(, "script": [
        {"at": 1, "do": "mission-control", "op": "open"},
        {"at": 2, "do": "mission-control", "op": "drag", "window": 10, "space": 2},
        {"at": 3, "do": "mission-control", "op": "close"}])")));
    // The clock is read at 1.5, 2.5 and 3.5 seconds, halfway between the steps, so each check sees
    // the effect of exactly one more step.
    world.advance(1.5);
    EXPECT_TRUE(world.state().missionControlOpen);
    world.advance(1);
    EXPECT_EQ(world.window(10).window->spaces, (std::vector<SpaceId>{2}));
    EXPECT_TRUE(world.state().missionControlOpen);
    world.advance(1);
    EXPECT_FALSE(world.state().missionControlOpen);
}

TEST(ScriptedOverviewSteps, BadStepsAreRefusedWithTheirPlace) {
    // Decodes the shared scenario with one script step added and gives the error text, or an empty
    // string when the step is accepted.
    const auto refused = [](const std::string& step) {
        auto scenario = Scenario::decode(overviewScenario(R"(, "script": [)" + step + "]"), "t.json");
        return scenario ? std::string() : scenario.error().text();
    };
    EXPECT_EQ(refused(R"({"at": 1, "do": "mission-control", "op": "toggle"})"),
              R"(t.json: $.script[0].op: expected "open", "close", "drag" or "drag-tile")");
    // A drag without its target Space is refused, and so is an opening that names a window, a
    // field it has no use for.
    EXPECT_NE(refused(R"({"at": 1, "do": "mission-control", "op": "drag", "window": 10})"), "");
    EXPECT_NE(refused(R"({"at": 1, "do": "mission-control", "op": "open", "window": 10})"), "");
}

TEST_F(OverviewWorld, AVerticalDockSwipeReachingItsEndOpensMissionControl) {
    // Posted one after another, none of these phases opens the overview; phase 4 is the one that
    // does.
    for (std::int64_t phase : {1, 2, 8, 99, -1}) verticalSwipe(phase);
    EXPECT_FALSE(open());
    verticalSwipe(4);
    EXPECT_TRUE(open());
    verticalSwipe(4);
    EXPECT_TRUE(open()) << "a second swipe does not close it";
}

TEST_F(OverviewWorld, TheShieldListedOverALiveContainerOfAnAppWindowCountsOnceAnOpening) {
    const SpaceId container = world.createContainer();
    // A new container is not shown until its state says so, which is what the first check depends
    // on.
    ASSERT_TRUE(world.addWindowToSpace(10, container, true));
    // Hidden: not a hazard.
    openAndList();
    EXPECT_EQ(world.hazards("missionControlOverHostedWindows"), 0u);
    // Shown while the shield is listed: counted once, however often the picture changes.
    world.container(container)->shown = true;
    world.containerChanged();
    // Moving another window changes the picture again during the same opening, and must not raise
    // the count to 2.
    world.selfMove(11, Rect{{620, 100}, {400, 300}});
    EXPECT_EQ(world.hazards("missionControlOverHostedWindows"), 1u);
    // Escape ends this opening, so the next listing of the shield can be counted on its own.
    world.keyDown(53);
    world.keyUp(53);
    // Listed again over it: once more.
    openAndList();
    EXPECT_EQ(world.hazards("missionControlOverHostedWindows"), 2u);
    world.keyDown(53);
    world.keyUp(53);
    // The window handed back before the shield lists: none.
    ASSERT_TRUE(world.moveWindowToManagedSpace(10, 1));
    const SpaceId only[] = {container};
    // The container is still shown, but it no longer hosts window 10, so a third opening leaves
    // the count at 2.
    ASSERT_TRUE(world.removeWindowFromSpaces(10, only));
    openAndList();
    EXPECT_EQ(world.hazards("missionControlOverHostedWindows"), 2u);
}

// Gives the window numbers of a list in its own order. A missing or malformed list gives a single
// -1, which matches no expected list, so the test fails on a comparison instead of dereferencing
// nothing.
std::vector<std::int64_t> missionListed(Graphics& graphics, std::uint32_t options) {
    std::vector<std::int64_t> out;
    const auto list = graphics.windowList(options, 0);
    if (!list || !list->asArray()) return {-1};
    for (const auto& entry : *list->asArray()) out.push_back(*entry.asDictionary()->at("kCGWindowNumber").asInteger());
    return out;
}

struct SystemWindows : OverviewWorld {
    SystemWindows()
        : OverviewWorld(R"(, "systemWindows": [
            {"id": 900, "owner": "WindowManager", "pid": 88, "layer": 14, "frame": [0, 0, 1440, 120]},
            {"id": 901, "owner": "Control Center", "layer": 25, "frame": [1300, 0, 30, 24], "onScreen": false}])") {}
};

TEST_F(SystemWindows, AreListedByLayerAndCanBeWithdrawnOrAdded) {
    Graphics& graphics = host.graphics();
    // Higher layers come first: 901 at layer 25, 900 at 14, then the app windows with Notes in
    // front. The on-screen list leaves out 901, whose entry says it is not on screen.
    EXPECT_EQ(missionListed(graphics, 0), (std::vector<std::int64_t>{901, 900, 20, 10, 11}));
    EXPECT_EQ(missionListed(graphics, windowListOption::onScreenOnly), (std::vector<std::int64_t>{900, 20, 10, 11}));
    const auto one = graphics.windowList(windowListOption::includingWindow, 900);
    ASSERT_TRUE(one && one->asArray() && one->asArray()->size() == 1);
    const PlistDictionary& band = *one->asArray()->front().asDictionary();
    EXPECT_EQ(*band.at("kCGWindowOwnerName").asString(), "WindowManager");
    EXPECT_EQ(*band.at("kCGWindowOwnerPID").asInteger(), 88);
    EXPECT_EQ(*band.at("kCGWindowLayer").asInteger(), 14);
    // The bounds carry the height as a real number, although the scenario wrote it as an integer.
    EXPECT_EQ(*band.at("kCGWindowBounds").asDictionary()->at("Height").asReal(), 120);

    // Behind the shield, which is at layer 19.
    openAndList();
    EXPECT_EQ(missionListed(graphics, windowListOption::onScreenOnly).at(1), 900);

    EXPECT_TRUE(world.withdrawSystemWindow(900));
    // The window is gone after the first call, so withdrawing it again reports failure.
    EXPECT_FALSE(world.withdrawSystemWindow(900));
    EXPECT_EQ(world.systemWindows().size(), 1u);
    // Number 10 belongs to an Editor window. App and system windows share one set of numbers, and
    // a clash returns 0 and adds nothing.
    EXPECT_EQ(world.addSystemWindow(SystemWindowState{10, "Dock", 0, 20, {}, {}, 1, true}), 0u) << "number in use";
    // Passing 0 asks the World to choose a number. It must be above 901, the highest in use, even
    // though 900 has just been freed.
    const WindowNumber added = world.addSystemWindow(SystemWindowState{0, "Dock", 0, 20, {}, {}, 1, true});
    EXPECT_GT(added, 901u);
    EXPECT_EQ(world.systemWindows().back().id, added);
}

TEST(SystemWindowScenario, RefusesAnUnknownOwnerAndANumberAnAppWindowHas) {
    // Works like the script helper above, but for a single system window entry. The first check
    // shows that a valid entry passes, so the two refusals come from the owner and the number.
    const auto refused = [](const std::string& entry) {
        auto scenario = Scenario::decode(overviewScenario(R"(, "systemWindows": [)" + entry + "]"), "t.json");
        return scenario ? std::string() : scenario.error().text();
    };
    EXPECT_EQ(refused(R"({"id": 900, "owner": "WindowManager", "frame": [0, 0, 10, 10]})"), "");
    EXPECT_EQ(refused(R"({"id": 900, "owner": "Finder", "frame": [0, 0, 10, 10]})"),
              R"(t.json: $.systemWindows[0].owner: expected "Dock", "WindowManager", "Notification Center" or )"
              R"("Control Center")");
    EXPECT_EQ(refused(R"({"id": 10, "owner": "Dock", "frame": [0, 0, 10, 10]})"),
              "t.json: $.systemWindows[0].id: window number used twice");
}

}  // namespace
}  // namespace kestrune::sim

namespace kestrune::sim {
namespace {

TEST_F(OverviewWorld, ATileDragPassesTheTapsAlongTheRowAndReordersAtTheRelease) {
    std::vector<std::pair<std::uint32_t, Point>> seen;
    // The tap just listens and notes the type and place of the three left-button events, so it can
    // follow the drag without altering it.
    world.addTap(501, EventTapLocation::session, EventTapPlacement::tailAppend, EventTapOptions::listenOnly,
                 eventMaskBit(cgEventType::leftMouseDown) | eventMaskBit(cgEventType::leftMouseDragged) |
                     eventMaskBit(cgEventType::leftMouseUp),
                 [&](std::uint32_t type, const Event& event, auto) { seen.emplace_back(type, event.location); });
    EXPECT_FALSE(world.missionControlTileDrag(2, 0)) << "closed";
    openAndList();
    const DisplayState& display = world.state().displays.front();
    // Index 1 is the second tile. A tile is 0.12 × 1440 = 172.8 wide, so two tiles and the gap
    // take 361.6 and the row starts at 539.2. Adding one tile and the gap gives 728. The height is
    // 0.12 × 900 = 108.
    const Rect second = world.missionControlThumbnail(display, 1);
    // 0.12 of the display, 16 points apart, the row centred.
    EXPECT_NEAR(second.origin.x, 728, 1e-9);
    EXPECT_EQ(second.origin.y, 24);
    EXPECT_NEAR(second.size.width, 172.8, 1e-9);
    EXPECT_NEAR(second.size.height, 108, 1e-9);
    // The call starts a drag of Desktop 2's tile to position 0. The steps need simulated time, so
    // the clock is advanced before the events and the new order are checked.
    ASSERT_TRUE(world.missionControlTileDrag(2, 0));
    world.advance(2);
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front().first, cgEventType::leftMouseDown);
    EXPECT_EQ(seen.front().second, (Point{second.midX(), second.midY()}));
    // The target lies to the left, so the first step lowers x by 2 from the middle of the tile.
    EXPECT_NEAR(seen[1].second.x, second.midX() - 2, 1e-9) << "2 points a step";
    EXPECT_EQ(seen.back().first, cgEventType::leftMouseUp);
    EXPECT_EQ(world.state().displays.front().desktops.front().id, 2u);
}

TEST_F(OverviewWorld, AUserKeyPassesTheTapsFromNoProcessWithTheFunctionFlagOnArrows) {
    std::vector<Event> seen;
    world.addTap(501, EventTapLocation::hid, EventTapPlacement::tailAppend, EventTapOptions::listenOnly,
                 eventMaskBit(cgEventType::keyDown) | eventMaskBit(cgEventType::keyUp),
                 [&](std::uint32_t, const Event& event, auto) { seen.push_back(event); });
    world.pressKey(124, 0);
    // One pressKey gives both the press and the release, and the tap sees each of them.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].type, cgEventType::keyDown);
    EXPECT_EQ(seen[0].keyCode, 124);
    EXPECT_NE(seen[0].flags & 0x800000u, 0u);
    EXPECT_EQ(seen[0].integerField(41), 0);
    EXPECT_EQ(seen[1].type, cgEventType::keyUp);
    // Escape still closes the overview after the taps saw it.
    openAndList();
    world.pressKey(53, 0);
    EXPECT_FALSE(open());
    // The last event seen is the release of Escape: the overview consumes the key, yet the tap
    // still gets it.
    EXPECT_EQ(seen.back().keyCode, 53);
}

}  // namespace
}  // namespace kestrune::sim
