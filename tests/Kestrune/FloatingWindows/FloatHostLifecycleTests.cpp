#include "tests/Kestrune/App/AppDelegateFixture.hpp"

#include "Kestrune/FloatingWindows/FloatHostDesktop.hpp"
#include "Kestrune/SpaceMover/BridgedSignatures.hpp"

#include <gtest/gtest.h>

// The float host across a process's life on the simulated Mac: what a killed
// instance left goes at launch, the running program makes its own, and
// quitting takes it down.

namespace kestrune {
namespace {

/// A container of the float host's name made by another instance of the
/// program, which then dies; its Space.
SpaceId floatHostOfAKilledInstance(sim::World& world) {
    sim::ClientSetup setup;
    setup.pid = 7001;
    sim::LocalHost killed(world, setup);
    const SpaceId space = sim::onLane(killed, [&] {
        Bridge& bridge = killed.bridge();
        const SyncReply created = bridge.performSync(
            BridgedOp{std::string(bridgedClass::create), "initWithOptions:values:", {std::uint32_t{1}, BridgeNil{}}});
        const auto* id = created.result ? std::get_if<SpaceIDResult>(&*created.result) : nullptr;
        const SpaceId made = id ? id->spaceID : 0;
        bridge.performSync(BridgedOp{std::string(bridgedClass::setName), "initWithSpaceID:name:",
                                     {made, FloatHostDesktop::spaceName()}});
        return made;
    });
    killed.disconnect(sim::ClientEnding::crash);
    return space;
}

TEST(FloatHostLifecycle, ALaunchDestroysAKilledInstancesHostMakesItsOwnAndQuittingTearsItDown) {
    DelegateProgram program;
    const SpaceId stale = floatHostOfAKilledInstance(program.world);
    ASSERT_NE(stale, 0u);
    ASSERT_NE(program.world.container(stale), nullptr);
    program.create();
    program.finishLaunching();
    EXPECT_EQ(program.world.container(stale), nullptr);
    EXPECT_EQ(program.logLines("WARN  floatHost: destroyed stale elevated Space " + std::to_string(stale) +
                               " left by a previous instance")
                  .size(),
              1u);

    WindowManager& manager = *program.delegate->windowManager;
    const auto space = program.onLaneNow([&] { return manager.ensureFloatHostSpace(); });
    ASSERT_TRUE(space);
    const auto* container = program.world.container(*space);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->name, FloatHostDesktop::spaceName());
    EXPECT_EQ(container->level, 1);

    program.application->terminate();
    program.world.advance(0.5);
    EXPECT_EQ(program.world.container(*space), nullptr);
    EXPECT_TRUE(manager.tileHosting.lastHandBack.floatsReleased);
    EXPECT_EQ(program.watcherPipeReads(), std::string(1, '\1')) << "a clean hand-back";
}

}  // namespace
}  // namespace kestrune
