/*
 * Checks how DesktopPreviewBoard arranges windows for a preview: grouping them into rows by lane,
 * capping each row, and fitting item lengths to a width. The first two take the windows together
 * with a lane accessor, here laneOf, so the board needs no knowledge of this Window type.
 * rowLengths stands apart and works on plain numbers.
 */
#include "KestruneRules/Minimap/DesktopPreviewBoard.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kestrune::desktop_preview_board_tests {

struct Window {
    std::string id;
    // No value means no lane; such windows share one row placed after the numbered lanes.
    std::optional<std::int64_t> lane;
    friend bool operator==(const Window&, const Window&) = default;
};

std::optional<std::int64_t> laneOf(const Window& w) { return w.lane; }

// Reduces rows to ids but keeps the nesting, so a wrong split into rows fails as well as a wrong
// order.
std::vector<std::vector<std::string>> ids(const std::vector<std::vector<Window>>& rows) {
    std::vector<std::vector<std::string>> out;
    for (const auto& row : rows) {
        out.emplace_back();
        for (const Window& w : row) out.back().push_back(w.id);
    }
    return out;
}

TEST(DesktopPreviewBoard, RowsGoByLaneAscendingThenTheLanelessInInputOrder) {
    using Rows = std::vector<std::vector<std::string>>;
    const struct {
        const char* shows;
        std::vector<Window> windows;
        Rows rows;
    } cases[] = {
        {"lanes 2, 0, none, 0", {{"a", 2}, {"b", 0}, {"c", std::nullopt}, {"d", 0}}, Rows{{"b", "d"}, {"a"}, {"c"}}},
        {"negative lanes first", {{"a", 1}, {"b", -3}}, Rows{{"b"}, {"a"}}},
        {"no lanes: one row", {{"a", std::nullopt}, {"b", std::nullopt}}, Rows{{"a", "b"}}},
        {"no windows: no rows", {}, Rows{}},
    };
    for (const auto& c : cases) EXPECT_EQ(ids(DesktopPreviewBoard::rows(c.windows, laneOf)), c.rows) << c.shows;
}

TEST(DesktopPreviewBoard, CappedWindowsKeepTheFirstOfEachRowInRowOrder) {
    // Rows of 5 (lane 0) and 1 (lane-less), the lane-less first in the input.
    std::vector<Window> windows{{"x", std::nullopt}};
    for (int i = 0; i < 5; ++i) windows.push_back({"w" + std::to_string(i), 0});

    const auto two = DesktopPreviewBoard::cappedWindows(windows, 2, laneOf);
    // x comes first in the input but last here, because the cap follows row order. Lane 0 keeps 2
    // of its 5, which leaves 3 hidden.
    EXPECT_EQ(two.windows, (std::vector<Window>{{"w0", 0}, {"w1", 0}, {"x", std::nullopt}}));
    EXPECT_EQ(two.hiddenCount, 3);

    for (std::int64_t perRow : {0, -4}) {
        const auto none = DesktopPreviewBoard::cappedWindows(windows, perRow, laneOf);
        EXPECT_TRUE(none.windows.empty()) << perRow;
        EXPECT_EQ(none.hiddenCount, 6) << perRow;
    }
    EXPECT_EQ(DesktopPreviewBoard::cappedWindows(windows, 10, laneOf).hiddenCount, 0);
}

TEST(DesktopPreviewBoard, RowLengthsShrinkTheWidestRowToTheTotalAboveTheFloors) {
    using Rows = std::vector<std::vector<double>>;
    // Only the widest row sets the scale: 220 / 400 = 0.55. In the second case 10 scales to about
    // 2.18 and is raised to 26, so the row is 243.82 wide and is scaled once more. That would take
    // the 26 to about 23.5, so the floor holds it and the sum ends near 222.5, over maxTotal. With
    // five items of 1000, the share 560 / 5 = 112 replaces minEach 150; with four in 100, the
    // share 25 gives way to absoluteMin 40.
    const struct {
        const char* shows;
        Rows rows;
        double maxTotal, minEach, absoluteMin;
        Rows lengths;
    } cases[] = {
        {"scaled by 0.55", {{100, 300}}, 220, 26, 26, {{55, 165}}},
        {"the floor then rescaled", {{10, 1000}}, 220, 26, 26, {{26, 220 * 217.82178217821783 / 243.82178217821783}}},
        {"zero entries of a positive board take the floor", {{0, 0}, {5}}, 220, 26, 26, {{26, 26}, {26}}},
        {"a board of zeros takes the floor", {{0, 0}}, 220, 26, 26, {{26, 26}}},
        {"never stretched, raised to minEach", {{50}, {60, 70, 80}}, 560, 150, 40, {{150}, {150, 150, 150}}},
        {"the share below minEach", {{1000, 1000, 1000, 1000, 1000}}, 560, 150, 40, {{112, 112, 112, 112, 112}}},
        {"short rows stand", {{30, 40}}, 560, 20, 10, {{30, 40}}},
        {"the absolute minimum wins over the share", {{1000, 1000, 1000, 1000}}, 100, 150, 40, {{40, 40, 40, 40}}},
        {"no rows", {}, 220, 26, 26, {}},
    };
    for (const auto& c : cases) {
        const Rows got = DesktopPreviewBoard::rowLengths(c.rows, c.maxTotal, c.minEach, c.absoluteMin);
        // The sizes are asserted because the loops below index both sides.
        ASSERT_EQ(got.size(), c.lengths.size()) << c.shows;
        for (std::size_t r = 0; r < got.size(); ++r) {
            ASSERT_EQ(got[r].size(), c.lengths[r].size()) << c.shows;
            for (std::size_t i = 0; i < got[r].size(); ++i) EXPECT_NEAR(got[r][i], c.lengths[r][i], 1e-9) << c.shows;
        }
    }
}

}  // namespace kestrune::desktop_preview_board_tests
