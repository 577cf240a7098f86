/*
 * Moves a simulated clock through a curtain's life and checks its panels, its watchdog and its log
 * lines at chosen moments. A curtain begins, is prepared and then fades under one generation
 * number, which is 4 throughout. Calls that must run on the curtain's lane are wrapped in
 * `onLane`. Times add up from one advance to the next, so a deadline depends on the whole sequence
 * before it.
 */
#include "tests/Kestrune/MissionControl/CurtainFixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A ready curtain at work: the entry fade, each display's plate going once
// its overview is ready, the watchdog that uncovers by force, and the exit
// cover with its fade.

namespace kestrune {
namespace {

// The second display starts at x 1440, where the first one ends. With two displays a test can have
// one ready and the other not.
constexpr const char* twoFadingDisplays =
    R"([{"id": 1, "uuid": "UUID-AAAAAAAA-1", "frame": [0, 0, 1440, 900], "desktops": [1, 2], "current": 1},
        {"id": 2, "uuid": "UUID-BBBBBBBB-2", "frame": [1440, 0, 1280, 800], "desktops": [3, 4], "current": 3}])";

struct FadingProgram : CurtainProgram {
    FadingProgram() : CurtainProgram(twoFadingDisplays) {}
    // `onLane` hands back what its lambda returns; the value is ignored here.
    void fade(std::uint64_t generation) {
        onLane([&] {
            curtain.beginFade(*context, generation);
            return true;
        });
    }
    // Asks the host on its lane for the panel's alpha, which shows a fade part way through.
    double presentedAlpha(const std::shared_ptr<CurtainPanel>& panel) {
        return onLane([&] { return host->panels().alpha(panel->id()); });
    }
    // Reads the simulated window instead. A missing panel gives -1, so it can't be mistaken for a
    // transparent one at 0.
    double shownAlpha(WindowNumber window) {
        const sim::PanelState* panel = world.panel(window);
        return panel ? panel->window.alpha : -1;
    }
};

TEST(CurtainFades, TheCoversFadeOnceAndThePlatesGoAsEachDisplayIsReady) {
    FadingProgram p;
    ASSERT_TRUE(p.curtain.begin(4));
    ASSERT_TRUE(p.prepare(4, true));
    ASSERT_EQ(p.curtain.plates.size(), 2u);
    p.world.exposeAwake();
    p.fade(4);
    // The second request for the same generation starts nothing, as the single log line shows.
    p.fade(4);
    EXPECT_EQ(p.loggedCount("JQX246-MC curtain fade begin generation=4 durationMs=300"), 1u);
    p.world.advance(0.15);
    // The fade runs from 1 to 0 over 0.3 seconds, so halfway through, at 0.15, the alpha is about
    // 0.5.
    EXPECT_NEAR(p.presentedAlpha(p.curtain.covers[0].panel), 0.5, 0.02);
    p.world.advance(0.2);
    EXPECT_TRUE(p.curtain.entryFadeFinished);
    EXPECT_FALSE(p.curtain.fadeStarted);
    p.world.advance(0.5);
    EXPECT_TRUE(p.logged("JQX246-MC plate ready generation=4 display=UUID-AAAAAAAA-1"));
    EXPECT_TRUE(p.logged("JQX246-MC plate ready generation=4 display=UUID-BBBBBBBB-2"));
    EXPECT_TRUE(p.curtain.plates.empty());
    EXPECT_FALSE(p.curtain.cleanupTask) << "the last plate takes the watchdog with it";
    EXPECT_EQ(p.curtain.generation, std::optional<std::uint64_t>(4)) << "the covers stay, transparent";
    EXPECT_EQ(p.shownAlpha(p.curtain.covers[0].windowID), 0);
    // Brings the total to 5.85 seconds, beyond the time at which a watchdog still armed would have
    // fired.
    p.world.advance(5);
    EXPECT_FALSE(p.logged("forced uncover"));
}

TEST(CurtainFades, ADisplayNeverReadyKeepsItsPlateUntilTheWatchdog) {
    FadingProgram p;
    // Names one display, so the other becomes ready as usual.
    p.addFault(axFault("dock.missionControl", {{"part", "ready"}, {"display", "UUID-BBBBBBBB-2"}}, "missing"));
    ASSERT_TRUE(p.curtain.begin(4));
    ASSERT_TRUE(p.prepare(4, true));
    p.world.exposeAwake();
    p.fade(4);
    p.world.advance(1);
    EXPECT_TRUE(p.logged("display=UUID-AAAAAAAA-1"));
    EXPECT_FALSE(p.logged("display=UUID-BBBBBBBB-2"));
    ASSERT_EQ(p.curtain.plates.size(), 1u);
    // At 5.2 seconds in all the watchdog has fired. It takes down the one plate left and keeps the
    // generation, since the covers had already faded.
    p.world.advance(4.2);
    const auto forced = p.logLines("JQX246-MC plates forced uncover generation=4 plates=1");
    ASSERT_EQ(forced.size(), 1u);
    EXPECT_NE(forced[0].find("WARN"), std::string::npos);
    EXPECT_TRUE(p.curtain.plates.empty());
    EXPECT_FALSE(p.curtain.cleanupTask);
    EXPECT_EQ(p.curtain.generation, std::optional<std::uint64_t>(4));
}

