/*
 * Runs desktop switches against a simulated system and checks what was posted, what was logged and
 * where the display ended up. A SwitchingProgram holds a world with its own clock: a test sets the
 * OS version, faults and pointer first, starts a switch on the program's lane, then advances the
 * clock past the landing check. A switch tries a Dock gesture, then the Dock hot key, then a
 * bridged fallback, so tests block the earlier paths with faults to reach the later ones. Finished
 * switches collect in program.ended with their times, and several tests count them to show that a
 * switch ends once.
 */
#include "Kestrune/SpaceMover/SpaceSwitcher.hpp"
#include "Kestrune/WindowMover/WindowMover.hpp"
#include "tests/Kestrune/SpaceMover/SwitchingFixture.hpp"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

// A JSON fragment, not a whole document: the trailing comma lets further members follow it. The
// major version matters because a gesture that lands wrongly is retried differently on 26 and 27.
constexpr const char* os26 = R"("os": {"major": 26},)";
constexpr const char* os27 = R"("os": {"major": 27},)";
// Desktop 3's system shortcut switched on.
constexpr const char* desktop3Shortcut = R"("preferences": {"com.apple.symbolichotkeys": {"AppleSymbolicHotKeys":
    {"120": {"enabled": true, "value": {"parameters": [65535, 20, 262144], "type": "standard"}}}}},)";

// --- The Desktop switch key.

TEST(SpaceSwitchKey, PostsControlAloneDownThenUpWhateverTheUserHolds) {
    // The posted events must be the same whether or not the shortcut is enabled; only the effect
    // on the world differs.
    for (bool shortcutOn : {false, true}) {
        SCOPED_TRACE(shortcutOn);
        SwitchingProgram program(shortcutOn ? desktop3Shortcut : "");
        // Option is held so that the exact comparison of the flags below fails if the user's
        // modifiers leak into the posted events.
        program.world.holdModifiers(carbonModifier::option);
        program.onLane([&] {
            // The table is indexed from zero, so entry 2 is the key for Desktop 3, with key code
            // 20 as in the shortcut above.
            SpaceSwitcher::postSpaceSwitchKey(program.host->graphics(), program.context->logger(),
                                              SpaceSwitcher::desktopKeys[2]);
            return true;
        });
        const auto posted = program.postedAt(EventTapLocation::hid);
        ASSERT_EQ(posted.size(), 2u);
        EXPECT_EQ(posted[0].event.type, cgEventType::keyDown);
        EXPECT_EQ(posted[1].event.type, cgEventType::keyUp);
        for (const auto& p : posted) {
            EXPECT_EQ(p.event.keyCode, 20);
            EXPECT_EQ(p.event.flags, modifierFlag::control);
        }
        // Whether the system acts is its own business: off, the editor gets a keystroke.
        EXPECT_EQ(program.world.hazards("strayKeystroke"), shortcutOn ? 0u : 1u);
        // The display starts on Desktop 2, so staying there is what an ignored key looks like.
        program.world.advance(1);
        EXPECT_EQ(program.current(), shortcutOn ? 3u : 2u);
    }
}

// With no event to post, the function must log and return; neither half of the key press may go
// out.
TEST(SpaceSwitchKey, AnEventThatCannotBeMadePostsNothing) {
    SwitchingProgram program;
    program.addFault(axFault("graphics.createEvent", {{"kind", "keyboard"}}, "null", 1));
    program.onLane([&] {
        SpaceSwitcher::postSpaceSwitchKey(program.host->graphics(), program.context->logger(), 123);
        return true;
    });
    EXPECT_TRUE(program.world.postedEvents().empty());
    EXPECT_TRUE(program.logged("SpaceSwitcher: failed to create CGEvent"));
}

