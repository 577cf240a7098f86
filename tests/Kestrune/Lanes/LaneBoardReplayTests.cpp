/*
 * Checks how a saved board of strips is put back on a desktop: when it is replayed, when it waits
 * and when it is dropped. A test arranges windows in one plain strip, writes window state records
 * that vouch for them, makes a board pending and then runs the restore step, which consumes the
 * board or leaves it. The records have to be in place before the step, because a window without a
 * fresh one is not placed. Time matters twice, in the age of the records by the wall clock and in
 * the wait for full-screen members by uptime.
 */
#include "tests/Kestrune/Lanes/LanesFixture.hpp"

#include "Kestrune/Lanes/LaneBoardReplay.hpp"
#include "Kestrune/Recovery/WindowStateMemory.hpp"

#include <chrono>
#include <cmath>
#include <limits>

namespace kestrune {
namespace {

const SpaceKey replayKey{laneDisplay, 1};
const std::string editorBundle = "com.example.editor";

/// Window state records for the editor's windows, `ages` seconds old, with the
/// bundle identifier each names (the editor's unless given).
void remember(LanesProgram& program, const std::map<WindowNumber, std::pair<double, std::string>>& records) {
    // Ages are counted back from the simulated wall clock, so a record given 10 is dated ten
    // seconds before the program's present.
    program.run([&](WindowManager& wm) {
        const double now = std::chrono::duration<double>(program.world.wallClock().time_since_epoch()).count();
        for (const auto& [wid, record] : records) {
            WindowStateRecord entry;
            entry.width = 700;
            entry.bundleID = record.second;
            entry.updatedAt = now - record.first;
            entry.canvas = replayKey.displayUUID + ":1";
            // Replaces a record the window already has and leaves the others alone, so a test can
            // call this again to age or relabel a single window.
            wm.stateMemory().entries[wid] = entry;
        }
        return true;
    });
}

// Ten seconds is far below the three-day limit that the record cases pin down, so age is no reason
// to refuse these.
void rememberFresh(LanesProgram& program, std::initializer_list<WindowNumber> windows) {
    std::map<WindowNumber, std::pair<double, std::string>> records;
    for (WindowNumber wid : windows) records[wid] = {10, editorBundle};
    remember(program, records);
}

// The bundle identifiers run parallel to the windows, one for each. Their number is taken from the
// lane's own list, since the parameter has been moved from by then.
LaneBoardRecord::Lane savedLane(std::string id, std::vector<std::uint32_t> windows) {
    LaneBoardRecord::Lane lane;
    lane.id = std::move(id);
    lane.windowIDs = std::move(windows);
    lane.bundleIDs.assign(lane.windowIDs.size(), editorBundle);
    lane.heightFraction = 1.0;
    return lane;
}

/// Two strips: "A" (11, 12 stacked, named by the user, half height, filled to
/// the edges) and "B" (13, 14) with texts this program does not know and a
/// height and offset no strip can have.
LaneBoardRecord savedBoard() {
    LaneBoardRecord::Lane a = savedLane("A", {11, 12});
    a.name = "Mail";
    a.nameSource = "user";
    a.heightFraction = 0.5;
    a.centeringMode = "fillToEdges";
    a.scrollOffset = 40;
    // The stack carries its members, their shares of the height, a scroll offset of 80 and no
    // full-screen members. The offset is there to show that it is not brought back.
    a.stacks = std::vector<LaneBoardRecord::Stack>{{"s1", {11, 12}, {0.6, 0.4}, 80, std::nullopt}};
    LaneBoardRecord::Lane b = savedLane("B", {13, 14});
    b.nameSource = "bogus";
    b.centeringMode = "sideways";
    b.heightFraction = 7.0;
    // NaN compares unequal to everything, so the later check for exactly 0 can pass only if the
    // value was replaced.
    b.scrollOffset = std::numeric_limits<double>::quiet_NaN();
    return LaneBoardRecord{{a, b}};
}

// Runs one restore pass on the shown desktop, the pass that picks up a pending board. It goes
// through run, which also lets deferred work come due, so the full-screen test has a narrower step
// of its own.
void laneStep(LanesProgram& program) {
    const DisplayInfo display = program.display();
    program.run([&](WindowManager& wm) { return (wm.restoreNativeStacks(*LanesProgram::canvasIn(wm), display), true); });
}

bool pending(LanesProgram& program) {
    return program.run([](WindowManager& wm) { return wm.refreshing.pendingLaneBoards.count(replayKey) != 0; });
}

// Puts the board straight into the refresh state. A second call for the same desktop replaces the
// first board, or supplies a new one after a replay has used it up.
void makePending(LanesProgram& program, const LaneBoardRecord& board) {
    program.run([&](WindowManager& wm) { return (wm.refreshing.pendingLaneBoards[replayKey] = board, true); });
}

TEST(LaneBoardReplay, AFreshBoardComesBackWithItsNamesHeightsCenteringAndStacks) {
    LanesProgram program;
    // The focus starts on 13, which the board puts in its second strip, so the replay must move
    // the focused window without losing the focus.
    program.strips({{"only", {11, 12, 13, 14}}}, 13);
    rememberFresh(program, {11, 12, 13, 14});
    makePending(program, savedBoard());
    laneStep(program);

    EXPECT_FALSE(pending(program)) << "replayed once";
    const auto c = program.canvas();
    // The strip "only" is gone: the board's order replaces the one that was there.
    EXPECT_EQ(program.laneIDs(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(program.membership(), (std::vector<std::string>{"11:A", "12:A", "13:B", "14:B"}));
    EXPECT_EQ(c->laneNames, (std::map<LaneID, std::string>{{LaneID("A"), "Mail"}}));
    EXPECT_EQ(c->laneNameSources, (std::map<LaneID, LaneNameSource>{{LaneID("A"), LaneNameSource::user}}))
        << "an unknown name source leaves no entry";
    EXPECT_EQ(c->laneCentering, (std::map<LaneID, CenteringMode>{{LaneID("A"), CenteringMode::fillToEdges}}))
        << "an unknown centring text leaves no entry";
    EXPECT_EQ(c->laneHeight.at(LaneID("A")), 0.5);
    EXPECT_EQ(c->laneHeight.at(LaneID("B")), 1.0) << "a height outside (0, 1] replays as full";
    EXPECT_EQ(c->laneScroll.at(LaneID("A")), 40);
    EXPECT_EQ(c->laneScroll.at(LaneID("B")), 0) << "an offset that is no number replays as 0";
    EXPECT_EQ(c->stackOf.at(11), StackID("s1"));
    EXPECT_EQ(c->stackOf.at(12), StackID("s1"));
    EXPECT_EQ(c->stackFraction.at(11), 0.6);
    EXPECT_EQ(c->stackScroll.at(StackID("s1")), 0) << "a replayed stack starts at its top";
    EXPECT_EQ(program.focusedID(), 13u);
    // Counting the short prefix first rules out a second replay line with a different text, which
    // the full line below would not notice.
    EXPECT_EQ(program.logLines("lanes: replayed ").size(), 1u);
    EXPECT_EQ(program.logLines("lanes: replayed 2 lanes on SpaceKey(displayUUID: \"LLLLLLLL-5555\", spaceID: 1): "
                               "A=[11, 12] B=[13, 14] stacks=[[11, 12]]")
                  .size(),
              1u);

    laneStep(program);
    EXPECT_EQ(program.logLines("lanes: replayed ").size(), 1u) << "a board is replayed once";
}

// Calls the replay directly, without a pending board, so that the outcome depends on the records
// alone.
TEST(LaneBoardReplay, OnlyWindowsAFreshRecordOfTheirOwnApplicationVouchesForArePlaced) {
    struct Case {
        const char* what;
        std::map<WindowNumber, std::pair<double, std::string>> records;
        std::vector<std::string> membership;
    };
    // The age limit is exclusive: three days are 3 * 86400 = 259200 seconds, and a record of that
    // age is refused while one of 259199 still counts. A refused window ends up in no strip, shown
    // as "13:-", and 14 alone keeps strip "B" alive.
    const std::vector<Case> cases = {
        {"another application's record", {{13, {10, "com.example.other"}}}, {"11:A", "12:A", "14:B", "13:-"}},
        {"three days old", {{13, {259200, editorBundle}}}, {"11:A", "12:A", "14:B", "13:-"}},
        {"just under three days", {{13, {259199, editorBundle}}}, {"11:A", "12:A", "13:B", "14:B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LanesProgram program;
        program.strips({{"only", {11, 12, 13, 14}}}, 11);
        rememberFresh(program, {11, 12, 13, 14});
        // Must follow rememberFresh: it overwrites the record of 13 and leaves those of 11, 12 and
        // 14 ten seconds old.
        remember(program, c.records);
        program.run([](WindowManager& wm) {
            return (wm.replayLaneBoard(savedBoard(), *LanesProgram::canvasIn(wm)), true);
        });
        EXPECT_EQ(program.membership(), c.membership);
    }
}

TEST(LaneBoardReplay, ABoardThatPlacesTooLittleIsDroppedWithItsLine) {
    LanesProgram program;
    program.strips({{"only", {11, 12, 13, 14}}}, 11);
    rememberFresh(program, {11, 12, 13, 14});
    // The second strip's window is gone: one plain strip is no board.
    makePending(program, LaneBoardRecord{{savedLane("A", {11, 12}), savedLane("B", {99})}});
    laneStep(program);
    // The board is given up, not kept for another try, and the strip that was there stays.
    EXPECT_FALSE(pending(program));
    EXPECT_EQ(program.laneIDs(), (std::vector<std::string>{"only"}));
    EXPECT_EQ(program.logLines("lanes: saved board for SpaceKey(displayUUID: \"LLLLLLLL-5555\", spaceID: 1) has no "
                               "replayable Strip arrangement")
                  .size(),
              1u);
}

TEST(LaneBoardReplay, TheOverviewOrAPendingArrangementKeepsTheBoardPending) {
    // Each hold is state that blocks the replay for as long as it lasts.
    const std::vector<std::pair<const char*, std::function<void(WindowManager&)>>> holds = {
        {"overview on the desktop", [](WindowManager& wm) { wm.zoom = openOverview(replayKey); }},
        {"arrangement pending", [](WindowManager& wm) { wm.refreshing.pendingArrangement[replayKey] = {11, 12}; }},
    };
    for (const auto& [what, hold] : holds) {
        SCOPED_TRACE(what);
        LanesProgram program;
        program.strips({{"only", {11, 12, 13, 14}}}, 11);
        rememberFresh(program, {11, 12, 13, 14});
        makePending(program, savedBoard());
        program.run([&](WindowManager& wm) { return (hold(wm), true); });
        laneStep(program);
        EXPECT_TRUE(pending(program));
        EXPECT_EQ(program.laneIDs(), (std::vector<std::string>{"only"}));
        // Clears both holds whichever was set. The replay that follows shows that the board was
        // kept whole while it waited.
        program.run([](WindowManager& wm) {
            wm.zoom.reset();
            wm.refreshing.pendingArrangement.clear();
            return true;
        });
        laneStep(program);
        EXPECT_FALSE(pending(program));
        EXPECT_EQ(program.laneIDs(), (std::vector<std::string>{"A", "B"}));
    }
}

TEST(LaneBoardReplay, AfterFiveSecondsOfWaitingForFullScreenMembersTheBoardReplaysOnce) {
    LanesProgram program;
    program.strips({{"only", {11, 12, 13, 14}}}, 11);
    rememberFresh(program, {11, 12, 13, 14});
    LaneBoardRecord board = savedBoard();
    // The last field lists the members that were in full screen when the board was saved, here 14.
    // It is what makes the restore wait at all.
    board.lanes[1].stacks = std::vector<LaneBoardRecord::Stack>{{"s2", {13, 14}, {}, 0, std::vector<std::uint32_t>{14}}};
    makePending(program, board);
    // Backdates the start of the wait instead of moving the clock: at an uptime of 100, a wait of
    // 5.5 seconds is recorded as begun at 94.5.
    const auto waitedFor = [&](double seconds) {
        program.run([&](WindowManager& wm) {
            const double now = wm.context().host().processInfo().uptime();
            return (wm.refreshing.pendingNativeStackRestoreSince[replayKey] = now - seconds, true);
        });
    };
    // Every member back before the five seconds are up: replayed without the line.
    waitedFor(4.5);
    laneStep(program);
    const std::string timedOut = "lanes: native stack restore timed out on SpaceKey(displayUUID: \"LLLLLLLL-5555\", "
                                 "spaceID: 1); replaying available members";
    EXPECT_TRUE(program.logLines(timedOut).empty());

    // Five seconds and more: no member is waited for any longer.
    makePending(program, board);
    waitedFor(5.5);
    laneStep(program);
    EXPECT_FALSE(pending(program));
    // The start has to go with the board. A start that is already recorded is kept by later
    // passes, so one left behind would be counted against the next board for this desktop.
    EXPECT_FALSE(program.run([](WindowManager& wm) {
        return wm.refreshing.pendingNativeStackRestoreSince.count(replayKey) != 0;
    }));
    EXPECT_EQ(program.laneIDs(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(program.logLines(timedOut).size(), 1u);
    laneStep(program);
    EXPECT_EQ(program.logLines(timedOut).size(), 1u) << "written once";
}

TEST(LaneBoardReplay, AStackMemberStillInFullScreenHoldsTheBoardBackUntilItIsBack) {
    LanesProgram program;
    // 13 has no strip yet: only the normalising the wait does gives it one.
    program.strips({{"only", {11, 12}}}, 11);
    rememberFresh(program, {11, 12, 13, 14});
    LaneBoardRecord board = savedBoard();
    board.lanes[1].stacks = std::vector<LaneBoardRecord::Stack>{{"s2", {13, 14}, {}, 0, std::vector<std::uint32_t>{14}}};
    makePending(program, board);
    // As after a relaunch: 14 is on its full-screen Space, which cannot be read yet.
    ASSERT_TRUE(program.onLane([&] { return program.world.setFullScreen(14, true); }));
    // Takes 14 off the canvas, so that the program has to find the window again and cannot go by
    // what it already tracks.
    program.run([](WindowManager& wm) {
        std::erase_if(LanesProgram::canvasIn(wm)->windows, [](const auto& w) { return w->windowID == 14; });
        return true;
    });
    program.addFault(axFault("bridge.performSync", {{"class", "SLSBridgedCopySpacesForWindowsOperation"}},
                             "refuse:reported"));
    // Only the work due now: a run to idleness would let the sweeps run to the time-out.
    struct Seen {
        // A copy of the state taken on the lane, so the checks can compare moments. A start of -1
        // means that no wait is recorded.
        bool pending = false;
        double since = -1;
        bool sweepArmed = false;
        std::uint64_t generation = 0;
        std::vector<std::string> lanes;
        std::map<WindowNumber, std::string> laneOf;
    };
    const auto seen = [&] {
        return program.now([](WindowManager& wm) {
            Seen out;
            const RefreshState& r = wm.refreshing;
            out.pending = r.pendingLaneBoards.count(replayKey) != 0;
            if (const auto at = r.pendingNativeStackRestoreSince.find(replayKey);
                at != r.pendingNativeStackRestoreSince.end())
                out.since = at->second;
            // A scope would restrict the sweep to certain windows; armed here means scheduled and
            // without one.
            out.sweepArmed = r.settleReconcileWork.has_value() && !r.settleReconcileScope;
            // Changes when another sweep is armed, which tells a new one from the one still
            // waiting.
            out.generation = r.settleReconcileGeneration;
            const Canvas& c = *LanesProgram::canvasIn(wm);
            for (const auto& lane : c.laneOrder) out.lanes.push_back(lane.raw);
            for (const auto& [wid, lane] : c.laneOf) out.laneOf[wid] = lane.raw;
            return out;
        });
    };
    // Does what laneStep does, but through now, so the sweep it arms stays in the future until the
    // test advances the clock.
    const auto step = [&] {
        const DisplayInfo display = program.display();
        program.now([&](WindowManager& wm) {
            return (wm.restoreNativeStacks(*LanesProgram::canvasIn(wm), display), true);
        });
    };

    const std::uint64_t before = seen().generation;
    step();
    Seen waiting = seen();
    EXPECT_TRUE(waiting.pending);
    EXPECT_GE(waiting.since, 0);
    EXPECT_EQ(waiting.lanes, (std::vector<std::string>{"only"})) << "the board waits";
    // Window 13 began without a strip, so having one proves that the waiting pass tidied the
    // arrangement although it held the board back.
    EXPECT_EQ(waiting.laneOf.count(13), 1u) << "the arrangement is normalised";
    EXPECT_TRUE(waiting.sweepArmed) << "a deferred sweep with no window list";
    EXPECT_GT(waiting.generation, before);

    // The sweep comes 0.3 s later; its pass asks again and keeps the start it waits from.
    program.world.advance(0.29);
    // At 0.29 seconds the sweep has not run. The next advance brings the total to 0.31, past its
    // 0.3, and the generation moves on because the pass arms another.
    EXPECT_EQ(seen().generation, waiting.generation);
    program.world.advance(0.02);
    const Seen again = seen();
    EXPECT_TRUE(again.pending);
    // If each pass began the wait anew, the five seconds would never be over.
    EXPECT_EQ(again.since, waiting.since);
    EXPECT_GT(again.generation, waiting.generation);

    // The member is back: the board replays with it, and nothing timed out.
    program.world.faults().clear();
    step();
    const Seen replayed = seen();
    EXPECT_FALSE(replayed.pending);
    EXPECT_EQ(replayed.since, -1.0);
    EXPECT_EQ(replayed.lanes, (std::vector<std::string>{"A", "B"}));
    // The count comes first because at throws when the window has no strip.
    EXPECT_EQ(replayed.laneOf.count(14) ? replayed.laneOf.at(14) : "", "B");
    // The window never left full screen in this test; only its Space became readable. It therefore
    // takes its place in the strip but stays marked as suspended.
    EXPECT_TRUE(program.now([](WindowManager& wm) {
        const auto window = LanesProgram::windowIn(wm, 14);
        return window && window->nativeFullscreenSuspended;
    }));
    EXPECT_TRUE(program.logLines("lanes: native stack restore timed out").empty());
}

TEST(LaneBoardReplay, WithoutDefaultsBehindTheMemoryNothingIsPlaced) {
    // The probe's isolated suite named by no domain: the memory runs without defaults.
    LanesProgram program(lanesScenario, "", {{"KESTRUNE_JQX246_MC_PROBE", "1"}});
    // Without this the test could pass for another reason, as its result depends on there being no
    // defaults.
    ASSERT_FALSE(program.run([](WindowManager& wm) { return wm.stateMemory().defaults() != nullptr; }));
    program.strips({{"only", {11, 12, 13, 14}}}, 11);
    // The records are fresh and name the right application, so they are not the reason that
    // nothing is placed.
    rememberFresh(program, {11, 12, 13, 14});
    makePending(program, savedBoard());
    laneStep(program);
    EXPECT_FALSE(pending(program));
    EXPECT_EQ(program.membership(), (std::vector<std::string>{"11:only", "12:only", "13:only", "14:only"}));
    EXPECT_EQ(program.logLines("has no replayable Strip arrangement").size(), 1u);
}

}  // namespace
}  // namespace kestrune
