// Random strips on random displays: packing never overlaps columns, the focused
// column is never parked, and the clamping modes keep the focus offset in bounds.

#include "KestruneRules/Strip/StripLayout.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace strip_random_tests {

using namespace kestrune;

std::uint64_t seedForRun() {
    if (const char* fixed = std::getenv("KESTRUNE_SEED")) return std::strtoull(fixed, nullptr, 10);
    return std::random_device{}();
}

TEST(StripRandom, PackingAndPlanInvariants) {
    const std::uint64_t seed = seedForRun();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (rerun with KESTRUNE_SEED)");
    std::mt19937_64 rng(seed);
    auto uniform = [&rng](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    auto chance = [&rng](double p) { return std::bernoulli_distribution(p)(rng); };
    auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };

    for (int round = 0; round < 2000; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const Axis axis = chance(0.5) ? Axis::horizontal : Axis::vertical;
        const CenteringMode mode = allCenteringModes[static_cast<std::size_t>(pick(3))];
        StripLayout::Configuration config{uniform(0, 40), uniform(0, 60), uniform(0, 60), uniform(0, 80),
                                          uniform(0, 1), uniform(0, 0.2), uniform(0, 5), mode,
                                          chance(0.5) ? PeekTailMode::park : PeekTailMode::trim, 360};

        // One to three displays side by side along the main axis.
        std::vector<StripLayout::Display> displays;
        const int displayCount = 1 + pick(3);
        double at = 0;
        for (int d = 0; d < displayCount; ++d) {
            const double main = uniform(200, 3000);
            const double cross = uniform(200, 2000);
            const Rect full = axis.makeRect(at, main, 0, cross);
            const Rect visible = axis.makeRect(at, main, 25, cross - 25);
            displays.push_back({static_cast<std::uint32_t>(d + 1), visible, full, axis});
            at += main;
        }
        const auto& display = displays[static_cast<std::size_t>(pick(displayCount))];

        StripLayout::Strip strip;
        const int count = pick(12);
        for (int i = 0; i < count; ++i) {
            StripLayout::Slot s;
            s.id = static_cast<std::uint32_t>(i + 1);
            s.width = chance(0.1) ? 0 : uniform(0, 2500);
            s.minMain = chance(0.5) ? uniform(0, 1200) : 0;
            s.canvasX = uniform(-1000, 1000);  // packing must overwrite whatever was there
            s.wasParked = chance(0.3);
            strip.slots.push_back(s);
        }
        if (count > 0 && chance(0.9)) strip.focusedID = static_cast<std::uint32_t>(1 + pick(count));
        strip.scrollOffset = uniform(-3000, 6000);
        strip = StripLayout::packStrip(strip, config);

        for (std::size_t i = 0; i < strip.slots.size(); ++i) {
            const auto& s = strip.slots[i];
            if (i == 0) {
                EXPECT_EQ(s.canvasX, 0);
            } else {
                const auto& prev = strip.slots[i - 1];
                EXPECT_GE(s.canvasX, prev.canvasX + prev.effectiveWidth());
            }
        }

        if (mode != CenteringMode::alwaysCenter && strip.focusedID) {
            const auto bounds = StripLayout::scrollBounds(strip, display, config);
            const double offset = StripLayout::focusOffset(strip, display, config);
            EXPECT_GE(offset, bounds.min);
            EXPECT_LE(offset, bounds.max);
        }

        std::set<std::uint32_t> unpresented;
        for (const auto& s : strip.slots) {
            if (chance(0.2)) unpresented.insert(s.id);
        }
        const bool presented = chance(0.5);
        const auto plan = StripLayout::plan({strip, display, displays, config}, presented, chance(0.2), unpresented);
        ASSERT_EQ(plan.items.size(), strip.slots.size());
        for (std::size_t i = 0; i < plan.items.size(); ++i) {
            const auto& item = plan.items[i];
            EXPECT_EQ(item.id, strip.slots[i].id);
            if (strip.focusedID == item.id) {
                EXPECT_TRUE(std::holds_alternative<StripLayout::Place>(item.disposition));
            }
            if (const auto* place = std::get_if<StripLayout::Place>(&item.disposition)) {
                EXPECT_EQ(place->trimmed, place->trimFailurePark.has_value());
            }
        }
    }
}

}  // namespace strip_random_tests
