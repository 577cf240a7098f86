/*
 * Checks when a requested refresh runs, on a virtual clock that moves only when the world is
 * advanced. Requests share one pending item that merges their flags and keeps the earliest
 * deadline; when it comes due it runs, is parked for another try during motion, or is consumed
 * without running. Deferred sweeps are a second timer that requests refreshes in a counted series
 * and merges display scopes. The tests make their requests through now(), which leaves the clock
 * where it is, so run times can be measured from the moment of the request.
 */
#include "tests/Kestrune/Reconcile/ReconcileFixture.hpp"
#include "tests/Kestrune/SnapshotScroll/ActiveSceneFixture.hpp"

namespace kestrune {
namespace {

// Tolerance in seconds for sums of floating-point times.
constexpr double slack = 1e-6;

// Each flag is the OR of the requests: the first brings syncsFocus, the second tilesNew, and the
// third clears neither. The deadline is the smallest of 0.15, 0.05 and 0.3, so one run comes at
// 0.05 s.
TEST(RefreshScheduling, RequestsMergeFlagsAndTheEarliestDeadlineWins) {
    RecordingProgram program;
    const double t0 = program.world.now();
    program.now([](WindowManager& wm) {
        wm.scheduleRefresh(false, true, 0.15);
        wm.scheduleRefresh(true, false, 0.05);
        // A later request never postpones the pending one.
        wm.scheduleRefresh(false, false, 0.3);
    });
    program.world.advance(1);
    const auto runs = program.refreshes();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_NEAR(runs[0].at - t0, 0.05, slack);
    EXPECT_EQ(runs[0].text, "refresh tilesNew=true syncsFocus=true scope=all");
    program.run([](WindowManager& wm) {
        // Work, deadline and both flags are reset by the run; a flag left over would be merged
        // into the next request.
        EXPECT_FALSE(wm.refreshing.refreshWork || wm.refreshing.refreshDeadline);
        EXPECT_FALSE(wm.refreshing.refreshTilesNew || wm.refreshing.refreshSyncsFocus);
        return true;
    });
}

// The two requests meet the send differently. The first is already pending and reaches its
// deadline during the send, where it is used up without a refresh; the second is turned away at
// once and leaves no flag behind.
TEST(RefreshScheduling, WhileAWindowIsSentRequestsAreDroppedAndADueRefreshIsConsumed) {
    RecordingProgram program;
    program.now([](WindowManager& wm) {
        wm.scheduleRefresh(true, false, 0.05);
        wm.desktops.isSendingWindow = true;
        wm.scheduleRefresh(false, true, 0.01);
        EXPECT_FALSE(wm.refreshing.refreshSyncsFocus);
    });
    program.world.advance(1);
    EXPECT_TRUE(program.refreshes().empty());
    program.run([](WindowManager& wm) {
        EXPECT_FALSE(wm.refreshing.refreshWork);
        // The flag of the consumed request goes with it, so it is not carried over to a refresh
        // after the send.
        EXPECT_FALSE(wm.refreshing.refreshTilesNew);
        wm.desktops.isSendingWindow = false;
        return true;
    });
}

// Where the refresh runs, relative to the request, with motion in progress.
struct MotionRow {
    const char* shows;
    // A glide stays active for the whole wait, so the cap on parks is what lets the refresh run.
    bool glide;
    double navigationQuiet;  // seconds ahead of the request
    bool navrefreshdefer;
    // Seconds from the request to the run. The first attempt is due at 0.05 and each park adds
    // 0.05, so 30 parks give 0.05 * 31 = 1.55.
    double expectedRun;
};

TEST(RefreshScheduling, MotionParksTheRefreshAtMostThirtyTimes) {
    const MotionRow rows[] = {
        {"a host glide: 30 parks, then it runs", true, 0, true, 0.05 * 31},
        {"a navigation 0.5 s ago: parked until it is quiet", false, 0.5, true, 0.5},
        {"navrefreshdefer off parks nothing", true, 0.5, false, 0.05},
    };
    for (const MotionRow& row : rows) {
        RecordingProgram program;
        const double t0 = program.world.now();
        program.now([&](WindowManager& wm) {
            ProcessContext& context = wm.context();
            context.hostGlide().setActive(row.glide);
            // A row with 0 puts the end of the navigation at the request itself, so it is over
            // before the first attempt at 0.05 s.
            context.deadlines().navigationActiveUntil = t0 + row.navigationQuiet;
            context.benchSwitches().set(BenchSwitch::navrefreshdefer, row.navrefreshdefer);
            wm.scheduleRefresh(false, false, 0.05);
        });
        program.world.advance(3);
        const auto runs = program.refreshes();
        ASSERT_EQ(runs.size(), 1u) << row.shows;
        // Attempts come 0.05 s apart, so a refresh waiting for quiet at 0.5 s may run up to one
        // attempt late; 0.051 allows for that step.
        EXPECT_NEAR(runs[0].at - t0, row.expectedRun, 0.051) << row.shows;
        program.run([](WindowManager& wm) {
            wm.context().hostGlide().setActive(false);
            return true;
        });
    }
}

// A pressed mouse button suspends the cap: the refresh stays parked well past 30 attempts. Once
// the button is up, the cap applies again and the scene is given up in favour of the refresh.
TEST(RefreshScheduling, ASnapshotSceneParksWhileTheMouseIsDownThenTheThirtyFirstAttemptAbandonsIt) {
    RecordingProgram program;
    const SpaceKey key{displayA, 1};
    const double t0 = program.world.now();
    program.world.state().mouseButtons = 1;
    program.now([&](WindowManager& wm) {
        putActiveScene(wm, key, t0 - 2);
        wm.scheduleRefresh(false, false, 0.05);
    });
    program.world.advance(4);  // 80 attempts, every one parked
    EXPECT_TRUE(program.refreshes().empty());

    program.world.state().mouseButtons = 0;
    // Slightly more than one 0.05 s retry, so exactly one further attempt falls in this step.
    program.world.advance(0.06);
    ASSERT_EQ(program.refreshes().size(), 1u);
    program.run([](WindowManager& wm) {
        EXPECT_FALSE(wm.snapshotScroll().isActive());
        // The count of parks starts again from zero, which gives the next request its full 30; the
        // second half of the test relies on it.
        EXPECT_EQ(wm.refreshing.refreshMotionDeferrals, 0);
        return true;
    });

    // Mouse up from the start, scene older than 0.5 s: the 31st attempt runs.
    const double t1 = program.world.now();
    program.now([&](WindowManager& wm) {
        putActiveScene(wm, key, t1 - 1);
        wm.scheduleRefresh(false, false, 0.05);
    });
    program.world.advance(3);
    ASSERT_EQ(program.refreshes().size(), 2u);
    EXPECT_NEAR(program.refreshes()[1].at - t1, 0.05 * 31, 0.001);
}

TEST(RefreshScheduling, AParkedHealRefreshStaysTheHealRefreshUntilAnOrdinaryRequestMerges) {
    RecordingProgram program;
    program.now([](WindowManager& wm) {
        wm.context().hostGlide().setActive(true);
        wm.scheduleRefresh(false, false, 0.5);
        wm.focus.navHealRefresh = wm.refreshing.refreshWork;
    });
    // The 0.5 s deadline has passed, so the active glide has parked the refresh by now. The heal
    // mark must still match whatever work is pending.
    program.world.advance(0.6);
    program.now([](WindowManager& wm) {
        ASSERT_TRUE(wm.refreshing.refreshWork);
        EXPECT_TRUE(wm.focus.navHealRefresh == wm.refreshing.refreshWork);
        // An ordinary request wants a full refresh, so merging it takes the heal mark away from
        // the shared item.
        wm.scheduleRefresh(false, false, 0.15);
        EXPECT_FALSE(wm.focus.navHealRefresh);
        wm.context().hostGlide().setActive(false);
    });
}

// The heal refresh's own work item clears the pending-refresh fields before
// the refresh runs; the refresh must still know it is the heal refresh.
TEST(RefreshScheduling, TheHealRefreshRunByItsOwnItemOnlyPublishesAfterASettledScroll) {
    RecordingProgram program;
    program.place(11, 1, displayA);
    auto minimap = std::make_shared<MinimapController>();
    program.run([&](WindowManager& wm) {
        wm.collaborators.minimap = minimap;
        return true;
    });
    // Both runs are set up alike except for the heal mark. Steps and the last minimap state are
    // cleared first, so what is found afterwards comes from this run.
    const auto healRun = [&](bool heal) {
        program.steps.clear();
        program.manager->minimapPublication.lastMinimapState.clear();
        program.now([&](WindowManager& wm) {
            // The scroll counts as settled 0.4 s from now, which is 0.1 s before the refresh runs
            // at 0.5 s.
            wm.snapshotScroll().lastSettled[SpaceKey{displayA, 1}] = program.world.now() + 0.4;
            wm.scheduleRefresh(false, false, 0.5);
            if (heal) wm.focus.navHealRefresh = wm.refreshing.refreshWork;
        });
        program.world.advance(1);
        ASSERT_EQ(program.refreshes().size(), 1u);
    };
    // The apply's first step of its own that tells is refreshing the portrait peeks.
    healRun(true);
    EXPECT_EQ(program.manager->minimapPublication.lastMinimapState.at(displayA).first, (SpaceKey{displayA, 1}))
        << "published all the same";
    EXPECT_TRUE(program.stepsStarting("refreshPortraitPeeks 1").empty());
    // Without the mark the same settled scroll does not shorten the refresh, and the portrait
    // peeks are refreshed once.
    healRun(false);
    EXPECT_EQ(program.stepsStarting("refreshPortraitPeeks 1").size(), 1u);
}

// Passes come at 0.3, 0.6 and 0.9 s. The 2 s wait has room for more, so a count of three shows
// that the series stops by itself.
TEST(SettleSweep, ThreePassesRefreshThreeTimesThenTheSeriesEnds) {
    RecordingProgram program;
    const double t0 = program.world.now();
    program.now([](WindowManager& wm) { wm.scheduleDeferredSweep(std::nullopt, 3, 0.3); });
    program.world.advance(2);
    const auto runs = program.refreshes();
    ASSERT_EQ(runs.size(), 3u);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_NEAR(runs[i].at - t0, 0.3 * static_cast<double>(i + 1), slack);
        EXPECT_EQ(runs[i].text, "refresh tilesNew=true syncsFocus=false scope=all");
    }
    program.run([](WindowManager& wm) {
        EXPECT_FALSE(wm.refreshing.settleReconcileWork);
        // The set of admissions seen is kept for the length of a series and must be empty when it
        // ends.
        EXPECT_TRUE(wm.refreshing.settleDeferredAdmissionSeen.empty());
        return true;
    });
}

TEST(SettleSweep, ScopesMergeIntoOneItemAndAStaleGenerationDoesNothing) {
    RecordingProgram program;
    program.now([](WindowManager& wm) {
        // The second request joins the pending item: the scope becomes both displays, the sweep
        // comes by 0.25 s and so not at the first request's 0.3, and no further pass follows in
        // the next second.
        wm.scheduleDeferredSweep(std::set<std::string>{displayA}, 3, 0.3);
        wm.scheduleDeferredSweep(std::set<std::string>{displayB}, 1, 0.2);
        EXPECT_EQ(wm.refreshing.settleReconcileScope, (std::set<std::string>{displayA, displayB}));
        // A request for every display widens any scope.
        wm.refreshing.deferredAdmissionIDs = {77};
        const auto generation = wm.refreshing.settleReconcileGeneration;
        // A generation one behind the current one stands for a sweep that has been replaced. It
        // must return before it touches the admission ids or the pending work, and 77 is planted
        // to show that.
        wm.runSettleSweep(generation - 1, std::nullopt, 1, 0.3);
        EXPECT_EQ(wm.refreshing.deferredAdmissionIDs, (std::set<WindowNumber>{77}));
        EXPECT_TRUE(wm.refreshing.settleReconcileWork);
        wm.refreshing.deferredAdmissionIDs.clear();
    });
    EXPECT_TRUE(program.refreshes().empty());
    program.world.advance(0.25);
    ASSERT_EQ(program.refreshes().size(), 1u);
    // The scope is logged as a number of displays, here A and B.
    EXPECT_EQ(program.refreshes()[0].text, "refresh tilesNew=true syncsFocus=false scope=2");
    program.world.advance(1);
    EXPECT_EQ(program.refreshes().size(), 1u);
    program.now([](WindowManager& wm) {
        wm.scheduleDeferredSweep(std::nullopt, 3, 0.3);
        wm.scheduleDeferredSweep(std::set<std::string>{displayA}, 3, 0.3);
        // An empty scope means every display, so the later request for A alone must not narrow it.
        EXPECT_FALSE(wm.refreshing.settleReconcileScope);
    });
}

}  // namespace
}  // namespace kestrune
