/*
 * Drives the restoring of hosted windows in simulated time, from two starting points. The
 * OverviewRestoreTask tests stamp the hosts by hand and call scheduleTileRecovery directly, so a
 * delay counts from a known moment. The ReactiveOverviewEntry tests mostly go through
 * handleMissionControlOpened and follow the covers, the release, the restore and the fade in the
 * log. State passes between steps in tileOverviewHeld, the episode's generation and the stamps on
 * the hosts. Because time moves only when a test advances the world, the order of fault, request,
 * advance and check decides what is measured.
 */
#include "tests/Kestrune/TileHosting/OverviewKeyFixture.hpp"

#include <gtest/gtest.h>

// The restore once Mission Control has gone: the system's top band, the
// waits, giving up hosts that never come back, and a cancel in a wait; and
// the reactive entry's covers around it.

namespace kestrune {
namespace {

// Starts a restore without an opening before it. The usual order is stampEpisode, then whatever
// should hinder the restore, then recover with the generation that stampEpisode returned.
struct RestoreProgram : OverviewKeyProgram {
    RestoreProgram() = default;
    explicit RestoreProgram(std::string_view scenario) : OverviewKeyProgram(scenario) {}
    /// Stamps every host with the next episode as a hand-off would, windows left where they are.
    std::int64_t stampEpisode() {
        return now([](WindowManager& wm) {
            wm.tileHosting.tileOverviewHeld = true;
            const std::int64_t g = ++wm.missionControl.tileOverviewGeneration;
            // The hosts are copied out before any is stored, because store writes to the same
            // collection this loop walks.
            std::vector<TileHost> all;
            for (const auto& [window, host] : wm.model.tileHosts) all.push_back(host);
            for (TileHost host : all) {
                // The present frame and key are recorded as the ones to return to, so a restore
                // with nothing in its way has no window to move elsewhere.
                host.overviewFrame = host.native;
                host.overviewHome = host.key;
                host.overviewGeneration = g;
                wm.model.tileHosts.store(host);
            }
            return g;
        });
    }
    // The defaults describe a window that counts as the band, so a test changes only the property
    // it is about. The returned number is needed to withdraw the window later.
    WindowNumber band(Rect frame, std::int32_t layer = 14, std::string owner = "WindowManager") {
        sim::SystemWindowState window;
        window.owner = std::move(owner);
        window.layer = layer;
        window.frame = frame;
        return world.addSystemWindow(window);
    }
    // The result stays optional: an empty one equals neither true nor false, so comparing it with
    // either also demands that an answer was given.
    std::optional<bool> topBand() {
        return now([](WindowManager& wm) { return wm.overviewTopBandOnScreen(); });
    }
    // The callback keeps a reference to the caller's counter, which must therefore outlive the
    // world's further advances. Counting, rather than setting a flag, also shows a completion that
    // runs twice.
    void recover(std::int64_t g, int& completions) {
        now([&](WindowManager& wm) {
            wm.scheduleTileRecovery(g, false, [&completions] { ++completions; });
            return true;
        });
    }
};

TEST(OverviewRestoreTask, TheTopBandIsAFullWidthLayerFourteenWindowOfTheSystemUnderHalfTheDisplay) {
    struct Case {
        const char* name;
        Rect frame;
        std::int32_t layer;
        const char* owner;
        bool band;
    };
    // The cases sit close to the limits on a display 1600 wide. A width of 1520 (95 %) passes and
    // 1500 (93.75 %) does not; an offset of 2 points from the corner passes and 3 does not; a
    // height of exactly half is already too much.
    const Case cases[] = {
        {"the band", {{0, 0}, {1600, 40}}, 14, "WindowManager", true},
        {"nearly at the corner", {{2, -2}, {1520, 40}}, 14, "WindowManager", true},
        {"half the display high", {{0, 0}, {1600, 500}}, 14, "WindowManager", false},
        {"another layer", {{0, 0}, {1600, 40}}, 13, "WindowManager", false},
        {"another owner", {{0, 0}, {1600, 40}}, 14, "Dock", false},
        {"too narrow", {{0, 0}, {1500, 40}}, 14, "WindowManager", false},
        {"away from the top", {{0, 3}, {1600, 40}}, 14, "WindowManager", false},
    };
    RestoreProgram program;
    EXPECT_EQ(program.topBand(), false);
    for (const Case& c : cases) {
        const WindowNumber window = program.band(c.frame, c.layer, c.owner);
        EXPECT_EQ(program.topBand(), c.band) << c.name;
        // Withdrawn before the next case, or the accepted bands of the first two rows would still
        // be listed and make the later rows answer true.
        program.world.withdrawSystemWindow(window);
    }
}

TEST(OverviewRestoreTask, AListedBandHoldsTheRestoreAndACancelInAWaitEndsNeitherTheEpisodeNorTheCompletions) {
    for (const bool cancel : {false, true}) {
        RestoreProgram program;
        const std::int64_t g = program.stampEpisode();
        const WindowNumber band = program.band({{0, 0}, {1600, 40}});
        int completions = 0;
        program.recover(g, completions);
        // 1.2 s is well past the 0.75 s settle, so only the listed band can still be holding the
        // restore back.
        program.world.advance(1.2);
        EXPECT_FALSE(program.logged("tileHost: overview restore complete")) << cancel;
        if (cancel)
            program.now([](WindowManager& wm) {
                // Cancelled while the task is waiting for the band to go. The episode then stays
                // held and the completion never runs, yet the task slot must be emptied as it is
                // after a normal end.
                wm.missionControl.tileRecoveryTask->cancel();
                return true;
            });
        program.world.withdrawSystemWindow(band);
        program.world.advance(0.4);
        EXPECT_EQ(program.logged("tileHost: overview restore complete generation=1"), !cancel) << cancel;
        EXPECT_EQ(completions, cancel ? 0 : 1) << cancel;
        EXPECT_EQ(program.held(), cancel) << cancel;
        EXPECT_FALSE(program.now([](WindowManager& wm) { return wm.missionControl.tileRecoveryTask.has_value(); }))
            << cancel;
    }
}

TEST(OverviewRestoreTask, AHostThatNeverReturnsIsGivenUpOneSecondAfterTheFirstIncompletePass) {
    RestoreProgram program;
    const std::int64_t g = program.stampEpisode();
    // Hosts 11 and 12 now carry the elements of 13 and 14, so no pass can bring them back, while
    // 13 and 14 remain restorable.
    program.breakTwoHosts();
    int completions = 0;
    program.recover(g, completions);
    // The settle, then the first incomplete pass at 0.75 s.
    program.world.advance(1.6);
    // At 1.6 s only 0.85 s have gone by since the first incomplete pass at 0.75 s. The limit falls
    // at about 1.75 s, which the next advance, to 2.4 s, goes beyond.
    EXPECT_TRUE(program.logged("tileHost: overview restore incomplete generation=1"));
    EXPECT_FALSE(program.logged("restore abandoned"));
    EXPECT_TRUE(program.held());
    program.world.advance(0.8);
    EXPECT_TRUE(program.logged("tileHost: overview restore abandoned wid=11"));
    EXPECT_TRUE(program.logged("tileHost: overview restore abandoned wid=12"));
    EXPECT_TRUE(program.logged("tileHost: overview restore complete generation=1"));
    // Giving up two hosts still ends the episode normally: the completion runs once and the hold
    // is lifted.
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(program.held());
}

TEST(OverviewRestoreTask, TheClosePollsEvery25MillisecondsForThreeSecondsThenEvery300) {
    RestoreProgram program;
    const std::int64_t g = program.stampEpisode();
    // Mission Control is put on screen first, so the restore finds it showing and has to poll for
    // its close.
    program.world.exposeAwake();
    program.world.advance(0.2);
    std::optional<double> doneAt;
    program.now([&](WindowManager& wm) {
        wm.scheduleTileRecovery(g, false, [&] { doneAt = wm.context().host().processInfo().uptime(); });
        return true;
    });
    double elapsed = 0;
    // Counts window list reads between two times measured from the request. Calls must go forward
    // in time, since each one first advances the world from where the last stopped.
    const auto pollsBetween = [&](double from, double to) {
        program.world.advance(from - elapsed);
        const std::size_t before = program.count("graphics.windowList");
        program.world.advance(to - from);
        elapsed = to;
        return program.count("graphics.windowList") - before;
    };
    // The restore starts 0.75 s after the request.
    const std::size_t fast = pollsBetween(0.75 + 1, 0.75 + 2);
    // Both spans keep clear of the change at 3 s. One second at 25 ms gives 40 polls and 1.2 s at
    // 300 ms gives 4, hence the factor of ten. Comparing the two spares the test from knowing how
    // many list reads one poll makes.
    const std::size_t slow = pollsBetween(0.75 + 4, 0.75 + 5.2);
    // Without this, no polls in either span would satisfy the comparison below, as 0 equals 10
    // times 0.
    ASSERT_GT(slow, 0u);
    EXPECT_EQ(fast, 10 * slow) << fast << " " << slow;
    EXPECT_FALSE(doneAt);
    // Closed 0.1 s after a slow poll: seen at the next one, not within 25 ms.
    const double closedAt = program.now([](WindowManager& wm) { return wm.context().host().processInfo().uptime(); });
    program.world.exposeAwake();
    program.world.advance(0.6);
    ASSERT_TRUE(doneAt);
    // The next slow poll is due about 0.2 s after the close. More than 0.15 s rules out the fast
    // rate, and 0.3 s is one full slow interval.
    EXPECT_GT(*doneAt - closedAt, 0.15);
    EXPECT_LE(*doneAt - closedAt, 0.3);
}

TEST(OverviewRestoreTask, AShowFailingForASecondIsLeftToPlacement) {
    // Two refusals are retried; a show refused throughout is given up after a second.
    for (const bool lasting : {false, true}) {
        RestoreProgram program;
        const std::int64_t g = program.stampEpisode();
        // The fault is set before recover so that it meets the first show. Without a count it
        // lasts for the whole test; with 2 it ends after two refusals.
        if (lasting) program.fault("bridge.performSync", {{"class", "SLSBridgedShowSpacesOperation"}}, "refuse:reported");
        else program.fault("bridge.performSync", {{"class", "SLSBridgedShowSpacesOperation"}}, "refuse:reported", 2);
        int completions = 0;
        program.recover(g, completions);
        // 0.9 s into the restore the retried show has succeeded, but the lasting refusal has not
        // yet reached its one second. The further 0.4 s takes it past that.
        program.world.advance(0.75 + 0.9);
        EXPECT_EQ(completions, lasting ? 0 : 1) << lasting;
        EXPECT_EQ(program.held(), lasting) << lasting;
        program.world.advance(0.4);
        EXPECT_EQ(program.logged("WARN  tileHost: overview exit show failing; leaving it to placement generation=1"),
                  lasting)
            << lasting;
        EXPECT_TRUE(program.logged("tileHost: overview restore complete generation=1")) << lasting;
        EXPECT_EQ(completions, 1) << lasting;
        EXPECT_FALSE(program.held()) << lasting;
    }
}

TEST(ReactiveOverviewEntry, CoversTheEntryAndTheExitAndFadesAfterTheRefresh) {
    RestoreProgram program;
    program.world.exposeAwake();
    program.world.advance(0.2);
    program.opened(true);
    program.world.advance(0.1);
    EXPECT_TRUE(program.logged("JQX246-MC reactive open detected generation=1"));
    EXPECT_TRUE(program.logged("JQX246-MC reactive entry capture begin generation=1 cover=2"));
    EXPECT_TRUE(program.logged("JQX246-MC reactive entry cover painted generation=1"));
    EXPECT_TRUE(program.logged("JQX246-MC reactive release complete generation=1 success=true fade=true"));
    // The curtain numbers its covers apart from the episode: entry cover 2 and exit cover 3 both
    // belong to episode 1, and each fade carries its cover's number.
    EXPECT_TRUE(program.logged("JQX246-MC curtain fade begin generation=2"));
    // While Mission Control shows, the windows are on Desktop 1 alone and no longer in their
    // containers.
    for (WindowNumber id : {11u, 12u, 13u, 14u}) EXPECT_EQ(program.spacesOf(id), std::vector<SpaceId>{1}) << id;

    program.world.exposeAwake();
    program.opened(false);
    program.world.advance(0.5);
    EXPECT_TRUE(program.logged("JQX246-MC reactive close confirmed generation=1"));
    EXPECT_TRUE(program.logged("JQX246-MC reactive exit capture begin generation=1 cover=3"));
    EXPECT_TRUE(program.logged("JQX246-MC reactive exit cover painted generation=1"));
    EXPECT_TRUE(program.logged("JQX246-MC reactive frames restored generation=1"));
    EXPECT_TRUE(program.logged("tileHost: overview restore complete generation=1"));
    EXPECT_TRUE(program.logged("JQX246-MC reactive refresh complete generation=1 fade=true"));
    EXPECT_TRUE(program.logged("JQX246-MC curtain exit fade begin generation=3"));
    EXPECT_EQ(program.loggedCount("JQX246-MC reactive close confirmed"), 1u);
    EXPECT_FALSE(program.held());
    // The episode's own messages all say 1, but the counter has moved on by the time it is over.
    EXPECT_EQ(program.generation(), 2);
    EXPECT_FALSE(program.now([](WindowManager& wm) { return wm.missionControl.reactiveOverviewGeneration.has_value(); }));
    EXPECT_TRUE(program.inOwnContainers());
}

TEST(ReactiveOverviewEntry, CancelledDuringTheCaptureItReleasesNothingAndSchedulesNoRestore) {
    RestoreProgram program;
    program.world.exposeAwake();
    program.world.advance(0.2);
    program.now([](WindowManager& wm) {
        wm.handleMissionControlOpened(true);
        // Cancelled in the same call that opened it, before the world's time moves, so the capture
        // cannot have finished.
        wm.missionControl.reactiveOverviewEntryTask->cancel();
        return true;
    });
    program.world.advance(0.1);
    EXPECT_FALSE(program.logged("reactive release complete"));
    EXPECT_TRUE(program.inOwnContainers());
    // Both slots must be empty: the cancelled entry clears its own and leaves no restore behind.
    EXPECT_FALSE(program.now([](WindowManager& wm) {
        return wm.missionControl.tileRecoveryTask.has_value() || wm.missionControl.reactiveOverviewEntryTask.has_value();
    }));
    // The close asks for the restore itself.
    program.world.exposeAwake();
    program.opened(false);
    program.world.advance(0.5);
    EXPECT_TRUE(program.logged("tileHost: overview restore complete generation=1"));
    EXPECT_FALSE(program.held());
}

TEST(ReactiveOverviewEntry, AFailedReleaseIsReportedAndBackedOffAndTheOthersStayReleased) {
    // The viewer's window in the first container makes that release fail.
    std::string scenario = overviewKeyScenario();
    // The anchor takes in the start of the trust section so that the viewer lands at the end of
    // the application list. If the base scenario no longer contains this text, find returns npos
    // and replace throws.
    const std::string last = R"(] } ],
  "trust")";
    scenario.replace(scenario.find(last), last.size(), R"(] },
    { "pid": 502, "bundle": "com.example.viewer", "name": "Viewer",
      "windows": [ { "id": 21, "element": 1, "title": "photo", "frame": [100, 100, 600, 500], "spaces": [1] } ] } ],
  "trust")");
    RestoreProgram program(scenario);
    program.now([](WindowManager& wm) {
        return wm.context().spaceMover().addWindowsToSpace(21, wm.model.tileHosts.host(11)->space);
    });
    program.world.exposeAwake();
    program.world.advance(0.2);
    program.opened(true);
    program.world.advance(0.1);
    // One failed release makes the whole result false, but the curtain still fades, so the user is
    // not left behind a cover.
    EXPECT_TRUE(program.logged("JQX246-MC reactive release complete generation=1 success=false fade=true"));
    EXPECT_EQ(program.backOffsLogged(), std::vector<std::string>{"backOffUnconfirmedPlacement 11 overview release"});
    for (WindowNumber id : {12u, 13u, 14u}) {
        EXPECT_FALSE(program.hostNow(id).admitted) << id;
        EXPECT_EQ(program.spacesOf(id), std::vector<SpaceId>{1}) << id;
    }
}

