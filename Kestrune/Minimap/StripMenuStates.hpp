#pragma once

// What a strip's menu and its order, centring and height submenus show for
// a window. The menu one is the shape the window manager answers today; the
// order, centring and height ones are the menu bar's records.

#include "Kestrune/MenuBar/StripCenteringMenuState.hpp"
#include "Kestrune/MenuBar/StripHeightMenuState.hpp"
#include "Kestrune/MenuBar/StripOrderMenuState.hpp"
#include "Kestrune/Switcher/SwitcherStripModels.hpp"

namespace kestrune {

using StripMenuState = StripMenuModel;

}  // namespace kestrune
