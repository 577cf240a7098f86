/*
 * Checks how columns are laid out along a strip and how far the strip scrolls to show the focused
 * one. Slots are packed first, because the scroll functions read the canvasX that packStrip()
 * fills in. The expected offsets follow from a 1440-point band, 700-point columns and a gap of 8,
 * for each centring mode. Later cases cover a held group that fills the band and the frames that
 * windows would have if focused.
 */
#include "KestruneRules/Strip/StripLayout.hpp"
#include "StripFixtures.hpp"

#include <gtest/gtest.h>

namespace strip_packing_tests {

using namespace kestrune;
using namespace kestrune::testing;

// Keeps the other values of the app configuration, so only the gaps and the mode differ between
// cases.
StripLayout::Configuration withGaps(double inner, double horizontal, double vertical, CenteringMode mode) {
    auto c = appConfiguration(mode);
    c.innerGap = inner;
    c.outerGapHorizontal = horizontal;
    c.outerGapVertical = vertical;
    return c;
}

// Three 700-point columns, packed with gap 8.
StripLayout::Strip threeColumns(std::optional<std::uint32_t> focused = std::nullopt, double offset = 0) {
    // The columns start at 0, 708 and 1416 and end at 2116, which leaves 2116 - 1440 = 676 points
    // to scroll.
    StripLayout::Strip strip{{slot(1, 700), slot(2, 700), slot(3, 700)}, focused, offset, std::nullopt};
    return StripLayout::packStrip(strip, appConfiguration());
}

TEST(StripBand, InsetsByTheOuterGapsWhateverTheAxis) {
    const auto config = withGaps(8, 10, 5, CenteringMode::fillToEdges);
    for (Axis axis : {Axis(Axis::horizontal), Axis(Axis::vertical)}) {
        const auto d = laptop(1, 0, axis);
        // The horizontal gap always trims left and right and the vertical one top and bottom. Only
        // the reading of the band as main and cross lengths depends on the axis.
        EXPECT_EQ(StripLayout::tileBand(d, config), Rect(10, 30, 1420, 865));
        EXPECT_EQ(StripLayout::usableMain(d, config), axis.isHorizontal() ? 1420 : 865);
        EXPECT_EQ(StripLayout::tileCross(d, config), axis.isHorizontal() ? 865 : 1420);
    }
    // Twice 800 is more than 1440 and twice 500 more than 875, so both lengths would be negative
    // without the floor of 1.
    const auto huge = withGaps(8, 800, 500, CenteringMode::fillToEdges);
    EXPECT_EQ(StripLayout::tileBand(laptop(), huge).size, (Size{1, 1}));
    EXPECT_EQ(StripLayout::usableMain(laptop(), huge), 1);
    EXPECT_EQ(StripLayout::tileCross(laptop(), huge), 1);
    // A gap that is not a number gives the smallest band rather than NaN.
    const auto nan = withGaps(8, std::numeric_limits<double>::quiet_NaN(), 0, CenteringMode::fillToEdges);
    EXPECT_EQ(StripLayout::usableMain(laptop(), nan), 1);
}

TEST(StripPacking, ColumnsFollowEachOtherWithTheGap) {
    // Packing changes positions only; the focus and the scroll offset must come through as they
    // were.
    const auto strip = threeColumns(2, 55);
    EXPECT_EQ(strip.slots[0].canvasX, 0);
    EXPECT_EQ(strip.slots[1].canvasX, 708);
    EXPECT_EQ(strip.slots[2].canvasX, 1416);
    EXPECT_EQ(strip.focusedID, 2u);
    EXPECT_EQ(strip.scrollOffset, 55);

    // The minimum main extent widens a column.
    StripLayout::Strip narrow{{slot(1, 100), slot(2, 100)}, std::nullopt, 0, std::nullopt};
    narrow.slots[0].minMain = 300;
    // The second column starts at 300 + 8, from the minimum and not from the width of 100.
    EXPECT_EQ(StripLayout::packStrip(narrow, appConfiguration()).slots[1].canvasX, 308);
    EXPECT_EQ(StripLayout::packStrip(StripLayout::Strip{}, appConfiguration()), StripLayout::Strip{});
}

TEST(StripScroll, BoundsAndFocusOffsetPerCentringMode) {
    struct Row {
        const char* what;
        CenteringMode mode;
        int columns;  // how many of the three 700-point columns
        std::optional<std::uint32_t> focused;
        double offset;
        double min, max, focusOffset;
    };
    // Centring puts a column's middle at 720. The first gives 350 - 720 = -370, the middle one 708
    // + 350 - 720 = 338 and the last 1416 + 350 - 720 = 1046. Filling to the edges holds offsets
    // in 0 to 676, and edge packing moves only as far as needed, so the middle column, which ends
    // at 1408, causes no scroll. Without a known focus the offset is returned as it is, even
    // outside the bounds, as 12 for the empty strip shows.
    const Row rows[] = {
        {"three, centre the first", CenteringMode::alwaysCenter, 3, 1, 0, -370, 1046, -370},
        {"three, fill, first", CenteringMode::fillToEdges, 3, 1, 0, 0, 676, 0},
        {"three, fill, middle", CenteringMode::fillToEdges, 3, 2, 0, 0, 676, 338},
        {"three, edge, middle fits", CenteringMode::edgePacked, 3, 2, 0, 0, 676, 0},
        {"three, edge, last", CenteringMode::edgePacked, 3, 3, 0, 0, 676, 676},
        {"three, edge, back to first", CenteringMode::edgePacked, 3, 1, 676, 0, 676, 0},
        {"one, always", CenteringMode::alwaysCenter, 1, 1, 0, -370, -370, -370},
        {"one, fill is centred", CenteringMode::fillToEdges, 1, 1, 0, -370, -370, -370},
        {"one, edge starts at the edge", CenteringMode::edgePacked, 1, 1, 0, 0, 0, 0},
        {"unknown focus keeps the offset", CenteringMode::alwaysCenter, 3, 9, 77, -370, 1046, 77},
        {"no focus keeps the offset", CenteringMode::edgePacked, 3, std::nullopt, 77, 0, 676, 77},
        {"empty strip", CenteringMode::fillToEdges, 0, 1, 12, 0, 0, 12},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        auto strip = threeColumns(row.focused, row.offset);
        // Cutting the strip after packing is fine because the remaining columns keep their
        // positions; only trailing ones go.
        strip.slots.resize(static_cast<std::size_t>(row.columns));
        const auto config = appConfiguration(row.mode);
        const auto bounds = StripLayout::scrollBounds(strip, laptop(), config);
        EXPECT_EQ(bounds.min, row.min);
        EXPECT_EQ(bounds.max, row.max);
        EXPECT_EQ(StripLayout::focusOffset(strip, laptop(), config), row.focusOffset);
    }
}

TEST(StripScroll, EdgePackedShowsTheNearEdgeOfAWideColumn) {
    // A 2000-point column in a 1440 band: before the view its leading edge shows, after it its trailing edge.
    StripLayout::Strip strip{{slot(1, 500), slot(2, 2000), slot(3, 500)}, 2, 0, std::nullopt};
    const auto config = appConfiguration(CenteringMode::edgePacked);
    strip = StripLayout::packStrip(strip, config);
    // The column spans 508 to 2508 and runs past the right end of the view, so its trailing edge
    // is brought in, at 1068.
    EXPECT_EQ(StripLayout::focusOffset(strip, laptop(), config), 508 + 2000 - 1440);
    strip.scrollOffset = 1000;
    // The view from 1000 to 2440 is overrun on both sides, and the leading edge takes precedence.
    EXPECT_EQ(StripLayout::focusOffset(strip, laptop(), config), 508);
}

TEST(StripScroll, HeldGroupThatFillsTheBandAlignsToTheLeadingEdge) {
    struct Row {
        const char* what;
        double secondWidth;
        std::set<std::uint32_t> group;
        bool applies;
    };
    // The group spans 720 + 8 + 712 = 1440, exactly the band. Half a point more is tolerated and a
    // whole point is not. The group also needs at least two members, all in the strip, with the
    // focused window among them.
    const Row rows[] = {
        {"exact fit", 712, {2, 3}, true},
        {"half a point over", 712.5, {2, 3}, true},
        {"a point over", 713, {2, 3}, false},
        {"member missing from the strip", 712, {2, 3, 9}, false},
        {"a single member", 712, {2}, false},
        {"focused not a member", 712, {3, 4}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        StripLayout::Strip strip{{slot(1, 400), slot(2, 720), slot(3, row.secondWidth), slot(4, 400)}, 2, 0,
                                 row.group};
        for (CenteringMode mode : allCenteringModes) {
            const auto config = appConfiguration(mode);
            strip = StripLayout::packStrip(strip, config);
            const double offset = StripLayout::focusOffset(strip, laptop(), config);
            if (row.applies) {
                // Window 2 starts at 400 + 8, and the group rule overrides the centring mode.
                EXPECT_EQ(offset, 408) << toString(mode);
            } else {
                // The usual rules apply instead: centring window 2 gives 408 + 360 - 720 = 48, and
                // edge packing stays at 0 because the window is already in view.
                EXPECT_NE(offset, 408) << toString(mode);
            }
        }
    }
    // Members apart in strip order do not count as a held group.
    StripLayout::Strip apart{{slot(2, 720), slot(1, 400), slot(3, 712)}, 2, 0, std::set<std::uint32_t>{2, 3}};
    const auto config = appConfiguration(CenteringMode::alwaysCenter);
    apart = StripLayout::packStrip(apart, config);
    // Window 1 stands between 2 and 3, so window 2 is simply centred, at -360.
    EXPECT_EQ(StripLayout::focusOffset(apart, laptop(), config), (720 - 1440) * 0.5);
}

TEST(StripScroll, FocusedFrameIgnoresTheStripsOwnFocus) {
    const auto config = appConfiguration(CenteringMode::edgePacked);
    const auto strip = threeColumns(1, 0);
    EXPECT_EQ(StripLayout::focusedFrame(9, strip, laptop(), config), std::nullopt);
    // Focusing window 3 would scroll to 676, which puts its start at 1416 - 676 = 740. The strip
    // itself still has window 1 focused.
    EXPECT_EQ(StripLayout::focusedFrame(3, strip, laptop(), config), Rect(1440 - 700, 25, 700, 875));
    auto refocused = strip;
    refocused.focusedID = 2;
    // The answer depends on the id passed in, so changing the strip's focus must not alter it.
    EXPECT_EQ(StripLayout::focusedFrame(3, refocused, laptop(), config),
              StripLayout::focusedFrame(3, strip, laptop(), config));
}

TEST(StripScroll, EverySlotsFrameInOneWalkIsItsFocusedFrame) {
    // A held group that fills the band, a scrolled strip, and an id held twice
    // (its first slot decides), in each centring mode and on both axes.
    StripLayout::Strip strip{{slot(1, 700), slot(2, 720), slot(3, 712), slot(4, 400), slot(1, 300), slot(5, 900)},
                             4, 350, std::set<std::uint32_t>{2, 3}};
    for (CenteringMode mode : allCenteringModes)
        for (Axis axis : {Axis(Axis::horizontal), Axis(Axis::vertical)}) {
            SCOPED_TRACE(toString(mode));
            const auto config = appConfiguration(mode);
            const auto display = laptop(1, 0, axis);
            const auto packed = StripLayout::packStrip(strip, config);
            const auto frames = StripLayout::focusedFrames(packed, display, config);
            // The result runs parallel to the slots, one entry each in the same order, and the
            // loop indexes both.
            ASSERT_EQ(frames.size(), packed.slots.size());
            for (std::size_t i = 0; i < frames.size(); ++i) {
                EXPECT_EQ(frames[i].first, packed.slots[i].id);
                // focusedFrame() looks up by id and finds the slot at index 0, so its result
                // cannot be compared with the frame of this one.
                if (i == 4) continue;  // the second slot of id 1
                EXPECT_EQ(frames[i].second, StripLayout::focusedFrame(packed.slots[i].id, packed, display, config))
                    << i;
            }
        }
}

// Without an override the shared configuration comes back unchanged. With one, the centring mode
// is replaced and nothing else may differ.
TEST(StripScroll, PerStripCentringOverride) {
    const auto config = appConfiguration(CenteringMode::fillToEdges);
    EXPECT_EQ(StripLayout::configuration(config, std::nullopt), config);
    auto expected = config;
    expected.centeringMode = CenteringMode::edgePacked;
    EXPECT_EQ(StripLayout::configuration(config, CenteringMode::edgePacked), expected);
}

}  // namespace strip_packing_tests
