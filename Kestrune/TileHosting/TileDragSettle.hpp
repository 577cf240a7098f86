#pragma once

// A hosted window gliding by Accessibility to where it was dropped.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Host/Identifiers.hpp"

namespace kestrune {

struct TileDragSettle {
    WindowNumber window = 0;
    /// The frame the window settles at.
    Rect goal;
    friend bool operator==(const TileDragSettle&, const TileDragSettle&) = default;
};

}  // namespace kestrune
