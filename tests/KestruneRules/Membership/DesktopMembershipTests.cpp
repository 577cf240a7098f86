/*
 * Checks the rules that tie windows to spaces, spaces to displays, and desktops to their numbers.
 * HostMembershipCache is the stateful part: isExclusive calls the supplied read on a miss and
 * keeps an entry if the answer is exactly the requested space, while isConfirmed judges the stored
 * entry by its age. The binning, ownership and list functions work on tables passed in, and
 * missing data leads to an empty or unknown answer where nothing can be concluded. Times are plain
 * numbers from the caller, so no test waits on a clock.
 */
#include "KestruneRules/Membership/DesktopList.hpp"
#include "KestruneRules/Membership/DesktopOwnership.hpp"
#include "KestruneRules/Membership/HostMembershipCache.hpp"
#include "KestruneRules/Membership/SpaceBinning.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace desktop_membership_tests {

using namespace kestrune;
using Spaces = HostMembershipCache::SpaceList;

// A read that counts its calls and answers what it was given.
struct CountingRead {
    Spaces answer;
    // Tells a hit from a miss, since isExclusive can return true for both.
    int calls = 0;
    Spaces operator()() {
        ++calls;
        return answer;
    }
};

TEST(HostMembershipCache, ReadsOnlyOnAMiss) {
    HostMembershipCache cache;
    CountingRead read{std::vector<std::uint64_t>{5}};
    // std::ref makes the call land on this very object. A copied callable would count in the copy
    // and leave read.calls at 0.
    EXPECT_TRUE(cache.isExclusive(1, 5, 10, std::ref(read)));
    EXPECT_EQ(read.calls, 1);
    // A hit answers without reading, however old the entry.
    EXPECT_TRUE(cache.isExclusive(1, 5, 1e9, std::ref(read)));
    EXPECT_EQ(read.calls, 1);

    // An entry for another space reads again; exactly the new space replaces it.
    CountingRead moved{std::vector<std::uint64_t>{6}};
    EXPECT_TRUE(cache.isExclusive(1, 6, 20, std::ref(moved)));
    EXPECT_EQ(moved.calls, 1);
    // The entry now says space 6 as of time 20, and the earlier answer for space 5 is gone: a
    // window has one entry, not one for each space.
    EXPECT_TRUE(cache.isConfirmed(1, 6, 20, 10));
    EXPECT_FALSE(cache.isConfirmed(1, 5, 20, 10));
}

TEST(HostMembershipCache, AnyOtherOutcomeRemovesTheEntry) {
    const Spaces outcomes[] = {
        std::nullopt,                       // failed read
        std::vector<std::uint64_t>{},       // no space
        std::vector<std::uint64_t>{5, 5},   // the same space twice
        std::vector<std::uint64_t>{5, 6},   // several spaces
        std::vector<std::uint64_t>{6},      // another space
    };
    for (const auto& outcome : outcomes) {
        HostMembershipCache cache;
        // Seeds a confirmed entry so that its removal can be observed. Without the assertion, a
        // failed seed would make the later checks pass for the wrong reason.
        cache.observe(1, 5, 0, std::vector<std::uint64_t>{5});
        ASSERT_TRUE(cache.isConfirmed(1, 5, 0, 10));
        CountingRead read{outcome};
        // Asking for 7 misses the entry for 5. None of the outcomes is exactly {7}, so the answer
        // is false, and the old entry is erased rather than kept.
        EXPECT_FALSE(cache.isExclusive(1, 7, 1, std::ref(read)));  // miss: reads once
        EXPECT_EQ(read.calls, 1);
        EXPECT_EQ(cache, HostMembershipCache());

        // The miss emptied the cache, so it is seeded again before the same outcomes go through
        // observe directly.
        cache.observe(1, 5, 0, std::vector<std::uint64_t>{5});
        EXPECT_EQ(cache.observe(1, 5, 1, outcome), outcome);  // handed back unchanged
        EXPECT_FALSE(cache.isConfirmed(1, 5, 1, 10));
    }
}

