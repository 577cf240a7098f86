/*
 * Checks what a manager holds before anything has started it, and how long its lazily made parts
 * live. The first test reads the state of each feature and then the world's journal, so that both
 * stored state and outside calls are covered. The others ask for lazy members twice, compare
 * addresses, and count owners to show who keeps whom alive.
 */
#include "tests/Kestrune/WindowManager/WindowManagerFixture.hpp"

#include <cmath>
#include <limits>

namespace kestrune {
namespace {

// The journal loop looks only at entries of the program's own process. `rfind(prefix, 0)` can
// match at position 0 alone, so a result of 0 means that the method name begins with the prefix.
TEST(WindowManagerState, AFreshManagerHasNothingInFlightAndTouchedNoWindow) {
    ManagerProgram program;
    program.run([](WindowManager& wm) {
        EXPECT_TRUE(wm.model.canvases.empty());
        EXPECT_FALSE(wm.startup.started);
        // With minus infinity the time since the last change comes out infinite, so a new manager
        // cannot seem to have just switched desktops.
        EXPECT_EQ(wm.desktops.lastSpaceChangeUptime, -std::numeric_limits<double>::infinity());
        EXPECT_EQ(wm.focus.commandOrigin, CommandOrigin::programmatic);
        EXPECT_EQ(wm.tileHosting.lastHandBack, (TileHostingState::HandBack{true, true, true}));
        EXPECT_EQ(wm.desktops.appHistory, AppActivationHistory(8));
        // Checked by itself, so that the limit of 8 does not depend on what the equality above
        // compares.
        EXPECT_EQ(wm.desktops.appHistory.capacity(), 8);
        EXPECT_EQ(wm.desktops.spaceVisits, SpaceVisitHistory(8));
        EXPECT_EQ(wm.desktops.spaceVisits.capacity(), 8);
        // No pending work of any feature.
        EXPECT_FALSE(wm.refreshing.refreshWork || wm.refreshing.closeReconcileWork ||
                     wm.refreshing.settleReconcileWork || wm.refreshing.rulesChangeWork || wm.model.contentWork ||
                     wm.prewarm.prewarmWork || wm.floats.floatPollWork || wm.startup.trustTimer ||
                     wm.startup.spaceOrderPollWork || wm.focus.navHealRefresh);
        EXPECT_FALSE(wm.resizeSession() || wm.chordDrag() || wm.groupFollow() || wm.flowAnchorID());
        EXPECT_TRUE(wm.tileSpaceSwitches().empty());
        EXPECT_EQ(wm.floats.floatHostState, FloatHostPlan::State{});
        EXPECT_EQ(wm.warpGate().state(), WarpGate::State{});
        EXPECT_EQ(wm.recovery.recoveryReadiness, LayoutRecovery::Readiness{});
        // The scratchpad's key takes the largest space number, which keeps it apart from the keys
        // of the scenario's desktops 1, 2 and 3.
        EXPECT_EQ(wm.scratchpad().canvas->key, (SpaceKey{"scratchpad", std::numeric_limits<SpaceId>::max()}));
        EXPECT_FALSE(wm.scratchpad().visible());
        EXPECT_TRUE(wm.portraitPeeks().panels.empty());
        EXPECT_FALSE(wm.portraitPeeks().missionControlOpen);
        EXPECT_NE(&wm.physicalMissionControlCurtain(), &wm.reactiveMissionControlCurtain());
        EXPECT_TRUE(wm.rules && wm.desktopNames);
        EXPECT_EQ(wm.thumbnailCache().captureCount, 0);
        return true;
    });
    // Nothing is observed, scheduled or asked of any window before start.
    for (const std::string_view prefix : {"ax.", "workspace.observe"})
        for (const auto& entry : program.world.journal().entries(program.host->pid()))
            EXPECT_NE(entry.method.rfind(prefix, 0), 0u) << entry.method;
    EXPECT_EQ(program.context->deadlines().floatPollQuietUntil, 0);
    EXPECT_FALSE(program.context->deadlines().realisingAtomically);
}

TEST(WindowManagerState, LazyMembersAreMadeOnceAndTheCapturePermissionIsAskedOnce) {
    ManagerProgram program;
    program.run([](WindowManager& wm) {
        DesktopTransition& transition = wm.desktopTransition();
        EXPECT_EQ(&wm.desktopTransition(), &transition);
        EXPECT_EQ(&transition.owner(), &wm);
        SnapshotScrollController& scroll = wm.snapshotScroll();
        EXPECT_EQ(&wm.snapshotScroll(), &scroll);
        EXPECT_EQ(scroll.owner().get(), &wm);
        EXPECT_TRUE(wm.screenRecordingGranted());
        return true;
    });
    // Taking the permission away tells a remembered answer from a new one: asking again would now
    // give false, and the journal would show a second call.
    program.world.state().trust.screenCapture.clear();
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.screenRecordingGranted(); }));
    EXPECT_EQ(program.count("graphics.preflightScreenCapture"), 1u);
}

TEST(WindowManagerState, TheSnapshotScrollerDoesNotKeepTheManagerAlive) {
    ManagerProgram program;
    // The fixture's `manager` must be the one strong owner. The scroller is made first, and the
    // pointer its `owner()` hands out is gone when the statement ends. A strong pointer kept in
    // the scroller would make the count 2, and since the manager keeps the scroller, neither would
    // be freed.
    std::weak_ptr<WindowManager> weak = program.manager;
    program.run([](WindowManager& wm) { return wm.snapshotScroll().owner() != nullptr; });
    EXPECT_EQ(weak.use_count(), 1);
}

}  // namespace
}  // namespace kestrune
