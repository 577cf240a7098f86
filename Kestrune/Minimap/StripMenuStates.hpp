#pragma once

// What a strip's menu and its order, centring and height submenus show for
// a window. The menu and order ones are the shapes the window
// manager answers today; the centring one is the mode in force and the
// strip's own override.

#include "Kestrune/MenuBar/StripHeightMenuState.hpp"
#include "Kestrune/Switcher/SwitcherStripModels.hpp"
#include "KestruneRules/Strip/CenteringMode.hpp"

#include <optional>

namespace kestrune {

using StripMenuState = StripMenuModel;
using StripOrderMenuState = StripOrderModel;

struct StripCenteringMenuState {
    CenteringMode effective = CenteringMode::alwaysCenter;
    std::optional<CenteringMode> override_;
    friend bool operator==(const StripCenteringMenuState&, const StripCenteringMenuState&) = default;
};

}  // namespace kestrune
