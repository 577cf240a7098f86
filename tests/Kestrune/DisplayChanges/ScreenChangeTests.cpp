/*
 * Puts a started manager through locks, unlocks, theme changes, sleep and the removal of a display
 * on a simulated World, and judges its reaction by the steps, log lines and state it leaves. Each
 * test builds a Started, which lets startup finish and then marks the end of the step list, so
 * that steps found from that mark on come after startup. Time is the World's own, so a delay is
 * measured from a moment noted just before the event.
 */
#include "tests/Kestrune/Startup/StartupFixture.hpp"

#include "Kestrune/Motion/ScrollCadenceTicker.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrune {
namespace {

// A started manager with the World idle, and the index of its next step.
struct Started {
    StartupProgram program;
    std::size_t first = 0;
    Started() {
        program.startNow();
        program.world.runUntilIdle();
        // Taken after runUntilIdle, because an earlier mark would count steps of the startup as
        // answers to the event.
        first = program.steps.size();
    }
    // The trailing space keeps out steps whose name merely begins the same way, such as
    // "refreshPortraitPeeks 1".
    std::vector<double> refreshTimes() const { return program.stepTimes("refresh ", first); }
    bool cacheSet() {
        return program.run([](WindowManager& wm) { return wm.startup.sessionActiveCache.has_value(); });
    }
    // Asking the question is what fills the cache. A failed ASSERT_TRUE leaves this helper but not
    // the test that called it, which runs on with the failure recorded.
    void fillCache() {
        program.run([](WindowManager& wm) { return wm.isSessionActive(); });
        ASSERT_TRUE(cacheSet());
    }
};

TEST(ScreenChanges, ALockOrASessionChangeOnlyForgetsTheSessionAnswer) {
    Started started;
    for (const auto handler : {&WindowManager::screenLocked, &WindowManager::loginSessionChanged}) {
        // The handler of the round before emptied the cache; unless it is filled again, the second
        // handler would pass without doing anything.
        started.fillCache();
        bool cleared = false;
        started.program.now([&](WindowManager& wm) {
            (wm.*handler)();
            // Looked at in the same block as the handler, before later work can ask again and
            // refill the cache.
            cleared = !wm.startup.sessionActiveCache;
        });
        EXPECT_TRUE(cleared);
    }
    started.program.world.advance(5);
    EXPECT_TRUE(started.refreshTimes().empty()) << "nothing is refreshed";
}

TEST(ScreenChanges, AnUnlockRefreshesAfterAMomentAndSettlesInThreePasses) {
    Started started;
    started.fillCache();
    const double unlocked = started.program.world.now();
    // The answer is forgotten, then read afresh by the publication of the pointer zones.
    const std::size_t reads = started.program.calls("graphics.sessionDictionary").size();
    started.program.now([&](WindowManager& wm) { wm.screenUnlocked(); });
    EXPECT_EQ(started.program.calls("graphics.sessionDictionary").size(), reads + 1);
    started.program.world.advance(1.0);
    std::vector<double> after;
    for (double at : started.refreshTimes()) after.push_back(at - unlocked);
    ASSERT_EQ(after.size(), 4u);
    // The first refresh comes 0.15 s after the unlock; the three settling passes fall at multiples
    // of 0.3 s counted from the unlock, not from that refresh.
    const double expected[] = {0.15, 0.3, 0.6, 0.9};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(after[i], expected[i], 1e-6) << i;
}

TEST(ScreenChanges, ABurstOfThemeChangesRecapturesOnceTwoSecondsAfterTheLast) {
    Started started;
    auto& world = started.program.world;
    world.setDarkTheme(true);
    world.advance(1.0);
    const double second = world.now();
    world.setDarkTheme(false);
    world.advance(1.9);
    // It is now 2.9 s after the first change and 1.9 s after the second. A wait counted from the
    // first would have ended at 2.0 s, so silence here shows that the second change started it
    // anew.
    EXPECT_EQ(started.program.loggedCount("APPEARANCE changed"), 0u);
    world.advance(1.0);
    EXPECT_EQ(started.program.loggedCount("APPEARANCE changed: dropping snapshot scenes and re-capturing previews"), 1u);
    const auto recaptures = started.program.stepTimes("discardSnapshotScenes", started.first);
    ASSERT_EQ(recaptures.size(), 1u);
    EXPECT_NEAR(recaptures.front() - second, 2.0, 1e-6);
    const auto refreshes = started.refreshTimes();
    ASSERT_FALSE(refreshes.empty());
    // The 2.0 s of the recapture plus 0.15 s, the same delay as after an unlock.
    EXPECT_NEAR(refreshes.front() - second, 2.15, 1e-6);
    world.advance(5);
    EXPECT_EQ(started.program.loggedCount("APPEARANCE changed"), 1u);
}

TEST(ScreenChanges, AThemeChangeDoesNothingOnceTheManagerIsGone) {
    Started started;
    started.program.world.setDarkTheme(true);
    started.program.world.advance(0.5);
    started.program.run([&](WindowManager&) {
        // The change is 0.5 s old, so its two-second wait is still running when the manager goes.
        // The advance below then carries the clock past the moment it would have ended.
        started.program.manager.reset();
        return true;
    });
    started.program.world.advance(3);
    EXPECT_EQ(started.program.loggedCount("APPEARANCE changed"), 0u);
}

TEST(ScreenChanges, SleepFreezesTheSessionCheckpointAndWakingRenewsIt) {
    for (const bool labsScratchpad : {false, true}) {
        SCOPED_TRACE(labsScratchpad ? "with the Labs scratchpad" : "without the Labs scratchpad");
        Started started;
        auto& program = started.program;
        program.run([&](WindowManager&) {
            program.host->defaults().userDefaults().standard()->setBool("labsScratchpadEnabled", labsScratchpad);
            return true;
        });
        program.world.sleep();
        program.world.advance(0);
        // One sleep of the World freezes the session twice, and the wake below is likewise handled
        // twice.
        EXPECT_EQ(program.stepsStarting("freezeRecoverySession", started.first),
                  (std::vector<std::string>{"freezeRecoverySession sleep", "freezeRecoverySession sleep"}));
        // Set by hand, so that the check after the wake shows waking clears the flag, whatever
        // sleeping did to it.
        program.run([](WindowManager& wm) {
            wm.recovery.recoverySleeping = true;
            return true;
        });
        const std::size_t beforeWake = program.steps.size();
        const double woke = program.world.now();
        program.world.wake();
        program.world.advance(0);
        // With the Labs scratchpad on, waking adopts no orphan tile hosts, while the checkpoint
        // below is renewed in both cases.
        EXPECT_EQ(program.stepsStarting("adoptOrphanTileHosts", beforeWake).size(), labsScratchpad ? 0u : 2u);
        EXPECT_EQ(program.stepsStarting("freezeRecoveryCheckpoint true observation-changed", beforeWake).size(), 2u);
        EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.recovery.recoverySleeping; }));
        program.world.advance(0.2);
        const auto refreshes = program.stepTimes("refresh tilesNew=true", beforeWake);
        ASSERT_EQ(refreshes.size(), 1u) << "both wakes ask for one refresh";
        EXPECT_NEAR(refreshes.front() - woke, 0.15, 1e-6);
    }
}

