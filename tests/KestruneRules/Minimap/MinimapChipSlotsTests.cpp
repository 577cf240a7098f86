/*
 * Checks how MinimapChipSlots::fit divides a width into whole chip slots, limited by an optional
 * cap, and when one slot goes to the overflow chip.
 */
#include "KestruneRules/Minimap/MinimapChipSlots.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace kestrune::minimap_chip_slots_tests {

TEST(MinimapChipSlots, WholeSlotsWithinTheWidthAndTheCapOneOfThemTheOverflowChip) {
    using Fit = MinimapChipSlots::Fit;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* shows;
        std::int64_t count;
        std::optional<double> available;
        double slot;
        std::optional<std::int64_t> cap;
        Fit fit;
    };
    // A fit is the number of chips shown and whether the overflow chip follows. With slot 22 and
    // gap 4, four slots need 22 + 3 * 26 = 100, so a width of 100 holds exactly four. Five chips
    // then give three and the overflow chip, which takes its slot from the same total. Without
    // room for a single slot the overflow chip is dropped too. An infinite width acts as no limit,
    // but a NaN width shows nothing.
    const Case cases[] = {
        {"four slots in 100: three chips and the overflow chip", 5, 100, 22, std::nullopt, {3, true}},
        {"less than one slot: nothing", 5, 20, 22, std::nullopt, {0, false}},
        {"exactly one slot for three chips: the overflow chip alone", 3, 22, 22, std::nullopt, {0, true}},
        {"no width, a cap above the count: all", 4, std::nullopt, 22, 10, {4, false}},
        {"a cap of 3 over 5 counts the overflow chip", 5, std::nullopt, 22, 3, {2, true}},
        {"a cap below the slots that fit", 5, 1000, 22, 4, {3, true}},
        {"all fit", 3, 100, 22, std::nullopt, {3, false}},
        {"no chips", 0, 100, 22, std::nullopt, {0, false}},
        {"a zero slot", 5, 100, 0, std::nullopt, {0, false}},
        {"an infinite slot", 5, 100, inf, std::nullopt, {0, false}},
        {"a width of no number", 5, nan, 22, std::nullopt, {0, false}},
        {"an infinite width: all", 5, inf, 22, std::nullopt, {5, false}},
        {"a cap of 0", 5, std::nullopt, 22, 0, {0, false}},
        {"a negative cap", 5, std::nullopt, 22, -2, {0, false}},
    };
    for (const Case& c : cases) EXPECT_EQ(MinimapChipSlots::fit(c.count, c.available, c.slot, 4, c.cap), c.fit) << c.shows;
}

}  // namespace kestrune::minimap_chip_slots_tests
