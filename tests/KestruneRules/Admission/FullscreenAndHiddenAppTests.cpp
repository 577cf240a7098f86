/*
 * Exercises the rules for full-screen ownership, for finding the windows of hidden apps and for
 * restoring the view and focus after an app is unhidden. Nearly all are stateless functions called
 * with literal values; the exception is StaleCleanupProbe, whose calls build on one another and
 * depend on their order. A thread through the tests is the difference between false and nullopt:
 * an unreadable value usually keeps the current state or postpones an action, whereas a definite
 * reading decides. Tables and one-change-at-a-time variants show which input tips each result.
 */
#include "KestruneRules/Admission/AppHideViewRestore.hpp"
#include "KestruneRules/Admission/HiddenAppWindows.hpp"
#include "KestruneRules/Admission/NativeFullscreenOwnership.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace fullscreen_and_hidden_app_tests {

using namespace kestrune;
using NFO = NativeFullscreenOwnership;
using Spaces = std::vector<std::uint64_t>;

// Makes a readable list out of a vector, as opposed to nullopt for an unreadable one. The span
// only borrows, so the vector must live until the call ends; a temporary inside the call
// expression does.
std::optional<std::span<const std::uint64_t>> some(const Spaces& s) { return std::span<const std::uint64_t>(s); }

TEST(NativeFullscreenOwnership, Decide) {
    using D = NFO::Decision;
    struct Row {
        std::optional<std::uint64_t> fs;
        bool userSpace, known;
        std::optional<bool> ax;
        bool suspended;
        D expected;
    };
    // A full-screen desktop id suspends and is carried along; a true ax reading suspends without
    // an id. Otherwise a window that is not suspended resumes even with nothing known, while a
    // suspended one resumes only when userSpace and known are both true and ax is definitely
    // false. The Retain rows each spoil one of those three.
    const Row rows[] = {
        {9, true, true, false, false, NFO::Suspend{9}},   // a full-screen desktop wins even unsuspended
        {std::nullopt, true, true, true, false, NFO::Suspend{std::nullopt}},
        {std::nullopt, false, false, std::nullopt, false, NFO::Resume{}},
        {std::nullopt, true, true, false, true, NFO::Resume{}},
        {std::nullopt, true, false, false, true, NFO::Retain{}},
        {std::nullopt, false, true, false, true, NFO::Retain{}},
        {std::nullopt, true, true, std::nullopt, true, NFO::Retain{}},  // unreadable: retain whatever else
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto& r = rows[i];
        EXPECT_EQ(NFO::decide(r.fs, r.userSpace, r.known, r.ax, r.suspended), r.expected) << "row " << i;
    }
}

TEST(NativeFullscreenOwnership, MembershipQuestions) {
    using M = NFO::SpaceMembership;
    const std::vector<M> none;
    const std::vector<M> mixed{{1, true}, {2, false}};
    EXPECT_FALSE(NFO::membershipKnown(std::nullopt, std::nullopt));
    // An empty list was read successfully and counts as known, unlike nullopt.
    EXPECT_TRUE(NFO::membershipKnown(std::span<const M>(none), std::nullopt));
    EXPECT_FALSE(NFO::membershipKnown(std::span<const M>(mixed), std::nullopt));
    // Entry 2 carries false and blocks the answer until its own id is passed. Passing 1 does not
    // help, because entry 2 still stands in the way.
    EXPECT_TRUE(NFO::membershipKnown(std::span<const M>(mixed), 2));
    EXPECT_FALSE(NFO::membershipKnown(std::span<const M>(mixed), 1));

    const Spaces empty, onTwo{1, 2};
    EXPECT_FALSE(NFO::canLearnOffSpaceGeometry(std::nullopt, {1}));
    EXPECT_FALSE(NFO::canLearnOffSpaceGeometry(some(empty), {1}));
    // One shared desktop is enough: {1, 2} and {2, 5} meet in 2. An empty or unreadable list
    // shares nothing and refuses.
    EXPECT_TRUE(NFO::canLearnOffSpaceGeometry(some(onTwo), {2, 5}));
    EXPECT_FALSE(NFO::canLearnOffSpaceGeometry(some(onTwo), {5}));

    EXPECT_TRUE(NFO::confirmsResumedMembership(true, true, some(onTwo), 2));
    EXPECT_FALSE(NFO::confirmsResumedMembership(true, true, some(onTwo), 5));
    // Zero is refused even though the list contains it, so it does not work as a desktop id here.
    EXPECT_FALSE(NFO::confirmsResumedMembership(true, true, some(Spaces{0}), 0));
    EXPECT_FALSE(NFO::confirmsResumedMembership(true, true, std::nullopt, 2));
    EXPECT_FALSE(NFO::confirmsResumedMembership(true, true, some(onTwo), std::nullopt));
    // Both leading flags are required; either one false refuses a membership that would otherwise
    // confirm.
    EXPECT_FALSE(NFO::confirmsResumedMembership(false, true, some(onTwo), 2));
    EXPECT_FALSE(NFO::confirmsResumedMembership(true, false, some(onTwo), 2));
}

