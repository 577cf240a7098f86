/*
 * Takes the float host's Space through its life by calling ensureFloatHostSpace, unhostAllFloats
 * and tearDownFloatHost, and checks the answers, the FloatState, the log and the bridged calls.
 * Three fields carry the outcome from one call to the next: floatHostSpace is the Space in use,
 * floatHostCreateFailed keeps the host off, and floatHostReleasePending marks a teardown that is
 * not yet confirmed. The name ties it together, since a Space that still answers to it stands in
 * the way of a new one. Journal sizes are taken before a step so that the counts cover that step
 * alone.
 */
#include "tests/Kestrune/FloatingWindows/FloatHostFixture.hpp"

#include <gtest/gtest.h>

// The float host's Space: made, named, raised and shown; a leftover of an
// earlier instance destroyed first; switched off for the session when the
// window server will not play along; un-hosted and torn down with the
// teardown's verification.

namespace kestrune {
namespace {

TEST(FloatHostDesktop, TheFirstEnsureDestroysALeftoverThenMakesAConfirmedHost) {
    FloatHostProgram program;
    // Made directly through the space mover, so FloatState knows nothing of it and ensure() can
    // find it only by its name.
    const SpaceId stale = program.leaveFloatHost();
    const auto space = program.ensure();
    ASSERT_TRUE(space);
    EXPECT_NE(*space, stale);
    EXPECT_EQ(program.lines("WARN  floatHost: destroyed stale elevated Space " + std::to_string(stale) +
                            " left by a previous instance")
                  .size(),
              1u);
    EXPECT_EQ(program.lines("INFO  floatHost: elevated Space " + std::to_string(*space) + " level=1 confirmed").size(),
              1u);
    const auto* container = program.world.container(*space);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->name, floatHostName);
    EXPECT_EQ(container->level, 1);
    EXPECT_TRUE(container->shown);
    // The name now leads to the new Space, so the old one no longer answers to it.
    EXPECT_EQ(program.named(), space);
    // Kept: the next call makes nothing.
    const std::size_t first = program.journalSize();
    EXPECT_EQ(program.ensure(), space);
    EXPECT_EQ(program.bridged("SLSBridgedSpaceCreateOperation", first), 0u);
    EXPECT_EQ(program.bridged("SLSBridgedSpaceWithNameOperation", first), 0u);
}

TEST(FloatHostDesktop, ANameThatSurvivesEightDestroysSwitchesTheHostOff) {
    FloatHostProgram program;
    // Ten seconds is longer than this test lets the World run, so the name is still found after
    // every destroy.
    program.world.knobs().destroyDelay = 10;
    const SpaceId stale = program.leaveFloatHost();
    EXPECT_EQ(program.ensure(), std::nullopt);
    // One line for each attempt; after the eighth the search gives up instead of looping on a name
    // that will not go.
    EXPECT_EQ(program.lines("floatHost: destroyed stale elevated Space " + std::to_string(stale)).size(), 8u);
    EXPECT_EQ(program.lines("WARN  floatHost: a named Space survived destroy — host disabled for this session").size(),
              1u);
    EXPECT_EQ(program.lines("WARN  floatHost: elevated Space unavailable — floats fall back to the plain re-raise").size(),
              1u);
    EXPECT_TRUE(program.floats().floatHostCreateFailed);
    // The failure flag alone makes the host inactive, so floats are left to the plain re-raise.
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.floatHostActive(); }));
}

TEST(FloatHostDesktop, ALookupWithNoAnswerSwitchesTheHostOffAndLaterCallsStayQuiet) {
    const std::string lookupFailed = "WARN  floatHost: name lookup failed — host disabled for this session";
    const std::string unavailable = "WARN  floatHost: elevated Space unavailable — floats fall back to the plain re-raise";
    // The cleanup at launch and the first ensure() both look the name up. Either one switches the
    // host off, but the warning that the Space is unavailable comes from ensure() alone, hence 0
    // lines at launch and 1 otherwise.
    for (const bool atLaunch : {false, true}) {
        FloatHostProgram program;
        program.addFault(axFault("bridge.performSync", {{"class", "SLSBridgedSpaceWithNameOperation"}}, "null"));
        if (atLaunch) EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.destroyStaleFloatHost(); }));
        else EXPECT_EQ(program.ensure(), std::nullopt);
        EXPECT_EQ(program.lines(lookupFailed).size(), 1u) << atLaunch;
        EXPECT_EQ(program.lines(unavailable).size(), atLaunch ? 0u : 1u) << atLaunch;
        EXPECT_TRUE(program.floats().floatHostCreateFailed) << atLaunch;
        // Noted after the failure: the flag is up by now, and the next call has to return before
        // it logs or sends anything.
        const std::size_t logged = program.logSize(), first = program.journalSize();
        EXPECT_EQ(program.ensure(), std::nullopt) << atLaunch;
        EXPECT_EQ(program.logSize(), logged) << atLaunch;
        EXPECT_EQ(program.bridged("SLSBridged", first), 0u) << atLaunch;
    }
}

