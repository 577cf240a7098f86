#pragma once

#include "KestruneRules/Geometry/Geometry.hpp"

namespace kestrune {

struct DisplayBand {
    /// The band strips may use: below the menu bar down to the display's bottom edge,
    /// ignoring a bottom Dock; a side Dock is left out only when it does not hide.
    static Rect strip(const Rect& full, const Rect& visible, bool dockAutoHides);
};

}  // namespace kestrune