TEST(CurtainFades, CoversNeverFadedAreUncoveredByForceAtTheFirstDeadline) {
    FadingProgram p;
    ASSERT_TRUE(p.curtain.begin(4));
    ASSERT_TRUE(p.prepare(4, true));
    p.world.advance(3);
    // Armed already: the deadline stays the first one.
    p.onLane([&] {
        // Three seconds have passed. If arming again restarted the wait, the curtain would still
        // be up at 5.1 seconds, where the checks below find it gone.
        p.curtain.armCleanupWatchdog(*p.context, 4);
        return true;
    });
    p.world.advance(2.1);
    EXPECT_TRUE(p.logged("JQX246-MC curtain forced uncover generation=4"));
    EXPECT_TRUE(p.logged("JQX246-MC curtain cleanup generation=4 panels=2"));
    // Unlike a plate left over after the fade, covers that never faded end the whole curtain: its
    // generation, its panels and its space.
    EXPECT_EQ(p.curtain.generation, std::nullopt);
    EXPECT_EQ(p.shownPanels(), 0u);
    EXPECT_EQ(p.curtainSpaces(), 0u);
}

TEST(CurtainExitCover, ItTakesThePlatesDownCoversAtOnceAndItsFadeTakesTheSpaceAway) {
    FadingProgram p;
    // Without a display in the fault, neither one is ever ready, and both plates are still up when
    // the exit begins.
    p.addFault(axFault("dock.missionControl", {{"part", "ready"}}, "missing"));
    ASSERT_TRUE(p.curtain.begin(4));
    ASSERT_TRUE(p.prepare(4, true));
    p.openMissionControl();
    p.fade(4);
    p.world.advance(0.4);
    ASSERT_TRUE(p.curtain.entryFadeFinished);
    ASSERT_EQ(p.curtain.plates.size(), 2u) << "not ready";
    p.world.advance(2);
    ASSERT_TRUE(p.exitCover(4, true));
    EXPECT_TRUE(p.curtain.plates.empty());
    for (const auto& cover : p.curtain.covers) {
        EXPECT_EQ(cover.panel->box().text, "Returning to desktop…");
        // No time passes between the call and this check, so the covers are opaque at once and not
        // faded in.
        EXPECT_EQ(p.shownAlpha(cover.windowID), 1);
    }
    // A fresh watchdog: the first deadline passes without it.
    p.world.advance(3.5);
    EXPECT_FALSE(p.logged("forced uncover"));
    EXPECT_EQ(p.curtain.generation, std::optional<std::uint64_t>(4));

    p.onLane([&] {
        p.curtain.beginExitFade(*p.context, 4);
        return true;
    });
    // By now the exit fade has run out, and its end does the cleaning up without a call from the
    // test.
    p.world.advance(0.35);
    EXPECT_TRUE(p.logged("JQX246-MC curtain cleanup generation=4 panels=2"));
    EXPECT_EQ(p.curtainSpaces(), 0u);
    EXPECT_EQ(p.shownPanels(), 0u);
}

TEST(CurtainExitCover, ARollBackMakesTheCoversTransparentAtOnce) {
    FadingProgram p;
    p.showOverview(4);
    p.openMissionControl();
    ASSERT_TRUE(p.exitCover(4, true));
    // Stores the raised token as the provisional one too, so that the roll-back finds a selection
    // pending.
    p.curtain.provisionalSelectionToken = ++p.curtain.selectionToken;
    p.onLane([&] {
        p.curtain.rollBackSelectionCover(*p.context, 4, 1, false);
        return true;
    });
    // Again no time is advanced: the roll-back sets the alpha directly and does not fade.
    for (const auto& cover : p.curtain.covers) EXPECT_EQ(p.shownAlpha(cover.windowID), 0);
    EXPECT_FALSE(p.curtain.cleanupTask) << "no watchdog after a roll-back";
    EXPECT_TRUE(p.curtain.plates.empty()) << "the plates stay down";
}

}  // namespace
}  // namespace kestrune
