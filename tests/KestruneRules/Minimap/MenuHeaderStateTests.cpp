/*
 * Checks the order in which MenuHeaderState::resolve picks one state when several problems apply
 * at once, and which of the states collapse the menu.
 */
#include "KestruneRules/Minimap/MenuHeaderState.hpp"

#include <gtest/gtest.h>

namespace kestrune::menu_header_state_tests {

TEST(MenuHeaderState, TheFirstProblemThatAppliesAndWhetherItCollapsesTheMenu) {
    using Kind = MenuHeaderState::Kind;
    using S = SeparateSpacesStatus;
    // The first rows keep the later problems switched on, so each shows that the earlier one wins.
    // An unknown spaces status does not count as a problem: that row falls through to paused. Only
    // the permission and separate-spaces states collapse the menu.
    const struct {
        bool accessibilityAllowed;
        S spaces;
        bool configError, paused;
        MenuHeaderState expected;
        bool collapses;
    } cases[] = {
        {false, S::off, true, true, {Kind::needsPermission, std::nullopt}, true},
        {true, S::off, true, true, {Kind::needsSeparateSpaces, S::off}, true},
        {true, S::logOutToFinish, true, true, {Kind::needsSeparateSpaces, S::logOutToFinish}, true},
        {true, S::on, true, true, {Kind::configError, std::nullopt}, false},
        {true, S::unknown, false, true, {Kind::paused, std::nullopt}, false},
        {true, S::on, false, false, {Kind::arranging, std::nullopt}, false},
    };
    for (const auto& c : cases) {
        const MenuHeaderState state = MenuHeaderState::resolve(c.accessibilityAllowed, c.spaces, c.configError, c.paused);
        EXPECT_EQ(state, c.expected);
        EXPECT_EQ(state.collapsesMenu(), c.collapses);
    }
}

}  // namespace kestrune::menu_header_state_tests
