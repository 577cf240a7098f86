/*
 * Checks when MinimapHeaderCollision::resolve lets the title show: outside a drag, with a
 * non-empty title, and clear of the pills, icons and chip groups.
 */
#include "KestruneRules/Minimap/MinimapHeaderCollision.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace kestrune::minimap_header_collision_tests {

TEST(MinimapHeaderCollision, TheTitleShowsOnlyClearOfTheOtherParts) {
    const Rect title{200, 4, 100, 16};
    struct Case {
        const char* shows;
        std::optional<Rect> title;
        std::optional<Rect> pills;
        std::optional<Rect> icons;
        std::vector<Rect> chips;
        bool drag;
        bool shown;
    };
    // The title spans x 200 to 300 and needs 12 points of clearance. Pills and icons are compared
    // by their maximum x alone, which must be below 188; exactly 188 hides the title. That is why
    // icons at y 30, under the title, still count. Chip groups are tested for a real overlap with
    // the title grown sideways to 312, so touching at 312 is allowed, and so is a group below it.
    // An empty rectangle has no say, wherever its edge lies.
    const Case cases[] = {
        {"nothing else: any non-empty title", title, std::nullopt, std::nullopt, {}, false, true},
        {"a drag hides it", title, std::nullopt, std::nullopt, {}, true, false},
        {"no title", std::nullopt, std::nullopt, std::nullopt, {}, false, false},
        {"an empty title", Rect{200, 4, 0, 16}, std::nullopt, std::nullopt, {}, false, false},
        {"pills ending exactly 12 left of it", title, Rect{0, 4, 188, 16}, std::nullopt, {}, false, false},
        {"pills ending 12.5 left of it", title, Rect{0, 4, 187.5, 16}, std::nullopt, {}, false, true},
        {"icons reaching it", title, std::nullopt, Rect{150, 30, 40, 10}, {}, false, false},
        {"empty pills are not counted", title, Rect{190, 4, 0, 16}, std::nullopt, {}, false, true},
        {"a chip group in the grown title", title, std::nullopt, std::nullopt, {Rect{305, 4, 30, 16}}, false, false},
        {"a chip group right of the grown title", title, std::nullopt, std::nullopt, {Rect{313, 4, 30, 16}}, false, true},
        {"a chip group touching the grown title", title, std::nullopt, std::nullopt, {Rect{312, 4, 30, 16}}, false, true},
        {"a chip group below it does not meet it", title, std::nullopt, std::nullopt, {Rect{250, 30, 30, 16}}, false, true},
        {"pills right of the title count too: only their maximum x is compared", title, Rect{400, 4, 50, 16},
         std::nullopt, {}, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MinimapHeaderCollision::resolve(c.title, c.pills, c.icons, c.chips, c.drag), c.shown) << c.shows;
}

}  // namespace kestrune::minimap_header_collision_tests
