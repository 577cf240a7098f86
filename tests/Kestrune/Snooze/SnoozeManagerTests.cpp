#include "tests/Kestrune/Startup/StartupFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"

namespace kestrune {
namespace {

WindowSnoozeIdentity captured(StartupProgram& p, WindowNumber id) {
    return p.run([&](WindowManager& wm) {
        ProcessContext& c = wm.context();
        const WindowSnoozeReference reference{c.host().accessibility(), c.axPrivate(), c.axClient(),
                                              c.host().processInfo(), c.host().graphics()};
        const auto window = wm.locateWindow(id);
        return reference.capture(window->window->element).value();
    });
}

TEST(SnoozeManager, aDueWindowWaitsWhileItsApplicationIsInFrontOrTilingIsOff) {
    StartupProgram p;
    p.startNow();
    p.world.runUntilIdle();
    const auto identity = captured(p, 11);
    const auto eligibility = [&] {
        return p.run([&](WindowManager& wm) { return wm.snoozeRestoreEligibility(identity); });
    };
    p.world.activate(editorPid);
    p.world.advance(2);
    EXPECT_EQ(eligibility(), WindowSnoozeEligibility::deferred("its app is no longer in front"));
    p.world.activate(viewerPid);
    p.world.advance(2);
    EXPECT_EQ(eligibility(), WindowSnoozeEligibility::eligible());
    p.run([](WindowManager& wm) { return wm.tileHosting.tilingPaused = true; });
    EXPECT_EQ(eligibility(), WindowSnoozeEligibility::deferred("tiling is switched on again"));
    p.run([](WindowManager& wm) { return !(wm.tileHosting.tilingPaused = false); });

    // Just after a Desktop switch, and with the window's Desktop not shown.
    p.world.switchDesktop(5);
    p.now([&](WindowManager& wm) {
        EXPECT_EQ(wm.snoozeRestoreEligibility(identity), WindowSnoozeEligibility::deferred("the Desktop switch settles"));
    });
    p.world.advance(1.1);
    EXPECT_EQ(eligibility(), WindowSnoozeEligibility::deferred("its Desktop is showing"));
}

}  // namespace
}  // namespace kestrune