TEST(NativeFullscreenOwnership, CompanionCleanup) {
    const std::uint64_t container = 100, dest = 5;
    const Spaces atDest{dest}, inContainer{container, dest}, elsewhere{6}, empty;
    const std::vector<std::uint32_t> companions{2, 3}, withPrimary{1, 2}, noMembers;
    // The map's value means visible, so false is what permits cleanup. Window 1 is the primary, 2
    // and 3 its companions.
    const std::map<std::uint32_t, bool> hiddenAll{{1, false}, {2, false}, {3, false}};
    const std::map<std::uint32_t, bool> oneVisible{{2, false}, {3, true}};
    // Window 3 has no entry. That is treated as not proven hidden, and refuses just like a visible
    // window.
    const std::map<std::uint32_t, bool> oneMissing{{2, false}};
    using W = std::span<const std::uint32_t>;
    // Fixes the primary as 1 and the container as 100, leaving the inputs that vary. The last flag
    // permits a primary that is still hosted in the container.
    auto detach = [&](std::optional<std::uint64_t> d, std::optional<std::span<const std::uint64_t>> m,
                      std::optional<W> members, const std::map<std::uint32_t, bool>& vis, bool hosted) {
        return NFO::canDetachCompanionCleanup(1, container, d, m, members, vis, hosted);
    };
    // The baseline that succeeds. The refusals below change one input each, so each names its own
    // cause.
    EXPECT_TRUE(detach(dest, some(atDest), W(companions), hiddenAll, false));
    // A known list without companions passes, since nothing remains to be hidden; an unreadable
    // list, further down, does not.
    EXPECT_TRUE(detach(dest, some(atDest), W(noMembers), {}, false));
    EXPECT_FALSE(detach(dest, some(atDest), W(companions), oneVisible, false));
    EXPECT_FALSE(detach(dest, some(atDest), W(companions), oneMissing, false));
    EXPECT_FALSE(detach(std::nullopt, some(atDest), W(companions), hiddenAll, false));
    EXPECT_FALSE(detach(dest, some(empty), W(companions), hiddenAll, false));
    // Being on the destination is not enough while the container 100 is still among the
    // memberships.
    EXPECT_FALSE(detach(dest, some(inContainer), W(companions), hiddenAll, false));
    EXPECT_FALSE(detach(dest, some(elsewhere), W(companions), hiddenAll, false));
    EXPECT_FALSE(detach(dest, some(atDest), std::nullopt, hiddenAll, false));
    // The primary listed among its own companions blocks the ordinary path even though every
    // window is hidden.
    EXPECT_FALSE(detach(dest, some(atDest), W(withPrimary), hiddenAll, false));
    // A hosted primary among its companions, allowed: only visibility counts.
    EXPECT_TRUE(detach(std::nullopt, some(inContainer), W(withPrimary), hiddenAll, true));
    EXPECT_FALSE(detach(std::nullopt, some(inContainer), W(withPrimary), oneMissing, true));
    // Allowed but the primary is not hosted: the ordinary checks apply.
    EXPECT_TRUE(detach(dest, some(atDest), W(companions), hiddenAll, true));
}