TEST(HostMembershipCache, ConfirmationAgeIsStrictlyBelowTheTimeToLive) {
    HostMembershipCache cache;
    cache.observe(1, 5, 100, std::vector<std::uint64_t>{5});
    // An entry from 100 has age 9.99 here and passes. At 110 the age equals the limit of 10 and
    // fails.
    EXPECT_TRUE(cache.isConfirmed(1, 5, 109.99, 10));
    EXPECT_FALSE(cache.isConfirmed(1, 5, 110, 10));
    // A time before the entry gives 50 - 100 = -50, which is still below 10 and confirms.
    EXPECT_TRUE(cache.isConfirmed(1, 5, 50, 10));  // negative age
    // A comparison with NaN is false, so testing for age below the limit denies confirmation.
    // Testing for age at or above the limit and negating it would wrongly confirm.
    EXPECT_FALSE(cache.isConfirmed(1, 5, std::numeric_limits<double>::quiet_NaN(), 10));
    EXPECT_FALSE(cache.isConfirmed(2, 5, 100, 10));

    cache.observe(2, 5, 100, std::vector<std::uint64_t>{5});
    cache.forget(1);
    EXPECT_FALSE(cache.isConfirmed(1, 5, 100, 10));
    EXPECT_TRUE(cache.isConfirmed(2, 5, 100, 10));
    cache.forgetAll();
    EXPECT_EQ(cache, HostMembershipCache());
}

TEST(SpaceBinning, BinPrefersHomeDisplayAndItsCurrentDesktop) {
    using Bin = SpaceBinning::Bin;
    // Maps a space ID to a display index and a desktop index on that display. 98 and 99 are absent
    // on purpose, to act as spaces without a bin.
    const std::map<std::uint64_t, Bin> bins{
        {10, {0, 0}}, {11, {0, 1}}, {20, {1, 0}}, {21, {1, 1}},
    };
    struct Row {
        const char* what;
        // A fallback, used when no mapped space has a bin.
        std::optional<std::uint64_t> hosted;
        // Order matters: {20, 11, 10} with home 0 picks 11, the first one on the home display,
        // although 10 has the lower desktop index.
        std::vector<std::uint64_t> mapped;
        std::int64_t home;
        // Takes effect when the window is mapped to this space as well. 99 is not in its row's
        // list, so the choice falls to the first home desktop.
        std::optional<std::uint64_t> homeCurrent;
        std::optional<Bin> expected;
    };
    const Row rows[] = {
        {"home current beats earlier home desktop", std::nullopt, {10, 11}, 0, 11, Bin{0, 1}},
        {"first home desktop beats other display", std::nullopt, {20, 11, 10}, 0, 99, Bin{0, 1}},
        {"no home current: first home desktop", std::nullopt, {11, 10}, 0, std::nullopt, Bin{0, 1}},
        {"no home desktop: first of any", std::nullopt, {99, 21, 20}, 0, 10, Bin{1, 1}},
        {"unbinned mapped spaces use the hosted space", 20, {98, 99}, 0, std::nullopt, Bin{1, 0}},
        {"hosted space ignored when something is binned", 20, {10}, 0, std::nullopt, Bin{0, 0}},
        {"hosted space without a bin", 98, {}, 0, std::nullopt, std::nullopt},
        {"nothing at all", std::nullopt, {}, 0, std::nullopt, std::nullopt},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(SpaceBinning::bin(r.hosted, r.mapped, bins, r.home, r.homeCurrent), r.expected);
    }
}

TEST(SpaceBinning, MembershipTrust) {
    using P = SpaceBinning::MembershipPair;
    // A count of zero or less is not trusted. A positive count with no pairs to compare is.
    EXPECT_FALSE(SpaceBinning::membershipTrusted(0, {}));
    EXPECT_FALSE(SpaceBinning::membershipTrusted(-3, {}));
    EXPECT_TRUE(SpaceBinning::membershipTrusted(1, {}));
    // A pair whose second list is empty is no evidence either way, so these two pairs do not break
    // trust.
    const std::vector<P> emptyPlaced{{{1, 2}, {}}, {{3}, {}}};
    EXPECT_TRUE(SpaceBinning::membershipTrusted(3, emptyPlaced));
    // {3} against {4} is the one pair that can be compared, and it shares nothing, so trust fails.
    // In the next set {3} and {3, 4} overlap, which is enough even though {1, 2} and {5} do not.
    const std::vector<P> disjoint{{{1, 2}, {}}, {{3}, {4}}};
    EXPECT_FALSE(SpaceBinning::membershipTrusted(3, disjoint));
    const std::vector<P> oneAgrees{{{1, 2}, {5}}, {{3}, {3, 4}}};
    EXPECT_TRUE(SpaceBinning::membershipTrusted(3, oneAgrees));
}

