/*
 * Calls the snooze controller itself, not through the window manager, and checks how a record's
 * phase follows what the window really does. The simulated windows can obey, ignore or refuse a
 * minimise or restore, and faults can be injected into attribute writes and into the store. Every
 * test starts the controller before it snoozes anything; p.snooze then returns an empty text on
 * success and the error message otherwise. A record goes from scheduled to restored when the
 * window obeys, and stays in an unconfirmed phase when it does not.
 */
#include "tests/Kestrune/Snooze/SnoozeFixture.hpp"

namespace kestrune {
namespace {

using Phase = WindowSnoozePhase;

// Looks at the first record alone, which is enough because these tests hold at most one. No record
// gives nullopt, which differs from every phase.
std::optional<Phase> phaseOf(SnoozeProgram& p) {
    if (p.controller->records().empty()) return std::nullopt;
    return p.controller->records().front().phase;
}

// Counts writes of the minimised attribute by searching the journal's text: true for minimising,
// false for restoring. It covers the whole run and does not tell windows apart.
std::size_t minimizeWrites(SnoozeProgram& p, bool value) {
    std::size_t n = 0;
    for (const auto& call : p.calls("ax.setAttribute"))
        if (call.find("AXMinimized") != std::string::npos && call.find(value ? "true" : "false") != std::string::npos) ++n;
    return n;
}

TEST(SnoozeNative, aDeadlineMustLieAheadAndWithinTheCalendar) {
    SnoozeProgram p;
    p.run([&] { p.controller->start(); });
    // One second back and the present moment are both too early, since a deadline must lie
    // strictly ahead. Infinity and 1e300 are ahead but beyond any calendar date.
    for (const double ahead : {-1.0, 0.0, std::numeric_limits<double>::infinity(), 1e300}) {
        const auto id = p.identity(notesElement);
        const auto refused = p.ask([&] {
            const double deadline = std::isinf(ahead) ? ahead : p.now() + ahead;
            return p.controller->snooze(id, deadline).error().message;
        });
        EXPECT_EQ(refused, "Choose a date and time in the future.") << ahead;
    }
    // The refusals must come before any effect: no record kept and no window minimised.
    EXPECT_TRUE(p.controller->records().empty());
    EXPECT_FALSE(p.minimized(11));
}

TEST(SnoozeNative, snoozingAgainReplacesTheRecord) {
    SnoozeProgram p;
    p.run([&] { p.controller->start(); });
    ASSERT_EQ(p.snooze(notesElement, 600), "");
    const auto first = p.controller->records().front().id;
    ASSERT_EQ(p.snooze(notesElement, 1200), "");
    ASSERT_EQ(p.controller->records().size(), 1u);
    // A new id shows that the record was replaced, not given a later deadline.
    EXPECT_NE(p.controller->records().front().id, first);
    EXPECT_NEAR(p.controller->records().front().deadline - p.now(), 1200, 1);
}

TEST(SnoozeNative, anAcceptedMinimiseIsConfirmedByTheCycle) {
    // Such a window accepts the request and does nothing, so success of the call alone must not
    // count as minimised.
    SnoozeProgram p(snoozeScenario("{ \"minimize\": \"ignores\" }"));
    p.run([&] { p.controller->start(); });
    ASSERT_EQ(p.snooze(notesElement, 600), "");
    const auto id = p.controller->records().front().id.uuidString();
    EXPECT_TRUE(p.logged("snooze native: id=" + id + " minimize accepted, confirmation pending"));
    EXPECT_EQ(phaseOf(p), Phase::minimizeUnconfirmed);
    // While the first minimise is unconfirmed, a second snooze is turned down and the first timer
    // stays.
    EXPECT_EQ(p.snooze(notesElement, 900),
              "Minimization is unconfirmed. The timer is retained while Kestrune checks this window.");

    // The test minimises the window itself. The controller's next check, within 2.1 seconds, sees
    // it and moves the record to scheduled.
    p.world.setMinimized(11, true);
    p.world.advance(2.1);
    EXPECT_EQ(phaseOf(p), Phase::scheduled);
}

TEST(SnoozeNative, aRefusedMinimiseKeepsTheTimerWithTheCode) {
    SnoozeProgram p(snoozeScenario("{ \"minimize\": \"ignores\" }"));
    p.run([&] { p.controller->start(); });
    // Makes the write itself fail, unlike the ignored request above. The record is still kept, and
    // the code appears both in the returned error and in the later status message.
    p.addFault(axFault("ax.setAttribute", {{"window", "11"}, {"attribute", "AXMinimized"}}, "error:-25200"));
    EXPECT_EQ(p.snooze(notesElement, 600), "Minimization could not be confirmed (AX result -25200). The timer is retained.");
    EXPECT_EQ(phaseOf(p), Phase::minimizeUnconfirmed);
    EXPECT_EQ(p.ask([&] { return p.controller->statusMessage(notesElement); }),
              "Minimization could not be confirmed (AX result -25200). The timer is retained.");
}

TEST(SnoozeNative, aFailingStoreLeavesThePreviousRecordAndTheWindow) {
    SnoozeProgram p;
    p.run([&] { p.controller->start(); });
    ASSERT_EQ(p.snooze(notesElement, 600), "");
    const auto previous = p.controller->records();
    // Brought back by hand so that a minimise by the failing snooze would show at the end; a
    // window still minimised would prove nothing.
    p.world.setMinimized(11, false);
    // Saving comes before the window is changed, so a failed save must leave both the old record
    // and the window as they were.
    p.addFault(axFault("defaults.synchronize", {{"domain", "org.example.snoozes"}}, "error:1"));
    EXPECT_EQ(p.snooze(notesElement, 1200),
              "The snooze state could not be saved. Native changes are paused until storage recovers.");
    EXPECT_EQ(p.controller->records(), previous);
    EXPECT_FALSE(p.minimized(11)) << "the window is not touched";
}

TEST(SnoozeNative, anIgnoredRestoreIsNeverRepeated) {
    SnoozeProgram p(snoozeScenario("{ \"minimizeDelay\": 0, \"minimize\": \"ignoresRestore\" }"));
    p.run([&] { p.controller->start(); });
    ASSERT_EQ(p.snooze(notesElement, 2), "");
    // The deadline passes after 2 seconds, which leaves about 8 in which a repeated restore would
    // appear in the count of writes below.
    p.world.advance(10);
    EXPECT_EQ(phaseOf(p), Phase::restoreUnconfirmed);
    EXPECT_TRUE(p.minimized(11));
    EXPECT_EQ(p.ask([&] { return p.controller->statusMessage(notesElement); }),
              "Restoration is unconfirmed (AX result 0). The restore will not be repeated.");
    EXPECT_EQ(minimizeWrites(p, false), 1u);

    // The user brings it back: the record is done, quietly.
    p.world.setMinimized(11, false);
    p.world.advance(2.1);
    EXPECT_EQ(phaseOf(p), Phase::restored);
}

// Covers three cancellations: a minimised window is restored and gives true, one the user already
// brought back gives false, and a refused restore gives an error. The record is gone after each.
TEST(SnoozeNative, cancellingBringsAMinimisedWindowBack) {
    SnoozeProgram p;
    p.run([&] { p.controller->start(); });
    ASSERT_EQ(p.snooze(notesElement, 600), "");
    EXPECT_TRUE(p.ask([&] { return p.controller->unsnoozeChecked(notesElement).value(); }));
    EXPECT_FALSE(p.minimized(11));
    EXPECT_TRUE(p.controller->records().empty());
    EXPECT_EQ(p.ask([&] { return p.controller->unsnoozeChecked(notesElement).error().message; }),
              "This window is not snoozed.");

    ASSERT_EQ(p.snooze(notesElement, 600), "");
    p.world.setMinimized(11, false);
    EXPECT_FALSE(p.ask([&] { return p.controller->unsnoozeChecked(notesElement).value(); }));
    EXPECT_TRUE(p.controller->records().empty());

    ASSERT_EQ(p.snooze(notesElement, 600), "");
    p.addFault(axFault("ax.setAttribute", {{"window", "11"}, {"attribute", "AXMinimized"}}, "error:-25204"));
    EXPECT_EQ(p.ask([&] { return p.controller->unsnoozeChecked(notesElement).error().message; }),
              "The timer was cleared, but the window could not be restored (AX result -25204).");
    EXPECT_TRUE(p.controller->records().empty());
}

}  // namespace
}  // namespace kestrune
