#include "Kestrune/MissionControl/JQX246MissionControlCurtain.hpp"
#include "tests/Kestrune/SpaceCreator/MissionControlFixture.hpp"

#include <gtest/gtest.h>

#include <optional>

#include <string>
#include <vector>

namespace kestrune {
namespace {

// macOS 27, one display; Editor's window 101 is on Desktop 2, and a second
// window 102 is on the current Desktop.
struct CurtainProgram : MissionControlProgram {
    CurtainProgram() : MissionControlProgram(27) {
        sim::WindowState window;
        window.id = 102;
        window.title = "b";
        window.frame = Rect{{20, 50}, {300, 200}};
        world.openWindow(501, window);
        world.runUntilIdle();
    }
    JQX246MissionControlCurtain curtain;

    bool prepare(std::uint64_t generation, bool granted, bool returning = false, bool stillValid = true) {
        return run(curtain.prepare(*context, generation, {display()}, {101}, granted, returning,
                                   JQX246MissionControlCurtain::Mode::missionControl, [stillValid] { return stillValid; }));
    }
    /// Begun, prepared and faded in: the overview shows over a transparent curtain.
    void showOverview(std::uint64_t generation) {
        ASSERT_TRUE(curtain.begin(generation));
        ASSERT_TRUE(prepare(generation, true));
        onLane([&] {
            curtain.beginFade(*context, generation);
            return true;
        });
        world.advance(0.35);
        ASSERT_TRUE(curtain.entryFadeFinished);
    }
    /// On the main lane, leaving the curtain's deferred work pending.
    bool exitCover(std::uint64_t generation, bool requireShield) {
        std::optional<bool> raised;
        host->mainQueue().async([&] { raised = curtain.beginExitCover(*context, generation, requireShield); });
        world.advanceUntil([&] { return raised.has_value(); }, 1);
        return raised.value_or(false);
    }
};

TEST(MissionControlCurtain, BeginClaimsAnIdleCurtainOnly) {
    CurtainProgram p;
    ASSERT_TRUE(p.curtain.begin(4));
    EXPECT_FALSE(p.curtain.begin(5));
    EXPECT_EQ(p.curtain.generation, std::optional<std::uint64_t>(4));
    EXPECT_EQ(p.curtain.lastAttemptGeneration, std::optional<std::uint64_t>(4));
}

TEST(MissionControlCurtain, PrepareAnswersWhetherCoversAreUpAndWithoutScreenRecordingReleasesTheGeneration) {
    CurtainProgram p;
    p.curtain.showPendingPlates({p.display()});
    ASSERT_EQ(p.curtain.pendingSpace, std::optional<std::uint64_t>(0));
    ASSERT_TRUE(p.curtain.begin(4));
    EXPECT_FALSE(p.prepare(4, false));
    EXPECT_TRUE(p.logged("JQX246-MC curtain skipped: Screen Recording permission unavailable"));
    EXPECT_EQ(p.curtain.generation, std::nullopt);
    EXPECT_EQ(p.curtain.pendingSpace, std::nullopt);

    ASSERT_TRUE(p.curtain.begin(5));
    EXPECT_FALSE(p.prepare(5, true, false, false)) << "no longer wanted";
    ASSERT_TRUE(p.onLane([&] {
        p.curtain.cleanUp(*p.context, 5, false);
        return true;
    }));
    ASSERT_TRUE(p.curtain.begin(6));
    EXPECT_TRUE(p.prepare(6, true));
    EXPECT_EQ(p.curtain.covers, 1u);
    EXPECT_TRUE(p.curtain.lastAttemptMatches(6, {p.display()}));
    EXPECT_FALSE(p.curtain.lastAttemptMatches(5, {p.display()}));
    EXPECT_FALSE(p.curtain.exitCoverOpaque);
    // A returning preparation starts with the exit cover up.
    p.onLane([&] {
        p.curtain.cleanUp(*p.context, std::nullopt, true);
        return true;
    });
    ASSERT_TRUE(p.curtain.begin(9));
    EXPECT_TRUE(p.prepare(9, true, true));
    EXPECT_TRUE(p.curtain.exitCoverOpaque);
}

TEST(MissionControlCurtain, ExitCoverNeedsTheFinishedEntryFadeAndTheShieldAsAsked) {
    CurtainProgram p;
    ASSERT_TRUE(p.curtain.begin(4));
    ASSERT_TRUE(p.prepare(4, true));
    EXPECT_FALSE(p.exitCover(4, false)) << "before the entry fade finished";
    p.onLane([&] {
        p.curtain.beginFade(*p.context, 4);
        return true;
    });
    EXPECT_TRUE(p.logged("JQX246-MC curtain fade begin generation=4 durationMs=300"));
    p.world.advance(0.35);
    ASSERT_TRUE(p.curtain.entryFadeFinished);
    EXPECT_FALSE(p.curtain.fadeStarted);

    EXPECT_FALSE(p.exitCover(3, false)) << "a stale generation";
    EXPECT_FALSE(p.exitCover(4, true)) << "no shield on screen";
    p.openMissionControl();
    EXPECT_FALSE(p.exitCover(4, false)) << "the shield is still there";
    ASSERT_TRUE(p.exitCover(4, true));
    EXPECT_TRUE(p.curtain.exitCoverOpaque);
    EXPECT_TRUE(p.curtain.exitCoverPaintPending);
    EXPECT_TRUE(p.logged("JQX246-MC curtain exit cover begin generation=4"));
    p.world.advance(0.03);
    EXPECT_FALSE(p.curtain.exitCoverPaintPending);
    EXPECT_FALSE(p.exitCover(4, true)) << "already up";
}

TEST(MissionControlCurtain, ASelectionCoverRollsBackOnlyForItsToken) {
    CurtainProgram p;
    p.showOverview(4);
    p.openMissionControl();
    ASSERT_TRUE(p.exitCover(4, true));
    p.curtain.provisionalSelectionToken = ++p.curtain.selectionToken;
    const auto rollBack = [&](std::uint64_t token, bool keepIfOpaque) {
        p.onLane([&] {
            p.curtain.rollBackSelectionCover(*p.context, 4, token, keepIfOpaque);
            return true;
        });
    };
    rollBack(7, false);
    EXPECT_TRUE(p.curtain.exitCoverOpaque);
    EXPECT_EQ(p.curtain.provisionalSelectionToken, std::optional<std::uint64_t>(1));
    rollBack(1, false);
    EXPECT_FALSE(p.curtain.exitCoverOpaque);
    EXPECT_EQ(p.curtain.provisionalSelectionToken, std::nullopt);
    EXPECT_TRUE(p.logged("JQX246-MC curtain selection cover rolled back generation=4"));
    // Kept when opaque: only the token goes.
    ASSERT_TRUE(p.exitCover(4, true));
    p.curtain.provisionalSelectionToken = ++p.curtain.selectionToken;
    rollBack(2, true);
    EXPECT_TRUE(p.curtain.exitCoverOpaque);
    EXPECT_EQ(p.curtain.provisionalSelectionToken, std::nullopt);
}

TEST(MissionControlCurtain, TheExitFadeEndsInACleanUpOfItsGeneration) {
    CurtainProgram p;
    p.showOverview(4);
    p.onLane([&] {
        p.curtain.beginExitFade(*p.context, 4);
        return true;
    });
    EXPECT_FALSE(p.curtain.fadeStarted) << "no exit cover";
    p.openMissionControl();
    ASSERT_TRUE(p.exitCover(4, true));
    p.onLane([&] {
        p.curtain.beginExitFade(*p.context, 4);
        p.curtain.beginExitFade(*p.context, 4);
        return true;
    });
    EXPECT_EQ(p.loggedCount("JQX246-MC curtain exit fade begin generation=4 durationMs=300"), 1u);
    p.world.advance(0.35);
    EXPECT_TRUE(p.logged("JQX246-MC curtain cleanup generation=4 panels=1"));
    EXPECT_EQ(p.curtain.generation, std::nullopt);
    EXPECT_FALSE(p.curtain.exitCoverOpaque);
    EXPECT_EQ(p.curtain.covers, 0u);
}

TEST(MissionControlCurtain, CleanUpOfAStaleGenerationChangesNothingAndForcedAlwaysEnds) {
    CurtainProgram p;
    ASSERT_TRUE(p.curtain.begin(4));
    ASSERT_TRUE(p.prepare(4, true));
    p.onLane([&] {
        p.curtain.cleanUp(*p.context, 3, false);
        return true;
    });
    EXPECT_EQ(p.curtain.generation, std::optional<std::uint64_t>(4));
    EXPECT_FALSE(p.logged("JQX246-MC curtain cleanup"));
    p.onLane([&] {
        p.curtain.cleanUp(*p.context, 3, true);
        return true;
    });
    EXPECT_EQ(p.curtain.generation, std::nullopt);
    EXPECT_TRUE(p.logged("JQX246-MC curtain cleanup generation=4 panels=1"));
}

TEST(MissionControlCurtain, PendingPlatesGoUpOnlyOnAnIdleCurtain) {
    CurtainProgram p;
    ASSERT_TRUE(p.curtain.begin(4));
    p.curtain.showPendingPlates({p.display()});
    EXPECT_EQ(p.curtain.pendingSpace, std::nullopt);
    p.onLane([&] {
        p.curtain.cleanUp(*p.context, 4, false);
        return true;
    });
    p.curtain.showPendingPlates({p.display()});
    EXPECT_EQ(p.curtain.pendingSpace, std::optional<std::uint64_t>(0));
    EXPECT_EQ(p.curtain.pendingPlates, 1u);
    p.curtain.clearPendingPlates();
    EXPECT_EQ(p.curtain.pendingSpace, std::nullopt);
    EXPECT_EQ(p.curtain.pendingPlates, 0u);
}

TEST(MissionControlCurtain, TheNativeArrangementIsLoggedOncePerGenerationSorted) {
    CurtainProgram p;
    ASSERT_TRUE(p.curtain.begin(4));
    const auto logArrangement = [&](std::uint64_t generation) {
        p.onLane([&] {
            p.curtain.logNativeArrangementFirstRead(*p.context, generation, {999, 102});
            return true;
        });
    };
    logArrangement(3);
    EXPECT_FALSE(p.logged("native arrangement"));
    logArrangement(4);
    logArrangement(4);
    const std::string prefix = "JQX246-MC native arrangement first-read generation=4 wid=";
    EXPECT_EQ(p.loggedCount(prefix + "102 frame=(20.0, 50.0, 300.0, 200.0)"), 1u);
    EXPECT_EQ(p.loggedCount(prefix + "999 frame=absent-or-unreadable"), 1u);
}

}  // namespace
}  // namespace kestrune