TEST(FloatHostDesktop, AHostThatDoesNotTakeItsLevelIsDestroyedAndTheHostSwitchedOff) {
    FloatHostProgram program;
    // The fault answers a single level read with 0 instead of the expected 1. Later reads are
    // genuine, which lets the last call of this test succeed.
    program.addFault(
        axFault("bridge.performSync", {{"class", "SLSBridgedSpaceGetAbsoluteLevelOperation"}}, "value:0", 1));
    EXPECT_EQ(program.ensure(), std::nullopt);
    EXPECT_EQ(program.lines("did not take level 1 — destroying").size(), 1u);
    EXPECT_EQ(program.lines("floatHost: elevated Space unavailable").size(), 1u);
    // 0 means that no Space has the name: the rejected one was destroyed, not just forgotten.
    EXPECT_EQ(program.named(), std::optional<SpaceId>(0));
    EXPECT_TRUE(program.floats().floatHostCreateFailed);
    // The developer switch turns it on again: the next call makes one.
    program.floats().floatHostCreateFailed = false;
    EXPECT_TRUE(program.ensure());
}

TEST(FloatHostDesktop, UnhostingSendsOneRemovalPerHostedWindowUnreadAndKeepsTheSpace) {
    FloatHostProgram program;
    // Writes the state by hand, so no window has to be hosted for real. Window 11 appears both as
    // a float and among the scrims, and 12 is merely pending, to show which entries lead to a
    // removal.
    const auto fill = [&] {
        FloatState& floats = program.floats();
        floats.floatHostState.confirmed = {11};
        floats.floatHostState.pending = {{12, {FloatHostPlan::Direction::add, 1}}};
        floats.floatHostPanelState.confirmed = {900};
        floats.floatHostScrimHosted = {901, 11};
        floats.floatHostFallback = {21};
        floats.floatHostScrimBlocked = {12};
        floats.floatHostSentAway[13] = SpaceKey{hostDisplay, 2};
    };
    // Covers each of the collections fill() writes, so one that is left behind fails the test.
    const auto cleared = [&] {
        const FloatState& floats = program.floats();
        return floats.floatHostState.empty() && floats.floatHostPanelState.empty() && floats.floatHostScrimHosted.empty() &&
               floats.floatHostFallback.empty() && floats.floatHostScrimBlocked.empty() &&
               floats.floatHostSentAway.empty();
    };

    // Without a Space: cleared, nothing sent.
    fill();
    // No Space exists yet, so there is nothing to remove windows from; the records have to go all
    // the same.
    std::size_t first = program.journalSize();
    program.run([](WindowManager& wm) { wm.unhostAllFloats(); return true; });
    EXPECT_TRUE(cleared());
    EXPECT_EQ(program.bridged("SLSBridged", first), 0u);
    EXPECT_TRUE(program.lines("un-hosted all").empty());

    const auto space = program.ensure();
    ASSERT_TRUE(space);
    // Nothing hosted: nothing sent, nothing logged.
    first = program.journalSize();
    program.run([](WindowManager& wm) { wm.unhostAllFloats(); return true; });
    EXPECT_EQ(program.bridged("SLSBridged", first), 0u);
    EXPECT_TRUE(program.lines("un-hosted all").empty());

    fill();
    first = program.journalSize();
    program.run([](WindowManager& wm) { wm.unhostAllFloats(); return true; });
    EXPECT_TRUE(cleared());
    // The union of confirmed and pending floats, panels and scrims, with 11 counted once. Windows
    // 21 and 13 are in the fallback and sent-away records only and get no removal.
    EXPECT_EQ(program.bridged("SLSBridgedRemoveWindowsFromSpacesOperation", first), 4u) << "11, 12, 900, 901";
    EXPECT_EQ(program.bridged("SLSBridgedCopySpacesForWindowsOperation", first), 0u) << "nothing is read back";
    EXPECT_EQ(program.lines("INFO  floatHost: un-hosted all").size(), 1u);
    // The Space outlives the un-hosting, so a later float can be hosted without making another.
    EXPECT_EQ(program.floats().floatHostSpace, space);
    EXPECT_NE(program.world.container(*space), nullptr);
}

