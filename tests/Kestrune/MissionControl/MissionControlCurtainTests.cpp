/*
 * Drives the Mission Control curtain through a simulated window server and checks its state, its
 * log lines and the server's panels and Spaces. A curtain serves one generation at a time: begin
 * claims it, prepare puts up covers, fades and an exit cover may follow, and cleanUp returns the
 * curtain to idle so that the next begin can succeed. Calls that need the program's context run
 * inside onLane, while simulated time moves through the world object. Later groups cover display
 * snapshots, status panels and the teardown of a curtain Space, each test building its own
 * program.
 */
#include "Kestrune/MissionControl/JQX246MissionControlCurtain.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Kestrune/Views/TextSystem.hpp"
#include "tests/Kestrune/MissionControl/CurtainFixture.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>

#include <string>
#include <vector>

namespace kestrune {
namespace {

TEST(MissionControlCurtain, BeginClaimsAnIdleCurtainOnly) {
    CurtainProgram p;
    ASSERT_TRUE(p.curtain.begin(4));
    // The refused claim must leave both fields at 4. If a failed begin overwrote them, the running
    // generation's later calls would look stale.
    EXPECT_FALSE(p.curtain.begin(5));
    EXPECT_EQ(p.curtain.generation, std::optional<std::uint64_t>(4));
    EXPECT_EQ(p.curtain.lastAttemptGeneration, std::optional<std::uint64_t>(4));
}

TEST(MissionControlCurtain, PrepareAnswersWhetherCoversAreUpAndWithoutScreenRecordingReleasesTheGeneration) {
    CurtainProgram p;
    ASSERT_TRUE(p.showPending());
    // A pending Space doesn't count as a claim: begin(4) still succeeds while it exists. The
    // failed prepare below is what clears it.
    ASSERT_TRUE(p.curtain.pendingSpace);
    ASSERT_TRUE(p.curtain.begin(4));
    EXPECT_FALSE(p.prepare(4, false));
    EXPECT_TRUE(p.logged("JQX246-MC curtain skipped: Screen Recording permission unavailable"));
    // A prepare refused for lack of permission gives the generation back itself, which is why
    // begin(5) succeeds without a cleanUp in between.
    EXPECT_EQ(p.curtain.generation, std::nullopt);
    EXPECT_EQ(p.curtain.pendingSpace, std::nullopt);

    ASSERT_TRUE(p.curtain.begin(5));
    EXPECT_FALSE(p.prepare(5, true, false, false)) << "no longer wanted";
    ASSERT_TRUE(p.onLane([&] {
        // After the "no longer wanted" refusal the test ends generation 5 explicitly, since
        // begin(6) needs an idle curtain.
        p.curtain.cleanUp(*p.context, 5, false);
        return true;
    }));
    ASSERT_TRUE(p.curtain.begin(6));
    EXPECT_TRUE(p.prepare(6, true));
    EXPECT_EQ(p.curtain.covers.size(), 1u);
    EXPECT_TRUE(p.matches(6, {p.display()}));
    // The displays are the same as in the line above, so the older generation number alone is
    // enough to make the match fail.
    EXPECT_FALSE(p.matches(5, {p.display()}));
    EXPECT_FALSE(p.curtain.exitCoverOpaque);
    // A returning preparation starts with the exit cover up.
    p.onLane([&] {
        // Generation 0 was never begun here. The force flag makes cleanUp end whatever is held, in
        // this case 6.
        p.curtain.cleanUp(*p.context, 0, true);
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
    // The fade is logged as 300 ms, so 0.35 simulated seconds carry it past its end. The finished
    // flag then stays set while fadeStarted drops back to false.
    p.world.advance(0.35);
    ASSERT_TRUE(p.curtain.entryFadeFinished);
    EXPECT_FALSE(p.curtain.fadeStarted);

    EXPECT_FALSE(p.exitCover(3, false)) << "a stale generation";
    // The second argument says whether a shield is expected, and it must agree with the screen in
    // both directions: true fails here with no shield, and false fails below once Mission Control
    // is open.
    EXPECT_FALSE(p.exitCover(4, true)) << "no shield on screen";
    p.openMissionControl();
    EXPECT_FALSE(p.exitCover(4, false)) << "the shield is still there";
    ASSERT_TRUE(p.exitCover(4, true));
    EXPECT_TRUE(p.curtain.exitCoverOpaque);
    EXPECT_TRUE(p.curtain.exitCoverPaintPending);
    EXPECT_TRUE(p.logged("JQX246-MC curtain exit cover begin generation=4"));
    // The exit cover is opaque at once, but its paint stays pending until simulated time moves on;
    // 0.03 seconds are enough to settle it.
    p.world.advance(0.03);
    EXPECT_FALSE(p.curtain.exitCoverPaintPending);
    EXPECT_FALSE(p.exitCover(4, true)) << "already up";
}

TEST(MissionControlCurtain, ASelectionCoverRollsBackOnlyForItsToken) {
    CurtainProgram p;
    p.showOverview(4);
    p.openMissionControl();
    ASSERT_TRUE(p.exitCover(4, true));
    // The counter is raised first and its new value stored, so the first selection holds token 1.
    // The curtain only remembers the latest provisional token, and a rollback has to name it.
    p.curtain.provisionalSelectionToken = ++p.curtain.selectionToken;
    const auto rollBack = [&](std::uint64_t token, bool keepIfOpaque) {
        p.onLane([&] {
            p.curtain.rollBackSelectionCover(*p.context, 4, token, keepIfOpaque);
            return true;
        });
    };
    // Token 7 was never handed out, so neither the cover nor the stored token 1 may change,
    // although the generation is right.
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
    // The second selection got token 2. With keepIfOpaque set and the cover already opaque, the
    // rollback drops the token and leaves the cover up, in contrast to the rollback of token 1.
    rollBack(2, true);
    EXPECT_TRUE(p.curtain.exitCoverOpaque);
    EXPECT_EQ(p.curtain.provisionalSelectionToken, std::nullopt);
}

TEST(MissionControlCurtain, TheExitFadeEndsInACleanUpOfItsGeneration) {
    CurtainProgram p;
    p.showOverview(4);
    p.onLane([&] {
        // The entry fade is over but no exit cover is up, so the request is ignored and must not
        // mark a fade as started.
        p.curtain.beginExitFade(*p.context, 4);
        return true;
    });
    EXPECT_FALSE(p.curtain.fadeStarted) << "no exit cover";
    p.openMissionControl();
    ASSERT_TRUE(p.exitCover(4, true));
    p.onLane([&] {
        p.curtain.beginExitFade(*p.context, 4);
        // The repeated call arrives while the first fade is still running. It must not start
        // another, which the single begin line in the log confirms.
        p.curtain.beginExitFade(*p.context, 4);
        return true;
    });
    EXPECT_EQ(p.loggedCount("JQX246-MC curtain exit fade begin generation=4 durationMs=300"), 1u);
    // Passing the 300 ms end triggers the cleanup without a call from the test: the log line
    // appears, the covers go and the generation is released.
    p.world.advance(0.35);
    EXPECT_TRUE(p.logged("JQX246-MC curtain cleanup generation=4 panels=1"));
    EXPECT_EQ(p.curtain.generation, std::nullopt);
    EXPECT_FALSE(p.curtain.exitCoverOpaque);
    EXPECT_TRUE(p.curtain.covers.empty());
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
        // The same outdated number 3 now works because of the force flag. The log names generation
        // 4, the one that was held, not the number passed in.
        p.curtain.cleanUp(*p.context, 3, true);
        return true;
    });
    EXPECT_EQ(p.curtain.generation, std::nullopt);
    EXPECT_TRUE(p.logged("JQX246-MC curtain cleanup generation=4 panels=1"));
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
    // A call for a generation that isn't current logs nothing and doesn't use up the one read
    // either, since generation 4 still gets its lines afterwards.
    logArrangement(3);
    EXPECT_FALSE(p.logged("native arrangement"));
    logArrangement(4);
    logArrangement(4);
    const std::string prefix = "JQX246-MC native arrangement first-read generation=4 wid=";
    // Both calls for generation 4 listed the same windows, so a count of 1 shows that the second
    // added nothing. Window 999 has no frame to report and still gets a line of its own.
    EXPECT_EQ(p.loggedCount(prefix + "102 frame=(20.0, 50.0, 300.0, 200.0)"), 1u);
    EXPECT_EQ(p.loggedCount(prefix + "999 frame=absent-or-unreadable"), 1u);
}

}  // namespace
}  // namespace kestrune

