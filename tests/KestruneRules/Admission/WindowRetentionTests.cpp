/*
 * Pins the choices made for a window that has gone missing: keep, spare, strike or remove it,
 * grant a strike amnesty, retry a close, or pair it with a later window by process and frame
 * overlap. The functions under test take their clock readings and limits as arguments, so plain
 * numbers drive the cases and no test has to wait. Limits are tried at and just beside their edge,
 * and a value that is not a number has its own expected answer.
 */
#include "KestruneRules/Admission/WindowReincarnation.hpp"
#include "KestruneRules/Admission/WindowRetention.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace window_retention_tests {

using namespace kestrune;
using V = WindowRetention::Verdict;
using M = WindowRetention::SpaceMembership;

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Fields not named here keep their defaults, so a table row shows just the facts that set it
// apart.
WindowRetention::Evidence missing(M membership) {
    WindowRetention::Evidence e;
    e.spaceMembership = membership;
    return e;
}

TEST(WindowRetention, VerdictTable) {
    struct Row {
        const char* what;
        WindowRetention::Evidence e;
        std::int64_t strikes;
        double missingFor;
        V expected;
    };
    // The change runs on a fresh copy, so no row can affect another.
    auto with = [](M m, auto change) {
        auto e = missing(m);
        change(e);
        return e;
    };
    using E = WindowRetention::Evidence;
    // Rows often set a lower-ranking fact beside the deciding one to fix the order of the checks:
    // terminated wins even over a present space, and minimised only helps while it is live.
    const Row rows[] = {
        {"seen beats terminated", with(M::absent, [](E& e) { e.seenByAX = true; e.appTerminated = true; }), 9, 9, V::keep},
        {"terminated", with(M::present, [](E& e) { e.appTerminated = true; }), 0, 0, V::remove},
        {"live minimised, absent", with(M::absent, [](E& e) { e.minimized = e.minimizedIsLive = true; }), 0, 0, V::keep},
        {"dead minimised falls through", with(M::absent, [](E& e) { e.minimized = true; }), 0, 0, V::remove},
        {"present", missing(M::present), 5, 5, V::keep},
        {"absent, hidden", with(M::absent, [](E& e) { e.appHidden = true; }), 5, 5, V::spare},
        {"absent, readable: at once", missing(M::absent), 0, 0, V::remove},
        {"absent, unreadable, 0 strikes", with(M::absent, [](E& e) { e.appUnreadable = true; }), 0, 1, V::strike},
        {"absent, unreadable, 1 strike", with(M::absent, [](E& e) { e.appUnreadable = true; }), 1, 1, V::strike},
        {"absent, unreadable, 2 strikes", with(M::absent, [](E& e) { e.appUnreadable = true; }), 2, 1, V::remove},
        {"unknown, hidden", with(M::unknown, [](E& e) { e.appHidden = true; }), 9, 9, V::spare},
        {"unknown, unreadable", with(M::unknown, [](E& e) { e.appUnreadable = true; }), 9, 9, V::spare},
        {"unknown, 2 strikes, 0.5 s", missing(M::unknown), 2, 0.5, V::strike},
        {"unknown, 2 strikes, 1 s", missing(M::unknown), 2, 1, V::remove},
        {"unknown, NaN missing time", missing(M::unknown), 2, kNotANumber, V::strike},
        {"unknown, strikes at the top of the range", missing(M::unknown),
         std::numeric_limits<std::int64_t>::max(), 1, V::remove},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // All rows use limits of 3 strikes and 1 second. The strike being judged counts too: 2
        // earlier ones make 3 and remove the window, 1 makes only 2. Unknown membership also needs
        // the full second, which NaN never reaches. With the largest count, adding one would
        // overflow, yet the answer must still be remove.
        EXPECT_EQ(WindowRetention::verdict(r.e, r.strikes, r.missingFor, 3, 1), r.expected);
    }
}

TEST(WindowRetention, StrikeAmnesty) {
    EXPECT_TRUE(WindowRetention::needsStrikeAmnesty(100, std::nullopt, 3));
    // An absent time acts as infinitely long ago: that exceeds 3, but not infinity, and no
    // comparison with NaN holds.
    EXPECT_FALSE(WindowRetention::needsStrikeAmnesty(100, std::nullopt, kInf));
    EXPECT_FALSE(WindowRetention::needsStrikeAmnesty(100, std::nullopt, kNotANumber));
    // The gap must be larger than the limit: 100 - 97 is exactly 3 and fails, 100 - 96.5 passes.
    EXPECT_FALSE(WindowRetention::needsStrikeAmnesty(100, 97, 3));
    EXPECT_TRUE(WindowRetention::needsStrikeAmnesty(100, 96.5, 3));
}