TEST(FloatHostDesktop, ATeardownWithoutASpaceOrOneGoneAtOnceAnswersTrueWithoutWaiting) {
    FloatHostProgram program;
    program.floats().floatHostState.confirmed = {11};
    // With no Space there is nothing to destroy: the answer is true and the leftover record is
    // cleared.
    EXPECT_TRUE(program.tearDown());
    EXPECT_TRUE(program.floats().floatHostState.empty());

    const auto space = program.ensure();
    ASSERT_TRUE(space);
    const std::size_t first = program.journalSize();
    const auto [gone, waited] = program.within(0.5, [&](WindowManager& wm) {
        // Timed inside the lambda on the program's own clock, because within() runs the World for
        // the full 0.5 s however soon the teardown returns.
        const double before = program.host->processInfo().uptime();
        const bool answer = wm.tearDownFloatHost();
        return std::pair{answer, program.host->processInfo().uptime() - before};
    });
    EXPECT_TRUE(gone);
    // One wait between attempts is 20 ms, so less than that means that the first look found the
    // name gone.
    EXPECT_LT(waited, 0.02);
    EXPECT_EQ(program.bridged("SLSBridgedSpaceDestroyOperation", first), 1u);
    EXPECT_EQ(program.floats().floatHostSpace, std::nullopt);
    EXPECT_FALSE(program.floats().floatHostReleasePending);
    EXPECT_EQ(program.named(), std::optional<SpaceId>(0));
}

TEST(FloatHostDesktop, AnUnconfirmedTeardownBlocksASecondHostUntilTheNameIsGone) {
    FloatHostProgram program;
    const auto space = program.ensure();
    ASSERT_TRUE(space);
    // Two seconds outlast the 0.5 s given to the teardown, so none of its attempts can see the
    // Space go.
    program.world.knobs().destroyDelay = 2;
    const std::size_t first = program.journalSize();
    const auto [gone, waited] = program.within(0.5, [&](WindowManager& wm) {
        const double before = program.host->processInfo().uptime();
        const bool answer = wm.tearDownFloatHost();
        return std::pair{answer, program.host->processInfo().uptime() - before};
    });
    EXPECT_FALSE(gone);
    // Five destroys with a wait after each: at 20 ms a wait that is 0.1 s. The small allowance
    // absorbs rounding in the difference of two clock readings.
    EXPECT_GE(waited, 5 * FloatHostDesktop::teardownWaitSeconds - 1e-9);
    EXPECT_EQ(program.bridged("SLSBridgedSpaceDestroyOperation", first), 5u);
    EXPECT_EQ(program.lines("WARN  floatHost: Space " + std::to_string(*space) +
                            " still present after destroy — the next launch's cleanup removes it")
                  .size(),
              1u);
    // The Space stays on record together with the pending mark, so the next ensure() knows that it
    // must look for the old name first.
    EXPECT_EQ(program.floats().floatHostSpace, space);
    EXPECT_TRUE(program.floats().floatHostReleasePending);

    // While the old one is found by name, none is made.
    const std::size_t creating = program.journalSize();
    EXPECT_EQ(program.ensure(), std::nullopt);
    EXPECT_EQ(program.bridged("SLSBridgedSpaceCreateOperation", creating), 0u);
    // Once it is gone, the same call makes a new one.
    program.world.advance(2);
    // The 0.5 s from within() and the 2 s just added exceed the delay, so the name is free and the
    // same call goes through.
    const auto next = program.ensure();
    ASSERT_TRUE(next);
    EXPECT_NE(*next, *space);
    EXPECT_FALSE(program.floats().floatHostReleasePending);
    // A host of its own that lingers merely postpones the next one; it does not switch the host
    // off as a leftover that survives eight destroys does.
    EXPECT_FALSE(program.floats().floatHostCreateFailed);
}

TEST(FloatHostDesktop, TheExitHandBackReportsAnUnconfirmedTeardownAsFloatsNotHandedBack) {
    for (const bool lingers : {false, true}) {
        FloatHostProgram program;
        ASSERT_TRUE(program.ensure());
        if (lingers) program.world.knobs().destroyDelay = 10;
        // The half second leaves room for the teardown's waits when the Space lingers.
        const bool all = program.within(0.5, [](WindowManager& wm) { return wm.handBackForExit(true); });
        EXPECT_EQ(all, !lingers);
        // Recorded apart from the overall answer, so that it is clear which part of the hand-back
        // failed.
        EXPECT_EQ(program.manager->tileHosting.lastHandBack.floatsReleased, !lingers);
    }
}

}  // namespace
}  // namespace kestrune
