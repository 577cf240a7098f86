/*
 * Takes snooze records through their life: the window is minimised and the record scheduled, a
 * timer is armed, the due window is restored, and the record goes away once the window is
 * selected, closed or loses its application. Work is put on the program's lane with run and ask,
 * which do not move time, so deadlines and retries pass only through explicit advances of the
 * World. The fixture's eligibility field is what the controller gets as its answer, and changing
 * it holds or releases due windows. Each change is checked in the controller's records and mostly
 * in the stored text as well, as both must agree.
 */
#include "tests/Kestrune/Snooze/SnoozeFixture.hpp"

namespace kestrune {
namespace {

using Phase = WindowSnoozePhase;

// Keeps the record order, so a comparison with a list checks number, order and phase at once.
std::vector<Phase> phases(SnoozeProgram& p) {
    std::vector<Phase> out;
    for (const auto& record : p.controller->records()) out.push_back(record.phase);
    return out;
}

TEST(SnoozeController, aSnoozeMinimisesNowAndComesBackQuietlyAtItsDeadline) {
    SnoozeProgram p;
    p.run([&] { p.controller->start(); });
    ASSERT_EQ(p.snooze(notesElement, 600), "");
    EXPECT_TRUE(p.minimized(11));
    ASSERT_EQ(phases(p), std::vector{Phase::scheduled});
    const auto id = p.controller->records().front().id.uuidString();
    EXPECT_EQ(id.size(), 36u);
    EXPECT_TRUE(p.logged("snooze native: id=" + id + " wid=11 minimized=true result=0"));
    EXPECT_NE(p.storedText().find("\"id\":\"" + id + "\""), std::string::npos);

    p.world.advance(1);
    // The timer deadline is in uptime while the record's deadline is wall-clock time. One second
    // of the 600 has passed, so 599 remain.
    const double armed = p.controller->timerDeadline().value();
    EXPECT_NEAR(armed - p.world.uptime(), 599, 0.1);

    p.world.advance(600);
    EXPECT_FALSE(p.minimized(11));
    ASSERT_EQ(phases(p), std::vector{Phase::restored});
    // The restore does not end the record: it stays, marked quiet, until the user selects the
    // window, and the selection monitor runs for just that time.
    EXPECT_TRUE(p.controller->records().front().quietUntilSelected);
    EXPECT_TRUE(p.controller->selectionMonitor.running());
    EXPECT_TRUE(p.logged("snooze native: id=" + id + " wid=11 minimized=false result=0"));
    EXPECT_FALSE(p.controller->timerDeadline()) << "a restored record needs no timer";

    EXPECT_TRUE(p.ask([&] { return p.controller->noteSelection(notesElement); }));
    EXPECT_TRUE(p.controller->records().empty());
    EXPECT_TRUE(p.logged("snooze selected: id=" + id + " wid=11"));
    EXPECT_FALSE(p.controller->selectionMonitor.running());
    // Deleting the last record stores an empty array and does not remove the value. A second
    // selection finds no record and returns false.
    EXPECT_EQ(p.storedText(), "[]");
    EXPECT_FALSE(p.ask([&] { return p.controller->noteSelection(notesElement); }));
}

TEST(SnoozeController, uncheckedRefreshesRunAtMostEveryTwoSeconds) {
    SnoozeProgram p;
    p.run([&] { p.controller->start(); });
    ASSERT_EQ(p.snooze(notesElement, 3600), "");
    p.world.advance(0.1);
    const double hour = p.controller->timerDeadline().value();
    EXPECT_NEAR(hour - p.world.uptime(), 3599.9, 0.1);

    // 1.6 s after the snooze, so still inside the two seconds in which an unforced check is
    // dropped.
    p.world.advance(1.5);
    p.run([&] { p.controller->check(false); });
    EXPECT_EQ(p.controller->timerDeadline(), hour) << "an unforced check within 2 s does nothing";
    p.run([&] { p.controller->check(true); });
    // A forced check does not wait for the old deadline: it arms the timer 10 ms ahead.
    EXPECT_NEAR(p.controller->timerDeadline().value() - p.world.uptime(), 0.01, 1e-6);

    // The user sets the clock half an hour ahead: the timer follows.
    p.world.advance(1);
    // Only the wall clock jumps, not uptime, so a timer armed earlier would fire half an hour late
    // unless the remaining time is worked out again.
    p.world.jumpClock(1800);
    p.world.advance(0.1);
    // The 2.7 is the time advanced so far: 0.1 + 1.5 + 1 + 0.1.
    EXPECT_NEAR(p.controller->timerDeadline().value() - p.world.uptime(), 3600 - 1800 - 2.7, 0.2);
}

TEST(SnoozeController, dueRecordsAreProcessedOneAtATimeInRecordOrder) {
    SnoozeProgram p;
    p.run([&] { p.controller->start(); });
    for (const auto& window : {notesElement, AXElement{501, 9, 0}, AXElement{502, 3, 0}})
        ASSERT_EQ(p.snooze(window, 5), "");
    p.world.advance(1);
    // Set at 1 s, before the deadlines at 5 s, so at 6 s all three windows are overdue and still
    // held back.
    p.eligibility = WindowSnoozeEligibility::unknown();
    p.world.advance(5);
    p.eligibility = WindowSnoozeEligibility::eligible();
    // Let the 2-second retry pass find all three due at once.
    p.run([&] { p.controller->check(true); });
    ASSERT_EQ(p.controller->queue().size(), 3u);
    // The window numbers of elements 7, 9 and 3, in the order they were snoozed.
    const std::vector<WindowNumber> order{11, 13, 21};
    for (std::size_t done = 1; done <= 3; ++done) {
        // Each 10 ms step restores one window and arms the timer for the next: after the first
        // step 11 is back, while 13 and 21 are still minimised and queued. After the last one no
        // timer is left.
        p.world.advance(0.01);
        EXPECT_EQ(p.controller->queue().size(), 3 - done);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(p.minimized(order[i]), i >= done) << "after " << done << ", window " << order[i];
        if (done < 3) {
            EXPECT_NEAR(p.controller->timerDeadline().value() - p.world.uptime(), 0.01, 1e-6);
        }
    }
    EXPECT_EQ(phases(p), (std::vector{Phase::restored, Phase::restored, Phase::restored}));
    EXPECT_FALSE(p.controller->timerDeadline());
}

TEST(SnoozeController, aDeferralIsLoggedWhenItsReasonChanges) {
    SnoozeProgram p;
    p.run([&] { p.controller->start(); });
    ASSERT_EQ(p.snooze(notesElement, 2), "");
    const auto id = p.controller->records().front().id.uuidString();
    p.eligibility = WindowSnoozeEligibility::deferred("its Desktop is showing");
    p.world.advance(10);
    EXPECT_TRUE(p.minimized(11));
    // Overdue for 8 s, the record is looked at several times, but the unchanged reason is logged
    // once.
    EXPECT_EQ(p.loggedCount("snooze deferred: id=" + id + " wid=11 reason=its Desktop is showing"), 1u);
    // The reason is put into the sentence after "once", so its text must read on from there.
    EXPECT_EQ(p.ask([&] { return p.controller->statusMessage(notesElement); }),
              "The snooze has ended. The window returns once its Desktop is showing.");

    p.eligibility = WindowSnoozeEligibility::eligible();
    // Just over the two-second retry, which picks up the new answer without a forced check. The
    // end of the deferral is logged as reason "none".
    p.world.advance(2.1);
    EXPECT_TRUE(p.logged("snooze deferred: id=" + id + " wid=11 reason=none"));
    EXPECT_FALSE(p.minimized(11));
}

TEST(SnoozeController, withoutAnEligibilityAnswerADueWindowWaits) {
    SnoozeProgram p;
    p.run([&] {
        // Cleared before the start, so no pass ever gets an answer. The window is then held, not
        // restored on a guess.
        p.controller->restoreEligibility = nullptr;
        p.controller->start();
    });
    ASSERT_EQ(p.snooze(notesElement, 1), "");
    p.world.advance(6);
    EXPECT_TRUE(p.minimized(11));
    EXPECT_TRUE(p.logged("reason=Kestrune can read its app and Desktop state"));
}

TEST(SnoozeController, aWindowWhoseApplicationEndedTakesItsRecordAlong) {
    SnoozeProgram p;
    p.run([&] { p.controller->start(); });
    ASSERT_EQ(p.snooze(notesElement, 600), "");
    const auto id = p.controller->records().front().id;
    ASSERT_TRUE(p.controller->known.count(id));
    int changes = 0;
    // Installed after the snooze, so that the change made by the snooze itself is not counted.
    p.controller->onRecordsChanged = [&] { ++changes; };
    p.run([&] { p.controller->check(true); });
    p.world.advance(0.1);
    EXPECT_EQ(changes, 0) << "an equal array is no change";

    p.world.quit(501);
    // Quitting in the World comes first, then the controller is told. Record, known element and
    // stored text must all go, with a single change notice.
    p.run([&] { p.controller->applicationTerminated(501); });
    EXPECT_TRUE(p.controller->records().empty());
    EXPECT_FALSE(p.controller->known.count(id));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(p.storedText(), "[]");
}

TEST(SnoozeController, closingASnoozedWindowDeletesItsRecord) {
    for (const bool confirmed : {true, false}) {
        SCOPED_TRACE(confirmed ? "scheduled" : "minimise unconfirmed");
        SnoozeProgram p;
        p.run([&] { p.controller->start(); });
        ASSERT_EQ(p.snooze(notesElement, 600), "");
        if (confirmed) p.world.advance(0.1);
        const auto id = p.controller->records().front().id;
        // The window is gone before the controller hears of it, so its look at the window finds
        // nothing. The 2.5 s that follow leave room for a two-second retry.
        p.world.closeWindow(11);
        p.run([&] { p.controller->windowElementChanged(notesElement, true); });
        p.world.advance(2.5);
        EXPECT_TRUE(p.controller->records().empty());
        EXPECT_FALSE(p.controller->known.count(id));
        EXPECT_EQ(p.storedText(), "[]");
    }
}

TEST(SnoozeController, anUnreadableStoreIsLeftAlone) {
    SnoozeProgram p;
    // Valid JSON, but an object where an array is expected. It must be in place before the start,
    // which reads the store.
    const std::string stored = "{\"not\":\"an array\"}";
    p.run([&] {
        p.host->defaults().setValue("org.example.snoozes", "windowSnoozes", PlistValue(PlistData(stored.begin(), stored.end())));
    });
    p.run([&] { p.controller->start(); });
    p.world.advance(5);
    p.run([&] { p.controller->check(true); });
    EXPECT_EQ(p.loggedCount("snooze: stored timers could not be read; retaining storage unchanged"), 1u);
    // A new snooze is refused while the store is unreadable, because saving it would overwrite
    // what is there. The window is therefore not minimised either.
    EXPECT_EQ(p.snooze(notesElement, 600), "Stored snoozes could not be read. Try again after storage recovers.");
    EXPECT_FALSE(p.minimized(11));
    // Ends the first process as well, so its teardown is also shown to write nothing.
    p.relaunch();
    EXPECT_EQ(p.storedText(), stored);
}

TEST(SnoozeController, aLaterProcessResumesTheRecordUntilTheSessionEnds) {
    SnoozeProgram p;
    p.run([&] { p.controller->start(); });
    ASSERT_EQ(p.snooze(notesElement, 600), "");
    // The World outlives the process, so the stored record and the minimised window are both there
    // for the new controller to match.
    p.relaunch();
    p.run([&] { p.controller->start(); });
    ASSERT_EQ(phases(p), std::vector{Phase::scheduled});
    EXPECT_TRUE(p.ask([&] { return p.controller->isKnown(notesElement); }));
    EXPECT_TRUE(p.ask([&] { return p.controller->deadline(11, 501).has_value(); }));
    p.world.advance(601);
    EXPECT_FALSE(p.minimized(11));

    SnoozeProgram q;
    q.run([&] { q.controller->start(); });
    ASSERT_EQ(q.snooze(notesElement, 600), "");
    // Changed after the record was captured, so the record's session no longer equals the one the
    // new process finds.
    q.world.state().session.sessionUUID = "00000000-0000-0000-0000-000000000001";
    q.relaunch();
    q.run([&] { q.controller->start(); });
    q.world.advance(601);
    EXPECT_TRUE(q.controller->records().empty()) << "a record of another session is invalid";
    EXPECT_EQ(q.storedText(), "[]");
}

TEST(SnoozeController, aFarDeadlineNeverArmsATimerBeyondADay) {
    SnoozeProgram p;
    WindowSnoozeRecord far;
    far.id = *UUID::parse("6F9619FF-8B86-D011-B42D-00C04FC964FF");
    // identity() puts its own work on the lane and advances the World, so it is called here and
    // not inside the run block below.
    far.identity = p.identity(notesElement);
    far.deadline = 1e300;
    p.run([&] {
        // Saved straight to the store, because snooze refuses such a deadline, as the last check
        // shows.
        ASSERT_TRUE(WindowSnoozeStore(p.host->defaults(), "org.example.snoozes").save({far}));
        p.controller->start();
    });
    p.world.advance(1);
    // The wait is capped at one day, 86400 s, of which one second has passed. The record is kept
    // although its deadline is out of reach.
    EXPECT_NEAR(p.controller->timerDeadline().value() - p.world.uptime(), 86400 - 1, 1);
    EXPECT_EQ(p.controller->records().size(), 1u);
    EXPECT_EQ(p.snooze(notesElement, 1e300), "Choose a date and time in the future.");
}

}  // namespace
}  // namespace kestrune