// With kind 1 the amount is a Desktop number, and only 1 to 9 have a digit key: 10 and 0 press
// nothing. With kind 0 the sign picks the arrow: 0 gives 124 (right) and -1 gives 123 (left). The
// rows with kinds 7 and 255 pin down that 3 still presses the right arrow while -1 presses
// nothing.
TEST(SpaceSwitchKey, AMoversSwitchPressesTheDigitOrTheArrowAndNothingPastNine) {
    struct Case {
        std::int64_t amount;
        std::uint8_t kind;
        std::optional<std::uint16_t> key;
    };
    // Digit key codes do not rise with the digit: 5 is 23 but 6 is 22. A formula such as 17 plus
    // the digit would therefore press wrong keys, and these rows would catch it.
    const Case cases[] = {
        {1, 1, 18}, {5, 1, 23}, {6, 1, 22}, {9, 1, 25}, {10, 1, std::nullopt}, {0, 1, std::nullopt},
        {0, 0, 124}, {3, 7, 124}, {-1, 0, 123}, {-1, 255, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.amount) + " kind " + std::to_string(c.kind));
        SwitchingProgram program;
        program.onLane([&] {
            SpaceSwitcher::pressDesktopSwitchKey(program.host->graphics(), program.context->logger(), c.amount,
                                                 c.kind);
            return true;
        });
        const auto posted = program.postedAt(EventTapLocation::hid);
        // A press is a down and an up, so a case with a key posts two events and a case without
        // one posts none.
        ASSERT_EQ(posted.size(), c.key ? 2u : 0u);
        if (c.key) {
            EXPECT_EQ(posted[0].event.keyCode, *c.key);
        }
    }
}

TEST(SyntheticMouse, AnEventThatCannotBeMadeIsNotPostedAndSaysWhich) {
    SwitchingProgram program;
    program.addFault(axFault("graphics.createEvent", {{"kind", "mouse"}}, "null", 1));
    program.onLane([&] {
        WindowMover::postMouseEvent(program.host->graphics(), &program.context->logger(), cgEventType::leftMouseDown,
                                    0, Point{10, 10});
        return true;
    });
    EXPECT_TRUE(program.world.postedEvents().empty());
    // The 1 is the raw type of the left-button-down event, not a count of events.
    EXPECT_TRUE(program.logged("WindowMover: failed to create 1 mouse event"));
}

// --- Switching.

TEST(DesktopSwitching, FromEqualsToSupersedesAndEndsOnlyASwitchInFlight) {
    SwitchingProgram program(os26);
    EXPECT_FALSE(program.switchNow(2, 2));
    EXPECT_TRUE(program.ended.empty());

    EXPECT_TRUE(program.switchNow(2, 3));
    EXPECT_FALSE(program.switchNow(7, 7));
    ASSERT_EQ(program.ended.size(), 1u);
    // Two seconds is well past the 0.75 at which the check for 2 → 3 would have run, so a check
    // that was not cancelled would show up as a second end.
    program.world.advance(2);
    EXPECT_EQ(program.ended.size(), 1u) << "the superseded landing check stays silent";
    // The superseding call also clears the intended Space; otherwise callers would go on believing
    // the display was heading for 3.
    EXPECT_FALSE(program.onLane([&] { return program.mover().intendedSpace(moverDisplayA, 10).has_value(); }));
}

