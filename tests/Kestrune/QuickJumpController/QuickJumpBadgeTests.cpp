/*
 * Checks that a labelled badge is visible and builds its identifier from the window number and
 * then the label, while one without a label is hidden and reports neither text.
 */
#include "Kestrune/QuickJumpController/QuickJumpBadge.hpp"

#include <gtest/gtest.h>

using namespace kestrune;

TEST(QuickJumpBadge, NamesItselfAfterWindowAndLabel) {
    const QuickJumpBadge badge{"QW", 4711};
    EXPECT_TRUE(badge.isVisible());
    EXPECT_EQ(badge.accessibilityIdentifier(), "quick-jump-badge-4711-QW");
    EXPECT_EQ(badge.accessibilityLabel(), "Quick Jump QW");

    const QuickJumpBadge bare{std::nullopt, 4711};
    EXPECT_FALSE(bare.isVisible());
    EXPECT_EQ(bare.accessibilityIdentifier(), std::nullopt);
    EXPECT_EQ(bare.accessibilityLabel(), std::nullopt);
}
