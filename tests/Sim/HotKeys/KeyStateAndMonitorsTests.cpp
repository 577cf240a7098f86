#include "Sim/Host/LocalHost.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace kestrune::sim {
namespace {

constexpr std::uint64_t commandShift = modifierFlag::command | modifierFlag::shift;

TEST(KeyState, TheLoginSessionsKeysAndTheClassLevelModifierFlagsFollowTheKeyboard) {
    World world;
    LocalHost host(world);
    Graphics& graphics = host.graphics();
    world.holdModifiers(carbonModifier::command | carbonModifier::shift);
    world.keyDown(40);
    EXPECT_TRUE(graphics.keyState(EventSourceState::combinedSessionState, 40));
    EXPECT_TRUE(graphics.keyState(EventSourceState::hidSystemState, 55));  // left Command
    EXPECT_FALSE(graphics.keyState(EventSourceState::privateState, 40));
    EXPECT_EQ(graphics.modifierFlags(), commandShift);

    // Flags follow the keys: the right Command key still holds Command.
    world.keyDown(54);
    world.keyUp(55);
    EXPECT_EQ(graphics.modifierFlags(), commandShift);
    world.keyUp(40);
    world.holdModifiers(0);
    EXPECT_FALSE(graphics.keyState(EventSourceState::combinedSessionState, 40));
    EXPECT_EQ(graphics.modifierFlags(), 0u);
}

struct Seen {
    std::vector<std::uint64_t> global;
    std::vector<std::uint64_t> local;
};

void watch(LocalHost& host, Seen& seen, std::uint64_t mask = eventMask::flagsChanged) {
    ASSERT_TRUE(host.graphics().addGlobalMonitor(mask, [&seen](const MonitorEvent& event) {
        EXPECT_EQ(event.type, eventType::flagsChanged);
        seen.global.push_back(event.modifierFlags);
    }));
    ASSERT_TRUE(host.graphics().addLocalMonitor(mask, [&seen](const MonitorEvent& event) {
        seen.local.push_back(event.modifierFlags);
        return std::optional<MonitorEvent>(event);
    }));
}

ClientSetup withBundle(std::string bundle) {
    ClientSetup setup;
    setup.bundle = std::move(bundle);
    return setup;
}

TEST(Monitors, FlagsChangesReachGlobalMonitorsOfOtherProcessesAndLocalOnesOfTheFrontmost) {
    World world;
    LocalHost background(world, withBundle("org.example.background"));
    LocalHost front(world, withBundle("org.example.front"));
    ASSERT_TRUE(world.activate(front.pid()));
    Seen behind, ahead;
    watch(background, behind);
    watch(front, ahead);

    world.holdModifiers(carbonModifier::command | carbonModifier::shift);
    world.holdModifiers(0);
    world.runUntilIdle();
    const std::vector<std::uint64_t> changes{modifierFlag::command, commandShift, modifierFlag::shift, 0};
    EXPECT_EQ(behind.global, changes);
    EXPECT_TRUE(behind.local.empty());
    EXPECT_EQ(ahead.local, changes);
    EXPECT_TRUE(ahead.global.empty());
}

TEST(Monitors, ARemovedMonitorAndOneForOtherEventsSeeNothing) {
    World world;
    LocalHost host(world);
    Seen other;
    watch(host, other, eventMask::keyDown);
    std::vector<std::uint64_t> seen;
    auto monitor = host.graphics().addGlobalMonitor(eventMask::flagsChanged,
                                                    [&seen](const MonitorEvent& event) { seen.push_back(event.modifierFlags); });
    ASSERT_TRUE(monitor);
    world.holdModifiers(carbonModifier::option);
    host.graphics().removeMonitor(*monitor);  // the change already on its way does not arrive either
    world.runUntilIdle();
    world.holdModifiers(0);
    world.runUntilIdle();
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(other.global.empty());
    EXPECT_TRUE(other.local.empty());
}

TEST(Monitors, ARefusedMonitorIsAbsent) {
    World world;
    LocalHost host(world);
    ASSERT_TRUE(world.addFault({"graphics.addMonitor", {{"scope", "local"}}, FaultEffect::of(FaultEffectKind::null),
                                std::nullopt, 0, std::nullopt}));
    EXPECT_FALSE(host.graphics().addLocalMonitor(eventMask::flagsChanged, [](const MonitorEvent& e) {
        return std::optional<MonitorEvent>(e);
    }));
    EXPECT_TRUE(host.graphics().addGlobalMonitor(eventMask::flagsChanged, [](const MonitorEvent&) {}));
}

}  // namespace
}  // namespace kestrune::sim