// On 26 each step posts two events, and the check waits 0.5 plus 0.25 per step: 4 → 1 is three
// steps, giving 6 posts and 1.25, while 2 → 3 is one step, giving 2 posts and 0.75.
TEST(DesktopSwitching, GestureStepsShowInTheLogPostsAndTheLandingCheckTime) {
    struct Case {
        SpaceId from, to;
        const char* line;
        std::size_t posts;
        double check;
    };
    for (const Case& c : {Case{4, 1, "switch (Dock gesture, -3) UUID-AAA space 4 → 1", 6, 1.25},
                          Case{2, 3, "switch (Dock gesture, +1) UUID-AAA space 2 → 3", 2, 0.75}}) {
        SCOPED_TRACE(c.line);
        SwitchingProgram program(os26);
        // The world must really show the starting Space, because the gesture moves relative to
        // whatever is on screen.
        program.world.switchDesktop(c.from);
        const double start = program.world.now();
        EXPECT_TRUE(program.switchNow(c.from, c.to));
        EXPECT_TRUE(program.logged(c.line));
        EXPECT_EQ(program.postedAt(EventTapLocation::session).size(), c.posts);
        // Advancing by 0 lets the lane run without moving the clock, so this reads the intended
        // Space while the switch is still in flight.
        EXPECT_EQ(program.startThenAdvance([&] { return program.mover().intendedSpace(moverDisplayA, 5); }, 0), c.to);
        // The two advances bracket the check: nothing has ended 0.01 before it is due, and one end
        // exists 0.01 after.
        program.world.advance(c.check - 0.01);
        EXPECT_TRUE(program.ended.empty());
        program.world.advance(0.02);
        ASSERT_EQ(program.ended.size(), 1u);
        EXPECT_NEAR(program.ended[0].second - start, c.check, 1e-6);
        EXPECT_EQ(program.current(), c.to);
        EXPECT_TRUE(program.onLane([&] { return program.mover().isRecentSwitch(moverDisplayA, c.to, 5); }));
    }
}

TEST(DesktopSwitching, WrongWayOn26IsReissuedWithTheSamePolarityThenTheHotKeyTakesOver) {
    SwitchingProgram program(os26);
    // With the quirk the display moves opposite to the gesture, so 2 → 3 lands on 1.
    program.world.state().displays[0].polarityQuirk = true;
    EXPECT_TRUE(program.switchNow(2, 3));
    program.world.advance(0.8);
    EXPECT_TRUE(program.logged("switch gesture landed on space 1, not 3 — re-issued gesture"));
    const auto posts = program.postedAt(EventTapLocation::session);
    ASSERT_EQ(posts.size(), 6u);  // one step, then two from Desktop 1
    EXPECT_GT(posts.back().event.doubleField(eventField::gestureSwipeProgress), 0) << "same polarity";
    program.world.advance(2);
    EXPECT_TRUE(program.logged("switch gesture didn't land on space 3 — retrying via Dock hotkey D3"));
    // The re-issued gesture fails too, since it pushes backward from Desktop 1. Only the hot key,
    // which names its Desktop instead of a direction, reaches 3. All of these attempts still count
    // as one switch with one end.
    EXPECT_EQ(program.current(), 3u);
    EXPECT_EQ(program.ended.size(), 1u);
}

// A gesture the Dock acts on only after the landing check: the check finds the
// display still where it started and re-issues once; both land on the target
// and the switch ends once, without a hot-key retry.
TEST(DesktopSwitching, AGestureThatLandsLateIsReissuedOnceAndEndsOnTheTarget) {
    SwitchingProgram program(os26);
    program.addFault(axFault("dock.gesture", {}, "latency:1.0", 1));
    EXPECT_TRUE(program.switchNow(2, 3));
    // This stops between the check at 0.75 and the delayed gesture at about 1.0, so the display
    // still shows 2 when the gesture is re-issued.
    program.world.advance(0.8);
    EXPECT_TRUE(program.logged("switch gesture landed on space 2, not 3 — re-issued gesture"));
    program.world.advance(3);
    EXPECT_EQ(program.current(), 3u);
    EXPECT_EQ(program.ended.size(), 1u);
    EXPECT_FALSE(program.logged("switch gesture didn't land on space 3"));
}

// Unlike 26, a wrong landing on 27 flips the gesture's polarity for the retry. The flipped value
// is stored per display once it has landed, so later switches need no retry.
TEST(DesktopSwitching, WrongWayOn27RetriesInvertedOnceAndRemembersWhatLanded) {
    SwitchingProgram program(os27);
    program.world.state().displays[0].polarityQuirk = true;
    EXPECT_TRUE(program.switchNow(2, 3));
    program.world.advance(0.8);
    EXPECT_TRUE(program.logged("switch gesture polarity retry for UUID-AAA"));
    program.world.advance(2);
    EXPECT_EQ(program.current(), 3u);
    EXPECT_TRUE(program.onLane([&] { return program.mover().switchState().gesturePolarity.at(moverDisplayA); }));

    // The next switch starts with the polarity that landed.
    const std::size_t before = program.postedAt(EventTapLocation::session).size();
    EXPECT_TRUE(program.switchNow(3, 4));
    program.world.advance(1);
    EXPECT_EQ(program.current(), 4u);
    // One step posts six events here, against two on 26. A polarity that had been forgotten would
    // add the posts of a retry.
    EXPECT_EQ(program.postedAt(EventTapLocation::session).size() - before, 6u) << "one gesture, no retry";
}

