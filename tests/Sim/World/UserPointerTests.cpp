/*
 * Plays clicks, drags and scrolls into a simulated world and checks what the application under the
 * pointer receives, which buttons and keys stay held and which window comes forward. The tests
 * that run a world build it from scenario text, move its clock or run it until idle, then read its
 * record of received mouse events. Monitors and taps on a host show the modifier flags the events
 * carry, or swallow a press. The last test only decodes steps and looks at whether they are
 * accepted.
 */
#include "tests/Sim/ScenarioOf.hpp"
#include "Sim/Host/LocalHost.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

// The user's clicks, drags and scrolls as scripts and the command line give
// them, as the application under the pointer receives them.

namespace kestrune::sim {
namespace {

// The script is the inside of a JSON array: steps parted by commas, without the brackets. An empty
// one leaves the key out altogether. The window covers 100 to 900 across and 100 to 700 down, so
// the points the tests click and drag at lie inside it.
std::string pointerScenario(const std::string& script = "") {
    return R"({"format": 1,
      "displays": [{"id": 1, "uuid": "A-1", "frame": [0, 0, 1440, 900], "desktops": [1], "current": 1}],
      "apps": [{"pid": 10, "name": "Editor", "bundle": "com.example.editor", "windows": [
          {"id": 101, "title": "notes", "frame": [100, 100, 800, 600]}]}])" +
           (script.empty() ? std::string() : R"(, "script": [)" + script + "]") + "}";
}

using UserPointerEvent = World::ReceivedMouseEvent;

// What the application received, moves left out.
std::vector<UserPointerEvent> pressesAndScrolls(const World& world) {
    // Copies from the world's record without emptying it, so a second call gives the same events
    // again until clearReceivedMouseEvents() is called.
    std::vector<UserPointerEvent> out;
    for (const UserPointerEvent& event : world.receivedMouseEvents())
        if (event.type != cgEventType::mouseMoved) out.push_back(event);
    return out;
}

TEST(UserPointer, AScriptedClickDragAndScrollReachTheWindowUnderThePointer) {
    World world(scenarioOf(pointerScenario(R"(
        {"at": 1, "do": "click", "point": [200, 200], "right": true, "count": 2},
        {"at": 2, "do": "drag", "from": [300, 300], "to": [380, 340]},
        {"at": 3, "do": "scroll", "delta": [0, 2.5], "lines": true},
        {"at": 4, "do": "scroll", "delta": [30, 0], "phases": true, "momentum": true})")));
    LocalHost host(world);
    // The clock stops half a second after each step, at 1.5, 2.5, 3.5 and 4.5, so one step has
    // played out and the next has not begun.
    world.advance(1.5);
    // A count of 2 arrives as one press and one release that carry the click count 2, not as two
    // pairs. The right button is number 1.
    EXPECT_EQ(pressesAndScrolls(world),
              (std::vector<UserPointerEvent>{{10, cgEventType::rightMouseDown, {200, 200}, 1, 2},
                                     {10, cgEventType::rightMouseUp, {200, 200}, 1, 2}}));
    world.clearReceivedMouseEvents();

    world.advance(1);
    const auto drag = pressesAndScrolls(world);
    // One press, then the drag steps, then one release. The press is at index 0, so index
    // userDragSteps is the last drag event before the release.
    ASSERT_EQ(drag.size(), 2u + World::userDragSteps);
    EXPECT_EQ(drag.front(), (UserPointerEvent{10, cgEventType::leftMouseDown, {300, 300}, 0, 1}));
    // The drag covers 80 across and 40 down, and its first step lies an eighth of the way along:
    // 300 + 10 and 300 + 5.
    EXPECT_EQ(drag[1].location, (Point{310, 305}));
    EXPECT_EQ(drag[World::userDragSteps].type, cgEventType::leftMouseDragged);
    EXPECT_EQ(drag.back(), (UserPointerEvent{10, cgEventType::leftMouseUp, {380, 340}, 0, 1}));
    EXPECT_EQ(host.graphics().pressedMouseButtons(), 0u);
    EXPECT_EQ(host.graphics().cursorLocation(), (Point{380, 340}));
    world.clearReceivedMouseEvents();

    // Three notches for two and a half lines; a gesture of four events and a momentum tail of three.
    world.advance(1);
    EXPECT_EQ(pressesAndScrolls(world).size(), 3u);
    world.clearReceivedMouseEvents();
    world.advance(1);
    EXPECT_EQ(pressesAndScrolls(world).size(), 7u);
    for (const UserPointerEvent& event : pressesAndScrolls(world)) EXPECT_EQ(event.type, cgEventType::scrollWheel);
}

TEST(UserPointer, AHeldDragKeepsTheButtonDownAtItsEndUntilTheHoldIsOver) {
    World world(scenarioOf(pointerScenario()));
    LocalHost host(world);
    world.drag({300, 300}, {380, 340}, carbonModifier::command, 1.0);
    // Long enough for the press and every drag step at sixty frames a second, yet well inside the
    // one second of hold, so no release may show up.
    world.advance((World::userDragSteps + 2) / 60.0);
    auto events = pressesAndScrolls(world);
    ASSERT_EQ(events.size(), 1u + World::userDragSteps);
    EXPECT_EQ(events.back().type, cgEventType::leftMouseDragged);
    EXPECT_EQ(events.back().location, (Point{380, 340}));
    EXPECT_NE(host.graphics().pressedMouseButtons(), 0u) << "still held for a screenshot";
    EXPECT_EQ(world.heldModifiers(), carbonModifier::command);
    // Half a frame less than the hold lands between the release of the button and that of the
    // keys, which are a frame apart. A rounder time could fall on either side of that gap.
    world.advance(1.0 - 1 / 120.0);
    events = pressesAndScrolls(world);
    EXPECT_EQ(events.back(), (UserPointerEvent{10, cgEventType::leftMouseUp, {380, 340}, 0, 1}));
    EXPECT_EQ(world.heldModifiers(), carbonModifier::command) << "the keys go a frame after the button";
    world.advance(1 / 60.0);
    EXPECT_EQ(world.heldModifiers(), 0u);
}

TEST(UserPointer, AClickAndAScrollHoldTheirModifiersOnlyWhileTheyLast) {
    World world(scenarioOf(pointerScenario()));
    LocalHost watcher(world);
    std::vector<std::uint64_t> flags;
    ASSERT_TRUE(watcher.graphics().addGlobalMonitor(
        1ULL << cgEventType::leftMouseDown, [&flags](const MonitorEvent& event) { flags.push_back(event.modifierFlags); }));
    ASSERT_TRUE(world.activate(10));
    // Shift is down before the click, to show that the click's own modifiers replace what is held
    // instead of adding to it, and that shift is back afterwards.
    world.holdModifiers(carbonModifier::shift);
    world.click({200, 200}, false, carbonModifier::option | carbonModifier::command, 1);
    world.runUntilIdle();
    ASSERT_EQ(flags.size(), 1u);
    // Modifiers are given as Carbon bits but events carry flag bits, hence the two sets of
    // constants. The mask keeps other flags out of the comparison while still catching a stray
    // shift.
    EXPECT_EQ(flags[0] & (modifierFlag::option | modifierFlag::command | modifierFlag::shift),
              modifierFlag::option | modifierFlag::command);
    EXPECT_EQ(world.heldModifiers(), carbonModifier::shift);

    // A scroll holds its modifiers for every event of it, then the earlier ones again.
    std::vector<std::uint64_t> scrolls;
    // The tap only listens and hands each event back, so it records the flags without changing the
    // scroll.
    ASSERT_TRUE(watcher.graphics().createTap(
        EventTapLocation::session, EventTapPlacement::headInsert, EventTapOptions::listenOnly,
        eventMaskBit(cgEventType::scrollWheel),
        [&scrolls](std::uint32_t type, const Event& event) -> std::optional<Event> {
            if (type == cgEventType::scrollWheel) scrolls.push_back(event.flags);
            return event;
        },
        watcher.mainQueue()));
    world.userScroll(0, -40, false, true, false, carbonModifier::option | carbonModifier::command);
    world.runUntilIdle();
    // A gesture without a momentum tail is four events; the scripted one with momentum gave seven.
    ASSERT_EQ(scrolls.size(), 4u);
    for (const std::uint64_t held : scrolls)
        EXPECT_EQ(held & (modifierFlag::option | modifierFlag::command | modifierFlag::shift),
                  modifierFlag::option | modifierFlag::command);
    EXPECT_EQ(world.heldModifiers(), carbonModifier::shift);
}

TEST(UserPointer, APressThatReachesAWindowBringsItAndItsApplicationForwardUnlessATapConsumesIt) {
    // The windows do not overlap, so each point picks out one of them: (1100, 600) lies only in
    // 201 and (700, 300) only in 102.
    World world(scenarioOf(R"({"format": 1,
      "displays": [{"id": 1, "uuid": "A-1", "frame": [0, 0, 1440, 900], "desktops": [1], "current": 1}],
      "apps": [{"pid": 10, "name": "Editor", "bundle": "com.example.editor", "windows": [
                 {"id": 101, "title": "notes", "frame": [100, 100, 400, 400]},
                 {"id": 102, "title": "todo", "frame": [600, 100, 400, 400]}]},
               {"pid": 20, "name": "Browser", "bundle": "com.example.browser", "windows": [
                 {"id": 201, "title": "start", "frame": [1000, 500, 400, 300]}]}]})"));
    LocalHost host(world);
    ASSERT_TRUE(world.activate(10));
    world.runUntilIdle();

    // Another application's window, then a window of the frontmost one that is not its focused one.
    for (const auto& [point, key, frontmost] :
         {std::tuple{Point{1100, 600}, WindowNumber{201}, Pid{20}}, std::tuple{Point{700, 300}, WindowNumber{102}, Pid{10}}}) {
        // The second round begins with the Browser in front, left there by the first, so its click
        // has to bring back the Editor as well as raise window 102.
        world.click(point, false, 0, 1);
        world.runUntilIdle();
        EXPECT_EQ(world.keyWindow(), key);
        EXPECT_EQ(world.state().frontmost, frontmost);
        EXPECT_EQ(world.state().zOrder.front(), key);
    }

    // A press the program's tap consumes never reaches the window, so nothing comes forward.
    ASSERT_TRUE(host.graphics().createTap(
        EventTapLocation::session, EventTapPlacement::headInsert, EventTapOptions::active,
        eventMaskBit(cgEventType::leftMouseDown) | eventMaskBit(cgEventType::leftMouseUp),
        [](std::uint32_t, const Event&) -> std::optional<Event> { return std::nullopt; }, host.mainQueue()));
    // The same point brought window 201 forward in the loop, so only the tap can make the
    // difference now. The expected window and application are those the loop ended with.
    world.click({1100, 600}, false, 0, 1);
    world.runUntilIdle();
    EXPECT_EQ(world.keyWindow(), WindowNumber{102});
    EXPECT_EQ(world.state().frontmost, Pid{10});
}

TEST(UserPointer, BadStepsAreRefusedWithTheirPlace) {
    // Gives an empty string for a step that decodes and the error text for one that does not, so
    // below equal to "" means accepted and unequal means refused.
    const auto refused = [](const std::string& step) {
        auto scenario = Scenario::decode(pointerScenario(step), "t.json");
        return scenario ? std::string() : scenario.error().text();
    };
    // A well-formed click to measure the next ones against: they leave out the point, give it one
    // coordinate, count zero clicks, or put a number where a boolean belongs.
    EXPECT_EQ(refused(R"({"at": 1, "do": "click", "point": [1, 2], "count": 1})"), "");
    EXPECT_NE(refused(R"({"at": 1, "do": "click"})"), "");
    EXPECT_NE(refused(R"({"at": 1, "do": "click", "point": [1]})"), "");
    EXPECT_NE(refused(R"({"at": 1, "do": "click", "point": [1, 2], "count": 0})"), "");
    EXPECT_NE(refused(R"({"at": 1, "do": "click", "point": [1, 2], "right": 1})"), "");
    EXPECT_NE(refused(R"({"at": 1, "do": "drag", "from": [1, 2]})"), "");
    // The drag is complete apart from its modifiers, so the negative value is what gets it
    // refused.
    EXPECT_NE(refused(R"({"at": 1, "do": "drag", "from": [1, 2], "to": [3, 4], "modifiers": -1})"), "");
    // Lines and phases exclude each other. The last check passes the same delta with lines alone,
    // which shows that the pair is the trouble.
    EXPECT_NE(refused(R"({"at": 1, "do": "scroll", "delta": [1, 2], "lines": true, "phases": true})"), "");
    // A window is refused on a scroll even though the scenario has a window 101.
    EXPECT_NE(refused(R"({"at": 1, "do": "scroll", "delta": [1, 2], "window": 101})"), "");
    EXPECT_EQ(refused(R"({"at": 1, "do": "scroll", "delta": [1, 2], "lines": true})"), "");
}

}  // namespace
}  // namespace kestrune::sim
