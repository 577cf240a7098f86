#pragma once

// A pull-down menu drawn as a borderless icon button: its label a symbol, at
// the size of its content, a press opening its items, built then, as a menu
// (through the window's pop-up menu). An item may show an image (an application's icon,
// drawn at 16 × 16 points) and a check, shown as the "checkmark" symbol.

#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewMenu.hpp"
#include "Kestrune/Views/ViewNode.hpp"

#include <functional>
#include <string>
#include <vector>

namespace kestrune {

struct ViewPullDownMenu {
    static constexpr double itemImageSide = 16;

    std::string id = {};
    std::string symbol = {};
    double symbolSize = 15;
    std::string toolTip = {};
    /// Empty: the tool tip.
    std::string accessibilityLabel = {};
    bool enabled = true;
    /// The items, built when the menu opens; unset: none.
    std::function<std::vector<ViewMenuItem>()> items = {};

    /// The menu a press opens.
    ViewMenu menu() const;
    ViewNode node(const ViewEnvironment& environment) const;
};

}  // namespace kestrune