// A backward gesture from the first Space has nowhere to go, so the display is found in place
// instead of on a neighbour. That case must also be taken for wrong polarity, or 1 → 2 would never
// get its inverted retry.
TEST(DesktopSwitching, FromTheFirstSpaceForwardLeftInPlaceRetriesInvertedOn27) {
    SwitchingProgram program(os27);
    program.world.switchDesktop(1);
    program.world.state().displays[0].polarityQuirk = true;  // backward from the edge: nothing moves
    EXPECT_TRUE(program.switchNow(1, 2));
    program.world.advance(0.8);
    EXPECT_TRUE(program.logged("switch gesture polarity retry for UUID-AAA"));
    program.world.advance(1);
    EXPECT_EQ(program.current(), 2u);
}

TEST(DesktopSwitching, ATargetWithoutADesktopNumberEndsSayingWhereTheDisplayStays) {
    SwitchingProgram program(os26);
    // Dropped gestures leave the display on 2 however often they are sent, which forces the switch
    // to look for a hot key and find none.
    program.addFault(axFault("dock.gesture", {}, "drop"));
    EXPECT_TRUE(program.switchNow(2, 5));  // the full-screen Space has no Desktop number
    program.world.advance(3);
    EXPECT_TRUE(program.logged("switch gesture didn't land on space 5 and no Dock-hotkey retry is possible "
                               "(Desktop number missing or beyond 16) — display stays on 2"));
    EXPECT_EQ(program.ended.size(), 1u);
}

TEST(DesktopSwitching, ASecondRequestLeavesOnlyItselfToEnd) {
    SwitchingProgram program(os26);
    EXPECT_TRUE(program.switchNow(2, 3));
    // At 0.4 the display already shows 3, but the first switch's check at 0.75 is still pending.
    // The second request must silence that check, so one end is expected in total, not two.
    program.world.advance(0.4);
    EXPECT_EQ(program.current(), 3u);
    EXPECT_TRUE(program.switchNow(3, 4));
    program.world.advance(3);
    ASSERT_EQ(program.ended.size(), 1u);
    EXPECT_EQ(program.current(), 4u);
}

// An early confirmation is only a hint: the display is looked at again before the switch is ended.
// Called at once it changes nothing, because 2 is still showing; called after the landing it ends
// the switch at that very moment instead of waiting until 0.75.
TEST(DesktopSwitching, EarlyConfirmationSettlesOnlyALandedDisplay) {
    SwitchingProgram program(os26);
    EXPECT_TRUE(program.switchNow(2, 3));
    program.startThenAdvance([&] { program.mover().confirmLandingEarly(3); return true; }, 0);
    EXPECT_TRUE(program.ended.empty()) << "the display does not show it yet";
    program.world.advance(0.35);
    const double landed = program.world.now();
    program.startThenAdvance([&] { program.mover().confirmLandingEarly(3); return true; }, 0);
    EXPECT_TRUE(program.logged("switch landing on space 3 confirmed early by SkyLight event (UUID-AAA)"));
    ASSERT_EQ(program.ended.size(), 1u);
    // Exact equality works because the clock is simulated and does not move between reading it and
    // confirming.
    EXPECT_DOUBLE_EQ(program.ended[0].second, landed);
}

