#pragma once

// A pointer event a panel hands to its views, in points from the top-left
// corner of the panel's content.

#include "KestruneRules/Geometry/Geometry.hpp"

namespace kestrune {

struct PanelPointerEvent {
    enum class Kind { moved, exited, leftDown, leftDragged, leftUp, rightDown };
    Kind kind = Kind::moved;
    Point location;
    friend bool operator==(const PanelPointerEvent&, const PanelPointerEvent&) = default;
};

}  // namespace kestrune
