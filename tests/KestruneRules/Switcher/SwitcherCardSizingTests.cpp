/*
 * Checks the geometry of the switcher's card: the region left by the insets, the card's place in
 * it, and the caps that a drag or a preset puts on its size. Sizes flow from panel and insets to a
 * region, then to an available area inside the padding, and from there to a centred card. The same
 * floor size, padding and presets serve all the tests. NaN is fed in on purpose, since one
 * unguarded NaN would spread through the arithmetic to the whole rectangle.
 */
#include "KestruneRules/Switcher/SwitcherCardSizing.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace switcher_card_sizing_tests {

using namespace kestrune;
using Sizing = SwitcherCardSizing;
using Preset = Sizing::Preset;

const Size floorSize{560, 320};
const Sizing::PresetSizes presets{{600, 400}, {800, 580}, {960, 720}};
constexpr double pad = 40;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(SwitcherCardSizing, PlacesTheCardInTheRegionUnderItsCaps) {
    const Size panel{1440, 900};
    const Sizing::Insets menuBar{25, 0, 0, 0};
    EXPECT_EQ(Sizing::region(panel, menuBar, floorSize), Rect(0, 25, 1440, 875));
    // The padding comes off both sides: 1440 − 80 = 1360 and 875 − 80 = 795.
    EXPECT_EQ(Sizing::availableArea(panel, menuBar, pad, floorSize), (Size{1360, 795}));
    // The card is centred in the region, not in the panel: x is (1440 − 960) / 2 = 240 and y is 25
    // + (875 − 720) / 2 = 102.5.
    EXPECT_EQ(Sizing::cardRect(panel, menuBar, {960, 720, false}, pad, floorSize), Rect(240, 102.5, 960, 720));
    // Full height ignores the caps height; a caps height below the floor still gives the floor.
    EXPECT_EQ(Sizing::cardRect(panel, menuBar, {960, 100, true}, pad, floorSize), Rect(240, 65, 960, 795));
    EXPECT_EQ(Sizing::cardRect(panel, menuBar, {960, 100, false}, pad, floorSize).size, (Size{960, 320}));
}

TEST(SwitcherCardSizing, TheFloorHoldsWhateverThePanelAndTheLimits) {
    const Sizing::Insets insets{25, 10, 70, 10};
    // Too small, empty, negative and NaN panels all end at the floor size, still offset by the
    // insets, so the region may reach beyond the panel.
    for (const Size panel : {Size{300, 200}, Size{0, 0}, Size{-500, -40}, Size{nan, nan}}) {
        const Rect region = Sizing::region(panel, insets, floorSize);
        EXPECT_EQ(region, Rect(10, 25, 560, 320)) << panel.width;
        EXPECT_EQ(Sizing::cardRect(panel, insets, {nan, -5, false}, pad, floorSize), region) << "centred on it";
        EXPECT_EQ(Sizing::availableArea(panel, insets, pad, floorSize), floorSize);
    }
    // NaN insets count as none.
    EXPECT_EQ(Sizing::region({1440, 900}, {nan, nan, nan, nan}, floorSize), Rect(0, 0, 1440, 900));
}

TEST(SwitcherCardSizing, ADragSizesTheLimitsWithinTheArea) {
    const Size area{1360, 795};
    const Sizing::Caps start{960, 720, true};
    // Without dragging the height, the start's height and flag stay; its width plays no part.
    EXPECT_EQ(Sizing::applyDrag(start, 700, 10, false, area, floorSize), (Sizing::Caps{700, 720, true}));
    // Dragging the height clears the full-height flag, even when the result is clamped to the
    // whole 795 of the area.
    EXPECT_EQ(Sizing::applyDrag(start, 500, 1000, true, area, floorSize), (Sizing::Caps{560, 795, false}));
    EXPECT_EQ(Sizing::applyDrag(start, 5000, 400, true, area, floorSize), (Sizing::Caps{1360, 400, false}));
    EXPECT_EQ(Sizing::applyDrag(start, nan, nan, true, area, floorSize), (Sizing::Caps{560, 320, false}));
}

