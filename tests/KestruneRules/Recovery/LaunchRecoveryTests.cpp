/*
 * Checks the decisions around launching, recovering and handing windows back, each made by a
 * function that works on plain values. The launch part covers session and process identity,
 * admission, waiting, exit status and failure text. Its results depend on the verdict type of the
 * exit warning, whose own tests cover how readings become a verdict and how the verdict is worded.
 * The last part covers where hidden windows go and when an action counts as confirmed. Unknown
 * input is a case of its own throughout, separate from yes and no.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "KestruneRules/Recovery/ExitHandBackWarning.hpp"
#include "KestruneRules/Recovery/HiddenHandBack.hpp"
#include "KestruneRules/Recovery/LaunchRecovery.hpp"

namespace kestrune::launch_recovery_tests {

using LR = LaunchRecovery;
using W = ExitHandBackWarning;
// Every ordered comparison with NaN is false, so passing it shows which way a time limit falls
// when the time is unusable.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(LaunchRecovery, SessionTexts) {
    EXPECT_FALSE(LR::sessionKnown("A:?"));
    EXPECT_FALSE(LR::sessionKnown("?"));
    EXPECT_TRUE(LR::sessionKnown("A:??"));
    EXPECT_TRUE(LR::sessionKnown(""));
    EXPECT_TRUE(LR::sessionKnown("A::B"));
    EXPECT_EQ(LR::sessionMatches("A:?", "A:?"), std::nullopt);
    EXPECT_EQ(LR::sessionMatches("A:B", "?:B"), std::nullopt);
    EXPECT_EQ(LR::sessionMatches("A:B", "A:B"), true);
    EXPECT_EQ(LR::sessionMatches("A:B", "A:C"), false);
}

// Two stamps settle the identity on their own, even against equal dates. If either stamp is
// missing, both dates are needed and must be equal to the microsecond; without a complete pair the
// answer stays open.
TEST(LaunchRecovery, ProcessIdentityAndRecordDisposition) {
    const ProcessStamp s1{10, 1};
    const ProcessStamp s2{10, 2};
    const LR::Date d{std::chrono::seconds(500)};
    EXPECT_EQ(LR::processMatches(s1, s2, d, d), false);
    EXPECT_EQ(LR::processMatches(s1, s1, std::nullopt, std::nullopt), true);
    EXPECT_EQ(LR::processMatches(s1, std::nullopt, d, d), true);
    EXPECT_EQ(LR::processMatches(std::nullopt, s1, d, d + std::chrono::microseconds(1)), false);
    EXPECT_EQ(LR::processMatches(s1, std::nullopt, d, std::nullopt), std::nullopt);

    const std::optional<bool> T = true, F = false, A = std::nullopt;
    // One definite no makes a record gone, even if the other answers are unknown. Live needs three
    // definite yes answers, so a single unknown among them leaves it undecided.
    EXPECT_EQ(LR::recordDisposition(T, A, T), LR::RecordDisposition::unknown);
    EXPECT_EQ(LR::recordDisposition(A, F, A), LR::RecordDisposition::gone);
    EXPECT_EQ(LR::recordDisposition(T, T, T), LR::RecordDisposition::live);
    EXPECT_EQ(LR::recordDisposition(T, T, F), LR::RecordDisposition::gone);
}

// A false first flag admits at once, whatever the time. Otherwise a true second flag terminates
// immediately, and a false one waits until the limit: 4.99 still waits, exactly 5.0 terminates,
// and NaN never reaches the limit.
TEST(LaunchRecovery, AdmissionAndWaiting) {
    EXPECT_EQ(LR::admission(false, true, 99), LR::Admission::admit);
    EXPECT_EQ(LR::admission(true, true, 0), LR::Admission::terminate);
    EXPECT_EQ(LR::admission(true, false, 4.99), LR::Admission::wait);
    EXPECT_EQ(LR::admission(true, false, 5.0), LR::Admission::terminate);
    EXPECT_EQ(LR::admission(true, false, nan), LR::Admission::wait);

    // (other instance, hosts, floats, attempts, trusted, before deadline)
    EXPECT_FALSE(LR::shouldWaitForRecovery(false, true, false, 5, true, true));
    EXPECT_TRUE(LR::shouldWaitForRecovery(false, true, false, 4, true, true));
    EXPECT_FALSE(LR::shouldWaitForRecovery(false, true, false, 4, false, true));
    EXPECT_TRUE(LR::shouldWaitForRecovery(false, false, true, 99, false, true));
    EXPECT_FALSE(LR::shouldWaitForRecovery(false, false, true, 0, true, false));
    EXPECT_FALSE(LR::shouldWaitForRecovery(true, false, true, 0, true, true));
    EXPECT_FALSE(LR::shouldWaitForRecovery(false, false, false, 0, true, true));
}

// Success needs both good flags and a Clear verdict. Unknown counts as failure just like Stuck, so
// unreadable windows are never reported as recovered.
TEST(LaunchRecovery, ExitStatusAndFailureText) {
    const W::Verdict stuck2 = W::Stuck{{{"A", std::nullopt}, {"B", "b"}}};
    EXPECT_EQ(LR::recoveryExitStatus(false, false, false, true, true, true, W::Clear{}), 0);
    EXPECT_EQ(LR::recoveryExitStatus(false, false, false, true, true, true, W::Unknown{}), 1);
    EXPECT_EQ(LR::recoveryExitStatus(false, false, false, true, true, true, stuck2), 1);
    EXPECT_EQ(LR::recoveryExitStatus(true, false, false, true, true, true, W::Clear{}), 1);
    EXPECT_EQ(LR::recoveryExitStatus(false, false, false, true, false, true, W::Clear{}), 1);

    // No text means success. Otherwise the parts follow a single prefix in a fixed order,
    // separated by semicolons.
    EXPECT_EQ(LR::recoverFailure(true, true, true, true, true, W::Clear{}), std::nullopt);
    EXPECT_EQ(LR::recoverFailure(true, true, true, true, true, W::Unknown{}),
              "recovery unconfirmed: hosted windows could not be read");
    // The count comes from the verdict, so two stuck windows give "2 window(s)" although the first
    // flag reports success.
    EXPECT_EQ(LR::recoverFailure(true, false, true, true, true, stuck2),
              "recovery unconfirmed: 2 window(s) still hosted; the float Space was not removed");
    // With a Clear verdict, the false first flag supplies the hosted-window part itself, and each
    // further false flag adds its own.
    EXPECT_EQ(LR::recoverFailure(false, false, false, false, false, W::Clear{}),
              "recovery unconfirmed: a hosted window was not released; the float Space was not removed; "
              "Limelight brightness was not reset; a snoozed window was not restored; a window frame is "
              "unconfirmed: a window on a Desktop that is not showing cannot be read, so visit each Desktop, or "
              "quit Kestrune and rerun `kestrune recover`");
}

TEST(LaunchRecovery, HandBackHelpers) {
    // The primary is moved to the front and its duplicates collapse, while the others keep their
    // order. A primary that is not in the list is not added.
    EXPECT_EQ(LR::primaryFirst({3, 7, 5, 7}, 7), (std::vector<uint32_t>{7, 3, 5}));
    EXPECT_EQ(LR::primaryFirst({3, 5}, 7), (std::vector<uint32_t>{3, 5}));
    EXPECT_EQ(LR::primaryFirst({3, 5}, std::nullopt), (std::vector<uint32_t>{3, 5}));

    // The first list wins whenever it has an entry. The fallback list is used only if the flag
    // allows it, and then its first entry counts: 9 out of 9, 8.
    EXPECT_EQ(LR::companionHome({4, 5}, std::vector<uint64_t>{9}, true), 4u);
    EXPECT_EQ(LR::companionHome({}, std::vector<uint64_t>{9, 8}, true), 9u);
    EXPECT_EQ(LR::companionHome({}, std::vector<uint64_t>{9}, false), std::nullopt);
    EXPECT_EQ(LR::companionHome({}, std::vector<uint64_t>{}, true), std::nullopt);

    // A single frame left over is enough to deny recovery, so the count must be exactly zero.
    EXPECT_TRUE(LR::framesRecoveredWithoutAccessibility(true, 0));
    EXPECT_FALSE(LR::framesRecoveredWithoutAccessibility(true, 1));
    EXPECT_FALSE(LR::framesRecoveredWithoutAccessibility(false, 0));
    EXPECT_TRUE(LR::handBackComplete(true, true, 0, 0, true));
    EXPECT_FALSE(LR::handBackComplete(true, true, 0, 1, true));
    EXPECT_FALSE(LR::handBackComplete(true, true, 0, 0, false));

    // A warning needs both a value in the first argument and a Stuck verdict. Unknown alone does
    // not show one.
    EXPECT_TRUE(LR::shouldShowStuckWarning(123, W::Stuck{{{"A", std::nullopt}}}));
    EXPECT_FALSE(LR::shouldShowStuckWarning(std::nullopt, W::Stuck{{{"A", std::nullopt}}}));
    EXPECT_FALSE(LR::shouldShowStuckWarning(123, W::Unknown{}));
}

// Found windows outrank a failed reading, so what is known to be stuck is still reported. A found
// entry without a list is Unknown, whereas an empty list, an absent entry or no readings at all
// give Clear.
TEST(ExitHandBackWarning, Verdicts) {
    const W::Window a{"A", std::nullopt};
    const W::Window b{"B", "b"};
    EXPECT_EQ(W::verdict({W::Absent{}, W::Found{std::vector<W::Window>{}}}), W::Verdict(W::Clear{}));
    EXPECT_EQ(W::verdict({W::Failed{}, W::Found{std::vector{a, b}}}), W::Verdict(W::Stuck{{a, b}}));
    EXPECT_EQ(W::verdict({W::Found{std::nullopt}}), W::Verdict(W::Unknown{}));
    EXPECT_EQ(W::verdict({}), W::Verdict(W::Clear{}));
}

TEST(ExitHandBackWarning, Copy) {
    const std::string body =
        "They stay hidden until Kestrune runs again. Open Kestrune once to restore them \xE2\x80\x94 you can quit it "
        "right after.";
    // With one window below the limit of 5, the title uses the singular and the "more" line stays
    // empty.
    const W::Copy one = W::copy({{"Notes", "Shopping"}}, 5);
    EXPECT_EQ(one, (W::Copy{"Kestrune couldn't bring back 1 window", body, {"Notes \xE2\x80\x94 Shopping"}, {}}));

    // The first three show when a row is just the application name: the title repeats it, is empty
    // or is missing. Seven windows at a limit of 5 leave "and 2 more", while the title still
    // counts all seven.
    std::vector<W::Window> seven = {{"Mail", "Mail"}, {"Notes", ""}, {"Term", std::nullopt}, {"A", "x"},
                                    {"B", "y"},       {"C", "z"},    {"D", "w"}};
    const W::Copy many = W::copy(seven, 5);
    EXPECT_EQ(many.title, "Kestrune couldn't bring back 7 windows");
    EXPECT_EQ(many.rows, (std::vector<std::string>{"Mail", "Notes", "Term", "A \xE2\x80\x94 x", "B \xE2\x80\x94 y"}));
    EXPECT_EQ(many.more, "and 2 more");

    const W::Copy none = W::copy(seven, 0);
    EXPECT_TRUE(none.rows.empty());
    EXPECT_EQ(none.more, "and 7 more");
    // A negative limit acts like zero and must not reach the row arithmetic as a huge unsigned
    // count.
    EXPECT_EQ(W::copy(seven, -3), none);
    EXPECT_EQ(W::copy({}, 5).title, "Kestrune couldn't bring back 0 windows");

    // Reaching the limit exactly dismisses the warning, and a true first flag does so at once. NaN
    // leaves it open.
    EXPECT_TRUE(W::shouldDismiss(false, 10, 10));
    EXPECT_FALSE(W::shouldDismiss(false, 9.9, 10));
    EXPECT_TRUE(W::shouldDismiss(true, 0, 10));
    EXPECT_FALSE(W::shouldDismiss(false, nan, 10));
}

// The home desktop must be in the list in every case. A fullscreen window then goes home
// regardless of the current desktop. Otherwise the current desktop must be known and listed: if it
// differs from home, home is chosen, and if it is home, another desktop is taken. So home 1 with
// current 1 gives 2 out of 1, 2, but stays 1 when that is the only desktop.
TEST(HiddenHandBack, Destinations) {
    using D = std::vector<uint64_t>;
    const struct {
        uint64_t home;
        D desktops;
        std::optional<uint64_t> current;
        bool fullscreen;
        std::optional<uint64_t> expected;
    } cases[] = {
        {1, {1, 2}, std::nullopt, false, std::nullopt}, {1, {1, 2}, 3, true, 1}, {1, {1, 2}, 1, false, 2},
        {1, {1, 2}, 2, false, 1},  {1, {1}, 1, false, 1}, {1, {1, 2}, 3, false, std::nullopt},
        {4, {1, 2}, 1, false, std::nullopt}, {4, {1, 2}, 1, true, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HiddenHandBack::destination(c.home, c.desktops, c.current, c.fullscreen), c.expected)
            << c.home << " current " << c.current.value_or(0);
    }
}

// The first four checks after the maps lead from a plain skip to a rehost without a second map, a
// cycle when both maps agree, and a rehost despite differing maps. The fifth shows that differing
// maps with the other two flags swapped are skipped.
TEST(HiddenHandBack, UnhideActionsSiblingsDockAndOrdering) {
    using A = HiddenHandBack::UnhideAction;
    const std::map<std::string, uint64_t> planned{{"X", 1}};
    const std::map<std::string, uint64_t> other{{"X", 2}};
    EXPECT_EQ(HiddenHandBack::unhideAction(false, true, true, planned, std::nullopt), A::skip);
    EXPECT_EQ(HiddenHandBack::unhideAction(true, false, false, planned, std::nullopt), A::rehost);
    EXPECT_EQ(HiddenHandBack::unhideAction(true, true, false, planned, planned), A::cycle);
    EXPECT_EQ(HiddenHandBack::unhideAction(true, false, true, planned, other), A::rehost);
    EXPECT_EQ(HiddenHandBack::unhideAction(true, true, false, planned, other), A::skip);

    using S = HiddenHandBack::SiblingSelection;
    // Exactly one candidate is staged; two are ambiguous. A true flag skips even with three
    // candidates, and an unknown flag prevents staging although the count is one.
    EXPECT_EQ(HiddenHandBack::siblingSelection(0, false), S::skip);
    EXPECT_EQ(HiddenHandBack::siblingSelection(3, true), S::skip);
    EXPECT_EQ(HiddenHandBack::siblingSelection(1, false), S::stage);
    EXPECT_EQ(HiddenHandBack::siblingSelection(2, false), S::unresolved);
    EXPECT_EQ(HiddenHandBack::siblingSelection(1, std::nullopt), S::unresolved);

    int reads = 0;
    // The focused process is passed as a callback, so it can be counted and is read only when the
    // first flag permits it.
    const auto focused = [&reads]() -> std::optional<int32_t> {
        ++reads;
        return 42;
    };
    EXPECT_FALSE(HiddenHandBack::shouldYieldToDock(false, 42, focused));
    EXPECT_EQ(reads, 0) << "not read while tiling runs";
    EXPECT_TRUE(HiddenHandBack::shouldYieldToDock(true, 42, focused));
    EXPECT_FALSE(HiddenHandBack::shouldYieldToDock(true, 7, focused));
    EXPECT_FALSE(HiddenHandBack::shouldYieldToDock(true, 42, [] { return std::optional<int32_t>(); }));
    // Only the two calls that passed the counting callback after the first check add to this; the
    // one in between uses its own.
    EXPECT_EQ(reads, 2);

    // With a true first argument, window 5 must be gone from the set; with a false one it must be
    // present. A set that could not be read confirms nothing, while an empty request against an
    // empty set is confirmed.
    EXPECT_FALSE(HiddenHandBack::orderingConfirmed(true, {5}, std::set<uint32_t>{5, 6}));
    EXPECT_TRUE(HiddenHandBack::orderingConfirmed(false, {5}, std::set<uint32_t>{5, 6}));
    EXPECT_TRUE(HiddenHandBack::orderingConfirmed(true, {5}, std::set<uint32_t>{}));
    EXPECT_TRUE(HiddenHandBack::orderingConfirmed(false, {}, std::set<uint32_t>{}));
    EXPECT_FALSE(HiddenHandBack::orderingConfirmed(false, {5}, std::nullopt));
}

}  // namespace kestrune::launch_recovery_tests
