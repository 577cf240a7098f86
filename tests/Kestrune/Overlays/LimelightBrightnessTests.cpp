/*
 * Checks how windows are darkened through the window server and brought back to 0, also after a
 * crash, on quitting and when a call is refused. The rule behind the tests is that a window enters
 * a stored ledger before it is darkened and leaves it once it has taken 0 again or is closed, so a
 * later restore knows what is left to do. Program instances run in a simulated world, faults are
 * injected into named calls, and the tests read the brightness, the ledger in memory or in
 * storage, and the journal of calls.
 */
#include "tests/Kestrune/Overlays/LimelightFixture.hpp"

#include "Platform/Threads/Executor.hpp"

#include <algorithm>

namespace kestrune {
namespace {

using Ending = sim::ClientEnding;

// The index of the first journalled call of `method` whose text holds `part`.
std::optional<std::size_t> firstCall(const std::vector<std::pair<std::string, std::string>>& journal,
                                     std::string_view method, std::string_view part = "") {
    // With the default empty part, find answers 0 for any text, so the method name alone decides.
    for (std::size_t i = 0; i < journal.size(); ++i)
        if (journal[i].first == method && journal[i].second.find(part) != std::string::npos) return i;
    return std::nullopt;
}

TEST(LimelightBrightnessWrites, ADimIsStoredBeforeItIsWrittenSoACrashAfterTheStoreLeavesItToTheNextInstance) {
    LimelightWorld mac;
    auto& first = mac.start();
    ASSERT_TRUE(first.dim(mac.world, {4, 7, 9}));
    for (const WindowNumber w : {4, 7, 9}) EXPECT_FLOAT_EQ(mac.brightness(w), -0.5f) << w;
    const auto journal = mac.journal(first.pid());
    const auto saved = firstCall(journal, "defaults.save");
    const auto darkened = firstCall(journal, "ws.setWindowListBrightness", "-0.5");
    // Both calls must have been journalled before their positions can be compared; an empty
    // optional must not be dereferenced.
    ASSERT_TRUE(saved && darkened);
    EXPECT_LT(*saved, *darkened);
    EXPECT_EQ(first.limelight->brightnessLevel, -0.5f);

    // The first instance dies with its three windows still dark. The second learns which ones to
    // reset from the stored payload, not from its own memory.
    mac.end(first, Ending::crash);
    auto& second = mac.start();
    EXPECT_TRUE(second.onLane([&] { return second.limelight->recoverAtLaunch(); }));
    EXPECT_TRUE(second.logged(
        "Limelight: launch recovery reset recorded brightness (settled 3, refused 0 kept for retry, simulated=false): []"));
    for (const WindowNumber w : {4, 7, 9}) EXPECT_EQ(mac.brightness(w), 0.0f) << w;
    const auto payload = LimelightWorld::stored(second);
    ASSERT_TRUE(payload);
    EXPECT_TRUE(payload->recorded.empty());
}

TEST(LimelightBrightnessWrites, ALedgerThatCannotBeStoredRefusesTheWholeBatchAndDarkensNothing) {
    LimelightWorld mac;
    auto& program = mac.start();
    mac.addFault(axFault("defaults.synchronize", {}, "error:1"));
    EXPECT_FALSE(program.dim(mac.world, {4, 7, 9}));
    // Zero calls shows that storing comes first: after a failed store, no window is touched, not
    // even one that would have taken the write.
    EXPECT_EQ(mac.calls(program.pid(), "ws.setWindowListBrightness"), 0u);
    EXPECT_TRUE(program.limelight->brightnessFailed);
    EXPECT_TRUE(program.logged("Limelight: could not persist dim ledger"));
    EXPECT_TRUE(program.logged("Limelight: brightness write or recovery ledger persistence failed ([4, 7, 9], "
                               "forced=false) — using the backdrop for this session"));
}

TEST(LimelightBrightnessWrites, ARefusedLiveWindowMovesToTheBackdropAndTheOthersComeBack) {
    // There are two ways to fail: windowRefuses injects a fault for window 7 from outside, while
    // environment makes the program itself treat the write as failed.
    struct Case {
        const char* what;
        std::map<std::string, std::string> environment;
        bool windowRefuses;
        const char* warning;  // none: the dim holds
    };
    const char* refused7 = "Limelight: brightness write or recovery ledger persistence failed ([7], forced=false) — "
                           "using the backdrop for this session";
    const char* forced = "Limelight: brightness write or recovery ledger persistence failed ([4, 7, 9], forced=true) — "
                         "using the backdrop for this session";
    const Case cases[] = {
        {"a window refuses", {}, true, refused7},
        {"forced", {{"KESTRUNE_LIMELIGHT_FAIL_BRIGHTNESS", "1"}}, false, forced},
        {"a switch not exactly 1", {{"KESTRUNE_LIMELIGHT_FAIL_BRIGHTNESS", "true"}}, false, nullptr},
        {"a switch with a blank", {{"KESTRUNE_LIMELIGHT_FAIL_BRIGHTNESS", "1 "}}, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LimelightWorld mac;
        auto& program = mac.start(c.environment);
        if (c.windowRefuses) mac.addFault(axFault("ws.setWindowListBrightness", {{"window", "7"}}, "error:1001"));
        // The switch works with exactly 1, so "true" and "1 " leave the dim in place and dim()
        // answers true.
        EXPECT_EQ(program.dim(mac.world, {4, 7, 9}), c.warning == nullptr);
        EXPECT_EQ(program.limelight->brightnessFailed, c.warning != nullptr);
        if (!c.warning) {
            EXPECT_FLOAT_EQ(mac.brightness(7), -0.5f);
            continue;
        }
        EXPECT_TRUE(program.logged(c.warning));
        // Window 7 refused the dark level, and 4 and 9 are returned to 0: one refusal undoes the
        // whole batch, so the session does not mix darkened windows with the backdrop.
        for (const WindowNumber w : {4, 7, 9}) EXPECT_EQ(mac.brightness(w), 0.0f) << w;
        EXPECT_EQ(program.limelight->brightnessLevel, 0.0f);
        // Only a window that refuses every write stays, kept for the next restore.
        const std::set<WindowNumber> kept = c.windowRefuses ? std::set<WindowNumber>{7} : std::set<WindowNumber>{};
        EXPECT_EQ(program.ledger().state.dimmed, kept);
        EXPECT_EQ(program.ledger().state.recorded, kept);
    }
}

TEST(LimelightBrightnessWrites, AZeroRefusedOnceIsKeptAndTheNextRestoreSettlesIt) {
    LimelightWorld mac;
    auto& program = mac.start({{"KESTRUNE_LIMELIGHT_FAIL_ZERO_ONCE", "1"}});
    ASSERT_TRUE(program.dim(mac.world, {4, 7, 9}));
    // The environment switch makes this first restore count as refused. The windows stay at -0.5
    // and remain recorded, which is what gives the second restore something to settle.
    program.onLane([&] {
        program.limelight->restoreDimmedWindows();
        return true;
    });
    const char* refused = "Limelight: 3 window(s) refused brightness 0 (simulated=true) — kept for retry: [4, 7, 9]";
    EXPECT_TRUE(program.logged(refused));
    EXPECT_FLOAT_EQ(mac.brightness(7), -0.5f);
    EXPECT_EQ(program.ledger().state.recorded, (std::set<WindowNumber>{4, 7, 9}));
    program.onLane([&] {
        program.limelight->restoreDimmedWindows();
        return true;
    });
    // The count stays at the one line from the first restore, so the second had no refusal to
    // report.
    EXPECT_EQ(program.loggedCount(refused), 1u);
    EXPECT_TRUE(program.logged("Limelight: restored 3 window(s) to brightness 0"));
    for (const WindowNumber w : {4, 7, 9}) EXPECT_EQ(mac.brightness(w), 0.0f) << w;
    EXPECT_TRUE(program.ledger().state.recorded.empty());
}

TEST(LimelightBrightnessWrites, QuittingRestoresEveryDimmedWindowAndEmptiesTheStoredLedger) {
    LimelightWorld mac;
    auto& program = mac.start();
    // An older payload, of a session long gone: removed with the first write of the current one.
    LimelightWorld::store(program, BrightnessLedgerStore::olderPayloadKey,
                          LimelightWorld::payloadValue({"OLD:SESSION", {31}, {}}));
    ASSERT_TRUE(program.dim(mac.world, {4, 7, 9}));
    // This restore takes the process context instead of the controller, and it marks the ledger as
    // exiting. That mark is why the dim further down writes nothing.
    EXPECT_TRUE(program.onLane([&] { return LimelightController::restoreBrightness(*program.context); }));
    for (const WindowNumber w : {4, 7, 9}) EXPECT_EQ(mac.brightness(w), 0.0f) << w;
    const auto payload = LimelightWorld::stored(program);
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->epoch, limelightEpoch);
    EXPECT_TRUE(payload->recorded.empty());
    EXPECT_TRUE(payload->identities.empty());
    EXPECT_FALSE(program.onLane([&] {
        return program.host->defaults().userDefaults().standard()->object(BrightnessLedgerStore::olderPayloadKey)
            .has_value();
    }));

    // Quitting, the process writes no new dim and says it did.
    const std::size_t mark = mac.journal(program.pid()).size();
    EXPECT_TRUE(program.dim(mac.world, {11, 12}));
    // Counting from the mark leaves out the writes made by the first dim and by the restore.
    EXPECT_EQ(mac.calls(program.pid(), "ws.setWindowListBrightness", mark), 0u);
    EXPECT_EQ(mac.brightness(11), 0.0f);
}

TEST(LimelightBrightnessWrites, AWindowRefusingZeroOnQuitStaysRecordedAndTheQuitSaysSo) {
    LimelightWorld mac;
    auto& program = mac.start();
    ASSERT_TRUE(program.dim(mac.world, {4, 7, 9}));
    // The fault is added after the dim, so window 7 takes -0.5 first and then refuses the way back
    // to 0.
    mac.addFault(axFault("ws.setWindowListBrightness", {{"window", "7"}}, "error:1001"));
    EXPECT_FALSE(program.onLane([&] { return LimelightController::restoreBrightness(*program.context); }));
    EXPECT_EQ(mac.brightness(4), 0.0f);
    EXPECT_FLOAT_EQ(mac.brightness(7), -0.5f);
    const auto payload = LimelightWorld::stored(program);
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->recorded, (std::set<WindowNumber>{7}));
    // The owner's pid stays stored beside the window number, so the entry left for a later restore
    // still says whose window it was.
    EXPECT_EQ(payload->identities.at(7).pid, 501);
}

TEST(LimelightBrightnessWrites, TheRecoverWindowsRestoreLeavesTheProcessDimmingAfterwards) {
    LimelightWorld mac;
    auto& program = mac.start();
    ASSERT_TRUE(program.dim(mac.world, {4}));
    EXPECT_TRUE(program.onLane([&] { return program.limelight->restoreRecordedBrightness(true, false); }));
    EXPECT_EQ(mac.brightness(4), 0.0f);
    // Unlike the restore on quitting, this one leaves exiting false, and so the dim below can
    // reach the window again.
    EXPECT_FALSE(program.ledger().exiting);
    program.limelight->brightnessLevel = 0;  // as the refresh after a restore finds it
    EXPECT_TRUE(program.dim(mac.world, {4}));
    EXPECT_FLOAT_EQ(mac.brightness(4), -0.5f);
}

TEST(LimelightBrightnessWrites, AClosedWindowIsForgottenAndARefusingOneStays) {
    LimelightWorld mac;
    auto& program = mac.start();
    ASSERT_TRUE(program.dim(mac.world, {4, 7, 9}));
    ASSERT_TRUE(mac.world.closeWindow(7));
    mac.addFault(axFault("ws.setWindowListBrightness", {{"window", "9"}}, "error:1001"));
    // Window 7 is closed and drops out. Window 9 still exists but refuses 0, so it has to stay
    // recorded or nothing would bring it back later. Window 4 is not mentioned and keeps its
    // entry.
    program.onLane([&] {
        program.limelight->forgetWindow(7);
        program.limelight->forgetWindow(9);
        program.limelight->forgetWindow(13);  // never recorded: nothing is written
        return true;
    });
    EXPECT_EQ(program.ledger().state.recorded, (std::set<WindowNumber>{4, 9}));
    const auto payload = LimelightWorld::stored(program);
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->recorded, (std::set<WindowNumber>{4, 9}));
}

