/*
 * Feeds key events to a ZoomInputPanel and checks which navigation keys come out, which codes stay
 * held and when a waiting exit runs. The rig builds the panel on the program's lane, and its
 * callbacks fill vectors and counters that a test reads once the lane call has returned. Some
 * tests call the handlers directly; the last drives the simulated keyboard, so events also pass
 * through the key window and the key-up monitor. Held codes, the pending key and the recorded
 * lists carry over between the steps of a test.
 */
#include "tests/Kestrune/ZoomOverview/ZoomFixture.hpp"

#include "Platform/Graphics/InputEvents.hpp"

#include <variant>

namespace kestrune {
namespace {

// A key-up reaches the panel as a bare code, so the code is what ties a release to its press; the
// characters that pick a label come with the key-down.
constexpr std::uint16_t zoomKeyA = 0;
constexpr std::uint16_t zoomKeyS = 1;
constexpr std::uint16_t zoomKeyReturn = 36;
constexpr std::uint16_t zoomKeyRight = 124;

// Both character fields get the same text, so a test built on this does not depend on which one
// the panel reads.
PanelEvent zoomKeyEvent(std::uint16_t code, const char* characters, bool repeat = false, std::uint64_t flags = 0) {
    PanelEvent event;
    event.kind = PanelEvent::Kind::keyDown;
    event.keyCode = code;
    event.characters = characters;
    event.charactersIgnoringModifiers = characters;
    event.isRepeat = repeat;
    event.modifierFlags = flags;
    return event;
}

/// An input panel on display A with its callbacks recorded.
struct ZoomInputRig {
    ZoomProgram program;
    std::shared_ptr<ZoomInputPanel> input;
    std::vector<ZoomNavigation::Key> keys;
    std::vector<std::uint16_t> released;
    int activity = 0;
    int addressed = 0;
    int focusLost = 0;
    // The answer onAddressPress gives: true means the key was taken elsewhere. It is read at each
    // press, so a test can flip it midway.
    bool consume = false;

