/*
 * Follows a window's close from the destroyed event or the application's end to the window leaving
 * its strip. An event records a pending close with its element and start time and asks for two
 * things: a close reconcile due at once, and an ordinary refresh 0.15 s later. A close that the
 * reconcile cannot resolve stays pending and is tried again 0.1 s later. The fixture runs only
 * work due now, so the clock stands still and effects of the reconcile can be told apart from
 * those of the refresh. Checks placed inside a `now` block see the state before the scheduled
 * reconcile has run.
 */
#include "tests/Kestrune/Closing/ClosingFixture.hpp"

namespace kestrune {
namespace {

using Ids = std::vector<WindowNumber>;

TEST(CloseEvents, AClosedWindowLeavesItsStripBeforeAnyRefresh) {
    ClosingProgram program;
    ASSERT_EQ(program.stripNow(displayA), (Ids{42, 43, 44, 51}));
    // If this number is unchanged after the close, the strip was updated by the close reconcile
    // and not by a refresh.
    const std::size_t refreshesBefore = program.refreshes().size();
    program.close(42);
    EXPECT_TRUE(program.logged("close event wid=42 '' hosted=false"));
    EXPECT_EQ(program.stripNow(displayA), (Ids{43, 44, 51}));
    // The time since the close is 0 ms because the clock does not move between the event and the
    // removal.
    EXPECT_TRUE(program.logged("remove wid=42 '' width=800 saved=nil float=false sinceClose=0ms"))
        << program.lastLine("remove wid=42");
    EXPECT_EQ(program.refreshes().size(), refreshesBefore);
    // Resolved: nothing pending and no rerun, but the refresh the event asked for still comes.
    EXPECT_TRUE(program.pending().empty());
    EXPECT_FALSE(program.closeDeadline());
    EXPECT_EQ(program.read([](WindowManager& wm) { return wm.refreshing.refreshDeadline; }), program.world.now() + 0.15);
}

TEST(CloseEvents, ASecondEventKeepsTheFirstStartResetsNothingAndStillAsksAtOnce) {
    ClosingProgram program;
    const auto window = program.window(43);
    const double first = program.world.now();
    // The application keeps the window: the close stays pending.
    program.now([&](WindowManager& wm) { wm.handleWindowDestroyed(window->element); });
    ASSERT_EQ(program.pending().count(43), 1u);
    // The reconcile due at once has already run here and found the window still present, so this
    // deadline belongs to its rerun.
    EXPECT_EQ(program.closeDeadline(), first + 0.1);

    // Stops halfway to the rerun at 0.1 s and before the refresh at 0.15 s, so the first close is
    // still pending and neither has run again.
    program.world.advance(0.05);
    program.now([&](WindowManager& wm) {
        // Strikes set by hand. A first event clears them, as the sibling test below shows; a
        // repeated one must leave them at 2.
        window->missingPasses = 2;
        wm.handleWindowDestroyed(window->element);
        EXPECT_EQ(wm.refreshing.pendingCloses.at(43).startedAt, first);
        EXPECT_EQ(window->missingPasses, 2);
        // The rerun due 0.05 s out gives way to one due now.
        EXPECT_EQ(wm.refreshing.closeReconcileDeadline, program.world.now());
    });
}

TEST(CloseEvents, TheCloseReconcileKeepsTheEarliestRequest) {
    ClosingProgram program;
    program.now([&](WindowManager& wm) {
        RefreshState& r = wm.refreshing;
        const double t = program.world.now();
        wm.scheduleCloseReconcile(0.1);
        // Copied so that it can still be compared after the field was given another item. The
        // whole sequence sits in one block, so no scheduled work runs in between and `t` stays the
        // current time.
        const WorkItem first = *r.closeReconcileWork;
        wm.scheduleCloseReconcile(0.2);
        wm.scheduleCloseReconcile(0.1);  // equal counts as no later
        EXPECT_EQ(*r.closeReconcileWork, first);
        EXPECT_EQ(r.closeReconcileDeadline, t + 0.1);
        // Now is earlier than t + 0.1, so this request replaces the waiting item and its deadline.
        // The repeat below asks for the same moment and must leave the new item alone.
        wm.scheduleCloseReconcile(0);
        EXPECT_FALSE(*r.closeReconcileWork == first);
        EXPECT_EQ(r.closeReconcileDeadline, t);
        const WorkItem second = *r.closeReconcileWork;
        wm.scheduleCloseReconcile(0);
        EXPECT_EQ(*r.closeReconcileWork, second);
    });
    // Running clears both fields; with nothing pending there is no rerun.
    EXPECT_FALSE(program.read([](WindowManager& wm) { return wm.refreshing.closeReconcileWork.has_value(); }));
    EXPECT_FALSE(program.closeDeadline());
}

// The closed window's siblings on other canvases lose their strikes only when
// that canvas's evidence is more than 3 s old; other applications' never.
TEST(CloseEvents, SiblingsOnCanvasesReconciledLongAgoLoseTheirStrikes) {
    struct Case {
        const char* name;
        // Empty means the canvas was never reconciled, which counts as old evidence.
        std::optional<double> reconciledAgo;
        bool reset;
    } cases[] = {{"2.9 s ago", 2.9, false}, {"3.1 s ago", 3.1, true}, {"never", std::nullopt, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClosingProgram program;
        // Moves the clock on so that a moment 3.1 s ago still lies within the program's run.
        program.world.advance(10);
        const auto closed = program.window(42);
        const auto sibling = program.window(46);  // on display B
        const auto other = program.window(51);    // the editor's, on the closed window's canvas
        program.now([&](WindowManager& wm) {
            const double now = program.world.now();
            auto canvasA = wm.model.canvases.at(SpaceKey{displayA, 1});
            auto canvasB = wm.model.canvases.at(SpaceKey{displayB, 2});
            // The closed window's canvas gets no reconcile time at all. The editor's window on it
            // still keeps its strikes, which shows that the application decides there and not the
            // age of the evidence.
            canvasA->lastReconciledAt.reset();
            canvasB->lastReconciledAt = c.reconciledAgo ? std::optional(now - *c.reconciledAgo) : std::nullopt;
            for (const auto& window : {closed, sibling, other}) {
                window->missingPasses = 2;
                window->missingSince = now - 1;
            }
            // With evidence 2.9 s old the sibling on display B keeps its 2 strikes; at 3.1 s it
            // drops to 0 and loses its missingSince. The closed window is cleared in every case.
            wm.handleWindowDestroyed(closed->element);
            EXPECT_EQ(closed->missingPasses, 0);
            EXPECT_FALSE(closed->missingSince);
            EXPECT_EQ(sibling->missingPasses, c.reset ? 0 : 2);
            EXPECT_EQ(sibling->missingSince.has_value(), !c.reset);
            EXPECT_EQ(other->missingPasses, 2);
        });
    }
}

TEST(CloseEvents, AnEventForAnUnmanagedOrAlreadyRemovedWindowOnlyAsksForARefresh) {
    ClosingProgram program;
    program.close(42);
    const AXElement closed{terminalPid, 1, 0};
    // One element never belonged to a window; the other is that of 42, which has just been
    // removed.
    for (const AXElement& element : {AXElement{terminalPid, 99, 0}, closed}) {
        // Lets the refresh left over from the previous event run first, so the deadline checked
        // below is this event's own.
        program.world.advance(1);
        // Counted so that the check after the event can show that it wrote no log line.
        const std::size_t lines = program.context->logger().tailSnapshot().size();
        program.now([&](WindowManager& wm) {
            wm.handleWindowDestroyed(element);
            EXPECT_TRUE(wm.refreshing.pendingCloses.empty());
            EXPECT_FALSE(wm.refreshing.closeReconcileDeadline);
            EXPECT_EQ(wm.refreshing.refreshDeadline, program.world.now() + 0.15);
        });
        EXPECT_EQ(program.context->logger().tailSnapshot().size(), lines);
    }
    EXPECT_EQ(program.stripNow(displayA), (Ids{43, 44, 51}));
}

TEST(CloseEvents, TerminationRecordsACloseForEachManagedWindowOfTheApplication) {
    ClosingProgram program;
    std::map<WindowNumber, AXElement> elements;
    // Collected beforehand because window() itself runs a block on the lane. The four windows span
    // both displays, and 51 is left out because it belongs to the editor.
    for (WindowNumber wid : {42, 43, 44, 46}) elements[wid] = program.window(wid)->element;
    program.now([&](WindowManager& wm) {
        const double now = program.world.now();
        // A close of 43 already recorded one second ago. The termination must keep that start and
        // give the current time only to 42, 44 and 46.
        wm.refreshing.pendingCloses[43] = {elements.at(43), now - 1};
        wm.noteApplicationTerminated(terminalPid);
        std::map<WindowNumber, double> started;
        for (const auto& [wid, close] : wm.refreshing.pendingCloses) {
            started[wid] = close.startedAt;
            EXPECT_EQ(close.element, elements.at(wid));
        }
        EXPECT_EQ(started, (std::map<WindowNumber, double>{{42, now}, {43, now - 1}, {44, now}, {46, now}}));
        EXPECT_EQ(wm.refreshing.closeReconcileDeadline, now);
        // The item is cancelled and both fields emptied by hand, since a leftover deadline would
        // hide whether the next calls schedule anything.
        wm.refreshing.closeReconcileWork->cancel();
        wm.refreshing.closeReconcileWork.reset();
        wm.refreshing.closeReconcileDeadline.reset();

        // Nothing new to record: no close reconcile.
        wm.noteApplicationTerminated(terminalPid);
        // No window belongs to this pid, so there is nothing to record.
        wm.noteApplicationTerminated(777);
        EXPECT_FALSE(wm.refreshing.closeReconcileDeadline);
        // The windows are still open in the simulated world, so the table is emptied to keep these
        // closes from being reconciled later.
        wm.refreshing.pendingCloses.clear();
    });
}

TEST(CloseEvents, AQuitApplicationsWindowsLeaveEveryCurrentDesktopAtOnce) {
    ClosingProgram program;
    // The world loses the application first, so the reconcile finds its windows really gone and
    // settles all of them in one run, on both displays.
    ASSERT_TRUE(program.world.quit(terminalPid));
    program.now([](WindowManager& wm) { wm.noteApplicationTerminated(terminalPid); });
    EXPECT_EQ(program.stripNow(displayA), (Ids{51}));
    EXPECT_EQ(program.stripNow(displayB), (Ids{}));
    EXPECT_TRUE(program.pending().empty());
}

// Started, the manager hears the closes itself.
TEST(CloseEvents, TheDispatcherAndTheTerminationObserverReachTheClosePath) {
    ClosingProgram program;
    program.now([](WindowManager& wm) { wm.awaitAccessibilityTrust(); });
    ASSERT_TRUE(program.world.advanceUntil([&] { return program.manager->startup.started; }, 5));
    // Gives the work after start-up time to settle before refreshes are counted.
    program.world.advance(2);
    ASSERT_EQ(program.stripNow(displayA), (Ids{42, 43, 44, 51}));
    const std::size_t refreshesBefore = program.refreshes().size();
    ASSERT_TRUE(program.world.closeWindow(43));
    // Long enough for the notification to arrive, but far short of the 0.15 s after which a
    // refresh would come.
    program.world.advance(0.01);
    EXPECT_TRUE(program.logged("close event wid=43 'T' hosted=false"));
    EXPECT_EQ(program.stripNow(displayA), (Ids{42, 44, 51}));
    EXPECT_EQ(program.refreshes().size(), refreshesBefore);

    // Paused, a destroyed notification records nothing.
    program.now([](WindowManager& wm) { wm.tileHosting.tilingPaused = true; });
    ASSERT_TRUE(program.world.closeWindow(44));
    program.world.advance(0.01);
    EXPECT_FALSE(program.logged("close event wid=44"));
    EXPECT_TRUE(program.pending().empty());
    program.now([](WindowManager& wm) { wm.tileHosting.tilingPaused = false; });
    // Lets outstanding work finish after the pause, so that the count taken next changes only
    // through the quit.
    program.world.advance(2);

    // The editor's window leaves with its application, without a refresh.
    const std::size_t refreshesBeforeQuit = program.refreshes().size();
    ASSERT_TRUE(program.world.quit(closingEditorPid));
    program.world.advance(0.01);
    const Ids left = program.stripNow(displayA);
    // Looks for 51 alone; what else is left on the strip after the pause does not matter here.
    EXPECT_EQ(std::count(left.begin(), left.end(), 51), 0);
    EXPECT_EQ(program.refreshes().size(), refreshesBeforeQuit);
}

}  // namespace
}  // namespace kestrune
