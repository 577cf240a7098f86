/*
 * Runs the window manager in a scripted world and checks how windows missing from an application's
 * AXWindows list are found by trying element ids in ascending order, one token per id. A test
 * scans or refreshes, then reads the scan result, the log, the journal of calls and the refresh
 * state. That state carries over between scans: unvendedElements keeps found elements,
 * unvendedCursor the id to resume at per process, and unvendedSkip the windows given up for a
 * time. A journal position taken before a scan separates its calls from earlier ones. Time is
 * virtual, so budgets and expiries can be checked closely.
 */
#include "tests/Kestrune/Discovery/DiscoveryFixture.hpp"

#include <algorithm>

namespace kestrune {
namespace {

using Ids = std::vector<WindowNumber>;

constexpr const char* onDesktopLine =
    "discovery: wid=12 pid=501 on a current Desktop but not in kAXWindows — resolved by token";

bool holds(const Ids& ids, WindowNumber id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

TEST(Discovery, AWindowLeftOutOfAXWindowsIsAdoptedAndItsElementServesLaterRefreshes) {
    DiscoveryProgram program(discoveryScenario("{}", ""));
    program.refresh();
    EXPECT_TRUE(holds(program.strip(discoveryDisplay), 12)) << program.lastLine("reconcile:");
    EXPECT_TRUE(program.logged(onDesktopLine));

    // Marks the journal after the first refresh, whose search did start at id 0; without the mark
    // those calls would be counted against the second refresh.
    const std::size_t settled = program.journalSize();
    program.refresh();
    // No probe: a probe starts at id 0 (other features may make the kept element again).
    const auto probed = program.probedIds(501, settled);
    EXPECT_EQ(std::count(probed.begin(), probed.end(), 0u), 0);
    EXPECT_TRUE(holds(program.strip(discoveryDisplay), 12));
    // Still one line after two refreshes: reusing the kept element is not logged as a new
    // discovery.
    EXPECT_EQ(program.loggedCount("discovery: wid=12 "), 1u);

    // Listed again, the window needs no token any more and stays managed.
    ASSERT_TRUE(program.world.setVended(12, true));
    program.refresh();
    // Once the window is listed again its kept element is dropped, so two sources never compete
    // for window 12.
    EXPECT_TRUE(program.refreshState().unvendedElements.empty());
    EXPECT_TRUE(holds(program.strip(discoveryDisplay), 12));
}

TEST(Discovery, AStandardWindowFoundByTokenCountsAsReportedAndKeepsItsDesktops) {
    DiscoveryProgram program(discoveryScenario("{}", ""));
    const ApplicationScan scan = program.enumerate();
    // The order matters in this comparison: the listed window 11 comes first and the one found by
    // token is appended after it.
    EXPECT_EQ(DiscoveryProgram::windowsOf(scan, 501), (Ids{11, 12}));
    EXPECT_EQ(scan.stdWins, 2);
    EXPECT_EQ(scan.withID, 2);
    EXPECT_EQ(scan.spacesByWindow.at(12), (std::vector<SpaceId>{1}));
    // An empty cursor means that no search is left half done: element 40 was reached within a
    // single scan.
    EXPECT_TRUE(program.refreshState().unvendedCursor.empty());

    // Without current Desktops nothing is looked for and nothing kept changes.
    const RefreshState before = program.refreshState();
    const std::size_t start = program.journalSize();
    // Window 12 is missing here although its element is still cached from the first scan: with no
    // current Desktops even kept elements are not used. The cache must survive this, or the next
    // ordinary scan would have to probe again from id 0.
    EXPECT_EQ(DiscoveryProgram::windowsOf(program.enumerate(std::nullopt), 501), (Ids{11}));
    EXPECT_EQ(program.refreshState().unvendedElements, before.unvendedElements);
    EXPECT_TRUE(program.calls("ax.createWithRemoteToken", start).empty());
}

TEST(Discovery, WithoutTheTokenFunctionsNothingIsLookedFor) {
    DiscoveryProgram program(discoveryScenario("{}", ""));
    // The fault is set before the first scan, so the manager finds the function missing when it
    // looks it up. The scan must still deliver the listed window 11 and stay silent in the log.
    program.fault("ws.lookup", {{"name", "_AXUIElementCreateWithRemoteToken"}}, "missing");
    EXPECT_EQ(DiscoveryProgram::windowsOf(program.enumerate(), 501), (Ids{11}));
    EXPECT_TRUE(program.calls("ax.createWithRemoteToken").empty());
    EXPECT_EQ(program.loggedCount("discovery:"), 0u);
}

TEST(Discovery, ProbingStopsAtTheBudgetResumesWhereItStoppedAndAsksForAFollowUpRefresh) {
    // Each token costs 0.012 s: one refresh tries ids 0 to 2 and stops at its 0.03 s.
    DiscoveryProgram program(discoveryScenario(R"({ "tokenLatency": 0.012 })", "", 8));
    // Read before the scan so that start + took is the virtual moment the scan ended, which the
    // deadline below is measured from.
    const double start = program.uptime();
    const double took = program.timedEnumerate();
    // The budget is checked between tokens, so a scan may overrun by at most one token. Here two
    // tokens end at 0.024 s, still under 0.03, so a third is tried and ends at 0.036 s, within the
    // allowed 0.042.
    EXPECT_LE(took, 0.03 + 0.012 + 1e-9);
    EXPECT_EQ(program.probedIds(501), (std::vector<std::uint64_t>{0, 1, 2}));
    RefreshState state = program.refreshState();
    // The cursor names the next id to try, not the last one tried: after 0, 1 and 2 it is 3.
    EXPECT_EQ(state.unvendedCursor, (std::map<Pid, std::uint64_t>{{501, 3}}));
    ASSERT_TRUE(state.refreshDeadline);
    // The follow-up refresh is due 0.25 s after the scan ended. It stays pending here because the
    // helper stops advancing the world as soon as the scan returns, so the scans below are the
    // test's own.
    EXPECT_NEAR(*state.refreshDeadline, start + took + 0.25, 1e-6);

    const std::size_t second = program.journalSize();
    EXPECT_EQ(DiscoveryProgram::windowsOf(program.enumerate(), 501), (Ids{11}));
    EXPECT_EQ(program.probedIds(501, second), (std::vector<std::uint64_t>{3, 4, 5}));
    const std::size_t third = program.journalSize();
    // The window sits at element 8, the last id of the third batch, so this scan finds it and the
    // cursor of process 501 is removed.
    EXPECT_EQ(DiscoveryProgram::windowsOf(program.enumerate(), 501), (Ids{11, 12}));
    EXPECT_EQ(program.probedIds(501, third), (std::vector<std::uint64_t>{6, 7, 8}));
    EXPECT_TRUE(program.refreshState().unvendedCursor.empty());
}

// The 0.03 s are shared by all applications of a scan. The editor's window is at element 40, out
// of reach of its three tokens, so nothing is left for process 503. Its cursor of 0 records that a
// search is owed though no id was tried; without it the follow-up would have no trace of the
// second application.
TEST(Discovery, ABudgetSpentOnTheFirstApplicationLeavesTheNextOneACursorOfZero) {
    const std::string second = R"(
    { "pid": 503, "bundle": "com.example.sketch", "name": "Sketch",
      "windows": [ { "id": 41, "element": 6, "title": "Board", "frame": [300, 300, 600, 500], "vended": false } ] })";
    DiscoveryProgram program(discoveryScenario(R"({ "tokenLatency": 0.012 })", second));
    program.enumerate();
    EXPECT_EQ(program.refreshState().unvendedCursor, (std::map<Pid, std::uint64_t>{{501, 3}, {503, 0}}));
    EXPECT_TRUE(program.probedIds(503).empty());
}

TEST(Discovery, ANumberOfHiddenWindowsNeverStretchesARefreshBeyondTheBudget) {
    // Elements lie three apart from 10 on: 3 windows end at id 16, 60 windows at id 187. Both
    // sizes must respect the same limit per scan, the larger one just needs more scans.
    for (const int count : {3, 60}) {
        std::string windows;
        for (int i = 0; i < count; ++i) {
            if (i) windows += ",";
            windows += R"({ "id": )" + std::to_string(100 + i) + R"(, "element": )" + std::to_string(10 + 3 * i) +
                       R"(, "title": "Photo", "frame": [200, 100, 600, 500] })";
        }
        const std::string viewer = R"({ "pid": 502, "bundle": "com.example.viewer", "name": "Viewer", "hidden": true,
            "behaviour": { "tokenLatency": 0.004 }, "windows": [ )" + windows + "] }";
        DiscoveryProgram program(discoveryScenario("{}", viewer));
        // The follow-up refreshes adopt what is found; each window is resolved once.
        const auto resolved = [&] { return program.loggedCount("pid=502 of a hidden app — resolved by token"); };
        // At 0.004 s a token, eight tokens fill a budget (0.028 s after seven, 0.032 after eight),
        // so ids 0 to 187 take some 24 scans. The cap of 200 ends the loop if the search ever
        // stops making progress, and the count below then fails.
        for (int refresh = 0; refresh < 200 && resolved() < static_cast<std::size_t>(count); ++refresh)
            EXPECT_LE(program.timedEnumerate(), 0.03 + 0.004 + 1e-9) << count << " windows, refresh " << refresh;
        EXPECT_EQ(resolved(), static_cast<std::size_t>(count));
    }
}

