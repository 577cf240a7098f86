/*
 * Sends Desktop choices to the manager and checks which way each one goes: the bridged operation,
 * a digit key, a refusal, or the clearing of a queued switch when the Desktop is already current.
 * The evidence comes from the log, the posted keys, the reported steps and the world's current
 * space. Every test builds its own program, so a queue or a fault does not carry over.
 */
#include "tests/Kestrune/MinimapCommands/MinimapCommandsFixture.hpp"

namespace kestrune {
namespace {

// `number` is the position in the display's list, counted from 1, and not a space id: 2 is space
// 77, and 9 is space 10 because the list has no space 7.
void selectDesktop(MinimapProgram& program, std::int64_t number) {
    program.run([&](WindowManager& wm) {
        wm.minimapSelectDesktop(minimapDisplay, number);
        return true;
    });
}

TEST(MinimapDesktopSwitch, APillSwitchesThroughTheBridgedOperationAndTakesTheCardDown) {
    MinimapProgram program;
    // The card of the hovered pill is up.
    program.run([](WindowManager& wm) {
        MinimapPreviewController& card = wm.collaborators.minimap->previewController;
        card.owningUUID = minimapDisplay;
        card.anchor = MinimapPreviewController::Anchor{};
        card.anchor->uuid = minimapDisplay;
        return true;
    });
    // Taken before the choice, so a later increase belongs to the switch.
    const std::int64_t generation = program.contentGeneration();
    selectDesktop(program, 2);
    program.world.advance(1);
    EXPECT_TRUE(program.logged("minimap: switch display 1A2B3C4D → desktop #2 (space 77)"));
    EXPECT_EQ(program.current(), 77u);
    // No key was pressed, so the switch cannot have come from the keyboard fallback.
    EXPECT_TRUE(program.keyDowns().empty());
    EXPECT_TRUE(program.stepped("noteDesktopSwitch 1A2B3C4D-5555 77"));
    EXPECT_FALSE(program.run([](WindowManager& wm) {
        return wm.collaborators.minimap->previewController.anchor.has_value();
    })) << "the card is down";
    EXPECT_GT(program.contentGeneration(), generation) << "the content refresh";
    EXPECT_TRUE(program.woken());
}

// Without the bridge Control and the digit of the global number are pressed;
// from Desktop 10 on there is no digit: the switch is logged but nothing moves.
TEST(MinimapDesktopSwitch, WithoutTheBridgeTheDigitKeyIsPressed) {
    struct Case {
        std::int64_t number;
        SpaceId space;
        std::vector<std::uint16_t> keys;
    };
    // The keys are virtual key codes, which do not run in digit order: 19 is the 2 key, 23 the 5
    // key and 25 the 9 key. The third case tells number from space: Desktop 9 is space 10, yet the
    // 9 is pressed.
    const Case cases[] = {{2, 77, {19}}, {5, 5, {23}}, {9, 10, {25}}, {10, 11, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        MinimapProgram program;
        program.withoutBridge();
        selectDesktop(program, c.number);
        EXPECT_EQ(program.keyDowns(), c.keys);
        EXPECT_TRUE(program.logged("minimap: switch display 1A2B3C4D → desktop #" + std::to_string(c.number) +
                                   " (space " + std::to_string(c.space) + ")"));
        // Time has to pass first, so that a late switch would show up here.
        if (c.keys.empty()) {
            program.world.advance(1);
            EXPECT_EQ(program.current(), 1u) << "the refresh finds the display unchanged";
        }
    }
}

// Out of range nothing switches, but the wake and the selection count come first.
TEST(MinimapDesktopSwitch, ANumberOutOfRangeSwitchesNothing) {
    // The nearest values outside the valid 1 to 10.
    for (const std::int64_t number : {0, 11}) {
        SCOPED_TRACE(number);
        MinimapProgram program;
        const std::uint64_t generation = program.generation();
        selectDesktop(program, number);
        EXPECT_FALSE(program.logged("minimap: "));
        EXPECT_FALSE(program.stepped("noteDesktopSwitch"));
        EXPECT_EQ(program.generation(), generation + 1);
        EXPECT_TRUE(program.woken());
        EXPECT_EQ(program.current(), 1u);
    }
    // Before the start the command returns earlier still: neither the wake nor the selection count
    // happens.
    MinimapProgram notStarted;
    notStarted.run([](WindowManager& wm) {
        wm.startup.started = false;
        wm.minimapSelectDesktop(minimapDisplay, 2);
        return true;
    });
    EXPECT_FALSE(notStarted.woken());
    EXPECT_EQ(notStarted.generation(), 0u);
}

TEST(MinimapDesktopSwitch, TheCurrentDesktopClearsAQueuedSwitch) {
    MinimapProgram program;
    const std::int64_t generation = program.contentGeneration();
    selectDesktop(program, 1);
    EXPECT_TRUE(program.logged("minimap: selected current display 1A2B3C4D-5555 space 1 cleared queued none"));
    program.run([](WindowManager& wm) {
        // One queued switch is spread over three containers keyed by display. All must lose their
        // entry together, or part of a cancelled switch would stay behind.
        wm.desktops.desktopSwitchQueued[minimapDisplay] = 77;
        wm.desktops.desktopSwitchQueuedAt[minimapDisplay] = 1;
        wm.desktops.desktopSwitchQueuedCarry.insert(minimapDisplay);
        wm.minimapSelectDesktop(minimapDisplay, 1);
        EXPECT_TRUE(wm.desktops.desktopSwitchQueued.empty());
        EXPECT_TRUE(wm.desktops.desktopSwitchQueuedAt.empty());
        EXPECT_TRUE(wm.desktops.desktopSwitchQueuedCarry.empty());
        return true;
    });
    EXPECT_TRUE(program.logged("minimap: selected current display 1A2B3C4D-5555 space 1 cleared queued 77"));
    // Neither choice asked for a content refresh, since the Desktop did not change.
    EXPECT_EQ(program.contentGeneration(), generation);
    EXPECT_EQ(program.current(), 1u);
}

}  // namespace
}  // namespace kestrune
