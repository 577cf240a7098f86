/*
 * Checks how three settings flags resolve to a menu mode or to none, and how the switch text words
 * a count of displays. Each listed mode is also turned to text and parsed back, so the two
 * directions and the listing order have to agree.
 */
#include "KestruneRules/Minimap/MinimapMenuMode.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrune::minimap_menu_mode_tests {

TEST(MinimapMenuMode, PresetsFromTheSettingsAndTheirRawValues) {
    const struct {
        bool alwaysShow, navigation, externalFocus;
        std::optional<MinimapMenuMode> mode;
    } cases[] = {
        {true, false, false, MinimapMenuMode::pinned}, {true, true, false, MinimapMenuMode::pinned},
        {false, true, true, MinimapMenuMode::peek},    {false, false, false, MinimapMenuMode::manual},
        {false, false, true, std::nullopt},            {false, true, false, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MinimapMenuModes::resolve(c.alwaysShow, c.navigation, c.externalFocus), c.mode)
            << c.alwaysShow << c.navigation << c.externalFocus;

    std::vector<std::string> raw;
    for (MinimapMenuMode mode : MinimapMenuModes::allCases) {
        raw.emplace_back(toString(mode));
        EXPECT_EQ(parseMinimapMenuMode(toString(mode)), mode);
    }
    EXPECT_EQ(raw, (std::vector<std::string>{"pinned", "peek", "manual"}));
    // Parsing is exact: a capital letter, a trailing space or an empty text gives no mode.
    for (const char* text : {"Pinned", "pinned ", "", "none"}) EXPECT_EQ(parseMinimapMenuMode(text), std::nullopt) << text;
}

TEST(MinimapMenuMode, TheSwitchText) {
    // Zero gives "Off" before the two counts are compared, otherwise 0 of 0 would read as "On".
    EXPECT_EQ(MinimapMenuModes::stateText(0, 0), "Off");
    EXPECT_EQ(MinimapMenuModes::stateText(0, 3), "Off");
    EXPECT_EQ(MinimapMenuModes::stateText(3, 3), "On");
    EXPECT_EQ(MinimapMenuModes::stateText(1, 3), "On for 1 of 3 displays");
}

}  // namespace kestrune::minimap_menu_mode_tests