TEST(Discovery, AnApplicationThatIsSlowOrRunsOutOfIdsIsGivenUpFor300Seconds) {
    struct Row {
        const char* behaviour;
        std::uint64_t element;
    };
    // Two ways to be given up. A single token of 0.15 s marks the application as too slow, where
    // the 0.012 s of the budget test only paused the search. With fast tokens, element 5000 lies
    // beyond the last id that is tried.
    for (const Row& row : {Row{R"({ "tokenLatency": 0.15 })", 40}, Row{"{}", 5000}}) {
        DiscoveryProgram program(discoveryScenario(row.behaviour, "", row.element));
        program.enumerate();
        const double now = program.uptime();
        RefreshState state = program.refreshState();
        // Giving up leaves no cursor: the search is not to be resumed, and the skip entry for
        // window 12 takes its place.
        EXPECT_TRUE(state.unvendedCursor.empty()) << row.element;
        ASSERT_EQ(state.unvendedSkip.count(12), 1u) << row.element;
        EXPECT_EQ(state.unvendedSkip.at(12).pid, 501);
        // The clock is read after the scan, while the skip was written during it, so the tolerance
        // is wider than one token of 0.15 s.
        EXPECT_NEAR(state.unvendedSkip.at(12).until, now + 300, 0.2);

        program.world.advance(100);
        const std::size_t skipped = program.journalSize();
        EXPECT_EQ(DiscoveryProgram::windowsOf(program.enumerate(), 501), (Ids{11}));
        EXPECT_TRUE(program.calls("ax.createWithRemoteToken", skipped).empty()) << row.element;
        // 100 + 201 = 301 s since the skip was written, just past its 300, so tokens are asked for
        // again.
        program.world.advance(201);
        const std::size_t expired = program.journalSize();
        program.enumerate();
        EXPECT_FALSE(program.calls("ax.createWithRemoteToken", expired).empty()) << row.element;
    }
}

