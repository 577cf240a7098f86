/*
 * Checks how keyboard events are turned into bytes and back, and what posting them does to the
 * simulated desktops. The first tests need a host just for its graphics calls and compare whole
 * events or expect a refusal. The later ones post key events and read two results from the world:
 * the display's current desktop and the count of stray keystrokes. A key chord either acts as an
 * enabled shortcut or is counted as stray, so the two results are read together.
 */
#include "Sim/Host/LocalHost.hpp"
#include "Sim/Scenario/Scenario.hpp"

#include <gtest/gtest.h>

namespace kestrune::sim {
namespace {

// There is a single desktop here, so tests that switch add a second one themselves.
Scenario eventDisplay() {
    Scenario scenario;
    DisplayState display;
    display.id = 1;
    display.frame = Rect{0, 0, 1440, 900};
    display.desktops.push_back(DesktopState{1, SpaceType::user, {}});
    display.current = 1;
    scenario.state.displays.push_back(display);
    return scenario;
}

TEST(EventData, ARoundTripKeepsEveryFieldAndTheBytesAfter) {
    World world(eventDisplay());
    LocalHost host(world);
    Graphics& graphics = host.graphics();
    Event event = *graphics.createKeyboardEvent(EventSourceState::hidSystemState, 20, true);
    event.flags = modifierFlag::control;
    event.integerFields[42] = 0x4B53544E;
    event.integerFields[132] = -4;
    // This is a negative power of two, which binary floating point holds exactly, so the
    // comparison at the end can demand equality.
    event.doubleFields[124] = -1.0 / 65536;
    const auto data = graphics.eventToData(event);
    ASSERT_TRUE(data);
    ASSERT_GE(data->size(), 4u);
    // The data opens with a fixed four-byte prefix, which the reader requires.
    EXPECT_EQ(std::vector<std::uint8_t>(data->begin(), data->begin() + 4), (std::vector<std::uint8_t>{0, 0, 0, 2}));

    std::vector<std::uint8_t> extended = *data;
    // Bytes beyond the event's own end are no error: they come back unchanged in the appended
    // field, and the fields before them are read as usual.
    extended.insert(extended.end(), {0, 8, 0x10, 0x6D, 1, 2, 3, 4, 5, 6, 7, 8});
    const auto back = graphics.eventFromData(extended);
    ASSERT_TRUE(back);
    Event expected = event;
    expected.appended = {0, 8, 0x10, 0x6D, 1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(*back, expected);
}

TEST(EventData, BytesWithoutThePrefixOrCutShortAreRefused) {
    World world(eventDisplay());
    LocalHost host(world);
    Graphics& graphics = host.graphics();
    const auto data = *graphics.eventToData(*graphics.createEvent());
    // The cuts leave nothing, part of the four-byte prefix, the prefix with a little after it, and
    // all but the last byte. Even one missing byte must refuse the whole event.
    for (std::size_t cut : {std::size_t{0}, std::size_t{3}, std::size_t{10}, data.size() - 1}) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(graphics.eventFromData(std::span(data).first(cut)), std::nullopt);
    }
    auto wrong = data;
    // This changes the prefix from 0, 0, 0, 2 to 0, 0, 0, 1 and leaves the length right, so the
    // refusal comes from the prefix alone.
    wrong[3] = 1;
    EXPECT_EQ(graphics.eventFromData(wrong), std::nullopt);
}

TEST(EventData, PostedKeysMatchTheSymbolicTableSeededFromPreferences) {
    Scenario scenario = eventDisplay();
    scenario.state.displays[0].desktops.push_back(DesktopState{2, SpaceType::user, {}});
    // Without a glide the switch is complete once the world is idle, so no time needs to be
    // advanced.
    scenario.knobs.switchSeconds = 0;
    World world(scenario);
    LocalHost host(world);
    // Control+→ is on by default; Control+2 is off until the preference says otherwise.
    Event right = *host.graphics().createKeyboardEvent(EventSourceState::hidSystemState, 124, true);
    right.flags = modifierFlag::control | modifierFlag::function;
    host.graphics().post(EventTapLocation::hid, right);
    world.runUntilIdle();
    EXPECT_EQ(world.state().displays[0].current, 2u);
    EXPECT_EQ(world.hazards("strayKeystroke"), 0u);

    // Control+2 has no enabled shortcut to match, so it goes on as a stray keystroke and the count
    // rises from 0 to 1.
    Event two = *host.graphics().createKeyboardEvent(EventSourceState::hidSystemState, 19, true);
    two.flags = modifierFlag::control;
    host.graphics().post(EventTapLocation::hid, two);
    EXPECT_EQ(world.hazards("strayKeystroke"), 1u);
}

// As the program's Desktop key posts them: Control alone, no function flag.
TEST(EventData, APostedControlArrowMovesTheDisplayUnderThePointerOneSpaceAfterTheGlide) {
    Scenario scenario = eventDisplay();
    scenario.state.displays[0].desktops.push_back(DesktopState{2, SpaceType::user, {}});
    World world(scenario);
    LocalHost host(world);
    // A press is a key-down and a key-up with the same flags, yet it must move the display one
    // desktop and not two.
    const auto press = [&](std::uint16_t key, std::uint64_t flags) {
        for (bool down : {true, false}) {
            Event event = *host.graphics().createKeyboardEvent(EventSourceState::hidSystemState, key, down);
            event.flags = flags;
            host.graphics().post(EventTapLocation::hid, event);
        }
    };
    struct Step {
        const char* shows;
        std::uint16_t key;
        std::uint64_t flags;
        SpaceId lands;
    };
    // The steps build on each other, each starting on the desktop where the last one landed. At
    // either edge the shortcut is still recognised but has nowhere to go.
    const Step steps[] = {
        {"right", 124, modifierFlag::control, 2},
        {"right at the edge", 124, modifierFlag::control, 2},
        {"left with Shift too is another chord", 123, modifierFlag::control | modifierFlag::shift, 2},
        {"left", 123, modifierFlag::control, 1},
        {"left at the edge", 123, modifierFlag::control, 1},
    };
    SpaceId before = 1;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.shows);
        press(step.key, step.flags);
        // After 0.1 seconds the glide is under way and the state still names the old desktop; 0.5
        // more are enough to finish it. Where a step does not move, both checks see the same
        // desktop.
        world.advance(0.1);
        EXPECT_EQ(world.state().displays[0].current, before) << "still gliding";
        world.advance(0.5);
        EXPECT_EQ(world.state().displays[0].current, step.lands);
        before = step.lands;
    }
    // The count stays at one for the five presses, so shortcuts used at an edge are not counted as
    // stray.
    EXPECT_EQ(world.hazards("strayKeystroke"), 1u) << "only the chord with Shift reached the application";
}

}  // namespace
}  // namespace kestrune::sim
