#include "tests/Kestrune/Startup/StartupFixture.hpp"

#include <gtest/gtest.h>

// An activation deferred while Mission Control showed is followed once it has gone.

namespace kestrune {
namespace {

constexpr const char* followedLine = "follow external activation pid=502 → switch BBBBBBBB to space 4";

// The viewer is activated while Mission Control shows: the follow waits.
struct DeferredFollow : StartupProgram {
    DeferredFollow() {
        world.exposeAwake();
        world.advance(0.5);
        world.knobs().switchOnActivate = false;
        world.activate(viewerPid);
        run([](WindowManager& wm) {
            wm.followExternalActivation(viewerPid);
            return true;
        });
    }
    std::optional<Pid> pending() {
        return run([](WindowManager& wm) { return wm.desktops.pendingActivationFollow; });
    }
    void startPoll(const std::function<void(WindowManager&)>& before = {}) {
        run([&](WindowManager& wm) {
            if (before) before(wm);
            wm.startActivationFollowPoll();
            return true;
        });
    }
};

TEST(ActivationFollowPoll, MissionControlGoneAtTheFirstCheckIsFollowedAtOnce) {
    DeferredFollow p;
    ASSERT_EQ(p.pending(), std::optional<Pid>(viewerPid));
    p.world.keyDown(53);
    p.world.keyUp(53);
    // The first check comes on the next turn, with no wait.
    p.ProgramOnWorld::host->mainQueue().async([&] { p.manager->startActivationFollowPoll(); });
    p.world.advance(0.001);
    EXPECT_TRUE(p.logged(followedLine));
    EXPECT_EQ(p.pending(), std::nullopt);
    EXPECT_FALSE(p.run([](WindowManager& wm) { return wm.desktops.activationFollowTask.has_value(); }));
}

TEST(ActivationFollowPoll, HeldAgainItGivesUpAfterFortyChecks) {
    DeferredFollow p;
    p.world.keyDown(53);
    p.world.keyUp(53);
    const double startedAt = p.world.now();
    p.run([](WindowManager& wm) {
        wm.startActivationFollowPoll();
        wm.tileHosting.tileOverviewHeld = true;  // a new episode, before the first check
        return true;
    });
    EXPECT_FALSE(p.logged("follow external activation pid=502 →"));
    EXPECT_EQ(p.pending(), std::nullopt);
    EXPECT_NEAR(p.world.now() - startedAt, 40 * 0.025, 0.05);
}

TEST(ActivationFollowPoll, AFollowClearedElsewhereEndsThePollWithoutFollowing) {
    DeferredFollow p;
    // Mission Control stays up; the pending follow is taken away during the poll.
    p.run([&](WindowManager& wm) {
        wm.startActivationFollowPoll();
        return true;
    });
    EXPECT_EQ(p.pending(), std::nullopt) << "given up with the shield still there";
    EXPECT_FALSE(p.logged("follow external activation pid=502 →"));
    p.run([](WindowManager& wm) {
        wm.desktops.pendingActivationFollow = viewerPid;
        wm.startActivationFollowPoll();
        wm.desktops.pendingActivationFollow.reset();
        return true;
    });
    EXPECT_FALSE(p.logged("follow external activation pid=502 →"));
    EXPECT_FALSE(p.run([](WindowManager& wm) { return wm.desktops.activationFollowTask.has_value(); }));
}

}  // namespace
}  // namespace kestrune