TEST(NativeFullscreenOwnership, FrontmostAndRetrySchedule) {
    EXPECT_TRUE(NFO::shouldSetAppFrontmost(false, false));
    // An unreadable second value is not taken for false, so the app is left as it is.
    EXPECT_FALSE(NFO::shouldSetAppFrontmost(false, std::nullopt));
    EXPECT_FALSE(NFO::shouldSetAppFrontmost(false, true));
    EXPECT_FALSE(NFO::shouldSetAppFrontmost(true, false));

    using States = std::vector<std::optional<bool>>;
    // In these lists true means hidden and false means shown.
    const States hiddenOrUnknown{true, std::nullopt}, oneShown{true, false}, none;
    // The first attempts wait 0, 5, 10, 15 and 20 seconds, regardless of the window states.
    for (std::int64_t attempt = 0; attempt <= 4; ++attempt)
        EXPECT_EQ(NFO::staleCleanupRetryDelay(attempt, none), attempt * 5.0);
    // From the fifth attempt the delay stays at 30 as long as there are windows and none is known
    // to be shown. One shown window, or an empty list, ends the retries with nullopt.
    EXPECT_EQ(NFO::staleCleanupRetryDelay(5, hiddenOrUnknown), 30.0);
    EXPECT_EQ(NFO::staleCleanupRetryDelay(5, oneShown), std::nullopt);
    EXPECT_EQ(NFO::staleCleanupRetryDelay(5, none), std::nullopt);
    // A negative attempt never gives a negative delay.
    EXPECT_EQ(NFO::staleCleanupRetryDelay(-1, none), 0.0);
    // The extreme values guard the arithmetic: the smallest must be clamped to 0 rather than
    // multiplied, and the largest must take the fixed 30.
    EXPECT_EQ(NFO::staleCleanupRetryDelay(std::numeric_limits<std::int64_t>::min(), none), 0.0);
    EXPECT_EQ(NFO::staleCleanupRetryDelay(std::numeric_limits<std::int64_t>::max(), hiddenOrUnknown), 30.0);
}

TEST(NativeFullscreenOwnership, StaleCleanupProbeWaitsOutUnreadableState) {
    using Set = std::set<std::uint64_t>;
    // The calls below share this one probe, so moving or removing one changes what the later ones
    // see.
    NFO::StaleCleanupProbe probe;
    EXPECT_TRUE(probe.shouldReadAX(Set{1}));
    EXPECT_FALSE(probe.allowsCleanup(std::nullopt, Set{1}, std::nullopt, 1, 100));  // time recorded
    EXPECT_EQ(probe.firstUnknownAt, 100.0);
    // These memberships have already been dealt with, so no further reading is requested for them.
    EXPECT_FALSE(probe.shouldReadAX(Set{1}));
    // Ten seconds have passed, but attempt 1 is the one that started the wait; a later attempt has
    // to confirm it.
    EXPECT_FALSE(probe.allowsCleanup(std::nullopt, Set{1}, std::nullopt, 1, 110));  // same attempt
    EXPECT_FALSE(probe.allowsCleanup(std::nullopt, Set{1}, std::nullopt, 2, 104.9));
    // The wait is 5 seconds and inclusive: 104.9 - 100 is too short, 105 - 100 is enough.
    EXPECT_TRUE(probe.allowsCleanup(std::nullopt, Set{1}, std::nullopt, 2, 105));

    // A change of memberships restarts the wait.
    EXPECT_FALSE(probe.allowsCleanup(std::nullopt, Set{1, 2}, std::nullopt, 3, 106));
    EXPECT_FALSE(probe.allowsCleanup(std::nullopt, Set{1, 2}, std::nullopt, 4, 110));
    EXPECT_TRUE(probe.allowsCleanup(std::nullopt, Set{1, 2}, std::nullopt, 4, 111));

    // A known reading decides at once and clears the wait.
    EXPECT_FALSE(probe.allowsCleanup(true, Set{1, 2}, std::nullopt, 5, 112));
    EXPECT_EQ(probe.firstUnknownAt, std::nullopt);
    EXPECT_TRUE(probe.allowsCleanup(false, Set{1, 2}, std::nullopt, 5, 112));
    EXPECT_EQ(probe.axFullscreen, false);

    // On a full-screen desktop, or without memberships: reset.
    EXPECT_FALSE(probe.allowsCleanup(false, Set{1, 2}, 9, 6, 113));
    EXPECT_EQ(probe, NFO::StaleCleanupProbe{});
    // Makes the probe differ from a fresh one again; otherwise the comparison after the call would
    // hold even if nothing had been reset.
    probe.memberships = {1};
    EXPECT_FALSE(probe.allowsCleanup(false, Set{}, std::nullopt, 6, 113));
    EXPECT_EQ(probe, NFO::StaleCleanupProbe{});
    probe.memberships = {1};
    EXPECT_FALSE(probe.allowsCleanup(false, std::nullopt, std::nullopt, 6, 113));
    EXPECT_EQ(probe, NFO::StaleCleanupProbe{});
}

