#include "Kestrune/MinimapPreviewCard/MinimapPreviewController.hpp"

#include <gtest/gtest.h>

namespace kestrune::minimap_preview_controller_tests {

TEST(MinimapPreviewController, TheCardGoesBelowThePillElseAboveAndStaysOnTheScreen) {
    const struct {
        const char* shows;
        Rect screen;
        Point pill;
        Size card;
        Rect placed;
    } cases[] = {
        {"no room below: above", {0, 0, 1440, 900}, {100, 40}, {300, 200}, {100, 66, 300, 200}},
        {"room below", {0, 0, 1440, 900}, {100, 600}, {300, 200}, {100, 394, 300, 200}},
        {"too wide for the room right of the pill: moved left", {0, 0, 1440, 900}, {1300, 600}, {300, 200},
         {1136, 394, 300, 200}},
        {"left of the screen: 4 inside", {100, 0, 1440, 900}, {50, 600}, {300, 200}, {104, 394, 300, 200}},
        {"near the top: 4 below it, over the pill", {0, 0, 1440, 300}, {100, 150}, {300, 200}, {100, 96, 300, 200}},
        {"a second screen's coordinates", {1440, -200, 1000, 800}, {1500, -150}, {300, 200}, {1500, -124, 300, 200}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MinimapPreviewController::placement(c.screen, c.pill, 20, c.card), c.placed) << c.shows;
}

}  // namespace kestrune::minimap_preview_controller_tests
