/*
 * Tests three pure decisions by calling them with plain values: whether a focus change or a frame
 * change is an echo of an earlier write, and whether a focused window qualifies for a desktop copy
 * and how that copy is revoked. The limits are probed from both sides. Tables cover the checks
 * whose order matters, and unreadable input is passed as nullopt or NaN to show that it is not
 * taken for a match.
 */
#include "KestruneRules/Admission/FocusEcho.hpp"
#include "KestruneRules/Admission/FocusedDesktopCopy.hpp"
#include "KestruneRules/Admission/FrameEcho.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace echo_and_desktop_copy_tests {

using namespace kestrune;

TEST(FocusEcho, ClassifyAtAndBeforeUntil) {
    using C = FocusEcho::Classification;
    // Both ids have to match for echoOf. With 11 instead of 10 but the same 100 the result is
    // lateEcho, and with 200 it is external whatever the first id.
    const FocusEchoStamp stamp{10, 100, 5.0};
    EXPECT_EQ(FocusEcho::classify(stamp, 4.99, 10, 100), C::echoOf);
    // The end time is exclusive: 4.99 still counts, 5.0 no longer does.
    EXPECT_EQ(FocusEcho::classify(stamp, 5.0, 10, 100), C::external);
    EXPECT_EQ(FocusEcho::classify(stamp, 4.99, 11, 100), C::lateEcho);
    EXPECT_EQ(FocusEcho::classify(stamp, 4.99, 11, 200), C::external);
    EXPECT_EQ(FocusEcho::classify(std::nullopt, 0, 10, 100), C::external);
    // Comparisons with NaN are false, so "now is before the end" fails and the change is treated
    // as external.
    EXPECT_EQ(FocusEcho::classify(stamp, std::numeric_limits<double>::quiet_NaN(), 10, 100), C::external);

    // Asks only about the second id, under the same exclusive time limit.
    EXPECT_TRUE(FocusEcho::isAppEcho(stamp, 4.99, 100));
    EXPECT_FALSE(FocusEcho::isAppEcho(stamp, 5.0, 100));
    EXPECT_FALSE(FocusEcho::isAppEcho(stamp, 4.99, 200));
    EXPECT_FALSE(FocusEcho::isAppEcho(std::nullopt, 0, 100));
}

TEST(FrameEcho, WithinToleranceInEveryField) {
    const Rect written{100, 100, 400, 300};
    // Every field is off by exactly the tolerance of 1, in both directions, so the limit is
    // inclusive; 1.01 in one field is already too much.
    EXPECT_TRUE(FrameEcho::isEcho(Rect{101, 99, 401, 299}, written, 1));
    EXPECT_FALSE(FrameEcho::isEcho(Rect{101.01, 100, 400, 300}, written, 1));
    EXPECT_FALSE(FrameEcho::isEcho(Rect{100, 100, 400, 301.01}, written, 1));
    EXPECT_FALSE(FrameEcho::isEcho(written, std::nullopt, 1));
    // Compared in standardised form.
    EXPECT_TRUE(FrameEcho::isEcho(Rect{500, 400, -400, -300}, written, 1));
}

// Passes every check as it stands, so a test that changes one field knows which change caused the
// refusal.
FocusedDesktopCopy::Candidate eligibleCandidate() {
    FocusedDesktopCopy::Candidate c;
    c.windowID = 7;
    c.focusedID = 7;
    c.native = Rect{100, 100, 400, 300};
    c.presented = Rect{100, 100, 400, 300};
    c.visible = Rect{0, 0, 1000, 800};
    c.admitted = true;
    c.sessionActive = true;
    return c;
}

