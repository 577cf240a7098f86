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

TEST(MinimapState, TheStripContentHeightIsTheLanesEndOrTheStripsOwn) {
    MinimapState state;
    EXPECT_EQ(state.stripContentHeight(), 50) << "the empty state";
    state.lanesEnabled = true;
    EXPECT_EQ(state.stripContentHeight(), 0) << "lanes on, no lanes and no items";
    state.items.push_back(MinimapItem{});
    EXPECT_EQ(state.stripContentHeight(), 50) << "lanes on with items but no lane rows";
    MinimapLane first;
    first.rowHeight = 20;
    MinimapLane second;
    second.rowHeight = 30;
    second.tagMode = LaneName::TagMode::nameOnly;
    state.lanes = {first, second};
    const auto spans = minimapLaneRowSpans(state.lanes);
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[0], (MinimapLanes::RowSpan{0, 20, std::nullopt, 20}));
    EXPECT_EQ(spans[1], (MinimapLanes::RowSpan{23, 53, std::pair{56.0, 70.0}, 73}));
    EXPECT_EQ(state.stripContentHeight(), 73);
}

}  // namespace
}  // namespace kestrune
