#include "Kestrune/Minimap/MinimapState.hpp"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

TEST(MinimapState, TheEmptyStateShowsNoDesktopOnAOnePointViewport) {
    const MinimapState empty;
    EXPECT_FALSE(empty.spaceKey.has_value());
    EXPECT_TRUE(empty.items.empty() && empty.desktops.empty() && empty.jumpLabels.empty());
    EXPECT_EQ(empty.count, 0);
    EXPECT_EQ(empty.contentOrigin, 0);
    EXPECT_EQ(empty.contentExtent, 1);
    EXPECT_EQ(empty.viewportWidth, 1);
    EXPECT_EQ(empty.axis, Axis::horizontal);
    EXPECT_TRUE(empty.isActiveDisplay);
    EXPECT_FALSE(empty.lanesEnabled);
    EXPECT_EQ(empty.appIconStyle, AppIconsStyleToken::color);
}

}  // namespace
}  // namespace kestrune