// The ticker of a resize session stops with a display change, as the scroll cadence's does.
TEST(ScreenChanges, ADisplayChangeStopsTheResizeRefreshTicker) {
    Started started;
    auto& program = started.program;
    program.run([](WindowManager& wm) {
        ProcessContext& context = wm.context();
        wm.drag.resizeRefresh = std::make_unique<ScrollCadenceTicker>(context.host().displayLink(),
                                                                       context.host().mainQueue(), [] {});
        wm.drag.resizeRefresh->start(1);
        return true;
    });
    // Without this check, a ticker that never started would pass the last line.
    ASSERT_TRUE(program.run([](WindowManager& wm) { return wm.drag.resizeRefresh->isRunning(); }));
    ASSERT_TRUE(program.world.removeDisplay(2));
    program.world.advance(0);
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.drag.resizeRefresh->isRunning(); }));
}

TEST(ScreenChanges, ADisplayChangeLeavesTheOverviewBeforeReKeyingAndForgetsAcceptedSizes) {
    Started started;
    auto& program = started.program;
    // Whether display B's canvas was still under its own key when the overview was left.
    std::optional<bool> keyedWhenZoomLeft;
    program.run([&](WindowManager& wm) {
        wm.model.canvases[SpaceKey{startupDisplayB, 2}] = std::make_shared<Canvas>(SpaceKey{startupDisplayB, 2});
        auto app = wm.context().host().workspace().application(viewerPid);
        wm.model.canvases[SpaceKey{startupDisplayB, 2}]->windows.push_back(
            ManagedWindow::create(*app, AXElement{viewerPid, 1, 0}, 41, "", 700));
        wm.tileHosting.tileSizeAccepted[41] = Size{700, 600};
        // The hook already in place is copied and still called by the new one, so that its
        // recording goes on. The copy is captured by value because this local ends with the block,
        // before the hook is used.
        auto record = wm.collaborators.onStep;
        wm.collaborators.onStep = [&, record](const std::string& text) {
            if (text == "exitZoom display change")
                keyedWhenZoomLeft = program.manager->model.canvases.count(SpaceKey{startupDisplayB, 2}) != 0;
            record(text);
        };
        return true;
    });
    const double changed = program.world.now();
    ASSERT_TRUE(program.world.removeDisplay(2));
    program.world.advance(0);
    // An empty optional would mean that the overview was never left, and false that it was left
    // after the re-keying.
    EXPECT_EQ(keyedWhenZoomLeft, std::optional<bool>(true));
    const std::vector<std::string> expected{"freezeRecoveryCheckpoint true display-change",
                                            "exitZoom display change",
                                            "dismissPortraitPeeks",
                                            "endAllDesktopTransitions",
                                            "persistOwnedTileHostNames"};
    std::vector<std::string> steps;
    // The Desktop-order poll and its recovery pass run on their own.
    for (std::size_t i = started.first; i < program.steps.size(); ++i)
        if (program.steps[i].text != "runRecoveryPass" && program.steps[i].text != "verifyLayoutRecovery")
            steps.push_back(program.steps[i].text);
    EXPECT_EQ(steps, expected);
    // The stack chrome audit pass is due 1.5 s after the change.
    EXPECT_DOUBLE_EQ(program.run([](WindowManager& wm) { return wm.context().stackChromeAuditWork->deadline(); }),
                     changed + 1.5);
    // The canvas keeps its Desktop number 2; just the display half of its key changes, from B to
    // the display that remains.
    program.run([](WindowManager& wm) {
        EXPECT_TRUE(wm.tileHosting.tileSizeAccepted.empty());
        EXPECT_FALSE(wm.model.canvases.count(SpaceKey{startupDisplayB, 2}));
        EXPECT_TRUE(wm.model.canvases.count(SpaceKey{"AAAAAAAA-1111", 2}));
        return true;
    });
    const auto refreshes = program.stepTimes("refresh tilesNew=true", started.first);
    ASSERT_FALSE(refreshes.empty());
    EXPECT_NEAR(refreshes.front() - changed, 0.15, 1e-6);
}

}  // namespace
}  // namespace kestrune
