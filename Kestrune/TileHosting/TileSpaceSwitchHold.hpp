#pragma once

// One display's tile hosts held across a Desktop switch.

#include "Platform/Host/Identifiers.hpp"

#include <map>

namespace kestrune {

struct TileSpaceSwitchHold {
    /// The Space the display is switching to.
    SpaceId target = 0;
    /// Held hosts: window -> host Space at the time of the hold.
    std::map<WindowNumber, SpaceId> hosts;
    bool deferredHide = false;
    /// An ended hold counts as arrived even off its target.
    bool ended = false;
    friend bool operator==(const TileSpaceSwitchHold&, const TileSpaceSwitchHold&) = default;
};

}  // namespace kestrune
