#pragma once

// What a strip's menu and its order, centring and height submenus show for
// a window: the menu bar's records.

#include "Kestrune/MenuBar/StripCenteringMenuState.hpp"
#include "Kestrune/MenuBar/StripHeightMenuState.hpp"
#include "Kestrune/MenuBar/StripMenuState.hpp"
#include "Kestrune/MenuBar/StripOrderMenuState.hpp"