TEST(Discovery, KeptStateFollowsTheCandidates) {
    DiscoveryProgram program(discoveryScenario("{}", ""));
    // A skip written for another process that had number 12 does not hold for the editor.
    program.at([](WindowManager& wm) {
        // Window numbers can pass to another process, so a skip holds only together with its pid.
        // This one names 777, and the search for the editor's window 12 must go ahead.
        wm.refreshing.unvendedSkip[12] = {777, wm.context().host().processInfo().uptime() + 300};
        // The pid is right but no window 99 exists, so the scan has to clear the entry away.
        wm.refreshing.unvendedSkip[99] = {501, wm.context().host().processInfo().uptime() + 300};
        return true;
    });
    EXPECT_EQ(DiscoveryProgram::windowsOf(program.enumerate(), 501), (Ids{11, 12}));
    RefreshState state = program.refreshState();
    EXPECT_TRUE(state.unvendedSkip.empty());
    EXPECT_EQ(state.unvendedElements.count(12), 1u);

    // Reported again: the cached element and any cursor of the application go.
    program.at([](WindowManager& wm) {
        // Planted by hand, since the finished search left no cursor; it shows that cursors are
        // cleared as well once nothing is missing.
        wm.refreshing.unvendedCursor[501] = 7;
        return true;
    });
    ASSERT_TRUE(program.world.setVended(12, true));
    program.enumerate();
    state = program.refreshState();
    EXPECT_TRUE(state.unvendedElements.empty());
    EXPECT_TRUE(state.unvendedCursor.empty());
}