TEST(FocusedDesktopCopy, IneligibilityReasonsInOrder) {
    using C = FocusedDesktopCopy::Candidate;
    // Each row adds one more fault to the previous row's, so a reason shows only
    // while every earlier check passes: reading the table bottom-up gives the order.
    struct Row {
        void (*apply)(C&);
        const char* reason;
    };
    // The deltas are presented minus native: 399 - 400 = -1.0, then 103 - 100 = 3.0 and 97.5 - 100
    // = -2.5. The size is still wrong in the second row, which shows that the origin is checked
    // first.
    const Row rows[] = {
        {[](C& c) { c.presented.size.width = 399; }, "size mismatch dw=-1.0 dh=0.0"},
        {[](C& c) { c.presented.origin = {103, 97.5}; }, "origin mismatch dx=3.0 dy=-2.5"},
        {[](C& c) { c.sessionActive = false; }, "session inactive"},
        {[](C& c) { c.overview = true; }, "overview"},
        {[](C& c) { c.dragging = true; }, "dragging"},
        {[](C& c) { c.gliding = true; }, "gliding"},
        {[](C& c) { c.stackHidden = true; }, "stack hidden"},
        {[](C& c) { c.stackChild = true; }, "stack child"},
        {[](C& c) { c.resizeHeld = true; }, "resize held"},
        {[](C& c) { c.retained = true; }, "retained"},
        {[](C& c) { c.nativeHandoff = true; }, "native handoff"},
        {[](C& c) { c.hidden = true; }, "hidden"},
        {[](C& c) { c.admitted = false; }, "not admitted"},
        {[](C& c) { c.focusedID = 8; }, "not focused"},
    };
    C c = eligibleCandidate();
    c.presented = Rect{-10, 100, 400, 300};  // the last check: not fully visible
    // Keeps both frames equal so that the mismatch checks pass. The left edge at -10 lies outside
    // the visible area starting at 0.
    c.native = c.presented;
    EXPECT_EQ(FocusedDesktopCopy::ineligibleReason(c), "not fully visible");
    c.native = Rect{100, 100, 400, 300};
    c.presented = c.native;
    for (const auto& row : rows) {
        // Faults pile up because c is not reset between rows. A new check has to be inserted at
        // its place in the table, or the rows after it will report the wrong reason.
        row.apply(c);
        EXPECT_EQ(FocusedDesktopCopy::ineligibleReason(c), row.reason);
        EXPECT_FALSE(FocusedDesktopCopy::eligible(c));
    }
    // No focused window at all gives the same reason as a different one.
    c.focusedID.reset();
    EXPECT_EQ(FocusedDesktopCopy::ineligibleReason(c), "not focused");
}

TEST(FocusedDesktopCopy, SmallOffsetsAreEligible) {
    auto c = eligibleCandidate();
    c.presented = Rect{102, 100, 399.6, 300};  // 2 points off and 0.4 point smaller
    EXPECT_EQ(FocusedDesktopCopy::ineligibleReason(c), std::nullopt);
    EXPECT_TRUE(FocusedDesktopCopy::eligible(c));
    // A frame that is not a number never matches.
    c.native.origin.x = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(FocusedDesktopCopy::ineligibleReason(c), "origin mismatch dx=nan dy=0.0");
}

TEST(FocusedDesktopCopy, RevokePlans) {
    using M = FocusedDesktopCopy::Membership;
    using P = FocusedDesktopCopy::RevokePlan;
    struct Row {
        std::optional<std::vector<M>> membership;
        std::optional<bool> listed, identity;
        bool pending;
        P expected;
    };
    const std::vector<M> containerHome{M::container, M::home};
    // A lost identity or listing clears the copy. An unreadable listing is tolerated while the
    // identity holds, but both unreadable give unknown, as does an unknown entry among the
    // memberships. With home present, a further desktop leads to unhostHome. Without home, pending
    // decides for a lone container or an empty list.
    const Row rows[] = {
        {std::nullopt, true, true, false, P::unknown},
        {containerHome, false, true, false, P::clear},
        {containerHome, true, false, false, P::clear},
        {containerHome, std::nullopt, std::nullopt, false, P::unknown},
        {containerHome, std::nullopt, true, false, P::makeExclusive},
        {containerHome, true, true, false, P::makeExclusive},
        {std::vector<M>{M::container, M::home, M::fullscreen}, true, true, false, P::unhostHome},
        {std::vector<M>{M::container, M::home, M::otherUserDesktop}, true, true, false, P::unhostHome},
        {std::vector<M>{M::container, M::fullscreen}, true, true, true, P::clear},
        {std::vector<M>{M::container}, true, true, false, P::clear},
        {std::vector<M>{M::container}, true, true, true, P::makeExclusive},
        {std::vector<M>{}, true, true, true, P::makeExclusive},
        {std::vector<M>{}, true, true, false, P::clear},
        {std::vector<M>{M::container, M::home, M::unknown}, true, true, false, P::unknown},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto& r = rows[i];
        // nullopt (memberships unreadable) and an empty list are different inputs with different
        // plans, so the conversion to a span must not merge them. The span borrows from rows,
        // which outlives the call.
        std::optional<std::span<const M>> m;
        if (r.membership) m = *r.membership;
        EXPECT_EQ(FocusedDesktopCopy::revokePlan(m, r.listed, r.identity, r.pending), r.expected) << "row " << i;
    }
}

}  // namespace echo_and_desktop_copy_tests