TEST(DesktopSwitching, ThePointerGoesToTheTargetDisplayAndBackOnlyWhenAsked) {
    for (bool restore : {true, false}) {
        SCOPED_TRACE(restore);
        SwitchingProgram program(os26);
        // This point lies on display B, which starts at x 1440, so switching display A requires
        // the pointer to be warped there first.
        program.world.state().pointer = Point{2000, 500};
        EXPECT_TRUE(program.startThenAdvance(
            [&] { return program.mover().switchSpace(moverDisplayA, 2, 3, restore); }, 0.1));
        // Read at 0.1, before any restore, so both cases show the warped position. The later
        // advance to 0.3 is what tells them apart.
        EXPECT_EQ(program.world.state().pointer, (Point{720, 450}));
        EXPECT_EQ(program.postedAt(EventTapLocation::session).front().event.location, (Point{720, 450}));
        program.world.advance(0.2);
        EXPECT_EQ(program.world.state().pointer, (restore ? Point{2000, 500} : Point{720, 450}));
    }
}

// After a warp the switch waits 0.02 before it posts the gesture. That wait must suspend only the
// calling lane, as a wait that stopped the whole world would also stop the system the warp has to
// take effect in.
TEST(DesktopSwitching, ThePauseAfterAWarpHoldsOnlyTheCallingLane) {
    SwitchingProgram program(os26);
    program.world.state().pointer = Point{2000, 500};
    std::optional<double> worldRan;
    const double start = program.world.now();
    // Scheduled at 0.01, inside the 0.02 pause, so it runs on time only if the world is not held
    // up.
    program.world.scheduler().post(program.world.worldLane(), 0.01, [&] { worldRan = program.world.now(); });
    EXPECT_TRUE(program.startThenAdvance([&] { return program.mover().switchSpace(moverDisplayA, 2, 3, false); }, 0.05));
    ASSERT_TRUE(worldRan);
    EXPECT_NEAR(*worldRan - start, 0.01, 1e-9) << "the World ran during the pause";
    const auto posts = program.postedAt(EventTapLocation::session);
    ASSERT_FALSE(posts.empty());
    EXPECT_NEAR(posts.front().time - start, 0.02, 1e-9) << "the gesture went out after the pause";
}

TEST(DesktopSwitching, TheDisabledHotKeyIsAssignedEnabledAndDisabledAgain) {
    SwitchingProgram program(os26);
    // Gestures need this kind of event, so failing every one of them sends the switch straight to
    // the hot key.
    program.addFault(axFault("graphics.createEvent", {{"kind", "null"}}, "null"));  // no gesture
    const double start = program.world.now();
    EXPECT_TRUE(program.switchNow(2, 3));
    EXPECT_TRUE(program.logged("switch D3 (Dock hotkey) UUID-AAA space 2 → 3"));
    const auto& entry = program.world.symbolicHotKeys().at(120);
    // The entry is given a value and enabled before the key is posted, as a disabled shortcut
    // would not make the Dock act.
    EXPECT_EQ(entry.value, (SymbolicHotKeyValue{0xFFFF, 254, 0x800000}));
    EXPECT_TRUE(entry.enabled);
    program.world.advance(0.21);
    EXPECT_FALSE(program.world.symbolicHotKeys().at(120).enabled);
    EXPECT_EQ(program.world.symbolicHotKeys().at(120).value.keyCode, 254) << "the assigned value stays";
    // The assigned value outlives the switch, and the world records that change to the user's
    // settings once.
    EXPECT_EQ(program.world.hazards("symbolicHotKeyChanged"), 1u);
    const auto keys = program.postedAt(EventTapLocation::hid);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_NEAR(keys[1].time - keys[0].time, 0.02, 1e-9);
    program.world.advance(1);
    EXPECT_EQ(program.current(), 3u);
    ASSERT_EQ(program.ended.size(), 1u);
    // The hot key's landing check uses the same 0.75 as a gesture of one step.
    EXPECT_NEAR(program.ended[0].second - start, 0.75, 1e-6);
}

