#include "tests/Kestrune/Randomised/RandomisedFixture.hpp"

#include "KestruneControl/Commands/CommandIdentity.hpp"

#include <gtest/gtest.h>

// The randomised runs' orderly quit ends the instance as the application's
// terminate does: its hand-back is the last thing it does on the Mac.

namespace kestrune {
namespace {

bool inAContainer(sim::World& world, WindowNumber window) {
    for (SpaceId space : world.window(window).window->spaces)
        if (world.state().containers.count(space)) return true;
    return false;
}

// The float host's poll comes due while the will-terminate still works after
// the hand-back (the brightness, the control server): run then, it would put
// the float back into a container of an instance that is gone, and the next
// instance would not take the window, being on two Spaces.
TEST(OrderlyQuit, TheNextInstanceTakesAFloatTheLastOneHandedBack) {
    RandomisedProgram program(randomisedHostedScenario(1));
    const auto focused = program.world.keyWindow();
    ASSERT_TRUE(focused);
    ASSERT_TRUE(program.run([](WindowManager& wm) {
        return wm.performCommand(CommandIdentity(CommandIdentity::Kind::toggleFloat), CommandOrigin::hotkey);
    }));
    // A float is hosted while another window has the focus.
    program.world.stealFocus(502, WindowNumber{201});
    program.world.advance(1.0);
    ASSERT_TRUE(inAContainer(program.world, *focused)) << "the float is not hosted";

    program.quitAndRestart([&](WindowManager& wm) {
        const bool handedBack = wm.handBackForExit(false);
        wm.context().host().executors().sleep(0.5);
        return handedBack;
    });
    EXPECT_TRUE(program.run([&](WindowManager& wm) {
        for (const auto& [key, canvas] : wm.model.canvases)
            if (canvas->containsWindow(*focused)) return true;
        return false;
    })) << "the next instance does not manage the window";
}

}  // namespace
}  // namespace kestrune
