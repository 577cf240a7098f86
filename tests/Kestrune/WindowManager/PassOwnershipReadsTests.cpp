#include "Kestrune/WindowManager/State/PassOwnershipReads.hpp"

#include <gtest/gtest.h>

// A pass's kept ownership answers: records outlive their pass for their
// storage, so nothing an earlier pass kept may be found in a later one unless
// it was held for it and nothing made it stale since.

namespace kestrune {
namespace pass_ownership_reads_tests {

OwnershipReads answered(std::vector<SpaceId> spaces, std::optional<bool> fullscreen) {
    OwnershipReads reads;
    reads.spacesRead = true;
    reads.spaces = std::move(spaces);
    for (const SpaceId space : reads.spaces) reads.rawTypes.push_back(space > 100 ? 4 : 0);
    reads.axRead = fullscreen.has_value();
    reads.axFullscreen = fullscreen;
    return reads;
}

void keep(PassOwnershipReads& pass, WindowNumber window, OwnershipReads reads) { pass.keep(window, reads); }

TEST(PassOwnershipReads, AWindowsAnswersAreFoundOnlyInThePassThatKeptThem) {
    PassOwnershipReads pass;
    EXPECT_TRUE(pass.empty());
    keep(pass, 11, answered({1, 101}, false));
    keep(pass, 12, answered({1}, std::nullopt));
    keep(pass, 11, answered({1}, false));
    ASSERT_FALSE(pass.empty());
    ASSERT_NE(pass.find(11), nullptr);
    EXPECT_EQ(*pass.find(11), answered({1}, false)) << "the last kept";
    EXPECT_EQ(pass.find(13), nullptr);

    pass.clear();
    EXPECT_TRUE(pass.empty());
    EXPECT_EQ(pass.find(11), nullptr);
    EXPECT_EQ(pass.find(12), nullptr);
    // Kept again, a record holds that pass's answers alone.
    keep(pass, 12, answered({2}, std::nullopt));
    EXPECT_EQ(pass.find(11), nullptr);
    ASSERT_NE(pass.find(12), nullptr);
    EXPECT_EQ(*pass.find(12), answered({2}, std::nullopt));
}

TEST(PassOwnershipReads, PassesOfChangingWindowsFindOnlyTheirOwn) {
    PassOwnershipReads pass;
    // Each pass keeps a few windows of its own and one that stays; the records
    // of windows gone are let go along the way.
    for (WindowNumber round = 1; round <= 40; ++round) {
        for (WindowNumber w = 0; w < 3; ++w) keep(pass, 1000 * round + w, answered({round}, round % 2 == 0));
        if (round % 5 == 0) keep(pass, 7, answered({round, 100 + round}, std::nullopt));
        for (WindowNumber w = 0; w < 3; ++w) {
            ASSERT_NE(pass.find(1000 * round + w), nullptr);
            EXPECT_EQ(*pass.find(1000 * round + w), answered({round}, round % 2 == 0));
            EXPECT_EQ(pass.find(1000 * (round - 1) + w), nullptr) << round;
        }
        if (round % 5 == 0) {
            ASSERT_NE(pass.find(7), nullptr);
            EXPECT_EQ(*pass.find(7), answered({round, 100 + round}, std::nullopt));
        } else {
            EXPECT_EQ(pass.find(7), nullptr) << round;
        }
        pass.clear();
    }
    EXPECT_TRUE(pass.empty());
}

TEST(PassOwnershipReads, HeldAnswersServeLaterPassesUntilSomethingMakesThemStale) {
    PassOwnershipReads pass;
    keep(pass, 11, answered({1}, false));
    EXPECT_FALSE(pass.holding());
    pass.hold();
    EXPECT_TRUE(pass.holding());
    EXPECT_TRUE(pass.empty());
    EXPECT_EQ(pass.find(11), nullptr) << "between passes nothing is found";
    for (int later = 0; later < 2; ++later) {
        ASSERT_TRUE(pass.reopen()) << later;
        ASSERT_NE(pass.find(11), nullptr);
        EXPECT_EQ(*pass.find(11), answered({1}, false));
        EXPECT_FALSE(pass.reopen()) << "a running pass is open already";
        pass.hold();
    }
    // Made stale while a pass runs: found to its end, and by no later pass.
    ASSERT_TRUE(pass.reopen());
    pass.invalidate();
    EXPECT_NE(pass.find(11), nullptr);
    pass.hold();
    EXPECT_FALSE(pass.reopen());
    EXPECT_EQ(pass.find(11), nullptr);
    // Made stale while held: gone at once.
    keep(pass, 12, answered({2}, false));
    pass.hold();
    pass.invalidate();
    EXPECT_FALSE(pass.holding());
    EXPECT_FALSE(pass.reopen());
    EXPECT_EQ(pass.find(12), nullptr);
    // A pass that reads afresh starts with none of what was held.
    keep(pass, 13, answered({3}, false));
    pass.hold();
    pass.clear();
    keep(pass, 14, answered({4}, false));
    EXPECT_EQ(pass.find(13), nullptr);
    EXPECT_NE(pass.find(14), nullptr);
    // A pass that kept nothing holds nothing.
    pass.clear();
    pass.hold();
    EXPECT_FALSE(pass.reopen());
}

TEST(PassOwnershipReads, AWindowLetGoAloneLeavesTheOthersHeld) {
    PassOwnershipReads pass;
    keep(pass, 11, answered({1}, false));
    keep(pass, 12, answered({1}, false));
    pass.hold();
    pass.invalidate(11);
    pass.invalidate(13);
    ASSERT_TRUE(pass.holding()) << "12 is still held";
    ASSERT_TRUE(pass.reopen());
    EXPECT_EQ(pass.find(11), nullptr);
    ASSERT_NE(pass.find(12), nullptr);
    // Read again, it is held with the others.
    keep(pass, 11, answered({1}, false));
    pass.hold();
    ASSERT_TRUE(pass.reopen());
    EXPECT_NE(pass.find(11), nullptr);
    // While a pass runs, one window's change makes the whole pass stale, as any change does.
    pass.invalidate(11);
    EXPECT_NE(pass.find(11), nullptr);
    pass.hold();
    EXPECT_FALSE(pass.reopen());
    // The last held window let go leaves nothing held.
    keep(pass, 14, answered({1}, false));
    pass.hold();
    pass.invalidate(14);
    EXPECT_FALSE(pass.holding());
    EXPECT_FALSE(pass.reopen());
}

TEST(PassOwnershipReads, ACheckInsideACheckReadsIntoARecordOfItsOwn) {
    PassOwnershipReads pass;
    {
        PassOwnershipReads::Lease outer(pass);
        EXPECT_EQ(outer.reads(), OwnershipReads{});
        outer.reads() = answered({1, 101}, true);
        {
            PassOwnershipReads::Lease inner(pass);
            EXPECT_EQ(inner.reads(), OwnershipReads{});
            inner.reads() = answered({5}, false);
        }
        EXPECT_EQ(outer.reads(), answered({1, 101}, true));
    }
    PassOwnershipReads::Lease next(pass);
    EXPECT_EQ(next.reads(), OwnershipReads{}) << "each check starts with nothing read";
}

}  // namespace pass_ownership_reads_tests
}  // namespace kestrune