    // The panel gets its callbacks in the same lane call that makes it, before a test can send it
    // anything. They capture this, so the rig has to outlive the panel.
    ZoomInputRig() {
        const DisplayInfo info = program.display();
        input = program.onLane([&] {
            Host& host = program.context->host();
            auto panel = ZoomInputPanel::make({host.panels(), host.workspace(), host.graphics(),
                                               program.context->logger()},
                                              info.screen);
            panel->onKey = [this](const ZoomNavigation::Key& k) { keys.push_back(k); };
            panel->onKeyActivity = [this] { ++activity; };
            panel->onAddressPress = [this](const PanelEvent&) {
                ++addressed;
                return consume;
            };
            panel->onAddressRelease = [this](std::uint16_t code) { released.push_back(code); };
            panel->onFocusLost = [this] { ++focusLost; };
            return panel;
        });
    }
    // Drops the rig's reference on the lane, while the members that the callbacks write to still
    // exist: a destructor's body runs before its members are destroyed.
    ~ZoomInputRig() {
        program.onLane([&] {
            input.reset();
            return true;
        });
    }
    // Hands back a copy of f's result. A callback that f stores in the panel outlives this call,
    // so whatever it captures must live as long as it can still run.
    template <class F>
    auto on(F f) {
        return program.onLane([&] { return f(*input); });
    }
};

// Right is reported at its press and at both repeats, which makes three keys; the held A waits in
// pendingKey and adds none until its own code comes up.
TEST(ZoomInputPanel, ArrowsActOnEveryRepeatWhileOtherKeysFireOnTheirRelease) {
    ZoomInputRig rig;
    rig.on([](ZoomInputPanel& p) {
        p.handleKeyDown(zoomKeyEvent(zoomKeyRight, ""));
        p.handleKeyDown(zoomKeyEvent(zoomKeyRight, "", true));
        p.handleKeyDown(zoomKeyEvent(zoomKeyRight, "", true));
        p.handleKeyUp(zoomKeyRight);
        // Holding "A": one jump, when it goes up.
        p.handleKeyDown(zoomKeyEvent(zoomKeyA, "a"));
        p.handleKeyDown(zoomKeyEvent(zoomKeyA, "a", true));
        p.handleKeyDown(zoomKeyEvent(zoomKeyA, "a", true));
        return true;
    });
    ASSERT_EQ(rig.keys.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<ZoomNavigation::Right>(rig.keys[2]));
    rig.on([](ZoomInputPanel& p) {
        p.handleKeyUp(zoomKeyS);  // another code leaves the pending key waiting
        return true;
    });
    EXPECT_EQ(rig.keys.size(), 3u);
    ASSERT_TRUE(rig.input->pendingKey);
    rig.on([](ZoomInputPanel& p) {
        p.handleKeyUp(zoomKeyA);
        // Return fires at its release, however long the camera still moves.
        p.handleKeyDown(zoomKeyEvent(zoomKeyReturn, "\r"));
        return true;
    });
    ASSERT_EQ(rig.keys.size(), 4u);
    EXPECT_EQ(rig.keys[3], ZoomNavigation::Key(ZoomNavigation::Jump{0}));
    rig.on([](ZoomInputPanel& p) {
        p.handleKeyUp(zoomKeyReturn);
        return true;
    });
    ASSERT_EQ(rig.keys.size(), 5u);
    EXPECT_TRUE(std::holds_alternative<ZoomNavigation::Enter>(rig.keys[4]));
    EXPECT_EQ(rig.released, (std::vector<std::uint16_t>{zoomKeyRight, zoomKeyS, zoomKeyA, zoomKeyReturn}));
    // Presses, repeats and releases all count: four events for Right, three downs for A, the stray
    // S release, A's release, then Return down and up, so 4 + 3 + 1 + 1 + 2 = 11.
    EXPECT_EQ(rig.activity, 11);
    EXPECT_TRUE(rig.input->heldKeys.empty());
}

TEST(ZoomInputPanel, ModifiedAndConsumedKeysAreHeldButMeanNothing) {
    ZoomInputRig rig;
    for (const std::uint64_t flags : {modifierFlag::command, modifierFlag::option, modifierFlag::control})
        rig.on([&](ZoomInputPanel& p) {
            p.handleKeyDown(zoomKeyEvent(zoomKeyRight, "", false, flags));
            p.handleKeyDown(zoomKeyEvent(zoomKeyA, "a", false, flags));
            return true;
        });
    EXPECT_TRUE(rig.keys.empty());
    EXPECT_FALSE(rig.input->pendingKey);
    // Three rounds press the same two codes without a release. heldKeys is a set and ends with two
    // entries, while the counters below reach 3 * 2 = 6.
    EXPECT_EQ(rig.input->heldKeys, (std::set<std::uint16_t>{zoomKeyA, zoomKeyRight}));
    EXPECT_EQ(rig.addressed, 6);
    EXPECT_EQ(rig.activity, 6);
    // Shift does not count as a modifier.
    rig.on([](ZoomInputPanel& p) {
        p.handleKeyDown(zoomKeyEvent(zoomKeyRight, "", false, modifierFlag::shift));
        return true;
    });
    EXPECT_EQ(rig.keys.size(), 1u);
    // Quick Jump took the key: held, nothing more.
    rig.consume = true;
    rig.on([](ZoomInputPanel& p) {
        p.handleKeyDown(zoomKeyEvent(zoomKeyS, "s"));
        return true;
    });
    EXPECT_EQ(rig.keys.size(), 1u);
    EXPECT_TRUE(rig.input->heldKeys.count(zoomKeyS));
    // Every equivalent is handled as a key-down, Command-period included.
    rig.consume = false;
    // consume is off again, so the true answer cannot come from onAddressPress: the panel claims
    // the equivalent although no callback took it.
    const bool answered = rig.on([](ZoomInputPanel& p) {
        PanelEvent period = zoomKeyEvent(47, ".", false, modifierFlag::command);
        period.kind = PanelEvent::Kind::keyEquivalent;
        return p.performKeyEquivalent(period);
    });
    EXPECT_TRUE(answered);
    EXPECT_TRUE(rig.input->heldKeys.count(47));
    rig.on([](ZoomInputPanel& p) {
        p.cancelOperation();
        return true;
    });
    ASSERT_EQ(rig.keys.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<ZoomNavigation::Escape>(rig.keys[1]));
}

TEST(ZoomInputPanel, OnlyASingleCharacterEqualToALabelJumps) {
    ZoomInputRig rig;
    // No character, two characters, bytes that are not valid UTF-8, and a character that is no
    // label. Each is released too, because a letter acts on its release and checking after the
    // press alone would prove nothing.
    for (const char* characters : {"", "as", "\xff\xfe", "?"})
        rig.on([&](ZoomInputPanel& p) {
            p.handleKeyDown(zoomKeyEvent(zoomKeyA, characters));
            p.handleKeyUp(zoomKeyA);
            return true;
        });
    EXPECT_TRUE(rig.keys.empty());
}

TEST(ZoomInputPanel, ActivationMakesTheProgramActiveAndThePanelKeyWithOneMonitor) {
    ZoomInputRig rig;
    // The second activation must succeed as well without adding another key-up monitor, which the
    // addMonitor count below shows.
    const bool key = rig.on([](ZoomInputPanel& p) {
        p.activateKeyboard({});
        return p.activateKeyboard({});
    });
    EXPECT_TRUE(key);
    EXPECT_TRUE(rig.program.panel(rig.input->windowNumber()).key);
    EXPECT_TRUE(rig.program.logged("zoom: keyboard active=true key=true"));
    EXPECT_EQ(rig.program.count("graphics.addMonitor"), 1u);
    const sim::PanelState& state = rig.program.panel(rig.input->windowNumber());
    EXPECT_EQ(state.collection, ZoomInputPanel::collectionBehavior);
    EXPECT_TRUE(state.ignoresMouse);
    EXPECT_EQ(state.window.frame.size, (Size{1, 1}));
    rig.on([](ZoomInputPanel& p) {
        p.orderOut();
        return true;
    });
    EXPECT_FALSE(rig.input->keyUpMonitor);
}

TEST(ZoomInputPanel, TheWaitingExitRunsOnceOnReleaseOrWithFalseWhenKeyIsLost) {
    // A seeded key the platform reports up never keeps the exit waiting.
    {
        ZoomInputRig rig;
        std::vector<bool> runs;
        rig.on([&](ZoomInputPanel& p) {
            p.activateKeyboard({zoomKeyA});
            p.runWhenKeysReleased([&](bool released) { runs.push_back(released); });
            return true;
        });
        EXPECT_EQ(runs, std::vector<bool>{true});
        EXPECT_FALSE(rig.input->deferredExit);
    }
    // A key really held: the exit waits for its release, once.
    {
        ZoomInputRig rig;
        // The world has to hold A before the panel is activated, or the seeded code would be
        // dropped as already up, as S is below.
        rig.program.world.keyDown(zoomKeyA);
        rig.program.world.advance(0);
        std::vector<bool> runs;
        rig.on([&](ZoomInputPanel& p) {
            p.activateKeyboard({zoomKeyA, zoomKeyS});
            p.runWhenKeysReleased([&](bool released) { runs.push_back(released); });
            return true;
        });
        EXPECT_EQ(rig.input->heldKeys, std::set<std::uint16_t>{zoomKeyA});
        EXPECT_TRUE(runs.empty());
        rig.on([](ZoomInputPanel& p) {
            // A's release empties the held set and runs the exit. S then empties it a second time,
            // and the single entry in runs shows that the callback was used up.
            p.handleKeyUp(zoomKeyA);
            p.handleKeyDown(zoomKeyEvent(zoomKeyS, "s"));
            p.handleKeyUp(zoomKeyS);
            return true;
        });
        EXPECT_EQ(runs, std::vector<bool>{true});
    }
    // Losing key status first: false, and not a focus loss.
    {
        ZoomInputRig rig;
        rig.program.world.keyDown(zoomKeyA);
        rig.program.world.advance(0);
        std::vector<bool> runs;
        // Resigning answers the waiting exit with false, so the key-up after it finds nothing left
        // to run.
        rig.on([&](ZoomInputPanel& p) {
            p.activateKeyboard({zoomKeyA});
            p.runWhenKeysReleased([&](bool released) { runs.push_back(released); });
            p.resignKeyWindow();
            p.handleKeyUp(zoomKeyA);
            return true;
        });
        EXPECT_EQ(runs, std::vector<bool>{false});
        EXPECT_EQ(rig.focusLost, 0);
        rig.on([](ZoomInputPanel& p) {
            p.resignKeyWindow();
            return true;
        });
        EXPECT_EQ(rig.focusLost, 1);
    }
}

TEST(ZoomInputPanel, TheSimulatedKeyboardReachesTheKeyPanelWithRepeatsAndEquivalents) {
    ZoomInputRig rig;
    std::vector<std::string> seen;
    rig.on([&](ZoomInputPanel& p) {
        // Replaces the rig's callback, so addressed and consume play no part here. An entry is the
        // code, r for a repeat, then the characters, as in 0r:a.
        p.onAddressPress = [&](const PanelEvent& event) {
            seen.push_back(std::to_string(event.keyCode) + (event.isRepeat ? "r" : "") + ":" +
                           event.charactersIgnoringModifiers.value_or("-"));
            return false;
        };
        return p.activateKeyboard({});
    });
    const double repeatDelay = rig.program.world.knobs().keyRepeat.delay;
    const double repeatInterval = rig.program.world.knobs().keyRepeat.interval;
    // Holding the right arrow: the press and two repeats move the selection.
    rig.program.world.keyDown(zoomKeyRight);
    // Repeats fall at delay and at delay + interval. Stopping half an interval after the second
    // gives exactly two; the hold of A stops at delay + 0.5 interval and gets one.
    rig.program.world.advance(repeatDelay + repeatInterval * 1.5);
    rig.program.world.keyUp(zoomKeyRight);
    rig.program.world.advance(0);
    EXPECT_EQ(rig.keys.size(), 3u);
    // Holding "A": one jump, on its release; the key-up went through the monitor.
    rig.program.world.keyDown(zoomKeyA);
    rig.program.world.advance(repeatDelay + repeatInterval * 0.5);
    rig.program.world.keyUp(zoomKeyA);
    rig.program.world.advance(0);
    ASSERT_EQ(rig.keys.size(), 4u);
    EXPECT_EQ(rig.keys[3], ZoomNavigation::Key(ZoomNavigation::Jump{0}));
    EXPECT_EQ(seen, (std::vector<std::string>{"124:\x1D", "124r:\x1D", "124r:\x1D", "0:a", "0r:a"}));
    // Command-A comes as an equivalent, handled, so it never goes on as a key-down.
    rig.program.world.pressKey(zoomKeyA, KeyModifiers::commandBit);
    rig.program.world.advance(0);
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(rig.keys.size(), 4u);
    // The release of Command-A must clear the held code too, or a later exit would wait for a key
    // that is no longer down.
    EXPECT_TRUE(rig.input->heldKeys.empty());
    EXPECT_TRUE(rig.program.world.strayKeystrokes().empty());
}

}  // namespace
}  // namespace kestrune