TEST(LimelightBrightnessWrites, AnUnchangedRefreshCallsNothingAndAFocusMoveBetweenRecordedWindowsWritesOnce) {
    LimelightWorld mac;
    auto& program = mac.start();
    ASSERT_TRUE(program.dim(mac.world, {4}, -0.5f, {7}));
    // The two calls swap the roles of 4 and 7, so both are recorded before the journal is
    // measured.
    ASSERT_TRUE(program.dim(mac.world, {7}, -0.5f, {4}));
    const std::size_t mark = mac.journal(program.pid()).size();
    ASSERT_TRUE(program.dim(mac.world, {7}, -0.5f, {4}));
    EXPECT_EQ(mac.journal(program.pid()).size(), mark);

    ASSERT_TRUE(program.dim(mac.world, {4}, -0.5f, {7}));
    const auto moved = mac.journal(program.pid(), mark);
    EXPECT_EQ(mac.calls(program.pid(), "ws.setWindowListBrightness", mark), 1u);
    const auto write = firstCall(moved, "ws.setWindowListBrightness");
    ASSERT_TRUE(write);
    // One call carries both windows, 7 going back to 0 and 4 going to -0.5.
    EXPECT_NE(moved[*write].second.find("[7 4]"), std::string::npos) << moved[*write].second;
    // Both numbers are in the stored ledger already, so a focus move between them needs no new
    // save before the write.
    EXPECT_EQ(mac.calls(program.pid(), "defaults.save", mark), 0u);
    EXPECT_EQ(mac.brightness(7), 0.0f);
    EXPECT_FLOAT_EQ(mac.brightness(4), -0.5f);
}

