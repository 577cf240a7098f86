#pragma once

// The callbacks behind a window menu's group items. The delegate builds one
// value at launch and hands it to the minimap and the switcher alike.

#include "Kestrune/Groups/WindowGroupMenuState.hpp"
#include "KestruneRules/Groups/WindowGroups.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <functional>

namespace kestrune {

struct WindowGroupMenuActions {
    std::function<WindowGroupMenuState(WindowNumber)> state;
    std::function<void(WindowNumber)> onLock;
    std::function<void(WindowNumber)> onRemove;
    std::function<void(WindowNumber)> onUngroup;
    std::function<void(const WindowGroups::Boundary&)> onSplit;
};

}  // namespace kestrune
