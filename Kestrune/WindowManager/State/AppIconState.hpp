#pragma once

// The application icons of the menu bar's desktop strip: the one-second hold
// of each desktop whose icons were computed, and the icons last published.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "KestruneRules/Minimap/AppIconSlots.hpp"

#include <map>

namespace kestrune {

struct AppIconState {
    /// Pruned to the desktops the last complete publish showed.
    std::map<SpaceKey, AppIconSlots::SourceHold> appIconSources;
    /// Exactly the icons of the last published state.
    std::map<SpaceKey, AppIconSlots> publishedMenuBarIcons;
};

}  // namespace kestrune
