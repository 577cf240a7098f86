/*
 * Feeds button and key input into a World and reads it back through Graphics, as a mask of pressed
 * buttons, as the state of one button, and as the time since the last event of a type. The World's
 * clock moves only when a test advances it, so the expected times are exact sums.
 */
#include "Sim/Host/LocalHost.hpp"

#include <gtest/gtest.h>

namespace kestrune::sim {
namespace {

TEST(MouseButtons, TheUsersButtonsAnswerEverySourceButAPrivateOne) {
    World world;
    LocalHost host(world);
    Graphics& graphics = host.graphics();
    world.mouseDown(0);
    world.mouseDown(2);
    // Bit n stands for button n, so buttons 0 and 2 give 1 + 4.
    EXPECT_EQ(graphics.pressedMouseButtons(), 0b101u);
    EXPECT_TRUE(graphics.buttonState(EventSourceState::combinedSessionState, 0));
    EXPECT_TRUE(graphics.buttonState(EventSourceState::hidSystemState, 2));
    EXPECT_FALSE(graphics.buttonState(EventSourceState::combinedSessionState, 1));
    EXPECT_FALSE(graphics.buttonState(EventSourceState::privateState, 0));
    EXPECT_FALSE(graphics.buttonState(EventSourceState::combinedSessionState, 64)) << "past the last button";
    world.mouseUp(0);
    world.mouseUp(1);  // not down: nothing
    EXPECT_EQ(graphics.pressedMouseButtons(), 0b100u);
    EXPECT_FALSE(graphics.buttonState(EventSourceState::combinedSessionState, 0));
}

TEST(MouseButtons, AnyInputCountsKeyDownsAndButtonEventsAlike) {
    World world;
    LocalHost host(world);
    Graphics& graphics = host.graphics();
    const auto since = [&](std::uint32_t type) {
        return graphics.secondsSinceLastEvent(EventSourceState::combinedSessionState, type);
    };
    world.advance(10);
    // With no event of the type yet, the answer is the whole time since the clock's zero.
    EXPECT_DOUBLE_EQ(since(eventType::anyInput), world.now()) << "nothing yet";
    world.keyDown(40);
    world.keyUp(40);
    world.advance(3);
    EXPECT_DOUBLE_EQ(since(eventType::anyInput), 3);
    world.mouseDown(0);
    world.advance(2);
    EXPECT_DOUBLE_EQ(since(eventType::anyInput), 2);
    EXPECT_DOUBLE_EQ(since(eventType::leftMouseDown), 2);
    world.mouseUp(0);
    world.advance(1);
    EXPECT_DOUBLE_EQ(since(eventType::anyInput), 1) << "the release counts";
    EXPECT_DOUBLE_EQ(since(eventType::leftMouseUp), 1);
    // The key went down before all three advances: 3 + 2 + 1.
    EXPECT_DOUBLE_EQ(since(eventType::keyDown), 6);
    world.mouseDown(1);
    EXPECT_DOUBLE_EQ(since(eventType::rightMouseDown), 0);
    // The private source has seen none of this input.
    EXPECT_DOUBLE_EQ(graphics.secondsSinceLastEvent(EventSourceState::privateState, eventType::anyInput), world.now());
}

}  // namespace
}  // namespace kestrune::sim
