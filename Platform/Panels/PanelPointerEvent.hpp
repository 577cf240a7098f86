#pragma once

// A pointer event over one of the program's panels, in points from the
// top-left corner of the panel's content.

#include "KestruneRules/Geometry/Geometry.hpp"

namespace kestrune {

struct PanelPointerEvent {
    enum class Kind { moved, exited, leftDown, leftDragged, leftUp, rightDown };
    Kind kind = Kind::moved;
    Point location;
    friend bool operator==(const PanelPointerEvent&, const PanelPointerEvent&) = default;
};

}  // namespace kestrune
