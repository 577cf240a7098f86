/*
 * Drives a KeyablePanel on a simulated Mac and checks which of its closures run, in what order,
 * and what answer the event gets. A rig hooks the closures so that they append words to one shared
 * list, and deliver() clears that list, passes one event to receive() and returns the list with
 * the answer. Flags let a test have the quick jump, its cancel or the board claim an event. The
 * panel is made, called and released inside onLane, so new tests should reach it the same way.
 */
#include "Kestrune/Switcher/KeyablePanel.hpp"
#include "tests/Kestrune/Switcher/SwitcherModelFixture.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kestrune {
namespace {

using testing::SwitcherProcess;

// Puts the same text in both character fields, so a modifier never alters it: Command-C is passed
// as "c". A nullopt means an event without characters, which the tests keep apart from an empty
// string.
PanelEvent keyablePanelKey(PanelEvent::Kind kind, std::uint16_t code, std::optional<std::string> characters,
                           std::uint64_t flags = 0) {
    PanelEvent event;
    event.kind = kind;
    event.keyCode = code;
    event.characters = characters;
    event.charactersIgnoringModifiers = characters;
    event.modifierFlags = flags;
    return event;
}

// Location and kind are fixed, so two presses made here differ only by timestamp, the value the
// repeat check depends on.
PanelEvent keyablePanelPress(double timestamp) {
    PanelEvent event;
    event.kind = PanelEvent::Kind::leftDown;
    event.location = {100, 100};
    event.timestamp = timestamp;
    return event;
}

// The table is indexed by the variant's position, so its order must follow the alternatives of
// SwitcherKey::value, and a new alternative needs a name at the same place.
std::string keyablePanelKeyName(const SwitcherKey& key) {
    static const char* names[] = {"text",   "backspace", "next", "prev", "down",  "up",      "commit",
                                  "cancel", "selectAll", "copy", "cut",  "paste", "fitBoard"};
    // Text returns early because it carries a payload; the "text" entry in the table then only
    // keeps the later names aligned.
    if (const auto* text = std::get_if<SwitcherKey::Text>(&key.value)) return "text " + text->text;
    return names[key.value.index()];
}

/// A panel on the simulated Mac with every closure recorded in order.
struct KeyablePanelRig {
    SwitcherProcess process;
    std::shared_ptr<KeyablePanel> panel;
    std::vector<std::string> calls;
    // The closures read these flags when they run, so a test can flip one between two deliveries.
    bool jumpTakes = false;
    bool jumpCancelTakes = false;
    bool boardTakes = false;
    // Both counters rise for leftDown only, so other events that come with a simulated click don't
    // disturb them.
    int boardPresses = 0;
    int viewPresses = 0;