TEST(SpaceBinning, SupplementEligibility) {
    const WindowLevels levels{-20, 8};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Levels 0 and -20 pass, while 1 and -21, one step outside them, fail. The optional second
    // value may be absent or as small as 0.01, but not 0.0.
    EXPECT_TRUE(SpaceBinning::supplementEligible(0, std::nullopt, 40, 40, 40, levels));
    EXPECT_TRUE(SpaceBinning::supplementEligible(-20, 0.01, 40, 40, 40, levels));
    EXPECT_FALSE(SpaceBinning::supplementEligible(1, std::nullopt, 40, 40, 40, levels));
    EXPECT_FALSE(SpaceBinning::supplementEligible(-21, std::nullopt, 40, 40, 40, levels));
    EXPECT_FALSE(SpaceBinning::supplementEligible(0, 0.0, 40, 40, 40, levels));
    // 40 passes and 39.9 does not, so the bound is inclusive. NaN must fail too, which a >= test
    // gives, while rejecting on < would let it through.
    EXPECT_FALSE(SpaceBinning::supplementEligible(0, std::nullopt, 39.9, 40, 40, levels));
    EXPECT_FALSE(SpaceBinning::supplementEligible(0, std::nullopt, nan, 40, 40, levels));
    EXPECT_FALSE(SpaceBinning::supplementEligible(0, std::nullopt, 40, 40, nan, levels));
}

TEST(DesktopOwnership, Resolve) {
    using D = DesktopOwnership::DisplayDesktops;
    // Space 2 is listed under both displays, so the preferred display breaks the tie, and without
    // one the first in the list wins.
    const std::vector<D> full{{"A", {1, 2}}, {"B", {2, 3}}};
    EXPECT_EQ(DesktopOwnership::resolve(2, full, std::nullopt), DesktopOwnership::owned("A"));
    EXPECT_EQ(DesktopOwnership::resolve(2, full, "B"), DesktopOwnership::owned("B"));
    // The preference is no more than a tie-break: B does not list space 1, so A owns it, and an
    // unlisted preference such as C is ignored.
    EXPECT_EQ(DesktopOwnership::resolve(1, full, "B"), DesktopOwnership::owned("A"));
    EXPECT_EQ(DesktopOwnership::resolve(3, full, "C"), DesktopOwnership::owned("B"));
    // Every display reported desktops and none has 9, so it is gone. With no displays at all, its
    // absence proves nothing and the answer is unknown.
    EXPECT_EQ(DesktopOwnership::resolve(9, full, std::nullopt), DesktopOwnership::gone());
    EXPECT_EQ(DesktopOwnership::resolve(9, {}, std::nullopt), DesktopOwnership::unknown());
    // The empty list for B could be hiding space 9, so one empty display is enough to turn gone
    // into unknown.
    const std::vector<D> oneEmpty{{"A", {1, 2}}, {"B", {}}};
    EXPECT_EQ(DesktopOwnership::resolve(9, oneEmpty, std::nullopt), DesktopOwnership::unknown());
    EXPECT_NE(DesktopOwnership::owned("A"), DesktopOwnership::owned("B"));
}

TEST(DesktopList, Entries) {
    using E = DesktopList::Entry;
    const std::vector<std::uint64_t> spaces{7, 8, 7};
    // Each entry holds position, number and whether it is current. The map gives space 7 the
    // number 4 in both places it occurs, while 8 has no mapping and falls back to its position, 2.
    EXPECT_EQ(DesktopList::entries(spaces, {{7, 4}}, 8),
              (std::vector<E>{{1, 4, false}, {2, 2, true}, {3, 4, false}}));
    EXPECT_EQ(DesktopList::entries(spaces, {}, std::nullopt),
              (std::vector<E>{{1, 1, false}, {2, 2, false}, {3, 3, false}}));
}

}  // namespace desktop_membership_tests
