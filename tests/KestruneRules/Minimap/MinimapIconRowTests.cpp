/*
 * Checks which run of icons MinimapIconRow::fit shows in a limited width, given a focused icon and
 * dividers at lane starts. The run is half-open, and the flag tells whether the overflow mark
 * takes a slot beside it.
 */
#include "KestruneRules/Minimap/MinimapIconRow.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <set>

namespace kestrune::minimap_icon_row_tests {

TEST(MinimapIconRow, AWindowOfIconsAroundTheFocusWithTheOverflowMark) {
    using Fit = MinimapIconRow::Fit;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // Slot 22, gap 4: each more slot takes 26; dividers 6 wide.
    struct Case {
        const char* shows;
        std::int64_t count;
        std::optional<std::int64_t> focused;
        double available;
        std::set<std::int64_t> laneStarts;
        Fit fit;
    };
    // Five slots need 22 + 4 * 26 = 126, so 130 holds four icons and the mark. Focus 5 then starts
    // two before itself, at 3. A divider costs 6 only inside the run: at 7 it makes 6 to 10 need
    // 132, so the run shrinks to 7 to 10, where the divider is at the start and no longer counts.
    const Case cases[] = {
        {"five slots, focus on the last: four icons pushed back inside", 10, 9, 130, {}, {{6, 10}, true}},
        {"focus on the first", 10, 0, 130, {}, {{0, 4}, true}},
        {"focus in the middle: centred", 10, 5, 130, {}, {{3, 7}, true}},
        {"no focus: from the first", 10, std::nullopt, 130, {}, {{0, 4}, true}},
        {"a focus past the row is clamped", 10, 42, 130, {}, {{6, 10}, true}},
        {"a negative focus is clamped", 10, -3, 130, {}, {{0, 4}, true}},
        {"room for exactly one icon: the focused one, no mark", 10, 7, 30, {}, {{7, 8}, false}},
        {"all fit", 5, 2, 126, {}, {{0, 5}, false}},
        {"all fit with their divider", 5, 2, 136, {3}, {{0, 5}, false}},
        {"all fit by count, not with the dividers: the search starts at k = count", 5, 0, 130, {4}, {{0, 4}, true}},
        {"a divider before the first shown icon is not counted", 10, 9, 130, {6}, {{6, 10}, true}},
        {"a divider inside the window costs a slot", 10, 9, 130, {7}, {{7, 10}, true}},
        {"too narrow for a slot", 10, 0, 21, {}, {{0, 0}, false}},
        {"no icons", 0, 0, 500, {}, {{0, 0}, false}},
        {"a width of no number", 10, 0, nan, {}, {{0, 0}, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MinimapIconRow::fit(c.count, c.focused, c.available, 22, 4, c.laneStarts, 6), c.fit) << c.shows;
    EXPECT_EQ(MinimapIconRow::fit(3, 1, 500, 0, 4, {}, 6), Fit{}) << "a zero slot";
    // Three slots, but the divider inside the window of two icons leaves
    // room for the focused icon and the mark only.
    EXPECT_EQ(MinimapIconRow::fit(10, 5, 80, 22, 4, {5}, 40), (Fit{{5, 6}, true}));
}

}  // namespace kestrune::minimap_icon_row_tests
