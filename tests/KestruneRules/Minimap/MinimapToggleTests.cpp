/*
 * Checks which action the toggle gives for each combination of three flags. With always show on,
 * only the enabled flag decides and the panel's visibility is ignored; with it off, only the
 * visibility decides, so a shown panel is hidden whether or not the setting is enabled.
 */
#include "KestruneRules/Minimap/MinimapToggle.hpp"

#include <gtest/gtest.h>

namespace kestrune::minimap_toggle_tests {

TEST(MinimapToggle, AlwaysShowSwitchesTheSettingElseThePanel) {
    using Action = MinimapToggle::Action;
    struct Case {
        bool alwaysShow, enabled, shown;
        Action action;
    };
    const Case cases[] = {
        {true, true, false, Action::disable}, {true, true, true, Action::disable},
        {true, false, true, Action::enable},  {true, false, false, Action::enable},
        {false, true, true, Action::hide},    {false, false, true, Action::hide},
        {false, true, false, Action::show},   {false, false, false, Action::show},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MinimapToggle::action(c.alwaysShow, c.enabled, c.shown), c.action)
            << c.alwaysShow << c.enabled << c.shown;
}

}  // namespace kestrune::minimap_toggle_tests