TEST(Discovery, AnElementThatNoLongerNamesItsWindowIsDroppedAndTheWindowLeftOutOfThatScan) {
    // The element answers another number, or dies while its window lives on under a new one.
    for (const bool renewed : {false, true}) {
        DiscoveryProgram program(discoveryScenario("{}", ""));
        EXPECT_EQ(DiscoveryProgram::windowsOf(program.enumerate(), 501), (Ids{11, 12}));
        // With the fault, element 40 still answers but claims to be window 99. With the renewal,
        // window 12 lives on under another element and 40 is dead. A cached element must therefore
        // be checked against its window number before each use.
        if (renewed) ASSERT_TRUE(program.world.renewElement(12));
        else program.fault("ax.windowNumber", {{"element", "40"}}, "value:99");
        EXPECT_EQ(DiscoveryProgram::windowsOf(program.enumerate(), 501), (Ids{11})) << renewed;
        EXPECT_EQ(program.refreshState().unvendedElements.count(12), 0u) << renewed;
        if (!renewed) continue;
        // The next refresh probes again and finds the new element.
        EXPECT_EQ(DiscoveryProgram::windowsOf(program.enumerate(), 501), (Ids{11, 12}));
        EXPECT_NE(program.refreshState().unvendedElements.at(12).id, 40u);
    }
}

TEST(Discovery, AnUnreadableElementStaysCachedAndIsClassifiedAgainNextRefresh) {
    DiscoveryProgram program(discoveryScenario("{}", ""));
    // The role cannot be read: the element stays cached and the window out of the scan.
    program.fault("ax.copyMultipleAttributes", {{"element", "40"}}, "error:-25204", 1);
    // Unlike a wrong window number, a failed read says nothing against the element. It is kept,
    // and the one-time fault lets the next scan classify it without a new search.
    EXPECT_EQ(DiscoveryProgram::windowsOf(program.enumerate(), 501), (Ids{11}));
    EXPECT_EQ(program.refreshState().unvendedElements.count(12), 1u);
    EXPECT_EQ(DiscoveryProgram::windowsOf(program.enumerate(), 501), (Ids{11, 12}));
}

TEST(Discovery, HiddenApplicationsWindowsAreFoundWithTheirDesktops) {
    DiscoveryProgram program;
    const ApplicationScan scan = program.enumerate();
    EXPECT_EQ(DiscoveryProgram::windowsOf(scan, 502), (Ids{31}));
    EXPECT_TRUE(program.logged("discovery: wid=31 pid=502 of a hidden app — resolved by token spaces=[1, 2]"))
        << program.lastLine("discovery: wid=31");
    // Desktop 2 is not among the current ones, yet it is listed: being on one current Desktop gets
    // the window found, and then all its Desktops are reported.
    EXPECT_EQ(scan.spacesByWindow.at(31), (std::vector<SpaceId>{1, 2}));
}