TEST(SwitcherCardSizing, PresetsGiveCapsAndCycle) {
    // The xl preset borrows the width of large and takes its height from the available area.
    EXPECT_EQ(Sizing::caps(Preset::xl, {1200, 780}, presets, floorSize), (Sizing::Caps{960, 780, true}));
    EXPECT_EQ(Sizing::caps(Preset::xl, {1200, 200}, presets, floorSize).height, 320);
    // Presets shrink to the available size first and are then held up by the floor, so small in
    // 300 × 300 still gives 560 × 320.
    EXPECT_EQ(Sizing::caps(Preset::medium, {700, 500}, presets, floorSize), (Sizing::Caps{700, 500, false}));
    EXPECT_EQ(Sizing::caps(Preset::small, {300, 300}, presets, floorSize), (Sizing::Caps{560, 320, false}));

    // A known current preset simply moves to the next one, and the caps play no part. Without one,
    // the answer is the first preset more than 1 higher than the caps: the heights are 400, 580,
    // 720 and 795 for xl, so 793 leads to xl, while 794 finds none and wraps to small. A
    // full-height cap counts as the highest.
    const Size area{1360, 795};
    const struct {
        std::optional<Preset> current;
        Sizing::Caps caps;
        Preset next;
    } cases[] = {
        {Preset::xl, {960, 720, false}, Preset::small},
        {Preset::small, {960, 720, false}, Preset::medium},
        {std::nullopt, {960, 720, false}, Preset::xl},
        {std::nullopt, {960, 400, false}, Preset::medium},
        {std::nullopt, {960, 399, false}, Preset::medium},  // 1 more than the small height is not above it
        {std::nullopt, {960, 398, false}, Preset::small},
        {std::nullopt, {960, 793, false}, Preset::xl},
        {std::nullopt, {960, 794, false}, Preset::small},
        {std::nullopt, {960, 795, false}, Preset::small},  // as high as every preset
        {std::nullopt, {960, 0, true}, Preset::small},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sizing::nextPreset(c.current, c.caps, area, presets), c.next) << c.caps.height;
}

// The tolerance is strict: a width of 959 is exactly 1 off 960 and no longer matches. Presets are
// clamped to the available size before the comparison, so in 700 × 500 both medium and large
// become 700 × 500.
TEST(SwitcherCardSizing, DetectsAPresetWithinAPoint) {
    const Size large{2000, 1200};
    const struct {
        Sizing::Caps caps;
        Size available;
        std::optional<Preset> preset;
    } cases[] = {
        {{599.5, 400.4, false}, large, Preset::small},
        {{598.9, 400, false}, large, std::nullopt},
        {{960, 720, false}, large, Preset::large},
        {{960, 720, true}, large, Preset::xl},        // a full height is only ever xl
        {{960.9, 3, true}, large, Preset::xl},        // whatever the height
        {{959, 3, true}, large, std::nullopt},
        {{700, 500, false}, {700, 500}, Preset::medium},  // medium and large clamp alike: the first wins
        {{600, 400, false}, {700, 500}, Preset::small},
        {{700, 500, true}, {700, 500}, Preset::xl},
        {{0, 0, false}, {0, 0}, Preset::small},       // no length divides
        {{nan, nan, false}, {-5, -5}, Preset::small},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sizing::detect(c.caps, c.available, presets), c.preset) << c.caps.width << "×" << c.caps.height;
}

TEST(SwitcherCardSizing, PresetTextsAreExact) {
    // Going through the list of all presets proves that each text parses back to its own preset.
    for (const Preset preset : Sizing::allPresets) EXPECT_EQ(Sizing::preset(Sizing::rawValue(preset)), preset);
    for (const char* other : {"XL", "Medium", "", "large "}) EXPECT_EQ(Sizing::preset(other), std::nullopt);
}

}  // namespace switcher_card_sizing_tests
