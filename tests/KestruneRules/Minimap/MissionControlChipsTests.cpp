/*
 * Checks the name chips drawn over Mission Control's desktop tiles and the rule that hides them
 * for a time. Tile frames are first brought to a common origin, then paired by position with Space
 * ids, and a chip is made where the id has a name and the tile lies within the bounds. The
 * suppressor keeps state between calls, namely the last order and the time of the last movement,
 * so its steps depend on the order they run in.
 */
#include "KestruneRules/Minimap/MissionControlChips.hpp"
#include "KestruneRules/Minimap/MCChipSuppressor.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <map>

namespace kestrune::mission_control_chips_tests {

TEST(MissionControlChips, ChipRectSitsLowInTheTileWithinItsHeightLimits) {
    // Here y grows downwards. The chip is inset by 7% of the width on each side, and its centre
    // lies 78% of the way down: 67 + 11 = 78 of 100. In a tile 24 high that would put the top at
    // 7.72 and the end below the tile, so it is moved up to 24 - 22 = 2.
    const struct {
        const char* shows;
        Rect tile, chip;
    } cases[] = {
        {"18% raised to 22", {0, 0, 200, 100}, {14, 67, 172, 22}},
        {"18% lowered to 34", {0, 0, 300, 300}, {21, 217, 258, 34}},
        {"a short tile: its own height at its own top", {10, 40, 100, 15}, {17, 40, 86, 15}},
        {"kept inside the bottom", {0, 0, 100, 24}, {7, 2, 86, 22}},
    };
    for (const auto& c : cases) EXPECT_EQ(MissionControlChips::chipRect(c.tile), c.chip) << c.shows;
    // When the position is the centre, half the size is taken off: 100 - 20 = 80 and 50 - 10 = 40.
    EXPECT_EQ(MissionControlChips::tileFrame({100, 50, 40, 20}, true), Rect(80, 40, 40, 20));
    EXPECT_EQ(MissionControlChips::tileFrame({100, 50, 40, 20}, false), Rect(100, 50, 40, 20));
}

TEST(MissionControlChips, ChipsForNamedDesktopsWhoseTilesAreWhollyVisible) {
    const std::map<std::uint64_t, std::string> names{{1, "Mail"}, {2, "Code"}, {3, "Web"}, {5, ""}};
    const auto name = [&](std::uint64_t space) -> std::optional<std::string> {
        const auto at = names.find(space);
        return at == names.end() ? std::nullopt : std::optional(at->second);
    };
    const Rect a{0, 0, 200, 100}, b{220, 0, 200, 100}, c{440, 0, 200, 100};
    const auto chip = [](std::string n, const Rect& tile) { return MissionControlChips::Chip{n, MissionControlChips::chipRect(tile)}; };
    using Chips = std::vector<MissionControlChips::Chip>;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();

    EXPECT_EQ(MissionControlChips::chips({a, b, c}, {1, 2}, std::nullopt, name), (Chips{chip("Mail", a), chip("Code", b)}))
        << "tiles beyond the last Space id are left";
    EXPECT_EQ(MissionControlChips::chips({a, b}, {1, 2, 3}, Rect{0, 0, 300, 100}, name), (Chips{chip("Mail", a)}))
        << "a tile partly outside the bounds";
    // Skipping a desktop must not shift the pairing: the third tile still gets the third id's
    // name.
    EXPECT_EQ(MissionControlChips::chips({a, b, c}, {4, 5, 3}, std::nullopt, name), (Chips{chip("Web", c)}))
        << "an unnamed desktop and an empty name";
    // If the infinite bounds were applied, the last tile, at x = 440, would be rejected too.
    EXPECT_EQ(MissionControlChips::chips({Rect{nan, 0, 200, 100}, Rect{0, 0, -5, 100}, Rect{0, 0, inf, 100}, c}, {1, 2, 3, 1},
                                         Rect{0, inf, 10, 10}, name),
              (Chips{chip("Mail", c)}))
        << "frames from another process that are not finite or have a negative size; bounds not finite count as absent";
    EXPECT_TRUE(MissionControlChips::chips({}, {1}, std::nullopt, name).empty());

    // From 27 a tile's position is its centre: turned back into an origin it
    // lies a few ulps outside the row it fills (1512-point display, 2 tiles).
    const Rect row{566.56, 24, 378.88, 982 * 0.12};
    const Rect centred{566.56 + 1512 * 0.12 / 2, 24 + 982 * 0.12 / 2, 1512 * 0.12, 982 * 0.12};
    const Rect roundTripped = MissionControlChips::tileFrame(centred, true);
    // Makes sure the rounding error really occurs with these numbers; without it the next check
    // would pass even with no tolerance.
    ASSERT_LT(roundTripped.origin.y, row.origin.y);
    EXPECT_EQ(MissionControlChips::chips({roundTripped}, {1}, row, name), (Chips{chip("Mail", roundTripped)}))
        << "a tile inside but for rounding";
    // Zero bounds are not the same as absent ones: they reject tiles, even an empty tile at the
    // same place.
    EXPECT_TRUE(MissionControlChips::chips({a}, {1}, Rect{0, 0, 0, 0}, name).empty()) << "an unreadable row holds nothing";
    EXPECT_TRUE(MissionControlChips::chips({Rect{0, 0, 0, 0}}, {1}, Rect{0, 0, 0, 0}, name).empty());
}

TEST(MCChipSuppressor, HidesDuringDragsAndReordersAndForTheSettleTimeAfter) {
    MCChipSuppressor suppressor(0.4);
    EXPECT_FALSE(suppressor.advance(0, false, {1, 2})) << "the first order is only recorded";
    EXPECT_FALSE(suppressor.advance(1, false, {1, 2}));
    // A changed order at 2 hides the chips until 2 + 0.4 = 2.4, and at 2.4 itself they show again.
    EXPECT_TRUE(suppressor.advance(2, false, {2, 1}));
    EXPECT_TRUE(suppressor.advance(2.39, false, {2, 1}));
    EXPECT_FALSE(suppressor.advance(2.4, false, {2, 1}));
    EXPECT_TRUE(suppressor.advance(3, false, {2, 1, 3})) << "lengths count";

    EXPECT_FALSE(suppressor.advance(4, false, {})) << "an empty order is no change";
    EXPECT_FALSE(suppressor.advance(4.1, false, {2, 1, 3})) << "and keeps the last order";

    // A noted drag opens the same window without any change of order, here up to 5.4.
    suppressor.noteDrag(5);
    EXPECT_TRUE(suppressor.advance(5.3, false, {2, 1, 3}));
    EXPECT_FALSE(suppressor.advance(5.4, false, {2, 1, 3}));
    // A drag under way hides the chips and restarts the window, so 6.3 is still within 6 + 0.4.
    EXPECT_TRUE(suppressor.advance(6, true, {2, 1, 3}));
    EXPECT_TRUE(suppressor.advance(6.3, false, {2, 1, 3}));

    // Without the reset, 6.1 would fall inside the window that ends at 6.4, and {9} would count as
    // a new order.
    suppressor.reset();
    EXPECT_EQ(suppressor, MCChipSuppressor(0.4));
    EXPECT_FALSE(suppressor.advance(6.1, false, {9})) << "showing again, no order recorded";
}

}  // namespace kestrune::mission_control_chips_tests