TEST(DesktopSwitching, TheBridgedFallbackWarnsAndSendsItsFiveOperationsInOrder) {
    SwitchingProgram program(os26);
    program.addFault(axFault("graphics.createEvent", {{"kind", "null"}}, "null"));
    // Without this function the hot key cannot be assigned, so with the gesture blocked as well
    // only the bridged fallback remains.
    program.addFault(axFault("ws.lookup", {{"name", "CGSSetSymbolicHotKeyValue"}}, "missing"));
    // A mark in the journal, so that only calls made by this switch are counted.
    const std::size_t first = program.journalSize();
    EXPECT_TRUE(program.switchNow(2, 3));
    EXPECT_TRUE(program.logged("switchSpace: no Dock path to space 3 — bridged fallback (risks corrupting Mission "
                               "Control's arrangement of the touched Space until Dock restarts)"));
    const auto sends = program.calls("bridge.performAsync", first);
    ASSERT_EQ(sends.size(), 5u);
    // The animating flag is sent first and last, enclosing the show, the hide and the change of
    // current Space.
    const char* order[] = {"SetIsAnimating", "ShowSpaces", "HideSpaces", "SetCurrentSpace", "SetIsAnimating"};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_NE(sends[i].find(order[i]), std::string::npos) << sends[i];
    program.world.advance(1);
    EXPECT_EQ(program.current(), 3u);
    EXPECT_GT(program.world.hazards("desktopMisarranged"), 0u);
    EXPECT_EQ(program.ended.size(), 1u);
}

// The bridged fallback is for user Desktops only, and Space 5 is full-screen. The answer is false,
// yet one end is still reported, unlike a call with equal from and to values, which answers false
// and reports none when nothing is in flight.
TEST(DesktopSwitching, NoPathAtAllEndsAtOnceAndAnswersFalse) {
    SwitchingProgram program(os26);
    program.addFault(axFault("graphics.createEvent", {{"kind", "null"}}, "null"));
    program.addFault(axFault("ws.lookup", {{"name", "CGSSetSymbolicHotKeyValue"}}, "missing"));
    EXPECT_FALSE(program.switchNow(2, 5));  // not a user Desktop: no fallback
    EXPECT_EQ(program.ended.size(), 1u);
}

TEST(DesktopSwitching, SupportingQueriesCountDesktopsTheirOwnWay) {
    // A Space of unknown type counts as a Desktop here, while the Dock counts type 0 only.
    SwitchingProgram program(os26);
    auto& spaces = program.world.state().displays[0].desktops;
    // Inserted in front, so it shifts the program's numbering of each later Desktop by one.
    spaces.insert(spaces.begin(), sim::DesktopState{40, sim::SpaceType::unknown, "", 7});
    program.onLane([&] {
        SpaceMover& mover = program.mover();
        // Space 40 is counted by desktopNumber but is not listed here, while the full-screen Space
        // 5 is listed but has no number.
        EXPECT_EQ(mover.spacesOfDisplay(moverDisplayA), (std::vector<SpaceId>{1, 2, 3, 4, 5}));
        EXPECT_EQ(mover.desktopNumber(3), 4) << "the unknown Space counts";
        // Counting 40, 1, 2, 3 and 4 gives five, Space 5 is skipped, and 10 becomes the sixth.
        EXPECT_EQ(mover.desktopNumber(10), 6) << "the full-screen Space does not";
        EXPECT_EQ(mover.desktopNumber(5), std::nullopt);
        EXPECT_EQ(mover.displayBounds(moverDisplayB), (Rect{1440, 0, 1920, 1080}));
        EXPECT_EQ(mover.displayBounds("nope"), std::nullopt);
        return true;
    });
    // Hot key 120 (Desktop 3 by the program's count) takes the Dock to its third type-0 Desktop.
    program.addFault(axFault("graphics.createEvent", {{"kind", "null"}}, "null"));
    EXPECT_TRUE(program.switchNow(2, 3));  // the program asks for D4 ...
    EXPECT_TRUE(program.logged("switch D4 (Dock hotkey)"));
    program.world.advance(1);
    EXPECT_EQ(program.current(), 4u) << "... and the Dock goes to its fourth type-0 Desktop";
}

}  // namespace
}  // namespace kestrune
