/*
 * Tests the decision on where keyboard focus goes when the switcher is cancelled. Without tiling
 * the answer is to activate the app, whatever else is known. With tiling it depends on where the
 * captured window is, and the selected tile counts only when that window is on another desktop.
 */
#include "KestruneRules/Switcher/SwitcherCancelFocus.hpp"

#include <gtest/gtest.h>

namespace switcher_cancel_focus_tests {

using namespace kestrune;
using Rule = SwitcherCancelFocus;
using Captured = Rule::Captured;

TEST(SwitcherCancelFocus, DecidesWhereFocusGoesBack) {
    struct Case {
        bool tilingRunning;
        Captured captured;
        std::optional<std::uint32_t> selectedTile;
        Rule::Action action;
    };
    const Case cases[] = {
        {false, Captured::onCurrentDesktop, 7, Rule::ActivateApp{}},
        {false, Captured::onAnotherDesktop, 7, Rule::ActivateApp{}},
        {false, Captured::unresolved, std::nullopt, Rule::ActivateApp{}},
        {true, Captured::onCurrentDesktop, 7, Rule::RestoreCaptured{}},
        {true, Captured::onCurrentDesktop, std::nullopt, Rule::RestoreCaptured{}},
        {true, Captured::onAnotherDesktop, 7, Rule::Focus{7}},
        {true, Captured::onAnotherDesktop, std::nullopt, Rule::ReleaseKeyboard{}},
        {true, Captured::unresolved, 7, Rule::ActivateApp{}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rule::decide(c.captured, c.tilingRunning, c.selectedTile), c.action)
            << c.tilingRunning << " " << static_cast<int>(c.captured);
    // Actions compare by their payload as well as their kind; otherwise the table would accept
    // focus on the wrong tile.
    EXPECT_NE(Rule::Action(Rule::Focus{7}), Rule::Action(Rule::Focus{8}));
}

}  // namespace switcher_cancel_focus_tests
