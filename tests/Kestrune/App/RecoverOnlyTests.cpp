/*
 * Launches the program in recovery mode on the simulated world and checks what it logs against the
 * exits it records. A test builds a RecoveryProgram, plants what the dead instance left, calls
 * finishLaunching() and then moves the clock to either side of a deadline. The planting has to
 * come before the launch, because a run with nothing to wait for has already ended when
 * finishLaunching() returns. Leftovers are either real Spaces in the world or entries written
 * straight into the window manager's hosting state, and faults on bridge calls keep them from
 * being resolved.
 */
#include "tests/Kestrune/App/AppDelegateFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <gtest/gtest.h>

// The recovery instance's poll, its report and exit status, and the
// stuck-windows warning, on the virtual clock.

namespace kestrune {
namespace {

// The whole report up to its closing bracket, so a match needs all five fields to be good. The
// failing cases match a shorter text that stops after the field they are about.
constexpr const char* allRecovered =
    "INFO  recover-only: exit status 0 (tile hosts unresolved=false, float host unresolved=false, brightness "
    "recovered=true, frames recovered=true, snoozes recovered=true)";

/// A recovery instance of the dead instance 7001 (or of none).
struct RecoveryProgram : DelegateProgram {
    // The pid changes what the run does: without one, snoozes are recovered and stuck windows end
    // it with a log line; with one, stuck windows bring up the warning panel.
    explicit RecoveryProgram(bool withPid = true)
        : DelegateProgram(withPid ? std::vector<std::string>{"kestrune", "--recover-only", "7001"}
                                  : std::vector<std::string>{"kestrune", "--recover-only"}) {
        // Creates the delegate but does not launch it, so that the helpers below have a window
        // manager to plant state in.
        create();
    }
    TileHostingState& hosting() { return delegate->windowManager->tileHosting; }
    /// A destroyed host whose absence cannot be confirmed: Space names are not found.
    void awaitDestruction() {
        // The entry and the fault work together: the entry is what the recovery waits for, and the
        // failed name lookup keeps it from being found gone. Ending the wait takes undoing both.
        hosting().tilePendingDestruction["org.kestrune.Kestrune.tile-host.a"] = 5;
        EXPECT_TRUE(world.addFault(axFault("bridge.performSync", {{"class", "SLSBridgedSpaceWithNameOperation"}}, "null")));
    }
    /// A host Space the dead instance left, named in its ledger, holding `windows`.
    void leaveHost(const std::string& name, std::initializer_list<WindowNumber> windows) {
        // `windows` must not be empty: its first element goes into the ledger as the host's
        // window.
        onLane([&] {
            SpaceMover& mover = context->spaceMover();
            const SpaceId space = *mover.createTileHostSpace(name, {0, 0, 1600, 1000});
            for (WindowNumber window : windows) mover.addWindowsToSpace(window, space);
            delegate->windowManager->ownedTileHostLedger().recordOwnedTileHost(name, std::string(hostDisplay), 1,
                                                                                *windows.begin(), 501);
            return true;
        });
    }
    /// A host whose windows cannot be handed back: their Spaces cannot be read.
    void leaveStuckHost(const std::string& name, std::initializer_list<WindowNumber> windows) {
        // The host is built before the fault goes in, so that the recovery is what meets the
        // unreadable Spaces.
        leaveHost(name, windows);
        auto added = world.addFault(
            axFault("bridge.performSync", {{"class", "SLSBridgedCopySpacesForWindowsOperation"}}, "null"));
        ASSERT_TRUE(added);
    }
    /// Past the orphan pass's four retries (5 + 10 + 15 + 20 s) and the recovery's 60 s.
    void untilCleanupGivesUp() { world.advance(61); }
    /// Until the stuck-windows warning shows, in half seconds (at most 80 s).
    void untilWarningShows() {
        // 160 steps of 0.5 s make the 80 s. The loop stops at most half a second after the warning
        // appears, which the timeout case below counts on.
        for (int step = 0; step < 160 && !delegate->stuckWindowsWarning; ++step) world.advance(0.5);
    }
    const std::vector<std::string>& exits() const { return application->exits; }
};

// The clock is not advanced here, so an exit on record right after finishLaunching() proves that
// no poll was needed.
TEST(RecoverOnly, ACrashWithNothingLeftEndsAtTheFirstPassWithStatus0) {
    for (const bool withPid : {true, false}) {
        RecoveryProgram program(withPid);
        program.finishLaunching();
        EXPECT_TRUE(program.logged("INFO  recover-only: done, stale hosts cleared")) << withPid;
        EXPECT_TRUE(program.logged(allRecovered)) << withPid;
        EXPECT_EQ(program.exits(), std::vector<std::string>{"exit 0"}) << withPid;
        // Snoozes are recovered only by a recovery started without a pid.
        EXPECT_EQ(program.stepIndex("WindowSnoozeController.recoverSnoozes") >= 0, !withPid) << withPid;
    }
}

TEST(RecoverOnly, AwaitedDestructionsArePolledEverySecondUntilDoneOrTheDeadline) {
    {
        RecoveryProgram program;
        program.awaitDestruction();
        program.finishLaunching();
        // Halfway between two polls: the state cleared at 3.5 s is seen by the poll at 4 s, within
        // the next advance of 1.0 s.
        program.world.advance(3.5);
        EXPECT_TRUE(program.exits().empty());
        // The names are found again: the destruction is over, and the float
        // host's clean-up, which the failed lookups held too, finds none.
        program.now([](AppDelegate& delegate) { delegate.windowManager->tileHosting.tilePendingDestruction.clear(); });
        program.world.faults().clear();
        program.world.advance(1.0);
        EXPECT_TRUE(program.logged("recover-only: done, stale hosts cleared"));
        EXPECT_EQ(program.exits(), std::vector<std::string>{"exit 0"});
    }
    {
        RecoveryProgram program;
        program.awaitDestruction();
        program.finishLaunching();
        // 59.5 s and then 60.5 s lie on either side of the 60 s deadline. Reaching it does not
        // skip the report: the hosts are logged as unresolved and the status becomes 1.
        program.world.advance(59.5);
        EXPECT_TRUE(program.exits().empty());
        program.world.advance(1.0);
        EXPECT_TRUE(program.logged("INFO  recover-only: done, stale hosts UNRESOLVED"));
        EXPECT_TRUE(program.logged("recover-only: exit status 1 (tile hosts unresolved=true,"));
        EXPECT_EQ(program.exits(), std::vector<std::string>{"exit 1"});
    }
}

TEST(RecoverOnly, UnresolvedHostsWaitOnlyWhileTheCleanUpStillRetries) {
    // Without a pid the stuck windows end the recovery without a warning panel.
    RecoveryProgram program(false);
    program.leaveStuckHost("org.kestrune.Kestrune.tile-host.A", {11});
    program.finishLaunching();
    // The delays add up, so the retries fall at 5, 15, 30 and 50 s. At 49.5 s the last is still to
    // come, and the recovery must not have given up.
    program.world.advance(49.5);
    EXPECT_TRUE(program.exits().empty()) << "the pass retries at 5, 10, 15 and 20 s";
    // Now at 61.5 s, past the last retry and the 60 s deadline. The "5 attempts" of the warning
    // are the first pass and its four retries.
    program.world.advance(12.0);
    EXPECT_TRUE(program.logged("WARN  tileHost: 1 stale host(s) unresolved after 5 attempts; placement stays "
                               "disabled this session"));
    EXPECT_TRUE(program.logged("recover-only: done, stale hosts UNRESOLVED"));
    EXPECT_EQ(program.exits(), std::vector<std::string>{"exit 1"});
}

TEST(RecoverOnly, AnotherInstanceOrDeferredFramesMakeTheStatus1) {
    {
        RecoveryProgram program;
        // Keeps the recovery polling after the launch; with nothing pending it would have exited
        // before the second client connects.
        program.awaitDestruction();
        program.finishLaunching();
        sim::ClientSetup setup;
        setup.pid = 7002;
        program.world.connect(setup);
        // One poll is enough to notice 7002, and the run ends there instead of waiting for the 60
        // s deadline.
        program.world.advance(1.0);
        EXPECT_TRUE(program.logged(
            "WARN  recover-only: another instance is running; recovery is unconfirmed, exiting 1"));
        EXPECT_EQ(program.exits(), std::vector<std::string>{"exit 1"});
    }
    {
        RecoveryProgram program;
        // Deferred members no retry can read: no process of that pid has them.
        program.hosting().staleFramesDeferred[11] = {11, 999, hostDisplay, 1, 99};
        program.hosting().staleFramesDeferred[12] = {12, 999, hostDisplay, 1, 99};
        // Nothing is awaited here, so the exit comes at launch. Both hosts are resolved, yet the
        // unrecovered frames alone turn the status to 1.
        program.finishLaunching();
        EXPECT_TRUE(program.logged("recover-only: exit status 1 (tile hosts unresolved=false, float host "
                                   "unresolved=false, brightness recovered=true, frames recovered=false,"));
        EXPECT_EQ(program.exits(), std::vector<std::string>{"exit 1"});
    }
}

TEST(RecoverOnly, AFloatHostTheDeadInstanceLeftIsUnresolvedUntilItsDestroyIsClean) {
    struct Case {
        const char* what;
        // Seconds the world takes to finish destroying a Space.
        double lingers;
        // Clock time by which the exit must be on record; 0 means at launch, without advancing.
        double after;
        const char* report;
        std::vector<std::string> exits;
    };
    const std::vector<Case> cases{
        {"gone at launch", 0, 0, allRecovered, {"exit 0"}},
        {"gone after 2.5 s, on a poll", 2.5, 3.7, allRecovered, {"exit 0"}},
        {"never gone", 1000, 61,
         "INFO  recover-only: exit status 1 (tile hosts unresolved=false, float host unresolved=true,",
         {"exit 1"}},
    };
    for (const Case& c : cases) {
        RecoveryProgram program;
        program.world.knobs().destroyDelay = c.lingers;
        program.onLane([&] {
            return program.context->spaceMover().createFloatHostSpace("org.kestrune.Kestrune.float-host");
        });
        program.finishLaunching();
        if (c.after > 0) {
            // Stops 1.5 s early to see that the run still waits. For 3.7 that is 2.2 s, before the
            // host goes at 2.5 s; the poll at 3 s then finds it gone. For 61 it is 59.5 s, before
            // the deadline.
            program.world.advance(c.after - 1.5);
            EXPECT_TRUE(program.exits().empty()) << c.what;
            program.world.advance(1.5);
        }
        EXPECT_TRUE(program.logged(c.report)) << c.what;
        EXPECT_EQ(program.exits(), c.exits) << c.what;
        // A lookup that answers Space 0 means the name is gone. The comparison works both ways:
        // the host that lingers for 1000 s must still be found.
        EXPECT_EQ(program.onLaneNow([&] {
                      return program.context->spaceMover().performWithName(bridgedClass::withName,
                                                                           "org.kestrune.Kestrune.float-host");
                  }) == std::optional<SpaceId>(0),
                  c.lingers < 1000)
            << c.what;
    }
}

TEST(RecoverOnly, StuckWindowsWithAPidShowTheWarningUntilOKRelaunchOrTimeout) {
    for (const std::string ending : {"ok", "relaunch", "timeout"}) {
        RecoveryProgram program;
        program.leaveStuckHost("org.kestrune.Kestrune.tile-host.A", {11, 12});
        program.finishLaunching();
        program.untilWarningShows();
        // The text stops before the part that varies, and the count of one shows that the warning
        // is not logged again on later polls.
        EXPECT_EQ(program.logLines("INFO  recover-only: 2 window(s) still hosted — showing warning (stuck check ").size(),
                  1u)
            << ending;
        EXPECT_TRUE(program.logged("recover-only: exit status 1")) << ending;
        ASSERT_TRUE(program.delegate->stuckWindowsWarning) << ending;
        // Kept in a local, so that the panel can still be asked whether it is visible after it was
        // dismissed.
        auto panel = program.delegate->stuckWindowsWarning;
        EXPECT_TRUE(panel->visible());
        EXPECT_EQ(panel->copy.rows.size(), 2u);
        // The status is settled and logged already, but the exit is held back while the panel
        // shows.
        EXPECT_TRUE(program.exits().empty()) << ending;
        if (ending == "ok") {
            program.now([&](AppDelegate&) { panel->pressOK(); });
        } else if (ending == "relaunch") {
            program.world.advance(3.0);
            EXPECT_TRUE(program.exits().empty());
            sim::ClientSetup setup;
            setup.pid = 7002;
            program.world.connect(setup);
            program.world.advance(1.0);
            EXPECT_FALSE(panel->visible());
        } else {
            // The warning is at most 0.5 s old at this point, so 59.5 s more makes 60 s at the
            // latest, and the next second is sure to pass the timeout.
            program.world.advance(59.5);
            EXPECT_TRUE(program.exits().empty());
            program.world.advance(1.0);
        }
        EXPECT_TRUE(program.logged("INFO  recover-only: warning dismissed (" + ending + ")")) << ending;
        ASSERT_FALSE(program.exits().empty()) << ending;
        // The dismissal does not change the outcome: status 1 was decided before the panel
        // appeared.
        EXPECT_EQ(program.exits().front(), "exit 1") << ending;
    }
}

TEST(RecoverOnly, StuckWindowsWithoutAPidExitWithoutAPanel) {
    RecoveryProgram program(false);
    program.leaveStuckHost("org.kestrune.Kestrune.tile-host.A", {11, 12});
    program.finishLaunching();
    program.untilCleanupGivesUp();
    // The same two windows as in the test with a pid, but logged as a warning with the exit status
    // instead of being shown.
    EXPECT_EQ(program.logLines("WARN  recover-only: 2 window(s) still hosted — exiting 1 (stuck check ").size(), 1u);
    EXPECT_FALSE(program.delegate->stuckWindowsWarning);
    EXPECT_EQ(program.exits(), std::vector<std::string>{"exit 1"});
}

}  // namespace
}  // namespace kestrune
