/*
 * Checks the manager's lookups and small decisions: which canvas belongs to which display, whether
 * the session is active, where the pointer is warped, whether previews are on, and what the
 * switcher is told. Canvases come into being when currentCanvases is called and then stay in
 * wm.model.canvases, so the order of calls inside a test matters. Failing platform reads are
 * scripted with fault, and the program's journal tells how often a platform call was made.
 */
#include "tests/Kestrune/WindowManager/WindowManagerFixture.hpp"

namespace kestrune {
namespace {

using Keys = std::vector<SpaceKey>;

// Reads the model alone and creates nothing, so it also shows canvases of Desktops that are no
// longer current.
Keys canvasKeys(WindowManager& wm) {
    Keys keys;
    for (const auto& [key, canvas] : wm.model.canvases) keys.push_back(key);
    return keys;
}

// Goes through currentCanvases, so unlike canvasKeys it can itself create a canvas and use up a
// scripted fault.
Keys currentKeys(WindowManager& wm) {
    Keys keys;
    for (const auto& [canvas, display] : wm.currentCanvases()) keys.push_back(canvas->key);
    return keys;
}

TEST(CanvasLookup, EachDisplaysCurrentDesktopGetsOneCanvasAndAFullScreenSpaceNone) {
    ManagerProgram program;
    program.run([](WindowManager& wm) {
        const auto first = wm.currentCanvases();
        EXPECT_EQ(currentKeys(wm), (Keys{{displayA, 1}, {displayB, 2}}));
        const auto again = wm.currentCanvases();
        // The same pointer comes back, so a repeated call reuses the canvas rather than replacing
        // it and losing its contents.
        EXPECT_EQ(again[0].first, first[0].first);
        EXPECT_EQ(again[1].second.uuid, displayB);
        return true;
    });
    // Space 3 is the full-screen one. Display A then has no current canvas, while the canvas of
    // its Desktop 1 stays in the model for the way back.
    program.world.switchDesktop(3);
    program.run([](WindowManager& wm) {
        EXPECT_EQ(currentKeys(wm), (Keys{{displayB, 2}}));
        EXPECT_FALSE(wm.currentCanvas(*displayInfoForUUID(wm.context().displayModel(), displayA)));
        EXPECT_EQ(canvasKeys(wm), (Keys{{displayA, 1}, {displayB, 2}}));
        return true;
    });
}

TEST(CanvasLookup, AnUnreadableCurrentSpaceSharesTheSpaceZeroCanvasUntilTheReadsComeBack) {
    ManagerProgram program;
    // The fault covers two reads. The first two calls of currentCanvases below get Space 0 and
    // share one canvas; the third, inside currentKeys, reads Desktop 1 again. One more call in
    // between would shift this count.
    program.fault("ws.managedDisplayGetCurrentSpace", {{"display", displayA}}, "value:0", 2);
    program.run([](WindowManager& wm) {
        const auto first = wm.currentCanvases();
        const auto second = wm.currentCanvases();
        EXPECT_EQ(currentKeys(wm), (Keys{{displayA, 1}, {displayB, 2}}));
        EXPECT_EQ(first[0].first->key, (SpaceKey{displayA, 0}));
        EXPECT_EQ(second[0].first, first[0].first);
        // The Space-0 canvas stays beside the one of the Desktop read back.
        EXPECT_EQ(canvasKeys(wm), (Keys{{displayA, 0}, {displayA, 1}, {displayB, 2}}));
        return true;
    });
}

TEST(CanvasLookup, CanvasAndDisplayNeverMakesACanvasAndNeedsTheDisplayConnected) {
    ManagerProgram program;
    program.run([](WindowManager& wm) {
        // Asked before any canvas exists, the lookup must come back empty and, as the next line
        // checks, leave the model empty too.
        EXPECT_FALSE(wm.canvasAndDisplay({displayA, 1}));
        EXPECT_TRUE(wm.model.canvases.empty());
        wm.currentCanvases();
        auto found = wm.canvasAndDisplay({displayB, 2});
        EXPECT_TRUE(found && found->second.uuid == displayB && found->first == wm.model.canvases.at({displayB, 2}));
        const SpaceKey unplugged{"CCCCCCCC-3333", 9};
        // The canvas is put in by hand for a display that is not connected, so the empty answer
        // below can come only from the missing display.
        wm.model.canvases[unplugged] = std::make_shared<Canvas>(unplugged);
        EXPECT_FALSE(wm.canvasAndDisplay(unplugged));
        return true;
    });
}

TEST(CanvasLookup, AllManagedWindowsGoCanvasByCanvasInStoredOrder) {
    ManagerProgram program;
    program.place(21, 3, displayB);
    program.place(12, 2, displayA);
    program.place(11, 1, displayA);
    program.run([](WindowManager& wm) {
        std::vector<WindowNumber> ids;
        for (const auto& window : wm.allManagedWindows()) ids.push_back(window->windowID);
        // 21 was placed first yet comes last, because display A's canvas goes before display B's.
        // Within A, 12 stays ahead of 11 as they were placed, so the ids are not sorted.
        EXPECT_EQ(ids, (std::vector<WindowNumber>{12, 11, 21}));
        return true;
    });
}

// The console key must be a Boolean true; absent, false or the number 1 all mean inactive. The
// lock key works the other way round: only a Boolean true locks, so a string there is ignored.
TEST(SessionActive, TheDictionaryRule) {
    struct Row {
        const char* shows;
        PlistDictionary session;
        bool active;
    };
    const Row rows[] = {
        {"on console, no lock key", {{"kCGSSessionOnConsoleKey", true}}, true},
        {"locked", {{"kCGSSessionOnConsoleKey", true}, {"CGSSessionScreenIsLocked", true}}, false},
        {"lock false", {{"kCGSSessionOnConsoleKey", true}, {"CGSSessionScreenIsLocked", false}}, true},
        {"lock not a Boolean", {{"kCGSSessionOnConsoleKey", true}, {"CGSSessionScreenIsLocked", std::string("yes")}},
         true},
        {"not on console", {{"kCGSSessionOnConsoleKey", false}}, false},
        {"console key absent", {}, false},
        {"console key a number", {{"kCGSSessionOnConsoleKey", std::int64_t{1}}}, false},
    };
    for (const Row& row : rows) EXPECT_EQ(sessionIsActive(row.session), row.active) << row.shows;
}

TEST(SessionActive, AskedAtMostTwiceASecondAndNotWhileTilingIsPaused) {
    ManagerProgram program;
    const auto active = [&] { return program.run([](WindowManager& wm) { return wm.isSessionActive(); }); };
    // Making the manager read the session epoch already.
    const std::size_t start = program.journalSize();
    EXPECT_TRUE(active());
    // Locking the screen makes a cached answer visible: at 0.4 seconds the old true is still given
    // with no new read, and at 0.5 the dictionary is read again and answers false.
    program.world.state().session.screenLocked = true;
    program.world.advance(0.4);
    EXPECT_TRUE(active());
    EXPECT_EQ(program.count("graphics.sessionDictionary", start), 1u);
    program.world.advance(0.1);
    EXPECT_FALSE(active());
    EXPECT_EQ(program.count("graphics.sessionDictionary", start), 2u);

    program.world.state().session.screenLocked = false;
    program.world.advance(1);
    const auto cached = program.run([](WindowManager& wm) {
        // The cache is more than half a second old and the screen is unlocked, so a fresh read
        // would answer true. While paused, the manager gives the old false, and the count of reads
        // stays at 2.
        wm.tileHosting.tilingPaused = true;
        const bool answer = wm.isSessionActive();
        wm.tileHosting.tilingPaused = false;
        return std::make_pair(answer, wm.startup.sessionActiveCache);
    });
    EXPECT_FALSE(cached.first);
    EXPECT_EQ(cached.second->value, false);
    EXPECT_EQ(program.count("graphics.sessionDictionary", start), 2u);

    program.fault("graphics.sessionDictionary", {}, "missing");
    program.run([](WindowManager& wm) {
        // Without this reset a recent cached answer could hide the fault. A dictionary that cannot
        // be read counts as an inactive session.
        wm.startup.sessionActiveCache.reset();
        EXPECT_FALSE(wm.isSessionActive());
        return true;
    });
}

TEST(WarpPointer, CentresOnTheVisibleFrameAndOnlyRaisesTheWarpDeadline) {
    ManagerProgram program;
    const double now = program.world.now();
    program.run([&](WindowManager& wm) {
        wm.warpPointer(*displayInfoForUUID(wm.context().displayModel(), displayB));
        EXPECT_DOUBLE_EQ(wm.warpGate().state().wmWarpUntil, now + 0.12);
        // This moves the deadline to now + 5. The second warp would set now + 0.12, which is
        // earlier, so the later deadline has to stand; shortening it would end the protection
        // noted here too soon.
        wm.warpGate().noteWarp(5);
        wm.warpPointer(*displayInfoForUUID(wm.context().displayModel(), displayA));
        EXPECT_DOUBLE_EQ(wm.warpGate().state().wmWarpUntil, now + 5);
        return true;
    });
    // The second warp went to display A, so the pointer rests at the centre of A's visible frame.
    EXPECT_EQ(program.world.state().pointer, (Point{800, 512.5}));
    EXPECT_EQ(program.calls("graphics.associateMouse").size(), 2u);
}

TEST(Previews, OnOnlyWhenSetExplicitlyCapturesOnAndRecordingGranted) {
    struct Row {
        const char* shows;
        std::string config;
        bool capturesOff;
        bool granted;
        bool enabled;
    };
    // The row "set true" is the one that passes, and each other row differs from it in a single
    // condition, so a failure points to the condition that was not honoured.
    const Row rows[] = {
        {"unset", "", false, true, false},
        {"set true", "[previews]\nenabled = true\n", false, true, true},
        {"set false", "[previews]\nenabled = false\n", false, true, false},
        {"not a Boolean", "[previews]\nenabled = \"yes\"\n", false, true, false},
        {"captures switched off", "[previews]\nenabled = true\n", true, true, false},
        {"recording not granted", "[previews]\nenabled = true\n", false, false, false},
    };
    for (const Row& row : rows) {
        ManagerProgram program(row.config);
        // The grant is removed before the manager is asked, since previewsEnabled is called just
        // once per row.
        if (!row.granted) program.world.state().trust.screenCapture.clear();
        EXPECT_EQ(program.run([&](WindowManager& wm) {
            if (row.capturesOff) wm.context().benchSwitches().set(BenchSwitch::captures, false);
            return wm.previewsEnabled();
        }),
                  row.enabled)
            << row.shows;
    }
}

TEST(DesktopSummary, TheHeadlineIsTheFirstNonEmptyLineTrimmed) {
    struct Row {
        const char* shows;
        std::optional<std::string> summary;
        std::optional<std::string> headline;
    };
    // The line is chosen before it is trimmed. Empty lines are skipped, but a line of blanks is
    // not empty: it is chosen, trims to nothing and gives no headline, and "second" is never
    // tried. Trimming takes the tab and Unicode space separators, which U+200B is not.
    const Row rows[] = {
        {"first line", "Mail and notes\nsecond", "Mail and notes"},
        {"leading empty lines skipped", "\n\n  Mail \t\nsecond", "Mail"},
        {"a first line of blanks answers nothing", " \t \nsecond", std::nullopt},
        {"no-break spaces trimmed", "\u00a0Mail\u00a0\nsecond", "Mail"},
        {"a line of only no-break spaces answers nothing", "\u00a0\u00a0\nsecond", std::nullopt},
        {"every space separator and the tab", "\u3000\u2009\t\u1680Mail\u202f\u205f\u2000\u200a", "Mail"},
        {"spaces inside the line stay", "Mail\u00a0and\u3000notes", "Mail\u00a0and\u3000notes"},
        {"a zero-width space is no space separator", "\u200bMail", "\u200bMail"},
        {"empty text", "", std::nullopt},
        {"only line feeds", "\n\n", std::nullopt},
        {"no summary", std::nullopt, std::nullopt},
    };
    ManagerProgram program;
    for (const Row& row : rows)
        EXPECT_EQ(program.run([&](WindowManager& wm) {
            // One program serves all the rows, so a summary left by the row before would answer
            // for the row that has none.
            wm.previews.desktopSummaries.clear();
            if (row.summary) wm.previews.desktopSummaries[7] = *row.summary;
            return wm.desktopSummaryHeadline(7);
        }),
                  row.headline)
            << row.shows;
}

TEST(SwitcherQueries, AnswerFromTheCanvasesAndTileHostsAndNothingOnceTheManagerIsGone) {
    ManagerProgram program;
    auto switcher = SwitcherController::make(nullptr);
    program.place(11, 1, displayA);
    program.run([&](WindowManager& wm) {
        wm.collaborators.switcher = switcher;
        TileHost& host = wm.model.tileHosts[11];
        // The Space differs from the Desktop in the key on purpose: an answer of 77 instead of 1
        // would show that the wrong field was read.
        host.space = 77;
        host.key = {displayA, 1};
        host.admitted = true;
        wm.wireSwitcherQueries();
        return true;
    });
    EXPECT_TRUE(switcher->isManagedWindow(11));
    EXPECT_FALSE(switcher->isManagedWindow(12));
    EXPECT_EQ(switcher->hostedHome(11), 1u) << "the Desktop the host holds the window for, not its container's Space";
    EXPECT_EQ(switcher->hostedHome(12), std::nullopt);
    program.onLane([&] {
        // The test still holds the switcher, so its queries outlive the manager and must answer
        // false and nothing instead of reaching into it.
        program.manager.reset();
        return true;
    });
    EXPECT_FALSE(switcher->isManagedWindow(11));
    EXPECT_EQ(switcher->hostedHome(11), std::nullopt);
}

}  // namespace
}  // namespace kestrune