    // The closures capture this, so the rig has to stay at one address for as long as the panel
    // lives.
    KeyablePanelRig() {
        panel = process.onLane([&] {
            PanelOptions options;
            options.frame = {{0, 0}, {1440, 900}};
            auto made = KeyablePanel::make(process.host->panels(), options);
            made->onKey = [this](const SwitcherKey& key) { calls.push_back("key " + keyablePanelKeyName(key)); };
            made->onQuickJumpEvent = [this](const PanelEvent&) {
                calls.push_back("jump");
                return jumpTakes;
            };
            made->onQuickJumpCancel = [this] {
                calls.push_back("jumpCancel");
                return jumpCancelTakes;
            };
            made->onKeyRelease = [this](std::uint16_t code) { calls.push_back("release " + std::to_string(code)); };
            made->onBoardEvent = [this](const PanelEvent& event) {
                boardPresses += event.kind == PanelEvent::Kind::leftDown;
                calls.push_back("board");
                return boardTakes;
            };
            made->onEvent = [this](const PanelEvent& event) {
                viewPresses += event.kind == PanelEvent::Kind::leftDown;
                calls.push_back("views");
                return true;
            };
            return made;
        });
    }
    // Releases the panel on the lane while process and the recording members still exist; members
    // are destroyed only after this body.
    ~KeyablePanelRig() {
        process.onLane([&] {
            panel.reset();
            return true;
        });
    }
    /// The calls one event made, and the handler's answer.
    std::pair<std::vector<std::string>, bool> deliver(const PanelEvent& event) {
        calls.clear();
        const bool taken = process.onLane([&] { return panel->receive(event); });
        return {calls, taken};
    }
};

using Calls = std::vector<std::string>;

TEST(KeyablePanel, IsMadeWithItsClosuresUnsetAndTakesKeyAndMainStatus) {
    SwitcherProcess process;
    process.onLane([&] {
        auto panel = KeyablePanel::make(process.host->panels(), PanelOptions{});
        EXPECT_FALSE(panel->onKey || panel->onQuickJumpEvent || panel->onQuickJumpCancel || panel->onKeyRelease ||
                     panel->onBoardEvent);
        EXPECT_EQ(panel->lastPressTimestamp, 0);
        EXPECT_TRUE(panel->canBecomeKeyWindow());
        EXPECT_TRUE(panel->canBecomeMainWindow());
        EXPECT_NE(panel->windowNumber(), 0u);
        // Unset closures: keys and presses go nowhere, and nothing breaks.
        panel->keyDown(keyablePanelKey(PanelEvent::Kind::keyDown, 1, "s"));
        panel->cancelOperation();
        // A key equivalent is answered true even with nobody listening, so it counts as consumed.
        EXPECT_TRUE(panel->performKeyEquivalent(keyablePanelKey(PanelEvent::Kind::keyEquivalent, 8, "c", modifierFlag::command)));
        // Timestamp 4 differs from the initial 0, so this press is no repeat. It is answered false
        // because nothing takes it, whereas a dropped repeat is answered true.
        EXPECT_FALSE(panel->sendEvent(keyablePanelPress(4)));
        return true;
    });
}

TEST(KeyablePanel, ARepeatedPressIsDroppedAndTheBoardSeesEveryEventFirst) {
    KeyablePanelRig rig;
    EXPECT_EQ(rig.deliver(keyablePanelPress(2.5)).first, (Calls{"board", "views"}));
    // The same press again: neither the board nor the views hear it.
    EXPECT_EQ(rig.deliver(keyablePanelPress(2.5)), (std::pair{Calls{}, true}));
    // The time of the last left press is what the next one is compared with.
    EXPECT_EQ(rig.process.onLane([&] { return rig.panel->lastPressTimestamp; }), 2.5);
    // Only left presses are compared: a release of the same time goes on.
    PanelEvent up = keyablePanelPress(2.5);
    up.kind = PanelEvent::Kind::leftUp;
    EXPECT_EQ(rig.deliver(up).first, (Calls{"board", "views"}));
    EXPECT_EQ(rig.deliver(keyablePanelPress(3)).first, (Calls{"board", "views"}));

    // The board taking an event ends it, keys included.
    rig.boardTakes = true;
    // The time must be new here: another press at 3 would be dropped as a repeat and the board
    // would not be called.
    EXPECT_EQ(rig.deliver(keyablePanelPress(4)), (std::pair{Calls{"board"}, true}));
    EXPECT_EQ(rig.deliver(keyablePanelKey(PanelEvent::Kind::keyDown, 1, "s")).first, (Calls{"board"}));
    PanelEvent scroll;
    scroll.kind = PanelEvent::Kind::scrollWheel;
    EXPECT_EQ(rig.deliver(scroll).first, (Calls{"board"}));
}

TEST(KeyablePanel, KeysBecomeSwitcherKeysAndNeverReachTheViews) {
    KeyablePanelRig rig;
    using Kind = PanelEvent::Kind;
    struct Case {
        const char* what;
        PanelEvent event;
        Calls calls;
    };
    // With all flags false each event runs its full course. Key downs and releases pass the board
    // first, while key equivalents and the cancel action skip it. A key with no usable text still
    // reaches the quick jump but yields no SwitcherKey.
    const std::vector<Case> cases = {
        {"a letter", keyablePanelKey(Kind::keyDown, 1, "s"), {"board", "jump", "key text s"}},
        {"Return", keyablePanelKey(Kind::keyDown, 36, "\r"), {"board", "jump", "key commit"}},
        {"no characters", keyablePanelKey(Kind::keyDown, 1, std::nullopt), {"board", "jump"}},
        {"an empty text", keyablePanelKey(Kind::keyDown, 1, ""), {"board", "jump"}},
        {"a release", keyablePanelKey(Kind::keyUp, 1, "s"), {"board", "release 1"}},
        {"a plain letter as an equivalent", keyablePanelKey(Kind::keyEquivalent, 1, "s"), {"jump"}},
        {"Command-C", keyablePanelKey(Kind::keyEquivalent, 8, "c", modifierFlag::command), {"jump", "key copy"}},
        {"Control-N", keyablePanelKey(Kind::keyEquivalent, 45, "n", modifierFlag::control), {"jump", "key down"}},
        {"Command-Q", keyablePanelKey(Kind::keyEquivalent, 12, "q", modifierFlag::command), {"jump"}},
        {"the cancel action", keyablePanelKey(Kind::cancelOperation, 47, "."), {"jumpCancel", "key cancel"}},
    };
    for (const Case& c : cases) {
        const auto [calls, taken] = rig.deliver(c.event);
        EXPECT_EQ(calls, c.calls) << c.what;
        // Taken is expected even where no key came out, as for Command-Q, which stops at the quick
        // jump.
        EXPECT_TRUE(taken) << c.what;
    }

    // Jump-label typing takes a key first; a consumed cancel sends nothing.
    rig.jumpTakes = true;
    rig.jumpCancelTakes = true;
    EXPECT_EQ(rig.deliver(keyablePanelKey(Kind::keyDown, 1, "s")).first, (Calls{"board", "jump"}));
    EXPECT_EQ(rig.deliver(keyablePanelKey(Kind::keyEquivalent, 8, "c", modifierFlag::command)),
              (std::pair{Calls{"jump"}, true}));
    EXPECT_EQ(rig.deliver(keyablePanelKey(Kind::cancelOperation, 47, ".")).first, (Calls{"jumpCancel"}));
}

TEST(KeyablePanel, CommandPeriodThroughThePlatformIsAConsumedKeyEquivalent) {
    KeyablePanelRig rig;
    // This test bypasses deliver(), so it empties the list itself.
    rig.calls.clear();
    const bool taken = rig.process.onLane([&] {
        // Sent as a plain key down. Had the panel handled it as one, "board" would come first in
        // the list; its absence shows that the event arrived as an equivalent.
        PanelEvent event = keyablePanelKey(PanelEvent::Kind::keyDown, 47, ".", modifierFlag::command);
        return deliverPanelEvent([&](const PanelEvent& e) { return rig.panel->receive(e); }, event);
    });
    EXPECT_TRUE(taken);
    // Consumed as an equivalent: no cancel action follows.
    EXPECT_EQ(rig.calls, (Calls{"jump"}));
}

TEST(KeyablePanel, APressTheMacDeliversTwiceReachesTheBoardAndTheViewsOnce) {
    KeyablePanelRig rig;
    rig.process.onLane([&] {
        // The panel has to be in front for the simulated click at (400, 400) to land on it.
        rig.process.host->panels().orderFrontRegardless(rig.panel->id());
        return true;
    });
    ASSERT_TRUE(rig.process.world->faults().add(
        {"panel.event", {}, sim::FaultEffect::duplicated(2), std::nullopt, 0, {}}, 0));
    rig.process.world->click({400, 400}, false, 0, 1);
    // The counts are read only after another trip through the lane, since the click comes from the
    // world and not from a direct call.
    rig.process.onLane([] { return true; });
    EXPECT_EQ(rig.boardPresses, 1);
    EXPECT_EQ(rig.viewPresses, 1);
    // Another press at the same instant of the clock is a later event.
    rig.process.world->click({420, 400}, false, 0, 1);
    rig.process.onLane([] { return true; });
    EXPECT_EQ(rig.viewPresses, 2);
}

}  // namespace
}  // namespace kestrune