TEST(HiddenAppWindows, KindCorrection) {
    using K = WindowAdmission::WindowKind;
    // Only auxiliary is open to correction. The flag turns it into standard, confirms it, or, when
    // unreadable, leaves the kind undecided. Other kinds pass through unchanged whatever the flag
    // says.
    EXPECT_EQ(HiddenAppWindows::kind(K::auxiliary, true), K::standard);
    EXPECT_EQ(HiddenAppWindows::kind(K::auxiliary, false), K::auxiliary);
    EXPECT_EQ(HiddenAppWindows::kind(K::auxiliary, std::nullopt), std::nullopt);
    EXPECT_EQ(HiddenAppWindows::kind(K::other, true), K::other);
    EXPECT_EQ(HiddenAppWindows::kind(K::standard, std::nullopt), K::standard);
    EXPECT_EQ(HiddenAppWindows::kind(std::nullopt, true), std::nullopt);
}

TEST(HiddenAppWindows, Candidates) {
    using R = HiddenAppWindows::Row;
    // The lower level is inclusive: row 5 at -20 is accepted, row 4 at -21 is not.
    const WindowLevels levels{-20, 8};
    // Keyed by process id, with true for a regular app and false for an accessory app. A process
    // without an entry, such as 30, is not hidden.
    const std::map<std::int32_t, bool> hidden{{10, true}, {20, false}};
    // The columns are window id, process id, layer, opacity and size. A missing opacity does not
    // disqualify a window, while 0.85 is just enough and 0.84 is not. Row 9, at 120 x 119, is too
    // small even for a regular app.
    const std::vector<R> rows{
        {1, 10, 0, std::nullopt, 150, 150},  // regular app, 150 x 150: accepted
        {2, 20, 0, std::nullopt, 150, 150},  // accessory app below 300 x 200: refused
        {3, 10, 1, std::nullopt, 500, 500},  // layer 1: refused
        {4, 10, -21, std::nullopt, 500, 500},  // below the backstop level
        {5, 20, -20, 0.85, 300, 200},       // accepted
        {6, 10, 0, 0.84, 500, 500},         // too faint
        {7, 30, 0, std::nullopt, 500, 500},  // not hidden
        {8, 10, 0, std::nullopt, 500, 500},  // already known
        {9, 10, 0, std::nullopt, 120, 119},
    };
    const auto result = HiddenAppWindows::candidates(rows, hidden, {8}, levels);
    EXPECT_EQ(result, (std::map<std::int32_t, std::set<std::uint32_t>>{{10, {1}}, {20, {5}}}));
    // Takes rows 3 and 4 alone, both refused for their layer. The result must be empty, so a
    // process without accepted windows gets no entry holding an empty set.
    EXPECT_TRUE(HiddenAppWindows::candidates(std::span(rows).subspan(2, 2), hidden, {}, levels).empty());
}

TEST(AppHideViewRestore, Offset) {
    using P = AppHideViewRestore::Position;
    // The offset moves by as much as an anchor window has moved. Window 9 comes first in the list
    // but has no remembered position, so window 1 becomes the anchor: 1000 + (150 - 100) = 1050.
    const std::map<std::uint32_t, double> remembered{{1, 100}, {2, 300}};
    const std::vector<P> now{{9, 0}, {1, 150}, {2, 320}};
    EXPECT_EQ(AppHideViewRestore::offset(1000, remembered, now, std::nullopt, std::nullopt), 1050);
    // Window 2 is preferred and takes over as anchor: 1000 + (320 - 300) = 1020.
    EXPECT_EQ(AppHideViewRestore::offset(1000, remembered, now, 2, std::nullopt), 1020);
    EXPECT_EQ(AppHideViewRestore::offset(1000, remembered, now, 9, std::nullopt), 1050);  // preferred unremembered
    // The same 1020 is cut to the upper end of the range, 1010.
    EXPECT_EQ(AppHideViewRestore::offset(1000, remembered, now, 2, AppHideViewRestore::ClosedRange{0, 1010}), 1010);
    // No anchor: the base, clamped.
    const std::vector<P> strangers{{7, 5}};
    EXPECT_EQ(AppHideViewRestore::offset(-50, remembered, strangers, 1, AppHideViewRestore::ClosedRange{0, 10}), 0);
    // Without an anchor or a range the base comes back untouched, even when negative.
    EXPECT_EQ(AppHideViewRestore::offset(-50, remembered, {}, std::nullopt, std::nullopt), -50);
}