namespace kestrune {
namespace {

// Two displays side by side: the second starts at x = 1440, where the first ends. Its current
// Desktop is 3 and it also owns 4, so the switch to 4 further down changes this display alone.
constexpr const char* twoCurtainDisplays =
    R"([{"id": 1, "uuid": "UUID-AAAAAAAA-1", "frame": [0, 0, 1440, 900], "desktops": [1, 2], "current": 1},
        {"id": 2, "uuid": "UUID-BBBBBBBB-2", "frame": [1440, 0, 1280, 800], "desktops": [3, 4], "current": 3}])";

struct SnapshotProgram : MissionControlProgram {
    SnapshotProgram() : MissionControlProgram(27, "", R"(["org.kestrune.Kestrune"])", twoCurtainDisplays) {}
    JQX246MissionControlCurtain curtain;
    std::vector<DisplayInfo> displays() {
        return onLane([&] { return DisplayInfo::all(context->displayModel()); });
    }
    // Taking and checking snapshots goes through static functions that work from the context, so
    // these helpers leave the curtain member untouched.
    std::vector<JQX246MissionControlCurtain::DisplaySnapshot> snapshots() {
        return onLane([&] {
            return JQX246MissionControlCurtain::makeSnapshots(*context, DisplayInfo::all(context->displayModel()));
        });
    }
    bool stillValid(const std::vector<JQX246MissionControlCurtain::DisplaySnapshot>& taken) {
        return onLane([&] { return JQX246MissionControlCurtain::snapshotsStillValid(*context, taken); });
    }
};

