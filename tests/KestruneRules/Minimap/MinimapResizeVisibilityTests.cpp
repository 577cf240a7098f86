/*
 * Checks that a resize of either kind is enough to hide the minimap, and that it is visible only
 * when neither is under way.
 */
#include "KestruneRules/Minimap/MinimapResizeVisibility.hpp"

#include <gtest/gtest.h>

namespace kestrune::minimap_resize_visibility_tests {

TEST(MinimapResizeVisibility, HiddenWhileEitherKindOfResizeIsUnderWay) {
    EXPECT_FALSE(MinimapResizeVisibility::isHidden(false, false));
    EXPECT_TRUE(MinimapResizeVisibility::isHidden(true, false));
    EXPECT_TRUE(MinimapResizeVisibility::isHidden(false, true));
    EXPECT_TRUE(MinimapResizeVisibility::isHidden(true, true));
}

}  // namespace kestrune::minimap_resize_visibility_tests