TEST(LimelightBrightnessWrites, TheQuitRestoreOffTheMainThreadEndsInHalfASecondWhileTheMainThreadIsBusy) {
    for (const bool mainHoldsTheLock : {false, true}) {
        SCOPED_TRACE(mainHoldsTheLock ? "the busy main thread holds the lock" : "the main thread is only busy");
        LimelightWorld mac;
        auto& program = mac.start();
        ASSERT_TRUE(program.dim(mac.world, {4, 7, 9}));
        Host& host = *program.host;
        ProcessContext& context = *program.context;
        std::optional<bool> answer;
        double answeredAt = 0;
        const double start = mac.world.now();
        // The background restore is posted from the main lane, which then stays busy for 3 s. The
        // restore has to give its answer without waiting for that to end.
        host.mainQueue().async([&] {
            host.executors().background().post([&] {
                answer = LimelightController::restoreBrightness(context);
                answeredAt = host.processInfo().uptime();
            });
            // Sleeping inside withLedger holds the ledger's lock for the whole 3 s; in the other
            // case the lock is free and just the thread is occupied.
            if (mainHoldsTheLock)
                context.brightnessLedgerStore().withLedger([&](auto&) { host.executors().sleep(3); });
            else host.executors().sleep(3);
        });
        // This also runs past the main thread's 3 s, so the checks below see its late restore as
        // well as the background answer.
        mac.world.runUntilIdle();
        ASSERT_TRUE(answer);
        // The limit is half a second, with 1 ms allowed for rounding in the clock.
        EXPECT_LE(answeredAt - start, 0.5 + 1e-3);
        // Its own try finds the lock free and restores; a held lock answers false at once.
        EXPECT_EQ(*answer, !mainHoldsTheLock);
        // The main thread's restore comes after all, and settles what is left.
        for (const WindowNumber w : {4, 7, 9}) EXPECT_EQ(mac.brightness(w), 0.0f) << w;
        EXPECT_TRUE(program.ledger().exiting);
    }
}

}  // namespace
}  // namespace kestrune
