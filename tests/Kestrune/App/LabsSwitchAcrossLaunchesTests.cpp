#include "tests/Kestrune/App/AppDelegateFixture.hpp"

#include "Kestrune/Store/Settings.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <gtest/gtest.h>

// The scratchpad's Labs switch written from outside the program (as
// `kestrune-sim defaults write` does) while it runs: its own later writes
// leave the key alone, and the next launch takes the switch up.

namespace kestrune {
namespace {

void launchProgram(DelegateProgram& program) {
    program.create();
    program.finishLaunching();
    program.world.advanceUntil([&] { return program.delegate->windowManager->startup.started; }, 5);
}

bool labsOn(DelegateProgram& program) {
    return program.onLaneNow([&] { return program.delegate->settings->labsScratchpadEnabled(); });
}

TEST(LabsSwitchAcrossLaunches, AnOutsideWriteSurvivesTheProgramsOwnWritesAndIsReadAtTheNextLaunch) {
    DelegateProgram first;
    launchProgram(first);
    ASSERT_FALSE(labsOn(first));
    DefaultsDomainValues values = first.world.programDefaults("org.kestrune.Kestrune");
    values["labsScratchpadEnabled"] = PlistValue(true);
    ASSERT_TRUE(first.world.setProgramDefaults("org.kestrune.Kestrune", values));
    // The running program read its store at its start, and writes it again.
    EXPECT_FALSE(labsOn(first));
    first.now([](AppDelegate& d) { d.windowManager->persistOwnedTileHostNames(); });
    first.now([](AppDelegate& d) { d.settings->defaults()->setBool("dragReorder", false); });
    EXPECT_EQ(first.world.programDefaults("org.kestrune.Kestrune").at("labsScratchpadEnabled"), PlistValue(true));
    first.crash();

    DelegateProgram next(first, {"kestrune"});
    launchProgram(next);
    EXPECT_TRUE(labsOn(next));
    EXPECT_FALSE(next.onLaneNow([&] {
        return next.delegate->windowManager->refuseScratchpadCommand(CommandIdentity(CommandIdentity::Kind::toggleScratchpad),
                                                                     CommandOrigin::cli);
    }));
}

}  // namespace
}  // namespace kestrune
