#pragma once

// A new order the switcher committed for a Desktop of any display.

#include "Platform/Host/Identifiers.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kestrune {

struct SwitcherReorder {
    std::string displayUUID;
    SpaceId spaceID = 0;
    /// The window the user moved.
    WindowNumber movedID = 0;
    std::optional<WindowNumber> beforeID;
    /// The Desktop's order as the switcher shows it after the move.
    std::vector<WindowNumber> resultingOrder;
    friend bool operator==(const SwitcherReorder&, const SwitcherReorder&) = default;
};

}  // namespace kestrune