TEST(Discovery, AHiddenApplicationsAuxiliaryWindowCountsAsStandardOnlyWithAFullScreenButton) {
    struct Row {
        const char* children;
        Ids found;
        bool skipped;
    };
    // Both rows use the subrole AXDialog, so the button is the only difference between a window
    // that is adopted and one that is put on the skip list.
    const Row rows[] = {
        {R"([ { "role": "AXButton", "subrole": "AXFullScreenButton" } ])", {31}, false},
        {"[]", {}, true},
    };
    for (const Row& row : rows) {
        DiscoveryProgram program(discoveryScenario("{}", std::string(R"(
    { "pid": 502, "bundle": "com.example.viewer", "name": "Viewer", "hidden": true,
      "windows": [ { "id": 31, "element": 5, "title": "Info", "subrole": "AXDialog", "frame": [200, 100, 600, 500],
                     "children": )") + row.children + " } ] }"));
        const ApplicationScan scan = program.enumerate();
        EXPECT_EQ(DiscoveryProgram::windowsOf(scan, 502), row.found) << row.children;
        // The 2 are the editor's windows 11 and 12, the latter found by token in the same scan.
        // The viewer adds one with the button and none without it.
        EXPECT_EQ(scan.stdWins, 2 + static_cast<std::int64_t>(row.found.size())) << row.children;
        EXPECT_EQ(program.refreshState().unvendedSkip.count(31), row.skipped ? 1u : 0u) << row.children;
    }
}

TEST(Discovery, AnEmptyHiddenSearchIsNotRepeatedFor5SecondsUnlessTheHiddenAppsOrDesktopsChange) {
    // The viewer's window is on Desktop 2 only, which is not shown.
    DiscoveryProgram program(discoveryScenario("{}", R"(
    { "pid": 502, "bundle": "com.example.viewer", "name": "Viewer", "hidden": true,
      "windows": [ { "id": 31, "element": 5, "title": "Photo", "frame": [200, 100, 600, 500], "spaces": [2] } ] })"));
    // Counts just the copies made with the arguments (0, 0), so window list calls with other
    // arguments do not disturb the figures.
    const auto fullListCopies = [&](std::size_t from) {
        std::size_t count = 0;
        for (const std::string& call : program.calls("graphics.windowList", from))
            if (call.find("windowList(0, 0)") != std::string::npos) count += 1;
        return count;
    };
    std::size_t from = program.journalSize();
    program.enumerate();
    EXPECT_EQ(fullListCopies(from), 1u);
    ASSERT_TRUE(program.refreshState().hiddenScanQuiet);

    from = program.journalSize();
    // 4 s is inside the 5 s of quiet, so the search for hidden windows is left out.
    program.world.advance(4);
    program.enumerate();
    EXPECT_EQ(fullListCopies(from), 0u);
    program.enumerate(std::set<SpaceId>{1, 2});  // other Desktops: the window is found
    // The mark is still the one from before the 4 s wait, so this single copy belongs to the scan
    // with Desktops 1 and 2. Finding window 31 also ends the quiet period.
    EXPECT_EQ(fullListCopies(from), 1u);
    EXPECT_FALSE(program.refreshState().hiddenScanQuiet);

    program.enumerate();  // quiet again
    from = program.journalSize();
    program.world.advance(5.1);
    program.enumerate();
    EXPECT_EQ(fullListCopies(from), 1u);

    from = program.journalSize();
    // No time passes since the last empty search, so the new copy can come only from the changed
    // set of hidden applications.
    ASSERT_TRUE(program.world.hide(501));
    program.enumerate();
    EXPECT_EQ(fullListCopies(from), 1u);
}

}  // namespace
}  // namespace kestrune