TEST(ReactiveOverviewEntry, WithNoRefreshPendingTheExitFadeComesOneFrameAfterTheRefreshTaskStarts) {
    RestoreProgram program;
    program.now([](WindowManager& wm) {
        JQX246MissionControlCurtain& curtain = wm.reactiveMissionControlCurtain();
        // Curtain 7 and episode 3 differ on purpose, so the log lines below show which number each
        // message uses.
        curtain.begin(7);
        const Rect frame{0, 0, 100, 100};
        auto cover = JQX246MissionControlCurtain::makeCoverPanel(
            wm.context(), "Returning to desktop…", Image::rgba(1, 1, std::vector<std::uint8_t>(4, 0)), frame, frame);
        curtain.covers.push_back(JQX246MissionControlCurtain::Cover{"Main", cover.panel, cover.windowID});
        curtain.exitCoverOpaque = true;
        wm.missionControl.reactiveOverviewGeneration = 3;
        wm.refreshing.refreshWork.reset();
        Task<> run = WindowManager::reactiveExitRefreshRun(wm.weak_from_this(), 3);
        run.start(wm.context().host().mainQueue());
        return true;
    });
    // The two advances, 12 ms and then 8 ms, place the end between 12 and 20 ms, which fits one
    // frame at 60 Hz (about 16.7 ms).
    program.world.advance(0.012);
    EXPECT_FALSE(program.logged("JQX246-MC reactive refresh complete"));
    program.world.advance(0.008);
    EXPECT_TRUE(program.logged("JQX246-MC reactive refresh complete generation=3 fade=true"));
    EXPECT_TRUE(program.logged("JQX246-MC curtain exit fade begin generation=7"));
    EXPECT_FALSE(program.now([](WindowManager& wm) { return wm.missionControl.reactiveOverviewGeneration.has_value(); }));
}

}  // namespace
}  // namespace kestrune