TEST(CurtainSnapshots, SnapshotsHoldOnlyWhileEverySnapshottedDisplayLooksTheSame) {
    {
        SnapshotProgram p;
        const auto taken = p.snapshots();
        ASSERT_EQ(taken.size(), 2u);
        EXPECT_EQ(taken[1].uuid, "UUID-BBBBBBBB-2");
        EXPECT_EQ(taken[1].spaceID, 3u);
        EXPECT_EQ(taken[1].scale, 2);
        EXPECT_TRUE(p.stillValid(taken));
        // An empty list holds trivially, because there is no recorded display that could differ.
        EXPECT_TRUE(p.stillValid({})) << "nothing recorded";
        // A display without a current Space is left out, and the recorded two no longer hold.
        p.addFault(axFault("ws.managedDisplayGetCurrentSpace", {{"display", "UUID-BBBBBBBB-2"}}, "value:0"));
        EXPECT_EQ(p.snapshots().size(), 1u);
        EXPECT_FALSE(p.stillValid(taken));
    }
    struct Case {
        const char* change;
        std::function<void(sim::World&)> apply;
    };
    // Each change touches only the second display and leaves the first as recorded, so one
    // differing display is enough to invalidate the whole list. The last case lowers the scale
    // from 2 to 1.
    const std::vector<Case> cases{
        {"a Desktop switch", [](sim::World& w) { w.switchDesktop(4); }},
        {"a resize", [](sim::World& w) { w.resizeDisplay(2, Size{1024, 768}); }},
        {"a rotation", [](sim::World& w) { w.rotateDisplay(2); }},
        {"a disconnection", [](sim::World& w) { w.removeDisplay(2); }},
        {"another scale", [](sim::World& w) { w.state().displays[1].scale = 1; }},
    };
    for (const auto& c : cases) {
        // A fresh program for each case keeps the changes from piling up; otherwise an earlier one
        // could hide that a later one goes unnoticed.
        SnapshotProgram p;
        const auto taken = p.snapshots();
        c.apply(p.world);
        p.world.runUntilIdle();
        EXPECT_FALSE(p.stillValid(taken)) << c.change;
    }
}

