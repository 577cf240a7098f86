/*
 * Checks the recovery that gives snoozed windows back whatever their deadline, and the dump of the
 * records to the log. The recovery tests write records straight to the store, put the World's
 * windows in the matching state and call recoverSnoozes on a controller that was never started, so
 * it has to load the store itself. It returns true where every record could be cleared, and false
 * where one is left or the store cannot be read. The tests compare that result with the windows,
 * the remaining records and the log.
 */
#include "tests/Kestrune/Snooze/SnoozeFixture.hpp"

namespace kestrune {
namespace {

using Phase = WindowSnoozePhase;

// Records as an earlier process left them, for a process that has not
// started its controller (the recovery instance, or "app.recover").
WindowSnoozeRecord stored(SnoozeProgram& p, const AXElement& window, const char* id, Phase phase, double in,
                          bool quiet = false) {
    // The identity is captured from the live window, so records must be built before the test
    // quits the application. The deadline is relative to the World's clock, and a negative value
    // gives one already past.
    WindowSnoozeRecord record;
    record.id = *UUID::parse(id);
    record.identity = p.identity(window);
    record.deadline = p.now() + in;
    record.phase = phase;
    record.quietUntilSelected = quiet;
    return record;
}
void save(SnoozeProgram& p, const std::vector<WindowSnoozeRecord>& records) {
    // Replaces the whole stored array. A failed ASSERT leaves only the lambda, so the test is
    // marked failed but still runs on.
    p.run([&] { ASSERT_TRUE(WindowSnoozeStore(p.host->defaults(), "org.example.snoozes").save(records)); });
}
// The two ids also sort in this order, which the dump test relies on.
constexpr const char* firstID = "11111111-1111-1111-1111-111111111111";
constexpr const char* secondID = "22222222-2222-2222-2222-222222222222";
// Far enough ahead that no deadline passes during a test, so a window that returns was brought
// back by the recovery.
constexpr double week = 7 * 86400;

std::size_t logIndex(SnoozeProgram& p, const std::string& text) {
    const auto lines = p.context->logger().tailSnapshot();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(text) != std::string::npos) return i;
    // A missing text gets the index after the last line, so the caller must also check that both
    // texts were logged.
    return lines.size();
}

TEST(SnoozeHandBack, bringsBackEveryMinimisedWindowWhateverItsDeadline) {
    SnoozeProgram p;
    // Minimised directly in the World, as the windows would be found after an earlier process.
    p.world.setMinimized(11, true);
    p.world.setMinimized(21, true);
    save(p, {stored(p, notesElement, firstID, Phase::scheduled, week),
             stored(p, AXElement{502, 3, 0}, secondID, Phase::minimizeUnconfirmed, 60)});
    EXPECT_TRUE(p.ask([&] { return p.controller->recoverSnoozes(); }));
    EXPECT_FALSE(p.minimized(11));
    EXPECT_FALSE(p.minimized(21)) << "an unconfirmed minimise that did land is restored too";
    EXPECT_TRUE(p.logged(std::string("snooze native: id=") + firstID + " wid=11 minimized=false result=0"));
    EXPECT_TRUE(p.logged(std::string("snooze native: id=") + secondID + " wid=21 minimized=false result=0"));
    EXPECT_TRUE(p.logged("snooze recovery: 0 pending, confirmed=true"));
    EXPECT_TRUE(p.controller->records().empty());
    EXPECT_EQ(p.storedText(), "[]");
}

TEST(SnoozeHandBack, leavesWhatItCannotConfirmAndDeletesWhatIsGone) {
    SnoozeProgram p;
    p.world.setMinimized(11, true);
    p.world.setMinimized(21, true);
    save(p, {stored(p, notesElement, firstID, Phase::scheduled, week),
             stored(p, AXElement{502, 3, 0}, secondID, Phase::scheduled, week)});
    // Quit only after the records were captured from the running application.
    p.world.quit(502);
    // The minimised state of window 11 can no longer be read, so its restore cannot be confirmed
    // and its record stays. The record of the ended process is deleted without a native call,
    // which leaves one pending.
    p.addFault(axFault("ax.copyAttribute", {{"window", "11"}, {"attribute", "AXMinimized"}}, "error:-25204"));
    EXPECT_FALSE(p.ask([&] { return p.controller->recoverSnoozes(); }));
    EXPECT_TRUE(p.minimized(11));
    ASSERT_EQ(p.controller->records().size(), 1u);
    EXPECT_EQ(p.controller->records().front().id.uuidString(), firstID);
    EXPECT_TRUE(p.logged("snooze recovery: 1 pending, confirmed=false"));
    EXPECT_FALSE(p.logged(std::string("snooze native: id=") + secondID)) << "a quit process is not touched";
}

TEST(SnoozeHandBack, deletesEveryRecordOfAQuitProcessAndStoresThat) {
    SnoozeProgram p;
    // Three neighbouring records matter here: a loop that steps on after each deletion would
    // remove the first and third and leave the second behind.
    save(p, {stored(p, AXElement{502, 3, 0}, firstID, Phase::scheduled, week),
             stored(p, AXElement{502, 3, 0}, secondID, Phase::scheduled, week),
             stored(p, AXElement{502, 3, 0}, "33333333-3333-3333-3333-333333333333", Phase::scheduled, week)});
    p.world.quit(502);
    EXPECT_TRUE(p.ask([&] { return p.controller->recoverSnoozes(); }));
    EXPECT_TRUE(p.controller->records().empty());
    EXPECT_EQ(p.storedText(), "[]");
}

TEST(SnoozeHandBack, waitsForTheUnminimiseAnApplicationAnimatesButNotForOneItIgnores) {
    for (const bool ignores : {false, true}) {
        SCOPED_TRACE(ignores ? "the application ignores the restore" : "the restore lands after 0.25 s");
        SnoozeProgram p(snoozeScenario(ignores ? R"({ "minimizeDelay": 0, "minimize": "ignoresRestore" })"
                                               : R"({ "minimizeDelay": 0.25 })"));
        p.world.setMinimized(11, true);
        save(p, {stored(p, notesElement, firstID, Phase::scheduled, week)});
        const double start = p.world.uptime();
        // The wait sleeps on the lane: the World's clock moves while it does.
        std::optional<bool> recovered;
        // Queued directly and not through ask, which moves the clock by zero and then reads the
        // result. Here the call is still sleeping at that point and needs time to pass.
        p.host->mainQueue().async([&] { recovered = p.controller->recoverSnoozes(); });
        p.world.advanceUntil([&] { return recovered.has_value(); }, 5);
        EXPECT_EQ(recovered, std::optional(!ignores));
        // The wait has an upper limit, so an application that never answers the restore cannot
        // block the recovery. Its record is kept and its window stays minimised.
        EXPECT_LE(p.world.uptime() - start, WindowSnoozeController::restoreLandingSeconds + 0.1);
        EXPECT_EQ(p.minimized(11), ignores);
        EXPECT_EQ(p.controller->records().size(), ignores ? 1u : 0u);
        EXPECT_TRUE(p.logged(ignores ? "snooze recovery: 1 pending, confirmed=false"
                                     : "snooze recovery: 0 pending, confirmed=true"));
    }
}

TEST(SnoozeHandBack, aStoreThatRefusesEverySaveUnminimisesNothing) {
    SnoozeProgram p;
    p.world.setMinimized(11, true);
    p.world.setMinimized(21, true);
    save(p, {stored(p, notesElement, firstID, Phase::scheduled, week),
             stored(p, AXElement{502, 3, 0}, secondID, Phase::scheduled, week)});
    // Added after the records are saved, as the fault would make that save fail too.
    p.addFault(axFault("defaults.synchronize", {{"domain", "org.example.snoozes"}}, "error:1"));
    EXPECT_FALSE(p.ask([&] { return p.controller->recoverSnoozes(); }));
    // Without a successful save no window is unminimised, so both stay down, and each record is
    // kept with an error that says why.
    EXPECT_TRUE(p.minimized(11));
    EXPECT_TRUE(p.minimized(21));
    EXPECT_EQ(p.controller->records().size(), 2u);
    for (const auto& record : p.controller->records())
        EXPECT_EQ(p.controller->errors.at(record.id),
                  "Restoration is waiting: the window's minimized state cannot currently be changed.");
    EXPECT_TRUE(p.logged("snooze recovery: 2 pending, confirmed=false"));
}

TEST(SnoozeHandBack, anUnreadableStoreIsNeitherRecoveredNorTouched) {
    SnoozeProgram p;
    // The text looks like an empty array, but it is stored as a string and not as data, so it
    // counts as unreadable and not as an empty list.
    p.run([&] { p.host->defaults().setValue("org.example.snoozes", "windowSnoozes", PlistValue("[]")); });
    EXPECT_FALSE(p.ask([&] { return p.controller->recoverSnoozes(); }));
    EXPECT_FALSE(p.ask([&] { return p.controller->recoverSnoozes(); }));
    // Two recoveries, one message. No recovery summary is logged either, since no record was ever
    // loaded.
    EXPECT_EQ(p.loggedCount("snooze: stored timers could not be read; retaining storage unchanged"), 1u);
    EXPECT_FALSE(p.logged("snooze recovery:"));
    EXPECT_EQ(p.snooze(notesElement, 600), "Stored snoozes could not be read. Try again after storage recovers.");
    const auto value = p.stored();
    ASSERT_TRUE(value && value->asString());
    EXPECT_EQ(*value->asString(), "[]");
}

TEST(SnoozeDump, countsActiveAndQuietRecordsAndListsAllInIdOrder) {
    SnoozeProgram p;
    p.world.setMinimized(11, true);
    // Saved with the higher id first, so the order of the dump must come from sorting and not from
    // the store.
    save(p, {stored(p, notesElement, secondID, Phase::scheduled, 90.5),
             stored(p, AXElement{502, 3, 0}, firstID, Phase::restored, -10, true)});
    p.run([&] { p.controller->start(); });
    p.run([&] { p.controller->dump(); });
    const auto& records = p.controller->records();
    // Deadlines depend on the World's clock, so the expected text is made from the record the
    // controller holds.
    const auto deadline = [&](const char* id) {
        for (const auto& r : records)
            if (r.id.uuidString() == id) return WindowSnoozeController::secondsText(r.deadline);
        return std::string();
    };
    // The restored record counts only as quiet, the scheduled one only as active, yet both are
    // listed.
    EXPECT_TRUE(p.logged("snooze dump: count=1 quiet=1"));
    const std::string first = std::string("snooze record: id=") + firstID + " wid=21 deadline=" + deadline(firstID) +
                              " phase=restored quiet=true deferred=none";
    const std::string second = std::string("snooze record: id=") + secondID + " wid=11 deadline=" + deadline(secondID) +
                               " phase=scheduled quiet=false deferred=none";
    EXPECT_TRUE(p.logged(first)) << first;
    EXPECT_TRUE(p.logged(second)) << second;
    EXPECT_LT(logIndex(p, first), logIndex(p, second));
    // The fraction and all ten whole digits are kept; default stream formatting would shorten this
    // to 1.76723e+09.
    EXPECT_EQ(WindowSnoozeController::secondsText(1767225600.25), "1767225600.25");
}

}  // namespace
}  // namespace kestrune