TEST(AppHideViewRestore, SmallRules) {
    // nullopt as the second argument means no restriction, while a given set must contain the
    // process. The third set excludes and wins over both.
    EXPECT_TRUE(AppHideViewRestore::isEligiblePID(1, std::nullopt, {}));
    EXPECT_FALSE(AppHideViewRestore::isEligiblePID(1, std::nullopt, {1}));
    EXPECT_FALSE(AppHideViewRestore::isEligiblePID(1, std::set<std::int32_t>{2}, {}));
    EXPECT_TRUE(AppHideViewRestore::isEligiblePID(1, std::set<std::int32_t>{1}, {}));
    EXPECT_FALSE(AppHideViewRestore::isEligiblePID(1, std::set<std::int32_t>{1}, {1}));

    EXPECT_TRUE(AppHideViewRestore::retainsStripMembership(false, false, false));
    EXPECT_FALSE(AppHideViewRestore::retainsStripMembership(true, false, false));
    EXPECT_FALSE(AppHideViewRestore::retainsStripMembership(false, true, false));
    // The third flag overrides the first two, either of which is otherwise enough to lose the
    // membership.
    EXPECT_TRUE(AppHideViewRestore::retainsStripMembership(true, true, true));

    EXPECT_TRUE(AppHideViewRestore::fallbackFocusChanged(false, std::nullopt));
    EXPECT_TRUE(AppHideViewRestore::fallbackFocusChanged(true, false));
    // An unreadable comparison does not count as a change; only a definite false does, or the
    // first argument being false.
    EXPECT_FALSE(AppHideViewRestore::fallbackFocusChanged(true, std::nullopt));
    EXPECT_FALSE(AppHideViewRestore::fallbackFocusChanged(true, true));
}

TEST(AppHideViewRestore, AllowsFocusRestore) {
    using Pid = std::optional<std::int32_t>;
    // Process 5 is the one just unhidden, so the rows that put it in front ask whether the focus
    // came from the unhiding.
    const std::set<std::int32_t> unhidden{5};
    struct Row {
        const char* what;
        Pid front, target;
        bool interacted, showing;
        std::optional<bool> sameWindow;
        bool readFailed;
        bool expected;
    };
    // Interaction and a target that is not showing refuse before anything else. A failed read then
    // refuses if the front app was just unhidden. With the front app on target, only a definite
    // other window refuses, so the unknown one passes even for process 5. An unhidden app in front
    // that is not the target refuses, while some other app does not.
    const Row rows[] = {
        {"user interacted", 1, 1, true, true, true, false, false},
        {"target not showing", 1, 1, false, false, true, false, false},
        {"front unknown, target given", std::nullopt, 1, false, true, false, false, true},
        {"front unknown, no target, other window", std::nullopt, std::nullopt, false, true, false, false, false},
        {"front unknown, no target, unknown window", std::nullopt, std::nullopt, false, true, std::nullopt, false, true},
        {"read failed, front unhidden", 5, 5, false, true, true, true, false},
        {"read failed, front not unhidden", 1, 1, false, true, true, true, true},
        {"no target, front unhidden", 5, std::nullopt, false, true, true, false, false},
        {"no target, front elsewhere", 1, std::nullopt, false, true, true, false, true},
        {"front is target, other window", 1, 1, false, true, false, false, false},
        {"front is target, same window unknown", 5, 5, false, true, std::nullopt, false, true},
        {"front another unhidden app", 5, 1, false, true, true, false, false},
        {"front another app", 2, 1, false, true, false, false, true},
    };
    for (const auto& r : rows) {
        // Adds the row's label to a failure message, since the expectation alone would not tell
        // which row failed.
        SCOPED_TRACE(r.what);
        EXPECT_EQ(AppHideViewRestore::allowsFocusRestore(r.front, r.target, unhidden, r.interacted, r.showing,
                                                         r.sameWindow, r.readFailed),
                  r.expected);
    }
}

}  // namespace fullscreen_and_hidden_app_tests