TEST(CurtainSnapshots, TheLastAttemptMatchesItsOwnGenerationAndExactlyItsDisplays) {
    SnapshotProgram p;
    const auto both = p.displays();
    ASSERT_TRUE(p.curtain.begin(8));
    // Until snapshots are stored, the generation number decides alone, so any display list passed
    // with 8 would not be contradicted by a record.
    EXPECT_TRUE(p.onLane([&] { return p.curtain.lastAttemptMatches(*p.context, 8, both); })) << "no snapshots yet";
    p.curtain.lastAttemptSnapshots = p.onLane([&] {
        return JQX246MissionControlCurtain::makeSnapshots(*p.context, {both.front()});
    });
    EXPECT_TRUE(p.onLane([&] { return p.curtain.lastAttemptMatches(*p.context, 8, {both.front()}); }));
    EXPECT_FALSE(p.onLane([&] { return p.curtain.lastAttemptMatches(*p.context, 9, {both.front()}); }));
    // The second display was never snapshotted: the snapshots still hold, the
    // attempt does not match a list that holds it.
    EXPECT_TRUE(p.stillValid(*p.curtain.lastAttemptSnapshots));
    EXPECT_FALSE(p.onLane([&] { return p.curtain.lastAttemptMatches(*p.context, 8, both); }));
}

}  // namespace
}  // namespace kestrune

namespace kestrune {
namespace {

using Curtain = JQX246MissionControlCurtain;

TEST(CurtainStatusPanels, TheBoxIsAsWideAsTheDisplayAllowsAndItsFontFallsBackByMeasure) {
    struct Width {
        double display;
        double box;
    };
    // The box keeps 48 points free and stays between 1 and 440: 400 gives 352, 488 gives exactly
    // 440, 1512 is capped at 440, and 30 would give -18 and is raised to 1.
    for (const auto& [display, box] : std::vector<Width>{{400, 352}, {1512, 440}, {488, 440}, {30, 1}})
        EXPECT_EQ(Curtain::boxWidth(display), box) << display;

    TextSystem text;
    const auto width = [&](const std::string& status, double size) {
        return text.measure(ViewText{{TextRun{status, size, FontWeight::semibold, 0}}, std::nullopt}).width;
    };
    // Texts chosen against their measured widths in a 440-point box (408 for the text).
    const std::string fits32 = "Activating Exposé…";
    const std::string fits30 = "Returning to desktop…";
    const std::string fitsNeither = "Activating Mission Control…";
    // These guard the premises of the test. If text measurement changes, it stops here instead of
    // blaming statusFont for a sample that no longer sits between the sizes.
    ASSERT_LE(width(fits32, 32), 408);
    ASSERT_GT(width(fits30, 32), 408);
    ASSERT_LE(width(fits30, 30), 408);
    ASSERT_GT(width(fitsNeither, 30), 408);
    using Font = CurtainStatusBox::Font;
    EXPECT_EQ(Curtain::statusFont(text, fits32, 440), (Font{32, FontWeight::semibold}));
    EXPECT_EQ(Curtain::statusFont(text, fits30, 440), (Font{30, FontWeight::semibold}));
    // Semibold 32 and then semibold 30 are ruled out by their measured widths, which leaves medium
    // 28 as the last resort.
    EXPECT_EQ(Curtain::statusFont(text, fitsNeither, 440), (Font{28, FontWeight::medium}));
}

TEST(CurtainStatusPanels, APlateSitsCentredAboveEverythingAndOneWithoutAWindowNumberLeavesNothing) {
    CurtainProgram p;
    const auto display = p.display();
    const auto made = p.onLane([&] {
        return Curtain::makePlatePanel(*p.context, "Opening macOS window view…", display.screen.frame,
                                       display.frameFull.width());
    });
    ASSERT_TRUE(made);
    const sim::PanelState* plate = p.world.panel(made->windowID);
    ASSERT_NE(plate, nullptr);
    // Centred on the display: (1440 - 440) / 2 = 500 and (900 - 128) / 2 = 386.
    EXPECT_EQ(plate->window.frame, (Rect{500, 386, 440, 128})) << "the display is 1440 × 900";
    EXPECT_EQ(plate->window.layer, 2147483631) << "the highest level key, above the shield";
    EXPECT_EQ(plate->collection, 336u);
    EXPECT_FALSE(plate->joinsAllSpaces);
    EXPECT_TRUE(plate->ignoresMouse);
    EXPECT_FALSE(plate->canBecomeKey);
    EXPECT_TRUE(plate->visible);

    const auto cover = p.onLane([&] {
        return Curtain::makeCoverPanel(*p.context, "Returning to desktop…", Image::rgba(2, 2, std::vector<std::uint8_t>(16, 255)),
                                       display.frameFull, display.screen.frame);
    });
    const sim::PanelState* shown = p.world.panel(cover.windowID);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->window.alpha, 0) << "covers wait to be shown";
    EXPECT_EQ(shown->window.frame, display.frameFull);
    EXPECT_TRUE(shown->ignoresMouse);

