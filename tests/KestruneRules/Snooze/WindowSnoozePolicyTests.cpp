/*
 * These tests treat the snooze policy as a pure function: a stored record, what is observed of its
 * window and an explicit time go in, and a decision comes out. snoozeRecord builds a valid record
 * that the cases vary by phase, deadline and quiet flag. The running rule, the uninstall rule and
 * the rule for a user selecting the window are checked separately, since they answer differently
 * for the same record.
 */
#include "KestruneRules/Snooze/WindowSnoozePolicy.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestrune {
namespace {

// The time is passed to decision as an argument, so no case depends on the real clock.
constexpr double now = 1'800'000'000.0;

// The defaults must satisfy isValid, because the invalid-record test breaks one field at a time
// and relies on the rest being good.
WindowSnoozeRecord snoozeRecord(WindowSnoozePhase phase, double deadline, bool quiet = false) {
    WindowSnoozeRecord record;
    record.id = *UUID::parse("6F9619FF-8B86-D011-B42D-00C04FC964FF");
    record.identity = {"boot-1", "session-1", 4200001, 1700000000, 250, 77, {1, 2, 3}};
    record.deadline = deadline;
    record.phase = phase;
    record.quietUntilSelected = quiet;
    return record;
}

using Phase = WindowSnoozePhase;
using Decision = WindowSnoozeDecision;
using Observation = WindowSnoozeObservation;
using Eligibility = WindowSnoozeEligibility;

TEST(WindowSnoozePolicy, decisionWhileRunning) {
    struct Case {
        const char* shows;
        WindowSnoozeRecord record;
        Observation observation;
        Eligibility eligibility;
        Decision expected;
    };
    // Observation::live(true) is a window that exists and is minimised; live(false) is one that is
    // no longer minimised. Restore needs a scheduled record with a deadline at or before now, a
    // minimised window and plain eligibility; a deferred or unknown answer keeps the record for
    // later. When the window is already up, the quiet flag chooses complete over remove for
    // scheduled and restoreUnconfirmed records. A minimizeUnconfirmed record is kept even 30 days
    // overdue, but goes as soon as its window is invalid, here 60 seconds before its deadline.
    const Case cases[] = {
        {"due exactly now, minimised, eligible", snoozeRecord(Phase::scheduled, now), Observation::live(true),
         Eligibility::eligible(), Decision::restore},
        {"due but deferred", snoozeRecord(Phase::scheduled, now - 5), Observation::live(true),
         Eligibility::deferred("its Desktop is showing"), Decision::retain},
        {"due but eligibility unknown", snoozeRecord(Phase::scheduled, now - 5), Observation::live(true),
         Eligibility::unknown(), Decision::retain},
        {"not yet due", snoozeRecord(Phase::scheduled, now + 1), Observation::live(true), Eligibility::eligible(),
         Decision::retain},
        {"due, window unknown", snoozeRecord(Phase::scheduled, now - 5), Observation::unknown(),
         Eligibility::eligible(), Decision::retain},
        {"a sent restore is never repeated", snoozeRecord(Phase::restoreUnconfirmed, now - 5),
         Observation::live(true), Eligibility::eligible(), Decision::retain},
        {"restore seen late, quiet", snoozeRecord(Phase::restoreUnconfirmed, now - 5, true), Observation::live(false),
         Eligibility::eligible(), Decision::complete},
        {"restore seen late, not quiet", snoozeRecord(Phase::restoreUnconfirmed, now - 5), Observation::live(false),
         Eligibility::eligible(), Decision::remove},
        {"user un-minimised it, quiet", snoozeRecord(Phase::scheduled, now - 5, true), Observation::live(false),
         Eligibility::eligible(), Decision::complete},
        {"user un-minimised it", snoozeRecord(Phase::scheduled, now - 5), Observation::live(false),
         Eligibility::eligible(), Decision::remove},
        {"unconfirmed minimise long overdue", snoozeRecord(Phase::minimizeUnconfirmed, now - 86400 * 30),
         Observation::live(false), Eligibility::eligible(), Decision::retain},
        {"unconfirmed minimise, window gone", snoozeRecord(Phase::minimizeUnconfirmed, now + 60),
         Observation::invalid(), Eligibility::eligible(), Decision::remove},
        {"restored and quiet waits for the user", snoozeRecord(Phase::restored, now - 5, true),
         Observation::live(false), Eligibility::eligible(), Decision::retain},
        {"restored without the flag", snoozeRecord(Phase::restored, now - 5), Observation::live(false),
         Eligibility::eligible(), Decision::remove},
    };
    // EXPECT_EQ does not stop the loop, so the row's text is needed to tell which case failed.
    for (const auto& c : cases) {
        EXPECT_EQ(WindowSnoozePolicy::decision(c.record, c.observation, c.eligibility, now), c.expected) << c.shows;
    }
}

TEST(WindowSnoozePolicy, anInvalidRecordIsRemovedInEveryPhaseByBothRules) {
    // Takes one damaging change and returns a maker that applies it to an otherwise good, overdue,
    // quiet record in the phase asked for.
    const auto broken = [](auto change) {
        return [change](Phase phase) {
            auto record = snoozeRecord(phase, now - 5, true);
            change(record);
            return record;
        };
    };
    // Each lambda has its own closure type, so std::function is what lets them share an array.
    // Infinity and NaN are both listed because NaN compares false with everything, and a plain
    // range test can let it through.
    const std::function<WindowSnoozeRecord(Phase)> makers[] = {
        broken([](WindowSnoozeRecord& r) { r.identity.pid = 0; }),
        broken([](WindowSnoozeRecord& r) { r.identity.reference.clear(); }),
        broken([](WindowSnoozeRecord& r) { r.identity.bootID.clear(); }),
        broken([](WindowSnoozeRecord& r) { r.deadline = std::numeric_limits<double>::infinity(); }),
        broken([](WindowSnoozeRecord& r) { r.deadline = std::nan(""); }),
    };
    for (const auto& make : makers) {
        // Five faults in four phases give 20 records, so validity has to be judged before the
        // phase.
        for (const auto phase : {Phase::minimizeUnconfirmed, Phase::scheduled, Phase::restoreUnconfirmed, Phase::restored}) {
            const auto record = make(phase);
            EXPECT_FALSE(record.isValid());
            // With a minimised window and full eligibility a valid scheduled record would be
            // restored here, so remove can come only from the validity check.
            EXPECT_EQ(WindowSnoozePolicy::decision(record, Observation::live(true), Eligibility::eligible(), now),
                      Decision::remove);
            EXPECT_EQ(WindowSnoozePolicy::uninstallDecision(record, Observation::live(true)), Decision::remove);
        }
    }
}

TEST(WindowSnoozePolicy, uninstallIgnoresTheDeadline) {
    // 604800 seconds ahead. The running rule would retain this record, while uninstalling must
    // bring the window back now.
    const double nextWeek = now + 7 * 86400;
    EXPECT_EQ(WindowSnoozePolicy::uninstallDecision(snoozeRecord(Phase::scheduled, nextWeek), Observation::live(true)),
              Decision::restore);
    // The running rule retains a restored quiet record until the user selects it; on uninstall
    // that wait ends and the record is dropped.
    EXPECT_EQ(WindowSnoozePolicy::uninstallDecision(snoozeRecord(Phase::restored, now, true), Observation::live(false)),
              Decision::remove);
    // A restore that was sent but not confirmed is not sent again, even on uninstall.
    EXPECT_EQ(WindowSnoozePolicy::uninstallDecision(snoozeRecord(Phase::restoreUnconfirmed, now),
                                                    Observation::live(true)),
              Decision::retain);
    // An unconfirmed minimise may still take effect, so seeing the window up is not enough to drop
    // the record.
    EXPECT_EQ(WindowSnoozePolicy::uninstallDecision(snoozeRecord(Phase::minimizeUnconfirmed, now),
                                                    Observation::live(false)),
              Decision::retain);
    EXPECT_EQ(WindowSnoozePolicy::uninstallDecision(snoozeRecord(Phase::scheduled, now), Observation::live(false)),
              Decision::remove);
    // Unknown is not the same as gone: without a sighting of the window the record is kept.
    EXPECT_EQ(WindowSnoozePolicy::uninstallDecision(snoozeRecord(Phase::scheduled, now), Observation::unknown()),
              Decision::retain);
}

TEST(WindowSnoozePolicy, selectionClearsTheFlagOrEndsARestoredRecord) {
    const auto quiet = snoozeRecord(Phase::scheduled, now, true);
    // Comparing with a full copy proves that selection changes the flag and no other field.
    auto expected = quiet;
    expected.quietUntilSelected = false;
    EXPECT_EQ(WindowSnoozePolicy::selected(quiet), expected);
    // A restored record was waiting only for this selection, so the empty result means that it is
    // finished.
    EXPECT_EQ(WindowSnoozePolicy::selected(snoozeRecord(Phase::restored, now, true)), std::nullopt);
}

}  // namespace
}  // namespace kestrune