// The deadline is the missing time, or the start if there is none, plus the given seconds plus
// 0.5, held between start + 2 and start + 4. A retry is due only before it, so the deadline itself
// already answers no.
TEST(WindowRetention, CloseRetryDeadlineIsClampedToTwoToFourSeconds) {
    // Missing time absent: 10 + 1 + 0.5 = 11.5, raised to 12.
    EXPECT_TRUE(WindowRetention::shouldRetryClose(11.9, 10, std::nullopt, 1));
    EXPECT_FALSE(WindowRetention::shouldRetryClose(12, 10, std::nullopt, 1));
    // Missing since 12 with 3 s: 15.5, lowered to 14.
    EXPECT_TRUE(WindowRetention::shouldRetryClose(13.9, 10, 12, 3));
    EXPECT_FALSE(WindowRetention::shouldRetryClose(14, 10, 12, 3));
    // In between, the computed deadline holds: 10 + 1 + 1.5 + 0.5 = 13.
    EXPECT_TRUE(WindowRetention::shouldRetryClose(12.9, 10, 11.5, 1));
    EXPECT_FALSE(WindowRetention::shouldRetryClose(13, 10, 11.5, 1));
    // A deadline that is not a number becomes start + 2.
    EXPECT_TRUE(WindowRetention::shouldRetryClose(11.9, 10, std::nullopt, kNotANumber));
    EXPECT_FALSE(WindowRetention::shouldRetryClose(12, 10, std::nullopt, kNotANumber));
}

TEST(WindowReincarnation, MatchIndex) {
    using C = WindowReincarnation::Candidate;
    const Rect frame{0, 0, 100, 100};
    // A frame without area has no share to compare, so it matches nothing, whatever the candidates
    // are.
    EXPECT_EQ(WindowReincarnation::matchIndex(1, Rect{0, 0, 0, 100}, std::vector<C>{{9, 1, frame}}, 0.9),
              std::nullopt);
    EXPECT_EQ(WindowReincarnation::matchIndex(1, Rect::null(), std::vector<C>{{9, 1, frame}}, 0.9), std::nullopt);

    // The result is a position in the list, not the candidate's first number: entry 0 belongs to
    // process 2, so the first match is at 1.
    const std::vector<C> twins{{7, 2, frame}, {8, 1, frame}, {9, 1, frame}};
    EXPECT_EQ(WindowReincarnation::matchIndex(1, frame, twins, 0.9), 1u);  // earlier of equals
    EXPECT_EQ(WindowReincarnation::matchIndex(3, frame, twins, 0.9), std::nullopt);  // no same process

    // Nine tenths inside the new frame but covering only half of it.
    const std::vector<C> half{{7, 1, Rect{0, 0, 50, 111.1}}};
    // The overlap is 50 x 100 = 5000. That is just over 0.9 of the candidate's 5555 but only 0.5
    // of the new frame's 10000, so a test against the candidate alone would wrongly accept it.
    EXPECT_EQ(WindowReincarnation::matchIndex(1, frame, half, 0.9), std::nullopt);

    // A later candidate wins only with a strictly larger overlap; absent and
    // empty frames are skipped.
    const std::vector<C> mixed{
        {1, 1, std::nullopt}, {2, 1, Rect{5, 5, 0, 0}}, {3, 1, Rect{0, 0, 95, 100}}, {4, 1, Rect{0, 0, 98, 100}},
        {5, 1, Rect{2, 0, 98, 100}}, {6, 1, Rect{200, 0, 100, 100}},
    };
    // The overlaps are 0.95, 0.98 and 0.98 for entries 2, 3 and 4; the tie goes to entry 3, and
    // skipped entries still count in the position.
    EXPECT_EQ(WindowReincarnation::matchIndex(1, frame, mixed, 0.9), 3u);
}

TEST(WindowReincarnation, DeferredShield) {
    EXPECT_TRUE(WindowReincarnation::deferredShieldActive(10, 14.9, 5));
    // The shield ends at exactly 10 + 5; a clock that is not a number gives no shield.
    EXPECT_FALSE(WindowReincarnation::deferredShieldActive(10, 15, 5));
    EXPECT_FALSE(WindowReincarnation::deferredShieldActive(10, kNotANumber, 5));
}

}  // namespace window_retention_tests