    // From here on new panels report window number 0, which makePlatePanel must treat as a
    // failure: it returns no plate and has to take down the panel it had already made.
    p.addFault(axFault("panel.windowNumber", {}, "value:0"));
    const std::size_t panels = p.world.state().panels.size();
    EXPECT_FALSE(p.onLane([&] {
        return Curtain::makePlatePanel(*p.context, "Opening macOS window view…", display.screen.frame, 1440)
            .has_value();
    }));
    std::size_t visible = 0;
    for (const auto& [number, panel] : p.world.state().panels) visible += panel.visible;
    // The two are the first plate and the cover. The cover counts as visible despite its alpha of
    // 0, because it is ordered in.
    EXPECT_EQ(visible, 2u) << "the refused plate is ordered out";
    EXPECT_LE(p.world.state().panels.size(), panels + 1);
    EXPECT_GE(p.calls("panel.close").size(), 1u) << "the refused plate is closed";
}

// A curtain Space holding a cover and two plates, as a preparation leaves it.
struct SpacedCurtain : CurtainProgram {
    SpacedCurtain() {
        // Throws because GoogleTest's fatal assertions return from the enclosing function and
        // can't be used in a constructor.
        if (!curtain.begin(6)) throw std::logic_error("the curtain serves another generation");
        onLane([&] {
            const auto display = DisplayInfo::all(context->displayModel()).front();
            const std::string name = "org.kestrune.Kestrune.mc-curtain.TEST";
            curtain.space = context->spaceMover().createFloatHostSpace(name);
            curtain.spaceName = name;
            const auto cover = Curtain::makeCoverPanel(*context, "Returning to desktop…",
                                                       Image::rgba(1, 1, std::vector<std::uint8_t>(4, 0)),
                                                       display.frameFull, display.screen.frame);
            curtain.covers.push_back({display.uuid, cover.panel, cover.windowID});
            for (int i = 0; i < 2; ++i) {
                auto plate = Curtain::makePlatePanel(*context, "Opening macOS window view…", display.screen.frame, 1440);
                curtain.plates.push_back({display.uuid, display.frameFull, 1, plate->panel, plate->windowID});
            }
            // All three windows join the Space, so a cleanup has three memberships to undo before
            // the Space can go.
            for (WindowNumber window : {curtain.covers[0].windowID, curtain.plates[0].windowID, curtain.plates[1].windowID})
                context->spaceMover().addWindowsToSpace(window, *curtain.space);
            return true;
        });
    }
    void cleanUp(std::uint64_t generation, bool force) {
        onLane([&] {
            curtain.cleanUp(*context, generation, force);
            return true;
        });
    }
    // Empty until the readiness task gets past its sleep, so a test can tell a cancelled task from
    // one that never resumed.
    std::optional<bool> readinessCancelled;
    // Returns the journalled removals in call order. The same bridge method carries other
    // operations too, such as destroying a Space, hence the filter on the class name.
    std::vector<std::string> removals() {
        std::vector<std::string> out;
        for (const auto& call : calls("bridge.performSync"))
            if (call.find("SLSBridgedRemoveWindowsFromSpacesOperation") != std::string::npos) out.push_back(call);
        return out;
    }
};

TEST(CurtainCleanUp, IdleOrStaleCallsDoNothingAndAGenerationWithoutASpaceLogsItsPanelsOnly) {
    CurtainProgram p;
    p.onLane([&] {
        // Even a forced cleanup is silent on an idle curtain, as there is no generation to end.
        p.curtain.cleanUp(*p.context, 0, true);
        return true;
    });
    EXPECT_FALSE(p.logged("curtain cleanup"));
    ASSERT_TRUE(p.curtain.begin(4));
    p.curtain.lastAttemptSnapshots.emplace();
    p.curtain.selectionToken = 3;
    p.onLane([&] {
        p.curtain.cleanUp(*p.context, 3, false);
        return true;
    });
    EXPECT_EQ(p.curtain.generation, std::optional<std::uint64_t>(4)) << "an older generation";
    p.onLane([&] {
        p.curtain.cleanUp(*p.context, 4, false);
        return true;
    });
    EXPECT_TRUE(p.logged("JQX246-MC curtain cleanup generation=4 panels=0"));
    EXPECT_FALSE(p.logged("cleanup unconfirmed"));
    EXPECT_EQ(p.curtain.generation, std::nullopt);
    // What the next attempt compares against stays.
    EXPECT_EQ(p.curtain.lastAttemptGeneration, std::optional<std::uint64_t>(4));
    EXPECT_TRUE(p.curtain.lastAttemptSnapshots.has_value());
    // The token counter survives the cleanup, so the next selection gets 4 and can't be confused
    // with one from the ended generation.
    EXPECT_EQ(p.curtain.selectionToken, 3u);
}

TEST(CurtainCleanUp, EveryPanelLeavesTheScreenAndTheSpaceWhichIsDestroyedAndLookedUp) {
    SpacedCurtain p;
    ASSERT_TRUE(p.curtain.space);
    const WindowNumber cover = p.curtain.covers[0].windowID;
    const WindowNumber plates[] = {p.curtain.plates[0].windowID, p.curtain.plates[1].windowID};
    // Marks the end of the journal after the fixture's setup, so that the scan below sees only
    // what cleanUp did.
    const std::size_t from = p.journalSize();
    p.cleanUp(0, true);
    // The logged count covers the covers alone: there is one cover here, and the two plates are
    // not included.
    EXPECT_TRUE(p.logged("JQX246-MC curtain cleanup generation=6 panels=1"));
    EXPECT_FALSE(p.logged("cleanup unconfirmed"));
    const auto removals = p.removals();
    ASSERT_EQ(removals.size(), 3u);
    EXPECT_NE(removals[0].find(std::to_string(cover)), std::string::npos) << "covers first";
    // Out of the Space first, closed after.
    std::size_t lastRemoval = 0, firstClose = 0;
    const auto entries = p.world.journal().entries(p.host->pid());
    // lastRemoval is overwritten at each hit while firstClose keeps its first. If no panel was
    // closed, firstClose stays 0 and the comparison below fails, so a missing close is caught as
    // well.
    for (std::size_t i = from; i < entries.size(); ++i) {
        if (entries[i].text().find("SLSBridgedRemoveWindowsFromSpacesOperation") != std::string::npos) lastRemoval = i;
        if (entries[i].method == "panel.close" && firstClose == 0) firstClose = i;
    }
    EXPECT_LT(lastRemoval, firstClose);
    for (WindowNumber window : {cover, plates[0], plates[1]}) {
        const sim::PanelState* panel = p.world.panel(window);
        EXPECT_TRUE(!panel || !panel->visible) << window;
    }
    EXPECT_EQ(p.world.containerNamed("org.kestrune.Kestrune.mc-curtain.TEST"), 0u);
    EXPECT_TRUE(p.curtain.covers.empty());
    EXPECT_TRUE(p.curtain.plates.empty());
    EXPECT_EQ(p.curtain.space, std::nullopt);
    EXPECT_EQ(p.curtain.generation, std::nullopt);
}

TEST(CurtainCleanUp, ASpaceStillFoundOrADestroyRefusedIsUnconfirmedYetTheCurtainIsIdle) {
    for (const char* effect : {"refuse:silent", "refuse:reported"}) {
        SpacedCurtain p;
        // The fault matches only the destroy operation, so the windows still leave the Space
        // through the same bridge method. Whether the refusal is silent or reported, the result
        // must be the same log line and an idle curtain.
        p.addFault(axFault("bridge.performSync", {{"class", "SLSBridgedSpaceDestroyOperation"}}, effect));
        p.cleanUp(6, false);
        EXPECT_TRUE(p.logged("JQX246-MC curtain Space cleanup unconfirmed generation=6")) << effect;
        EXPECT_TRUE(p.logged("JQX246-MC curtain cleanup generation=6 panels=1")) << effect;
        EXPECT_TRUE(p.curtain.begin(7)) << effect;
    }
}

TEST(CurtainCleanUp, DismissingAllPlatesStopsTheReadinessTaskAndKeepsTheCovers) {
    SpacedCurtain p;
    p.onLane([&] {
        // The lambda captures nothing and takes the pointer as a parameter. Parameters are copied
        // into the coroutine frame, whereas captures would die with the temporary lambda while the
        // task is still asleep.
        p.curtain.readinessTask = [](std::optional<bool>* cancelled) -> Task<> {
            co_await task::sleep(60);
            *cancelled = co_await task::isCancelled();
        }(&p.readinessCancelled);
        p.curtain.readinessTask->start(p.host->mainQueue());
        // Marks one plate as already fading, to show that dismissing all plates handles it like
        // the other and empties this set too.
        p.curtain.fadingPlates.insert(p.curtain.plates[0].windowID);
        p.curtain.dismissAllPlates(*p.context);
        return true;
    });
    // The test never advances the 60 seconds, so the task can only have resumed because the
    // dismissal cancelled it.
    EXPECT_EQ(p.readinessCancelled, std::optional<bool>(true));
    EXPECT_FALSE(p.curtain.readinessTask.has_value());
    EXPECT_TRUE(p.curtain.plates.empty());
    EXPECT_TRUE(p.curtain.fadingPlates.empty());
    EXPECT_EQ(p.removals().size(), 2u);
    EXPECT_EQ(p.curtain.covers.size(), 1u);
}

}  // namespace
}  // namespace kestrune

namespace kestrune {
namespace {

TEST(MissionControlCurtain, AnUnreadableListIsLoggedOnceAndAnEmptyListOfWindowsLogsNothingButCounts) {
    CurtainProgram p;
    ASSERT_TRUE(p.curtain.begin(7));
    p.addFault(axFault("graphics.windowList", {}, "null", 1));
    p.onLane([&] {
        p.curtain.logNativeArrangementFirstRead(*p.context, 7, {101});
        return true;
    });
    // An unreadable window list gives a single line for the generation rather than one for each
    // requested window.
    EXPECT_EQ(p.loggedCount("JQX246-MC native arrangement first-read generation=7 unreadable"), 1u);
    p.onLane([&] {
        // Releases generation 7 so that 8 can begin and get a first read of its own.
        p.curtain.cleanUp(*p.context, 7, false);
        return true;
    });
    ASSERT_TRUE(p.curtain.begin(8));
    p.onLane([&] {
        p.curtain.logNativeArrangementFirstRead(*p.context, 8, {});
        return true;
    });
    EXPECT_FALSE(p.logged("generation=8"));
    EXPECT_TRUE(p.curtain.arrangementLogged) << "the generation's one read is spent";
}

}  // namespace
}  // namespace kestrune
